// The list model reads its rows as the view needs them, and lets go of its statement when it is
// left unread for a moment, so that a half-read list never holds up another program's writes.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/list_query.h"
#include "forms/list_model.h"
#include "tests/support/fixtures.h"

namespace {

using testing_support::MakeDatabase;
using testing_support::OpenFile;

class ListModelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
    db::Connection list = OpenFile(path);
    db::Connection otherDesk = OpenFile(path);
    core::ListEntity entity = [] {
        core::ListEntity e;
        e.table = QStringLiteral("MasterKelas");
        e.listedWhenFilled = QStringLiteral("Kode");
        e.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")},
                      core::CellDisplay::Trimmed}};
        return e;
    }();
    forms::ListModel model{entity.columns, QStringLiteral("Kode")};

    void SetUp() override { fill(); }
    void fill() {
        list.Execute(QStringLiteral("DELETE FROM MasterKelas"));
        db::Transaction transaction(list);
        for (int i = 0; i < 600; ++i)
            list.Execute(QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES (?, 'x')"),
                         {key(i)});
        transaction.Commit();
    }
    static QString key(int i) { return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')); }
    void load() { model.Load(list, core::FillStatement(entity, {}), true); }
    QStringList keys() {
        model.FetchAll();
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r) shown << model.Row(r).storedKey;
        return shown;
    }
    QStringList expected(const QStringList& without = {}, const QStringList& with = {}) {
        QStringList all;
        for (int i = 0; i < 600; ++i)
            if (!without.contains(key(i))) all << key(i);
        all << with;
        all.sort();
        return all;
    }
    bool otherDeskWrites() {
        return otherDesk.Execute(QStringLiteral("UPDATE MasterKelas SET Nama = 'y' WHERE Kode = ?"),
                                 {key(599)});
    }
};

TEST_F(ListModelTest, AParkedListLetsAnotherProgramWriteAndReadsOnWhereItLeftOff) {
    otherDesk.Execute(QStringLiteral("PRAGMA busy_timeout = 50"));
    load();
    ASSERT_EQ(model.rowCount(), forms::ListModel::kBatch);
    EXPECT_TRUE(model.canFetchMore());
    EXPECT_FALSE(otherDeskWrites()) << "a half-read statement holds the file";
    model.Park();
    EXPECT_TRUE(model.Parked());
    EXPECT_TRUE(otherDeskWrites());
    EXPECT_EQ(keys(), expected());
    EXPECT_EQ(model.Row(599).number, 600);
    EXPECT_FALSE(model.canFetchMore());
}

TEST_F(ListModelTest, RowsDeletedOrMovedWhileParkedAreNeitherSkippedNorShownTwice) {
    struct Case {
        const char* what;
        bool park;
    };
    for (const Case& c : {Case{"parked", true}, Case{"still open", false}}) {
        SCOPED_TRACE(c.what);
        fill();
        load();
        // The list deletes row 5 and edits row 7 to a key far ahead and row 9 to one behind.
        ASSERT_TRUE(list.Execute(QStringLiteral("DELETE FROM MasterKelas WHERE Kode = ?"), {key(5)}));
        model.RemoveRow(5);
        ASSERT_TRUE(list.Execute(QStringLiteral("UPDATE MasterKelas SET Kode = 'Z-AHEAD' WHERE Kode = ?"),
                                 {key(7)}));
        model.RewriteRow(6, {QStringLiteral("Z-AHEAD")}, QStringLiteral("Z-AHEAD"));
        ASSERT_TRUE(list.Execute(QStringLiteral("UPDATE MasterKelas SET Kode = 'A-BEHIND' WHERE Kode = ?"),
                                 {key(9)}));
        model.RewriteRow(8, {QStringLiteral("A-BEHIND")}, QStringLiteral("A-BEHIND"));
        if (c.park) model.Park();
        QStringList shown = keys();
        shown.sort();
        EXPECT_EQ(shown, expected({key(5), key(7), key(9)}, {QStringLiteral("A-BEHIND"), QStringLiteral("Z-AHEAD")}));
    }
}

}  // namespace
