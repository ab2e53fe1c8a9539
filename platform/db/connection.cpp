#include "platform/db/connection.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTimeZone>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace db {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// Whether SQLite's I/O error on `raw` was the system refusing a write for want of room that
// SQLite itself does not call a full disk: a file-size limit (EFBIG), the user's share of the
// disk, a sync or a truncation that found the disk full. The system's error number, or 0.
int roomRefused(sqlite3* raw) {
    if ((sqlite3_extended_errcode(raw) & 0xff) != SQLITE_IOERR) return 0;
    const auto noRoom = [](int error) { return error == EFBIG || error == ENOSPC || error == EDQUOT; };
    if (const int system = sqlite3_system_errno(raw); noRoom(system)) return system;
    // The error SQLite's own file layer met last on the database file, which is what grows: the
    // error number of the statement does not always come through.
    int lastOnFile = 0;
    if (sqlite3_file_control(raw, "main", SQLITE_FCNTL_LAST_ERRNO, &lastOnFile) == SQLITE_OK && noRoom(lastOnFile))
        return lastOnFile;
    return 0;
}

// SQLite's extended result code of the last failure on `raw`; a write refused for want of room
// is a full disk whichever way SQLite met it.
int failureCode(sqlite3* raw) {
    return roomRefused(raw) ? SQLITE_FULL : sqlite3_extended_errcode(raw);
}

QString sqliteError(sqlite3* raw) {
    if (!raw) return QStringLiteral("no database");
    // SQLite says only "attempt to write a readonly database" when the file was replaced.
    if (sqlite3_extended_errcode(raw) == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("the database file was replaced or moved after it was opened");
    // Its "disk I/O error" would not say which limit was met; the system's words do.
    if (const int system = roomRefused(raw)) return qt_error_string(system);
    return QString::fromUtf8(sqlite3_errmsg(raw));
}

// Whether the database file of `raw` is already larger than the process may write (a file-size
// limit, `ulimit -f`, lower than the file). Its pages past the limit can be neither written nor
// put back: a write that touches one fails part way, and the rollback that should undo it fails
// on the same pages, leaving the file half written beside a journal that only another program
// can play back. Such a write must be refused before it begins.
bool fileBeyondSizeLimit(sqlite3* raw) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    const char* path = sqlite3_db_filename(raw, "main");
    struct stat info {};
    if (!path || !*path || ::stat(path, &info) != 0) return false;
    return rlim_t(info.st_size) > limit.rlim_cur;
}

Opener& currentOpener() {
    static Opener opener;
    return opener;
}

// SQLite's extended result code of the last opening on this thread that failed; SQLITE_CANTOPEN
// for a failure of the opening's own (no file at the path). The layer has one thread (see the
// header), and Connection::Open reads it right after its opener has answered.
thread_local int lastOpeningFailure = SQLITE_CANTOPEN;

// Prepares and reads the schema once, which is what tells a database from any other file. It is
// also the shortest read that makes a connection roll back a hot journal it finds.
bool readSchema(sqlite3* raw, QString* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        lastOpeningFailure = failureCode(raw);
        return false;
    }
    return true;
}

