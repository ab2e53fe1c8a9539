#include "core/connection.h"

#include <QFile>
#include <optional>

#include "core/globals.h"
#include "core/read_outcome.h"
#include "core/text_functions.h"
#include "core/text_items.h"
#include "core/write_failure.h"
#include "platform/files/whole_file.h"
#include "platform/process/process.h"

namespace core {
namespace {

const QString kPrefix =
    QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=");
const QString kDriverOptions = QStringLiteral(
    ";DriverId=25;FIL=MS Access;FILEDSN=;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;"
    "SafeTransactions=0;Threads=3;UID=admin;UserCommitSync=Yes;\"");
const QString kDriverA = QStringLiteral(";Driver={Microsoft Access Driver (*.mdb, *.accdb)}");
const QString kDriverB = QStringLiteral(";Driver={Microsoft Access Driver (*.mdb)}");

const QString kPasswordMdb = QStringLiteral("melon kutari");
const QString kPasswordOther = QStringLiteral("^;(<%!+>)@#Q.Pelvido");
const QString kPasswordThird = QStringLiteral("58!&%)19kw!&%)3*^!&%");
const QString kUser = QStringLiteral("admin");

}  // namespace

QString BuildConnectionString(const QString& databasePath, DriverPart part) {
    return kPrefix + QStringLiteral("DBQ=") + databasePath +
           (part == DriverPart::A ? kDriverA : kDriverB) + kDriverOptions;
}

QString FirstAttemptPassword(const QString& databasePath) {
    return TrimBlanks(databasePath).right(3).toLower() == QStringLiteral("mdb") ? kPasswordMdb
                                                                                : kPasswordOther;
}

namespace {
QString openedPath;  // the DatabasePath Conn was last opened on
}  // namespace

bool ConnectionOpenOnDatabase() {
    // A file put in the place of the open one (a backup copied back by hand) is no longer the
    // database, though the connection on it is still open.
    return Conn.IsOpen() && !openedPath.isNull() && openedPath == DatabasePath && !Conn.FileReplaced();
}

bool OpenConnectionUnlessOpen(OpeningWait wait, ReadFailure* why) {
    if (ConnectionOpenOnDatabase()) return true;
    return OpenConnection(wait, why);
}

void OpenConnectionIfClosed() {
    if (!Conn.IsOpen() && !DatabasePath.isEmpty()) OpenConnection(OpeningWait::Moment);
}

bool OpenConnection(OpeningWait wait, ReadFailure* why) {
    struct Attempt {
        DriverPart part;
        QString password;
    };
    const Attempt attempts[] = {
        {DriverPart::A, FirstAttemptPassword(DatabasePath)},
        {DriverPart::B, kPasswordMdb},
        {DriverPart::B, kPasswordThird},
    };
    // An opening the program makes on its own waits the moment own reads wait (OwnReads).
    const int mostWaitMs = wait == OpeningWait::Moment ? OwnReads().WaitMs() : -1;
    // What stands now, in case the file turns out to be held: the connection on it is kept.
    struct Standing {
        db::Connection connection;
        QString connectionString;
        QString user;
    };
    std::optional<Standing> standing;
    if (ConnectionOpenOnDatabase()) standing = Standing{Conn, ConnectionString, DatabaseUser};
    Conn = db::Connection();
    openedPath = QString();
    for (const Attempt& attempt : attempts) {
        ConnectionString = BuildConnectionString(DatabasePath, attempt.part);
        DatabaseUser = kUser;
        db::Connection candidate;
        if (candidate.Open(ConnectionString, DatabaseUser, attempt.password, mostWaitMs)) {
            Conn = candidate;
            openedPath = DatabasePath;
            return true;
        }
        if (why) *why = ReadFailure::Of(candidate);
        // Unopened, Conn tells why the last attempt failed.
        Conn = candidate;
        // The file was there and answered that another program holds it: another password
        // cannot help, and each attempt would only wait once more.
        if (db::IsBusyError(candidate.ErrorCode())) {
            if (wait == OpeningWait::Moment) OwnReads().FoundHeld();
            if (standing) {
                Conn = standing->connection;
                ConnectionString = standing->connectionString;
                DatabaseUser = standing->user;
                openedPath = DatabasePath;
            }
            return false;
        }
    }
    return false;
}

QString IniLineFor(const QString& path) {
    // A comma or a line end would split the path into two items when read back, and a quote
    // would open or close a quoted item, so such a path is quoted with its own quotes doubled.
    const bool plain = !path.contains(QLatin1Char(',')) && !path.contains(QLatin1Char('"')) &&
                       !path.contains(QLatin1Char('\r')) && !path.contains(QLatin1Char('\n'));
    if (plain) return path;
    QString quoted = path;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void LoadDatabaseLocation() {
    const std::optional<QByteArray> content = platform::ReadSmallFile(
        platform::ProgramFile(QString::fromLatin1(kDatabaseIniName)), kMaxSettingsFileBytes);
    if (!content) return;
    // Each item read replaces the path, so an empty file leaves it as it was.
    const QStringList items = ReadTextItems(QString::fromUtf8(*content));
    if (!items.isEmpty()) DatabasePath = items.last();
}

bool SaveDatabaseLocation(QString* why) {
    // Written beside the old file and put in its place only once whole and on the disk: a full
    // disk or a folder that may not be written leaves the old file as it was. Only a file is
    // replaced: a folder, a FIFO or a device under the name is left alone.
    const QByteArray line = (IniLineFor(DatabasePath) + QStringLiteral("\r\n")).toUtf8();
    const int error = platform::files::WriteWholeFile(
        platform::ProgramFile(QString::fromLatin1(kDatabaseIniName)), line, platform::files::Existing::Replaced);
    if (error == 0) return true;
    if (why) *why = platform::files::CauseInWords(error);
    return false;
}

}  // namespace core
