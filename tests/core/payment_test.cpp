// The payment desk's look-ups, sums and save, without any window.

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "core/payment.h"
#include "tests/support/qstring_print.h"
#include "tests/support/fixtures.h"

using namespace testing_support;
using core::PaymentLine;
using core::PaymentRequest;

namespace {

const QDateTime kNow(QDate(2026, 8, 3), QTime(9, 15, 42));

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
                for (int i = 0; i < query.ColumnCount(); ++i) cells << query.Text(i);
                rows << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    QTemporaryDir dir_;
    QString path_;
    db::Connection db;
    FixedClock clock_{kNow};
};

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
    for (const Case& c : cases) {
        const auto found = core::FindStudent(db, c.typed);
        EXPECT_FALSE(found.failed) << c.typed.toStdString();
        ASSERT_EQ(found.record.has_value(), c.name != nullptr) << c.typed.left(40).toStdString();
        if (c.name) {
            EXPECT_EQ(found.record->nama, QLatin1String(c.name));
        }
    }
    const auto ani = *core::FindStudent(db, QStringLiteral("12")).record;
    EXPECT_EQ((QStringList{ani.kelas, ani.alamat, ani.kategori, ani.ta}),
              (QStringList{"X-A", "Jl. Melati 1", "Reguler", "2026/2027"}));
}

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
    for (const Case& c : cases) {
        const auto found = core::SearchStudents(db, QString::fromLatin1(c.search));
        ASSERT_TRUE(found.has_value()) << c.search;
        QStringList codes;
        for (const auto& student : *found) codes << student.kode;
        EXPECT_EQ(codes, c.codes) << c.search;
    }
    EXPECT_EQ(core::ListStudents(db)->size(), 3u);
    EXPECT_EQ(core::CleanStudentSearch(QStringLiteral("a'[b]\\c;d,e.f/g h")),
              QStringLiteral("abcdefg h"));
}

TEST_F(PaymentData, ALookUpOnAClosedDatabaseFailsRatherThanFindingNothing) {
    db::Connection closed;
    EXPECT_TRUE(core::FindStudent(closed, QStringLiteral("12")).failed);
    EXPECT_TRUE(core::FindBill(closed, QStringLiteral("T1")).failed);
    EXPECT_FALSE(core::ListStudentBills(closed, QStringLiteral("12")).has_value());
    EXPECT_FALSE(core::FindBill(db, QStringLiteral("T1")).failed);
}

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
    AddBill(db, {QStringLiteral(" T07 "), QStringLiteral("s1")});

    const auto bills = core::ListStudentBills(db, QStringLiteral(" S1 "));
    ASSERT_TRUE(bills.has_value());
    EXPECT_EQ(codesOf(bills->unpaid), (QStringList{"T07", "T00", "T01", "T03", "T04", "T06"}))
        << "a bill without a status, or with any status but Lunas, is unpaid; the order is "
           "that of the stored codes, the code shown trimmed";
    EXPECT_EQ(codesOf(bills->paid), (QStringList{"T02", "T05"}));
    EXPECT_TRUE(core::ListStudentBills(db, QStringLiteral("S9"))->unpaid.empty());
}

