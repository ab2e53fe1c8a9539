#pragma once
// The day's cash report that logging out queues as a mail: built from the user's rows of the cash
// table `Kas` dated today, headed by the "Header" settings row, and sent to the address of the
// "CounterEmailLaporan" settings row.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

#include "core/numbers.h"
#include "core/read_outcome.h"

namespace core {

inline constexpr auto kReportSenderName = "LAP dari ";

// Each read below is a failure when the row could not be read (another program holds the file, a
// damaged page, no connection open), which is no missing row: the report is then not made.

// Nilai01, Nilai02 and Nilai03 of the "Header" row joined by CR LF, a Null value as an empty
// line. A column the row lacks adds nothing (the first leaves the text empty), so a missing row,
// or a file without the settings table, gives the empty text.
ReadOutcome<QString> ReadReportHeader();
// The header, a blank line and the moment the logout window opened.
QString BuildReportIntro(const QString& header, const QDateTime& loadTime);
// Nilai01 of the "CounterEmailLaporan" row without the blanks at its ends; empty when the row,
// the column or the settings table is missing.
ReadOutcome<QString> ReadReportRecipient();

struct CashRow {
    QVariant tanggal;
    Currency moneyIn;   // an empty or Null amount reads as 0
    Currency moneyOut;
    QString operatorName;
    QString faktur;
};

// The user's rows of `Kas` dated `day` (at midnight), in the database's order; the name is matched
// without regard to letter case. Missing when the table or one of its five columns is missing.
ReadOutcome<std::vector<CashRow>> ReadCashRowsOfDay(const QString& userName, const QDate& day);

struct CashReportTotals {
    qint64 moneyIn = 0;      // the exact sum, rounded once to a whole amount (half to even)
    Currency moneyOut;  // the exact sum
};
CashReportTotals TotalsOf(const std::vector<CashRow>& rows);

struct CashReportMail {
    QString subject;
    QString body;
};
// The mail for the rows: `now` is the moment "Logout" was pressed.
CashReportMail BuildCashReport(const QString& intro, const std::vector<CashRow>& rows,
                               const QDateTime& now, const QString& userName);

}  // namespace core
