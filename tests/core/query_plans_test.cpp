// The big tables are read through their indexes: every filter of the bill list, alone or with
// others, the imports' look-ups, and the payment desk's and its pickers' statements. Each plan is
// SQLite's own (EXPLAIN QUERY PLAN), on a new file and on an older file the upgrade has brought
// up to date, so that a change that loses an index, or statistics that mislead the planner, fails
// here. The statements are the program's own: the list's fill is built by the list's builder from
// the bill list's description, and the imports', the desk's and the bill run's are recorded as
// they run.

#include <sqlite3.h>

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

#include "bills/bb_tagihan.h"
#include "bills/bb_tagihan_import.h"
#include "core/bill_generation.h"
#include "core/globals.h"
#include "core/import_rows.h"
#include "core/list_query.h"
#include "core/payment.h"
#include "core/schema.h"
#include "forms/list_model.h"
#include "students/aa_siswa_import.h"
#include "tests/support/fixtures.h"

using namespace testing_support;

namespace {

// The plan SQLite chooses for a statement, one line per step; its values need not be bound.
QStringList planOf(const db::Connection& connection, const QString& sql) {
    QStringList steps;
    db::Query plan = connection.Prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    while (plan.Next()) steps << plan.Text("detail");
    EXPECT_TRUE(plan.Error().isEmpty()) << sql.toStdString() << ": " << plan.Error().toStdString();
    return steps;
}

// A step that reads the whole table, or the whole of one of its indexes.
bool scans(const QStringList& plan, const QString& table) {
    const QRegularExpression scan(QStringLiteral("^SCAN %1\\b").arg(table),
                                  QRegularExpression::CaseInsensitiveOption);
    return std::any_of(plan.begin(), plan.end(),
                       [&](const QString& step) { return scan.match(step).hasMatch(); });
}

// A step that finds rows of the table through the named index.
bool searchesWith(const QStringList& plan, const QString& index) {
    const QRegularExpression search(QStringLiteral("^SEARCH \\w+ USING (COVERING )?INDEX %1 ").arg(index),
                                    QRegularExpression::CaseInsensitiveOption);
    return std::any_of(plan.begin(), plan.end(),
                       [&](const QString& step) { return search.match(step).hasMatch(); });
}

std::string shown(const QString& sql, const QStringList& plan) {
    return (sql + QLatin1Char('\n') + plan.join(QLatin1Char('\n'))).toStdString();
}

// The statements a connection runs while this lives, each text once, as the program wrote it.
class RecordedStatements {
public:
    explicit RecordedStatements(const db::Connection& connection)
        : raw_(connection.handle()->raw()) {
        sqlite3_trace_v2(raw_, SQLITE_TRACE_STMT, &RecordedStatements::heard, this);
    }
    ~RecordedStatements() { sqlite3_trace_v2(raw_, 0, nullptr, nullptr); }
    RecordedStatements(const RecordedStatements&) = delete;
    RecordedStatements& operator=(const RecordedStatements&) = delete;

    // The recorded reads and writes of a table (not its inserts, which search nothing).
    QStringList On(const QString& table) const {
        const QRegularExpression names(QStringLiteral("\\b%1\\b").arg(table),
                                       QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        for (const QString& sql : texts_)
            if (names.match(sql).hasMatch() && !insert.match(sql).hasMatch()) found << sql;
        return found;
    }

private:
    static int heard(unsigned, void* self, void* statement, void*) {
        auto* recorder = static_cast<RecordedStatements*>(self);
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (!recorder->texts_.contains(sql)) recorder->texts_ << sql;
        return 0;
    }
    sqlite3* raw_;
    QStringList texts_;
};

const QStringList kBigTables = {QStringLiteral("TrsTagihan"), QStringLiteral("TrsKas")};

// The files the plans are checked on: one new, and one from before the bills' indexes, whose few
// bills have been analysed by SQLite (statistics that say every bill has the same school year
// and status), brought up to date by the upgrade the login runs.
enum class FileKind { New, UpgradedWithStaleStatistics };

class QueryPlans : public ::testing::TestWithParam<FileKind> {
protected:
    void SetUp() override {
        path = MakeDatabase(process.file(QStringLiteral("sekolah.db")));
        connection = OpenFile(path);
        AddStudent(connection, {QStringLiteral("26001"), QStringLiteral("Ani")});
        for (const char* kode : {"T-07", "T-08", "T-09"})
            AddBill(connection, {QString::fromLatin1(kode), QStringLiteral("26001"),
                                 QStringLiteral("SPP ") + QString::fromLatin1(kode)});
        if (GetParam() == FileKind::UpgradedWithStaleStatistics) {
            for (const core::IndexDefinition& index : core::SchemaIndexes()) {
                if (index.name != QLatin1String("TrsTagihan_SiswaKode_Status_Tanggal")) {
                    ASSERT_TRUE(connection.Execute(QStringLiteral("DROP INDEX %1").arg(index.name)));
                }
            }
            ASSERT_TRUE(connection.Execute(QStringLiteral("ANALYZE")));
            connection = db::Connection();
            core::DatabasePath = path;
            core::CreateTables();
            core::AddTableColumns();
            core::Conn = db::Connection();
            connection = OpenFile(path);
        }
    }

