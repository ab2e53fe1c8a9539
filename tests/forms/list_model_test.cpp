// The list model is a snapshot of its fill: the rows it holds and their order are fixed when it
// fills, whatever another desk does on the same file while the list is read part way; and it
// never keeps a read open between two reads, so another desk's write never waits on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <set>
#include <thread>
#include <tuple>
#include <functional>
#include <QFile>
#include <algorithm>

#include "core/list_query.h"
#include "forms/list_model.h"
#include "forms/report_list.h"
#include "tests/support/damaged_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/held_clock.h"
#include "tests/support/qstring_print.h"

namespace {

using testing_support::DamagedPage;
using testing_support::MakeDatabase;
using testing_support::OpenFile;

constexpr int kStudents = 3000;

QString key(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); }

// What a repair tool does: every student written again, in another order, so that each record
// keeps its key and gets another row id.
void dumpAndReload(db::Connection& connection, const char* order = "DESC") {
    for (const QString& step :
         {QStringLiteral("BEGIN"), QStringLiteral("CREATE TEMP TABLE Salinan AS SELECT * FROM MasterSiswa"),
          QStringLiteral("DELETE FROM MasterSiswa"),
          QStringLiteral("INSERT INTO MasterSiswa SELECT * FROM Salinan ORDER BY Kode ") + order,
          QStringLiteral("DROP TABLE Salinan"), QStringLiteral("COMMIT")})
        ASSERT_TRUE(connection.Execute(step)) << step.toStdString() << ": " << connection.LastError().toStdString();
}

class ListModelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
    db::Connection list = OpenFile(path);
    db::Connection otherDesk = OpenFile(path);
    // The students of class X with a name, in code order: a list with one filter.
    core::ListEntity entity = [] {
        core::ListEntity e;
        e.table = QStringLiteral("MasterSiswa");
        e.listedWhenFilled = QStringLiteral("Nama");
        e.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, core::CellDisplay::Trimmed},
                     {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}},
                     {QStringLiteral("Alamat"), 1200, {QStringLiteral("Alamat")}}};
        e.filters = {{QStringLiteral("TxtKelas"), QStringLiteral("Kelas"), 3360, QStringLiteral("Kelas")}};
        e.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama")};
        return e;
    }();
    forms::ListModel model{entity.columns, QStringLiteral("Kode")};

    // Every third student is of another class, and so never listed.
    void SetUp() override {
        db::Transaction transaction(otherDesk);
        db::Query insert = otherDesk.Prepare(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, Alamat) VALUES (?, ?, ?, 'Jl. Mawar')"));
        for (int i = 0; i < kStudents; ++i) {
            insert.Rebind({key(i), QStringLiteral("Siswa %1").arg(i), i % 3 == 2 ? "XI" : "X"});
            ASSERT_TRUE(insert.Exec());
        }
        ASSERT_TRUE(transaction.Commit());
    }

    bool load(const QString& kelas = QStringLiteral("X")) {
        return model.Load(list, entity.table,
                          core::FillStatement(entity, {kelas}, {}, core::Selecting::RowIds));
    }
    // The keys of the rows from `first` on, each row read as it is reached; then the list as the
    // program leaves it once idle.
    QStringList readOn(int first = 0) {
        for (int r = first; r < model.rowCount(); ++r) model.Row(r);
        QCoreApplication::processEvents();
        return keys();
    }
    QStringList keys() {
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r) shown << model.Row(r).storedKey;
        return shown;
    }
    void other(const QString& sql, const QVariantList& values = {}) {
        ASSERT_TRUE(otherDesk.Execute(sql, values)) << otherDesk.LastError().toStdString();
    }
    // The students of class X in code order: what the list of class X fills with.
    static QStringList classX() {
        QStringList keys;
        for (int i = 0; i < kStudents; ++i)
            if (i % 3 != 2) keys << key(i);
        return keys;
    }
    bool otherDeskWrites() {
        return otherDesk.Execute(QStringLiteral("UPDATE MasterSiswa SET Keterangan = 'dibaca' WHERE Kode = ?"),
                                 {key(0)});
    }
};

