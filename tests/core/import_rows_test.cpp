// Importing sheet rows into a table: the three modes, what an empty cell or key does, the rows
// that are refused while the rest go on, the one transaction that a failure of the database
// undoes whole, the sheet's first row checked before anything is written, and the report.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <xlsxwriter.h>

#include "core/code_rule.h"
#include "core/import_rows.h"
#include "core/workbook_connection.h"
#include "tests/support/fixtures.h"
#include "tests/support/full_disk_vfs.h"
#include "tests/support/qstring_print.h"

namespace {

namespace ts = testing_support;
using core::ImportMode;

const core::ImportTable kStudents = [] {
    core::ImportTable table{QStringLiteral("MASTERSiswa"), {}};
    for (const char* name : {"Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat", "keterangan",
                             "Kelas", "Kategori", "TA"})
        table.fields.push_back({QString::fromLatin1(name)});
    return table;
}();

// A preview row holding just the cells given, and no refusal.
core::ImportRow SheetRow(int sheetRow, QStringList cells) {
    core::ImportRow row;
    row.cells = std::move(cells);
    row.sheetRow = sheetRow;
    return row;
}

// A student's preview row from the cells of its first fields; the rest are empty.
core::ImportRow Row(int sheetRow, QStringList cells) {
    while (cells.size() < int(kStudents.fields.size())) cells << QString();
    return SheetRow(sheetRow, std::move(cells));
}

class ImportRows : public ::testing::Test {
protected:
    ImportRows()
        : connection(ts::OpenFile(ts::MakeDatabase(dir.filePath(QStringLiteral("school.db"))))) {}

    void Run(const QString& sql, const QVariantList& values = {}) {
        ASSERT_TRUE(connection.Execute(sql, values)) << connection.LastError().toStdString();
    }
    // Kode, Nama, JK, TA, TA1 of every student, in the order they were stored.
    std::vector<QStringList> Students() {
        std::vector<QStringList> result;
        db::Query query = connection.Prepare(
            QStringLiteral("SELECT Kode, Nama, JK, TA, TA1 FROM MasterSiswa ORDER BY rowid"));
        while (query.Next()) {
            QStringList row;
            for (int c = 0; c < 5; ++c)
                row << (query.Value(c).isNull() ? QStringLiteral("<null>") : query.Text(c));
            result.push_back(row);
        }
        return result;
    }
    core::ImportResult Import(ImportMode mode, const std::vector<core::ImportRow>& rows) {
        return core::ImportRows(connection, kStudents, mode, rows);
    }

    ts::CleanGlobals globals;
    QTemporaryDir dir;
    db::Connection connection;
};

TEST(ImportMode, TheBoxTextNamesAModeTrimmedInAnyCaseOrNone) {
    const std::pair<const char*, std::optional<ImportMode>> cases[] = {
        {"normal", ImportMode::Normal},
        {"  NORMAL ", ImportMode::Normal},
        {"Update Colom 1 Based", ImportMode::UpdateColumn1Based},
        {"UPDATE COLOM 2 BASED", ImportMode::UpdateColumn2Based},
        {"", std::nullopt},
        {"UPDATE", std::nullopt},
        {"UPDATE COLOM 3 BASED", std::nullopt},
        {"normal biasa", std::nullopt},
    };
    for (const auto& [text, mode] : cases) EXPECT_EQ(core::ImportModeFromText(text), mode) << text;
}

TEST_F(ImportRows, KeyModesAddNewKeysAndOverwriteOnlyTheFilledCellsOfKnownOnes) {
    for (ImportMode mode : {ImportMode::Normal, ImportMode::UpdateColumn1Based}) {
        SCOPED_TRACE(int(mode));
        Run(QStringLiteral("DELETE FROM MasterSiswa"));
        Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK, TA, TA1) VALUES "
                           "('s001', 'Ani', 'P', '2023/2024', 'lama')"));
        const auto result = Import(mode, {
            // Known in another letter case: the filled cells overwrite, the empty and blank keep.
            Row(2, {" S001 ", "Ani Lestari", "   ", "", "", "", "", "", "", "", "2024/2025"}),
            Row(3, {"S002", "  Budi  ", "L"}),
            // The same new key again: it finds the record the row above added.
            Row(4, {"S002", "", "P"}),
        });
        EXPECT_TRUE(result.saved);
        EXPECT_EQ(result.added, 1);
        EXPECT_EQ(result.changed, 2);
        EXPECT_TRUE(result.refused.empty());
        EXPECT_EQ(Students(), (std::vector<QStringList>{
                                  {"S001", "Ani Lestari", "P", "2024/2025", "lama"},
                                  {"S002", "Budi", "P", "<null>", "<null>"},
                              }));
    }
}