    CleanGlobals globals;
    RecordedProcess process;
    QString path;
    db::Connection connection;
};

INSTANTIATE_TEST_SUITE_P(Files, QueryPlans,
                         ::testing::Values(FileKind::New, FileKind::UpgradedWithStaleStatistics),
                         [](const auto& info) {
                             return info.param == FileKind::New ? "New" : "UpgradedWithStaleStatistics";
                         });

TEST_P(QueryPlans, EveryBillListFilterAloneOrWithOthersIsReadThroughAnIndex) {
    const core::ListEntity entity = bills::BillListDesign().entity;
    const auto filterColumn = [&](const QString& column) {
        for (size_t i = 0; i < entity.filters.size(); ++i)
            if (entity.filters[i].column == column) return int(i);
        ADD_FAILURE() << "no filter on " << column.toStdString();
        return 0;
    };
    struct Case {
        QStringList columns;  // the filters chosen; the others stay at "SEMUA"
        const char* index;    // the index the rows are found through
    } cases[] = {
        {{"Kelas"}, "TrsTagihan_Kelas_Kode"},
        {{"AkunKode"}, "TrsTagihan_AkunKode_Kode"},
        {{"Kategori"}, "TrsTagihan_Kategori_Kode"},
        {{"SiswaKode"}, "TrsTagihan_SiswaKode_Status_Tanggal"},
        {{"Status"}, "TrsTagihan_Status_Kode"},
        {{"TA"}, "TrsTagihan_TA_Kode"},
        // Of two filters the narrower leads: a class before a year, a student before anything.
        {{"Kelas", "TA"}, "TrsTagihan_Kelas_Kode"},
        {{"Kelas", "Status"}, "TrsTagihan_Kelas_Kode"},
        {{"AkunKode", "TA"}, "TrsTagihan_AkunKode_Kode"},
        {{"Kategori", "TA"}, "TrsTagihan_TA_Kode"},
        {{"Status", "TA"}, "TrsTagihan_TA_Kode"},
        {{"SiswaKode", "TA"}, "TrsTagihan_SiswaKode_Status_Tanggal"},
        {{"SiswaKode", "Status"}, "TrsTagihan_SiswaKode_Status_Tanggal"},
        {{"Kelas", "AkunKode", "Kategori", "SiswaKode", "Status", "TA"},
         "TrsTagihan_SiswaKode_Status_Tanggal"},
    };
    for (const Case& c : cases) {
        QStringList texts(qsizetype(entity.filters.size()), QStringLiteral("SEMUA"));
        for (const QString& column : c.columns) texts[filterColumn(column)] = QStringLiteral("x");
        const core::Statement fill = core::FillStatement(entity, texts, {}, core::Selecting::RowIds);
        const QStringList plan = planOf(connection, fill.sql);
        const QString index = QString::fromLatin1(c.index);
        EXPECT_FALSE(scans(plan, entity.table)) << shown(fill.sql, plan);
        EXPECT_TRUE(searchesWith(plan, index)) << shown(fill.sql, plan);
        // The order comes with the rows from a filter's own index; a student's few bills alone
        // are sorted.
        const bool sorted = plan.join(QLatin1Char('\n')).contains(QLatin1String("TEMP B-TREE"));
        EXPECT_EQ(sorted, index.startsWith(QLatin1String("TrsTagihan_SiswaKode"))) << shown(fill.sql, plan);
        // A single filter reads its ids (and codes) from the index alone.
        if (c.columns.size() == 1 && !sorted) {
            EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(QLatin1String("COVERING INDEX")))
                << shown(fill.sql, plan);
        }
    }
}

// The bill list reads the cells of a window by the rows' ids, and looks up by their keys the rows
// whose ids hold other records (the file numbered anew), through the key's index.
TEST_P(QueryPlans, TheBillListReadsItsRowsByIdAndLooksTheirKeysUpThroughTheKeysIndex) {
    const core::ListEntity entity = bills::BillListDesign().entity;
    forms::ListModel model(entity.columns, entity.keyColumn);
    ASSERT_TRUE(model.Load(connection, entity.table,
                           core::FillStatement(entity, {}, {}, core::Selecting::RowIds)));
    ASSERT_EQ(model.rowCount(), 3);
    for (const char* step : {"CREATE TEMP TABLE Salinan AS SELECT * FROM TrsTagihan", "DELETE FROM TrsTagihan",
                             "INSERT INTO TrsTagihan SELECT * FROM Salinan ORDER BY Kode DESC",
                             "DROP TABLE Salinan"})
        ASSERT_TRUE(connection.Execute(QString::fromLatin1(step))) << step;
    RecordedStatements recorded(connection);
    model.FetchAll();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.Row(0).storedKey, QStringLiteral("T-07"));
    bool keysLookedUp = false;
    for (const QString& sql : recorded.On(entity.table)) {
        const QStringList plan = planOf(connection, sql);
        EXPECT_FALSE(scans(plan, entity.table)) << shown(sql, plan);
        keysLookedUp = keysLookedUp || searchesWith(plan, QStringLiteral("sqlite_autoindex_TrsTagihan_1"));
    }
    EXPECT_TRUE(keysLookedUp) << recorded.On(entity.table).join(QLatin1Char('\n')).toStdString();

