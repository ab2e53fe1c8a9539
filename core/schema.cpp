#include "core/schema.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

#include "core/connection.h"
#include "core/globals.h"

namespace core {
namespace {

// Text compares without regard to letter case everywhere: the program looks up "Lunas" with
// 'LUNAS' and finds codes typed in either case. Dates are kept as ISO text.
QString definition(const ColumnDefinition& column) {
    switch (column.type) {
        case ColumnType::Key: return column.name + QStringLiteral(" TEXT COLLATE NOCASE");
        case ColumnType::Date: return column.name + QStringLiteral(" DATETIME");
        case ColumnType::Text: break;
    }
    return column.name + QStringLiteral(" TEXT COLLATE NOCASE");
}

std::vector<ColumnDefinition> columns(std::initializer_list<const char*> names) {
    std::vector<ColumnDefinition> result{{QStringLiteral("Kode"), ColumnType::Key}};
    for (const char* name : names) {
        QString text = QString::fromLatin1(name);
        if (text.endsWith(QLatin1String(" D")))
            result.push_back({text.chopped(2), ColumnType::Date});
        else
            result.push_back({text, ColumnType::Text});
    }
    return result;
}

// The upgrade steps in the order they run. MasterKelas's key comes twice, as it always did.
const std::vector<TableColumns>& upgradeSteps() {
    static const std::vector<TableColumns> steps = {
        {QStringLiteral("MasterSiswa"),
         columns({"Nama", "JK", "T", "TL", "Agama", "Alamat", "Keterangan", "Kelas", "Kategori",
                  "TA", "TA1", "TA2", "TA3"})},
        {QStringLiteral("MasterKelas"), columns({"Nama"})},
        {QStringLiteral("MasterAkun"), columns({"Nama", "Kategori"})},
        {QStringLiteral("MasterAkunTagihan"),
         columns({"Nama", "Kelas", "AkunKode", "AkunNama", "Jumlah", "Kategori", "TA"})},
        {QStringLiteral("TrsTagihan"),
         columns({"Tanggal D", "Waktu D", "Nama", "Kelas", "AkunKode", "AkunNama", "Kategori",
                  "SiswaKode", "SiswaNama", "Jumlah", "Dibayar", "Kurang", "Status", "TA",
                  "TanggalJT D", "WaktuJT D", "TanggalLunas D", "WaktuLunas D"})},
        {QStringLiteral("TrsKas"),
         columns({"Nama", "Tanggal D", "Waktu D", "PihakKode", "PihakNama", "KasMasuk",
                  "KasKeluar", "Jumlah", "Keterangan", "AkunKode", "AkunNama", "Kategori",
                  "TA"})},
        {QStringLiteral("MasterJK"), columns({})},
        {QStringLiteral("MasterAgama"), columns({})},
        {QStringLiteral("MasterKelas"), columns({})},
        {QStringLiteral("MasterKategori"), columns({})},
        {QStringLiteral("MasterTA"), columns({})},
        {QStringLiteral("MasterAkunKategori"), columns({})},
    };
    return steps;
}

// One run of the schema's steps: how long each statement waits for a file another program
// holds, and the hold it met, which ends the run.
struct StepRun {
    explicit StepRun(OpeningWait w) : wait(w) {}
    OpeningWait wait;
    std::optional<ReadFailure> held;
    // A moment's run: each statement waits a moment at most while this stands, until a long step
    // is told (its window is up then, and a write may wait as long as a save would).
    std::optional<db::ShortBusyWait> moment;
    bool longStepTold = false;

