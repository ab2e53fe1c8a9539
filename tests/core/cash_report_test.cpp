// The day's cash report: which rows it takes, its totals, and its text.

#include "core/cash_report.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <limits>
#include <optional>

#include "core/text_functions.h"
#include "tests/core/program_database.h"
#include "tests/support/damaged_file.h"

namespace {

using core_testing::ProgramDatabaseTest;

// Row builds a row dated 2024-03-15 for operator admin with faktur F-1. Its amounts go through
// core::ReadAmount, so the totals tests parse amounts as rows read from the table are parsed.
core::CashRow Row(const char* moneyIn, const char* moneyOut) {
    return {QVariant(QStringLiteral("2024-03-15")), core::ReadAmount(QString::fromLatin1(moneyIn)),
            core::ReadAmount(QString::fromLatin1(moneyOut)), QStringLiteral("admin"),
            QStringLiteral("F-1")};
}

// Each amount is kept exact and only the summed money in is rounded to a whole. For example,
// 150000 + 25000.5 = 175000.5 rounds to the even 175000, and three 0.5 give 1.5, which rounds to
// 2, where rounding each row first would give 0. Two 2000000000 rows pass 32 bits, so moneyIn must
// hold 4000000000, and 10.25 + 0.25 stays 10.5 in moneyOut. No rows give zero for both.
TEST(CashReportTotals, AddTheExactAmountsAndRoundTheMoneyInOnce) {
    struct Case {
        std::vector<core::CashRow> rows;
        qint64 moneyIn;
        double moneyOut;
    };
    const Case cases[] = {
        {{Row("150000", "0"), Row("25000.5", "0")}, 175000, 0},  // the half goes to the even side
        {{Row("0.5", "0"), Row("0.5", "0"), Row("0.5", "0")}, 2, 0},  // 1.5 once, not 0+0+0
        {{Row("2000000000", "10.25"), Row("2000000000", "0.25")}, 4000000000, 10.5},  // past 32 bits
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        const core::CashReportTotals totals = core::TotalsOf(c.rows);
        EXPECT_EQ(totals.moneyIn, c.moneyIn);
        EXPECT_DOUBLE_EQ(totals.moneyOut.ToDouble(), c.moneyOut);
    }
}

// Two rows of 900000000000000 each, summed in Currency's scaled form, must pass qint64's largest
// value. Both totals are then expected held at a Currency of that largest scaled value, with
// moneyIn being its RoundedWhole, rather than wrapping.
TEST(CashReportTotals, APastTheLargestAmountIsHeldThereAndNeverTurnsNegative) {
    // The table is another program's: nothing bounds its amounts as typed money is bounded.
    const char* huge = "900000000000000";
    const core::CashReportTotals totals = core::TotalsOf({Row(huge, huge), Row(huge, huge)});
    const core::Currency largest{std::numeric_limits<qint64>::max()};
    EXPECT_EQ(totals.moneyIn, largest.RoundedWhole());
    EXPECT_EQ(totals.moneyOut, largest);
    // Holding applies only at the top: 0 + -1 money in still gives -1, while money out built from
    // the huge amounts must stay above zero.
    const core::CashReportTotals down = core::TotalsOf({Row("0", huge), Row("-1", huge)});
    EXPECT_EQ(down.moneyIn, -1);
    EXPECT_GT(down.moneyOut.scaled, 0);
}

// The report body is the intro, then a block from 00:00:00 of the report day to the given end time
// with the operator's name, a table of rows between 40-dash rules, and the two totals with their
// amounts in words after "#". A zero total has nothing after the "#". The whole body is wrapped in
// <pre> lines.
TEST(CashReportText, BodyAndSubjectLineByLine) {
    const QString intro = core::BuildReportIntro(
        QStringLiteral("SMA HARAPAN\r\nJl. Merdeka 1\r\nBandung"),
        QDateTime(QDate(2024, 3, 15), QTime(13, 0, 5)));
    // The second row's date carries a midnight time and still prints as 15-03-24. Its empty
    // money-out text reads as 0, and its empty faktur leaves the row ending in "| ".
    std::vector<core::CashRow> rows = {
        {QVariant(QStringLiteral("2024-03-15")), core::ReadAmount(QStringLiteral("150000")),
         core::ReadAmount(QStringLiteral("0")), QStringLiteral("admin"), QStringLiteral("F-001")},
        {QVariant(QStringLiteral("2024-03-15 00:00:00")), core::ReadAmount(QStringLiteral("25000.5")),
         core::ReadAmount(QString()), QStringLiteral("admin"), QString()},
    };
    // The subject is "Laporan", the end time as yyyy-MM-dd hhmmss, and the operator.
    const auto mail = core::BuildCashReport(intro, rows, QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)),
                                             QStringLiteral("admin"));
    const QString rule(40, QLatin1Char('-'));
    const QStringList expected = {
        "<pre>",
        "SMA HARAPAN",
        "Jl. Merdeka 1",
        "Bandung",
        "",
        "Waktu Pembuatan Laporan: 15-Mar-2024 / 13:00:05",
        "LAPORAN DATA KAS ",
        "Mulai Tgl: 15-Mar-2024 / 00:00:00",
        "Sampai Tgl: 15-Mar-2024 / 14:05:09",
        "Operator: admin",
        rule,
        "TANGGAL | PEMASUKAN | PENGELUARAN | OPERATOR | FAKTUR",
        rule,
        "15-03-24 | (+)150000 | (-)0 | admin | F-001",
        "15-03-24 | (+)25000.5 | (-)0 | admin | ",
        rule,
        "TOTAL PEMASUKAN = 175000   #Seratus Tujuh Puluh Lima Ribu",
        "TOTAL PENGELUARAN = 0   #",
        rule,
        "</pre>",
    };
    // Splitting on CRLF only means a lone LF left anywhere would stay inside a line and break the
    // match.
    EXPECT_EQ(mail.body.split(QStringLiteral("\r\n")), expected);
    // The body ends at </pre> with no line end after it.
    EXPECT_FALSE(mail.body.endsWith(QStringLiteral("\n")));
    EXPECT_EQ(mail.subject, QStringLiteral("Laporan 2024-03-15 140509 admin"));
}