TEST(PaymentAmounts, AGridAmountIsTheLeadingNumberAsPlainText) {
    struct Case {
        const char* stored;
        const char* grid;
    } cases[] = {
        {"150000", "150000"}, {"150.000", "150"}, {"150.5", "150.5"}, {"1,5", "1"},
        {"Rp 100", "0"},      {"", "0"},          {"-20", "-20"},     {"25.70", "25.7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::GridAmountText(QString::fromLatin1(c.stored)), QLatin1String(c.grid))
            << c.stored;
}

TEST(PaymentAmounts, TotalsRoundEachStepAndTheChangeIsPlainText) {
    struct Case {
        QStringList grid;
        const char* paid;
        const char* total;
        const char* change;
        const char* words;
    } cases[] = {
        {{"150", "25"}, "200", "175", "25", "Seratus Tujuh Puluh Lima"},
        {{"150", "25"}, "", "175", "-175", "Seratus Tujuh Puluh Lima"},
        {{"150", "25"}, "1.500", "175", "-173.5", "Seratus Tujuh Puluh Lima"},
        {{"150", "25"}, "200.7", "175", "25.7", "Seratus Tujuh Puluh Lima"},
        {{"150", "25"}, "abc", "175", "-175", "Seratus Tujuh Puluh Lima"},
        {{"150.5"}, "150", "150", "0", "Seratus Lima Puluh"},
        {{"151.5"}, "200", "152", "48", "Seratus Lima Puluh Dua"},
        // Rounded at every step: 0.5 -> 0, then 0 + 0.5 -> 0, then 0 + 1.5 -> 2.
        {{"0.5", "0.5", "1.5"}, "2", "2", "0", "Dua"},
        {{"1.5", "1"}, "3", "3", "0", "Tiga"},
        // Beyond 32 bits the total and its words stay right.
        {{"2000000000", "2000000000", "500"},
         "4000000500",
         "4000000500",
         "0",
         "Empat Milyar Lima Ratus"},
        {{"-500"}, "0", "-500", "500", ""},
    };
    for (const Case& c : cases) {
        const auto totals = core::ComputePaymentTotals(c.grid, QString::fromLatin1(c.paid));
        const std::string label = c.grid.join(QLatin1Char('+')).toStdString() + " paid " + c.paid;
        EXPECT_EQ(totals.totalText, QLatin1String(c.total)) << label;
        EXPECT_EQ(totals.changeText, QLatin1String(c.change)) << label;
        EXPECT_EQ(totals.words, QLatin1String(c.words)) << label;
    }
}

TEST(PaymentAmounts, AnEmptyGridGivesEmptyTotalsWhateverIsPaid) {
    const auto totals = core::ComputePaymentTotals({}, QStringLiteral("5000"));
    EXPECT_TRUE(totals.totalText.isEmpty());
    EXPECT_TRUE(totals.changeText.isEmpty());
    EXPECT_TRUE(totals.words.isEmpty());
}

TEST(PaymentAmounts, AHugeGridTotalSaturatesInsteadOfWrapping) {
    const QString huge = QStringLiteral("900000000000000");
    const auto totals = core::ComputePaymentTotals({huge, huge, huge}, QString());
    EXPECT_GT(totals.total, 900000000000000LL) << "no wrap to a small or negative total";
    EXPECT_TRUE(totals.changeText.startsWith(QLatin1Char('-'))) << "nothing paid is too little";
}

TEST(PaymentAmounts, APaidAmountAtTheLimitKeepsTheSignOfTheChange) {
    struct Case {
        QStringList grid;
        const char* paid;
        bool changeNegative;
    } cases[] = {
        {{"150", "25"}, "-99999999999999999999", true},
        {{"150", "25"}, "-922337203685476.9999", true},
        {{"-500"}, "99999999999999999999", false},
        {{"150", "25"}, "99999999999999999999", false},
    };
    for (const Case& c : cases) {
        const auto totals = core::ComputePaymentTotals(c.grid, QString::fromLatin1(c.paid));
        EXPECT_EQ(totals.changeText.startsWith(QLatin1Char('-')), c.changeNegative)
            << c.paid << " gives " << totals.changeText.toStdString();
    }
}

class PaymentSave : public PaymentData {
protected:
    PaymentSave() {
        AddStudent(db, {QStringLiteral("12"), QStringLiteral("Ani")});
        BillRow july{QStringLiteral("T-07"), QStringLiteral("12")};
        july.jumlah = QStringLiteral("150.000");
        AddBill(db, july);
        BillRow august{QStringLiteral("T-08"), QStringLiteral("12"), QStringLiteral("SPP Agustus")};
        august.jumlah = QStringLiteral("25");
        august.akunKode = QStringLiteral("4102");
        august.akunNama = QStringLiteral("Gedung");
        AddBill(db, august);
    }

    static PaymentRequest request() {
        return {QStringLiteral(" 12 "),
                QStringLiteral("Ani"),
                QStringLiteral("2026/2027"),
                {{QStringLiteral("T-07"), QStringLiteral("SPP Juli"), QStringLiteral("150"),
                  QStringLiteral("4101"), QStringLiteral("SPP")},
                 {QStringLiteral("T-08"), QStringLiteral("SPP Agustus"), QStringLiteral("25"),
                  QStringLiteral("4102"), QStringLiteral("Gedung")}},
                QStringLiteral("200"),
                QStringLiteral("25")};
    }
};

TEST_F(PaymentSave, TheFourChecksRunInOrderAndWriteNothing) {
    struct Case {
        const char* label;
        std::function<void(PaymentRequest&)> change;
        const char* message;
    } cases[] = {
        {"no student", [](PaymentRequest& r) { r.studentName = QStringLiteral("  "); },
         core::kNeedStudent},
        {"nothing at all",
         [](PaymentRequest& r) {
             r.studentName.clear();
             r.lines.clear();
             r.paidText.clear();
             r.changeText = QStringLiteral("-5");
         },
         core::kNeedStudent},
        {"no bill", [](PaymentRequest& r) { r.lines.clear(); }, core::kNeedBills},
        {"no payment",
         [](PaymentRequest& r) {
             r.paidText = QStringLiteral(" ");
             r.changeText = QStringLiteral("-175");
         },
         core::kNeedPayment},
        {"a rupiah short", [](PaymentRequest& r) { r.changeText = QStringLiteral("-1"); },
         core::kPaymentTooLow},
        {"letters paid",
         [](PaymentRequest& r) {
             r.paidText = QStringLiteral("dua ratus");
             r.changeText = QStringLiteral("-175");
         },
         core::kPaymentTooLow},
        {"a fraction short", [](PaymentRequest& r) { r.changeText = QStringLiteral("-0.5"); },
         core::kPaymentTooLow},
    };
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        PaymentRequest r = request();
        c.change(r);
        const auto result = core::SavePayment(db, r);
        EXPECT_FALSE(result.saved) << c.label;
        EXPECT_EQ(result.message, QLatin1String(c.message)) << c.label;
        EXPECT_EQ(snapshot(), before) << c.label;
    }
}

TEST_F(PaymentSave, ExactPaymentMarksEachBillPaidAndWritesItsCashEntry) {
    PaymentRequest r = request();
    r.paidText = QStringLiteral("175");
    r.changeText = QStringLiteral("0");
    const auto result = core::SavePayment(db, r);
    ASSERT_TRUE(result.saved) << result.message.toStdString();
    EXPECT_EQ(result.message, QLatin1String("Transaksi berhasil disimpan"));

    db::Query bills = db.Prepare(QStringLiteral(
        "SELECT Kode, Status, Dibayar, Kurang, TanggalLunas, WaktuLunas, Jumlah, Nama, SiswaKode "
        "FROM TrsTagihan ORDER BY Kode"));
    const QStringList expectedBills[] = {
        {"T-07", "Lunas", "150.000", "0", "2026-08-03 09:15:42", "2001-01-01 00:00:00", "150.000",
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

    db::Query cash = db.Prepare(QStringLiteral(
        "SELECT Kode, Nama, Tanggal, Waktu, PihakKode, PihakNama, KasMasuk, KasKeluar, Jumlah, "
        "Keterangan, AkunKode, AkunNama, Kategori, TA FROM TrsKas ORDER BY Kode"));
    const QStringList expectedCash[] = {
        {"T-07", "SPP Juli", "2026-08-03", "2026-08-03 09:15:42", " 12 ", "Ani", "150", "0", "150",
         "Pembayaran siswa", "4101", "SPP", "Kas Masuk", "2026/2027"},
        {"T-08", "SPP Agustus", "2026-08-03", "2026-08-03 09:15:42", " 12 ", "Ani", "25", "0", "25",
         "Pembayaran siswa", "4102", "Gedung", "Kas Masuk", "2026/2027"},
    };
    for (const QStringList& expected : expectedCash) {
        ASSERT_TRUE(cash.Next());
        QStringList row;
        for (int i = 0; i < cash.ColumnCount(); ++i) row << cash.Text(i);
        EXPECT_EQ(row, expected);
    }
    EXPECT_FALSE(cash.Next());
}

TEST_F(PaymentSave, AnyFailureWritesNothingAndNamesTheBill) {
    struct Case {
        const char* label;
        std::function<void(db::Connection&, PaymentRequest&)> arrange;
        const char* bill;
        const char* message;
    } cases[] = {
        {"paid before",
         [](db::Connection& c, PaymentRequest&) {
             c.Execute(
                 QStringLiteral("UPDATE TrsTagihan SET Status = 'LUNAS' WHERE Kode = 'T-08'"));
         },
         "T-08", "Tagihan T-08 sudah lunas, transaksi tidak disimpan"},
        {"twice in the grid",
         [](db::Connection&, PaymentRequest& r) { r.lines.push_back(r.lines.front()); }, "T-07",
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
        {"cash table missing",
         [](db::Connection& c, PaymentRequest&) {
             c.Execute(QStringLiteral("ALTER TABLE TrsKas RENAME TO TrsKasLama"));
         },
         "T-07", "Tagihan T-07 gagal disimpan, transaksi tidak disimpan"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        db::Connection fresh = OpenFile(MakeDatabase(dir.filePath(QStringLiteral("s.db"))));
        std::swap(db, fresh);
        AddStudent(db, {QStringLiteral("12"), QStringLiteral("Ani")});
        AddBill(db, {QStringLiteral("T-07"), QStringLiteral("12")});
        AddBill(db, {QStringLiteral("T-08"), QStringLiteral("12")});
        PaymentRequest r = request();
        c.arrange(db, r);
        const QStringList before = snapshot();
        const auto result = core::SavePayment(db, r);
        EXPECT_FALSE(result.saved) << c.label;
        EXPECT_EQ(result.failedBill, QLatin1String(c.bill)) << c.label;
        EXPECT_EQ(result.message, QLatin1String(c.message)) << c.label;
        EXPECT_EQ(snapshot(), before) << c.label;
        std::swap(db, fresh);
    }
}

TEST_F(PaymentSave, AClosedDatabaseRefusesTheSave) {
    db::Connection closed;
    const auto result = core::SavePayment(closed, request());
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.message, QLatin1String("Transaksi gagal disimpan, silakan coba lagi"));
}
