/*
 * Turns a database's failure into what the windows say. A write failure is sorted into a cause by
 * the connection's error code. Write and read failures both reach the user through
 * DatabaseFailureReason, which puts the database's words after the user's.
 */
#include "core/write_failure.h"

#include "core/read_outcome.h"

#include "platform/db/connection.h"

namespace core {

WriteFailure WriteFailure::Of(const db::Connection& connection) {
    // A closed connection ran no statement, so its error code is not asked.
    if (!connection.IsOpen())
        return {Cause::Database, QStringLiteral("database tidak terbuka")};
    // A taken key keeps the database's own words; the save message for it does not show them.
    if (db::IsKeyTakenError(connection.ErrorCode())) return {Cause::KeyTaken, connection.LastError()};
    // Told as an import tells it: the user's words first, the database's kept after them.
    return {Cause::Database, DatabaseFailureReason(connection.ErrorCode(), connection.LastError())};
}

QString SaveFailedMessage(const WriteFailure& failure) {
    switch (failure.cause) {
        case WriteFailure::Cause::KeyTaken:
            return QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   ");
        case WriteFailure::Cause::RecordGone:
            return QStringLiteral("Tidak berhasil menyimpan data, data ini sudah tidak ada di database   ");
        // These causes fall through to the general message, which shows the reason.
        case WriteFailure::Cause::NotADate:
        case WriteFailure::Cause::Database:
            break;
    }
    return QStringLiteral("Tidak berhasil menyimpan data   \r\nSebab: %1   ").arg(failure.reason);
}

QString DeleteFailedMessage(const WriteFailure& failure) {
    if (failure.cause == WriteFailure::Cause::RecordGone)
        return QStringLiteral("    Data tidak berhasil dihapus, mungkin data sudah tidak ada   ");
    return QStringLiteral("    Data tidak berhasil dihapus   \r\n    Sebab: %1   ").arg(failure.reason);
}

QString DatabaseFailureReason(int errorCode, const QString& databaseWords) {
    // This stays empty for a code that none of the checks knows, and the database's words are then
    // told alone.
    QString said;
    // Checked before the read-only family it belongs to: the file is writable, it is only no
    // longer the one at the path.
    if (db::IsFileReplacedError(errorCode))
        said = QStringLiteral("file database sudah diganti atau dipindahkan sejak dibuka, tutup "
                              "jendela ini lalu buka lagi");
    else if (db::IsDiskFullError(errorCode))
        said = QString::fromUtf8(kDiskFullCause);
    else if (db::IsBusyError(errorCode))
        said = QStringLiteral("database sedang dipakai komputer atau program lain, ulangi sebentar lagi");
    else if (db::IsReadOnlyError(errorCode))
        said = QStringLiteral("file database hanya bisa dibaca, tidak bisa ditulis");
    else if (db::IsBrokenFileError(errorCode))
        said = QStringLiteral("file database tidak bisa dibaca atau ditulis, atau rusak");
    return CauseWithOwnWords(said, databaseWords);
}

QString CauseWithOwnWords(const QString& said, const QString& ownWords) {
    if (said.isEmpty()) return ownWords;
    // A said text "A" with own words "B" gives "A (B)".
    return ownWords.isEmpty() ? said : said + QStringLiteral(" (") + ownWords + QLatin1Char(')');
}

QString ReadFailure::Reason() const { return DatabaseFailureReason(code, words); }

bool ReadFailure::NoSuchTableOrColumn() const {
    // SQLite says so only in its words, under its general error code.
    constexpr int kGeneralError = 1;  // SQLITE_ERROR
    // Extended result codes keep the primary code in their low byte, so the mask lets an extended
    // general error count too.
    if ((code & 0xFF) != kGeneralError) return false;
    return words.startsWith(QLatin1String("no such table"), Qt::CaseInsensitive) ||
           words.startsWith(QLatin1String("no such column"), Qt::CaseInsensitive);
}

OwnReadMoment& OwnReads() {
    // There is one moment for the whole program, made on the first call, so each own read sees
    // what the last one set.
    static OwnReadMoment moment;
    return moment;
}

}  // namespace core
