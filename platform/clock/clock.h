#pragma once
// The program's clock. Everything that asks for "now" or "today" asks here, so that tests can set
// the time.

#include <QDate>
#include <QDateTime>
#include <optional>

namespace platform {

QDateTime Now();   // local date and time, to the second
QDate Today();

// Fixes the clock at a moment (tests); std::nullopt gives the real clock back.
void SetFixedNow(std::optional<QDateTime> moment);

}  // namespace platform
