#include "core/mail_queue.h"

#include <QStringList>

#include "core/connection.h"
#include "core/globals.h"
#include "platform/clock/clock.h"

namespace core {
namespace {

const QString kOutbox = QStringLiteral("EmailOutbox");

}  // namespace

void QueueOutboxMail(const QVariant& recipient, const QVariant& subject, const QVariant& body,
                     const QString& senderName) {
    OpenConnection();
    if (!Conn.TableExists(kOutbox)) return;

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
    for (const auto& [name, value] : row) {
        for (const QString& column : present) {
            if (column.compare(name, Qt::CaseInsensitive) != 0) continue;
            columns << QLatin1Char('"') + column + QLatin1Char('"');
            marks << QStringLiteral("?");
            values << value;
            break;
        }
    }
    if (columns.isEmpty()) {
        Conn.Execute(QStringLiteral("INSERT INTO EmailOutbox DEFAULT VALUES"));
        return;
    }
    Conn.Execute(QStringLiteral("INSERT INTO EmailOutbox (%1) VALUES (%2)")
                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
}

}  // namespace core
