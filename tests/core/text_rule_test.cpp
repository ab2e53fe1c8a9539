// Which characters a stored text may not hold: the control characters no list can show. Tabs and
// line breaks are no such characters (a code may not hold them either, by the code rule).

#include <gtest/gtest.h>

#include "core/text_rule.h"

namespace {

TEST(TextRule, ControlCharactersOtherThanTabsAndLineBreaksAreHidden) {
    struct Case {
        char16_t character;
        bool hidden;
    } cases[] = {
        {0x0000, true},  {0x0001, true},  {0x0008, true},  {0x001B, true},  {0x001F, true},
        {0x007F, true},  {0x0080, true},  {0x009F, true},
        {0x0009, false}, {0x000A, false}, {0x000B, false}, {0x000C, false}, {0x000D, false},
        {0x0085, false}, {0x0020, false}, {u'Q', false},   {0x00A0, false}, {0x2028, false},
        {0x00E9, false},
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("Q0") + QChar(c.character) + QStringLiteral("3");
        EXPECT_EQ(core::HoldsHiddenCharacter(text), c.hidden) << std::hex << int(c.character);
    }
    EXPECT_FALSE(core::HoldsHiddenCharacter(QString()));
}

}  // namespace
