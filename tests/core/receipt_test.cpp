// The receipt's lines, columns and bold runs, laid out with a fixed-width measure.

#include <gtest/gtest.h>

#include "core/receipt.h"
#include "tests/support/qstring_print.h"
#include "tests/support/sample_receipt.h"

using core::ReceiptData;
using core::ReceiptLine;

namespace {

// Every character one column wide, bold or not; `boldScale` widens bold text only.
core::ReceiptMeasure fixedWidth(double boldScale = 1.0) {
    // Width is the character count, multiplied by boldScale only for bold text: with scale 2.0 the
    // bold "No Induk" measures 16 and a plain ":" measures 1. The second function answers 1.0
    // whatever its flag.
    return {[boldScale](const QString& text, bool bold) {
                return double(text.size()) * (bold ? boldScale : 1.0);
            },
            [](bool) { return 1.0; }};
}

// Each line as a fixed-width text, every run padded out to its column.
QStringList asText(const std::vector<ReceiptLine>& lines) {
    // Runs carry 1-based columns, so padding the text built so far to column - 1 characters puts
    // the run's first character at that column. For "No Induk" followed by ":" at column 12, the
    // text grows from 8 to 11 characters and the colon lands twelfth.
    QStringList result;
    for (const ReceiptLine& line : lines) {
        QString text;
        for (const auto& run : line) {
            // leftJustified only pads and never cuts, so a run whose column lies inside the text
            // already built follows it directly; that is why a bill can read "A BRp. 5,- SPP" with
            // no blank before the amount.
            text = text.leftJustified(run.column - 1, QLatin1Char(' '));
            text += run.text;
        }
        result << text;
    }
    return result;
}

// The text of every bold run in line order and then run order; it shows which pieces are bold but
// not where the lines break.
QStringList boldRuns(const std::vector<ReceiptLine>& lines) {
    QStringList result;
    for (const ReceiptLine& line : lines)
        for (const auto& run : line)
            if (run.bold) result << run.text;
    return result;
}

// The sample receipt, with a payment and a change of its own.
ReceiptData oneBill() {
    // These two values appear exactly as given after "Bayar" and "Kembali"; the layout does not
    // work the change out from the total.
    ReceiptData data = testing_support::SampleReceipt();
    data.paid = QStringLiteral("200.000");
    data.change = QStringLiteral("-149800");
    return data;
}

}  // namespace

TEST(ReceiptLayout, OneBillLineByLine) {
    const auto lines = core::LayoutReceipt(oneBill(), fixedWidth());
    EXPECT_EQ(asText(lines), (QStringList{
                                 "   ",
                                 "----PEMBAYARAN SISWA----",
                                 "   ",
                                 "No Induk   :  2024017",
                                 "Nama       :  Ani Lestari",
                                 "Kelas      :  X-A",
                                 "Tanggal    :  Senin  03-08-2026  09:15",
                                 "--------------------",
                                 "TG-0701 SPP Juli",
                                 "   Rp. 150.000,- SPP",
                                 "--------------------",
                                 "Total      : Rp. 150.000,-",
                                 "Terbilang  :  Seratus Lima Puluh Ribu",
                                 "Bayar      :  200.000",
                                 "Kembali    :  -149800",
                             }));
}

TEST(ReceiptLayout, TheHeaderBlockAndOnlyTheTotalAmountAreBold) {
    const auto lines = core::LayoutReceipt(oneBill(), fixedWidth());
    // On the total line only the amount is bold, not its label or colon; the three-blank lines
    // around the title count as bold runs too.
    EXPECT_EQ(boldRuns(lines),
              (QStringList{"   ", "----PEMBAYARAN SISWA----", "   ", "No Induk", ":", "2024017",
                           "Nama", ":", "Ani Lestari", "Kelas", ":", "X-A", "Tanggal", ":",
                           "Senin  03-08-2026  09:15", "Rp. 150.000,-"}));
}

