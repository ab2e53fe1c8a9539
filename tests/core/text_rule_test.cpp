// Which characters a stored text may not hold: the control characters no list can show and what
// a workbook's XML cannot carry. Tabs and line breaks are no such characters (a code may not hold
// them either, by the code rule). How characters are counted and cut.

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
        // What XML cannot carry: the two non-characters, and half of a pair.
        {0xFFFE, true},  {0xFFFF, true},  {0xD800, true},  {0xDBFF, true},  {0xDC00, true},
        {0xDFFF, true},  {0xFFFD, false}, {0xFDD0, false}, {0x200B, false},
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("Q0") + QChar(c.character) + QStringLiteral("3");
        EXPECT_EQ(core::HoldsHiddenCharacter(text), c.hidden) << std::hex << int(c.character);
    }
    EXPECT_FALSE(core::HoldsHiddenCharacter(QString()));
    EXPECT_FALSE(core::HoldsHiddenCharacter(QString::fromUtf8("😀𝄞")));  // whole pairs
    EXPECT_TRUE(core::HoldsHiddenCharacter(QString::fromUtf8("😀").left(1) + QString::fromUtf8("😀")));
}

// A character is what a person counts as one: an emoji, two UTF-16 units, is one, and a cut never
// leaves half of it.
TEST(TextRule, CharactersAreCodePointsAndACutNeverSplitsOne) {
    const QString emoji = QString::fromUtf8("😀");
    const QChar high = emoji.at(0), low = emoji.at(1);
    struct Case {
        QString text;
        int count;
        int cutAt;
        QString cut;
    } cases[] = {
        {"", 0, 5, ""},
        {"abc", 3, 2, "ab"},
        {emoji.repeated(251), 251, 250, emoji.repeated(250)},
        {QStringLiteral("a") + emoji + QStringLiteral("b"), 3, 2, QStringLiteral("a") + emoji},
        {QStringLiteral("a") + emoji + QStringLiteral("b"), 3, 1, "a"},
        {QString(high) + QStringLiteral("a"), 2, 1, QString(high)},   // a half alone counts one
        {QString(low) + QString(high), 2, 1, QString(low)},            // halves the wrong way round
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::CharacterCount(c.text), c.count) << c.text.toStdString();
        EXPECT_EQ(core::FirstCharacters(c.text, c.cutAt), c.cut) << c.text.toStdString();
    }
}

}  // namespace