    // One student's bills lie far apart among the others': the window is read id by id.
    AddStudent(connection, {QStringLiteral("26002"), QStringLiteral("Budi")});
    for (int i = 1; i <= 8; ++i)
        AddBill(connection, {QStringLiteral("B-%1").arg(i), QStringLiteral("26002"), QStringLiteral("SPP")});
    AddBill(connection, {QStringLiteral("T-10"), QStringLiteral("26001"), QStringLiteral("SPP T-10")});
    QStringList texts(qsizetype(entity.filters.size()), QStringLiteral("SEMUA"));
    for (size_t i = 0; i < entity.filters.size(); ++i)
        if (entity.filters[i].column == QLatin1String("SiswaKode")) texts[qsizetype(i)] = QStringLiteral("26001");
    ASSERT_TRUE(model.Load(connection, entity.table, core::FillStatement(entity, texts, {}, core::Selecting::RowIds)));
    ASSERT_EQ(model.rowCount(), 4);
    RecordedStatements spread(connection);
    model.FetchAll();
    EXPECT_EQ(model.Row(3).storedKey, QStringLiteral("T-10"));
    bool byIds = false;
    for (const QString& sql : spread.On(entity.table)) {
        const QStringList plan = planOf(connection, sql);
        EXPECT_FALSE(scans(plan, entity.table)) << shown(sql, plan);
        byIds = byIds || sql.contains(QLatin1String("rowid IN"));
    }
    EXPECT_TRUE(byIds) << spread.On(entity.table).join(QLatin1Char('\n')).toStdString();
}

