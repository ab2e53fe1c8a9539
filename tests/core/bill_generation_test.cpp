// Raising the bills of the school year from the fee accounts: codes, names, due dates, amounts,
// what a repeated run leaves alone, the codes two bills would share, the fee accounts that cannot
// be billed, and a run that fails.

#include "core/bill_generation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/fixtures.h"

using namespace testing_support;
using core::BillGeneration;
using core::BillGenerationResult;

namespace {

// Drives core::BillGeneration against a fresh school database file for each test. Fee accounts go
// into MasterAkunTagihan and students into MasterSiswa through the fixture's helpers, and every
// stored bill is read back from TrsTagihan in the order it was stored. Each test runs
// TautkanTagihan, or TautkanTagihanKelas and MasukkanTagihan directly. It then checks the
// BillGenerationResult counters, the user message from core::BillGenerationMessage, and the stored
// rows column by column. kTa is the school year most cases use: its leading four-digit year, 2020,
// starts every expected code, as in 202007A01S15 and 202000A01S15.
const QString kTa = QStringLiteral("2020/2021");

// Each test gets its own temporary directory and database, so nothing carries from one test to the
// next; within a test, rows persist across runs until emptySchool clears them.
class BillGenerationTest : public ::testing::Test {
protected:
    // ASSERT here stops the test before any helper touches a database that could not be placed.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        db_ = OpenFile(MakeDatabase(dir_.filePath(QStringLiteral("sekolah.db"))));
    }

