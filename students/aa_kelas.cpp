/*
 * Describes the class list for the generic list window: MASTERKelas keyed and ordered by Kode, two
 * columns, search on code and name, export of code and name, the class input dialog, and no
 * import.
 */
#include "students/aa_kelas.h"

#include "students/aa_kelas_input.h"

namespace students {

forms::ListDesign ClassListDesign() {
    using core::CellDisplay;
    forms::ListDesign d;
    d.titleWord = QStringLiteral("Kelas");
    d.rightsPrefix = QStringLiteral("Kelas");

    core::ListEntity& e = d.entity;
    e.table = QStringLiteral("MASTERKelas");
    e.keyColumn = QStringLiteral("Kode");
    e.listedWhenFilled = QStringLiteral("Kode");  // nameless classes are listed
    e.orderBy = QStringLiteral("Kode");
    // Kode is shown trimmed.
    e.columns = {
        {QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, CellDisplay::Trimmed},
        {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}},
    };
    e.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama")};
    e.exportedWhenFilled = QStringLiteral("Nama");  // but only named ones exported

    d.deleteListing = {1, 2};
    d.deleteListingBreaks = 3;
    // The dialog is fetched each time it is needed, through its single instance.
    d.inputDialog = [] { return AaKelasInput::Instance(); };
    d.exportColumns = {
        {QStringLiteral("Kode"), QStringLiteral("Kode")},
        {QStringLiteral("Nama"), QStringLiteral("Nama")},
    };
    d.importShown = false;
    return d;
}

}  // namespace students
