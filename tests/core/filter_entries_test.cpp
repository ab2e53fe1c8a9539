// A filter combo's entries read from a sound file, from one with a damaged page of the table (the
// values of the rows that can be read, and a word that some could not), from a file another
// program holds and from one whose table is gone (no entries, and why).

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <set>

#include "core/filter_entries.h"
#include "tests/support/damaged_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/qstring_print.h"

namespace {

namespace ts = testing_support;

constexpr int kStudents = 1500;
const QString& kDamaged = testing_support::kDamagedFileCause;

QString key(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); }
// Forty classes, one of them written in two letter cases, and every eleventh student without one.
QVariant classOf(int i) {
    if (i % 11 == 0) return QVariant();
    if (i % 40 == 7) return i % 80 == 7 ? QStringLiteral("x-a") : QStringLiteral("X-A");
    return QStringLiteral("K%1").arg(i % 40, 2, 10, QLatin1Char('0'));
}

class FilterEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::Connection desk = ts::OpenFile(path);
        db::Transaction transaction(desk);
        db::Query insert = desk.Prepare(QStringLiteral(
            "INSERT INTO MasterSiswa (Kode, Nama, Kelas, T, Alamat) VALUES (?, 'Siswa', ?, ?, "
            "'Jl. Mawar yang panjang sekali sampai ke ujung kota dan kembali lagi')"));
        for (int i = 0; i < kStudents; ++i) {
            insert.Rebind({key(i), classOf(i), QStringLiteral("Kota %1").arg(i)});
            ASSERT_TRUE(insert.Exec());
        }
        ASSERT_TRUE(transaction.Commit());
    }
    // The values of `column` a read of each student's own row finds, letter case ignored.
    static std::set<QString> readableValues(const db::Connection& file, const QString& column,
                                            bool* someUnreadable) {
        std::set<QString> classes;
        *someUnreadable = false;
        for (int i = 0; i < kStudents; ++i) {
            db::Query one = file.Prepare(QStringLiteral("SELECT %1 FROM MasterSiswa WHERE Kode = ?").arg(column), {key(i)});
            if (one.Next() && !one.Value(0).isNull()) classes.insert(one.Text(0).toUpper());
            if (!one.Error().isEmpty()) *someUnreadable = true;
        }
        return classes;
    }
    static std::set<QString> upper(const QStringList& values) {
        std::set<QString> result;
        for (const QString& v : values) result.insert(v.toUpper());
        return result;
    }

    QTemporaryDir dir;
    QString path = ts::MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
    core::ListEntity entity = [] {
        core::ListEntity e;
        e.table = QStringLiteral("MasterSiswa");
        // A class is shared by many students; a birthplace here is each student's own.
        e.filters = {{QStringLiteral("TxtKelas"), QStringLiteral("Kelas"), 0, QStringLiteral("Kelas")},
                     {QStringLiteral("TxtT"), QStringLiteral("T"), 1700, QStringLiteral("T")}};
        return e;
    }();
};

// The sound file and a damaged page at each place that matters: the first stretch of rows, one
// in the middle, and the table's root (no row's value can be read).
TEST_F(FilterEntriesTest, ADamagedPageCostsOnlyTheValuesOfItsRowsAndIsSaid) {
    struct Case {
        const char* name;
        std::optional<ts::DamagedPage> page;
        int leaf;
    } cases[] = {
        {"sound", std::nullopt, 0},
        {"first leaf", ts::DamagedPage::Leaf, 0},
        {"a middle leaf", ts::DamagedPage::Leaf, 9},
        {"root", ts::DamagedPage::Root, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("salinan.db"));
        ASSERT_TRUE(QFile::copy(path, copy));
        if (c.page) {
            ASSERT_GT(ts::DamageTablePage(copy, entity.table, *c.page, c.leaf), 0);
        }
        const db::Connection file = ts::OpenFile(copy);
        for (int filter = 0; filter < 2; ++filter) {
            SCOPED_TRACE(filter);
            bool someUnreadable = false;
            const std::set<QString> expected =
                readableValues(file, entity.filters[size_t(filter)].column, &someUnreadable);
            ASSERT_EQ(someUnreadable, c.page.has_value());

            const core::ReadOutcome<core::FilterEntries> read = core::ReadFilterEntries(file, entity, filter);
            ASSERT_TRUE(read.Found());
            EXPECT_EQ(upper(read->values), expected) << "every value a row that can be read holds, no other";
            EXPECT_EQ(read->values.size(), qsizetype(expected.size())) << "each once, letter case ignored";
            EXPECT_EQ(read->unreadReason, c.page ? kDamaged : QString());
        }
    }
}

TEST_F(FilterEntriesTest, AHeldFileOrATableGoneGivesNoEntriesAndSaysWhy) {
    db::Connection file = ts::OpenFile(path);
    ASSERT_TRUE(file.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
    {
        db::Connection otherProgram = ts::OpenFile(path);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        const core::ReadOutcome<core::FilterEntries> held = core::ReadFilterEntries(file, entity, 0);
        ASSERT_TRUE(held.Failed());
        EXPECT_TRUE(held.Failure().Busy());
    }
    ts::RunOn(path, QStringLiteral("ALTER TABLE MasterSiswa RENAME TO SiswaLama"));
    const core::ReadOutcome<core::FilterEntries> gone = core::ReadFilterEntries(file, entity, 0);
    ASSERT_TRUE(gone.Failed());
    EXPECT_FALSE(gone.Failure().Busy());
    EXPECT_EQ(gone.Failure().words, QStringLiteral("no such table: MasterSiswa"));
}

}  // namespace