    // The fee account's own Nama is always "not used": the expected bill names are built from
    // AkunNama and Kategori instead. jumlah is a QVariant so a case can store null as well as
    // text.
    void addFee(const QString& kode, const QString& kelas, const QString& akunKode,
                const QString& akunNama, const QVariant& jumlah, const QString& kategori,
                const QString& ta) {
        ASSERT_TRUE(db_.Execute(
            QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, "
                           "AkunKode, AkunNama, Jumlah, Kategori, TA) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {kode, QStringLiteral("not used"), kelas, akunKode, akunNama, jumlah, kategori, ta}))
            << db_.LastError().toStdString();
    }
    // A student is billed by a fee account only when class and school year match, so kelas and ta
    // decide which fee accounts reach this student.
    void addStudent(const QString& kode, const QString& nama, const QString& kelas,
                    const QString& ta) {
        ASSERT_TRUE(db_.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, TA) VALUES (?, ?, ?, ?)"),
            {kode, nama, kelas, ta}))
            << db_.LastError().toStdString();
    }
    // No bills, fee accounts or students: each case of a table starts afresh.
    void emptySchool() {
        // Clears bills too, so a case's expected codes and counts come only from its own run.
        for (const char* table : {"TrsTagihan", "MasterAkunTagihan", "MasterSiswa"})
            ASSERT_TRUE(db_.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
    }
    // The worked example: one fee account of class 7A, one student of it, and two students the
    // fee account must not bill (another class, another school year).
    void addWorkedExample(const QString& kategori) {
        // The amount is stored as the text "750", which the bill must carry unchanged in both
        // Jumlah and Kurang.
        addFee(QStringLiteral("F1"), QStringLiteral("7A"), QStringLiteral("A01"),
               QStringLiteral("UANG BUKU"), QStringLiteral("750"), kategori, kTa);
        addStudent(QStringLiteral("S15"), QStringLiteral("BUDI SANTOSO"), QStringLiteral("7A"),
                   kTa);
        addStudent(QStringLiteral("S16"), QStringLiteral("ANI"), QStringLiteral("7B"), kTa);
        addStudent(QStringLiteral("S17"), QStringLiteral("DODI"), QStringLiteral("7A"),
                   QStringLiteral("2019/2020"));
    }

    // Every bill in the order it was stored, column by column.
    std::vector<QVariantMap> bills() const {
        std::vector<QVariantMap> rows;
        // Selecting every column lets whole rows be compared, and rowid order lets the tests check
        // the order in which bills were stored.
        db::Query query = db_.Prepare(QStringLiteral("SELECT * FROM TrsTagihan ORDER BY rowid"));
        while (query.Next()) {
            QVariantMap row;
            for (int i = 0; i < query.ColumnCount(); ++i)
                row.insert(query.ColumnName(i), query.Value(i));
            rows.push_back(row);
        }
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(query.Error().isEmpty()) << query.Error().toStdString();
        return rows;
    }
    // Returns an empty map when no stored code equals kode exactly; callers check isEmpty or
    // compare a column against an empty string.
    QVariantMap bill(const QString& kode) const {
        for (const QVariantMap& row : bills())
            if (row.value(QStringLiteral("Kode")).toString() == kode) return row;
        return {};
    }
    QStringList codes() const {
        QStringList result;
        for (const QVariantMap& row : bills())
            result << row.value(QStringLiteral("Kode")).toString();
        return result;
    }
    // A new BillGeneration each time, so the only state one run leaves for the next is what it
    // wrote to the table.
    BillGenerationResult run() {
        BillGeneration generation(db_);
        return generation.TautkanTagihan();
    }

    QTemporaryDir dir_;
    db::Connection db_;
    // The worked example expects Tanggal "2020-07-03" and Waktu "2020-07-03 09:41:12" from this
    // time; the repeated-run test moves it a day later with set.
    FixedClock clock_{QDateTime(QDate(2020, 7, 3), QTime(9, 41, 12))};
};

TEST_F(BillGenerationTest, WorkedExampleMonthlyAndYearly) {
    struct Expected {
        const char* kode;
        const char* nama;
        QDate due;
    };
    // Monthly code: the year and month of the bill, then AkunKode, then SiswaKode, e.g. 2020 + 07
    // + A01 + S15. Twelve bills run from July 2020 to June 2021, each due on the 15th. The name
    // holds the kategori, the month name and year, the title-cased account name, and the
    // lower-cased student code with the title-cased student name in brackets.
    const std::vector<Expected> monthly = {
        {"202007A01S15", "Perbulan Juli 2020 Uang Buku (s15 Budi Santoso)", QDate(2020, 7, 15)},
        {"202008A01S15", "Perbulan Agustus 2020 Uang Buku (s15 Budi Santoso)", QDate(2020, 8, 15)},
        {"202009A01S15", "Perbulan September 2020 Uang Buku (s15 Budi Santoso)",
         QDate(2020, 9, 15)},
        {"202010A01S15", "Perbulan Oktober 2020 Uang Buku (s15 Budi Santoso)", QDate(2020, 10, 15)},
        {"202011A01S15", "Perbulan November 2020 Uang Buku (s15 Budi Santoso)",
         QDate(2020, 11, 15)},
        {"202012A01S15", "Perbulan Desember 2020 Uang Buku (s15 Budi Santoso)",
         QDate(2020, 12, 15)},
        {"202101A01S15", "Perbulan Januari 2021 Uang Buku (s15 Budi Santoso)", QDate(2021, 1, 15)},
        {"202102A01S15", "Perbulan Februari 2021 Uang Buku (s15 Budi Santoso)", QDate(2021, 2, 15)},
        {"202103A01S15", "Perbulan Maret 2021 Uang Buku (s15 Budi Santoso)", QDate(2021, 3, 15)},
        {"202104A01S15", "Perbulan April 2021 Uang Buku (s15 Budi Santoso)", QDate(2021, 4, 15)},
        {"202105A01S15", "Perbulan Mei 2021 Uang Buku (s15 Budi Santoso)", QDate(2021, 5, 15)},
        {"202106A01S15", "Perbulan Juni 2021 Uang Buku (s15 Budi Santoso)", QDate(2021, 6, 15)},
    };
    // Yearly code puts 00 in the month place, giving 202000A01S15, with one bill due 5 May 2021.
    const std::vector<Expected> yearly = {
        {"202000A01S15", "Pertahun 2020 Uang Buku (s15 Budi Santoso)", QDate(2021, 5, 5)},
    };
    struct Case {
        const char* kategori;
        const std::vector<Expected>& bills;
    } cases[] = {{"Perbulan", monthly}, {"Pertahun", yearly}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.kategori);
        // A failed ASSERT inside emptySchool only returns from the helper, so this wrapper is what
        // stops the case.
        ASSERT_NO_FATAL_FAILURE(emptySchool());
        addWorkedExample(QString::fromLatin1(c.kategori));

        const BillGenerationResult result = run();
        EXPECT_TRUE(result.completed) << result.error.toStdString();
        // Only S15 is billed: S16 is in 7B and S17 in another school year, so 12 monthly bills or
        // 1 yearly.
        EXPECT_EQ(result.added, qint64(c.bills.size()));
        EXPECT_FALSE(result.HasProblems());
        EXPECT_EQ(core::BillGenerationMessage(result), QString()) << "a clean run says nothing";

        const std::vector<QVariantMap> stored = bills();
        // ASSERT so that the loop below never indexes c.bills past its end.
        ASSERT_EQ(stored.size(), c.bills.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            const QVariantMap& row = stored[i];
            const Expected& want = c.bills[i];
            SCOPED_TRACE(want.kode);
            auto text = [&](const char* column) {
                return row.value(QString::fromLatin1(column)).toString();
            };
            EXPECT_EQ(text("Kode"), QString::fromLatin1(want.kode));
            EXPECT_EQ(text("Nama"), QString::fromLatin1(want.nama));
            // Compared through db::DateText, so the expectation uses the same date text the
            // database holds.
            EXPECT_EQ(text("TanggalJT"), db::DateText(want.due));
            EXPECT_EQ(text("Tanggal"), QStringLiteral("2020-07-03"));
            EXPECT_EQ(text("Waktu"), QStringLiteral("2020-07-03 09:41:12"));
            EXPECT_EQ(text("Kelas"), QStringLiteral("7A"));
            EXPECT_EQ(text("AkunKode"), QStringLiteral("A01"));
            EXPECT_EQ(text("AkunNama"), QStringLiteral("UANG BUKU"));
            EXPECT_EQ(text("Kategori"), QString::fromLatin1(c.kategori));
            EXPECT_EQ(text("SiswaKode"), QStringLiteral("S15"));
            EXPECT_EQ(text("SiswaNama"), QStringLiteral("BUDI SANTOSO"));
            EXPECT_EQ(text("Jumlah"), QStringLiteral("750"));
            // Kurang starts equal to Jumlah because nothing has been paid.
            EXPECT_EQ(text("Kurang"), QStringLiteral("750"));
            EXPECT_EQ(row.value(QStringLiteral("Dibayar")), QVariant(QString()))
                << "empty, not null";
            EXPECT_EQ(text("Status"), QStringLiteral("belum lunas"));
            EXPECT_EQ(text("TA"), kTa);
            // A freshly raised bill leaves these three columns null.
            for (const char* unset : {"WaktuJT", "TanggalLunas", "WaktuLunas"})
                EXPECT_TRUE(row.value(QString::fromLatin1(unset)).isNull()) << unset;
        }
    }
}

