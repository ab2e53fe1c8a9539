#include "platform/clock/clock.h"

namespace platform {
namespace {
std::optional<QDateTime>& fixed() {
    static std::optional<QDateTime> moment;
    return moment;
}
}  // namespace

QDateTime Now() {
    if (fixed()) return *fixed();
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

QDate Today() { return Now().date(); }

void SetFixedNow(std::optional<QDateTime> moment) { fixed() = std::move(moment); }

}  // namespace platform
