// The reading of a list without any view: a fill waits only a moment for a file another program
// holds, says why, and reads itself again until it can; a fill whose statement meets a damaged
// page is read around it, each row checked against the fill's condition.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "core/list_reader.h"
#include "tests/support/damaged_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/held_clock.h"
#include "tests/support/qstring_print.h"

namespace {

using testing_support::MakeDatabase;
using testing_support::OpenFile;

constexpr int kStudents = 1500;

QString key(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); }

class ListReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
    // The students of class X with a name, in code order.
    core::ListEntity entity = [] {
        core::ListEntity e;
        e.table = QStringLiteral("MasterSiswa");
        e.listedWhenFilled = QStringLiteral("Nama");
        e.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, core::CellDisplay::Trimmed},
                     {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}}};
        e.filters = {{QStringLiteral("TxtKelas"), QStringLiteral("Kelas"), 0, QStringLiteral("Kelas")}};
        return e;
    }();

    // Every third student is of class XI; every seventh has no name: neither is listed. They are
    // written in reverse code order, so that the table's order is not the list's.
    void SetUp() override {
        db::Connection desk = OpenFile(path);
        db::Transaction transaction(desk);
        db::Query insert = desk.Prepare(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, Alamat) VALUES (?, ?, ?, "
                           "'Jl. Mawar yang panjang sekali sampai ke ujung kota')"));
        for (int i = kStudents - 1; i >= 0; --i) {
            insert.Rebind({key(i), i % 7 == 0 ? QString() : QStringLiteral("Siswa %1").arg(i),
                           i % 3 == 2 ? "XI" : "X"});
            ASSERT_TRUE(insert.Exec());
        }
        ASSERT_TRUE(transaction.Commit());
    }
    static bool listed(int i) { return i % 7 != 0 && i % 3 != 2; }
    core::ListFill fill() const {
        return {entity.table, core::FillStatement(entity, {"X"}, {}, core::Selecting::RowIds),
                core::FillCondition(entity, {"X"})};
    }
    // Every row, each read as it is reached, and the gone ones left out.
    static QStringList keysOf(core::ListReader& reader) {
        reader.ReadAll();
        QStringList keys;
        for (int r = 0; r < reader.RowCount(); ++r) {
            const core::ListRow& row = reader.Row(r);
            keys << (row.present ? row.storedKey : QString());
        }
        return keys;
    }
};

TEST_F(ListReaderTest, AFillOfAHeldFileWaitsAMomentSaysWhyAndFillsItselfOnceFree) {
    testing_support::HeldClock clock;
    db::Connection list = OpenFile(path);
    ASSERT_GE(list.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 1000);
    core::ListReader reader(entity.columns, entity.keyColumn);
    QSignalSpy refilled(&reader, &core::ListReader::Refilled);
    QSignalSpy told(&reader, &core::ListReader::ReadingChanged);
    db::Connection otherProgram = OpenFile(path);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));

    const int waited = clock.MomentsWaited();
    EXPECT_FALSE(reader.Fill(list, fill()));
    EXPECT_EQ(clock.MomentsWaited(), waited + 1) << "a moment, not the busy timeout";
    EXPECT_EQ(reader.RowCount(), 0);
    EXPECT_FALSE(reader.FillRead());
    EXPECT_TRUE(reader.FillWaiting());
    EXPECT_EQ(reader.FillTrouble(), QStringLiteral("database sedang dipakai komputer atau program lain, "
                                                   "ulangi sebentar lagi (database is locked)"));
    // Nothing before the retry's time; then, still held, it tries again by itself and keeps
    // waiting, one moment each time.
    refilled.clear();
    clock.Move(core::kOwnReadRetryMs - 1);
    EXPECT_EQ(refilled.count(), 0);
    clock.Move(1);
    EXPECT_EQ(refilled.count(), 1);
    EXPECT_TRUE(reader.FillWaiting());
    EXPECT_EQ(clock.MomentsWaited(), waited + 2);
    EXPECT_EQ(list.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000) << "the wait is as before";

    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("ROLLBACK")));
    bool toldRead = false;
    QObject::connect(&reader, &core::ListReader::ReadingChanged, [&] { toldRead = toldRead || reader.FillRead(); });
    clock.Retry();
    EXPECT_TRUE(toldRead) << "read, and told";
    EXPECT_FALSE(reader.FillWaiting());
    EXPECT_EQ(reader.FillTrouble(), QString());
    QStringList expected;
    for (int i = 0; i < kStudents; ++i)
        if (listed(i)) expected << key(i);
    EXPECT_EQ(keysOf(reader), expected);
}