// An empty header still adds its own empty line before the blank separator. So two empty lines,
// not one, sit between <pre> and the creation-time line.
TEST(CashReportText, WithoutAHeaderTheReportStartsWithTwoEmptyLines) {
    const QString intro = core::BuildReportIntro(QString(), QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    const auto mail = core::BuildCashReport(intro, {}, QDateTime(QDate(2024, 1, 2), QTime(9, 0)),
                                             QStringLiteral("budi"));
    EXPECT_TRUE(mail.body.startsWith(
        QStringLiteral("<pre>\r\n\r\n\r\nWaktu Pembuatan Laporan: 02-Jan-2024 / 08:00:00\r\n")));
}

// AddKas inserts one Kas row with every value bound as a parameter; faktur defaults to "F".
class CashRowsTest : public ProgramDatabaseTest {
protected:
    void AddKas(const QVariant& date, const QVariant& in, const QVariant& out, const QString& op,
                const QString& faktur = QStringLiteral("F")) {
        Run(QStringLiteral("INSERT INTO Kas (Tanggal, Pemasukan, Pengeluaran, Operator, Faktur) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {date, in, out, op, faktur});
    }
};

// Asked for "Admin" on 15 March, only rows a (ADMIN) and b (midnight as text) come back, in that
// order. That means the operator matches without regard to case and the date matches as a date or
// that date at 00:00:00. The 10:30 row, the previous day and operator budi are left out.
TEST_F(CashRowsTest, TakesTheUsersRowsOfTheDayAtMidnightOnly) {
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("ADMIN"), QStringLiteral("a"));
    AddKas(QStringLiteral("2024-03-15 00:00:00"), QStringLiteral("200"), QStringLiteral("0"), QStringLiteral("admin"), QStringLiteral("b"));
    AddKas(QStringLiteral("2024-03-15 10:30:00"), QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("admin"), QStringLiteral("c"));
    AddKas(QStringLiteral("2024-03-14"), QStringLiteral("400"), QStringLiteral("0"), QStringLiteral("admin"), QStringLiteral("d"));
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("500"), QStringLiteral("0"), QStringLiteral("budi"), QStringLiteral("e"));
    const auto rows = core::ReadCashRowsOfDay(QStringLiteral("Admin"), QDate(2024, 3, 15));
    // The outcome must be Found before it is dereferenced.
    ASSERT_TRUE(rows.Found());
    QStringList fakturs;
    for (const auto& row : *rows) fakturs << row.faktur;
    EXPECT_EQ(fakturs, (QStringList{"a", "b"}));
}

// A Null amount reads as 0 and a stored double as 2500.5. The text "150.000" reads as 150, the dot
// being a decimal point, and "1,5" reads as whole 1.
TEST_F(CashRowsTest, NullAndNumberAmountsAreRead) {
    AddKas(QStringLiteral("2024-03-15"), QVariant(), 2500.5, QStringLiteral("admin"));
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("150.000"), QStringLiteral("1,5"), QStringLiteral("admin"));
    const auto rows = core::ReadCashRowsOfDay(QStringLiteral("admin"), QDate(2024, 3, 15));
    ASSERT_TRUE(rows.Found());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].moneyIn, core::Currency::Whole(0));
    EXPECT_DOUBLE_EQ((*rows)[0].moneyOut.ToDouble(), 2500.5);
    EXPECT_EQ((*rows)[1].moneyIn, core::Currency::Whole(150));
    EXPECT_EQ((*rows)[1].moneyOut, core::Currency::Whole(1));
}

