#pragma once
// The data rules of a fee account: its code and name follow from the four choices that make it
// what it is (account, class, period kind, school year), and the account name comes from the cash
// account the code names (core::ReadRowOfCode on MasterAkun). (Its amount follows the money rule
// of core/money.h.)

#include <QString>

namespace core {

// The four choices and the account's name, each as the dialog shows it (not trimmed).
struct FeeAccountChoices {
    QString akunKode;
    QString akunNama;
    QString kelas;
    QString kategori;
    QString ta;
};

// The code: account code, class, period kind and school year run together, with every "\", "/"
// and blank (the space character) removed. Nothing else is removed and letter case stays, so
// the school years 2020/2021 and 2020 2021 give one code: the table's key keeps them one fee.
QString FeeAccountCode(const FeeAccountChoices& choices);

// The name: account name + " Kelas " + class + " " + period kind + " " + school year, nothing
// removed or trimmed, so an empty part leaves its blanks.
QString FeeAccountName(const FeeAccountChoices& choices);

}  // namespace core
