#include "platform/db/connection.h"

#include <sqlite3.h>

#include <QFileInfo>

namespace db {
namespace {

constexpr int kBusyTimeoutMs = 5000;

QString sqliteError(sqlite3* raw) {
    return raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("no database");
}

Opener& currentOpener() {
    static Opener opener;
    return opener;
}

// Prepares and reads the schema once, which is what tells a database from any other file.
bool looksLikeDatabase(sqlite3* raw, QString* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::shared_ptr<Handle> openWithFlags(const QString& path, int flags, QString* error) {
    if (path.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("no database file named");
        return nullptr;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    auto handle = std::make_shared<Handle>(raw);
    if (rc != SQLITE_OK) {
        if (error) *error = sqliteError(raw);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);
    if (!looksLikeDatabase(raw, error)) return nullptr;
    return handle;
}

bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (value.typeId()) {
        case QMetaType::Bool:
            return sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0) == SQLITE_OK;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return sqlite3_bind_int64(stmt, index, value.toLongLong()) == SQLITE_OK;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            return sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.toULongLong())) ==
                   SQLITE_OK;
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(stmt, index, value.toDouble()) == SQLITE_OK;
        case QMetaType::QDate: {
            QByteArray text = DateText(value.toDate()).toUtf8();
            return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
        }
        case QMetaType::QDateTime: {
            QByteArray text = MomentText(value.toDateTime()).toUtf8();
            return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
        }
        case QMetaType::QByteArray: {
            QByteArray bytes = value.toByteArray();
            return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
        }
        default: {
            QByteArray text = value.toString().toUtf8();
            return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
}

}  // namespace

Handle::~Handle() {
    if (raw_) sqlite3_close_v2(raw_);
}

QString FileFromConnectionString(const QString& connectionString) {
    static const QString key = QStringLiteral("DBQ=");
    int start = connectionString.indexOf(key, 0, Qt::CaseInsensitive);
    if (start < 0) return {};
    start += int(key.size());
    // The path runs up to the driver part; a path may itself hold a ';'.
    int end = connectionString.indexOf(QStringLiteral(";Driver="), start, Qt::CaseInsensitive);
    if (end < 0) end = connectionString.indexOf(QLatin1Char(';'), start);
    if (end < 0) end = int(connectionString.size());
    return connectionString.mid(start, end - start);
}

std::shared_ptr<Handle> OpenExistingFile(const QString& path, QString* error) {
    if (!path.trimmed().isEmpty() && !QFileInfo(path).isFile()) {
        if (error) *error = QStringLiteral("no such database file: %1").arg(path);
        return nullptr;
    }
    return openWithFlags(path, SQLITE_OPEN_READWRITE, error);
}

std::shared_ptr<Handle> CreateNewFile(const QString& path, QString* error) {
    if (QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("the file exists already: %1").arg(path);
        return nullptr;
    }
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

std::shared_ptr<Handle> DefaultOpener(const OpenRequest& request, QString* error) {
    return OpenExistingFile(FileFromConnectionString(request.connectionString), error);
}

Opener SetOpener(Opener opener) { return std::exchange(currentOpener(), std::move(opener)); }

// ---------------------------------------------------------------------------------------------

struct Connection::State {
    std::shared_ptr<Handle> handle;
    QString error;
    QString path;
};

Connection::Connection() : state_(std::make_shared<State>()) {}

Connection Connection::FromHandle(std::shared_ptr<Handle> handle) {
    Connection connection;
    connection.state_->handle = std::move(handle);
    if (connection.state_->handle) {
        const char* file = sqlite3_db_filename(connection.state_->handle->raw(), "main");
        connection.state_->path = QString::fromUtf8(file ? file : "");
    }
    return connection;
}

bool Connection::Open(const QString& connectionString, const QString& user,
                      const QString& password) {
    OpenRequest request{connectionString, user, password};
    QString error;
    auto& opener = currentOpener();
    state_->handle = opener ? opener(request, &error) : DefaultOpener(request, &error);
    state_->error = state_->handle ? QString() : error;
    state_->path = state_->handle ? FileFromConnectionString(connectionString) : QString();
    return state_->handle != nullptr;
}

bool Connection::IsOpen() const { return state_->handle != nullptr; }
QString Connection::LastError() const { return state_->error; }
QString Connection::FilePath() const { return state_->path; }
std::shared_ptr<Handle> Connection::handle() const { return state_->handle; }

Query Connection::Prepare(const QString& sql, const QVariantList& params) const {
    Query query;
    if (!state_->handle) {
        query.error_ = state_->error = QStringLiteral("the database is not open");
        return query;
    }
    query.handle_ = state_->handle;
    QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(state_->handle->raw(), text.constData(), int(text.size()),
                                &query.stmt_, nullptr);
    if (rc != SQLITE_OK) {
        query.error_ = state_->error = sqliteError(state_->handle->raw());
        sqlite3_finalize(query.stmt_);
        query.stmt_ = nullptr;
        return query;
    }
    if (!params.isEmpty() && !query.Bind(params)) state_->error = query.error_;
    return query;
}

bool Connection::Execute(const QString& sql, const QVariantList& params) {
    Query query = Prepare(sql, params);
    if (!query.Exec()) {
        state_->error = query.Error();
        return false;
    }
    return true;
}

QVariant Connection::Scalar(const QString& sql, const QVariantList& params) const {
    Query query = Prepare(sql, params);
    return query.Next() ? query.Value(0) : QVariant();
}

bool Connection::TableExists(const QString& table) const {
    return Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                 "name = ? COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

QStringList Connection::ColumnsOf(const QString& table) const {
    QStringList columns;
    Query query = Prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (query.Next()) columns << query.Text(0);
    return columns;
}

qint64 Connection::LastInsertRowId() const {
    return state_->handle ? sqlite3_last_insert_rowid(state_->handle->raw()) : 0;
}

int Connection::ChangedRows() const {
    return state_->handle ? sqlite3_changes(state_->handle->raw()) : 0;
}

// ---------------------------------------------------------------------------------------------

Query::Query(Query&& other) noexcept
    : handle_(std::move(other.handle_)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      error_(std::move(other.error_)),
      names_(std::move(other.names_)) {}

Query& Query::operator=(Query&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        handle_ = std::move(other.handle_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        error_ = std::move(other.error_);
        names_ = std::move(other.names_);
    }
    return *this;
}

Query::~Query() { sqlite3_finalize(stmt_); }

bool Query::Bind(const QVariantList& params) {
    if (!stmt_) return false;
    if (params.size() != sqlite3_bind_parameter_count(stmt_)) {
        error_ = QStringLiteral("the statement takes %1 values, %2 given")
                     .arg(sqlite3_bind_parameter_count(stmt_))
                     .arg(params.size());
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (!bindValue(stmt_, i + 1, params[i])) {
            error_ = sqliteError(handle_->raw());
            return false;
        }
    }
    return true;
}

bool Query::Rebind(const QVariantList& params) {
    if (!stmt_) return false;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    error_.clear();
    return Bind(params);
}

bool Query::Next() {
    if (!stmt_ || !error_.isEmpty()) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) error_ = sqliteError(handle_->raw());
    return false;
}

bool Query::Exec() {
    if (!stmt_ || !error_.isEmpty()) return false;
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        error_ = sqliteError(handle_->raw());
        return false;
    }
    return true;
}

int Query::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

QString Query::ColumnName(int index) const {
    return stmt_ ? QString::fromUtf8(sqlite3_column_name(stmt_, index)) : QString();
}

int Query::ColumnIndex(const QString& name) const {
    if (names_.isEmpty())
        for (int i = 0; i < ColumnCount(); ++i) names_ << ColumnName(i);
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Query::Value(int index) const {
    if (!stmt_ || index < 0 || index >= ColumnCount()) return {};
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, index)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, index));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                sqlite3_column_bytes(stmt_, index)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, index)),
                                       sqlite3_column_bytes(stmt_, index)));
        default: return {};
    }
}

