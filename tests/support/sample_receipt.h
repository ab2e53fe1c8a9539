#pragma once
// The receipt the tests print and lay out, unless they need another.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/receipt.h"

namespace testing_support {

// One bill paid to the rupiah: SPP Juli, 150000, for Ani Lestari (2024017, X-A), on 3 August 2026
// at 09:15:42. A test that wants more bills or another payment changes its copy.
inline core::ReceiptData SampleReceipt() {
    core::ReceiptData data;
    data.studentCode = QStringLiteral("2024017");
    data.studentName = QStringLiteral("Ani Lestari");
    data.studentClass = QStringLiteral("X-A");
    data.moment = QDateTime(QDate(2026, 8, 3), QTime(9, 15, 42));
    data.bills = {{QStringLiteral("TG-0701"), QStringLiteral("SPP Juli"), QStringLiteral("150000"),
                   QStringLiteral("SPP")}};
    data.total = QStringLiteral("150000");
    data.paid = QStringLiteral("150000");
    data.change = QStringLiteral("0");
    return data;
}

}  // namespace testing_support