TEST(ReceiptLayout, EachBillTakesTwoLinesInGridOrder) {
    ReceiptData data = oneBill();
    data.bills.push_back({QStringLiteral("TG-0801"), QStringLiteral("Uang Gedung"),
                          QStringLiteral("1250000.5"), QStringLiteral("Pembangunan")});
    const QStringList text = asText(core::LayoutReceipt(data, fixedWidth()));
    // Index 7 is the first rule: a blank line, the title and another blank line, then four label
    // lines. The six lines are the two rules and two lines per bill; "1250000.5" prints as "Rp.
    // 1.250.000,-", grouped by dots and without its fraction.
    EXPECT_EQ(text.mid(7, 6), (QStringList{
                                  "--------------------",
                                  "TG-0701 SPP Juli",
                                  "   Rp. 150.000,- SPP",
                                  "TG-0801 Uang Gedung",
                                  "   Rp. 1.250.000,- Pembangunan",
                                  "--------------------",
                              }));
}

TEST(ReceiptLayout, TheAmountFollowsOnItsLineOnlyWhenCodeAndNameEndByColumnFour) {
    struct Case {
        const char* kode;
        const char* nama;
        const char* lines;  // the bill's lines joined by "/"
    } cases[] = {
        {"A", "B", "A BRp. 5,- SPP"},  // three columns: ends at column 4
        {"A", "", "A  Rp. 5,- SPP"},
        {"AB", "C", "AB C/   Rp. 5,- SPP"},  // four columns: beyond it
        {"TG-LONG", "Iuran Kegiatan Ekstrakurikuler Pramuka dan Paskibra",
         "TG-LONG Iuran Kegiatan Ekstrakurikuler Pramuka dan Paskibra/   Rp. 5,- SPP"},
    };
    // The amount run sits at column 4: after "A B" (three characters) it follows directly, and an
    // empty name still pads "A" out to its own column first. Once code and name reach column 4, as
    // "AB C" does, the amount takes a line of its own, indented to column 4.
    for (const Case& c : cases) {
        ReceiptData data = oneBill();
        data.bills = {{QString::fromLatin1(c.kode), QString::fromLatin1(c.nama),
                       QStringLiteral("5"), QStringLiteral("SPP")}};
        const QStringList text = asText(core::LayoutReceipt(data, fixedWidth()));
        const int rule = int(text.indexOf(QString(20, QLatin1Char('-'))));
        const int nextRule = int(text.indexOf(QString(20, QLatin1Char('-')), rule + 1));
        const QString bill = text.mid(rule + 1, nextRule - rule - 1).join(QLatin1Char('/'));
        EXPECT_EQ(bill, QLatin1String(c.lines)) << c.kode;
    }
}

TEST(ReceiptLayout, ALabelWiderThanItsColumnsPutsItsColonOnTheNextLine) {
    // Bold text twice as wide: "No Induk" reaches column 17, beyond the colon's column 12.
    const QStringList text = asText(core::LayoutReceipt(oneBill(), fixedWidth(2.0)));
    // Only "No Induk" moves its colon: the bold "Nama" measures 8 and still ends before column 12.
    // On the new line the value stays two columns past the colon.
    EXPECT_EQ(text.mid(3, 3),
              (QStringList{"No Induk", "           :  2024017", "Nama       :  Ani Lestari"}));
}

TEST(ReceiptLayout, ALongStudentNameStaysOnItsLineAndTheNextLabelStartsANewOne) {
    ReceiptData data = oneBill();
    data.studentName = QString(120, QLatin1Char('N'));
    const QStringList text = asText(core::LayoutReceipt(data, fixedWidth()));
    EXPECT_EQ(text[4], QStringLiteral("Nama       :  ") + data.studentName);
    EXPECT_EQ(text[5], QStringLiteral("Kelas      :  X-A"));
}

TEST(ReceiptFontSize, ThePositiveLeadingNumberElseEight) {
    struct Case {
        const char* text;
        double size;
    } cases[] = {{"8", 8},   {"12", 12}, {"10.5", 10.5}, {"14pt", 14}, {"", 8},
                 {"abc", 8}, {"0", 8},   {"-3", 8},      {" 9 ", 9}};
    // The size is the number the text starts with once surrounding blanks are dropped ("14pt"
    // gives 14, " 9 " gives 9); empty text, text with no leading number, zero and negatives all
    // give 8.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(core::ReceiptFontSize(QString::fromLatin1(c.text)), c.size) << c.text;
}