QVariant Query::Value(const QString& name) const { return Value(ColumnIndex(name)); }

QString Query::Text(int index) const {
    if (!stmt_ || index < 0 || index >= ColumnCount()) return {};
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL: return {};
        case SQLITE_FLOAT: return QString::number(sqlite3_column_double(stmt_, index), 'g', 15);
        case SQLITE_BLOB: return Value(index).toString();
        default:  // text, and whole numbers in their decimal form
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                     sqlite3_column_bytes(stmt_, index));
    }
}

QString Query::Text(const QString& name) const { return Text(ColumnIndex(name)); }

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(const Connection& connection) : connection_(connection) {
    active_ = connection_.Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (active_) connection_.Execute(QStringLiteral("ROLLBACK"));
}

bool Transaction::Commit() {
    if (!active_) return false;
    active_ = false;
    if (connection_.Execute(QStringLiteral("COMMIT"))) return true;
    connection_.Execute(QStringLiteral("ROLLBACK"));
    return false;
}

// ---------------------------------------------------------------------------------------------

QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString MomentText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime ParseMoment(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate) return stored.toDate().startOfDay();
    const QString text = stored.toString().trimmed();
    QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid()) {
        QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid() && text.size() == 10) moment = date.startOfDay();
    }
    return moment;
}

}  // namespace db