std::shared_ptr<Handle> openWithFlags(const QString& path, int flags, QString* error,
                                      int mostWaitMs = -1) {
    lastOpeningFailure = SQLITE_CANTOPEN;
    if (path.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("no database file named");
        return nullptr;
    }
    sqlite3* raw = nullptr;
    // One thread uses the file (see the header): SQLite's connection mutex would only cost time
    // on every call.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    auto handle = std::make_shared<Handle>(raw);
    if (rc != SQLITE_OK) {
        if (error) *error = sqliteError(raw);
        lastOpeningFailure = raw ? failureCode(raw) : rc;
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    const bool waitsLess = mostWaitMs >= 0 && mostWaitMs < kBusyTimeoutMs;
    sqlite3_busy_timeout(raw, waitsLess ? mostWaitMs : kBusyTimeoutMs);
    if (!readSchema(raw, error)) return nullptr;
    if (waitsLess) sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return handle;
}

bool bindText(sqlite3_stmt* stmt, int index, QStringView text) {
    // Short texts are converted on the stack; SQLite copies them either way.
    char buffer[512];
    if (text.size() * 3 <= qsizetype(sizeof buffer)) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        const char* end = encoder.appendToBuffer(buffer, text);
        return sqlite3_bind_text(stmt, index, buffer, int(end - buffer), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (value.typeId()) {
        case QMetaType::QString:
            return bindText(stmt, index, *static_cast<const QString*>(value.constData()));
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
        case QMetaType::QDate:
            return bindText(stmt, index, DateText(value.toDate()));
        case QMetaType::QDateTime:
            return bindText(stmt, index, MomentText(value.toDateTime()));
        case QMetaType::QByteArray: {
            QByteArray bytes = value.toByteArray();
            return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
        }
        default:
            return bindText(stmt, index, value.toString());
    }
}

// Writes n as `width` digits.
QChar* putDigits(QChar* out, int n, int width) {
    for (int i = width - 1; i >= 0; --i, n /= 10) out[i] = QChar(u'0' + n % 10);
    return out + width;
}

}  // namespace

// Idle prepared statements by their SQL text, the least recently given back first. Small: a
// program runs a few dozen different statements, and a loop reuses one.
//
// A statement knows its result columns from the schema it was prepared on, and learns of a change
// only at its next step. So that a kept statement never shows old columns, the cache counts
// schema generations: preparing or running anything that may change the schema (or undo a change:
// a rollback) starts a new one, and a statement last prepared or stepped in an older generation
// is prepared anew instead of reused.
struct Handle::StatementCache {
    static constexpr size_t kCapacity = 32;
    struct Entry {
        QString sql;
        sqlite3_stmt* stmt;
        quint64 generation;
        bool changesSchema;
    };
    std::vector<Entry> idle;
    quint64 generation = 0;
    bool sawSchemaAction = false;  // set by the authorizer while a statement is prepared

    static int authorize(void* data, int action, const char* arg1, const char*, const char*,
                         const char*) {
        auto* cache = static_cast<StatementCache*>(data);
        switch (action) {
            case SQLITE_READ: case SQLITE_SELECT: case SQLITE_INSERT: case SQLITE_UPDATE:
            case SQLITE_DELETE: case SQLITE_FUNCTION: case SQLITE_RECURSIVE:
                return SQLITE_OK;
            case SQLITE_TRANSACTION:
            case SQLITE_SAVEPOINT:
                if (!arg1 || qstricmp(arg1, "ROLLBACK") != 0) return SQLITE_OK;
                break;
            default:  // creating, dropping, altering, attaching, pragmas
                break;
        }
        cache->sawSchemaAction = true;
        ++cache->generation;
        return SQLITE_OK;
    }

    // The idle statement of this text, or null.
    Entry* find(const QString& sql) {
        for (auto it = idle.rbegin(); it != idle.rend(); ++it)
            if (it->sql == sql) return &*it;
        return nullptr;
    }

    // Hands out the idle statement of this text when it is of the current generation (one of
    // an older generation is finalized); false when there is none to reuse.
    bool take(const QString& sql, sqlite3_stmt** stmt, bool* changesSchema, quint64* stmtGeneration) {
        Entry* entry = find(sql);
        if (!entry) return false;
        Entry taken = *entry;
        idle.erase(idle.begin() + (entry - idle.data()));
        if (taken.generation != generation) {
            sqlite3_finalize(taken.stmt);
            return false;
        }
        *stmt = taken.stmt;
        *changesSchema = taken.changesSchema;
        *stmtGeneration = taken.generation;
        return true;
    }

    void giveBack(const QString& sql, sqlite3_stmt* stmt, bool changesSchema,
                  quint64 stmtGeneration) {
        sqlite3_reset(stmt);  // ends its read of the file
        sqlite3_clear_bindings(stmt);
        if (stmtGeneration != generation || find(sql)) {
            // Out of date, or a second statement of a text already kept.
            sqlite3_finalize(stmt);
            return;
        }
        if (idle.size() >= kCapacity) {
            sqlite3_finalize(idle.front().stmt);
            idle.erase(idle.begin());
        }
        idle.push_back({sql, stmt, stmtGeneration, changesSchema});
    }

    ~StatementCache() {
        for (const Entry& entry : idle) sqlite3_finalize(entry.stmt);
    }
};

Handle::Handle(sqlite3* raw) : raw_(raw), cache_(std::make_unique<StatementCache>()) {
    if (raw_) sqlite3_set_authorizer(raw_, &StatementCache::authorize, cache_.get());
}

Handle::~Handle() {
    if (raw_) sqlite3_set_authorizer(raw_, nullptr, nullptr);
    cache_.reset();  // statements first, then the file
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

std::shared_ptr<Handle> OpenExistingFile(const QString& path, QString* error, int mostWaitMs) {
    if (!path.trimmed().isEmpty() && !QFileInfo(path).isFile()) {
        if (error) *error = QStringLiteral("no such database file: %1").arg(path);
        lastOpeningFailure = SQLITE_CANTOPEN;
        return nullptr;
    }
    return openWithFlags(path, SQLITE_OPEN_READWRITE, error, mostWaitMs);
}

std::shared_ptr<Handle> CreateNewFile(const QString& path, QString* error) {
    if (QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("the file exists already: %1").arg(path);
        return nullptr;
    }
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

std::shared_ptr<Handle> DefaultOpener(const OpenRequest& request, QString* error) {
    return OpenExistingFile(FileFromConnectionString(request.connectionString), error,
                            request.mostWaitMs);
}

Opener SetOpener(Opener opener) { return std::exchange(currentOpener(), std::move(opener)); }

// ---------------------------------------------------------------------------------------------

struct Connection::State {
    std::shared_ptr<Handle> handle;
    QString error;
    int errorCode = SQLITE_OK;
    QString path;
    // What the path is checked against (FileReplaced): the path as the file system takes it, and
    // the file that was at it as the connection opened.
    QByteArray statPath;
    std::optional<FileId> file;
    bool movedWhileOpening = false;  // the file at the path was another already as it opened
};

namespace {

std::optional<FileId> fileAt(const QByteArray& path) {
    struct stat found {};
    if (path.isEmpty() || ::stat(path.constData(), &found) != 0) return std::nullopt;
    return FileId{quint64(found.st_dev), quint64(found.st_ino)};
}

}  // namespace

// Learns which file the connection has open, from the path it was opened at (followed through a
// link, as the opening did). The path is looked at first and SQLite asked after whether the file
// it opened is still the one at its path: a file put in its place meanwhile is then known as moved
// at once, never taken for the one open.
void Connection::learnOpenFile() {
    State& state = *state_;
    state.statPath.clear();
    state.file.reset();
    state.movedWhileOpening = false;
    if (!state.handle || state.path.isEmpty()) return;
    state.statPath = QFile::encodeName(QFileInfo(state.path).absoluteFilePath());
    const std::optional<FileId> at = fileAt(state.statPath);
    int moved = 0;
    if (sqlite3_file_control(state.handle->raw(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) {
        state.statPath.clear();  // no file the layer can check (a database in memory)
        return;
    }
    if (moved || !at)
        state.movedWhileOpening = true;
    else
        state.file = at;
}

Connection::Connection() : state_(std::make_shared<State>()) {}

Connection Connection::FromHandle(std::shared_ptr<Handle> handle) {
    Connection connection;
    connection.state_->handle = std::move(handle);
    if (connection.state_->handle) {
        const char* file = sqlite3_db_filename(connection.state_->handle->raw(), "main");
        connection.state_->path = QString::fromUtf8(file ? file : "");
    }
    connection.learnOpenFile();
    return connection;
}

bool Connection::Open(const QString& connectionString, const QString& user,
                      const QString& password, int mostWaitMs) {
    OpenRequest request{connectionString, user, password, mostWaitMs};
    QString error;
    auto& opener = currentOpener();
    // An opener that fails without the default one's help leaves the file unopened, nothing more.
    lastOpeningFailure = SQLITE_CANTOPEN;
    state_->handle = opener ? opener(request, &error) : DefaultOpener(request, &error);
    state_->error = state_->handle ? QString() : error;
    state_->errorCode = state_->handle ? SQLITE_OK : lastOpeningFailure;
    state_->path = state_->handle ? FileFromConnectionString(connectionString) : QString();
    learnOpenFile();
    return state_->handle != nullptr;
}

bool Connection::IsOpen() const { return state_->handle != nullptr; }
QString Connection::LastError() const { return state_->error; }
int Connection::ErrorCode() const { return state_->errorCode; }
bool Connection::InTransaction() const {
    return state_->handle && sqlite3_get_autocommit(state_->handle->raw()) == 0;
}
QString Connection::FilePath() const { return state_->path; }

bool Connection::FileReplaced() const {
    if (!state_->handle || state_->statPath.isEmpty()) return false;
    if (state_->movedWhileOpening) return true;
    // The file system's own answer: the file at the path now against the one opened there.
    return fileAt(state_->statPath) != state_->file;
}

std::optional<FileId> Connection::OpenFile() const {
    return state_->handle ? state_->file : std::nullopt;
}

void Connection::ReplaceWith(const Connection& opened) {
    if (opened.state_ == state_) return;
    *state_ = *opened.state_;
}
std::shared_ptr<Handle> Connection::handle() const { return state_->handle; }

void Connection::Interrupt() const {
    if (state_->handle) sqlite3_interrupt(state_->handle->raw());
}

Query Connection::Prepare(const QString& sql, const QVariantList& params) const {
    Query query;
    if (!state_->handle) {
        // A connection whose opening failed goes on telling why: a file another program held is
        // no file that cannot be opened at all.
        if (state_->errorCode == SQLITE_OK) {
            state_->error = QStringLiteral("the database is not open");
            state_->errorCode = SQLITE_CANTOPEN;
        }
        query.error_ = state_->error;
        query.errorCode_ = state_->errorCode;
        return query;
    }
    query.handle_ = state_->handle;
    query.sql_ = sql;
    Handle::StatementCache& cache = *state_->handle->cache_;
    if (!cache.take(sql, &query.stmt_, &query.changesSchema_, &query.generation_)) {
        QByteArray text = sql.toUtf8();
        cache.sawSchemaAction = false;
        int rc = sqlite3_prepare_v2(state_->handle->raw(), text.constData(), int(text.size()),
                                    &query.stmt_, nullptr);
        query.changesSchema_ = cache.sawSchemaAction;
        query.generation_ = cache.generation;
        if (rc != SQLITE_OK || !query.stmt_) {
            // No statement in the text (blank or a comment) counts as a failure too.
            query.error_ = state_->error = rc != SQLITE_OK ? sqliteError(state_->handle->raw())
                                                           : QStringLiteral("no statement");
            query.errorCode_ = state_->errorCode =
                rc != SQLITE_OK ? failureCode(state_->handle->raw()) : SQLITE_ERROR;
            sqlite3_finalize(query.stmt_);
            query.stmt_ = nullptr;
            return query;
        }
    }
    query.columns_ = sqlite3_column_count(query.stmt_);
    if (!params.isEmpty() && !query.Bind(params)) {
        state_->error = query.error_;
        state_->errorCode = query.errorCode_;
    }
    return query;
}

bool Connection::Execute(const QString& sql, const QVariantList& params) {
    Query query = Prepare(sql, params);
    if (!query.Exec()) {
        state_->error = query.Error();
        state_->errorCode = query.ErrorCode();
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

std::vector<ColumnInfo> Connection::ColumnDetails(const QString& table) const {
    std::vector<ColumnInfo> columns;
    if (!state_->handle) return columns;
    const QByteArray tableName = table.toUtf8();
    Query query = Prepare(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM "
                       "pragma_table_xinfo(?)"),
        {table});
    while (query.Next()) {
        ColumnInfo column;
        column.name = query.Text(0);
        column.type = query.Text(1);
        column.notNull = query.Value(2).toInt() != 0;
        column.defaultValue = query.Text(3);
        column.keyPosition = query.Value(4).toInt();
        const int hidden = query.Value(5).toInt();
        column.generated = hidden == 2 || hidden == 3;
        const char* collation = nullptr;
        const QByteArray columnName = column.name.toUtf8();
        if (sqlite3_table_column_metadata(state_->handle->raw(), nullptr, tableName.constData(),
                                          columnName.constData(), nullptr, &collation, nullptr,
                                          nullptr, nullptr) == SQLITE_OK &&
            collation)
            column.collation = QString::fromUtf8(collation);
        else
            column.collation = QStringLiteral("BINARY");
        if (hidden != 1) columns.push_back(column);  // 1: a virtual table's hidden column
    }
    return columns;
}

qint64 Connection::LastInsertRowId() const {
    return state_->handle ? sqlite3_last_insert_rowid(state_->handle->raw()) : 0;
}

int Connection::ChangedRows() const {
    return state_->handle ? sqlite3_changes(state_->handle->raw()) : 0;
}

// ---------------------------------------------------------------------------------------------

Query::Query(Query&& other) noexcept { *this = std::move(other); }

Query& Query::operator=(Query&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::move(other.handle_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        sql_ = std::move(other.sql_);
        error_ = std::move(other.error_);
        errorCode_ = std::exchange(other.errorCode_, 0);
        columns_ = std::exchange(other.columns_, 0);
        fresh_ = other.fresh_;
        names_ = std::move(other.names_);
        utf8Names_ = std::move(other.utf8Names_);
        firstOf_ = std::move(other.firstOf_);
        hint_ = other.hint_;
        textOnly_ = std::move(other.textOnly_);
        kindsKnown_ = std::exchange(other.kindsKnown_, false);
        changesSchema_ = other.changesSchema_;
        generation_ = other.generation_;
        other.names_.clear();
        other.utf8Names_.clear();
        other.firstOf_.clear();
    }
    return *this;
}

Query::~Query() { release(); }

void Query::release() {
    if (stmt_)
        handle_->cache_->giveBack(sql_, std::exchange(stmt_, nullptr), changesSchema_, generation_);
}

int Query::step() {
    const int rc = sqlite3_step(stmt_);
    Handle::StatementCache& cache = *handle_->cache_;
    if (changesSchema_) ++cache.generation;
    generation_ = cache.generation;  // a step brings the statement up to date
    return rc;
}

bool Query::refusedPastSizeLimit() {
    // Checked once, before a statement that writes takes its first step.
    if (sqlite3_stmt_busy(stmt_) || sqlite3_stmt_readonly(stmt_) || !fileBeyondSizeLimit(handle_->raw()))
        return false;
    error_ = qt_error_string(EFBIG);
    errorCode_ = SQLITE_FULL;
    return true;
}

void Query::fail(bool wasInTransaction) {
    sqlite3* raw = handle_->raw();
    error_ = sqliteError(raw);
    errorCode_ = failureCode(raw);
    // A refused value undoes only its statement, and a busy file was not written; any other
    // failure of a write that leaves no transaction open may have left the file half written.
    const bool wrote = wasInTransaction || !sqlite3_stmt_readonly(stmt_);
    if (!wrote || IsConstraintError(errorCode_) || IsBusyError(errorCode_) ||
        sqlite3_get_autocommit(raw) == 0)
        return;
    // A connection that begins to read rolls back a hot journal it finds, and fails rather than
    // read past one it cannot roll back: a read that succeeds leaves none behind.
    QString words;
    if (!readSchema(raw, &words))
        error_ += QStringLiteral("; the file is not yet back as it was before the write (%1)")
                      .arg(words);
}

bool Query::Bind(const QVariantList& params) {
    if (!stmt_) return false;
    if (params.size() != sqlite3_bind_parameter_count(stmt_)) {
        error_ = QStringLiteral("the statement takes %1 values, %2 given")
                     .arg(sqlite3_bind_parameter_count(stmt_))
                     .arg(params.size());
        errorCode_ = SQLITE_RANGE;
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (!bindValue(stmt_, i + 1, params[i])) {
            error_ = sqliteError(handle_->raw());
            errorCode_ = failureCode(handle_->raw());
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
    errorCode_ = SQLITE_OK;
    fresh_ = true;
    return Bind(params);
}

bool Query::Next() {
    if (!stmt_ || !error_.isEmpty() || refusedPastSizeLimit()) return false;
    const bool wasInTransaction = sqlite3_get_autocommit(handle_->raw()) == 0;
    int rc = step();
    if (rc == SQLITE_ROW) {
        if (fresh_) {
            // The first step may have prepared the statement again for a changed schema.
            fresh_ = false;
            kindsKnown_ = false;
            const int columns = sqlite3_column_count(stmt_);
            if (columns != columns_ || !sameNamesAsRead()) {
                columns_ = columns;
                names_.clear();
                utf8Names_.clear();
                firstOf_.clear();
            }
        }
        return true;
    }
    if (rc != SQLITE_DONE) fail(wasInTransaction);
    return false;
}

bool Query::Exec() {
    if (!stmt_ || !error_.isEmpty() || refusedPastSizeLimit()) return false;
    const bool wasInTransaction = sqlite3_get_autocommit(handle_->raw()) == 0;
    int rc;
    while ((rc = step()) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        fail(wasInTransaction);
        return false;
    }
    return true;
}

int Query::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

QString Query::ColumnName(int index) const {
    return stmt_ ? QString::fromUtf8(sqlite3_column_name(stmt_, index)) : QString();
}

bool Query::sameNamesAsRead() const {
    // Another program may have dropped one column and added another: the count stays, the
    // names do not, and a value must never be looked up under a name it no longer has.
    if (utf8Names_.empty()) return true;
    if (int(utf8Names_.size()) != sqlite3_column_count(stmt_)) return false;
    for (int i = 0; i < int(utf8Names_.size()); ++i) {
        const char* name = sqlite3_column_name(stmt_, i);
        if (std::strcmp(name ? name : "", utf8Names_[i].constData()) != 0) return false;
    }
    return true;
}

void Query::readNames() const {
    if (!names_.isEmpty()) return;
    QStringList folded;
    for (int i = 0; i < columns_; ++i) {
        const char* name = sqlite3_column_name(stmt_, i);
        utf8Names_.emplace_back(name ? name : "");
        names_ << QString::fromUtf8(utf8Names_.back());
        folded << names_.back().toCaseFolded();
        firstOf_.push_back(int(folded.indexOf(folded.back())));
    }
}

namespace {

// Finds `name` among `names`, starting at *hint and leaving *hint after the column found. The
// exact spelling is tried before the caseless comparison, which costs several times as much.
// When two columns share a name, the first of them is the answer, wherever the search began.
template <typename Names, typename Exact, typename Caseless>
int findColumn(const Names& names, const std::vector<int>& firstOf, int* hint, Exact exact,
               Caseless caseless) {
    const int count = int(names.size());
    if (*hint >= count) *hint = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int tried = 0, i = *hint; tried < count; ++tried, i = i + 1 < count ? i + 1 : 0) {
            if (pass == 0 ? exact(names[i]) : caseless(names[i])) {
                *hint = i + 1 < count ? i + 1 : 0;
                return firstOf[i];
            }
        }
    }
    return -1;
}

}  // namespace

int Query::ColumnIndex(const QString& name) const {
    readNames();
    return findColumn(
        names_, firstOf_, &hint_, [&](const QString& column) { return column == name; },
        [&](const QString& column) { return column.compare(name, Qt::CaseInsensitive) == 0; });
}

int Query::ColumnIndex(const char* name) const {
    if (!name) return -1;
    if (names_.isEmpty()) readNames();
    // Rows read column by column in one order find each name here at once.
    const int count = int(utf8Names_.size());
    if (hint_ < count && std::strcmp(utf8Names_[hint_].constData(), name) == 0) {
        const int found = hint_;
        hint_ = found + 1 < count ? found + 1 : 0;
        return firstOf_[found];
    }
    const QUtf8StringView wanted(name);
    return findColumn(
        utf8Names_, firstOf_, &hint_,
        [&](const QByteArray& column) { return std::strcmp(column.constData(), name) == 0; },
        [&](const QByteArray& column) {
            return QAnyStringView::compare(QUtf8StringView(column), wanted, Qt::CaseInsensitive) ==
                   0;
        });
}

QVariant Query::Value(int index) const {
    if (unsigned(index) >= unsigned(columns_)) return {};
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
QVariant Query::Value(const char* name) const { return Value(ColumnIndex(name)); }

// A column declared with text affinity holds nothing but text, blobs and nulls, and for each of
// these the text SQLite gives is the text wanted (a null gives no pointer; a blob's bytes read as
// UTF-8, as Value() turned into text does), so such a cell is read without asking its type
// first. A compound SELECT reports the declared types of its first part only, so it is read the
// careful way throughout.
void Query::readKinds() const {
    kindsKnown_ = true;
    textOnly_.assign(size_t(columns_), 0);
    static const QRegularExpression compound(QStringLiteral("\\b(UNION|INTERSECT|EXCEPT)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (compound.match(sql_).hasMatch()) return;
    for (int i = 0; i < columns_; ++i) {
        const char* declared = sqlite3_column_decltype(stmt_, i);
        if (!declared) continue;  // an expression: any kind of value
        const QByteArray type = QByteArray(declared).toUpper();
        textOnly_[size_t(i)] = !type.contains("INT") && (type.contains("CHAR") ||
                                                         type.contains("CLOB") ||
                                                         type.contains("TEXT"));
    }
}

QString Query::Text(int index) const {
    if (unsigned(index) >= unsigned(columns_)) return {};
    if (!kindsKnown_) readKinds();
    if (textOnly_[size_t(index)]) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt_, index)) : QString();
    }
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL: return {};
        case SQLITE_FLOAT: return QString::number(sqlite3_column_double(stmt_, index), 'g', 15);
        case SQLITE_BLOB: return Value(index).toString();
        default:  // text, and whole numbers in their decimal form
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                     sqlite3_column_bytes(stmt_, index));
    }
}

QByteArrayView Query::Utf8(int index) const {
    if (unsigned(index) >= unsigned(columns_)) return {};
    // The cell's value taken once and asked for its text and length, rather than the column asked
    // twice: each column call goes through the connection's checks again, which is most of
    // reading a short text (the export reads every cell of its rows so while it holds the file).
    // The connection is used from one thread (see the header), so the value needs no guard.
    sqlite3_value* cell = sqlite3_column_value(stmt_, index);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    return text ? QByteArrayView(text, sqlite3_value_bytes(cell)) : QByteArrayView();
}

qint64 Query::Integer(int index) const {
    if (unsigned(index) >= unsigned(columns_)) return 0;
    return sqlite3_column_int64(stmt_, index);
}

QString Query::Text(const QString& name) const { return Text(ColumnIndex(name)); }
QString Query::Text(const char* name) const { return Text(ColumnIndex(name)); }

// ---------------------------------------------------------------------------------------------

ShortBusyWait::ShortBusyWait(const Connection& connection, int mostMs) : connection_(connection) {
    const QVariant waits = connection_.Scalar(QStringLiteral("PRAGMA busy_timeout"));
    if (!waits.isValid() || waits.toInt() <= mostMs) return;
    if (connection_.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(mostMs)))
        restoredMs_ = waits.toInt();
}

ShortBusyWait::~ShortBusyWait() {
    if (restoredMs_ >= 0)
        connection_.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(restoredMs_));
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(const Connection& connection, Takes takes) : connection_(connection) {
    switch (takes) {
        case Takes::Writes: active_ = connection_.Execute(QStringLiteral("BEGIN IMMEDIATE")); break;
        case Takes::WholeFile: active_ = connection_.Execute(QStringLiteral("BEGIN EXCLUSIVE")); break;
        case Takes::FirstWrite: active_ = connection_.Execute(QStringLiteral("BEGIN DEFERRED")); break;
    }
}

// A transaction that SQLite has ended by itself is not rolled back again: that would only fail,
// and its "no transaction is active" would hide the failure that ended it.
Transaction::~Transaction() {
    if (active_ && connection_.InTransaction()) connection_.Execute(QStringLiteral("ROLLBACK"));
}

bool Transaction::Commit() {
    if (!active_) return false;
    active_ = false;
    if (connection_.Execute(QStringLiteral("COMMIT"))) return true;
    if (connection_.InTransaction()) {
        // The failed commit's reason is the one to tell, whatever the rollback says.
        const QString error = connection_.LastError();
        const int code = connection_.ErrorCode();
        connection_.Execute(QStringLiteral("ROLLBACK"));
        connection_.state_->error = error;
        connection_.state_->errorCode = code;
    }
    return false;
}

bool IsConstraintError(int code) { return (code & 0xff) == SQLITE_CONSTRAINT; }
bool IsKeyTakenError(int code) {
    return code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY;
}
bool IsMissingValueError(int code) { return code == SQLITE_CONSTRAINT_NOTNULL; }
bool IsDiskFullError(int code) { return (code & 0xff) == SQLITE_FULL; }
bool IsBusyError(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
bool IsReadOnlyError(int code) { return (code & 0xff) == SQLITE_READONLY; }
bool IsFileReplacedError(int code) { return code == SQLITE_READONLY_DBMOVED; }
bool IsBrokenFileError(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
           primary == SQLITE_CANTOPEN;
}

// ---------------------------------------------------------------------------------------------

// Written by hand: these run for every date bound, and formatting by pattern costs more than
// the rest of the binding. Years outside four digits keep the pattern's form.
QString DateText(const QDate& date) {
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    QString text(10, Qt::Uninitialized);
    QChar* out = putDigits(text.data(), date.year(), 4);
    *out++ = u'-';
    out = putDigits(out, date.month(), 2);
    *out++ = u'-';
    putDigits(out, date.day(), 2);
    return text;
}

QString MomentText(const QDateTime& moment) {
    const QDate date = moment.date();
    if (!moment.isValid() || date.year() < 1 || date.year() > 9999)
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QTime time = moment.time();
    QString text = DateText(date);
    text.resize(19);
    QChar* out = text.data() + 10;
    *out++ = u' ';
    out = putDigits(out, time.hour(), 2);
    *out++ = u':';
    out = putDigits(out, time.minute(), 2);
    *out++ = u':';
    putDigits(out, time.second(), 2);
    return text;
}

namespace {

// The two stored forms, "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss", over code units of any width.
template <class Unit>
std::optional<IsoMoment> readIsoMoment(const Unit* text, qsizetype size) {
    if (size != 10 && size != 19) return std::nullopt;
    bool wellFormed = true;
    const auto number = [&](int from, int digits) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            const quint32 digit = quint32(text[i]) - quint32('0');
            if (digit > 9) wellFormed = false;
            value = value * 10 + (digit <= 9 ? int(digit) : 0);
        }
        return value;
    };
    const auto is = [&](int at, char separator) { return quint32(text[at]) == quint32(separator); };
    IsoMoment read;
    read.date = QDate(number(0, 4), number(5, 2), number(8, 2));
    wellFormed = wellFormed && is(4, '-') && is(7, '-') && read.date.isValid();
    read.hasTime = size == 19;
    read.time = read.hasTime ? QTime(number(11, 2), number(14, 2), number(17, 2)) : QTime(0, 0);
    if (read.hasTime)
        wellFormed = wellFormed && is(10, ' ') && is(13, ':') && is(16, ':') && read.time.isValid();
    if (!wellFormed) return std::nullopt;
    return read;
}

// Whether the local clock runs through the day without a change: every clock time of it names
// one moment, whose date and time are the ones it was given.
bool dayClockUnbroken(const QDate& day) {
    const QDateTime first(day, QTime(0, 0)), last(day, QTime(23, 59, 59));
    if (!first.isValid() || first.time() != QTime(0, 0) || !last.isValid() ||
        first.offsetFromUtc() != last.offsetFromUtc())
        return false;
    // A change forward and back again within the day leaves both ends alike; the zone's own list
    // of changes tells of it.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return !zone.isValid() ||
           zone.transitions(QDateTime(day.addDays(-1), QTime(0, 0), Qt::UTC),
                            QDateTime(day.addDays(2), QTime(0, 0), Qt::UTC))
               .isEmpty();
}

}  // namespace

std::optional<IsoMoment> ReadIsoMoment(QStringView text) {
    return readIsoMoment(text.utf16(), text.size());
}

std::optional<IsoMoment> ReadIsoMoment(QByteArrayView utf8) {
    return readIsoMoment(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
}

QDateTime ParseMoment(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate) return stored.toDate().startOfDay();
    const QString text = stored.toString();
    // The forms the program writes are read by hand: the pattern parser builds and checks
    // moments in local time several times over for each value, and the local time zone is asked
    // anew each time. The moment is then made once from what was read.
    if (const std::optional<IsoMoment> read = ReadIsoMoment(text)) {
        if (!read->hasTime) return read->date.startOfDay();
        const QDateTime moment(read->date, read->time);
        return moment.isValid() ? moment : QDateTime();  // a clock time the zone skips
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};  // a null, or no date written (an unpaid bill's)
    QDateTime moment = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid()) {
        QDate date = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid() && trimmed.size() == 10) moment = date.startOfDay();
    }
    return moment;
}