// Another desk changes the file while the list has read the first part of its rows: rows read
// keep what they showed, the rest show their records as they are now, and every row of the fill
// whose record still exists under its key is listed once, in the fill's order.
TEST_F(ListModelTest, AnotherDesksChangesNeitherRepeatNorHideRowsOfTheFill) {
    ASSERT_TRUE(load());
    const int filled = model.rowCount();
    ASSERT_EQ(filled, 2000);
    // The fill: every student of class X, in code order, numbered from 1.
    std::vector<int> fill;
    for (int i = 0; i < kStudents; ++i)
        if (i % 3 != 2) fill.push_back(i);

    // The rows are read a window at a time: the first four windows, and the list keeps them all.
    const int readPart = 4 * forms::ListModel::kWindow;
    static_assert(2000 <= forms::ListModel::kWindow * forms::ListModel::kWindowsKept);
    for (int r = 0; r < readPart; ++r) model.Row(r);
    const int lastRead = fill[readPart - 1];

    // What the other desk does, before and past the rows read: add students of class X whose
    // codes fall between those listed, delete students, move students out of the class, and
    // change codes so that they sort far ahead or far behind.
    std::map<int, QString> keyNow;  // by student, when it changed
    std::set<int> deleted;
    for (int i : {10, 600, 1500, 2500, 2999}) {
        other(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES (?, 'Baru', 'X')"),
              {key(i) + QStringLiteral("a")});
    }
    for (int i : {3, 30, 900, 1500, 2100, 2998}) {
        other(QStringLiteral("DELETE FROM MasterSiswa WHERE Kode = ?"), {key(i)});
        deleted.insert(i);
    }
    for (int i : {4, 901, 1800, 2701})
        other(QStringLiteral("UPDATE MasterSiswa SET Kelas = 'XI' WHERE Kode = ?"), {key(i)});
    for (auto [i, moved] : std::vector<std::pair<int, QString>>{
             {6, "ZZ-DEPAN"}, {1203, "ZZ-JAUH"}, {2400, "AA-BELAKANG"}, {7, "AA-AWAL"}}) {
        other(QStringLiteral("UPDATE MasterSiswa SET Kode = ? WHERE Kode = ?"), {moved, key(i)});
        keyNow[i] = moved;
    }

    QStringList expected;
    std::vector<int> numbers;
    for (size_t n = 0; n < fill.size(); ++n) {
        const int i = fill[n];
        const bool read = i <= lastRead;
        // Gone before its part was read: deleted, or its code changed, so that the record under
        // its id is no longer the one the fill listed.
        if (!read && (deleted.count(i) || keyNow.count(i))) continue;
        expected << key(i);
        numbers.push_back(int(n) + 1);
    }
    EXPECT_EQ(readOn(readPart), expected);
    EXPECT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), expected.size());
    std::vector<int> shownNumbers;
    for (int r = 0; r < model.rowCount(); ++r) shownNumbers.push_back(model.Row(r).number);
    EXPECT_EQ(shownNumbers, numbers) << "each row keeps its number in the fill";
    // The next fill shows the file as it is now: the students added, without those deleted or
    // moved out of the class.
    ASSERT_TRUE(load());
    EXPECT_EQ(model.rowCount(), 2000 + 5 - 6 - 4);
}

// The list's own delete and edit: the row deleted leaves a gap in "NO", the row rewritten keeps
// its place and number though its key now sorts elsewhere, and nothing is read twice.
TEST_F(ListModelTest, TheListsOwnDeleteAndEditKeepTheOtherRowsAndTheirNumbers) {
    ASSERT_TRUE(load());
    model.Row(0);
    // Class X: S00000, S00001, S00003, S00004, S00006, S00007, S00009 ...
    ASSERT_TRUE(list.Execute(QStringLiteral("DELETE FROM MasterSiswa WHERE Kode = ?"), {key(6)}));
    model.RemoveRow(4);
    ASSERT_TRUE(list.Execute(QStringLiteral("UPDATE MasterSiswa SET Kode = 'ZZZ' WHERE Kode = ?"), {key(7)}));
    model.RewriteRow(4, {QStringLiteral("ZZZ"), QStringLiteral("Siswa 7"), QString()}, QStringLiteral("ZZZ"));
    const QStringList shown = readOn();
    EXPECT_EQ(shown.size(), 1999);
    EXPECT_EQ(shown.count(QStringLiteral("ZZZ")), 1);
    EXPECT_EQ(shown.mid(3, 3), (QStringList{key(4), "ZZZ", key(9)}));
    EXPECT_EQ(model.Row(4).number, 6);
    EXPECT_EQ(model.index(3, 0).data().toString(), QStringLiteral("4"));
}

// Scrolling a long list from top to bottom page by page: between every two steps a desk with no
// busy timeout at all writes to the file, so no read is ever left open between two reads.
TEST_F(ListModelTest, AnotherDeskWritesBetweenEveryTwoStepsOfScrollingToTheEnd) {
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("PRAGMA busy_timeout = 0")));
    {
        // The test can see a held read: a statement stepped once and not finished stops it.
        db::Query held = list.Prepare(QStringLiteral("SELECT * FROM MasterSiswa"));
        ASSERT_TRUE(held.Next());
        EXPECT_FALSE(otherDeskWrites());
    }
    forms::ReportView view;
    view.setModel(&model);
    view.resize(700, 400);
    view.show();
    ASSERT_TRUE(load(QStringLiteral("SEMUA")));
    EXPECT_TRUE(otherDeskWrites());
    view.setCurrentIndex(model.index(0, 1));
    int steps = 0;
    while (view.currentIndex().row() < model.rowCount() - 1 && steps < 1000) {
        QTest::keyClick(&view, Qt::Key_PageDown);
        view.grab();  // the rows come into sight and are read
        ASSERT_TRUE(otherDeskWrites()) << "at row " << view.currentIndex().row();
        ++steps;
    }
    EXPECT_GT(steps, 20);
    EXPECT_EQ(model.index(model.rowCount() - 1, 1).data().toString(), key(kStudents - 1));
    EXPECT_LT(model.RowsHeld(), model.rowCount()) << "the rows scrolled past are let go";
}

