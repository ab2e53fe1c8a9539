// A damaged page costs only its own rows, whichever page it is: a page of the table, of its key's
// index, or one of each; and whoever reads: a list's fill, a filter box or a pick list. Each is
// checked against what the damaged file still gives up one row at a time, through the table by
// the row's id and through the key's index by its code.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <set>

#include "core/filter_entries.h"
#include "core/list_reader.h"
#include "core/records.h"
#include "tests/support/damaged_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/qstring_print.h"

namespace {

namespace ts = testing_support;

constexpr int kStudents = 1500;
const QString& kDamaged = testing_support::kDamagedFileCause;

QString key(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); }
QString birthplace(int i) { return QStringLiteral("Kota %1").arg(i); }
// Every seventh student has an empty name and every eleventh none: neither is listed.
QVariant nameOf(int i) {
    if (i % 11 == 0) return QVariant();
    return i % 7 == 0 ? QString() : QStringLiteral("Siswa %1").arg(i);
}
bool listed(int i) { return i % 11 != 0 && i % 7 != 0; }

// What the damaged file gives up of each student, read one at a time.
struct Readable {
    std::vector<bool> table;  // its row, by its id
    std::vector<bool> index;  // its entry in the key's index, by its code
    bool TableDamaged() const { return std::count(table.begin(), table.end(), false) > 0; }
    bool IndexDamaged() const { return std::count(index.begin(), index.end(), false) > 0; }
    bool SomeLost() const {
        for (int i = 0; i < kStudents; ++i)
            if (!table[size_t(i)] && !index[size_t(i)]) return true;
        return false;
    }
};

class ReadAroundDamageTest : public ::testing::Test {
protected:
    // The students are written out of code order (every seventh code in turn), so that a page of
    // the table holds codes from all over the list, and a page of the index a stretch of it.
    void SetUp() override {
        db::Connection desk = ts::OpenFile(path);
        db::Transaction transaction(desk);
        db::Query insert = desk.Prepare(QStringLiteral(
            "INSERT INTO MasterSiswa (Kode, Nama, Kelas, T, Alamat) VALUES (?, ?, 'X', ?, "
            "'Jl. Mawar yang panjang sekali sampai ke ujung kota dan kembali lagi')"));
        ids.resize(kStudents);
        for (int n = 0; n < kStudents; ++n) {
            const int i = n * 7 % kStudents;
            insert.Rebind({key(i), nameOf(i), birthplace(i)});
            ASSERT_TRUE(insert.Exec());
            ids[size_t(i)] = desk.LastInsertRowId();
        }
        ASSERT_TRUE(transaction.Commit());
        keyIndex = desk.Scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                              "tbl_name = 'MasterSiswa' AND name LIKE 'sqlite_autoindex%'"))
                       .toString();
        ASSERT_FALSE(keyIndex.isEmpty());
    }

    Readable readable(const db::Connection& file) const {
        Readable r{std::vector<bool>(kStudents), std::vector<bool>(kStudents)};
        for (int i = 0; i < kStudents; ++i) {
            db::Query row = file.Prepare(
                QStringLiteral("SELECT Kode, Nama, T FROM MasterSiswa NOT INDEXED WHERE rowid = ?"), {ids[size_t(i)]});
            r.table[size_t(i)] = row.Next() && row.Text(0) == key(i);
            db::Query entry = file.Prepare(
                QStringLiteral("SELECT rowid FROM MasterSiswa INDEXED BY %1 WHERE Kode = ?").arg(keyIndex), {key(i)});
            r.index[size_t(i)] = entry.Next() && entry.Integer(0) == ids[size_t(i)];
        }
        return r;
    }

    QTemporaryDir dir;
    QString path = ts::MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
    std::vector<qint64> ids;  // each student's row id
    QString keyIndex;
    core::ListEntity entity = [] {
        core::ListEntity e;
        e.table = QStringLiteral("MasterSiswa");
        e.listedWhenFilled = QStringLiteral("Nama");
        e.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, core::CellDisplay::Trimmed},
                     {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}}};
        // A birthplace is each student's own: the entries show each row that was read.
        e.filters = {{QStringLiteral("TxtT"), QStringLiteral("T"), 0, QStringLiteral("T")}};
        return e;
    }();
};