TEST_F(ImportRows, ImportingTheSameRowsTwiceChangesWhatTheFirstAdded) {
    const QString longKey = QString(230, QLatin1Char('K')) + QStringLiteral("-akhir");
    const std::vector<core::ImportRow> rows = {Row(2, {longKey, "Panjang"}), Row(3, {"S1", "Ani"})};
    const auto first = Import(ImportMode::Normal, rows);
    const auto second = Import(ImportMode::Normal, rows);
    EXPECT_EQ(std::make_pair(first.added, first.changed), std::make_pair(2, 0));
    // The whole key is looked up, not its first 200 characters.
    EXPECT_EQ(std::make_pair(second.added, second.changed), std::make_pair(0, 2));
    EXPECT_TRUE(second.refused.empty());
    EXPECT_EQ(Students().size(), 2u);
}

TEST_F(ImportRows, SecondColumnModeFindsTheFirstRecordOfTheNameAndMayGiveItANewKey) {
    Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('A1', 'Ani'), ('A2', 'ani'), "
                       "('B1', 'Budi'), ('K0', '')"));
    const auto result = Import(ImportMode::UpdateColumn2Based, {
        Row(2, {"A9", "ANI", "P"}),       // the first Ani takes the new code
        Row(3, {"", "Budi", "L"}),        // no code: Budi keeps his
        Row(4, {"C1", "Citra"}),          // no such name: added
        Row(5, {"D1", "", "L"}),          // an empty name matches no one, not K0's empty name
        Row(6, {"B1", "ani"}),            // finds A9 (the first Ani), but B1 is Budi's code
        Row(7, {"", "Dedi"}),             // new, and no code to store it under
    });
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.changed, 2);
    ASSERT_EQ(result.refused.size(), 2u);
    EXPECT_EQ(result.refused[0].sheetRow, 6);
    EXPECT_EQ(result.refused[0].reason, QStringLiteral("Kode sudah dipakai data lain"));
    EXPECT_EQ(result.refused[1].sheetRow, 7);
    EXPECT_EQ(result.refused[1].reason, QStringLiteral("Kode kosong"));
    EXPECT_EQ(Students(), (std::vector<QStringList>{
                              {"A9", "ANI", "P", "<null>", "<null>"},
                              {"A2", "ani", "<null>", "<null>", "<null>"},
                              {"B1", "Budi", "L", "<null>", "<null>"},
                              {"K0", "", "<null>", "<null>", "<null>"},
                              {"C1", "Citra", "<null>", "<null>", "<null>"},
                              {"D1", "<null>", "L", "<null>", "<null>"},
                          }));
}

TEST_F(ImportRows, AnEmptyKeyNeverMatchesARefusedRowNeverStopsTheRestAndEmptyLinesAreNoRecords) {
    // A record stored with an empty code, as older versions let happen.
    Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('', 'Tanpa Kode')"));
    const auto result = Import(ImportMode::Normal, {
        Row(2, {"", "Ani"}),
        Row(3, {"  ", "Budi"}),
        Row(4, {}),
        Row(5, {"S3", "Citra"}),
    });
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.changed, 0);
    ASSERT_EQ(result.refused.size(), 2u);
    EXPECT_EQ(result.refused[0].sheetRow, 2);
    EXPECT_EQ(result.refused[1].sheetRow, 3);
    EXPECT_EQ(Students(), (std::vector<QStringList>{
                              {"", "Tanpa Kode", "<null>", "<null>", "<null>"},
                              {"S3", "Citra", "<null>", "<null>", "<null>"},
                          }));
}