// End, Ctrl+End and Home move at once to the last and the first row of the whole list, and the
// scroll bar covers every row from the first screen.
TEST_F(ListModelTest, EndReachesTheLastRowAtOnce) {
    forms::ReportView view;
    view.setModel(&model);
    view.resize(700, 400);
    view.show();
    ASSERT_TRUE(load());
    view.setCurrentIndex(model.index(0, 0));
    view.grab();
    const int rowHeight = view.rowHeight(0);
    EXPECT_GE(view.verticalScrollBar()->maximum() + view.viewport()->height() / rowHeight,
              model.rowCount() - 1);
    for (auto [key, modifiers, row] :
         std::vector<std::tuple<Qt::Key, Qt::KeyboardModifiers, int>>{
             {Qt::Key_End, Qt::NoModifier, 1999},
             {Qt::Key_Home, Qt::NoModifier, 0},
             {Qt::Key_End, Qt::ControlModifier, 1999},
             {Qt::Key_Home, Qt::ControlModifier, 0}}) {
        QTest::keyClick(&view, key, modifiers);
        EXPECT_EQ(view.currentIndex().row(), row) << key;
    }
    QTest::keyClick(&view, Qt::Key_End);
    view.grab();
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    // A line that comes below the rows by itself (a read that must wait) does not cover the row
    // the user stands on: at the end, or on the last row in sight in the middle of the list.
    auto inSight = [&view](int row) {
        return view.viewport()->rect().contains(view.visualRect(view.model()->index(row, 0)));
    };
    view.SetWarning(QStringLiteral("Data X pada baris yang kosong belum bisa dibaca"));
    view.grab();
    EXPECT_TRUE(inSight(1999));
    view.SetWarning(QString());
    QTest::keyClick(&view, Qt::Key_Home);
    view.grab();
    int lastInSight = 0;
    while (inSight(lastInSight + 1)) ++lastInSight;
    view.setCurrentIndex(model.index(lastInSight, 0));
    view.SetWarning(QStringLiteral("Data X pada baris yang kosong belum bisa dibaca"));
    view.grab();
    EXPECT_TRUE(inSight(lastInSight));
    view.SetWarning(QString());

    // Typing finds a row by its number, wherever the current cell stands, reading no rows on
    // the way.
    view.setCurrentIndex(model.index(0, 2));
    const int held = model.RowsHeld();
    QTest::keyClicks(&view, QStringLiteral("1500"));
    EXPECT_EQ(view.currentIndex().row(), 1499);
    EXPECT_EQ(view.currentIndex().column(), 2);
    EXPECT_LE(model.RowsHeld(), held + forms::ListModel::kWindow);
    EXPECT_EQ(model.index(1999, 0).data().toString(), QStringLiteral("2000"));
    EXPECT_EQ(model.index(1999, 1).data().toString(), key(2998));
}

// The list's own edit of a key: the row stays its record when its window was let go and is read
// again, the key it is now being the one it is known by.
TEST_F(ListModelTest, ARowWhoseKeyTheListItselfChangedStaysWhenItsWindowIsReadAgain) {
    ASSERT_TRUE(load(QStringLiteral("SEMUA")));
    ASSERT_GT(model.rowCount(), forms::ListModel::kWindow * forms::ListModel::kWindowsKept);
    ASSERT_EQ(model.Row(4).storedKey, key(4));
    ASSERT_TRUE(list.Execute(QStringLiteral("UPDATE MasterSiswa SET Kode = 'ZZZ' WHERE Kode = ?"), {key(4)}));
    model.RewriteRow(4, {QStringLiteral("ZZZ"), QStringLiteral("Siswa 4"), QString()}, QStringLiteral("ZZZ"));
    for (int r = 0; r < model.rowCount(); ++r) model.Row(r);  // its window is let go
    QCoreApplication::processEvents();
    ASSERT_EQ(model.rowCount(), kStudents);
    EXPECT_EQ(model.Row(4).storedKey, QStringLiteral("ZZZ"));
    EXPECT_TRUE(model.Row(4).present);
}

// A file dumped and loaded again (a repair tool) numbers every row anew while a list is open part
// way: the list shows its records, not those that now hold its ids nor an emptied list where its
// ids are no one's, each in its place, without filling again; a VACUUM, which may renumber too,
// leaves it showing them as well.
TEST_F(ListModelTest, AFileNumberedAnewWhileTheListIsOpenKeepsShowingItsRecordsInTheirPlaces) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"dump and reload", [this] { dumpAndReload(otherDesk); }},
        // The students of other classes deleted first: the reload numbers the rest 1, 2, 3 ...,
        // so that the ids of the list's last rows are no one's.
        {"delete, dump and reload",
         [this] {
             other(QStringLiteral("DELETE FROM MasterSiswa WHERE Kelas <> 'X'"));
             dumpAndReload(otherDesk, "ASC");
         }},
        {"VACUUM", [this] { other(QStringLiteral("VACUUM")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load());
        for (int r = 0; r < 2 * forms::ListModel::kWindow; ++r) model.Row(r);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        c.change();
        model.Row(model.rowCount() - 1);  // End first
        QCoreApplication::processEvents();
        EXPECT_EQ(readOn(), classX());
        for (int r : {0, 600, 1999}) {
            EXPECT_EQ(model.index(r, 0).data().toString(), QString::number(r + 1));
            EXPECT_EQ(model.index(r, 2).data().toString(),
                      QStringLiteral("Siswa %1").arg(classX()[r].mid(1).toInt()));
        }
        EXPECT_EQ(reset.count(), 0) << "not filled again";
        EXPECT_TRUE(model.FillRead());
        EXPECT_EQ(model.LastingTrouble(), QString());
    }
}

