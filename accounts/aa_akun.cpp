/*
 * Builds the design that the cash-account list window is made from. It covers the MASTERAkun table
 * keyed and ordered by Kode, three shown columns and one category filter, the searched and
 * exported columns, and the add-and-edit dialog the list opens. The window class in the header
 * passes this design to its list-window base when it is constructed.
 */
#include "accounts/aa_akun.h"

#include "accounts/aa_akun_input.h"

namespace accounts {

forms::ListDesign CashAccountListDesign() {
    using core::CellDisplay;
    forms::ListDesign d;
    d.titleWord = QStringLiteral("Akun");
    d.rightsPrefix = QStringLiteral("Akun");

    core::ListEntity& e = d.entity;
    e.table = QStringLiteral("MASTERAkun");
    e.keyColumn = QStringLiteral("Kode");
    e.listedWhenFilled = QStringLiteral("Nama");
    e.orderBy = QStringLiteral("Kode");
    e.columns = {
        {QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, CellDisplay::Trimmed},
        {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}},
        {QStringLiteral("Kategori"), 1200, {QStringLiteral("Kategori")}},
    };
    e.filters = {
        {QStringLiteral("TxtKategori"), QStringLiteral("Kategori"), 3360, QStringLiteral("Kategori")},
    };
    e.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Kategori")};
    e.exportedWhenFilled = QStringLiteral("Nama");
    e.exportFilters = true;

    d.deleteListing = {1, 2, 3};
    // The dialog is reached through a factory rather than stored in the design, so each call asks
    // the dialog class's Instance again.
    d.inputDialog = [] { return AaAkunInput::Instance(); };
    d.exportColumns = {
        {QStringLiteral("Kode"), QStringLiteral("Kode")},
        {QStringLiteral("Nama"), QStringLiteral("Nama")},
        {QStringLiteral("Kategori"), QStringLiteral("Kategori")},
    };
    d.importShown = false;
    return d;
}

}  // namespace accounts