// Bills go into the table several to a statement: each must still carry its own student.
TEST_F(BillGenerationTest, BillsOfManyStudentsEachCarryTheirOwnStudent) {
    addFee(QStringLiteral("F1"), QStringLiteral("7A"), QStringLiteral("A01"),
           QStringLiteral("UANG BUKU"), QStringLiteral("750"), QStringLiteral("Pertahun"), kTa);
    addFee(QStringLiteral("F2"), QStringLiteral("7A"), QStringLiteral("B02"), QStringLiteral("SPP"),
           QStringLiteral("100"), QStringLiteral("Perbulan"), kTa);
    const int students = 29;
    for (int i = 1; i <= students; ++i)
        addStudent(QStringLiteral("S%1").arg(i), QStringLiteral("SISWA %1").arg(i),
                   QStringLiteral("7A"), kTa);

    // 29 students, each with 1 yearly bill from F1 and 12 monthly bills from F2, give 377 bills.
    EXPECT_EQ(run().added, students * 13);
    const std::vector<QVariantMap> stored = bills();
    ASSERT_EQ(stored.size(), size_t(students * 13));
    for (size_t at = 0; at < stored.size(); ++at) {
        const QVariantMap& row = stored[at];
        // Storage order: first F1's yearly bills, one per student in order S1 to S29, then F2's
        // twelve monthly bills per student. For example, at = 29 is S1's first monthly bill, and
        // at = 41 gives (41 − 29) / 12 + 1 = student 2.
        const bool yearly = at < size_t(students);
        const int student = yearly ? int(at) + 1 : int(at - students) / 12 + 1;
        const QString siswaKode = QStringLiteral("S%1").arg(student);
        SCOPED_TRACE(row.value(QStringLiteral("Kode")).toString().toStdString());
        EXPECT_EQ(row.value(QStringLiteral("SiswaKode")).toString(), siswaKode);
        EXPECT_EQ(row.value(QStringLiteral("SiswaNama")).toString(),
                  QStringLiteral("SISWA %1").arg(student));
        EXPECT_TRUE(
            row.value(QStringLiteral("Kode"))
                .toString()
                .endsWith((yearly ? QStringLiteral("A01") : QStringLiteral("B02")) + siswaKode));
        // "SISWA 7" appears in the name as "(s7 Siswa 7)": the code is lower-cased and the name
        // title-cased.
        EXPECT_TRUE(row.value(QStringLiteral("Nama"))
                        .toString()
                        .endsWith(QStringLiteral("(s%1 Siswa %1)").arg(student)));
        EXPECT_EQ(row.value(QStringLiteral("Jumlah")).toString(),
                  yearly ? QStringLiteral("750") : QStringLiteral("100"));
        EXPECT_EQ(row.value(QStringLiteral("Status")).toString(), QStringLiteral("belum lunas"));
    }
}

// The students of a fee account: class and school year equal as the database compares text,
// letter case ignored and blanks kept.
TEST_F(BillGenerationTest, StudentsAreChosenByClassAndSchoolYear) {
    struct Case {
        const char* kode;
        const char* kelas;
        const char* ta;
        bool billed;
    } cases[] = {
        {"S1", "7A", "2020/2021", true},   {"S2", "7a", "2020/2021", true},
        {"S3", "7A", "2020/2021", true},   {"S4", "7A ", "2020/2021", false},
        {"S5", " 7A", "2020/2021", false}, {"S6", "7B", "2020/2021", false},
        {"S7", "7A", "2019/2020", false},  {"S8", "7A", "2020/2021 ", false},
        {"S9", "", "", false},
    };
    // The fee's class " 7A " still bills students stored as "7A" and "7a", so its own blanks are
    // dropped. The students' values are compared as stored, which refuses "7A " and " 7A" as well
    // as "2020/2021 ".
    addFee(QStringLiteral("F1"), QStringLiteral(" 7A "), QStringLiteral("A01"),
           QStringLiteral("UANG"), QStringLiteral("5"), QStringLiteral("Pertahun"), kTa);
    for (const Case& c : cases)
        addStudent(QString::fromLatin1(c.kode), QStringLiteral("SISWA"),
                   QString::fromLatin1(c.kelas), QString::fromLatin1(c.ta));
    run();
    QStringList expected;
    for (const Case& c : cases)
        if (c.billed) expected << QStringLiteral("202000A01") + QString::fromLatin1(c.kode);
    EXPECT_EQ(codes(), expected);
}