// The fault of a count that guesses: a file dumped and loaded again after one student was
// deleted, so that the students after it each take the id of the one before. Wherever the deleted
// student stood in its window, and whichever way the list is read, every other student stays in
// its place with its number, and the deleted one leaves. The list has three windows; its first
// screen was read before the file changed.
TEST(ListRenumbering, EverySurvivingRecordStaysInItsPlaceAndTheDeletedOneLeaves) {
    constexpr int kW = forms::ListModel::kWindow;
    constexpr int kRows = 2 * kW + 188;  // the last window part full
    struct Case {
        const char* where;
        int deleted;  // its place in the fill
    };
    const Case cases[] = {{"at the start of a window", kW},
                          {"in the middle of a window", kW + kW / 2},
                          {"past the middle of a window", kW + kW / 2 + 66},
                          {"at the end of a window", 2 * kW - 1},
                          {"in the last window", 2 * kW + 138},
                          {"the last row", kRows - 1}};
    core::ListEntity entity;
    entity.table = QStringLiteral("MasterSiswa");
    entity.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}},
                      {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}}};
    const core::Statement fill = core::FillStatement(entity, {}, {}, core::Selecting::RowIds);
    for (const bool backwards : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.where) + (backwards ? ", read backwards" : ", read forwards"));
            QTemporaryDir dir;
            const QString path = MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
            db::Connection list = OpenFile(path);
            db::Connection otherDesk = OpenFile(path);
            {
                db::Transaction transaction(otherDesk);
                for (int i = 0; i < kRows; ++i)
                    ASSERT_TRUE(otherDesk.Execute(
                        QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES (?, ?)"),
                        {key(i), QStringLiteral("Siswa %1").arg(i)}));
                ASSERT_TRUE(transaction.Commit());
            }
            forms::ListModel model{entity.columns, QStringLiteral("Kode")};
            ASSERT_TRUE(model.Load(list, entity.table, fill));
            ASSERT_EQ(model.rowCount(), kRows);
            model.Row(0);  // the first screen
            QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

            ASSERT_TRUE(otherDesk.Execute(QStringLiteral("DELETE FROM MasterSiswa WHERE Kode = ?"),
                                          {key(c.deleted)}));
            dumpAndReload(otherDesk, "ASC");
            ASSERT_EQ(otherDesk.Scalar(QStringLiteral("SELECT max(rowid) FROM MasterSiswa")).toInt(), kRows - 1)
                << "numbered anew from 1";

            for (int n = 0; n < kRows; ++n) model.Row(backwards ? kRows - 1 - n : n);
            QCoreApplication::processEvents();

            ASSERT_EQ(model.rowCount(), kRows - 1);
            for (int r = 0; r < model.rowCount(); ++r) {
                const int i = r < c.deleted ? r : r + 1;
                ASSERT_EQ(model.index(r, 0).data().toString(), QString::number(i + 1)) << "row " << r;
                ASSERT_EQ(model.index(r, 1).data().toString(), key(i)) << "row " << r;
                ASSERT_EQ(model.index(r, 2).data().toString(), QStringLiteral("Siswa %1").arg(i)) << "row " << r;
            }
            EXPECT_EQ(reset.count(), 0) << "not filled again";
            EXPECT_EQ(model.LastingTrouble(), QString());
        }
    }
}

// The smallest list that shows the fault: class X is S1, S3 and S5, S5 the newest student; another
// desk deletes S5 and S6 and adds ZZ, whose row id is the one S5 had. Row 3 is gone, whichever
// class ZZ is of; ZZ shows at the next fill when it is of class X.
TEST(ListIdentity, ARowWhoseIdWentToARecordAddedSinceIsGoneAsADeletedOne) {
    struct Case {
        const char* addedClass;
        QStringList nextFill;
    };
    for (const Case& c : {Case{"XI", {"S1", "S3"}}, Case{"X", {"S1", "S3", "ZZ"}}}) {
        SCOPED_TRACE(c.addedClass);
        QTemporaryDir dir;
        const QString path = MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
        db::Connection list = OpenFile(path);
        db::Connection otherDesk = OpenFile(path);
        for (const char* student : {"S1 X", "S2 XI", "S3 X", "S4 XI", "S5 X", "S6 XI"}) {
            const QStringList parts = QString::fromLatin1(student).split(QLatin1Char(' '));
            ASSERT_TRUE(otherDesk.Execute(
                QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES (?, 'Siswa', ?)"),
                {parts[0], parts[1]}));
        }
        core::ListEntity entity;
        entity.table = QStringLiteral("MasterSiswa");
        entity.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}},
                          {QStringLiteral("Kelas"), 900, {QStringLiteral("Kelas")}}};
        entity.filters = {{QStringLiteral("TxtKelas"), QStringLiteral("Kelas"), 0, QStringLiteral("Kelas")}};
        forms::ListModel model{entity.columns, QStringLiteral("Kode")};
        const core::Statement fill = core::FillStatement(entity, {"X"}, {}, core::Selecting::RowIds);
        ASSERT_TRUE(model.Load(list, entity.table, fill));
        ASSERT_EQ(model.rowCount(), 3);

        const QVariant s5 = otherDesk.Scalar(QStringLiteral("SELECT rowid FROM MasterSiswa WHERE Kode = 'S5'"));
        ASSERT_TRUE(otherDesk.Execute(QStringLiteral("DELETE FROM MasterSiswa WHERE Kode IN ('S5', 'S6')")));
        ASSERT_TRUE(otherDesk.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES ('ZZ', 'Baru', ?)"), {c.addedClass}));
        ASSERT_EQ(otherDesk.Scalar(QStringLiteral("SELECT rowid FROM MasterSiswa WHERE Kode = 'ZZ'")), s5)
            << "the fixture hands S5's id to ZZ";

        QStringList shown;
        model.ReadRows(0, model.rowCount() - 1);  // as a view reads the rows it shows
        for (int r = 0; r < model.rowCount(); ++r) shown << model.index(r, 1).data().toString();
        EXPECT_EQ(shown, (QStringList{"S1", "S3", ""}));
        EXPECT_FALSE(model.Row(2).present);
        EXPECT_EQ(model.Row(2).unreadReason, QString()) << "gone, not unreadable";
        QCoreApplication::processEvents();
        ASSERT_EQ(model.rowCount(), 2);
        EXPECT_EQ(model.Row(1).storedKey, QStringLiteral("S3"));
        EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("2"));
        ASSERT_TRUE(model.Load(list, entity.table, fill));
        model.FetchAll();
        QStringList next;
        for (int r = 0; r < model.rowCount(); ++r) next << model.Row(r).storedKey;
        EXPECT_EQ(next, c.nextFill);
    }
}

