#include "core/fee_account.h"

#include "core/text_functions.h"

namespace core {

QString FeeAccountCode(const FeeAccountChoices& choices) {
    QString code = choices.akunKode + choices.kelas + choices.kategori + choices.ta;
    code.remove(QLatin1Char('\\'));
    code.remove(QLatin1Char('/'));
    code.remove(QLatin1Char(' '));
    return code;
}

QString FeeAccountName(const FeeAccountChoices& choices) {
    return choices.akunNama + QStringLiteral(" Kelas ") + choices.kelas + QLatin1Char(' ') +
           choices.kategori + QLatin1Char(' ') + choices.ta;
}

std::optional<QString> FeeAmountText(const QString& typed) {
    QString digits;
    for (const QChar c : typed) {
        if (c == QLatin1Char(' ')) continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        if (digits.isEmpty() && c == QLatin1Char('0')) continue;  // leading zeros
        digits += c;
    }
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString FeeAmountRefusedMessage() {
    return QStringLiteral(
        "    Isikan jumlah dengan angka saja, tanpa titik, koma atau Rp.   \r\n    Contoh: 150000   ");
}

std::optional<QString> CashAccountName(const db::Connection& connection, const QString& code) {
    db::Query query = connection.Prepare(QStringLiteral("SELECT Nama FROM MasterAkun WHERE Kode = ?"),
                                         {TrimBlanks(code)});
    if (!query.IsValid()) return std::nullopt;
    if (query.Next()) return query.Text(0);
    if (!query.Error().isEmpty()) return std::nullopt;
    return QString();
}

}  // namespace core