TEST_P(QueryPlans, EachImportFindsItsRowsByKeyAndByNameThroughAnIndex) {
    struct Case {
        const char* what;
        const forms::ImportDesign& design;
        core::ImportMode mode;
        QStringList cells;  // one row naming an existing record by its key or its name
        const char* index;
    } cases[] = {
        {"bills by code", bills::BillImportDesign(), core::ImportMode::UpdateColumn1Based,
         {"T-08", ""}, "sqlite_autoindex_TrsTagihan_1"},
        {"bills by name", bills::BillImportDesign(), core::ImportMode::UpdateColumn2Based,
         {"", "SPP T-08"}, "TrsTagihan_Nama"},
        {"students by code", students::StudentImportDesign(), core::ImportMode::UpdateColumn1Based,
         {"26001", ""}, "sqlite_autoindex_MasterSiswa_1"},
        {"students by name", students::StudentImportDesign(), core::ImportMode::UpdateColumn2Based,
         {"", "ani"}, "MasterSiswa_Nama"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::ImportRow row;
        row.sheetRow = 2;
        row.cells = c.cells;
        while (row.cells.size() < qsizetype(c.design.table.fields.size())) row.cells << QString();
        RecordedStatements recorded(connection);
        const core::ImportResult result = core::ImportRows(connection, c.design.table, c.mode, {row});
        ASSERT_TRUE(result.saved) << result.error.toStdString();
        EXPECT_EQ(result.changed, 1) << "the row found its record";

        const QString table = c.design.table.table;
        bool throughIndex = false;
        for (const QString& sql : recorded.On(table)) {
            const QStringList plan = planOf(connection, sql);
            EXPECT_FALSE(scans(plan, table)) << shown(sql, plan);
            throughIndex = throughIndex || searchesWith(plan, QString::fromLatin1(c.index));
        }
        EXPECT_TRUE(throughIndex) << recorded.On(table).join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(QueryPlans, ThePaymentDeskAndItsPickersReadBillsAndCashThroughIndexes) {
    RecordedStatements recorded(connection);
    ASSERT_TRUE(core::FindStudent(connection, QStringLiteral("26001")).record);
    ASSERT_TRUE(core::ListStudentBills(connection, QStringLiteral("26001")));
    ASSERT_TRUE(core::FindBill(connection, QStringLiteral("T-07")).record);
    // The student picker lists or searches the students, a small table read whole.
    for (const core::ListFill& fill : {core::StudentPickerFill(), core::StudentPickerSearch(QStringLiteral("ani"))}) {
        db::Query students = connection.Prepare(fill.rowIds.sql, fill.rowIds.params);
        while (students.Next()) {}
        ASSERT_TRUE(students.IsValid() && students.Error().isEmpty()) << students.Error().toStdString();
    }
    const auto pay = [&](const char* bill) {
        const QString code = QString::fromLatin1(bill);
        return core::SavePayment(
            connection, {QStringLiteral("26001"), QStringLiteral("Ani"), QStringLiteral("2026/2027"),
                         {{code, QStringLiteral("SPP ") + code, QStringLiteral("150000"),
                           QStringLiteral("4101"), QStringLiteral("SPP")}},
                         QStringLiteral("150000")});
    };
    const core::PaymentResult saved = pay("T-07");
    ASSERT_TRUE(saved.saved) << saved.message.toStdString();
    // A bill whose cash entry exists already: the desk looks the entry up to say so.
    ASSERT_TRUE(connection.Execute(QStringLiteral("INSERT INTO TrsKas (Kode) VALUES ('T-08')")));
    const core::PaymentResult refused = pay("T-08");
    ASSERT_FALSE(refused.saved);
    ASSERT_EQ(refused.failedBill, QStringLiteral("T-08"));

    QStringList indexesUsed;
    for (const QString& table : kBigTables) {
        const QStringList statements = recorded.On(table);
        EXPECT_FALSE(statements.isEmpty()) << table.toStdString();
        for (const QString& sql : statements) {
            const QStringList plan = planOf(connection, sql);
            EXPECT_FALSE(scans(plan, table)) << shown(sql, plan);
            indexesUsed << plan;
        }
    }
    // A student's bills through the desk's index, a bill and a cash entry by their code.
    for (const char* index : {"TrsTagihan_SiswaKode_Status_Tanggal", "sqlite_autoindex_TrsTagihan_1",
                              "sqlite_autoindex_TrsKas_1"})
        EXPECT_TRUE(searchesWith(indexesUsed, QString::fromLatin1(index)))
            << index << "\n" << indexesUsed.join(QLatin1Char('\n')).toStdString();
}

TEST_P(QueryPlans, TheBillRunFindsTheBillsItRaisedBeforeByTheirCode) {
    ASSERT_TRUE(connection.Execute(
        QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, "
                       "Jumlah, Kategori, TA) VALUES ('F1', 'SPP X-A', 'X-A', '4101', 'SPP', "
                       "'150000', 'Perbulan', '2026/2027')")));
    RecordedStatements recorded(connection);
    // The first run raises the year's bills, the second finds every one of them.
    for (qint64 added : {12, 0}) {
        const core::BillGenerationResult result = core::BillGeneration(connection).TautkanTagihan();
        ASSERT_TRUE(result.completed) << result.error.toStdString();
        EXPECT_EQ(result.added, added);
    }
    const QStringList statements = recorded.On(QStringLiteral("TrsTagihan"));
    EXPECT_FALSE(statements.isEmpty());
    for (const QString& sql : statements) {
        const QStringList plan = planOf(connection, sql);
        EXPECT_FALSE(scans(plan, QStringLiteral("TrsTagihan"))) << shown(sql, plan);
    }
}

}  // namespace