// A record another desk gave another code leaves the list, also when only the letter case of its
// code changed: the table finds "s3" for "S3", yet the list knows its row by the key exactly as
// stored. The same whether the file was also numbered anew.
TEST(ListIdentity, ARecordGivenItsCodeInOtherLettersLeavesTheListAsAnotherCode) {
    for (const bool renumbered : {false, true}) {
        SCOPED_TRACE(renumbered ? "dumped and loaded again" : "in place");
        QTemporaryDir dir;
        const QString path = MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
        db::Connection list = OpenFile(path);
        db::Connection otherDesk = OpenFile(path);
        for (const char* student : {"S1", "S3", "S5"})
            ASSERT_TRUE(otherDesk.Execute(
                QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES (?, 'Siswa')"), {student}));
        core::ListEntity entity;
        entity.table = QStringLiteral("MasterSiswa");
        entity.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}}};
        forms::ListModel model{entity.columns, QStringLiteral("Kode")};
        ASSERT_TRUE(model.Load(list, entity.table, core::FillStatement(entity, {}, {}, core::Selecting::RowIds)));
        ASSERT_TRUE(otherDesk.Execute(QStringLiteral("UPDATE MasterSiswa SET Kode = 's3' WHERE Kode = 'S3'")));
        if (renumbered) dumpAndReload(otherDesk);
        model.FetchAll();
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r) shown << model.Row(r).storedKey;
        EXPECT_EQ(shown, (QStringList{"S1", "S5"}));
        EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("3"));
    }
}

// A damaged page of the table: the fill still reads its ids and keys through the key's index.
// A window reaching the page is read again in smaller parts, so that exactly the rows that cannot
// be read stay unread, now and later, each saying why; every other row shows, those of the same
// window too; and the list says so once, lastingly. A damaged root page leaves every row unread.
TEST_F(ListModelTest, OnlyTheRowsADamagedPageKeepsFromBeingReadStayUnreadAndTheListSaysSo) {
    for (DamagedPage page : {DamagedPage::Leaf, DamagedPage::Root}) {
        SCOPED_TRACE(page == DamagedPage::Leaf ? "leaf" : "root");
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("rusak.db"));
        list = db::Connection();
        otherDesk = db::Connection();
        ASSERT_TRUE(QFile::copy(path, copy));
        ASSERT_GT(testing_support::DamageTablePage(copy, QStringLiteral("MasterSiswa"), page, 12), 0);
        list = OpenFile(copy);
        // The whole table in code order: a fill the key's index serves alone.
        core::ListEntity whole = entity;
        whole.listedWhenFilled.clear();
        ASSERT_TRUE(model.Load(list, whole.table,
                               core::FillStatement(whole, {"SEMUA"}, {}, core::Selecting::RowIds)));
        ASSERT_EQ(model.rowCount(), kStudents);
        // The rows that cannot be read: those whose record cannot be read alone.
        std::vector<bool> damaged(kStudents, false);
        std::set<int> damagedWindows;
        for (int i = 0; i < kStudents; ++i) {
            db::Query one = list.Prepare(QStringLiteral("SELECT * FROM MasterSiswa WHERE Kode = ?"), {key(i)});
            while (one.Next()) {}
            damaged[size_t(i)] = !one.Error().isEmpty();
            if (damaged[size_t(i)]) damagedWindows.insert(i / forms::ListModel::kWindow);
        }
        const auto unreadable = int(std::count(damaged.begin(), damaged.end(), true));
        ASSERT_GT(unreadable, 0);
        if (page == DamagedPage::Leaf) {
            ASSERT_LT(unreadable, forms::ListModel::kWindow / 2) << "one leaf: a part of a window";
            // Rows of a window that reaches the page, on other pages.
            int sameWindowReadable = 0;
            for (int i = 0; i < kStudents; ++i)
                if (!damaged[size_t(i)] && damagedWindows.count(i / forms::ListModel::kWindow)) ++sameWindowReadable;
            ASSERT_GT(sameWindowReadable, forms::ListModel::kWindow / 2);
        } else {
            ASSERT_EQ(unreadable, kStudents);
        }

        QSignalSpy told(&model, &forms::ListModel::ReadingChanged);
        for (int pass = 0; pass < 2; ++pass) {  // the second once the program was idle
            for (int r = 0; r < kStudents; ++r) {
                const forms::ListRow& row = model.Row(r);
                ASSERT_EQ(row.present, !damaged[size_t(r)]) << "row " << r << " " << row.unreadReason.toStdString() << " pass " << pass;
                ASSERT_EQ(row.unreadReason, damaged[size_t(r)] ? model.LastingTrouble() : QString()) << "row " << r;
                if (!damaged[size_t(r)]) {
                    ASSERT_EQ(row.storedKey, key(r));
                    ASSERT_EQ(model.index(r, 2).data().toString(), QStringLiteral("Siswa %1").arg(r));
                } else {
                    ASSERT_EQ(model.index(r, 1).data().toString(), QString());
                }
                ASSERT_EQ(model.index(r, 0).data().toString(), QString::number(r + 1));
            }
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(model.rowCount(), kStudents) << "an unread row is not a gone one";
        EXPECT_EQ(model.LastingTrouble(),
                  QStringLiteral("file database tidak bisa dibaca atau ditulis, atau rusak "
                                 "(database disk image is malformed)"));
        EXPECT_EQ(model.WaitingTrouble(), QString()) << "a damaged page is not waited for";
        EXPECT_EQ(told.count(), 1);
        list = OpenFile(path);
        otherDesk = OpenFile(path);
    }
}

