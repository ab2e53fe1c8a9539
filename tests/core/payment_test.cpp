// The payment desk's look-ups, sums and save, without any window.

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "core/money.h"
#include "core/payment.h"
#include "core/text_functions.h"
#include "tests/support/damaged_file.h"
#include "tests/support/full_disk_vfs.h"
#include "tests/support/qstring_print.h"
#include "tests/support/fixtures.h"

using namespace testing_support;
using core::PaymentLine;
using core::PaymentRequest;

namespace {

// A fixed time for FixedClock, so the dates and times the save writes can be compared as exact
// text.
const QDateTime kNow(QDate(2026, 8, 3), QTime(9, 15, 42));

// Each test gets a new database file in its own temporary directory, opened as db; the directory
// and the file go away with the fixture.
class PaymentData : public ::testing::Test {
protected:
    PaymentData() {
        path_ = MakeDatabase(dir_.filePath(QStringLiteral("sekolah.db")));
        db = OpenFile(path_);
    }

    // Every row of both tables the save writes, to tell that a refused save wrote nothing.
    QStringList snapshot() {
        QStringList rows;
        for (const char* table : {"TrsTagihan", "TrsKas"}) {
            db::Query query = db.Prepare(
                QStringLiteral("SELECT * FROM %1 ORDER BY Kode").arg(QLatin1String(table)));
            while (query.Next()) {
                QStringList cells;
                // Every column is read as text, whatever the table holds, so a change of any
                // column shows.
                for (int i = 0; i < query.ColumnCount(); ++i) cells << query.Text(i);
                rows << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    QTemporaryDir dir_;
    QString path_;
    db::Connection db;
    // The clock is a fixture member, so it stays in place for every save the test makes.
    FixedClock clock_{kNow};
};

// The cause a look-up must give when a table's page is damaged.
const QString& kDamaged = testing_support::kDamagedFileCause;

// Lists the codes in the order the bills came, so tests compare order as well as content.
QStringList codesOf(const std::vector<core::BillRecord>& bills) {
    QStringList codes;
    for (const auto& bill : bills) codes << bill.kode;
    return codes;
}

}  // namespace

TEST_F(PaymentData, StudentLookUpTrimsTheCodeAndMatchesItWhole) {
    AddStudent(db, {QStringLiteral("12"), QStringLiteral("Ani")});
    AddStudent(db, {QStringLiteral("123"), QStringLiteral("Budi")});
    AddStudent(db, {QStringLiteral("A-07"), QStringLiteral("Citra")});
    AddStudent(db, {QStringLiteral("O'Neil"), QStringLiteral("Dewi")});
    // A null name means the typed code must find no student while the look-up itself still does
    // not fail.
    struct Case {
        QString typed;
        const char* name;  // null: no student
    } cases[] = {
        {QStringLiteral("12"), "Ani"},
        {QStringLiteral("  12 "), "Ani"},
        {QStringLiteral("123"), "Budi"},
        {QStringLiteral("1"), nullptr},
        {QStringLiteral("1234"), nullptr},
        {QStringLiteral("a-07"), "Citra"},
        {QStringLiteral("O'Neil"), "Dewi"},
        {QStringLiteral("'"), nullptr},
        {QStringLiteral("%"), nullptr},
        {QStringLiteral("12' OR '1'='1"), nullptr},
        {QString(5000, QLatin1Char('9')), nullptr},
        {QString(), nullptr},
    };
    // Together the cases show the typed code is trimmed, matched whole ("1" and "1234" find
    // nothing beside "12" and "123"), matched in either letter case ("a-07"), and taken literally
    // when it holds quotes or %.
    for (const Case& c : cases) {
        const auto found = core::FindStudent(db, c.typed);
        EXPECT_FALSE(found.failed) << c.typed.toStdString();
        // The label is cut to 40 characters so the 5000-digit case does not flood the output.
        ASSERT_EQ(found.record.has_value(), c.name != nullptr) << c.typed.left(40).toStdString();
        if (c.name) {
            EXPECT_EQ(found.record->nama, QLatin1String(c.name));
        }
    }
    // The other fields come from AddStudent's defaults, which shows the look-up fills the whole
    // record and not only the name.
    const auto ani = *core::FindStudent(db, QStringLiteral("12")).record;
    EXPECT_EQ((QStringList{ani.kelas, ani.alamat, ani.kategori, ani.ta}),
              (QStringList{"X-A", "Jl. Melati 1", "Reguler", "2026/2027"}));
}

// Stored code " 7 " has blanks around it and is still listed as "7"; "ab" has a name with a
// literal % in it.
TEST_F(PaymentData, TheStudentSearchFindsTheTextAcrossCodeNameAndClass) {
    AddStudent(db, {QStringLiteral("12"), QStringLiteral("Ani"), QStringLiteral("X-A")});
    AddStudent(db, {QStringLiteral(" 7 "), QStringLiteral("Budi"), QStringLiteral("XI-B")});
    AddStudent(db, {QStringLiteral("ab"), QStringLiteral("Citra 100%"), QStringLiteral("XII")});
    struct Case {
        const char* search;
        QStringList codes;
    } cases[] = {
        {"", {"12", "7", "ab"}},
        {"2an", {"12"}},  // the end of the code and the start of the name
        {"aniX-a", {"12"}},
        {"a.b", {"ab"}},  // the point is left out: "ab"
        {"'", {"12", "7", "ab"}},
        {"%", {"ab"}},  // searched as typed, not as a wildcard
        {"_", {}},
        {"Budi", {"7"}},
        {"zzz", {}},
    };
    // The codes a picker's fill lists, in its order, trimmed as the picker shows them.
    const auto pickerCodes = [&](const core::ListFill& fill) {
        // The fill carries its SQL and parameters; column 1 of each row is the student code.
        db::Query query = db.Prepare(fill.rowIds.sql, fill.rowIds.params);
        QStringList codes;
        while (query.Next()) codes << core::TrimBlanks(query.Text(1));
        // The query must end without error, so an empty list in a case comes from no match and not
        // from a failed query.
        EXPECT_TRUE(query.IsValid() && query.Error().isEmpty()) << query.Error().toStdString();
        return codes;
    };
    // Together the cases show the search runs over code, name and class joined, in either letter
    // case ("aniX-a"), with % and _ matched as themselves, and with a search that cleans down to
    // nothing listing every student.
    for (const Case& c : cases)
        EXPECT_EQ(pickerCodes(core::StudentPickerSearch(QString::fromLatin1(c.search))), c.codes) << c.search;
    // The fill with no search lists all three students.
    EXPECT_EQ(pickerCodes(core::StudentPickerFill()).size(), 3);
    EXPECT_EQ(core::CleanStudentSearch(QStringLiteral("a'[b]\\c;d,e.f/g h")),
              QStringLiteral("abcdefg h"));
}

// A closed connection is a failure, not an empty answer; the last line shows that on the open file
// a code with no bill is "not found" without failing.
TEST_F(PaymentData, ALookUpOnAClosedDatabaseFailsRatherThanFindingNothing) {
    db::Connection closed;
    EXPECT_TRUE(core::FindStudent(closed, QStringLiteral("12")).failed);
    EXPECT_TRUE(core::FindBill(closed, QStringLiteral("T1")).failed);
    EXPECT_FALSE(core::ListStudentBills(closed, QStringLiteral("12")).has_value());
    EXPECT_FALSE(core::FindBill(db, QStringLiteral("T1")).failed);
}

// A damaged table is no answer about the record: the look-up fails with its cause, never reads as
// "not found" or as a student without bills.
TEST_F(PaymentData, ALookUpInADamagedTableFailsWithItsCause) {
    AddStudent(db, {QStringLiteral("12"), QStringLiteral("Ani")});
    AddBill(db, {QStringLiteral("T1"), QStringLiteral("12")});
    // Lets go of the fixture's connection, so each copy below is taken of a file no connection of
    // this test has open.
    db = db::Connection();
    struct Case {
        const char* table;
        std::function<QString(const db::Connection&)> lookUp;  // the failure told, or why not
    } cases[] = {
        {"MasterSiswa",
         [](const db::Connection& c) {
             const auto found = core::FindStudent(c, QStringLiteral("12"));
             return found.failed ? found.failure : QStringLiteral("not failed");
         }},
        {"TrsTagihan",
         [](const db::Connection& c) {
             const auto found = core::FindBill(c, QStringLiteral("T1"));
             return found.failed ? found.failure : QStringLiteral("not failed");
         }},
        {"TrsTagihan",
         [](const db::Connection& c) {
             QString failure = QStringLiteral("not told");
             const auto bills = core::ListStudentBills(c, QStringLiteral("12"), &failure);
             return bills ? QStringLiteral("not failed") : failure;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Every case works on a fresh copy of the seeded file, so the damage from one case never
        // reaches the next.
        const QString copy = dir_.filePath(QStringLiteral("rusak.db"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path_, copy));
        // The named table's root page is damaged in the copy; a zero result stops the case before
        // the look-up runs.
        ASSERT_NE(DamageTablePage(copy, QLatin1String(c.table), DamagedPage::Root), 0);
        // The look-up must return the damage cause itself, not a record, an empty list, or "not
        // found".
        EXPECT_EQ(c.lookUp(OpenFile(copy)), kDamaged);
    }
}

// A status counts as paid only when it reads Lunas in any letter case with no blanks: "LUNAS" is
// paid, while "lunas ", "Cicilan" and an empty status are unpaid.
TEST_F(PaymentData, TheStudentsBillsListTheUnpaidBlockFirstEachByCode) {
    struct Seed {
        const char* kode;
        QString status;
    } seeds[] = {
        {"T05", QStringLiteral("Lunas")},
        {"T01", QStringLiteral("belum lunas")},
        {"T04", QString()},
        {"T02", QStringLiteral("LUNAS")},
        {"T03", QStringLiteral("Cicilan")},
        {"T06", QStringLiteral("lunas ")},
        {"T00", QStringLiteral("belum lunas")},
    };
    for (const Seed& s : seeds) {
        BillRow bill{QString::fromLatin1(s.kode), QStringLiteral("S1")};
        bill.status = s.status;
        AddBill(db, bill);
    }
    AddBill(db, {QStringLiteral("X01"), QStringLiteral("S2")});
    // Stored as " T07 " for "s1": the student code is matched trimmed and in either case, and the
    // leading blank sorts this bill first.
    AddBill(db, {QStringLiteral(" T07 "), QStringLiteral("s1")});

    // The typed code " S1 " is trimmed before matching; X01 belongs to S2 and stays out.
    const auto bills = core::ListStudentBills(db, QStringLiteral(" S1 "));
    ASSERT_TRUE(bills.has_value());
    EXPECT_EQ(codesOf(bills->unpaid), (QStringList{"T07", "T00", "T01", "T03", "T04", "T06"}))
        << "a bill without a status, or with any status but Lunas, is unpaid; the order is "
           "that of the stored codes, the code shown trimmed";
    EXPECT_EQ(codesOf(bills->paid), (QStringList{"T02", "T05"}));
    // A student with no bills gives an empty list, not a failure.
    EXPECT_TRUE(core::ListStudentBills(db, QStringLiteral("S9"))->unpaid.empty());
}

TEST(PaymentAmounts, TotalsAndChangeAreExactForEveryAmountTheRuleTakes) {
    // Ten thousand of the largest bills and one rupiah: a total past what a double holds to the
    // rupiah and past what a Currency holds at all, still far inside 64 bits.
    QStringList manyLargest(10000, QStringLiteral("999999999999"));
    // Ten thousand times 999999999999 is 9999999999990000; the extra 1 makes the expected total
    // 9999999999990001.
    manyLargest << QStringLiteral("1");
    struct Case {
        QStringList grid;
        const char* paid;
        const char* total;
        const char* change;
        const char* words;
    } cases[] = {
        {{"150", "25"}, "200", "175", "25", "Seratus Tujuh Puluh Lima"},
        {{"150", "25"}, "175", "175", "0", "Seratus Tujuh Puluh Lima"},
        {{"150", "25"}, "", "175", "-175", "Seratus Tujuh Puluh Lima"},
        {{"150", "25"}, "   ", "175", "-175", "Seratus Tujuh Puluh Lima"},
        {{"150000", "25"}, " 200 000 ", "150025", "49975",
         "Seratus Lima Puluh Ribu Dua Puluh Lima"},
        // The largest amounts: a bill of twelve nines paid with twelve nines, and totals past
        // twelve digits, to the rupiah.
        {{"999999999999"}, "999999999999", "999999999999", "0",
         "Sembilan Ratus Sembilan Puluh Sembilan Milyar Sembilan Ratus Sembilan Puluh Sembilan "
         "Juta Sembilan Ratus Sembilan Puluh Sembilan Ribu Sembilan Ratus Sembilan Puluh Sembilan"},
        {{"1"}, "999999999999", "1", "999999999998", "Satu"},
        {{"999999999999", "999999999999"}, "999999999999", "1999999999998", "-999999999999",
         nullptr},
        {{"999999999999", "1"}, "1", "1000000000000", "-999999999999", nullptr},
        {manyLargest, "", "9999999999990001", "-9999999999990001",
         "Sembilan Juta Sembilan Ratus Sembilan Puluh Sembilan Ribu Sembilan Ratus Sembilan Puluh "
         "Sembilan Milyar Sembilan Ratus Sembilan Puluh Sembilan Juta Sembilan Ratus Sembilan "
         "Puluh Ribu Satu"},
        {{"0"}, "0", "0", "0", ""},
    };
    for (const Case& c : cases) {
        // The grid holds one amount text per bill line; the amount paid is the text as typed.
        const auto totals = core::ComputePaymentTotals(c.grid, QString::fromLatin1(c.paid));
        // Grids of more than four lines are labelled by their count, e.g. "10001 bills paid ", so
        // the failure text stays short.
        const std::string label =
            (c.grid.size() > 4 ? QString::number(c.grid.size()) + QStringLiteral(" bills")
                               : c.grid.join(QLatin1Char('+')))
                .toStdString() +
            " paid " + c.paid;
        EXPECT_EQ(totals.totalText, QLatin1String(c.total)) << label;
        EXPECT_EQ(totals.changeText, QLatin1String(c.change)) << label;
        // Where words is null only the total and change are checked.
        if (c.words) {
            EXPECT_EQ(totals.words, QLatin1String(c.words)) << label;
        }
    }
}

TEST(PaymentAmounts, AnAmountPaidTheRuleRefusesGivesNoChange) {
    // Read the old way these were 1.5, 0, -5 ...: a change that looked computed but was wrong.
    for (const char* paid :
         {"1.500", "200.000", "Rp 200", "seratus", "-5", "-99999999999999999999", "1000000000000",
          "99999999999999999999", "200,-"}) {
        const auto totals =
            core::ComputePaymentTotals({QStringLiteral("175")}, QLatin1String(paid));
        // The total is still shown for a refused amount paid; only the change is left empty.
        EXPECT_EQ(totals.totalText, QStringLiteral("175")) << paid;
        EXPECT_TRUE(totals.changeText.isEmpty())
            << paid << " gives " << totals.changeText.toStdString();
    }
}

// With no bill lines the total, change and words are all empty, even though 5000 is a valid
// amount.
TEST(PaymentAmounts, AnEmptyGridGivesEmptyTotalsWhateverIsPaid) {
    const auto totals = core::ComputePaymentTotals({}, QStringLiteral("5000"));
    EXPECT_TRUE(totals.totalText.isEmpty());
    EXPECT_TRUE(totals.changeText.isEmpty());
    EXPECT_TRUE(totals.words.isEmpty());
}

TEST(PaymentAmounts, AStudentCodeIsTheSameTrimmedAndInAnyLetterCase) {
    struct Case {
        const char* bill;
        const char* student;
        bool same;
    } cases[] = {
        {"S-12", "S-12", true},  {" s-12 ", "S-12", true}, {"S-12", "  s-12", true},
        {"S-12", "S-123", false}, {"S-12", "S-1", false},   {"", "S-12", false},
        {"S 12", "S12", false},
        // As the database compares codes: a letter beyond A to Z matches only itself.
        {"\u00e912", "\u00c912", false}, {"\u00e912 ", "\u00e912", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::SameStudent(QString::fromUtf8(c.bill), QString::fromUtf8(c.student)), c.same)
            << c.bill << " / " << c.student;
}

// Student 12 with two bills: T-07 takes BillRow's default name and account, which the request's
// first line repeats, and T-08 has its own name and account.
class PaymentSave : public PaymentData {
protected:
    PaymentSave() {
        AddStudent(db, {QStringLiteral("12"), QStringLiteral("Ani")});
        BillRow july{QStringLiteral("T-07"), QStringLiteral("12")};
        july.jumlah = QStringLiteral("150 000");  // blanks between digits: the rule reads 150000
        AddBill(db, july);
        BillRow august{QStringLiteral("T-08"), QStringLiteral("12"), QStringLiteral("SPP Agustus")};
        august.jumlah = QStringLiteral("25");
        august.akunKode = QStringLiteral("4102");
        august.akunNama = QStringLiteral("Gedung");
        AddBill(db, august);
    }

    // The code comes with blanks as typed and is stored that way in the cash row; the lines match
    // the stored bills, and 200000 covers the total of 150025.
    static PaymentRequest request() {
        return {QStringLiteral(" 12 "),
                QStringLiteral("Ani"),
                QStringLiteral("2026/2027"),
                {{QStringLiteral("T-07"), QStringLiteral("SPP Juli"), QStringLiteral("150000"),
                  QStringLiteral("4101"), QStringLiteral("SPP")},
                 {QStringLiteral("T-08"), QStringLiteral("SPP Agustus"), QStringLiteral("25"),
                  QStringLiteral("4102"), QStringLiteral("Gedung")}},
                QStringLiteral("200000")};
    }
};

// Each case breaks one thing in an otherwise valid request; the message shows which check caught
// it first: no name even when everything is empty, then no lines, then a blank amount paid, then
// too little, then the money rule.
TEST_F(PaymentSave, TheChecksRunInOrderAndWriteNothing) {
    const QString notDigits =
        core::MoneyRefusedMessage(QStringLiteral("Bayar"), core::MoneyFault::NotDigits);
    const QString tooMany =
        core::MoneyRefusedMessage(QStringLiteral("Bayar"), core::MoneyFault::TooManyDigits);
    struct Case {
        const char* label;
        std::function<void(PaymentRequest&)> change;
        QString message;
        // The money rule's refusals are not among these four, so they come back with
        // inputIncomplete false.
        bool incomplete;  // one of the desk's four checks, told on the status line
    } cases[] = {
        {"no student", [](PaymentRequest& r) { r.studentName = QStringLiteral("  "); },
         core::kNeedStudent, true},
        {"nothing at all",
         [](PaymentRequest& r) {
             r.studentName.clear();
             r.lines.clear();
             r.paidText.clear();
         },
         core::kNeedStudent, true},
        {"no bill", [](PaymentRequest& r) { r.lines.clear(); }, core::kNeedBills, true},
        {"no payment",
         [](PaymentRequest& r) { r.paidText = QStringLiteral(" "); },
         core::kNeedPayment, true},
        {"a rupiah short",
         [](PaymentRequest& r) { r.paidText = QStringLiteral("150024"); },
         core::kPaymentTooLow, true},
        // An amount paid the money rule refuses is refused.
        {"paid with a thousands point",
         [](PaymentRequest& r) { r.paidText = QStringLiteral("200.000"); },
         notDigits, false},
        {"paid negative", [](PaymentRequest& r) { r.paidText = QStringLiteral("-5"); }, notDigits,
         false},
        {"paid in letters", [](PaymentRequest& r) { r.paidText = QStringLiteral("dua ratus"); },
         notDigits, false},
        {"paid with thirteen digits",
         [](PaymentRequest& r) { r.paidText = QStringLiteral("1000000000000"); }, tooMany, false},
    };
    // One snapshot is taken before all cases, so any write by any refused save shows as a
    // difference.
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        PaymentRequest r = request();
        c.change(r);
        const auto result = core::SavePayment(db, r);
        EXPECT_FALSE(result.saved) << c.label;
        EXPECT_EQ(result.message, c.message) << c.label;
        EXPECT_EQ(result.inputIncomplete, c.incomplete) << c.label;
        EXPECT_EQ(snapshot(), before) << c.label;
    }
}

// Paying exactly 150000 + 25 = 150025 leaves a change of 0, which the save accepts.
TEST_F(PaymentSave, ExactPaymentMarksEachBillPaidAndWritesItsCashEntry) {
    PaymentRequest r = request();
    r.paidText = QStringLiteral("150025");
    const auto result = core::SavePayment(db, r);
    ASSERT_TRUE(result.saved) << result.message.toStdString();
    EXPECT_EQ(result.message, QLatin1String("Transaksi berhasil disimpan"));

    db::Query bills = db.Prepare(QStringLiteral(
        "SELECT Kode, Status, Dibayar, Kurang, TanggalLunas, WaktuLunas, Jumlah, Nama, SiswaKode "
        "FROM TrsTagihan ORDER BY Kode"));
    // Dibayar is the stored text; the bill itself is not rewritten.
    const QStringList expectedBills[] = {
        {"T-07", "Lunas", "150 000", "0", "2026-08-03 09:15:42", "2001-01-01 00:00:00", "150 000",
         "SPP Juli", "12"},
        {"T-08", "Lunas", "25", "0", "2026-08-03 09:15:42", "2001-01-01 00:00:00", "25",
         "SPP Agustus", "12"},
    };
    for (const QStringList& expected : expectedBills) {
        ASSERT_TRUE(bills.Next());
        QStringList row;
        for (int i = 0; i < bills.ColumnCount(); ++i) row << bills.Text(i);
        EXPECT_EQ(row, expected);
    }

    // Each cash row takes the amount as the rule's digits ("150000", not the stored "150 000"),
    // KasKeluar 0, the account from the bill line, and the student code as typed in the request.
    db::Query cash = db.Prepare(QStringLiteral(
        "SELECT Kode, Nama, Tanggal, Waktu, PihakKode, PihakNama, KasMasuk, KasKeluar, Jumlah, "
        "Keterangan, AkunKode, AkunNama, Kategori, TA FROM TrsKas ORDER BY Kode"));
    const QStringList expectedCash[] = {
        {"T-07", "SPP Juli", "2026-08-03", "2026-08-03 09:15:42", " 12 ", "Ani", "150000", "0",
         "150000", "Pembayaran siswa", "4101", "SPP", "Kas Masuk", "2026/2027"},
        {"T-08", "SPP Agustus", "2026-08-03", "2026-08-03 09:15:42", " 12 ", "Ani", "25", "0", "25",
         "Pembayaran siswa", "4102", "Gedung", "Kas Masuk", "2026/2027"},
    };
    for (const QStringList& expected : expectedCash) {
        ASSERT_TRUE(cash.Next());
        QStringList row;
        for (int i = 0; i < cash.ColumnCount(); ++i) row << cash.Text(i);
        EXPECT_EQ(row, expected);
    }
    // One cash row per bill and no more.
    EXPECT_FALSE(cash.Next());
}

// The bill stores its student as " s-7 " and the request gives "S-7 "; the SameStudent rule makes
// them the same student, so the save goes through.
TEST_F(PaymentSave, ABillOfTheStudentWrittenInAnotherCaseOrWithBlanksIsTheStudents) {
    AddStudent(db, {QStringLiteral("S-7"), QStringLiteral("Citra")});
    AddBill(db, {QStringLiteral("T-S7"), QStringLiteral(" s-7 ")});
    PaymentRequest r{QStringLiteral("S-7 "), QStringLiteral("Citra"), QStringLiteral("2026/2027"),
                     {{QStringLiteral("T-S7"), QStringLiteral("SPP Juli"),
                       QStringLiteral("150000"), QStringLiteral("4101"), QStringLiteral("SPP")}},
                     QStringLiteral("150000")};
    const auto result = core::SavePayment(db, r);
    EXPECT_TRUE(result.saved) << result.message.toStdString();
}

// Each case sets up one fault, either in the file or in the request, and checks that the save
// names the bill at fault, or no bill when the student is at fault, and writes nothing.
TEST_F(PaymentSave, AnyFailureWritesNothingAndNamesTheBill) {
    // An arrangement that writes a value into a column of one row: of the bill T-08 with
    // setBill, of the student 12 with setStudent.
    auto setIn = [](const char* table, const char* kode) {
        // Table, column and code are placed into the SQL text and only the value is bound, so
        // setBill("Status", "LUNAS") sets Status of T-08.
        return [=](const char* column, const char* value) {
            return [=](db::Connection& c, PaymentRequest&) {
                c.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Kode = '%3'")
                              .arg(QLatin1String(table), QLatin1String(column), QLatin1String(kode)),
                          {QString::fromLatin1(value)});
            };
        };
    };
    const auto setBill = setIn("TrsTagihan", "T-08");
    const auto setStudent = setIn("MasterSiswa", "12");
    struct Case {
        const char* label;
        std::function<void(db::Connection&, PaymentRequest&)> arrange;
        const char* bill;
        const char* message;
    } cases[] = {
        {"paid before", setBill("Status", "LUNAS"), "T-08",
         "Tagihan T-08 sudah lunas, transaksi tidak disimpan"},
        {"twice in the grid",
         [](db::Connection&, PaymentRequest& r) {
             // T-07 appears twice; 400000 covers the 300025 the grid then totals, so the save
             // passes the sum check and is refused at the second T-07 as already paid, keeping
             // nothing of the first.
             r.lines.push_back(r.lines.front());
             r.paidText = QStringLiteral("400000");  // enough for the grid as it stands
         },
         "T-07",
         "Tagihan T-07 sudah lunas, transaksi tidak disimpan"},
        {"deleted meanwhile",
         [](db::Connection& c, PaymentRequest&) {
             c.Execute(QStringLiteral("DELETE FROM TrsTagihan WHERE Kode = 'T-08'"));
         },
         "T-08", "Tagihan T-08 tidak ditemukan, transaksi tidak disimpan"},
        {"cash code taken by a hand-made entry",
         [](db::Connection& c, PaymentRequest&) {
             c.Execute(QStringLiteral("INSERT INTO TrsKas (Kode, Nama) VALUES ('T-08', 'Manual')"));
         },
         "T-08", "Kas dengan kode T-08 sudah ada, transaksi tidak disimpan"},
        // The grid is checked against the bills as they are inside the transaction.
        {"the bill moved to another student meanwhile", setBill("SiswaKode", "123"), "T-08",
         "Tagihan T-08 bukan tagihan siswa 12, transaksi tidak disimpan"},
        {"a grid of another student",
         [](db::Connection&, PaymentRequest& r) { r.studentCode = QStringLiteral("123"); }, "T-07",
         "Tagihan T-07 bukan tagihan siswa 123, transaksi tidak disimpan"},
        {"the amount rewritten with a thousands point", setBill("Jumlah", "150.000"), "T-08",
         "Jumlah tagihan T-08 tertulis \"150.000\", perbaiki di DAFTAR TAGIHAN; transaksi tidak "
         "disimpan"},
        {"the amount rewritten with thirteen digits", setBill("Jumlah", "1000000000000"), "T-08",
         "Jumlah tagihan T-08 tertulis \"1000000000000\", perbaiki di DAFTAR TAGIHAN; transaksi "
         "tidak disimpan"},
        {"the amount changed at another desk meanwhile", setBill("Jumlah", "30"), "T-08",
         "Jumlah tagihan T-08 sudah berubah menjadi 30, tekan BARU lalu masukkan lagi tagihannya; "
         "transaksi tidak disimpan"},
        {"the amount emptied", setBill("Jumlah", ""), "T-08",
         "Jumlah tagihan T-08 tertulis \"\", perbaiki di DAFTAR TAGIHAN; transaksi tidak disimpan"},
        // The cash row stores only what the file holds: a name the desk shows otherwise (read
        // before another desk changed it, or from a file since put aside) stops the save.
        {"the bill renamed", setBill("Nama", "SPP Agustus 2026"), "T-08",
         "Nama tagihan T-08 sudah berubah menjadi \"SPP Agustus 2026\", tekan BARU lalu masukkan "
         "lagi tagihannya; transaksi tidak disimpan"},
        {"the bill's account code changed", setBill("AkunKode", "4199"), "T-08",
         "Kode akun tagihan T-08 sudah berubah menjadi \"4199\", tekan BARU lalu masukkan lagi "
         "tagihannya; transaksi tidak disimpan"},
        {"the bill's account renamed", setBill("AkunNama", "gedung"), "T-08",
         "Nama akun tagihan T-08 sudah berubah menjadi \"gedung\", tekan BARU lalu masukkan lagi "
         "tagihannya; transaksi tidak disimpan"},
        {"the student renamed", setStudent("Nama", "Ani Baru"), "",
         "Nama siswa 12 sudah berubah menjadi \"Ani Baru\", tekan BARU lalu masukkan lagi siswa "
         "dan tagihannya; transaksi tidak disimpan"},
        {"the student's school year changed", setStudent("TA", "2027/2028"), "",
         "Tahun ajaran siswa 12 sudah berubah menjadi \"2027/2028\", tekan BARU lalu masukkan "
         "lagi siswa dan tagihannya; transaksi tidak disimpan"},
        {"the student deleted",
         [](db::Connection& c, PaymentRequest&) {
             c.Execute(QStringLiteral("DELETE FROM MasterSiswa WHERE Kode = '12'"));
         },
         "", "Siswa 12 tidak ditemukan, transaksi tidak disimpan"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // Each case starts on a new file, so a fault set up by one case cannot reach the next.
        db::Connection fresh = OpenFile(MakeDatabase(dir.filePath(QStringLiteral("s.db"))));
        // Swapped in so snapshot(), which reads db, looks at this case's file.
        std::swap(db, fresh);
        AddStudent(db, {QStringLiteral("12"), QStringLiteral("Ani")});
        AddStudent(db, {QStringLiteral("123"), QStringLiteral("Budi")});
        AddBill(db, {QStringLiteral("T-07"), QStringLiteral("12")});
        BillRow august{QStringLiteral("T-08"), QStringLiteral("12"), QStringLiteral("SPP Agustus")};
        august.jumlah = QStringLiteral("25");
        august.akunKode = QStringLiteral("4102");
        august.akunNama = QStringLiteral("Gedung");
        AddBill(db, august);
        PaymentRequest r = request();
        // The arrangement runs before the snapshot, so its own writes are in "before" and only the
        // save's writes could make a difference.
        c.arrange(db, r);
        const QStringList before = snapshot();
        const auto result = core::SavePayment(db, r);
        EXPECT_FALSE(result.saved) << c.label;
        EXPECT_FALSE(result.inputIncomplete) << c.label;
        EXPECT_EQ(result.failedBill, QLatin1String(c.bill)) << c.label;
        EXPECT_EQ(result.message, QLatin1String(c.message)) << c.label;
        EXPECT_EQ(snapshot(), before) << c.label;
        // Swapping back gives the fixture its own connection again; the case's connection goes
        // away at the end of the loop body.
        std::swap(db, fresh);
    }
}

TEST_F(PaymentSave, AFileHeldByAnotherDeskPastTheWaitFailsTheSaveAndARetrySaves) {
    db::Connection otherDesk = OpenFile(path_);
    // BEGIN IMMEDIATE makes the other desk hold the write lock from the start, before it writes
    // anything.
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("BEGIN IMMEDIATE")));
    // A 100 ms wait makes the save give up quickly instead of waiting out a longer timeout.
    ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA busy_timeout = 100")));
    const QStringList before = snapshot();
    const auto failed = core::SavePayment(db, request());
    EXPECT_FALSE(failed.saved);
    EXPECT_FALSE(failed.inputIncomplete);
    EXPECT_TRUE(failed.failedBill.isEmpty());
    // A database failure is framed as three lines, each starting with four blanks and ending with
    // three, joined by CRLF, with the cause in the middle line.
    EXPECT_EQ(failed.message,
              QStringLiteral("    Transaksi gagal disimpan, belum ada data yang tersimpan.   \r\n"
                             "    Sebab: database sedang dipakai komputer atau program lain, "
                             "ulangi sebentar lagi (database is locked)   \r\n"
                             "    Silakan coba lagi dengan menekan SIMPAN.   "));
    EXPECT_EQ(snapshot(), before);

    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("ROLLBACK")));
    // Once the lock is gone, the same request saves, so the failed attempt left nothing behind
    // that blocks a retry.
    EXPECT_TRUE(core::SavePayment(db, request()).saved);
}

TEST_F(PaymentSave, AClosedDatabaseRefusesTheSave) {
    db::Connection closed;
    const auto result = core::SavePayment(closed, request());
    EXPECT_FALSE(result.saved);
    EXPECT_FALSE(result.inputIncomplete);
    EXPECT_EQ(result.message,
              QStringLiteral("    Transaksi gagal disimpan, belum ada data yang tersimpan.   \r\n"
                             "    Sebab: database tidak terbuka   \r\n"
                             "    Silakan coba lagi dengan menekan SIMPAN.   "));
}

// The database itself failing under the save: the cashier is told the cause, not that a bill
// that is fine failed; nothing is written, and once the trouble is gone the same save goes
// through.
TEST_F(PaymentSave, AFailureOfTheDatabaseItselfNamesItsCauseAndBlamesNoBill) {
    // The shared trouble cases are run against TrsTagihan; one more renames TrsKas so the save
    // fails only when it writes the cash rows, and its mend renames the table back.
    std::vector<FileTroubleCase> cases = FileTroubleCases(QStringLiteral("TrsTagihan"));
    cases.push_back(
        {"the cash table missing", {},
         [](TroubledFile& t) {
             ASSERT_TRUE(t.connection.Execute(QStringLiteral("ALTER TABLE TrsKas RENAME TO TrsKasLama")));
         },
         QStringLiteral("no such table: TrsKas"),
         [](TroubledFile& t) {
             ASSERT_TRUE(t.connection.Execute(QStringLiteral("ALTER TABLE TrsKasLama RENAME TO TrsKas")));
         }});
    for (const FileTroubleCase& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        TroubledFile t(path_, dir.filePath(QStringLiteral("kasir.db")), c);

        // The request is valid, so any refusal can come only from the trouble in the file.
        const auto result = core::SavePayment(t.connection, request());
        EXPECT_FALSE(result.saved);
        EXPECT_FALSE(result.inputIncomplete);
        EXPECT_TRUE(result.failedBill.isEmpty()) << result.failedBill.toStdString();
        EXPECT_EQ(result.message,
                  QStringLiteral("    Transaksi gagal disimpan, belum ada data yang tersimpan.   "
                                 "\r\n    Sebab: ") +
                      c.cause +
                      QStringLiteral("   \r\n    Silakan coba lagi dengan menekan SIMPAN.   "));
        // Counted on the same connection and again on a fresh one, so neither this connection's
        // view nor the file itself holds a cash row.
        EXPECT_EQ(t.connection.Scalar(QStringLiteral("SELECT count(*) FROM TrsKas")).toInt(), 0);
        const db::Connection now = OpenFile(t.path);
        EXPECT_EQ(now.Scalar(QStringLiteral("SELECT count(*) FROM TrsKas")).toInt(), 0);
        // A case with no mend ends once the refusal is checked; the others must save on retry with
        // the same request.
        if (!c.mend) continue;
        c.mend(t);
        const auto retried = core::SavePayment(t.connection, request());
        EXPECT_TRUE(retried.saved) << retried.message.toStdString();
    }
}

// However little room the disk has left, a save that cannot get it all is refused with the full
// disk as its cause and leaves nothing of itself in the file, whichever of its writes met the
// full disk.
TEST_F(PaymentSave, ADiskThatFillsAnywhereInTheSaveIsToldAsAFullDisk) {
    const QString full = QStringLiteral(
        "    Transaksi gagal disimpan, belum ada data yang tersimpan.   \r\n"
        "    Sebab: disk penuh, kosongkan sebagian isi disk lalu ulangi (database or disk is "
        "full)   \r\n"
        "    Silakan coba lagi dengan menekan SIMPAN.   ");
    int refused = 0;
    // The free room starts at zero and grows by 1 KiB per try, each on a fresh copy, until the
    // save goes through; past 1 MiB the test gives up.
    for (qint64 room = 0;; room += 1024) {
        SCOPED_TRACE(room);
        ASSERT_LT(room, 1 << 20) << "the save never went through";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kasir.db"));
        ASSERT_TRUE(QFile::copy(path_, path));
        FullDisk disk(room);
        db::Connection desk = OpenFile(path);
        const auto result = core::SavePayment(desk, request());
        if (result.saved) break;
        ++refused;
        EXPECT_EQ(result.message, full);
        // Room is given back before reopening, so the checks below are not themselves stopped by a
        // full disk.
        disk.SetFreeBytes(1 << 30);
        const db::Connection after = OpenFile(path);
        EXPECT_EQ(after.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        // A refused save left no cash row and no bill marked Lunas, whichever write hit the full
        // disk.
        EXPECT_EQ(after.Scalar(QStringLiteral("SELECT count(*) FROM TrsKas")).toInt(), 0);
        EXPECT_EQ(after.Scalar(QStringLiteral("SELECT count(*) FROM TrsTagihan WHERE Status = "
                                              "'Lunas'"))
                      .toInt(),
                  0);
    }
    // At least two sizes of room must be refused, so the full disk was met at more than one size
    // before the save fit.
    EXPECT_GT(refused, 1) << "the disk filled at more than one step of the save";
}
