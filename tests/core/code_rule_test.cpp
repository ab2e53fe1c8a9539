// A code is one line: tabs and line breaks of every kind are caught, anything else is a code.

#include <gtest/gtest.h>

#include "core/code_rule.h"

namespace {

TEST(CodeRule, TabsAndLineBreaksAnywhereAreCaught) {
    struct Case {
        QString code;
        bool holdsBreak;
    } cases[] = {
        {"Q03", false},
        {"Q 03", false},       // a blank is part of a code
        {"", false},
        {QString::fromUtf8("Ñ03/ä"), false},
        {"Q03\n", true},       // a spreadsheet cell copied with its line end
        {"Q03\r\n", true},
        {"\tQ03", true},
        {"Q0\r3", true},
        {"Q03\v", true},
        {"Q03\f", true},
        {QString::fromUtf8("Q03\u0085"), true},
        {QString::fromUtf8("Q03\u2028"), true},
        {QString::fromUtf8("Q03\u2029"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::CodeHoldsBreak(c.code), c.holdsBreak) << c.code.toStdString();
}

TEST(CodeRule, TheMessagesNameTheField) {
    EXPECT_TRUE(core::CodeBreakRefusedMessage(QStringLiteral("Kode Siswa")).contains("Kode Siswa"));
    EXPECT_TRUE(core::CodeBreakRefusedReason(QStringLiteral("Kode")).startsWith("Kode "));
}

}  // namespace
