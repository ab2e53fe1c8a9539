#pragma once
// The mail queue: the program sends no mail itself; it appends rows to EmailOutbox, which another
// program delivers.

#include <QString>
#include <QVariant>

namespace core {

// Appends one row to EmailOutbox on a freshly opened Conn: the moment and date from the clock,
// then the four arguments, stored unchanged as bound values. A missing table queues nothing and a
// missing column leaves the row without it; nothing is reported to the caller.
void QueueOutboxMail(const QVariant& recipient, const QVariant& subject, const QVariant& body,
                     const QString& senderName);

}  // namespace core
