#include "core/schema.h"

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

void runIgnoringFailures(const QStringList& statements) {
    OpenConnection();  // a failure leaves Conn closed and every statement below fails quietly
    // One transaction for all: committing each statement alone writes and syncs the journal
    // dozens of times. A statement that fails (the table or column exists) undoes only itself.
    db::Transaction transaction(Conn);
    for (const QString& statement : statements) Conn.Execute(statement);
    transaction.Commit();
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

const QStringList& CreateIndexStatements() {
    static const QStringList statements = {
        QStringLiteral("CREATE INDEX IF NOT EXISTS TrsTagihan_SiswaKode_Status_Tanggal ON "
                       "TrsTagihan (SiswaKode, Status, Tanggal)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS TrsKas_Tanggal ON TrsKas (Tanggal)"),
    };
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

void CreateTables() { runIgnoringFailures(CreateTableStatements()); }

void AddTableColumns() { runIgnoringFailures(AddColumnStatements() + CreateIndexStatements()); }

}  // namespace core
