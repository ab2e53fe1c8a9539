// A code is one line of visible characters: tabs, line breaks and invisible format characters
// are caught, anything else is a code.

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

// Every character of Unicode's format class shows as nothing and is caught, beyond UTF-16's
// first plane too; visible characters, blanks of every width and emoji are codes.
TEST(CodeRule, InvisibleFormatCharactersAreCaught) {
    const char32_t invisible[] = {0x00AD, 0x0600, 0x061C, 0x180E, 0x200B, 0x200C, 0x200D, 0x200E,
                                  0x200F, 0x202A, 0x202E, 0x2060, 0x2064, 0x2066, 0x2069, 0xFEFF,
                                  0xFFF9, 0x110BD, 0x1D173, 0xE0001, 0xE007F};
    for (const char32_t c : invisible) {
        // Not QString::fromUcs4, which drops a U+FEFF that starts what it is given.
        const QString character = QChar::requiresSurrogates(c)
                                      ? QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c))
                                      : QString(QChar(char16_t(c)));
        const QString code = QStringLiteral("Q") + character + QStringLiteral("03");
        EXPECT_TRUE(core::CodeHoldsInvisibleCharacter(code)) << std::hex << unsigned(c);
    }
    EXPECT_TRUE(core::CodeHoldsInvisibleCharacter(QStringLiteral("\uFEFFQ03")));  // a leading BOM
    for (const QString& code : {QStringLiteral("Q03"), QStringLiteral("Q 03"), QStringLiteral("Q\u00A003"),
                                QString::fromUtf8("Ñ03/ä"), QString::fromUtf8("Q😀03"), QString()})
        EXPECT_FALSE(core::CodeHoldsInvisibleCharacter(code)) << code.toStdString();
}

// Codes are one code as the database's NOCASE columns take them: A to Z match a to z, and no
// other letter matches another, whatever Unicode says of its case. Codes one to the database
// hash alike.
TEST(CodeRule, CodesCompareAsTheDatabaseComparesThem) {
    struct Case {
        QString a, b;
        bool same;
    } cases[] = {
        {"A1", "a1", true},
        {"Q-03/x", "q-03/X", true},
        {"", "", true},
        {QString::fromUtf8("é1"), QString::fromUtf8("é1"), true},
        {QString::fromUtf8("é1"), QString::fromUtf8("É1"), false},
        {QString::fromUtf8("Ñ03"), QString::fromUtf8("ñ03"), false},
        {QString::fromUtf8("Σ1"), QString::fromUtf8("σ1"), false},
        {QString::fromUtf8("Ａ1"), QString::fromUtf8("ａ1"), false},  // full-width letters
        {QString::fromUtf8("ǅ1"), QString::fromUtf8("ǆ1"), false},    // a title-case letter
        {"A1", "A1 ", false},   // nothing is trimmed
        {"A1", "A", false},
        {"[1", "{1", false},    // the neighbours of A to Z and a to z are themselves
        {"@1", "`1", false},
        {"Z1", "z1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        EXPECT_EQ(core::SameCode(c.a, c.b), c.same);
        EXPECT_EQ(core::SameCode(c.b, c.a), c.same);
        if (c.same) {
            EXPECT_EQ(core::CodeHash(c.a, 7), core::CodeHash(c.b, 7));
        }
    }
    EXPECT_NE(core::CodeHash(QString::fromUtf8("é1")), core::CodeHash(QString::fromUtf8("É1")));
}

TEST(CodeRule, TheMessagesNameTheField) {
    EXPECT_TRUE(core::CodeBreakRefusedMessage(QStringLiteral("Kode Siswa")).contains("Kode Siswa"));
    EXPECT_TRUE(core::CodeBreakRefusedReason(QStringLiteral("Kode")).startsWith("Kode "));
    EXPECT_TRUE(core::CodeInvisibleRefusedMessage(QStringLiteral("Kode Siswa")).contains("Kode Siswa"));
    EXPECT_TRUE(core::CodeInvisibleCellRefusedMessage(QStringLiteral("A4"), QStringLiteral("Kode"))
                    .startsWith("Sel A4 (Kode) "));
}

}  // namespace
