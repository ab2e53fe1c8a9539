// The Indonesian texts (amount in words, rupiah, day and month names), the stored-amount reading
// rule and the password decoding.

#include <QSet>
#include <limits>
#include <gtest/gtest.h>

#include "core/numbers.h"
#include "core/text_functions.h"
#include "tests/support/fixtures.h"

using namespace testing_support;
using core::Currency;

// Checks the core text helpers one table at a time: each test walks a list of input and expected
// output and tags a failure with its input. The tables pin the edge cases: spelled amounts in
// Indonesian and rupiah text, trimming, proper case, day and month names, and reading numbers from
// stored text. ReadAmount, NumberText and Currency use a scaled integer in ten-thousandths, and
// the rounding tests check that a half goes to the even neighbour in both RoundHalfEven and
// Currency. The password tests build stored text with the StoredPassword fixture and decode it
// with DecryptPassword, so each test depends on both agreeing.
TEST(TrimBlanks, RemovesOnlyBlanksAtEitherEnd) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // Only the space counts as a blank, so tabs and newlines stay; " \t x" loses just its first
    // space and inner doubled blanks are kept.
    for (const Case& c : {Case{"", ""}, Case{"   ", ""}, Case{" 7A ", "7A"}, Case{"a  b", "a  b"},
                          Case{"\tKode\n", "\tKode\n"}, Case{" \t x", "\t x"}}) {
        EXPECT_EQ(core::TrimBlanks(QString::fromUtf8(c.text)), QString::fromUtf8(c.trimmed))
            << c.text;
    }
}