TEST_F(BillGenerationTest, PeriodWordsDecideMonthlyOrYearly) {
    struct Case {
        const char* kategori;
        qsizetype bills;
        const char* firstCode;
    } cases[] = {
        {"Perbulan", 12, "202007A01S15"},     {"PERBULAN", 12, "202007A01S15"},
        {"  perbulan  ", 12, "202007A01S15"}, {"Bulanan", 12, "202007A01S15"},
        {"Pertahun", 1, "202000A01S15"},      {"Tahunan", 1, "202000A01S15"},
        {"Bulan", 1, "202000A01S15"},         {"", 1, "202000A01S15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kategori);
        ASSERT_NO_FATAL_FAILURE(emptySchool());
        addWorkedExample(QString::fromLatin1(c.kategori));
        run();
        const QStringList stored = codes();
        ASSERT_EQ(stored.size(), c.bills);
        EXPECT_EQ(stored.first(), QString::fromLatin1(c.firstCode));
        // The stored Kategori is trimmed but keeps its letter case, e.g. "  perbulan  " becomes
        // "perbulan".
        EXPECT_EQ(bill(stored.first()).value(QStringLiteral("Kategori")).toString(),
                  QString::fromLatin1(c.kategori).trimmed())
            << "trimmed, letter case as stored";
    }
}

TEST_F(BillGenerationTest, MonthlyAndYearlyOfOneAccountGiveDistinctCodes) {
    addWorkedExample(QStringLiteral("Perbulan"));
    // Same AkunKode A01 as F1. The monthly codes use months 01 to 12 and the yearly code uses 00,
    // so the 12 + 1 = 13 bills never share a code.
    addFee(QStringLiteral("F2"), QStringLiteral("7A"), QStringLiteral("A01"),
           QStringLiteral("UANG BUKU"), QStringLiteral("9000"), QStringLiteral("Pertahun"), kTa);
    EXPECT_EQ(run().added, 13);
    // The yearly bill carries F2's own amount, 9000, not F1's 750.
    EXPECT_EQ(bill(QStringLiteral("202000A01S15")).value(QStringLiteral("Jumlah")).toString(),
              QStringLiteral("9000"));
}

TEST_F(BillGenerationTest, CodesAreTrimmedNamesKeptAsStored) {
    // Every fee field is padded with blanks. The test expects trimmed class, account code,
    // kategori and school year, but the account name exactly as stored.
    addFee(QStringLiteral("F1"), QStringLiteral(" 7A "), QStringLiteral(" A01 "),
           QStringLiteral(" Uang  Buku"), QStringLiteral("750"), QStringLiteral(" Pertahun "),
           QStringLiteral(" 2020/2021 "));
    // The student code " S15 " is trimmed to S15 in the bill code and SiswaKode, while the name
    // "budi santoso " keeps its trailing blank.
    addStudent(QStringLiteral(" S15 "), QStringLiteral("budi santoso "), QStringLiteral("7A"), kTa);

    EXPECT_EQ(run().added, 1);
    const QVariantMap row = bill(QStringLiteral("202000A01S15"));
    ASSERT_FALSE(row.isEmpty()) << codes().join(QLatin1Char('|')).toStdString();
    // The leading blank of " Uang  Buku" gives the double space after 2020. The student name's
    // trailing blank survives before ")", and the code inside is lower-cased to s15.
    EXPECT_EQ(row.value(QStringLiteral("Nama")).toString(),
              QStringLiteral("Pertahun 2020  Uang  Buku (s15 Budi Santoso )"));
    EXPECT_EQ(row.value(QStringLiteral("Kelas")).toString(), QStringLiteral("7A"));
    EXPECT_EQ(row.value(QStringLiteral("AkunKode")).toString(), QStringLiteral("A01"));
    EXPECT_EQ(row.value(QStringLiteral("AkunNama")).toString(), QStringLiteral(" Uang  Buku"));
    EXPECT_EQ(row.value(QStringLiteral("Kategori")).toString(), QStringLiteral("Pertahun"));
    EXPECT_EQ(row.value(QStringLiteral("SiswaKode")).toString(), QStringLiteral("S15"));
    EXPECT_EQ(row.value(QStringLiteral("SiswaNama")).toString(), QStringLiteral("budi santoso "));
    EXPECT_EQ(row.value(QStringLiteral("TA")).toString(), kTa);
}

TEST_F(BillGenerationTest, OnlyAnAmountInPlainDigitsRaisesBills) {
    // Bill raises the yearly bill with the digits as stored. NoAmount names F1 in
    // feeAccountsWithoutAmount, and Unreadable names it in feeAccountsWithUnreadableAmount. Blanks
    // inside digits are dropped (" 150 000 " gives 150000), twelve digits pass, and 25 digits,
    // separators, decimals or a prefix are refused.
    enum class Raised { Bill, NoAmount, Unreadable };
    struct Case {
        QVariant jumlah;
        Raised raised;
        const char* stored;  // the bill's Jumlah and Kurang, when raised
    } cases[] = {
        {QStringLiteral("750"), Raised::Bill, "750"},
        {QStringLiteral("0"), Raised::Bill, "0"},
        {QStringLiteral(" 150 000 "), Raised::Bill, "150000"},
        {QStringLiteral("999999999999"), Raised::Bill, "999999999999"},
        // Stored before amounts were checked. Read the old way these raised bills of 150, 1, 0
        // and 2500.5: a fee of 150,000 billed as 150. They raise none and are named instead.
        {QStringLiteral("150.000"), Raised::Unreadable, nullptr},
        {QStringLiteral("1,500"), Raised::Unreadable, nullptr},
        {QStringLiteral("2500.5"), Raised::Unreadable, nullptr},
        {QStringLiteral("Rp 100"), Raised::Unreadable, nullptr},
        {QStringLiteral("1500000000000000000000000"), Raised::Unreadable, nullptr},
        {QStringLiteral("   "), Raised::NoAmount, nullptr},
        {QVariant(), Raised::NoAmount, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jumlah.toString().toStdString());
        ASSERT_NO_FATAL_FAILURE(emptySchool());
        addWorkedExample(QStringLiteral("Pertahun"));
        // No WHERE clause is needed: after emptySchool, the worked example stores only F1.
        ASSERT_TRUE(
            db_.Execute(QStringLiteral("UPDATE MasterAkunTagihan SET Jumlah = ?"), {c.jumlah}));
        const BillGenerationResult result = run();
        // A refused amount names F1 in exactly one of the two lists; both lists stay empty when a
        // bill is raised.
        EXPECT_EQ(result.feeAccountsWithoutAmount,
                  c.raised == Raised::NoAmount ? QStringList{QStringLiteral("F1")} : QStringList());
        EXPECT_EQ(result.feeAccountsWithUnreadableAmount,
                  c.raised == Raised::Unreadable ? QStringList{QStringLiteral("F1")}
                                                 : QStringList());
        // A refused amount raises nothing, and the message states which of the two reasons
        // applied.
        if (c.raised != Raised::Bill) {
            EXPECT_EQ(result.added, 0);
            // Named with the reason: a stored amount of digits only may still be too large.
            EXPECT_EQ(core::BillGenerationMessage(result),
                      c.raised == Raised::NoAmount
                          ? QStringLiteral("1 akun tagihan tidak dibuatkan tagihan, jumlahnya "
                                           "kosong : F1")
                          : QStringLiteral("1 akun tagihan tidak dibuatkan tagihan, jumlahnya "
                                           "bukan angka saja atau lebih dari 12 angka (perbaiki "
                                           "di AKUN TAGIHAN) : F1"));
            continue;
        }
        const QVariantMap row = bill(QStringLiteral("202000A01S15"));
        // Jumlah and Kurang both hold the amount with its blanks removed.
        EXPECT_EQ(row.value(QStringLiteral("Jumlah")).toString(), QString::fromLatin1(c.stored));
        EXPECT_EQ(row.value(QStringLiteral("Kurang")).toString(), QString::fromLatin1(c.stored));
    }
}

TEST_F(BillGenerationTest, ARepeatedRunAddsOnlyWhatIsMissingAndChangesNothing) {
    addWorkedExample(QStringLiteral("Perbulan"));
    ASSERT_EQ(run().added, 12);

    // The August bill is paid, the September bill deleted, the fee raised, a day later.
    ASSERT_TRUE(db_.Execute(
        QStringLiteral("UPDATE TrsTagihan SET Status = 'Lunas', Dibayar = '750', Kurang = '0', "
                       "TanggalLunas = '2020-08-01 10:00:00' WHERE Kode = '202008A01S15'")));
    // Deleting September leaves exactly one of the twelve codes for the next run to fill.
    ASSERT_TRUE(db_.Execute(QStringLiteral("DELETE FROM TrsTagihan WHERE Kode = '202009A01S15'")));
    ASSERT_TRUE(db_.Execute(QStringLiteral("UPDATE MasterAkunTagihan SET Jumlah = '900'")));
    // Snapshot taken after the edits, so comparing with the rows after the run shows what the run
    // itself changed.
    std::vector<QVariantMap> before = bills();
    // Moved a day on, so the re-raised bill's Tanggal shows which run made it.
    clock_.set(QDateTime(QDate(2020, 7, 4), QTime(8, 0, 0)));

    BillGenerationResult second = run();
    EXPECT_TRUE(second.completed);
    EXPECT_EQ(second.added, 1);
    // The paid August bill counts among the 11 present ones, just like the ten untouched ones.
    EXPECT_EQ(second.present, 11);
    EXPECT_FALSE(second.HasProblems());

    std::vector<QVariantMap> after = bills();
    ASSERT_EQ(after.size(), 12u);
    // The re-raised September bill is stored last. It takes the current amount 900 and the new
    // date, while the other 11 keep 750 and the first run's stamps.
    const QVariantMap back = after.back();
    after.pop_back();
    EXPECT_EQ(after, before) << "the paid bill and every other bill as they were";
    EXPECT_EQ(back.value(QStringLiteral("Kode")).toString(), QStringLiteral("202009A01S15"));
    EXPECT_EQ(back.value(QStringLiteral("Status")).toString(), QStringLiteral("belum lunas"));
    EXPECT_EQ(back.value(QStringLiteral("Dibayar")).toString(), QString());
    EXPECT_EQ(back.value(QStringLiteral("Jumlah")).toString(), QStringLiteral("900"));
    EXPECT_EQ(back.value(QStringLiteral("Kurang")).toString(), QStringLiteral("900"));
    EXPECT_EQ(back.value(QStringLiteral("Tanggal")).toString(), QStringLiteral("2020-07-04"));
    EXPECT_TRUE(back.value(QStringLiteral("TanggalLunas")).isNull());
    EXPECT_EQ(bill(QStringLiteral("202008A01S15")).value(QStringLiteral("Status")).toString(),
              QStringLiteral("Lunas"));

    // Once every code exists, a third run adds none, finds all 12, and leaves every row identical.
    before = bills();
    BillGenerationResult third = run();
    EXPECT_EQ(third.added, 0);
    EXPECT_EQ(third.present, 12);
    EXPECT_EQ(bills(), before);
}

// A run reads the stored codes of its own school years only; every bill of those years is found.
TEST_F(BillGenerationTest, ASecondRunFindsEveryBillWhateverTheSchoolYears) {
    struct Case {
        QStringList schoolYears;
        qint64 bills;
    } cases[] = {
        {{"2020/2021"}, 12},
        {{"2019/2020", "2020/2021"}, 24},
        {{"2009/2010", "2010/2011"}, 24},
        {{"1000/1001"}, 12},
        {{"9998/9999"}, 12},
        {{"2019/2020", "9998/9999"}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schoolYears.join(QLatin1Char(' ')).toStdString());
        ASSERT_NO_FATAL_FAILURE(emptySchool());
        for (const QString& ta : c.schoolYears) {
            // Fee and student codes embed the school year, so each year's student is billed only
            // by that year's fee account even though all share class 7A.
            addFee(QStringLiteral("F") + ta, QStringLiteral("7A"), QStringLiteral("A01"),
                   QStringLiteral("SPP"), QStringLiteral("100"), QStringLiteral("Perbulan"), ta);
            addStudent(QStringLiteral("S") + ta, QStringLiteral("ANI"), QStringLiteral("7A"), ta);
        }
        // Twelve monthly bills per school year, e.g. 2019/2020 and 9998/9999 give 24.
        EXPECT_EQ(run().added, c.bills);
        const BillGenerationResult second = run();
        EXPECT_TRUE(second.completed) << second.error.toStdString();
        EXPECT_EQ(second.added, 0);
        // Every bill of the first run is found again, at either end of the year range.
        EXPECT_EQ(second.present, c.bills);
    }
}

// Account A1 with student 23 and account A12 with student 3 give the same codes.
TEST_F(BillGenerationTest, ACodeTakenByAnotherAccountOrStudentIsReportedNotOverwritten) {
    addFee(QStringLiteral("F-A1"), QStringLiteral("7A"), QStringLiteral("A1"),
           QStringLiteral("SPP"), QStringLiteral("100"), QStringLiteral("Perbulan"), kTa);
    addFee(QStringLiteral("F-A12"), QStringLiteral("7A"), QStringLiteral("A12"),
           QStringLiteral("BUKU"), QStringLiteral("200"), QStringLiteral("Perbulan"), kTa);
    addStudent(QStringLiteral("23"), QStringLiteral("ANI"), QStringLiteral("7A"), kTa);
    addStudent(QStringLiteral("3"), QStringLiteral("BUDI"), QStringLiteral("7A"), kTa);

    // AkunKode A1 with student 23 and AkunKode A12 with student 3 both give 2020xx + A123. Of the
    // 48 bills the two accounts and two students need, these 12 clash, leaving 36.
    const QStringList shared = {"202007A123", "202008A123", "202009A123", "202010A123",
                                "202011A123", "202012A123", "202101A123", "202102A123",
                                "202103A123", "202104A123", "202105A123", "202106A123"};
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const BillGenerationResult result = run();
        EXPECT_TRUE(result.completed);
        // The second pass adds nothing but reports the same 12 codes, because each run finds the
        // clash afresh.
        EXPECT_EQ(result.added, pass == 1 ? 36 : 0);
        EXPECT_EQ(result.collisionCodes, shared);
        // Only the first five codes are listed before "...", however many there are.
        EXPECT_EQ(core::BillGenerationMessage(result),
                  QStringLiteral("12 tagihan tidak bisa dibuat, kodenya sudah dipakai tagihan akun "
                                 "atau siswa lain : 202007A123, 202008A123, 202009A123, "
                                 "202010A123, 202011A123, ..."));
        EXPECT_EQ(bills().size(), 36u);
        for (const QString& kode : shared) {
            const QVariantMap row = bill(kode);
            // Each shared code holds the bill of A1 and student 23, the first fee account and
            // first student added, with its amount 100.
            EXPECT_EQ(row.value(QStringLiteral("AkunKode")).toString(), QStringLiteral("A1"))
                << kode.toStdString();
            EXPECT_EQ(row.value(QStringLiteral("SiswaKode")).toString(), QStringLiteral("23"));
            EXPECT_EQ(row.value(QStringLiteral("Jumlah")).toString(), QStringLiteral("100"));
        }
    }
}