// A reader handed the program's connection reads through the connection the program has at each
// read, whatever opening replaced it since: a fill that met the file held after a backup was put
// back in its place fills from the file put back once it is free (a copy of the connection that
// could not be opened would fail with its old cause for good), and a list filled before a
// re-opening reads its windows through the connection opened then. A reader handed a connection
// of its own keeps reading through that one.
TEST_F(ListReaderTest, AReaderOfTheProgramsConnectionReadsThroughTheOneOpenNow) {
    testing_support::CleanGlobals globals;
    testing_support::HeldClock clock;
    core::DatabasePath = path;
    ASSERT_TRUE(core::OpenConnection());
    const core::ListFill fillX = fill();

    // Filled before the re-opening: its windows are read after it.
    core::ListReader before(entity.columns, entity.keyColumn);
    ASSERT_TRUE(before.Fill(core::Conn, fillX));
    // A reader of a connection of its own, on the file as it was.
    core::ListReader own(entity.columns, entity.keyColumn);
    ASSERT_TRUE(own.Fill(OpenFile(path), fillX));

    // The backup put back names the first listed student otherwise.
    const QString backup = dir.filePath(QStringLiteral("cadangan.db"));
    ASSERT_TRUE(QFile::copy(path, backup));
    testing_support::RunOn(backup, QStringLiteral("UPDATE MasterSiswa SET Nama = 'Dari Cadangan' WHERE Kode = ?"),
                           {key(1)});
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(backup, path));

    core::ListReader during(entity.columns, entity.keyColumn);
    {
        db::Connection otherProgram = OpenFile(path);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        EXPECT_FALSE(core::OpenConnectionUnlessOpen(core::OpeningWait::Moment)) << "the file put back is held";
        EXPECT_FALSE(core::Conn.IsOpen()) << "no connection on the file that was replaced is kept";
        EXPECT_FALSE(during.Fill(core::Conn, fillX));
        EXPECT_TRUE(during.FillWaiting());
        clock.Retry();
        EXPECT_TRUE(during.FillWaiting()) << "still held";
    }
    clock.Retry();
    EXPECT_TRUE(during.FillRead()) << during.FillTrouble().toStdString();
    ASSERT_TRUE(core::ConnectionOpenOnDatabase());
    ASSERT_GT(during.RowCount(), 0);
    EXPECT_EQ(during.Row(0).storedKey, key(1));
    EXPECT_EQ(during.Row(0).cells.value(1), QStringLiteral("Dari Cadangan"));

    EXPECT_EQ(before.Row(0).cells.value(1), QStringLiteral("Dari Cadangan")) << "read through the connection open now";
    EXPECT_EQ(own.Row(0).cells.value(1), QStringLiteral("Siswa 1")) << "its own connection, on the file replaced";
}