TEST_F(ImportRows, NothingIsWrittenWhenTheRunCannotBeSaved) {
    db::Connection otherProgram;
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"another program holds the database",
         [&] {
             otherProgram = ts::OpenFile(connection.FilePath());
             ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN IMMEDIATE")));
             Run(QStringLiteral("PRAGMA busy_timeout = 50"));  // not the program's seconds
         }},
        {"no table", [&] { Run(QStringLiteral("DROP TABLE MasterSiswa")); }},
        {"no connection", [&] { connection = db::Connection(); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ts::MakeDatabase(dir.filePath(QStringLiteral("case%1.db").arg(++n)));
        connection = ts::OpenFile(path);
        c.breakIt();
        const auto result = Import(ImportMode::Normal, {Row(2, {"S1", "Ani"})});
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.added, 0);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(core::ImportReport(result).startsWith(
            QStringLiteral("Import gagal, tidak ada data yang disimpan.\r\n")));
        otherProgram = db::Connection();
        // (Without the table the count reads as nothing, which is no row either.)
        EXPECT_EQ(ts::OpenFile(path).Scalar(QStringLiteral("SELECT count(*) FROM MasterSiswa")).toInt(), 0);
    }
}

// A failure of the database part way through a run of some thousands of rows ends it at once:
// the file is byte for byte as it was before, and the report says nothing was saved and why.
TEST_F(ImportRows, ADatabaseFailurePartWayEndsTheRunAndLeavesTheFileAsItWas) {
    std::optional<ts::DatabaseTrouble> held;
    struct Case {
        const char* name;
        std::function<void()> before;   // just before the run
        std::function<void()> partWay;  // when the first 1,000 rows are done
        QString error;
    };
    const Case cases[] = {
        {"the disk fills up",
         [&] { held.emplace(connection, ts::DatabaseTrouble::Kind::DiskFills); },
         {}, QStringLiteral("disk penuh, kosongkan sebagian isi disk lalu ulangi (database or disk is full)")},
        {"the file can no longer be written", {},
         [&] { Run(QStringLiteral("PRAGMA query_only = 1")); },
         QStringLiteral("file database hanya bisa dibaca, tidak bisa ditulis (attempt to write a readonly database)")},
        // SQLite may end a transaction by itself; no row may then be written outside it.
        {"the transaction ended", {},
         [&] { Run(QStringLiteral("ROLLBACK")); },
         QStringLiteral("Transaksi database sudah berakhir sebelum import selesai.")},
    };
    // Twenty students the run would change, then thousands it would add.
    std::vector<core::ImportRow> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.push_back(Row(i + 1, {QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("Siswa baru nomor %1").arg(i), "P", "Bandung"}));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ts::MakeDatabase(dir.filePath(QStringLiteral("desk%1.db").arg(++n)));
        connection = ts::OpenFile(path);
        for (int i = 1; i <= 20; ++i)
            Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK) VALUES (?, ?, 'L')"),
                {QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Lama %1").arg(i)});
        const auto fileBytes = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = fileBytes();
        const std::vector<QStringList> studentsBefore = Students();
        if (c.before) c.before();

        int done = 0;
        const auto result = core::ImportRows(connection, kStudents, ImportMode::Normal, rows, [&](int now) {
            done = now;
            if (now == 1000 && c.partWay) c.partWay();
        });
        EXPECT_GE(done, 250);  // the run was well under way
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(std::make_tuple(result.added, result.changed, result.refused.size()),
                  std::make_tuple(0, 0, size_t(0)));
        EXPECT_EQ(core::ImportReport(result),
                  QStringLiteral("Import gagal, tidak ada data yang disimpan.\r\nSebab: ") + c.error);
        EXPECT_FALSE(connection.InTransaction());
        EXPECT_TRUE(fileBytes() == before) << "the file changed";
        EXPECT_EQ(Students(), studentsBefore);
        held.reset();
    }
}

// Students S00001 on, `count` of them, with the cells a school fills in.
std::vector<core::ImportRow> ManyStudents(int count) {
    std::vector<core::ImportRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(Row(i + 1, {QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                                   QStringLiteral("Siswa baru nomor %1").arg(i), "P", "Bandung",
                                   "1/2/2010", "Islam", QStringLiteral("Jl. Melati %1").arg(i)}));
    return rows;
}