// The apostrophe is matched as a plain character, and case still does not count ("O'Neil" finds
// "o'neil").
TEST_F(CashRowsTest, AnApostropheInTheNameIsJustPartOfTheName) {
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("o'neil"));
    const auto rows = core::ReadCashRowsOfDay(QStringLiteral("O'Neil"), QDate(2024, 3, 15));
    ASSERT_TRUE(rows.Found());
    EXPECT_EQ(rows->size(), 1u);
}

// A Kas table without its Faktur column, or no Kas table at all, is Missing rather than a failure.
TEST_F(CashRowsTest, AMissingTableOrColumnGivesNothing) {
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("admin"));
    Run(QStringLiteral("ALTER TABLE Kas DROP COLUMN Faktur"));
    EXPECT_TRUE(core::ReadCashRowsOfDay(QStringLiteral("admin"), QDate(2024, 3, 15)).Missing());
    Run(QStringLiteral("DROP TABLE Kas"));
    EXPECT_TRUE(core::ReadCashRowsOfDay(QStringLiteral("admin"), QDate(2024, 3, 15)).Missing());
}

// The report's three reads, each with the file held by another program, with the table's page
// damaged, and with no connection open: a failure with its cause, never an empty header, an
// empty recipient or no rows.
TEST_F(CashRowsTest, AReadThatFailsIsAFailureNotAnEmptyValue) {
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("admin"));
    // Each read has a name for the trace, the table whose page is damaged, and a call that returns
    // its failure.
    struct Read {
        const char* name;
        const char* table;
        std::function<std::optional<core::ReadFailure>()> failure;
    };
    // failureOf expects no value was found and returns the failure. A Missing outcome gives
    // nullopt and so fails the ASSERT that follows.
    const auto failureOf = [](const auto& read) {
        EXPECT_FALSE(read.Found());
        return read.Failed() ? std::optional(read.Failure()) : std::nullopt;
    };
    const Read reads[] = {
        {"header", "Pengaturan", [&] { return failureOf(core::ReadReportHeader()); }},
        {"recipient", "Pengaturan", [&] { return failureOf(core::ReadReportRecipient()); }},
        {"cash rows", "Kas",
         [&] { return failureOf(core::ReadCashRowsOfDay(QStringLiteral("admin"), QDate(2024, 3, 15))); }},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        // Each read starts with Conn opened afresh on the program's file.
        core::Conn = testing_support::OpenFile(databasePath);
        {
            db::Connection otherProgram = testing_support::OpenFile(databasePath);
            ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
            // The exclusive transaction holds the file until otherProgram is destroyed at the end
            // of this block.
            ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
            const std::optional<core::ReadFailure> held = read.failure();
            ASSERT_TRUE(held);
            EXPECT_TRUE(held->Busy());
            EXPECT_TRUE(held->Reason().startsWith(QStringLiteral("database sedang dipakai")));
        }

        // A default Connection has nothing open.
        core::Conn = db::Connection();
        const std::optional<core::ReadFailure> unopened = read.failure();
        ASSERT_TRUE(unopened) << "no connection open is no row missing";

        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("rusak.db"));
        ASSERT_TRUE(QFile::copy(databasePath, copy));
        // The copy is damaged, never the file the other tests use. DamageTablePage must return
        // more than zero for the read to meet the damage.
        ASSERT_GT(testing_support::DamageTablePage(copy, QString::fromLatin1(read.table),
                                                   testing_support::DamagedPage::Root),
                  0);
        core::Conn = testing_support::OpenFile(copy);
        const std::optional<core::ReadFailure> damaged = read.failure();
        ASSERT_TRUE(damaged);
        // Damage is a failure too, but not a busy one.
        EXPECT_FALSE(damaged->Busy());
        // Conn is closed again, so no read is left on the damaged copy.
        core::Conn = db::Connection();
    }
}