// A list of many windows on a file another program holds, shown whole (a picker) or a window at
// a time (a list scrolled): the reads of one pass wait one moment in all, however many windows
// wait, and the retry reads again only the windows shown; those scrolled out of sight are let go
// and read when shown again.
TEST(ListReaderPasses, OnePassOverWaitingWindowsWaitsOneMomentInAll) {
    for (const int windows : {1, 10, 40}) {
        SCOPED_TRACE(windows);
        QTemporaryDir dir;
        const QString path = MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
        const int rows = windows * core::ListReader::kWindow;
        {
            db::Connection desk = OpenFile(path);
            db::Transaction transaction(desk);
            db::Query insert = desk.Prepare(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES (?, 'Siswa')"));
            for (int i = 0; i < rows; ++i) {
                insert.Rebind({key(i)});
                ASSERT_TRUE(insert.Exec());
            }
            ASSERT_TRUE(transaction.Commit());
        }
        const std::vector<core::ListColumn> columns{
            {QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, core::CellDisplay::Trimmed},
            {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}}};
        core::ListEntity entity;
        entity.table = QStringLiteral("MasterSiswa");
        entity.columns = columns;
        testing_support::HeldClock clock;
        db::Connection list = OpenFile(path);
        core::ListReader reader(columns, QStringLiteral("Kode"));
        ASSERT_TRUE(reader.Fill(list, {entity.table, core::FillStatement(entity, {}, {}, core::Selecting::RowIds), {}}));
        ASSERT_EQ(reader.RowCount(), rows);
        db::Connection otherProgram = OpenFile(path);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));

        // Every row shown at once: one moment, every window waiting.
        const int before = clock.MomentsWaited();
        reader.ReadRows(0, rows - 1);
        EXPECT_EQ(clock.MomentsWaited(), before + 1);
        EXPECT_EQ(reader.RowsHeld(), 0);
        EXPECT_FALSE(reader.WaitingTrouble().isEmpty());
        // Each retry pass over them, the file still held: one moment.
        for (int pass = 1; pass <= 3; ++pass) {
            clock.Retry();
            EXPECT_EQ(clock.MomentsWaited(), before + 1 + pass) << pass;
        }
        EXPECT_FALSE(reader.WaitingTrouble().isEmpty());

        // Scrolled to the last window: the retry reads that one, the others are let go, not
        // read and waiting no more, and told so that a view showing them asks for them.
        reader.ReadRows(rows - 10, rows - 1);
        QSignalSpy told(&reader, &core::ListReader::RowsRead);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("ROLLBACK")));
        const int free = clock.MomentsWaited();
        clock.Retry();
        EXPECT_EQ(clock.MomentsWaited(), free);
        EXPECT_EQ(reader.RowsHeld(), core::ListReader::kWindow);
        ASSERT_NE(reader.Held(rows - 1), nullptr);
        EXPECT_TRUE(reader.Held(rows - 1)->present);
        EXPECT_EQ(reader.WaitingTrouble(), QString());
        int toldRows = 0;
        for (const QList<QVariant>& run : told) toldRows += run.at(1).toInt() - run.at(0).toInt() + 1;
        EXPECT_EQ(toldRows, rows);
        if (windows > 1) {
            EXPECT_EQ(reader.Held(0), nullptr);
            EXPECT_TRUE(reader.Row(0).present) << "read once shown again";
        }
        clock.Retry();
        EXPECT_EQ(reader.RowsHeld(), windows > 1 ? 2 * core::ListReader::kWindow : core::ListReader::kWindow)
            << "nothing waits any more";
    }
}

// The fill of a sound file and of one whose table has a damaged leaf page: the sound one as its
// statement selects; the damaged one, read around the page, lists every row it can read that
// meets the fill's condition, in key order, blank only the rows of the damaged page.
TEST_F(ListReaderTest, AFillThatMeetsADamagedPageListsTheRowsItCanReadThatMeetItsCondition) {
    QStringList expected;
    for (int i = 0; i < kStudents; ++i)
        if (listed(i)) expected << key(i);
    {
        db::Connection list = OpenFile(path);
        core::ListReader reader(entity.columns, entity.keyColumn);
        ASSERT_TRUE(reader.Fill(list, fill()));
        EXPECT_EQ(keysOf(reader), expected);
        EXPECT_EQ(reader.LastingTrouble(), QString());
    }
    for (int leaf : {0, 5}) {
        SCOPED_TRACE(leaf);
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("rusak.db"));
        ASSERT_TRUE(QFile::copy(path, copy));
        ASSERT_GT(testing_support::DamageTablePage(copy, entity.table, testing_support::DamagedPage::Leaf, leaf), 0);
        db::Connection list = OpenFile(copy);
        // The students that can be read one by one: the others lie on the damaged page.
        std::vector<bool> readable(kStudents);
        int unreadable = 0;
        for (int i = 0; i < kStudents; ++i) {
            db::Query one = list.Prepare(QStringLiteral("SELECT Nama FROM MasterSiswa WHERE Kode = ?"), {key(i)});
            while (one.Next()) {}
            readable[size_t(i)] = one.Error().isEmpty();
            if (!readable[size_t(i)]) ++unreadable;
        }
        ASSERT_GT(unreadable, 0);
        ASSERT_LT(unreadable, kStudents / 4);
        {
            db::Query whole = list.Prepare(fill().rowIds.sql, fill().rowIds.params);
            while (whole.Next()) {}
            ASSERT_FALSE(whole.Error().isEmpty()) << "the fill's own statement meets the page";
        }

        core::ListReader reader(entity.columns, entity.keyColumn);
        ASSERT_TRUE(reader.Fill(list, fill()));
        EXPECT_TRUE(reader.FillRead());
        const QStringList shown = keysOf(reader);
        QStringList readKeys, expectedKeys;
        for (const QString& k : shown)
            if (!k.isEmpty()) readKeys << k;
        for (int i = 0; i < kStudents; ++i)
            if (listed(i) && readable[size_t(i)]) expectedKeys << key(i);
        EXPECT_EQ(readKeys, expectedKeys) << "the rows it can read that meet the condition, in key order";
        EXPECT_EQ(shown.count(QString()), unreadable) << "blank: the rows of the damaged page";
        EXPECT_EQ(reader.LastingTrouble(),
                  QStringLiteral("file database tidak bisa dibaca atau ditulis, atau rusak "
                                 "(database disk image is malformed)"));
        for (int r = 0; r < reader.RowCount(); ++r)
            if (!reader.Row(r).present) {
                EXPECT_EQ(reader.Row(r).unreadReason, reader.LastingTrouble());
            }
    }
}

}  // namespace

