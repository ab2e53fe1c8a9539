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

std::optional<QString> CashAccountName(const db::Connection& connection, const QString& code) {
    db::Query query = connection.Prepare(QStringLiteral("SELECT Nama FROM MasterAkun WHERE Kode = ?"),
                                         {TrimBlanks(code)});
    if (!query.IsValid()) return std::nullopt;
    if (query.Next()) return query.Text(0);
    if (!query.Error().isEmpty()) return std::nullopt;
    return QString();
}

}  // namespace core