// A disk that fills up part way through an import of 20,000 students, as the operating system
// reports it: SQLite has written part of the run into the file when a write fails. When the
// import returns, before anything else reads the file, the file is byte for byte as it was and
// no journal waits beside it to put it back, so that a copy taken while the message stands is
// the file as it was. Each room runs out at another point of the run.
TEST_F(ImportRows, ADiskThatFillsPartWayLeavesTheFileAsItWasWhenTheImportReturns) {
    const std::vector<core::ImportRow> rows = ManyStudents(20000);
    for (const qint64 freeBytes : {1 << 18, 1 << 19, 7 << 17}) {
        SCOPED_TRACE(freeBytes);
        const QString path = ts::MakeDatabase(dir.filePath(QStringLiteral("penuh%1.db").arg(freeBytes)));
        ts::RunOn(path, QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('S00001', 'Lama')"));
        const QByteArray before = ts::FileBytes(path);
        ts::FullDisk disk(freeBytes);
        connection = ts::OpenFile(path);

        const auto result = Import(ImportMode::Normal, rows);
        const QByteArray after = ts::FileBytes(path);
        const bool hot = ts::HotJournalBeside(path);

        EXPECT_GT(disk.RefusedWrites(), 0);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(core::ImportReport(result),
                  QStringLiteral("Import gagal, tidak ada data yang disimpan.\r\nSebab: disk penuh, kosongkan "
                                 "sebagian isi disk lalu ulangi (database or disk is full)"));
        EXPECT_TRUE(after == before) << "the file holds part of the run: " << after.size() << " bytes, "
                                     << before.size() << " before";
        EXPECT_FALSE(hot) << "a hot journal waits beside the file";
        connection = db::Connection();
        db::Connection reader = ts::OpenFile(path);
        EXPECT_EQ(reader.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(reader.Scalar(QStringLiteral("SELECT count(*) FROM MasterSiswa")).toInt(), 1);
    }
}

// Another program reads the file all through an import of 20,000 students (a read stepped part
// way and left unfinished): the import waits for it at most the busy timeout, then says the
// file is in use, with nothing written. The import's connection waits 100 ms where the program
// waits seconds, which bounds the wait the same way; the reader lets go after 3 s at the latest,
// so that an import waiting much longer than its timeout for it saves instead.
TEST_F(ImportRows, AReadHeldByAnotherProgramMakesTheImportGiveUpWithNothingWritten) {
    Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('S00001', 'Lama')"));
    Run(QStringLiteral("PRAGMA busy_timeout = 100"));
    const QString path = connection.FilePath();
    const QByteArray before = ts::FileBytes(path);
    const std::vector<core::ImportRow> rows = ManyStudents(20000);
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false, importDone = false;
    std::thread otherProgram([&] {
        db::Connection other = ts::OpenFile(path);
        db::Query read = other.Prepare(QStringLiteral("SELECT Kode FROM MasterSiswa"));
        const bool stepped = read.Next();
        std::unique_lock lock(mutex);
        reading = stepped;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(3), [&] { return importDone; });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reading; });
    }

    const auto result = Import(ImportMode::Normal, rows);
    {
        std::lock_guard lock(mutex);
        importDone = true;
    }
    changed.notify_all();
    otherProgram.join();

    EXPECT_FALSE(result.saved);
    EXPECT_EQ(core::ImportReport(result),
              QStringLiteral("Import gagal, tidak ada data yang disimpan.\r\nSebab: database sedang dipakai "
                             "komputer atau program lain, ulangi sebentar lagi (database is locked)"));
    EXPECT_TRUE(ts::FileBytes(path) == before) << "the file changed";
    EXPECT_FALSE(ts::HotJournalBeside(path));
    EXPECT_FALSE(connection.InTransaction());
}

