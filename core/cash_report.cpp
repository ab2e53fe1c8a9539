/*
 * Builds the daily cash report mail for one operator. ReadReportHeader and ReadReportRecipient
 * take their text from settings rows, and ReadCashRowsOfDay reads that operator's Kas rows for one
 * day. BuildReportIntro puts the header above the creation time, and BuildCashReport adds the rows
 * and the totals from TotalsOf, then wraps everything in a preformatted mail body with a subject.
 * A read that fails because a table or column is absent yields no data instead of a failure.
 */
#include "core/cash_report.h"

#include <QLocale>
#include <QStringList>

#include "core/globals.h"
#include "core/records.h"
#include "core/text_functions.h"

namespace core {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kRule = QString(40, QLatin1Char('-'));

// Report dates use English month abbreviations whatever the machine's language.
QString formatted(const QDateTime& moment, const char* pattern) {
    return QLocale::c().toString(moment, QString::fromLatin1(pattern));
}

Currency amountOf(const QVariant& stored) {
    return ReadAmount(ValueText(stored));
}

// Whole amounts print as bare integer digits from the scaled value. Only amounts with a fraction
// go through the double form.
QString amountText(Currency amount) {
    if (amount.IsWhole()) return QString::number(amount.scaled / Currency::kScale);
    return ValueText(QVariant(amount.ToDouble()));
}

// A Null date prints empty. A value that does not parse as a moment is printed as stored, not
// dropped.
QString dateText(const QVariant& stored) {
    if (stored.isNull()) return {};
    const QDateTime moment = db::ParseMoment(stored);
    if (!moment.isValid()) return stored.toString();
    return QLocale::c().toString(moment, QStringLiteral("dd-MM-yy"));
}

}  // namespace

namespace {
// A settings row as the report takes it: a file without the settings table holds no row.
ReadOutcome<Record> reportSettingsRow(const QString& jenis) {
    // Only failures that read as missing, such as a file without the settings table, become "no
    // row". Every other failure still reaches the caller.
    ReadOutcome<Record> row = ReadSettingsRow(jenis);
    if (row.Failed() && ReadsAsMissing(row.Failure())) return ReadOutcome<Record>::Nothing();
    return row;
}
}  // namespace

ReadOutcome<QString> ReadReportHeader() {
    const ReadOutcome<Record> row = reportSettingsRow(QStringLiteral("Header"));
    if (row.Failed()) return ReadOutcome<QString>::Failure(row.Failure());
    QString header;
    if (!row.Found()) return ReadOutcome<QString>::Of(header);
    // A missing column adds nothing; an empty or Null value is an empty line, so the header keeps
    // its three lines.
    bool first = true;
    for (const char* column : {"Nilai01", "Nilai02", "Nilai03"}) {
        const QString name = QString::fromLatin1(column);
        if (row->Has(name)) header = first ? row->Text(name) : header + kLineBreak + row->Text(name);
        // This flag is cleared even when the column is absent. So with Nilai01 missing, Nilai02
        // still follows a line break and keeps its place as the second line.
        first = false;
    }
    return ReadOutcome<QString>::Of(header);
}

QString BuildReportIntro(const QString& header, const QDateTime& loadTime) {
    return header + kLineBreak + kLineBreak + QStringLiteral("Waktu Pembuatan Laporan: ") +
           formatted(loadTime, "dd-MMM-yyyy / HH:mm:ss");
}

ReadOutcome<QString> ReadReportRecipient() {
    const ReadOutcome<Record> row = reportSettingsRow(QStringLiteral("CounterEmailLaporan"));
    if (row.Failed()) return ReadOutcome<QString>::Failure(row.Failure());
    // With no settings row the recipient is empty, which the caller must treat as having no
    // address.
    return ReadOutcome<QString>::Of(row.Found() ? TrimBlanks(row->Text(QStringLiteral("Nilai01")))
                                                : QString());
}