TEST(ReceiptLayout, ATextWiderThanTheLineGoesOnOnTheNextLineAtItsColumn) {
    struct Case {
        const char* what;
        double width;
        QString name;
        QStringList lines;  // the lines from "Nama" on, up to "Kelas"
    } cases[] = {
        {"broken after a blank", 30, "Raden Ajeng Kartika Dewi",
         {"Nama       :  Raden Ajeng", "              Kartika Dewi"}},
        {"the blank at the edge", 25, "Raden Ajeng Kartika",
         {"Nama       :  Raden Ajeng", "              Kartika"}},
        {"a word longer than the room goes on from column 1", 30, "Sekarningrumwulandariputri",
         {"Nama       :", "Sekarningrumwulandariputri"}},
        {"so does a later word", 30, "Ani Sekarningrumwulandari",
         {"Nama       :  Ani", "Sekarningrumwulandari"}},
        {"a word wider than the line is broken within", 12, "Sekarningrumwulandari",
         {"Nama       :", "Sekarningrum", "wulandari"}},
        {"exactly as wide as the line", 30, "Raden Ajeng Kart",
         {"Nama       :  Raden Ajeng Kart"}},
        {"a column beyond the line", 12, "Ani Lestari", {"Nama       :", "Ani Lestari"}},
        {"a column beyond the line, wrapped from column 1", 8, "Ani Lestari",
         {"Nama", ":", "Ani", "Lestari"}},
    };
    // The value starts at column 15, after "Nama       :  ", so at width 30 it has 16 columns:
    // "Raden Ajeng" (11) fits, but adding " Kartika" makes 19, so the break falls after the blank
    // and the rest resumes at column 15. A word longer than the room but not than the line starts
    // a new line at column 1; one longer than the line is cut at the width, as "Sekarningrum" is
    // at 12. At width 8 even the colon's column lies beyond the edge, so the label, the colon and
    // each word take their own lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiptData data = oneBill();
        data.studentName = c.name;
        const QStringList text = asText(core::LayoutReceipt(data, fixedWidth(), c.width));
        auto startingWith = [&](const char* label) {
            for (qsizetype i = 0; i < text.size(); ++i)
                if (text[i].startsWith(QLatin1String(label))) return i;
            return qsizetype(-1);
        };
        const qsizetype nama = startingWith("Nama"), kelas = startingWith("Kelas");
        ASSERT_GE(nama, 0);
        EXPECT_EQ(text.mid(nama, kelas - nama), c.lines);
        for (const QString& line : text) EXPECT_LE(line.size(), c.width) << line.toStdString();
    }
}

TEST(ReceiptLayout, OnANarrowLineNothingIsLostAndNoLineIsWider) {
    ReceiptData data = oneBill();
    data.bills.push_back({QStringLiteral("TG-0901"),
                          QStringLiteral("Iuran Kegiatan Ekstrakurikuler Pramuka"),
                          QStringLiteral("75000"), QStringLiteral("Kegiatan Siswa")});
    // Every non-blank character in reading order: equal strings mean that wrapping only moved text
    // between lines, losing or repeating nothing.
    auto letters = [](const QStringList& lines) {
        return lines.join(QString()).remove(QLatin1Char(' '));
    };
    const QStringList unlimited = asText(core::LayoutReceipt(data, fixedWidth()));
    for (double width : {40.0, 24.0, 16.0, 5.0, 1.0}) {
        SCOPED_TRACE(width);
        // Bold text measures double here, so the edge is reached sooner than the character counts
        // show; at width 1.0 each line holds at most one character.
        const QStringList text = asText(core::LayoutReceipt(data, fixedWidth(2.0), width));
        for (const QString& line : text) EXPECT_LE(line.size(), width) << line.toStdString();
        // The reference is the same data and measure laid out without an edge, not `unlimited`,
        // which uses scale 1.0.
        EXPECT_EQ(letters(text), letters(asText(core::LayoutReceipt(data, fixedWidth(2.0)))));
    }
    EXPECT_EQ(asText(core::LayoutReceipt(data, fixedWidth(), 60)), unlimited)
        << "a receipt that fits is laid out as without an edge";
}