namespace {

// Another program changes the list's table while the list stands open, its first window read:
// the rows read after show each cell by its column's name, never another column's value under
// its title; a table gone is said as lasting, not as waiting for the file.
TEST_F(ListReaderTest, ATableChangedByAnotherProgramWhileTheListIsOpenShowsNoCellUnderAnotherTitle) {
    const std::vector<core::ListColumn> columns = {
        {QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, core::CellDisplay::Trimmed},
        {QStringLiteral("Kelas"), 1200, {QStringLiteral("Kelas")}},
        {QStringLiteral("Alamat"), 1200, {QStringLiteral("Alamat")}},
        {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}},
    };
    const QString address = QStringLiteral("Jl. Mawar yang panjang sekali sampai ke ujung kota");
    struct Case {
        const char* change;
        // The cells of the last row once the change is made, or none when it cannot be read.
        std::optional<QStringList> lastCells;
    } cases[] = {
        // JK stands before Kelas and Alamat in the table: they move one place to the left.
        {"ALTER TABLE MasterSiswa DROP COLUMN JK", QStringList{key(kStudents - 3), "X", address, "Siswa 1497"}},
        {"ALTER TABLE MasterSiswa DROP COLUMN Alamat", QStringList{key(kStudents - 3), "X", "", "Siswa 1497"}},
        {"ALTER TABLE MasterSiswa RENAME TO MasterSiswaLama", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("sekolah.db"));
        ASSERT_TRUE(QFile::copy(path, copy));
        db::Connection list = OpenFile(copy);
        core::ListReader reader(columns, entity.keyColumn);
        ASSERT_TRUE(reader.Fill(list, fill()));
        ASSERT_GT(reader.RowCount(), core::ListReader::kWindow);
        ASSERT_EQ(reader.Row(0).cells, (QStringList{key(1), "X", address, "Siswa 1"}));
        QSignalSpy told(&reader, &core::ListReader::ReadingChanged);

        ASSERT_TRUE(OpenFile(copy).Execute(QString::fromLatin1(c.change)));
        const int last = reader.RowCount() - 1;  // a window not read before the change
        const core::ListRow& row = reader.Row(last);
        if (c.lastCells) {
            EXPECT_TRUE(row.present);
            EXPECT_EQ(row.cells, *c.lastCells);
            EXPECT_EQ(reader.LastingTrouble(), QString());
            continue;
        }
        EXPECT_FALSE(row.present);
        EXPECT_TRUE(row.unreadReason.contains(QStringLiteral("no such table: MasterSiswa")))
            << row.unreadReason.toStdString();
        EXPECT_EQ(reader.LastingTrouble(), row.unreadReason) << "said as lasting";
        EXPECT_EQ(reader.WaitingTrouble(), QString()) << "not as waiting for the file, to be read again";
        QCoreApplication::processEvents();
        EXPECT_EQ(told.count(), 1) << "told once the program is idle";
    }
}

}  // namespace
