/*
 * Builds a fee account's code and name from its choices.
 */
#include "core/fee_account.h"

namespace core {

QString FeeAccountCode(const FeeAccountChoices& choices) {
    QString code = choices.akunKode + choices.kelas + choices.kategori + choices.ta;
    // "4100", "X", "Bulanan" and "2020/2021" give the code "4100XBulanan20202021".
    code.remove(QLatin1Char('\\'));
    code.remove(QLatin1Char('/'));
    code.remove(QLatin1Char(' '));
    return code;
}

QString FeeAccountName(const FeeAccountChoices& choices) {
    return choices.akunNama + QStringLiteral(" Kelas ") + choices.kelas + QLatin1Char(' ') +
           choices.kategori + QLatin1Char(' ') + choices.ta;
}

}  // namespace core
