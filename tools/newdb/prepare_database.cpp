/*
 * Creates a new database file and fills it in one transaction. PrepareDatabase creates the file,
 * then builds the program's tables through the core routines by pointing core::DatabasePath at it
 * and taking over core::Conn. It then adds the tables this tool supplies, an optional user with
 * every right and the optional demo school; any failure removes the file. RightsColumns is the
 * single list from which both the MASTERUSER table and AddUser's insert are built.
 */
#include "tools/newdb/prepare_database.h"

#include <QFile>
#include <QHash>

#include "core/connection.h"
#include "core/globals.h"
#include "core/schema.h"
#include "core/text_functions.h"
#include "tools/newdb/demo_school.h"

namespace newdb {
namespace {

bool run(db::Connection& connection, const QString& sql, const QVariantList& params,
         QString* error) {
    if (connection.Execute(sql, params)) return true;
    // The failing SQL follows the database's message, in brackets.
    if (error) *error = connection.LastError() + QStringLiteral(" [") + sql + QLatin1Char(']');
    return false;
}

}  // namespace

const QStringList& RightsColumns() {
    static const QStringList columns = {
        "Siswa",   "Kelas",   "Akun",    "akuntagihan", "Tagihan",      "Pembayaran",
        "KAS",     "SiswaA",  "SiswaB",  "SiswaC",      "KelasA",       "KelasB",
        "KelasC",  "AkunA",   "AkunB",   "AkunC",       "AkunTagihanA", "AkunTagihanB",
        "AkunTagihanC", "TagihanA", "TagihanB", "TagihanC", "kasA",     "kasB",
        "kasC"};
    return columns;
}

QString EncodePassword(const QString& plain) {
    // Built once; when the table lists a character twice, QHash::insert keeps the later group.
    static const QHash<QChar, QString> groupOf = [] {
        QHash<QChar, QString> map;
        for (const auto& [character, group] : core::PasswordCodeTable()) map.insert(character, group);
        return map;
    }();
    QString stored;
    // A character the table does not list is stored as itself.
    for (QChar c : plain) stored += groupOf.value(c, QString(c));
    return stored;
}

bool CreateSuppliedTables(db::Connection& connection, QString* error) {
    QStringList rights;
    for (const QString& column : RightsColumns())
        rights << column + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    const QStringList statements = {
        // Yes/No rights are kept as 1 and 0.
        QStringLiteral("CREATE TABLE IF NOT EXISTS MASTERUSER (Nama TEXT COLLATE NOCASE, "
                       "Password TEXT, %1)")
            .arg(rights.join(QStringLiteral(", "))),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Pengaturan (Jenis TEXT NOT NULL COLLATE NOCASE "
                       "PRIMARY KEY, Nilai01 TEXT COLLATE NOCASE, Nilai02 TEXT COLLATE NOCASE, "
                       "Nilai03 TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS MasterStatus (Kode TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Kas (Tanggal DATETIME, Pemasukan TEXT, "
                       "Pengeluaran TEXT, Operator TEXT COLLATE NOCASE, Faktur TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS EmailOutbox (Waktu DATETIME, Tanggal DATETIME, "
                       "Penerima TEXT, Judul TEXT, Pesan TEXT, NamaPengirim TEXT)"),
    };
    for (const QString& statement : statements)
        if (!run(connection, statement, {}, error)) return false;

    // Jenis is the primary key, so OR IGNORE keeps an existing setting's values and adds only the
    // missing settings, with empty values.
    const QString setting =
        QStringLiteral("INSERT OR IGNORE INTO Pengaturan (Jenis, Nilai01, Nilai02, Nilai03) "
                       "VALUES (?, ?, ?, ?)");
    for (const char* jenis : {"TitleBar", "Header", "CounterEmailLaporan"})
        if (!run(connection, setting, {QString::fromLatin1(jenis), QString(), QString(), QString()},
                 error))
            return false;
    // MasterStatus has no key, so its two rows are added only when the table is empty, which keeps
    // a second run from doubling them.
    if (connection.Scalar(QStringLiteral("SELECT count(*) FROM MasterStatus")).toInt() == 0) {
        for (const char* status : {"belum lunas", "Lunas"})
            if (!run(connection, QStringLiteral("INSERT INTO MasterStatus (Kode) VALUES (?)"),
                     {QString::fromLatin1(status)}, error))
                return false;
    }
    return true;
}

bool AddUser(db::Connection& connection, const QString& name, const QString& plainPassword,
             QString* error) {
    QStringList columns = {QStringLiteral("Nama"), QStringLiteral("Password")};
    QStringList marks = {QStringLiteral("?"), QStringLiteral("?")};
    QVariantList values = {name, EncodePassword(plainPassword)};
    // Every right gets 1, the stored form of Yes, so the insert carries Nama, Password and the 25
    // right columns: 27 values in all.
    for (const QString& right : RightsColumns()) {
        columns << right;
        marks << QStringLiteral("?");
        values << 1;
    }
    return run(connection,
               QStringLiteral("INSERT INTO MASTERUSER (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               values, error);
}

bool PrepareDatabase(const QString& path, const Options& options, QString* error) {
    {
        // The handle is dropped at the closing brace, before the core routines open the file by
        // its path.
        auto handle = db::CreateNewFile(path, error);
        if (!handle) return false;
    }
    // The program's own tables come from the very routines the login window runs.
    const QString savedPath = core::DatabasePath;
    core::DatabasePath = path;
    core::CreateTables();
    core::AddTableColumns();
    db::Connection connection = core::Conn;
    core::DatabasePath = savedPath;
    core::Conn = db::Connection();
    if (!connection.IsOpen()) {
        if (error) *error = QStringLiteral("the new file could not be opened");
        QFile::remove(path);
        return false;
    }

    db::Transaction transaction(connection);
    // Short-circuit order: the user is added only with withUser, the demo only with demo, and
    // nothing after the first failure runs.
    bool ok = CreateSuppliedTables(connection, error) &&
              (!options.withUser || AddUser(connection, options.user, options.password, error)) &&
              (!options.demo || AddDemoSchool(connection, error));
    if (ok) ok = transaction.Commit();
    // The connection is dropped before the file is removed, so this function no longer holds the
    // file open.
    if (!ok) {
        connection = db::Connection();
        QFile::remove(path);
    }
    return ok;
}

}  // namespace newdb