// Another program holds the file past the list's busy timeout while a window a view shows is
// read: the rows stay unread, each saying why, and the list says it waits. It tries again by
// itself, waiting only a moment each time; once the file is free the rows are read and the views
// told, with no call from outside.
TEST_F(ListModelTest, AWindowReadWhileTheFileIsInUseIsReadByItselfOnceItIsFree) {
    testing_support::HeldClock clock;
    ASSERT_TRUE(load());
    model.Row(0);
    ASSERT_TRUE(list.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    QSignalSpy told(&model, &forms::ListModel::ReadingChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.ReadRows(700, 700);  // a view about to show it
    const forms::ListRow row = model.Row(700);
    const QString busy = QStringLiteral(
        "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");
    EXPECT_FALSE(row.present);
    EXPECT_EQ(row.unreadReason, busy);
    EXPECT_EQ(model.WaitingTrouble(), busy);
    EXPECT_EQ(model.LastingTrouble(), QString());
    EXPECT_EQ(model.index(700, 1).data().toString(), QString());
    EXPECT_EQ(model.index(700, 0).data().toString(), QStringLiteral("701"));
    QCoreApplication::processEvents();
    EXPECT_EQ(told.count(), 1);

    // Still held: a try or two fail, and the rows still wait.
    clock.Retry();
    clock.Retry();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.WaitingTrouble(), busy);
    EXPECT_FALSE(model.Row(700).present);
    EXPECT_EQ(list.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 20) << "the wait is the list's again";

    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("ROLLBACK")));
    const int heldBefore = model.RowsHeld();
    clock.Retry();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_GT(model.RowsHeld(), heldBefore) << "read by the list itself";
    const QModelIndex from = changed.first().at(0).toModelIndex(), to = changed.first().at(1).toModelIndex();
    EXPECT_LE(from.row(), 700);
    EXPECT_GE(to.row(), 700);
    EXPECT_EQ(from.column(), 0);
    EXPECT_EQ(to.column(), model.columnCount() - 1);
    EXPECT_EQ(to.row() - from.row() + 1, forms::ListModel::kWindow) << "the window waiting";
    EXPECT_EQ(model.WaitingTrouble(), QString());
    EXPECT_GT(told.count(), 1) << "the line is told to go";
    EXPECT_TRUE(model.Row(700).present);
    EXPECT_EQ(model.index(700, 1).data().toString(), classX()[700]);
    EXPECT_EQ(model.rowCount(), 2000);
}