    void waitAMoment() {
        if (wait == OpeningWait::Moment && !longStepTold && !moment) moment.emplace(Conn, OwnReads().WaitMs());
    }
    void waitFully() { moment.reset(); }
    // Notes the first hold met; whether `failure` is one.
    bool heldBy(const ReadFailure& failure) {
        if (!failure.Busy()) return false;
        if (!held) {
            held = failure;
            if (wait == OpeningWait::Moment) OwnReads().FoundHeld();
        }
        return true;
    }
};

// Opens the connection anew and runs `work` in one transaction: committing each statement alone
// writes and syncs the journal dozens of times. A statement that fails (the table or column
// exists) undoes only itself. The transaction takes the file only once a statement writes: on a
// file up to date, which is every start but the first of a version, nothing is written and a
// start neither waits for another desk's save nor holds it up.
// False, running nothing, when the file could not be opened (the connection open before is kept
// for the reads that follow when the file was only held; see OpenConnection), or when it was
// found held as the transaction first read it: every statement would meet the hold again.
bool inOneTransaction(StepRun& run, const std::function<void()>& work) {
    ReadFailure why;
    if (!OpenConnection(run.wait, &why)) {
        if (why.Busy()) run.held = why;
        return false;
    }
    run.waitAMoment();
    struct FullWaitAfter {
        StepRun& run;
        ~FullWaitAfter() { run.waitFully(); }
    } fullWaitAfter{run};  // ended after the transaction
    db::Transaction transaction(Conn, db::Transaction::Takes::FirstWrite);
    // The file read once first: a hold that began since the opening is met here, once; and from
    // here the transaction reads the file as it found it, so no read of the steps meets a hold.
    {
        db::Query first = Conn.Prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!first.Next() && run.heldBy(ReadFailure::Of(first))) return false;
    }
    work();
    transaction.Commit();
    // A commit, or a write of the work (a key's rebuild), that met the file held ends the run.
    run.heldBy(ReadFailure::Of(Conn));
    return !run.held;
}

// Runs each statement, skipping its failure; false, leaving the rest, at the first that met the
// file held.
bool runIgnoringFailures(StepRun& run, const QStringList& statements) {
    for (const QString& statement : statements)
        if (!Conn.Execute(statement) && run.heldBy(ReadFailure::Of(Conn))) return false;
    return true;
}

QString quoted(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

bool isKode(const db::ColumnInfo& column) {
    return column.name.compare(QLatin1String("Kode"), Qt::CaseInsensitive) == 0;
}

// Whether a table has a Kode column that is not its key alone. A missing table has no columns.
bool lacksKey(const std::vector<db::ColumnInfo>& columns) {
    auto kode = std::find_if(columns.begin(), columns.end(), isKode);
    if (kode == columns.end()) return false;  // no table, or no Kode to make the key of
    const bool keyed = kode->keyPosition == 1 &&
                       std::none_of(columns.begin(), columns.end(), [](const db::ColumnInfo& c) {
                           return c.keyPosition > 1;
                       });
    return !keyed;
}

bool indexExists(const db::Connection& connection, const QString& name) {
    return connection
               .Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                      "AND name = ? COLLATE NOCASE"),
                       {name})
               .toInt() > 0;
}