// A row refused by a rule of the table names the column the rule is about, in a file whose
// student table has more rules than the key's; a rule that names no column is told in the
// database's words.
TEST(ImportRefusal, NamesTheColumnARuleOfTheTableRefused) {
    QTemporaryDir dir;
    QString error;
    db::Connection connection = db::Connection::FromHandle(
        db::CreateNewFile(dir.filePath(QStringLiteral("aturan.db")), &error));
    ASSERT_TRUE(connection.IsOpen()) << error.toStdString();
    ASSERT_TRUE(connection.Execute(QStringLiteral(
        "CREATE TABLE MasterSiswa (Kode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, Nama TEXT NOT NULL, "
        "NISN TEXT UNIQUE, JK TEXT CHECK (JK IN ('L', 'P')), Kelas TEXT, TA TEXT, "
        "UNIQUE (Kelas, TA))")));
    ASSERT_TRUE(connection.Execute(QStringLiteral(
        "INSERT INTO MasterSiswa (Kode, Nama, NISN, Kelas, TA) VALUES ('S1', 'Ani', '001', '7A', '2026')")));
    core::ImportTable table{QStringLiteral("MASTERSISWA"), {}};
    for (const char* name : {"Kode", "nama", "NISN", "JK", "Kelas", "TA"})
        table.fields.push_back({QString::fromLatin1(name)});
    const std::vector<core::ImportRow> rows = {
        SheetRow(2, {"S2", "", "002"}),                       // no name for a new student
        SheetRow(3, {"S3", "Budi", "001"}),                   // Ani's NISN
        SheetRow(4, {"S1", "Ani", "", "X"}),                  // a gender the table does not take
        SheetRow(5, {"S4", "Citra", "", "", "7A", "2026"}),   // Ani's class and year, taken together
        SheetRow(6, {"s1", "Ani Lestari", "003", "P"}),       // written
        SheetRow(7, {"S5", "Dedi", "004"}),                   // written
    };
    const auto result = core::ImportRows(connection, table, ImportMode::Normal, rows);
    ASSERT_TRUE(result.saved) << result.error.toStdString();
    EXPECT_EQ(std::make_pair(result.added, result.changed), std::make_pair(1, 1));
    std::vector<std::pair<int, QString>> refused;
    for (const core::RefusedRow& row : result.refused) refused.emplace_back(row.sheetRow, row.reason);
    EXPECT_EQ(refused, (std::vector<std::pair<int, QString>>{
                           {2, "Nama kosong"},
                           {3, "NISN sudah dipakai data lain"},
                           {4, "tidak bisa disimpan (CHECK constraint failed: JK IN ('L', 'P'))"},
                           {5, "Kelas, TA sudah dipakai data lain"},
                       }));
}

// The code a key cell copied with a tab or a line break would store looks like another and is
// not found as it: such a row is refused in every mode, and nothing of it is written.
TEST_F(ImportRows, AKeyCellHoldingATabOrALineBreakRefusesItsRow) {
    for (ImportMode mode : {ImportMode::Normal, ImportMode::UpdateColumn2Based}) {
        SCOPED_TRACE(int(mode));
        Run(QStringLiteral("DELETE FROM MasterSiswa"));
        Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('Q03', 'Ani')"));
        const auto result = Import(mode, {
            Row(2, {"Q03\n", "Ani", "L"}),  // by name it finds Ani, who keeps her code
            Row(3, {"Q\t04", "Budi", "L"}),
            Row(4, {"\r\nQ05", "Citra"}),
            Row(5, {QStringLiteral("Q06") + QChar(0x2028), "Dedi"}),
            Row(6, {" Q07 ", "Eka"}),      // blanks around a code are trimmed as ever
        });
        EXPECT_TRUE(result.saved);
        EXPECT_EQ(std::make_pair(result.added, result.changed), std::make_pair(1, 0));
        std::vector<std::pair<int, QString>> refused;
        for (const core::RefusedRow& row : result.refused) refused.emplace_back(row.sheetRow, row.reason);
        const QString reason = core::CodeBreakRefusedReason(QStringLiteral("Kode"));
        EXPECT_EQ(refused, (std::vector<std::pair<int, QString>>{{2, reason}, {3, reason}, {4, reason}, {5, reason}}));
        EXPECT_EQ(reason, QStringLiteral("Kode berisi tab atau ganti baris"));
        EXPECT_EQ(Students(), (std::vector<QStringList>{
                                  {"Q03", "Ani", "<null>", "<null>", "<null>"},
                                  {"Q07", "Eka", "<null>", "<null>", "<null>"},
                              }));
    }
}