// A bill entered by hand under the code a run would give: the key ignores letter case, and only a
// bill of another account or student is a collision.
TEST_F(BillGenerationTest, AnExistingBillUnderTheCodeIsLeftAlone) {
    // The stored code matches the run's code without letter case. Account and student count as the
    // same when trimmed and compared without letter case (" a01", "s15 "). "A0" + "1S15" forms the
    // same code from a different pair, so it is a collision, as are S16 and blanks.
    struct Case {
        const char* kode;
        const char* akunKode;
        const char* siswaKode;
        bool collision;
    } cases[] = {
        {"202000A01S15", "A01", "S15", false}, {"202000a01s15", " a01", "s15 ", false},
        {"202000A01S15", "A0", "1S15", true},  {"202000a01S15", "A01", "S16", true},
        {"202000A01S15", "", "", true},
    };
    // The yearly worked example, so each run would raise only 202000A01S15.
    addWorkedExample(QStringLiteral("Pertahun"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kode);
        // Each case starts with the hand-entered bill alone in the table.
        ASSERT_TRUE(db_.Execute(QStringLiteral("DELETE FROM TrsTagihan")));
        ASSERT_TRUE(db_.Execute(
            QStringLiteral(
                "INSERT INTO TrsTagihan (Kode, Nama, AkunKode, SiswaKode, Jumlah, Status) "
                "VALUES (?, 'Tulis tangan', ?, ?, '5', 'Lunas')"),
            {QString::fromLatin1(c.kode), QString::fromLatin1(c.akunKode),
             QString::fromLatin1(c.siswaKode)}));
        const std::vector<QVariantMap> before = bills();

        const BillGenerationResult result = run();
        EXPECT_EQ(result.added, 0);
        // A matching pair counts the hand bill as present; a collision counts nothing present.
        EXPECT_EQ(result.present, c.collision ? 0 : 1);
        EXPECT_EQ(result.collisionCodes,
                  c.collision ? QStringList{QStringLiteral("202000A01S15")} : QStringList());
        // In every case the hand bill, with status Lunas and amount 5, stays exactly as entered.
        EXPECT_EQ(bills(), before);
    }
}