// The header is the Header row's Nilai01 to Nilai03 joined with CRLF. The recipient is the
// CounterEmailLaporan row's Nilai01 with spaces trimmed from both ends.
TEST_F(CashRowsTest, HeaderAndRecipientComeFromTheSettings) {
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ?, Nilai02 = ?, Nilai03 = ? WHERE Jenis = 'Header'"),
        {QStringLiteral("SMA HARAPAN"), QVariant(), QStringLiteral("Bandung")});
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'CounterEmailLaporan'"),
        {QStringLiteral("  kepala@sekolah.sch.id  ")});
    // A Null line is an empty line: the header keeps its three lines.
    const auto read = [](const core::ReadOutcome<QString>& text) {
        EXPECT_TRUE(text.Found());
        return text.Found() ? *text : QStringLiteral("<not read>");
    };
    EXPECT_EQ(read(core::ReadReportHeader()), QStringLiteral("SMA HARAPAN\r\n\r\nBandung"));
    EXPECT_EQ(read(core::ReadReportRecipient()), QStringLiteral("kepala@sekolah.sch.id"));
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'CounterEmailLaporan'"),
        {QStringLiteral(" \tkepala@sekolah.sch.id\r\n ")});
    // Tab, CR and LF at the ends are kept; only spaces go.
    EXPECT_EQ(read(core::ReadReportRecipient()), QStringLiteral("\tkepala@sekolah.sch.id\r\n"))
        << "only blanks are trimmed";
    // A column the row lacks adds nothing, not even its line break.
    Run(QStringLiteral("ALTER TABLE Pengaturan DROP COLUMN Nilai02"));
    EXPECT_EQ(read(core::ReadReportHeader()), QStringLiteral("SMA HARAPAN\r\nBandung"));
    // With no settings rows, or no settings table, both reads are Found with an empty string, not
    // Missing.
    Run(QStringLiteral("DELETE FROM Pengaturan"));
    EXPECT_EQ(read(core::ReadReportHeader()), QString());
    EXPECT_EQ(read(core::ReadReportRecipient()), QString());
    Run(QStringLiteral("DROP TABLE Pengaturan"));
    EXPECT_EQ(read(core::ReadReportHeader()), QString()) << "a file made without the settings";
    EXPECT_EQ(read(core::ReadReportRecipient()), QString());
}

}  // namespace