// The first row is checked against the fields before anything is asked or written, matching names
// as the sheet is read (letter case ignored, blanks not).
TEST(ImportHeader, TheFirstRowNamesFieldsEachOnceAndTheRestAreNamedBeforeTheQuestion) {
    const QString question = QStringLiteral("Apakah anda yakin akan melakukan proses import data ?  ");
    const QString noHeader = QStringLiteral(
        "Baris pertama lembar ini tidak berisi nama field, tidak ada data yang diimport.\r\n"
        "Baris pertama harus berisi nama-nama field seperti pada template:\r\n"
        "Kode, Nama, JK, T, TL, Agama, Alamat, keterangan, Kelas, Kategori, TA");
    QStringList wide = {"Kode"};
    for (int i = 1; i <= 12; ++i) wide << QStringLiteral("Lain%1").arg(i);
    struct Case {
        const char* name;
        QStringList columns;
        QString refusal;
        QString confirmation;  // when not refused
    };
    const Case cases[] = {
        {"the template", {"Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat", "Keterangan", "Kelas",
                          "Kategori", "TA"}, {}, question},
        {"no sheet read", {}, {}, question},
        {"a field or two, in any order and case", {"nama", "KODE"}, {}, question},
        // A sheet without a header: its first student stands where the names should.
        {"a student for a header", {"S001", "Ani", "P", "F4", "7/4/2010"}, noHeader, {}},
        {"a field twice", {"Kode", "Nama", "JK", "NAMA"},
         QStringLiteral("Kolom \"Nama\" ada lebih dari satu kali di baris pertama, tidak ada data yang "
                        "diimport.\r\nSetiap nama field hanya boleh ada satu kali, seperti pada template."),
         {}},
        {"two fields twice", {"Kode", "kode", "Nama", "Nama", "Catatan", "Catatan"},
         QStringLiteral("Kolom \"Kode\", \"Nama\" ada lebih dari satu kali di baris pertama, tidak ada "
                        "data yang diimport.\r\nSetiap nama field hanya boleh ada satu kali, seperti pada "
                        "template."),
         {}},
        // A name with a blank before it is not the field's: the sheet's reader would not find it.
        // A column without a name (read as "F" and its place) is told by its place.
        {"some unknown", {"Kode", "Catatan", " Nama", "catatan", "F5", "F3"}, {},
         QStringLiteral("Kolom berikut tidak dikenal dan tidak akan diimport: \"Catatan\", \" Nama\", "
                        "kolom ke-5 (tanpa nama), \"F3\"\r\n\r\n") + question},
        {"many unknown", wide, {},
         QStringLiteral("Kolom berikut tidak dikenal dan tidak akan diimport: \"Lain1\", \"Lain2\", "
                        "\"Lain3\", \"Lain4\", \"Lain5\", \"Lain6\", \"Lain7\", \"Lain8\", "
                        "\"Lain9\", \"Lain10\" dan 2 kolom lainnya\r\n\r\n") + question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::ImportHeader header = core::CheckImportHeader(c.columns, kStudents);
        EXPECT_EQ(header.refusal, c.refusal);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(core::ImportConfirmation(header), c.confirmation);
        }
    }
}

TEST_F(ImportRows, DateFieldsAreKeptAsDatesAndACellThatIsNoDateLeavesTheColumnAlone) {
    const core::ImportTable bills{QStringLiteral("TrsTagihan"),
                                  {{QStringLiteral("Kode")},
                                   {QStringLiteral("Nama")},
                                   {QStringLiteral("Tanggal"), core::ImportFieldKind::Date}}};
    Run(QStringLiteral("INSERT INTO TrsTagihan (Kode, Tanggal) VALUES ('T4', '2020-01-01')"));
    const auto result = core::ImportRows(connection, bills, ImportMode::Normal,
                                         {SheetRow(2, {"T1", "", "7/4/2020"}),
                                          SheetRow(3, {"T2", "", "7/4/2020 2:05:09 PM"}),
                                          SheetRow(4, {"T3", "", "2020-07-04"}),
                                          SheetRow(5, {"T4", "Juli", "besok"}),
                                          SheetRow(6, {"T5", "", "besok"}),
                                          SheetRow(7, {"", "Tanpa kode", "kemarin"})});
    EXPECT_EQ(result.added, 4);
    EXPECT_EQ(result.changed, 1);
    // The report names the cells left alone in the rows written; a refused row is named as such.
    std::vector<std::pair<int, QString>> notDates;
    for (const core::UnchangedCell& cell : result.notDates) notDates.emplace_back(cell.sheetRow, cell.field);
    EXPECT_EQ(notDates, (std::vector<std::pair<int, QString>>{{5, "Tanggal"}, {6, "Tanggal"}}));
    ASSERT_EQ(result.refused.size(), 1u);
    EXPECT_EQ(result.refused[0].sheetRow, 7);
    std::vector<QString> stored;
    db::Query query = connection.Prepare(QStringLiteral("SELECT Tanggal FROM TrsTagihan ORDER BY Kode"));
    while (query.Next()) stored.push_back(query.Value(0).isNull() ? QStringLiteral("<null>") : query.Text(0));
    EXPECT_EQ(stored, (std::vector<QString>{"2020-07-04", "2020-07-04 14:05:09", "2020-07-04",
                                            "2020-01-01", "<null>"}));
}