// What the readers have learnt of the days, and under which local time zone.
struct MomentReader::Days {
    static constexpr size_t kMostKept = 4096;  // days; a file's dates seldom spread wider
    QByteArray zone;
    std::unordered_map<qint64, bool> unbroken;  // by Julian day
};

namespace {

// What names the local time zone to the C library, which does the program's local time: the TZ
// variable when set (empty means UTC), else the file /etc/localtime, known by its identity and
// last change.
QByteArray localZoneIdentity() {
    const char* variable = std::getenv("TZ");
    QByteArray identity = variable ? QByteArray("TZ=") + variable : QByteArray("file");
    struct stat file {};
    if (!variable && ::stat("/etc/localtime", &file) == 0) {
        for (qint64 part : {qint64(file.st_dev), qint64(file.st_ino), qint64(file.st_size),
                            qint64(file.st_mtim.tv_sec), qint64(file.st_mtim.tv_nsec)})
            identity += ' ' + QByteArray::number(part);
    }
    return identity;
}

}  // namespace

MomentReader::MomentReader() {
    thread_local Days days;
    days_ = &days;
    QByteArray zone = localZoneIdentity();
    if (zone != days_->zone) {
        days_->unbroken.clear();
        days_->zone = std::move(zone);
    }
}

bool MomentReader::Read(const Query& row, int index, QDate* date, QTime* time) {
    if (const std::optional<IsoMoment> read = ReadIsoMoment(row.Utf8(index));
        read && clockUnbroken(read->date)) {
        *date = read->date;
        *time = read->time;
        return true;
    }
    const QDateTime moment = ParseMoment(row.Value(index));
    if (!moment.isValid()) return false;
    *date = moment.date();
    *time = moment.time();
    return true;
}

bool MomentReader::clockUnbroken(const QDate& day) {
    if (days_->unbroken.size() >= Days::kMostKept) days_->unbroken.clear();
    auto [known, added] = days_->unbroken.try_emplace(day.toJulianDay(), false);
    if (added) known->second = dayClockUnbroken(day);
    return known->second;
}

}  // namespace db
