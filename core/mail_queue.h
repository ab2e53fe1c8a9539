#pragma once
// The mail queue: the program sends no mail itself; it appends rows to EmailOutbox, which another
// program delivers.

#include <QString>
#include <QVariant>

#include "core/write_failure.h"

namespace core {

// Appends one row to EmailOutbox on a freshly opened Conn: the moment and date from the clock,
// then the four arguments, stored unchanged as bound values. A file without the table queues
// nothing, and a missing column leaves the row without it; neither is a failure. False, with
// `failure` (when given) saying why, when the row could not be written: the file could not be
// opened (another program holding it through the opening's wait included) or read, or refused
// the row.
bool QueueOutboxMail(const QVariant& recipient, const QVariant& subject, const QVariant& body,
                     const QString& senderName, WriteFailure* failure = nullptr);

}  // namespace core