TEST_F(ReadAroundDamageTest, EveryRowThatCanBeReadShowsWhicheverPageIsDamagedAndWhoeverReads) {
    struct Damage {
        const char* what;
        std::vector<int> tableLeaves, indexLeaves;
    } damages[] = {
        {"a table page", {5}, {}},
        {"the table's first page", {0}, {}},
        {"two table pages with one between", {3, 5}, {}},
        {"an index page", {}, {2}},
        {"the index's first page", {}, {0}},
        {"a page of each, rows on both", {5}, {0}},
        {"the first page of each", {0}, {0}},
        {"two table pages and an index page", {3, 5}, {1}},
    };

    // Each reader given the damaged file and what it gives up row by row.
    struct Reader {
        const char* who;
        std::function<void(const db::Connection&, const Readable&)> check;
    } readers[] = {
        {"a list's fill",
         [&](const db::Connection& file, const Readable& r) {
             const core::ListFill fill{entity.table, core::FillStatement(entity, {}, {}, core::Selecting::RowIds),
                                       core::FillCondition(entity, {})};
             {
                 db::Query whole = file.Prepare(fill.rowIds.sql, fill.rowIds.params);
                 while (whole.Next()) {}
                 ASSERT_FALSE(whole.Error().isEmpty()) << "the fill's own statement meets the damage";
             }
             core::ListReader reader(entity.columns, entity.keyColumn);
             ASSERT_TRUE(reader.Fill(file, fill));
             EXPECT_TRUE(reader.FillRead());
             reader.ReadAll();
             QStringList shown, expected;
             for (int row = 0; row < reader.RowCount(); ++row) {
                 const core::ListRow& read = reader.Row(row);
                 shown << (read.present ? read.storedKey : QString());
                 if (!read.present) {
                     EXPECT_EQ(read.unreadReason, kDamaged);
                 }
             }
             // In code order: each listed student whose row can be read, and a blank row for each
             // whose row cannot but whose code the index still holds.
             for (int i = 0; i < kStudents; ++i) {
                 if (r.table[size_t(i)] && listed(i)) expected << key(i);
                 if (!r.table[size_t(i)] && r.index[size_t(i)]) expected << QString();
             }
             EXPECT_EQ(shown, expected);
             EXPECT_EQ(reader.LastingTrouble(), expected.contains(QString()) ? kDamaged : QString())
                 << "said of the blank rows";
             EXPECT_EQ(reader.LeftOutTrouble(), r.SomeLost() ? kDamaged : QString())
                 << "said of the rows damaged both ways, which no row stands for";
         }},
        {"a filter box",
         [&](const db::Connection& file, const Readable& r) {
             const core::ReadOutcome<core::FilterEntries> entries = core::ReadFilterEntries(file, entity, 0);
             ASSERT_TRUE(entries.Found());
             std::set<QString> expected;
             for (int i = 0; i < kStudents; ++i)
                 if (r.table[size_t(i)]) expected.insert(birthplace(i));
             EXPECT_EQ(std::set<QString>(entries->values.begin(), entries->values.end()), expected);
             EXPECT_EQ(entries->values.size(), qsizetype(expected.size())) << "each once";
             EXPECT_EQ(entries->unreadReason, r.TableDamaged() ? kDamaged : QString());
         }},
        {"a pick list",
         [&](const db::Connection& file, const Readable& r) {
             const core::ReadOutcome<core::PickList> codes =
                 core::ReadPickList(file, entity.table, entity.keyColumn);
             ASSERT_TRUE(codes.Found());
             QStringList shown, expected;
             for (const QVariant& code : codes->codes) shown << code.toString();
             shown.sort();
             for (int i = 0; i < kStudents; ++i)
                 if (r.table[size_t(i)] || r.index[size_t(i)]) expected << key(i);
             EXPECT_EQ(shown, expected);
             EXPECT_EQ(codes->unreadReason, r.SomeLost() ? kDamaged : QString());
         }},
    };

    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("rusak.db"));
        ASSERT_TRUE(QFile::copy(path, copy));
        for (int leaf : damage.tableLeaves)
            ASSERT_GT(ts::DamageTablePage(copy, entity.table, ts::DamagedPage::Leaf, leaf), 0);
        for (int leaf : damage.indexLeaves)
            ASSERT_GT(ts::DamageTablePage(copy, keyIndex, ts::DamagedPage::Leaf, leaf), 0);
        const db::Connection file = ts::OpenFile(copy);
        const Readable r = readable(file);
        // The damage is what the case says: rows lost only where both kinds are damaged.
        ASSERT_EQ(r.TableDamaged(), !damage.tableLeaves.empty());
        ASSERT_EQ(r.IndexDamaged(), !damage.indexLeaves.empty());
        if (r.TableDamaged() && r.IndexDamaged()) {
            ASSERT_TRUE(r.SomeLost());
        }
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.who);
            reader.check(file, r);
        }
    }
}

}  // namespace