TEST_F(BillGenerationTest, FeeAccountsThatCannotBeBilledRaiseNothingAndAreNamed) {
    struct Fee {
        const char* kode;
        const char* akunKode;
        QVariant jumlah;
        const char* ta;
        qsizetype bills;
    } fees[] = {
        // The first has an amount, so that one without would show the amount carried over.
        {"OK", "A01", QStringLiteral("750"), "2020/2021", 12},
        {"NULL", "A02", QVariant(), "2020/2021", 0},
        {"BLANK", "A03", QStringLiteral(""), "2020/2021", 0},
        {"SHORT", "A04", QStringLiteral("750"), "20/21", 0},
        {"WORD", "A05", QStringLiteral("750"), "TA 2020/2021", 0},
        {"EMPTY", "A06", QStringLiteral("750"), "", 0},
        {"ZERO", "A07", QStringLiteral("750"), "0999/1000", 0},
        {"LAST", "A08", QStringLiteral("750"), "9999/10000", 0},
        {"YEAR", "A09", QStringLiteral("750"), "2021", 12},
        {"LATE", "A10", QStringLiteral("750"), "9998/9999", 12},
    };
    // Each fee has its own class "K-" + kode and its own student, so a fee account's bill count
    // comes only from its own data.
    for (const Fee& fee : fees) {
        const QString kelas = QStringLiteral("K-") + QString::fromLatin1(fee.kode);
        addFee(QString::fromLatin1(fee.kode), kelas, QString::fromLatin1(fee.akunKode),
               QStringLiteral("UANG"), fee.jumlah, QStringLiteral("Perbulan"),
               QString::fromLatin1(fee.ta));
        addStudent(QStringLiteral("S-") + QString::fromLatin1(fee.kode), QStringLiteral("SISWA"),
                   kelas, QString::fromLatin1(fee.ta));
    }

    const BillGenerationResult result = run();
    EXPECT_TRUE(result.completed);
    // Names are listed in the order the fee accounts were added.
    EXPECT_EQ(result.feeAccountsWithoutAmount, (QStringList{"NULL", "BLANK"}));
    // "20/21", "TA 2020/2021" and "" have no leading four-digit year, and "0999/1000" and
    // "9999/10000" are refused as well. Meanwhile "2021" alone and "9998/9999" each raise 12
    // bills.
    EXPECT_EQ(result.feeAccountsWithBadYear,
              (QStringList{"SHORT", "WORD", "EMPTY", "ZERO", "LAST"}));
    for (const Fee& fee : fees) {
        // AkunKode is distinct per fee, so counting by it gives each fee account's own bills, zero
        // for the refused ones.
        db::Query count =
            db_.Prepare(QStringLiteral("SELECT count(*) FROM TrsTagihan WHERE AkunKode = ?"),
                        {QString::fromLatin1(fee.akunKode)});
        ASSERT_TRUE(count.Next());
        EXPECT_EQ(count.Value(0).toLongLong(), fee.bills) << fee.kode;
    }
    // The last monthly bill of 9998/9999 is code 9999 + 06 + A10 + S-LATE, due 9999-06-15.
    EXPECT_EQ(bill(QStringLiteral("999906A10S-LATE")).value(QStringLiteral("TanggalJT")).toString(),
              QStringLiteral("9999-06-15"));
    // The message holds one line per reason, each with its count and codes.
    EXPECT_EQ(
        core::BillGenerationMessage(result),
        QStringLiteral("2 akun tagihan tidak dibuatkan tagihan, jumlahnya kosong : NULL, BLANK\n"
                       "5 akun tagihan tidak dibuatkan tagihan, tahun ajarannya tidak diawali "
                       "tahun 4 angka : SHORT, WORD, EMPTY, ZERO, LAST"));
}