// What in the table's definition a rebuild from its column list would not carry over; empty
// when nothing.
QString definitionObstacle(const db::Connection& connection, const QString& table,
                           const std::vector<db::ColumnInfo>& columns) {
    for (const db::ColumnInfo& column : columns) {
        if (column.generated) return QStringLiteral("a generated column");
        if (column.keyPosition > 0) return QStringLiteral("a primary key of its own");
    }
    if (connection.Scalar(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_list(?)"), {table})
            .toInt() > 0)
        return QStringLiteral("foreign keys");
    if (connection.Scalar(QStringLiteral("SELECT count(*) FROM pragma_index_list(?) WHERE "
                                         "origin <> 'c'"),
                          {table})
            .toInt() > 0)
        return QStringLiteral("a UNIQUE constraint");
    if (connection.Scalar(QStringLiteral("SELECT strict FROM pragma_table_list(?)"), {table})
            .toInt() != 0)
        return QStringLiteral("STRICT typing");
    // A CHECK can only be seen in the definition's text; a column merely named so is taken for
    // one too, which leaves such a table alone rather than risk losing a constraint.
    static const QRegularExpression check(QStringLiteral("\\bCHECK\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString sql =
        connection
            .Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                   "name = ? COLLATE NOCASE"),
                    {table})
            .toString();
    if (check.match(sql).hasMatch()) return QStringLiteral("a CHECK constraint");
    return {};
}

QString columnDefinition(const db::ColumnInfo& column) {
    // The key as the create statement makes it.
    if (isKode(column)) return quoted(column.name) + QStringLiteral(" TEXT NOT NULL COLLATE NOCASE PRIMARY KEY");
    QString definition = quoted(column.name);
    if (!column.type.isEmpty()) definition += QLatin1Char(' ') + column.type;
    if (column.notNull) definition += QStringLiteral(" NOT NULL");
    if (!column.defaultValue.isEmpty())
        definition += QStringLiteral(" DEFAULT (") + column.defaultValue + QLatin1Char(')');
    if (column.collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
        definition += QStringLiteral(" COLLATE ") + column.collation;
    return definition;
}

// Copies the table into a new one whose Kode is the key, and puts the copy in its place. All
// inside a savepoint that is rolled back when any step fails or a row would be missing.
bool rebuildWithKey(db::Connection& connection, const QString& table,
                    const std::vector<db::ColumnInfo>& columns) {
    const QString copy = table + QStringLiteral("_kunci_baru");
    QStringList definitions, names;
    for (const db::ColumnInfo& column : columns) {
        definitions << columnDefinition(column);
        names << quoted(column.name);
    }
    QStringList dependents;  // the table's own indexes and triggers, remade after the rename
    {
        db::Query query = connection.Prepare(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND "
                           "type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY type"),
            {table});
        while (query.Next()) dependents << query.Text(0);
    }
    const QString countRows = QStringLiteral("SELECT count(*) FROM %1");
    const qlonglong rows = connection.Scalar(countRows.arg(quoted(table))).toLongLong();

    if (!connection.Execute(QStringLiteral("SAVEPOINT kode_kunci"))) return false;
    // Renaming the copy must not check views that name the table while it is away.
    const bool legacyRename =
        connection.Scalar(QStringLiteral("PRAGMA legacy_alter_table")).toInt() != 0;
    connection.Execute(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    bool done =
        connection.Execute(QStringLiteral("CREATE TABLE %1 (%2)")
                               .arg(quoted(copy), definitions.join(QStringLiteral(", ")))) &&
        connection.Execute(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
                               .arg(quoted(copy), names.join(QStringLiteral(", ")), quoted(table))) &&
        connection.Scalar(countRows.arg(quoted(copy))).toLongLong() == rows &&
        connection.Execute(QStringLiteral("DROP TABLE %1").arg(quoted(table))) &&
        connection.Execute(
            QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(copy), quoted(table)));
    for (const QString& sql : dependents) done = done && connection.Execute(sql);
    if (!done) connection.Execute(QStringLiteral("ROLLBACK TO kode_kunci"));
    connection.Execute(QStringLiteral("RELEASE kode_kunci"));
    connection.Execute(legacyRename ? QStringLiteral("PRAGMA legacy_alter_table = ON")
                                    : QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    return done;
}

// Replaces the bills' rows of sqlite_stat1 with the figures of SchemaIndexes() in one transaction,
// unless the file holds them already. Returns false when they could not be written.
bool setPlannerStatistics(db::Connection& connection) {
    // The key's own index counts too: without its row the planner would not know the table's size.
    const QString keyIndex = QStringLiteral("sqlite_autoindex_TrsTagihan_1");
    std::vector<std::pair<QString, QString>> rows = {{keyIndex, QStringLiteral("400000 1")}};
    for (const IndexDefinition& index : SchemaIndexes())
        if (index.table == QLatin1String("TrsTagihan") && !index.statistics.isEmpty())
            rows.push_back({index.name, index.statistics});

    // Only the indexes the file has: a table whose key is still a plain column has no key index.
    const auto present = [&](const QString& index) {
        return connection
                   .Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                          "AND name = ? AND tbl_name = 'TrsTagihan' COLLATE NOCASE"),
                           {index})
                   .toInt() > 0;
    };
    std::erase_if(rows, [&](const auto& row) { return !present(row.first); });

    // Nothing is written when the file holds these rows already, and no others for the table.
    if (connection.TableExists(QStringLiteral("sqlite_stat1"))) {
        QStringList stored, wanted;
        db::Query query = connection.Prepare(QStringLiteral(
            "SELECT idx, stat FROM sqlite_stat1 WHERE tbl = 'TrsTagihan' ORDER BY idx"));
        while (query.Next()) stored << query.Text(0) + QLatin1Char('=') + query.Text(1);
        for (const auto& [index, statistics] : rows) wanted << index + QLatin1Char('=') + statistics;
        wanted.sort();
        if (query.Error().isEmpty() && stored == wanted) return true;
    }

    db::Transaction transaction(connection);
    // Analysing the schema table alone makes sqlite_stat1 when it is missing, reading no table.
    bool done = transaction.IsActive() &&
                connection.Execute(QStringLiteral("ANALYZE sqlite_master")) &&
                connection.Execute(QStringLiteral("DELETE FROM sqlite_stat1 WHERE tbl = 'TrsTagihan'"));
    for (const auto& [index, statistics] : rows)
        done = done && connection.Execute(
                           QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES "
                                          "('TrsTagihan', ?, ?)"),
                           {index, statistics});
    done = done && transaction.Commit();
    // The statistics are read with the schema: the connection reads them again now.
    return done && connection.Execute(QStringLiteral("ANALYZE sqlite_master"));
}

}  // namespace

