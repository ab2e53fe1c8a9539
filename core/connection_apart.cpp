/*
 * Takes the file and busy timeout of an open connection, then opens separate connections on that
 * file which wait as long.
 */
#include "core/connection_apart.h"

#include "core/connection.h"

namespace core {

ApartOpening::ApartOpening(const db::Connection& connection) {
    if (!connection.IsOpen()) {
        failure_ = ReadFailure::Of(connection);
        return;
    }
    file_ = connection.FilePath();
    const QVariant waits = connection.Scalar(QStringLiteral("PRAGMA busy_timeout"));
    // A Null answer leaves -1, and a negative wait sets no busy timeout on the new connection.
    waitMs_ = waits.isNull() ? -1 : waits.toInt();
}

bool ApartOpening::Open(db::Connection& own, int waitMs) const {
    if (waitMs == kAsTheConnection) waitMs = waitMs_;
    if (!own.Open(BuildConnectionString(file_, DriverPart::A), QString(), QString(), waitMs)) return false;
    // Set after opening, so statements also wait.
    if (waitMs >= 0) own.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
    return true;
}

}  // namespace core