// Values travel as bound values: an apostrophe is just a character of a class or a code.
TEST_F(BillGenerationTest, AnApostropheInAClassOrACodeIsBilledLikeAnyOther) {
    // The class 7'A of the fee account must match the student's 7'A for any bill to be raised.
    addFee(QStringLiteral("F'1"), QStringLiteral("7'A"), QStringLiteral("A'01"),
           QStringLiteral("UANG BUKU"), QStringLiteral("750"), QStringLiteral("Pertahun"), kTa);
    addStudent(QStringLiteral("O'NEIL"), QStringLiteral("RIZKY O'NEIL"), QStringLiteral("7'A"),
               kTa);

    const BillGenerationResult first = run();
    EXPECT_TRUE(first.completed) << first.error.toStdString();
    EXPECT_EQ(first.added, 1);
    // Code 2020 + 00 + A'01 + O'NEIL. In the name, the code becomes o'neil and "RIZKY O'NEIL"
    // becomes "Rizky O'neil".
    EXPECT_EQ(bill(QStringLiteral("202000A'01O'NEIL")).value(QStringLiteral("Nama")).toString(),
              QStringLiteral("Pertahun 2020 Uang Buku (o'neil Rizky O'neil)"));
    // The second run must find the stored bill by its code with apostrophes, so it counts it
    // present and adds nothing.
    const BillGenerationResult second = run();
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.present, 1);
}

// A run is one transaction: when any step fails, the table is as it was, the user is told, and
// the next run raises everything.
TEST_F(BillGenerationTest, ARunThatFailsLeavesTheTableAsItWas) {
    struct Case {
        const char* what;
        const char* breakIt;
        const char* mendIt;
        const char* cause;  // the database's words, which no words of the user's precede
    } cases[] = {
        {"a bill refused by the database half-way",
         "CREATE TRIGGER refuse BEFORE INSERT ON TrsTagihan WHEN NEW.Kode = '202103B02S15' "
         "BEGIN SELECT RAISE(ABORT, 'tolak'); END",
         "DROP TRIGGER refuse", "tolak"},
        {"the students cannot be read", "ALTER TABLE MasterSiswa RENAME TO SiswaLama",
         "ALTER TABLE SiswaLama RENAME TO MasterSiswa", "no such table: MasterSiswa"},
        {"the fee accounts cannot be read",
         "ALTER TABLE MasterAkunTagihan RENAME TO AkunTagihanLama",
         "ALTER TABLE AkunTagihanLama RENAME TO MasterAkunTagihan",
         "no such table: MasterAkunTagihan"},
    };
    // Setup: the 12 A01 bills exist, July's is marked paid, and F2 (B02, monthly) gives a run 12
    // new bills to add.
    addWorkedExample(QStringLiteral("Perbulan"));
    ASSERT_EQ(run().added, 12);
    ASSERT_TRUE(db_.Execute(QStringLiteral(
        "UPDATE TrsTagihan SET Status = 'Lunas', Kurang = '0' WHERE Kode = '202007A01S15'")));
    addFee(QStringLiteral("F2"), QStringLiteral("7A"), QStringLiteral("B02"), QStringLiteral("SPP"),
           QStringLiteral("100"), QStringLiteral("Perbulan"), kTa);
    const std::vector<QVariantMap> before = bills();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case breaks, runs and mends in turn, so the next case starts from working tables.
        ASSERT_TRUE(db_.Execute(QString::fromLatin1(c.breakIt))) << db_.LastError().toStdString();
        const BillGenerationResult failed = run();
        EXPECT_FALSE(failed.completed);
        EXPECT_FALSE(failed.error.isEmpty());
        EXPECT_EQ(failed.added, 0);
        EXPECT_EQ(core::BillGenerationMessage(failed),
                  QStringLiteral("Tidak berhasil membuat tagihan, tidak ada tagihan yang "
                                 "ditambahkan\nSebab: ") +
                      QLatin1String(c.cause));
        // The table equals the snapshot, paid July bill included, so any bills written before the
        // failure are gone.
        EXPECT_EQ(bills(), before);
        ASSERT_TRUE(db_.Execute(QString::fromLatin1(c.mendIt))) << db_.LastError().toStdString();
    }
    // After every mend, the run adds F2's 12 bills and finds the 12 A01 bills present.
    const BillGenerationResult mended = run();
    EXPECT_TRUE(mended.completed);
    EXPECT_EQ(mended.added, 12);
    EXPECT_EQ(mended.present, 12);
}

TEST_F(BillGenerationTest, WithoutAnOpenDatabaseTheRunFails) {
    // A default-constructed Connection is not open, so the run must fail before reading anything.
    BillGeneration generation{db::Connection()};
    const BillGenerationResult result = generation.TautkanTagihan();
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.HasProblems());
    EXPECT_EQ(core::BillGenerationMessage(result),
              QStringLiteral("Tidak berhasil membuat tagihan, tidak ada tagihan yang ditambahkan"
                             "\nSebab: database tidak terbuka"));
}

// The database itself failing under a run: the message keeps its sentence and adds the cause in
// the user's words, nothing is added, and once the trouble is gone the run raises every bill.
TEST_F(BillGenerationTest, ARunTheDatabaseFailsSaysTheCause) {
    addWorkedExample(QStringLiteral("Perbulan"));
    // The fixture's connection is replaced by an unopened one, so the fixture no longer keeps the
    // school file open while the cases work on it.
    db_ = db::Connection();
    const QString school = dir_.filePath(QStringLiteral("sekolah.db"));
    // Each case gives a label, the cause text the message must end with, and optionally a mend to
    // apply afterwards.
    for (const FileTroubleCase& c : FileTroubleCases(QStringLiteral("MasterSiswa"))) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        // Built from the school file and a path in a per-case temporary directory; the run uses
        // its connection and the check below reopens its path.
        TroubledFile t(school, dir.filePath(QStringLiteral("tagihan.db")), c);

        const BillGenerationResult failed = BillGeneration(t.connection).TautkanTagihan();
        EXPECT_FALSE(failed.completed);
        EXPECT_EQ(failed.added, 0);
        EXPECT_EQ(core::BillGenerationMessage(failed),
                  QStringLiteral("Tidak berhasil membuat tagihan, tidak ada tagihan yang "
                                 "ditambahkan\nSebab: ") +
                      c.cause);
        // A separate connection to the same file shows that no bill reached it.
        const db::Connection now = OpenFile(t.path);
        EXPECT_EQ(now.Scalar(QStringLiteral("SELECT count(*) FROM TrsTagihan")).toInt(), 0);
        // Cases without a mend end after the failure checks.
        if (!c.mend) continue;
        c.mend(t);
        const BillGenerationResult mended = BillGeneration(t.connection).TautkanTagihan();
        EXPECT_TRUE(mended.completed) << mended.error.toStdString();
        // Once mended, the worked example's 12 monthly bills are raised in full.
        EXPECT_EQ(mended.added, 12);
    }
}