const QStringList& CreateTableStatements() {
    static const QStringList statements = [] {
        QStringList result;
        for (const char* table :
             {"MasterSiswa", "MasterKelas", "MasterAkun", "MasterAkunKategori",
              "MasterAkunTagihan", "TrsTagihan", "TrsKas", "MasterJK", "MasterAgama",
              "MasterKelas", "MasterKategori", "MasterTA"})
            // SQLite has no table without columns; the key is made here, as the key it must be.
            result << QStringLiteral("CREATE TABLE %1 (Kode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY)")
                          .arg(QString::fromLatin1(table));
        return result;
    }();
    return statements;
}

const QStringList& AddColumnStatements() {
    static const QStringList statements = [] {
        QStringList result;
        for (const TableColumns& step : upgradeSteps())
            for (const ColumnDefinition& column : step.columns)
                result << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                              .arg(step.table, definition(column));
        return result;
    }();
    return statements;
}

const std::vector<IndexDefinition>& SchemaIndexes() {
    // The average rows per value are those of a big school (2,000 students in 40 classes, ten fee
    // accounts, three school years, 400,000 bills): what tells the planner that a student's
    // bills are few and a school year's many, so that of two filters it reads the narrower.
    static const std::vector<IndexDefinition> indexes = {
        // The payment desk lists a student's bills, unpaid first.
        {QStringLiteral("TrsTagihan_SiswaKode_Status_Tanggal"), QStringLiteral("TrsTagihan"),
         QStringLiteral("SiswaKode, Status, Tanggal"), QStringLiteral("400000 200 100 12")},
        // Each of the bill list's filters, followed by the list's order: the rows one filter
        // selects are read in order from the index alone.
        {QStringLiteral("TrsTagihan_Kelas_Kode"), QStringLiteral("TrsTagihan"),
         QStringLiteral("Kelas, Kode"), QStringLiteral("400000 10000 1")},
        {QStringLiteral("TrsTagihan_AkunKode_Kode"), QStringLiteral("TrsTagihan"),
         QStringLiteral("AkunKode, Kode"), QStringLiteral("400000 40000 1")},
        {QStringLiteral("TrsTagihan_Kategori_Kode"), QStringLiteral("TrsTagihan"),
         QStringLiteral("Kategori, Kode"), QStringLiteral("400000 200000 1")},
        {QStringLiteral("TrsTagihan_Status_Kode"), QStringLiteral("TrsTagihan"),
         QStringLiteral("Status, Kode"), QStringLiteral("400000 200000 1")},
        {QStringLiteral("TrsTagihan_TA_Kode"), QStringLiteral("TrsTagihan"),
         QStringLiteral("TA, Kode"), QStringLiteral("400000 133334 1")},
        // The bill import's second mode finds a bill by name, once a row.
        {QStringLiteral("TrsTagihan_Nama"), QStringLiteral("TrsTagihan"), QStringLiteral("Nama"),
         QStringLiteral("400000 1")},
        // The cash journal by date.
        {QStringLiteral("TrsKas_Tanggal"), QStringLiteral("TrsKas"), QStringLiteral("Tanggal"), {}},
        // The student import's second mode finds a student by name, once a row.
        {QStringLiteral("MasterSiswa_Nama"), QStringLiteral("MasterSiswa"), QStringLiteral("Nama"),
         {}},
    };
    return indexes;
}

