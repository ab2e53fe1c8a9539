/*
 * Builds the design of the fee-account list window over MASTERAkunTagihan. It shows and exports
 * eight columns under their own names, places four filters left to right, and searches code, name
 * and category. Its listed-when-filled and exported-when-filled column is Kode, where the
 * cash-account list uses Nama. It adds a step that rearranges the keyboard order of its buttons
 * and filters.
 */
#include "accounts/aa_akun_tagihan.h"

#include "accounts/aa_akun_tagihan_input.h"
#include "controls/gloss_button.h"

namespace accounts {

forms::ListDesign FeeAccountListDesign() {
    using core::CellDisplay;
    forms::ListDesign d;
    d.titleWord = QStringLiteral("AkunTagihan");
    d.rightsPrefix = QStringLiteral("AkunTagihan");

    core::ListEntity& e = d.entity;
    e.table = QStringLiteral("MASTERAkunTagihan");
    e.keyColumn = QStringLiteral("Kode");
    e.listedWhenFilled = QStringLiteral("Kode");
    e.orderBy = QStringLiteral("Kode");
    e.columns = {
        {QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, CellDisplay::Trimmed},
        {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}},
        {QStringLiteral("Kelas"), 1200, {QStringLiteral("Kelas")}},
        {QStringLiteral("AkunKode"), 1200, {QStringLiteral("AkunKode")}},
        {QStringLiteral("AkunNama"), 1200, {QStringLiteral("AkunNama")}},
        {QStringLiteral("Jumlah"), 1200, {QStringLiteral("Jumlah")}},  // as stored, no grouping
        {QStringLiteral("Kategori"), 1200, {QStringLiteral("Kategori")}},
        {QStringLiteral("TA"), 1200, {QStringLiteral("TA")}},
    };
    // Each filter gives its control name, caption, horizontal place and the column it filters; the
    // places grow by 1680, from 3360 to 8400.
    e.filters = {
        {QStringLiteral("TxtKelas"), QStringLiteral("Kelas"), 3360, QStringLiteral("Kelas")},
        {QStringLiteral("TxtAkunKode"), QStringLiteral("Akun"), 5040, QStringLiteral("AkunKode")},
        {QStringLiteral("TxtKategori"), QStringLiteral("Kategori"), 6720, QStringLiteral("Kategori")},
        {QStringLiteral("TxtTA"), QStringLiteral("Tahun Ajaran"), 8400, QStringLiteral("TA")},
    };
    e.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Kategori")};
    e.exportedWhenFilled = QStringLiteral("Kode");
    e.exportFilters = true;

    d.deleteListing = {1, 2, 3, 4, 5, 6, 7, 8};
    d.inputDialog = [] { return AaAkunTagihanInput::Instance(); };
    d.exportColumns = {
        {QStringLiteral("Kode"), QStringLiteral("Kode")},
        {QStringLiteral("Nama"), QStringLiteral("Nama")},
        {QStringLiteral("Kelas"), QStringLiteral("Kelas")},
        {QStringLiteral("AkunKode"), QStringLiteral("AkunKode")},
        {QStringLiteral("AkunNama"), QStringLiteral("AkunNama")},
        {QStringLiteral("Jumlah"), QStringLiteral("Jumlah")},
        {QStringLiteral("Kategori"), QStringLiteral("Kategori")},
        {QStringLiteral("TA"), QStringLiteral("TA")},
    };
    d.importShown = false;
    // "Tutup" leads to the export and import buttons before the filters, and the account filter
    // comes before the class filter, though it stands right of it.
    d.addControls = [](forms::ListForm& list) {
        // The chain starts at CmdKeluar; each pass makes the next widget follow the previous one,
        // so the order in the list is the order the Tab key visits.
        QWidget* previous = list.CmdKeluar;
        // Filter(1) is the account filter and Filter(0) the class filter only by their order in
        // e.filters above; reordering that list changes what these indices name.
        for (QWidget* next : std::initializer_list<QWidget*>{list.CmdEksport, list.CmdImport,
                                                             list.Filter(1), list.Filter(0),
                                                             list.Filter(2), list.Filter(3)}) {
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
    };
    return d;
}

}  // namespace accounts