// Zero and any negative amount spell as an empty text; 1000 becomes "Seribu", not "Satu Ribu", and
// counts past a milyar are spelled as numbers before "Milyar", so 10^12 reads "Seribu Milyar".
TEST(Terbilang, SpellsWholeAmounts) {
    struct Case {
        qint64 amount;
        const char* words;
    } cases[] = {
        {0, ""},
        {1, "Satu"},
        {10, "Sepuluh"},
        {11, "Sebelas"},
        {12, "Dua Belas"},
        {19, "Sembilan Belas"},
        {20, "Dua Puluh"},
        {25, "Dua Puluh Lima"},
        {100, "Seratus"},
        {111, "Seratus Sebelas"},
        {1000, "Seribu"},
        {1001, "Seribu Satu"},
        {1999, "Seribu Sembilan Ratus Sembilan Puluh Sembilan"},
        {101000, "Seratus Satu Ribu"},
        {1000001, "Satu Juta Satu"},
        {1250000, "Satu Juta Dua Ratus Lima Puluh Ribu"},
        {100000000, "Seratus Juta"},
        {1000000000, "Satu Milyar"},
        {2147483647, "Dua Milyar Seratus Empat Puluh Tujuh Juta Empat Ratus Delapan Puluh Tiga "
                     "Ribu Enam Ratus Empat Puluh Tujuh"},
        {2147483648LL, "Dua Milyar Seratus Empat Puluh Tujuh Juta Empat Ratus Delapan Puluh Tiga "
                       "Ribu Enam Ratus Empat Puluh Delapan"},
        {3000000000LL, "Tiga Milyar"},
        {1000000000000LL, "Seribu Milyar"},
        {25000000001500LL, "Dua Puluh Lima Ribu Milyar Seribu Lima Ratus"},
        {-1, ""},
        {-250000, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::Terbilang(c.amount), QString::fromLatin1(c.words)) << c.amount;
}

TEST(Terbilang, RoundsAFractionToTheEvenNeighbourFirst) {
    struct Case {
        double amount;
        const char* words;
    } cases[] = {
        {11.5, "Dua Belas"},
        {10.5, "Sepuluh"},
        {12.4999, "Dua Belas"},
        {0.4, ""},
        {2147483647.4, "Dua Milyar Seratus Empat Puluh Tujuh Juta Empat Ratus Delapan Puluh Tiga "
                       "Ribu Enam Ratus Empat Puluh Tujuh"},
        {2147483647.5, "Dua Milyar Seratus Empat Puluh Tujuh Juta Empat Ratus Delapan Puluh "
                       "Tiga Ribu Enam Ratus Empat Puluh Delapan"},
        {-0.4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::Terbilang(Currency::FromDouble(c.amount)), QString::fromLatin1(c.words))
            << c.amount;
}

// Each amount has zero groups between its words, where a skipped part could leave a doubled or
// outer blank.
TEST(Terbilang, NeverHasDoubledOrOuterBlanks) {
    for (qint64 amount : {10LL, 100LL, 1000LL, 10010LL, 100100LL, 1000001LL, 10000010LL,
                          100000100LL, 1001001001LL, 2000000000LL, 2000000011LL}) {
        const QString words = core::Terbilang(amount);
        EXPECT_FALSE(words.contains(QStringLiteral("  "))) << amount;
        EXPECT_EQ(words, words.trimmed()) << amount;
        EXPECT_FALSE(words.isEmpty()) << amount;
    }
}

// Text is read with the point as a decimal mark, so "150.000" is 150; the value is then rounded
// half to even ("2.5" gives 2, 1234.6 gives 1235), and null, empty or unreadable input formats as
// zero.
TEST(FormatRupiah, GroupsTheWholeAmountWithDots) {
    struct Case {
        QVariant value;
        const char* text;
    } cases[] = {
        {1234567, "Rp. 1.234.567,-"},
        {QStringLiteral("150.000"), "Rp. 150,-"},
        {QStringLiteral("150000"), "Rp. 150.000,-"},
        {-2500, "Rp. -2.500,-"},
        {QString(), "Rp. 0,-"},
        {QStringLiteral("tidak ada"), "Rp. 0,-"},
        {999, "Rp. 999,-"},
        {QStringLiteral("1234.6"), "Rp. 1.235,-"},
        {1234.6, "Rp. 1.235,-"},
        {QStringLiteral("2.5"), "Rp. 2,-"},
        {QVariant(), "Rp. 0,-"},
        {QStringLiteral("1000000000000"), "Rp. 1.000.000.000.000,-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FormatRupiah(c.value), QString::fromLatin1(c.text)) << c.text;
}

// The day name, the zero-padded date and the time are joined by two spaces each.
TEST(DayDateTimeText, IndonesianDayNameDateAndTime) {
    struct Case {
        QDateTime moment;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2020, 7, 7), QTime(14, 5)), "Selasa  07-07-2020  14:05"},
        {QDateTime(QDate(2026, 12, 12), QTime(0, 0)), "Sabtu  12-12-2026  00:00"},
        {QDateTime(QDate(2026, 12, 13), QTime(23, 59)), "Minggu  13-12-2026  23:59"},
        {QDateTime(QDate(2026, 12, 14), QTime(8, 1)), "Senin  14-12-2026  08:01"},
        {QDateTime(QDate(2026, 12, 16), QTime(9, 30)), "Rabu  16-12-2026  09:30"},
        {QDateTime(QDate(2026, 12, 17), QTime(10, 0)), "Kamis  17-12-2026  10:00"},
        {QDateTime(QDate(2027, 1, 1), QTime(7, 9)), "Jumat  01-01-2027  07:09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::DayDateTimeText(c.moment), QString::fromLatin1(c.text)) << c.text;
}

// A value names a month only when it equals a whole number from 1 to 12: a leading number is read
// ("12abc", " 8 "), but any nonzero digit after the point, as in "3.00001", gives an empty text.
TEST(MonthNameIndonesian, OnlyExactlyOneToTwelve) {
    struct Case {
        QVariant value;
        const char* name;
    } cases[] = {
        {1, "Januari"},
        {QStringLiteral("3"), "Maret"},
        {QStringLiteral("03"), "Maret"},
        {3, "Maret"},
        {3.0, "Maret"},
        {QStringLiteral("12"), "Desember"},
        {QStringLiteral("12abc"), "Desember"},
        {QStringLiteral(" 8 "), "Agustus"},
        {0, ""},
        {13, ""},
        {3.5, ""},
        {QStringLiteral("3.5"), ""},
        {QStringLiteral("2.99999"), ""},  // past the fourth decimal, no rounding up to 3
        {QStringLiteral("3.00001"), ""},
        {QStringLiteral("3.000000"), "Maret"},
        {2.99999, ""},
        {QString(), ""},
        {QStringLiteral("Maret"), ""},
        {-3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::MonthNameIndonesian(c.value), QString::fromLatin1(c.name))
            << c.value.toString().toStdString();
}

// Unreadable text reads as 0, not as no number; text after the number is ignored, and std::nullopt
// comes only from a nonzero digit after the point.
TEST(ReadWholeNumber, OnlyANumberWithNothingButZerosAfterItsPoint) {
    struct Case {
        const char* text;
        std::optional<qint64> number;
    } cases[] = {
        {"7", 7},          {"-4 kg", -4},        {"7.0000000", 7},    {"7.00000001", std::nullopt},
        {"6.99999", std::nullopt}, {"150.000", 150}, {"abc", 0},       {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::ReadWholeNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

// A word's first character is uppercased and the rest lowercased, so "(AB12" gives "(ab12" and
// "12AB" gives "12ab"; NUL separates words but the no-break space does not, and ß stays one
// character.
TEST(ProperCase, UpperFirstOfEachWordLowerTheRest) {
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("(AB12 SITI AMINAH)"), QStringLiteral("(ab12 Siti Aminah)")},
        {QStringLiteral("perbulan JULI 2020 uang buku"),
         QStringLiteral("Perbulan Juli 2020 Uang Buku")},
        {QStringLiteral("  two  BLANKS "), QStringLiteral("  Two  Blanks ")},
        // Only these characters separate words; punctuation belongs to the word it touches.
        {QStringLiteral("a\tb\nc\vd\fe\rf"), QStringLiteral("A\tB\nC\vD\fE\rF")},
        {QString::fromUtf16(u"nul\u0000sEP", 7), QString::fromUtf16(u"Nul\u0000Sep", 7)},
        {QStringLiteral("o'NEIL-SMITH x-a"), QStringLiteral("O'neil-smith X-a")},
        {QString::fromUtf16(u"no\u00A0BREAK"), QString::fromUtf16(u"No\u00A0break")},
        {QStringLiteral("12AB 7a"), QStringLiteral("12ab 7a")},
        {QString::fromUtf16(u"\u00E9COLE STRA\u00DFE"),
         QString::fromUtf16(u"\u00C9cole Stra\u00DFe")},
        {QString::fromUtf16(u"\u00DFa"), QString::fromUtf16(u"\u00DFa")},  // one character for one
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::ProperCase(c.text), c.expected) << c.text.toStdString();
}

// Blanks anywhere inside the number are skipped (" 1 2 3 " is 123); reading stops at a comma, a
// second point or any other character, and a leading "Rp." yields 0. At the fifth decimal a half
// goes to the even neighbour: 0.00015 gives 2.
TEST(ReadAmount, LeadingNumberWithADecimalPoint) {
    struct Case {
        const char* text;
        qint64 scaled;  // ten-thousandths
    } cases[] = {
        {"150.000", 1500000},
        {"150000", 1500000000},
        {" 1 2 3 ", 1230000},
        {"\t7\n5", 750000},
        {"1,5", 10000},
        {"-2500", -25000000},
        {"+42", 420000},
        {"", 0},
        {"abc", 0},
        {"12abc", 120000},
        {"Rp. 5000", 0},
        {".5", 5000},
        {"0.00005", 0},     // a half at the fifth decimal goes to the even neighbour
        {"0.00015", 2},
        {"0.000051", 1},
        {"1.2.3", 12000},
    };
    // Only the scaled ten-thousandths are compared, so 150.000 must give 1500000.
    for (const Case& c : cases)
        EXPECT_EQ(core::ReadAmount(QString::fromLatin1(c.text)).scaled, c.scaled) << c.text;
}

// Trailing zeros of the fraction are dropped and a whole value shows no point; the smallest qint64
// still prints its full value, with its four decimals.
TEST(NumberText, PlainDigitsAndOnlyTheFractionThatIsThere) {
    struct Case {
        qint64 scaled;
        const char* text;
    } cases[] = {
        {257000, "25.7"},     {-1735000, "-173.5"}, {0, "0"},          {1, "0.0001"},
        {-5000, "-0.5"},      {1500000000, "150000"}, {10100, "1.01"},
        {std::numeric_limits<qint64>::min(), "-922337203685477.5808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::NumberText(Currency{c.scaled}), QLatin1String(c.text)) << c.scaled;
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        qint64 rounded;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {1.4999, 1}, {1.5001, 2}, {0.5, 0},
                 {-0.5, 0}, {7.0, 7}};
    // Both roads must agree on each value, including -0.5, which rounds to 0.
    for (const Case& c : cases) {
        EXPECT_EQ(core::RoundHalfEven(c.value), c.rounded) << c.value;
        EXPECT_EQ(Currency::FromDouble(c.value).RoundedWhole(), c.rounded) << c.value;
    }
}

// Every printable ASCII character from 32 to 126 and the empty text must come back unchanged after
// StoredPassword and DecryptPassword.
TEST(DecryptPassword, DecodesWhatTheToolStores) {
    QString every;
    for (int c = 32; c <= 126; ++c) every += QChar(c);
    for (const QString& plain : {QStringLiteral("rahasia"), QStringLiteral("Rahasia123!"),
                                 QStringLiteral("a b'c\"d"), every, QString()})
        EXPECT_EQ(core::DecryptPassword(StoredPassword(plain)), plain);
}

TEST(DecryptPassword, CodeGroupsAreDistinctAndCaseMatters) {
    QSet<QString> groups;
    // Each entry of the code table maps one plain text to a group of three characters; distinct
    // groups keep decoding unambiguous.
    for (const auto& [plain, group] : core::PasswordCodeTable()) {
        EXPECT_EQ(group.size(), 3);
        groups.insert(group);
    }
    // If two entries shared a group, the set would be smaller than the table.
    EXPECT_EQ(groups.size(), int(core::PasswordCodeTable().size()));

    const QString stored = StoredPassword(QStringLiteral("a"));
    // Flips the stored text to the opposite case: an all-uppercase text is lowercased, any other
    // text is uppercased.
    const QString otherCase = stored.toUpper() == stored ? stored.toLower() : stored.toUpper();
    EXPECT_NE(core::DecryptPassword(otherCase), QStringLiteral("a"));
}

TEST(DecryptPassword, UnknownAndShortGroupsAreCopied) {
    const QString ab = StoredPassword(QStringLiteral("ab"));
    // A group that is not in the table, or a leftover shorter than three characters, is copied as
    // it stands after the decoded part.
    EXPECT_EQ(core::DecryptPassword(ab + QStringLiteral("xy")), QStringLiteral("abxy"));
    EXPECT_EQ(core::DecryptPassword(QStringLiteral("~~~")), QStringLiteral("~~~"));
}

TEST(DecryptPassword, AnOverlongTextIsReportedAndGivesNothing) {
    RecordedDialogs dialogs;
    // A text of 32767 characters is too long to decode: the result is empty, and a single critical
    // "Program Error!" dialog reports it.
    EXPECT_EQ(core::DecryptPassword(QString(32767, QLatin1Char('a'))), QString());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Program Error!"));
    EXPECT_EQ(dialogs.messages()[0].icon, platform::MessageIcon::Critical);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Error# = ")));
    // The report text has three parts separated by CRLF.
    EXPECT_EQ(dialogs.messages()[0].text.split(QStringLiteral("\r\n")).size(), 3);
}