TEST(ImportReport, KeepsTheFirstLineAndCountsAndNamesTheRefusedRows) {
    core::ImportResult result;
    result.saved = true;
    result.added = 3;
    result.changed = 1;
    EXPECT_EQ(core::ImportReport(result),
              QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 3\r\nDiubah: 1\r\nDitolak: 0"));

    for (int i = 0; i < 12; ++i) result.refused.push_back({i + 2, QStringLiteral("Kode kosong")});
    const QString report = core::ImportReport(result);
    EXPECT_TRUE(report.startsWith(QStringLiteral(
        "Import sudah dilakukan    \r\n\r\nDitambah: 3\r\nDiubah: 1\r\nDitolak: 12\r\n\r\nBaris 2: Kode kosong\r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("\r\nBaris 11: Kode kosong\r\n... dan 2 baris lainnya")));
    EXPECT_FALSE(report.contains(QStringLiteral("Baris 12")));

    // After the refused rows, in the same form and up to the same number: the cells that were
    // no date and so changed nothing.
    result.refused.resize(1);
    result.notDates = {{4, QStringLiteral("TanggalJT")}, {4, QStringLiteral("TanggalLunas")}};
    EXPECT_EQ(core::ImportReport(result),
              QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 3\r\nDiubah: 1\r\nDitolak: 1\r\n\r\n"
                             "Baris 2: Kode kosong\r\n\r\nBaris 4: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 4: TanggalLunas bukan tanggal, tidak diubah"));
    result.refused.clear();
    result.notDates.clear();
    for (int i = 0; i < 13; ++i) result.notDates.push_back({i + 2, QStringLiteral("Tanggal")});
    const QString dates = core::ImportReport(result);
    EXPECT_TRUE(dates.startsWith(QStringLiteral(
        "Import sudah dilakukan    \r\n\r\nDitambah: 3\r\nDiubah: 1\r\nDitolak: 0\r\n\r\nBaris 2: Tanggal bukan "
        "tanggal, tidak diubah\r\n")));
    EXPECT_TRUE(dates.endsWith(QStringLiteral("\r\nBaris 11: Tanggal bukan tanggal, tidak diubah\r\n... dan 3 sel lainnya")));
}

// A sheet read by its first row's names: any order, any letter case, other columns ignored, a
// missing one empty; numbers and dates as the preview shows them.
TEST(ReadImportRows, ReadsTheFieldsByNameAsText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("siswa.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "d mmm yyyy");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
    const char* titles[] = {"nama", "Catatan", "KODE", "TL", "KETERANGAN"};
    for (int c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], nullptr);
    lxw_datetime born{2010, 7, 4, 0, 0, 0};
    worksheet_write_string(sheet, 1, 0, " Ani ", nullptr);
    worksheet_write_string(sheet, 1, 1, "abaikan", nullptr);
    worksheet_write_number(sheet, 1, 2, 1001, nullptr);
    worksheet_write_datetime(sheet, 1, 3, &born, date);
    worksheet_write_string(sheet, 1, 4, "pindahan", nullptr);
    worksheet_write_string(sheet, 2, 2, "S2", nullptr);
    // A table further down the sheet: its rows are named as the spreadsheet numbers them.
    lxw_worksheet* lower = workbook_add_worksheet(book, "Bawah");
    worksheet_write_string(lower, 2, 1, "Kode", nullptr);
    worksheet_write_string(lower, 3, 1, "S9", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    ASSERT_EQ(core::OpenExcelConnection(path), 0);
    auto records = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Data]"));
    const auto rows = core::ReadImportRows(records, kStudents);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells, QStringList({"1001", " Ani ", "", "", "7/4/2010", "", "", "pindahan",
                                          "", "", ""}));
    EXPECT_EQ(rows[0].sheetRow, 2);
    EXPECT_EQ(rows[1].cells, QStringList({"S2", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[1].sheetRow, 3);

    auto lowerRecords = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Bawah]"));
    const auto lowerRows = core::ReadImportRows(lowerRecords, kStudents);
    ASSERT_EQ(lowerRows.size(), 1u);
    EXPECT_EQ(lowerRows[0].cells.first(), QStringLiteral("S9"));
    EXPECT_EQ(lowerRows[0].sheetRow, 4);
}

}  // namespace

// A column holds a text of up to 250 characters: a longer cell (after its blanks are trimmed, as
// it would be stored) refuses its row, naming the cell, and so does a cell holding a character no
// list can show; the rest of the rows are written. A text other than the code keeps its tabs and
// line breaks.
TEST_F(ImportRows, ACellLongerThanAColumnOrHoldingAHiddenCharacterRefusesItsRowNamingIt) {
    const QString path = dir.filePath(QStringLiteral("panjang.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
    const std::string exactly250(250, 'a'), over(251, 'b'), longest(32767, 'c');
    const std::string trimmedTo250 = "  " + std::string(250, 'd') + "  ";
    const std::vector<std::vector<std::string>> cells = {
        {"Kode", "Nama", "Alamat"},
        {"S1", exactly250},
        {"S2", over},
        {"S3", longest},
        {"S4", trimmedTo250},
        {"NUL_x0000_TAIL", "Nul"},  // the escape a spreadsheet program reads as a NUL
        {"S6", "Eka", "Jl. Mawar\tNo. 5\nBandung"},
        {"S7", "Fajar", "Jl. \x01 Melati"},  // written as its escape, _x0001_
        {std::string(251, 'K'), "Gita"},
        {"S9", "Hadi\x7f"},
    };
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (std::size_t c = 0; c < cells[r].size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cells[r][c].c_str(), nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    ASSERT_EQ(core::OpenExcelConnection(path), 0) << core::ExcelConn.LastError().toStdString();
    auto records = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Data]"));
    const std::vector<core::ImportRow> rows = core::ReadImportRows(records, kStudents);
    const core::ImportResult result = Import(ImportMode::Normal, rows);
    ASSERT_TRUE(result.saved) << result.error.toStdString();
    EXPECT_EQ(std::make_pair(result.added, result.changed), std::make_pair(3, 0));
    std::vector<std::pair<int, QString>> refused;
    for (const core::RefusedRow& row : result.refused) refused.emplace_back(row.sheetRow, row.reason);
    EXPECT_EQ(refused, (std::vector<std::pair<int, QString>>{
                           {3, "Sel B3 (Nama) terlalu panjang, paling banyak 250 karakter."},
                           {4, "Sel B4 (Nama) terlalu panjang, paling banyak 250 karakter."},
                           {6, "Sel A6 (Kode) berisi karakter yang tidak bisa ditampilkan."},
                           {8, "Sel C8 (Alamat) berisi karakter yang tidak bisa ditampilkan."},
                           {9, "Sel A9 (Kode) terlalu panjang, paling banyak 250 karakter."},
                           {10, "Sel B10 (Nama) berisi karakter yang tidak bisa ditampilkan."},
                       }));
    db::Query stored = connection.Prepare(QStringLiteral("SELECT Kode, Nama, Alamat FROM MasterSiswa ORDER BY rowid"));
    std::vector<QStringList> students;
    while (stored.Next()) students.push_back({stored.Text(0), stored.Text(1), stored.Text(2)});
    EXPECT_EQ(students, (std::vector<QStringList>{
                            {"S1", QString(250, QLatin1Char('a')), ""},
                            {"S4", QString(250, QLatin1Char('d')), ""},
                            {"S6", "Eka", "Jl. Mawar\tNo. 5\nBandung"},
                        }));
}