const QStringList& CreateIndexStatements() {
    static const QStringList statements = [] {
        QStringList result;
        for (const IndexDefinition& index : SchemaIndexes())
            result << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                          .arg(index.name, index.table, index.columns);
        return result;
    }();
    return statements;
}

std::vector<TableColumns> SchemaTables() {
    std::vector<TableColumns> tables;
    for (const TableColumns& step : upgradeSteps()) {
        auto same = std::find_if(tables.begin(), tables.end(), [&](const TableColumns& t) {
            return t.table == step.table;
        });
        if (same == tables.end()) {
            tables.push_back(step);
            continue;
        }
        for (const ColumnDefinition& column : step.columns) {
            bool known = std::any_of(same->columns.begin(), same->columns.end(),
                                     [&](const ColumnDefinition& c) { return c.name == column.name; });
            if (!known) same->columns.push_back(column);
        }
    }
    return tables;
}

std::vector<KeyRepair> GiveTablesTheirKey(
    db::Connection& connection, const std::function<void(const QString& table)>& beforeRebuild) {
    std::vector<KeyRepair> repairs;
    for (const TableColumns& schemaTable : SchemaTables()) {
        const QString& table = schemaTable.table;
        const std::vector<db::ColumnInfo> columns = connection.ColumnDetails(table);
        auto kode = std::find_if(columns.begin(), columns.end(), isKode);
        if (!lacksKey(columns)) continue;
        if (beforeRebuild) beforeRebuild(table);

        KeyRepair repair;
        repair.table = table;
        const QString name = quoted(table), code = quoted(kode->name);
        repair.rowsWithoutCode =
            connection.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NULL").arg(name, code))
                .toInt();
        repair.rowsSharingCode =
            connection
                .Scalar(QStringLiteral("SELECT coalesce(sum(n), 0) FROM (SELECT count(*) AS n FROM "
                                       "%1 WHERE %2 IS NOT NULL GROUP BY %2 COLLATE NOCASE "
                                       "HAVING count(*) > 1)")
                            .arg(name, code))
                .toInt();
        repair.obstacle = definitionObstacle(connection, table, columns);
        if (repair.rowsWithoutCode == 0 && repair.rowsSharingCode == 0 && repair.obstacle.isEmpty()) {
            repair.keyed = rebuildWithKey(connection, table, columns);
            if (!repair.keyed) repair.obstacle = connection.LastError();
        }
        repairs.push_back(repair);
    }
    return repairs;
}

std::optional<ReadFailure> CreateTables(OpeningWait wait) {
    StepRun run(wait);
    inOneTransaction(run, [&] { runIgnoringFailures(run, CreateTableStatements()); });
    return run.held;
}