TEST_F(BillGenerationTest, ProgressCountsEveryBillConsideredUpToTheTotal) {
    // S15, S18 and S19 are the students of 7A in kTa, so 3 × 12 = 36 bills; S16 and S17 are not
    // counted.
    addWorkedExample(QStringLiteral("Perbulan"));
    addStudent(QStringLiteral("S18"), QStringLiteral("CICI"), QStringLiteral("7A"), kTa);
    addStudent(QStringLiteral("S19"), QStringLiteral("DEDE"), QStringLiteral("7A"), kTa);

    // On the second pass every bill is already present, yet progress still runs to 36, so it
    // counts bills considered rather than bills added.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<std::pair<qint64, qint64>> calls;
        BillGeneration generation(db_);
        generation.SetProgress([&](qint64 done, qint64 total) { calls.emplace_back(done, total); });
        generation.TautkanTagihan();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front(), std::make_pair(qint64(0), qint64(36)));
        EXPECT_EQ(calls.back(), std::make_pair(qint64(36), qint64(36)));
        for (size_t i = 1; i < calls.size(); ++i) {
            // done rises strictly with each call and total stays 36 throughout.
            EXPECT_GT(calls[i].first, calls[i - 1].first);
            EXPECT_EQ(calls[i].second, 36);
        }
    }
}

// One fee account and one bill by themselves, as the window's routines offer them.
TEST_F(BillGenerationTest, OneFeeAccountAndOneBillByThemselves) {
    addWorkedExample(QStringLiteral("Perbulan"));
    BillGeneration generation(db_);
    // Only the account passed in is billed: F1, stored in the table, adds nothing, leaving the
    // single yearly bill 202000B02S15.
    const BillGenerationResult one = generation.TautkanTagihanKelas(
        {QString(), QStringLiteral("7A"), QStringLiteral("B02"), QStringLiteral("SPP"), 125.5,
         QStringLiteral("Pertahun"), kTa});
    EXPECT_EQ(one.added, 1);
    EXPECT_EQ(codes(), QStringList{QStringLiteral("202000B02S15")}) << "only the account given";

    // A bill built by hand with its own code X1, due date and amount, written through
    // MasukkanTagihan.
    core::BillToRaise hand{QStringLiteral("X1"),
                           QStringLiteral("BIAYA (AB12 SITI AMINAH)"),
                           QStringLiteral("7A"),
                           QStringLiteral("A01"),
                           QStringLiteral("BUKU"),
                           QStringLiteral("Pertahun"),
                           QStringLiteral("AB12"),
                           QStringLiteral("SITI AMINAH"),
                           40000,
                           kTa,
                           QDate(2021, 5, 5)};
    EXPECT_EQ(generation.MasukkanTagihan(hand), BillGeneration::Outcome::Added);
    // The name is stored rewritten: "BIAYA (AB12 SITI AMINAH)" becomes "Biaya (ab12 Siti Aminah)".
    EXPECT_EQ(bill(QStringLiteral("X1")).value(QStringLiteral("Nama")).toString(),
              QStringLiteral("Biaya (ab12 Siti Aminah)"));
    // The same bill a second time is found present and adds nothing.
    EXPECT_EQ(generation.MasukkanTagihan(hand), BillGeneration::Outcome::Present);
    // "x1" matches X1 without letter case, but the student is now S15 rather than AB12, so the
    // bill is a collision.
    hand.kode = QStringLiteral("x1");
    hand.siswaKode = QStringLiteral("S15");
    EXPECT_EQ(generation.MasukkanTagihan(hand), BillGeneration::Outcome::Collision);
    // Only 202000B02S15 and X1 are stored.
    EXPECT_EQ(bills().size(), 2u);
}

// A bill already stored under the code is the same bill only when its account and student are
// the same codes to the database: a student "é12" is not the student "É12", and the bill
// raised for the second is a collision, not a bill already there; "ab12" is "AB12".
TEST_F(BillGenerationTest, AStoredBillIsTheSameOnlyForCodesTheDatabaseTakesAsOne) {
    BillGeneration generation(db_);
    core::BillToRaise hand{QStringLiteral("Y1"),
                           QStringLiteral("BIAYA"),
                           QStringLiteral("7A"),
                           QStringLiteral("A01"),
                           QStringLiteral("BUKU"),
                           QStringLiteral("Pertahun"),
                           QString::fromUtf8("éB12"),
                           QStringLiteral("SITI"),
                           40000,
                           kTa,
                           QDate(2021, 5, 5)};
    // The first insert stores Y1 for student éB12.
    ASSERT_EQ(generation.MasukkanTagihan(hand), BillGeneration::Outcome::Added);
    // Letter case is ignored only for the ASCII letters: a01 and éb12 match A01 and éB12, but É
    // and é differ, so those cases are collisions.
    const struct {
        const char* akunKode;
        const char* siswaKode;
        BillGeneration::Outcome outcome;
    } cases[] = {
        {"A01", "éB12", BillGeneration::Outcome::Present},
        {"a01", "éb12", BillGeneration::Outcome::Present},
        {"A01", "ÉB12", BillGeneration::Outcome::Collision},
        {"A01", "Éb12", BillGeneration::Outcome::Collision},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.akunKode) + " " + c.siswaKode);
        hand.akunKode = QString::fromUtf8(c.akunKode);
        hand.siswaKode = QString::fromUtf8(c.siswaKode);
        EXPECT_EQ(generation.MasukkanTagihan(hand), c.outcome);
    }
    // None of the later calls writes a row; Y1 stays the only bill.
    EXPECT_EQ(bills().size(), 1u);
}

}  // namespace
