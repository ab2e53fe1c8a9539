/*
 * Opens Conn, checks that a table named EmailOutbox exists (letter case ignored), then inserts one
 * row holding the clock's moment and date and the four arguments. Each value goes only into a
 * column the table has, matched by name without regard to case and bound as a parameter. Any
 * failure to open, read or insert returns false and fills `failure` when one is given.
 */
#include "core/mail_queue.h"

#include <QStringList>

#include "core/connection.h"
#include "core/globals.h"
#include "core/records.h"
#include "platform/clock/clock.h"

namespace core {
namespace {

const QString kOutbox = QStringLiteral("EmailOutbox");

}  // namespace

bool QueueOutboxMail(const QVariant& recipient, const QVariant& subject, const QVariant& body,
                     const QString& senderName, WriteFailure* failure) {
    // Every early failure is of cause Database with the given reason, and returns false.
    const auto failed = [&](const QString& reason) {
        if (failure) *failure = {WriteFailure::Cause::Database, reason};
        return false;
    };
    ReadFailure unopened;
    if (!OpenConnection(OpeningWait::BusyTimeout, &unopened)) return failed(unopened.Reason());
    // A table that could not be looked for is no table missing.
    const ReadOutcome<Record> tables = ReadRecord(
        Conn, {QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND "
                              "name = ? COLLATE NOCASE"),
               {kOutbox}});
    // No record back means the lookup failed; its reason is passed on, or an empty one when there
    // is none.
    if (!tables.Found()) return failed(tables.Failed() ? tables.Failure().Reason() : QString());
    // No such table: nothing is queued, and that counts as success.
    if (tables->Value(QStringLiteral("n")).toInt() == 0) return true;

    // One clock reading, so the date always matches the moment.
    const QDateTime now = platform::Now();
    const std::pair<QString, QVariant> row[] = {
        {QStringLiteral("Waktu"), now},
        {QStringLiteral("Tanggal"), now.date()},
        {QStringLiteral("Penerima"), recipient},
        {QStringLiteral("Judul"), subject},
        {QStringLiteral("Pesan"), body},
        {QStringLiteral("NamaPengirim"), senderName},
    };

    // A column the table lacks is left out of the row rather than failing the whole row.
    const QStringList present = Conn.ColumnsOf(kOutbox);
    QStringList columns;
    QStringList marks;
    QVariantList values;
    // The break takes each name at most once, and the column is written as the table spells it,
    // quoted.
    for (const auto& [name, value] : row) {
        for (const QString& column : present) {
            if (column.compare(name, Qt::CaseInsensitive) != 0) continue;
            columns << QLatin1Char('"') + column + QLatin1Char('"');
            marks << QStringLiteral("?");
            values << value;
            break;
        }
    }
    // With none of the six columns present, a row of the table's defaults is still inserted.
    const bool written =
        columns.isEmpty()
            ? Conn.Execute(QStringLiteral("INSERT INTO EmailOutbox DEFAULT VALUES"))
            : Conn.Execute(QStringLiteral("INSERT INTO EmailOutbox (%1) VALUES (%2)")
                               .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                           values);
    if (!written && failure) *failure = WriteFailure::Of(Conn);
    return written;
}

}  // namespace core