namespace {

// The long steps an upgrade has ahead, counted once the columns are there and before the first
// begins: the tables to give their key, then the indexes to make, numbered in that order.
struct UpgradePlan {
    std::vector<UpgradeStep> keySteps;
    std::vector<UpgradeStep> indexSteps;
    std::vector<int> missingIndexes;  // places in SchemaIndexes(), in the order of indexSteps
};

// Columns: every add-column statement, each failing quietly when its column is there already.
bool addMissingColumns(StepRun& run) { return runIgnoringFailures(run, AddColumnStatements()); }

UpgradePlan planLongSteps(const db::Connection& connection) {
    UpgradePlan plan;
    for (const TableColumns& table : SchemaTables())
        if (lacksKey(connection.ColumnDetails(table.table)))
            plan.keySteps.push_back({UpgradeStep::Kind::GiveKey, table.table, {}});
    for (int i = 0; i < int(SchemaIndexes().size()); ++i) {
        const IndexDefinition& index = SchemaIndexes()[size_t(i)];
        if (indexExists(connection, index.name)) continue;
        plan.missingIndexes.push_back(i);
        plan.indexSteps.push_back({UpgradeStep::Kind::MakeIndex, index.table, index.columns});
    }
    const int count = int(plan.keySteps.size() + plan.indexSteps.size());
    int number = 0;
    for (auto* steps : {&plan.keySteps, &plan.indexSteps})
        for (UpgradeStep& step : *steps) {
            step.number = ++number;
            step.count = count;
        }
    return plan;
}

// Keys: Kode made the key of each table that lacks it; a table that must be left so is named in
// a warning.
void giveMissingKeys(db::Connection& connection, const UpgradePlan& plan,
                     const UpgradeProgress& tell) {
    const auto beforeRebuild = [&](const QString& table) {
        for (const UpgradeStep& step : plan.keySteps)
            if (step.table == table) tell(step);
    };
    for (const KeyRepair& repair : GiveTablesTheirKey(connection, beforeRebuild)) {
        if (repair.keyed) continue;
        qWarning("%s: Kode left without its key (%d rows without a code, %d rows sharing "
                 "one%s%s)",
                 qUtf8Printable(repair.table), repair.rowsWithoutCode, repair.rowsSharingCode,
                 repair.obstacle.isEmpty() ? "" : ", ", qUtf8Printable(repair.obstacle));
    }
}

// Indexes: each missing index is a step of its own, committed alone: on a big file a step takes
// a second or so, and a start stopped halfway keeps the indexes made and makes the rest next
// time. False when the file cannot be written now, which stops the upgrade there.
bool makeMissingIndexes(db::Connection& connection, const UpgradePlan& plan,
                        const UpgradeProgress& tell) {
    for (size_t k = 0; k < plan.missingIndexes.size(); ++k) {
        const int i = plan.missingIndexes[k];
        const IndexDefinition& index = SchemaIndexes()[size_t(i)];
        tell(plan.indexSteps[k]);
        if (connection.Execute(CreateIndexStatements()[i])) continue;
        qWarning("%s: the index %s could not be made: %s", qUtf8Printable(index.table),
                 qUtf8Printable(index.name), qUtf8Printable(connection.LastError()));
        // The file cannot be written now (another desk holds it past the busy timeout, the disk
        // is full, the file is read-only): every step after this one would fail the same, each
        // after reading its whole table or waiting the whole timeout again, and the start would
        // stand for up to a minute. What is left is made at a later start.
        const int code = connection.ErrorCode();
        if (db::IsBusyError(code) || db::IsDiskFullError(code) || db::IsReadOnlyError(code))
            return false;
    }
    return true;
}

// Statistics: without these rows the planner may read a school year's bills for a student's:
// the lists stay right but slow, so the failure is told, not dropped.
void writePlannerStatistics(db::Connection& connection) {
    if (!setPlannerStatistics(connection))
        qWarning("TrsTagihan: the planner's statistics (sqlite_stat1) could not be written: %s",
                 qUtf8Printable(connection.LastError()));
}

}  // namespace

std::optional<ReadFailure> AddTableColumns(const UpgradeProgress& progress, OpeningWait wait) {
    StepRun run(wait);
    const UpgradeProgress tell = [&](const UpgradeStep& step) {
        // The window that says so is up before the step begins: from here a write may wait for
        // the file as long as a save would.
        run.longStepTold = true;
        if (progress) progress(step);
        run.waitFully();
    };
    UpgradePlan plan;
    const bool ran = inOneTransaction(run, [&] {
        if (!addMissingColumns(run)) return;
        plan = planLongSteps(Conn);
        giveMissingKeys(Conn, plan, tell);
    });
    if (!ran) return run.held;  // nothing to make the indexes on, nothing to warn of
    if (!makeMissingIndexes(Conn, plan, tell)) return run.held;
    run.waitAMoment();
    writePlannerStatistics(Conn);
    run.heldBy(ReadFailure::Of(Conn));
    run.waitFully();
    return run.held;
}

}  // namespace core