ReadOutcome<std::vector<CashRow>> ReadCashRowsOfDay(const QString& userName, const QDate& day) {
    using Read = ReadOutcome<std::vector<CashRow>>;
    // A date is kept as ISO text, with or without a midnight time; any other time of day is not
    // the day's date.
    db::Query query = Conn.Prepare(
        QStringLiteral("SELECT * FROM Kas WHERE Operator = ? COLLATE NOCASE AND Tanggal IN (?, ?)"),
        {userName, db::DateText(day), db::DateText(day) + QStringLiteral(" 00:00:00")});
    // A failure that reads as missing, such as no Kas table, gives Nothing, just like a missing
    // column below.
    const auto failed = [&] {
        const ReadFailure failure = ReadFailure::Of(query);
        return ReadsAsMissing(failure) ? Read::Nothing() : Read::Failure(failure);
    };
    if (!query.IsValid()) return failed();
    std::vector<CashRow> rows;
    while (query.Next()) {
        // The columns are known for sure once a row is there (the statement is prepared again
        // when the table changed since the connection opened).
        if (rows.empty()) {
            // The columns are checked only on the first row. An empty day therefore returns an
            // empty list without checking them, and one missing column makes the whole read
            // Nothing.
            for (const char* column : {"Tanggal", "Pemasukan", "Pengeluaran", "Operator", "Faktur"})
                if (!query.HasColumn(QString::fromLatin1(column))) return Read::Nothing();
        }
        rows.push_back({query.Value(QStringLiteral("Tanggal")),
                        amountOf(query.Value(QStringLiteral("Pemasukan"))),
                        amountOf(query.Value(QStringLiteral("Pengeluaran"))),
                        query.Text(QStringLiteral("Operator")), query.Text(QStringLiteral("Faktur"))});
    }
    // Next() returns false both at the end and on an error, so the query's error state is checked
    // after the loop.
    if (query.ErrorCode() != 0 || !query.Error().isEmpty()) return failed();
    return Read::Of(std::move(rows));
}

// Money in is summed exactly and rounded to whole rupiah only once, at the end. Fractions from
// several rows add up before rounding, and the total is then printed with QString::number. Money
// out keeps its fractions.
CashReportTotals TotalsOf(const std::vector<CashRow>& rows) {
    Currency moneyIn;
    CashReportTotals totals;
    for (const CashRow& row : rows) {
        moneyIn += row.moneyIn;
        totals.moneyOut += row.moneyOut;
    }
    totals.moneyIn = moneyIn.RoundedWhole();
    return totals;
}

CashReportMail BuildCashReport(const QString& intro, const std::vector<CashRow>& rows,
                               const QDateTime& now, const QString& userName) {
    // The period shown runs from midnight of now's day up to now. It is taken from now, not from
    // the day the rows were read for.
    QStringList lines = {
        QStringLiteral("LAPORAN DATA KAS "),
        QStringLiteral("Mulai Tgl: ") + formatted(now, "dd-MMM-yyyy / 00:00:00"),
        QStringLiteral("Sampai Tgl: ") + formatted(now, "dd-MMM-yyyy / HH:mm:ss"),
        QStringLiteral("Operator: ") + userName,
        kRule,
        QStringLiteral("TANGGAL | PEMASUKAN | PENGELUARAN | OPERATOR | FAKTUR"),
        kRule,
    };
    for (const CashRow& row : rows) {
        lines << dateText(row.tanggal) + QStringLiteral(" | (+)") + amountText(row.moneyIn) +
                     QStringLiteral(" | (-)") + amountText(row.moneyOut) + QStringLiteral(" | ") +
                     row.operatorName + QStringLiteral(" | ") + row.faktur;
    }
    const CashReportTotals totals = TotalsOf(rows);
    lines << kRule
          << QStringLiteral("TOTAL PEMASUKAN = ") + QString::number(totals.moneyIn) +
                 QStringLiteral("   #") + Terbilang(totals.moneyIn)
          << QStringLiteral("TOTAL PENGELUARAN = ") + amountText(totals.moneyOut) +
                 QStringLiteral("   #") + Terbilang(totals.moneyOut)
          << kRule;

    CashReportMail mail;
    // The body is wrapped in pre tags so the mail keeps the fixed columns. The intro comes first,
    // and every later line is preceded by CRLF.
    mail.body = QStringLiteral("<pre>") + kLineBreak + intro;
    for (const QString& line : lines) mail.body += kLineBreak + line;
    mail.body += kLineBreak + QStringLiteral("</pre>");
    // The subject carries the time down to the second plus the operator, so two runs in the same
    // second share a subject.
    mail.subject = QStringLiteral("Laporan ") + formatted(now, "yyyy-MM-dd HHmmss") +
                   QLatin1Char(' ') + userName;
    return mail;
}

}  // namespace core