// A fill whose statement cannot be read leaves an empty list and says so; the next fill that
// can be read shows the rows again.
TEST_F(ListModelTest, AFillThatCannotBeReadLeavesTheListEmptyAndFalse) {
    ASSERT_TRUE(load());
    other(QStringLiteral("ALTER TABLE MasterSiswa RENAME TO Simpan"));
    EXPECT_FALSE(load());
    EXPECT_EQ(model.rowCount(), 0);
    other(QStringLiteral("ALTER TABLE Simpan RENAME TO MasterSiswa"));
    EXPECT_TRUE(load());
    EXPECT_EQ(model.rowCount(), 2000);
    // Rows whose window cannot be read show nothing, and are read by themselves once the file
    // is back.
    other(QStringLiteral("ALTER TABLE MasterSiswa RENAME TO Simpan"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(model.index(0, 1).data().toString(), QString());
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("1"));
    other(QStringLiteral("ALTER TABLE Simpan RENAME TO MasterSiswa"));
    ASSERT_TRUE(changed.wait(core::kOwnReadRetryMs * 3));
    EXPECT_EQ(model.index(0, 1).data().toString(), key(0));
    EXPECT_EQ(model.rowCount(), 2000);
}

// A value with a line break or a tab shows on one line; every row stays one line high.
TEST(OneLine, LineBreaksAndTabsShowOnTheRowsOneLine) {
    struct Case {
        const char* stored;
        QString shown;
    };
    const QString mark(QChar(0x21B5));
    for (const Case& c : {Case{"Jl. Mawar 1", "Jl. Mawar 1"},
                          Case{"Jl. Mawar 1\r\nBandung", "Jl. Mawar 1" + mark + "Bandung"},
                          Case{"a\nb\rc\n\nd", "a" + mark + "b" + mark + "c" + mark + mark + "d"},
                          Case{"Kode\tNama", "Kode Nama"},
                          Case{"\r\n", mark},
                          Case{"", ""}})
        EXPECT_EQ(forms::OneLineText(QString::fromUtf8(c.stored)), c.shown) << c.stored;
    EXPECT_EQ(forms::OneLineText(QStringLiteral("a\u2028b\u0085c")), "a" + mark + "b" + mark + "c");
}

// A cell longer than any line shows is cut where no line reaches, never within a character, so
// that drawing it does not lay out the rest (a row of cells of 32,767 characters took seconds).
TEST(OneLine, ATextLongerThanAnyLineIsCutWhereNoLineReaches) {
    const QString ellipsis(QChar(0x2026));
    const QString longest(32767, QLatin1Char('x'));
    EXPECT_EQ(forms::OneLineText(longest), longest.left(forms::kMaxShownCharacters) + ellipsis);
    const QString lines = QStringLiteral("ab\r\n").repeated(10000);
    const QString shown = forms::OneLineText(lines);
    EXPECT_EQ(shown.size(), forms::kMaxShownCharacters * 3 / 4 + 1);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("ab") + QChar(0x21B5) + ellipsis));
    // An emoji across the cut is left out whole.
    const QString emoji = QString(forms::kMaxShownCharacters - 1, QLatin1Char('x')) + QStringLiteral("\U0001F600tail");
    EXPECT_EQ(forms::OneLineText(emoji), QString(forms::kMaxShownCharacters - 1, QLatin1Char('x')) + ellipsis);
    const QString exact(forms::kMaxShownCharacters, QLatin1Char('x'));
    EXPECT_EQ(forms::OneLineText(exact), exact) << "as long as a line may show: whole";
}

// The report lists filled row by row (the payment desk's pickers) show on one line the same way,
// and hand on the text as stored.
TEST(OneLine, AReportListRowHoldingALineBreakIsOneLineHigh) {
    QWidget window;
    QTreeWidget* list = forms::MakeReportList(&window, QRect(0, 0, 500, 200), window.font());
    forms::AddReportColumns(list, {{"NO", 400}, {"Kode", 1200}, {"Alamat", 2400}});
    forms::AddReportRow(list, {"1", "S01", "Jl. Mawar 1\r\nBandung"});
    forms::AddReportRow(list, {"2", "S02", "Jl. Melati 2"});
    window.show();
    list->doItemsLayout();
    EXPECT_EQ(list->visualItemRect(list->topLevelItem(0)).height(),
              list->visualItemRect(list->topLevelItem(1)).height());
    QStyleOptionViewItem option;
    option.initFrom(list);
    const QModelIndex cell = list->model()->index(0, 2);
    EXPECT_LE(list->itemDelegate()->sizeHint(option, cell).height(),
              list->itemDelegate()->sizeHint(option, list->model()->index(1, 2)).height());
    EXPECT_EQ(forms::ReportRow(list, 0).value(2), QStringLiteral("Jl. Mawar 1\r\nBandung"));
}

TEST_F(ListModelTest, ARowHoldingALineBreakIsOneLineHighLikeEveryOther) {
    other(QStringLiteral("UPDATE MasterSiswa SET Alamat = ? WHERE Kode = ?"),
          {QStringLiteral("Jl. Mawar 1\r\nBandung\r\n40111"), key(0)});
    forms::ReportView view;
    view.setModel(&model);
    view.resize(700, 400);
    view.show();
    ASSERT_TRUE(load());
    view.grab();
    const int oneLine = view.fontMetrics().height() + 4;
    EXPECT_EQ(view.rowHeight(0), oneLine);
    EXPECT_EQ(view.rowHeight(1), oneLine);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    EXPECT_LE(view.itemDelegate()->sizeHint(option, model.index(0, 3)).height(), oneLine);
    // What the list holds is the text as stored.
    EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("Jl. Mawar 1\r\nBandung\r\n40111"));
}

}  // namespace


// More windows wait for the file than the list keeps (the clerk went down the list and back to
// its top while another program held the file). Once the file is free the timer reads them all,
// and the first ones read are let go again for the last: the views are still told of every row
// that waited, so the rows on screen are shown, not left blank until something repaints them.
TEST_F(ListModelTest, EveryRowThatWaitedForTheFileIsToldOnceFreeThoughMoreWindowsWaitedThanAreKept) {
    testing_support::HeldClock clock;
    constexpr int kW = forms::ListModel::kWindow;
    core::ListEntity whole = entity;
    whole.listedWhenFilled.clear();
    ASSERT_TRUE(model.Load(list, whole.table, core::FillStatement(whole, {"SEMUA"}, {}, core::Selecting::RowIds)));
    ASSERT_EQ(model.rowCount(), kStudents);
    ASSERT_GT((kStudents + kW - 1) / kW, forms::ListModel::kWindowsKept) << "more windows than are kept";
    ASSERT_TRUE(list.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    // The end first, then up to the top, every row shown.
    for (int r = kStudents - 1; r >= 0; r -= kW) model.ReadRows(std::max(r - kW + 1, 0), kStudents - 1);
    ASSERT_FALSE(model.Row(0).present);
    ASSERT_EQ(model.index(0, 1).data().toString(), QString());

    std::set<int> told;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int r = from.row(); r <= to.row(); ++r) told.insert(r);
                     });
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("ROLLBACK")));
    clock.Retry();
    EXPECT_EQ(int(told.size()), kStudents) << "every row that waited";
    EXPECT_TRUE(told.count(0)) << "the top, on screen";
    EXPECT_EQ(model.WaitingTrouble(), QString());
    // What a view shows once told: it reads the rows it shows.
    model.ReadRows(0, 0);
    model.ReadRows(kStudents - 1, kStudents - 1);
    EXPECT_EQ(model.index(0, 1).data().toString(), key(0));
    EXPECT_EQ(model.index(kStudents - 1, 1).data().toString(), key(kStudents - 1));
}

// Keys of every size and make stay with their records when the file is numbered anew: the empty
// code, a code at the edge of each length the list notes in one byte or two, a code of 250
// letters, codes in other scripts, and a code another program wrote with a byte that is no UTF-8.
TEST(ListIdentity, KeysOfEverySizeAndMakeAreFoundAgainInAFileNumberedAnew) {
    QTemporaryDir dir;
    const QString path = MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
    db::Connection list = OpenFile(path);
    db::Connection otherDesk = OpenFile(path);
    struct Case {
        const char* name;
        QByteArray key;  // as stored
    };
    const Case cases[] = {
        {"kosong", QByteArray("")},
        {"satu", QByteArray("A")},
        {"127", QByteArray(127, 'b')},
        {"128", QByteArray(128, 'c')},
        {"250", QByteArray(250, 'd')},
        {"aksara lain", QStringLiteral("\u00D1o\u00F1o-\u00C4rzte-\u65E5\u672C").toUtf8()},
        {"bait liar", QByteArray("S\xFF" "1")},
        {"bait liar di akhir", QByteArray("S2\xC3")},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(otherDesk.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES (CAST(? AS TEXT), ?)"),
            {c.key, QString::fromLatin1(c.name)}))
            << c.name;
    core::ListEntity entity;
    entity.table = QStringLiteral("MasterSiswa");
    entity.orderBy = QStringLiteral("Nama");
    entity.columns = {{QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}}};
    forms::ListModel model{entity.columns, QStringLiteral("Kode")};
    ASSERT_TRUE(model.Load(list, entity.table, core::FillStatement(entity, {}, {}, core::Selecting::RowIds)));
    const int count = int(std::size(cases));
    ASSERT_EQ(model.rowCount(), count);
    dumpAndReload(otherDesk);
    model.FetchAll();
    QStringList shown, expected;
    for (int r = 0; r < model.rowCount(); ++r) shown << model.index(r, 1).data().toString();
    for (const Case& c : cases) expected << QString::fromLatin1(c.name);
    expected.sort();
    EXPECT_EQ(shown, expected);
}

// While the list knows the file to be held by another program, a window the clerk scrolls to
// soon after does not wait for it at all, and waits with the others: the program is not held up
// at every window passed. Later on it is given a moment again, never the connection's whole wait.
TEST_F(ListModelTest, WhileRowsWaitForTheFileAnotherWindowWaitsNoMoreAndJoinsThem) {
    testing_support::HeldClock clock;
    ASSERT_TRUE(load());
    model.Row(0);
    ASSERT_TRUE(list.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    const int waited = clock.MomentsWaited();
    model.ReadRows(300, 300);
    ASSERT_FALSE(model.Row(300).present);
    ASSERT_NE(model.WaitingTrouble(), QString());
    EXPECT_EQ(clock.MomentsWaited(), waited + 1);
    // The program's own long wait for the file.
    ASSERT_TRUE(list.Execute(QStringLiteral("PRAGMA busy_timeout = 60000")));
    model.ReadRows(1000, 1000);
    const forms::ListRow row = model.Row(1000);
    EXPECT_FALSE(row.present);
    EXPECT_EQ(row.unreadReason, model.WaitingTrouble());
    EXPECT_EQ(clock.MomentsWaited(), waited + 1) << "no moment of its own";
    EXPECT_EQ(list.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 60000) << "the connection's own wait again";
    clock.Move(core::kOwnReadQuietMs);
    model.ReadRows(1600, 1600);
    EXPECT_FALSE(model.Row(1600).present);
    EXPECT_EQ(clock.MomentsWaited(), waited + 2) << "a moment, once the quiet stretch is over";

    // The windows shown are read by the list itself once the file is free.
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("ROLLBACK")));
    model.ReadRows(300, 1600);
    clock.Retry();
    EXPECT_TRUE(model.WaitingTrouble().isEmpty());
    EXPECT_TRUE(model.Row(300).present);
    EXPECT_TRUE(model.Row(1000).present);
    EXPECT_EQ(model.index(1000, 1).data().toString(), classX()[1000]);
    EXPECT_EQ(list.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 60000);
}
