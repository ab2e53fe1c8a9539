/*
 * Describes the student list for the generic list window: MASTERSiswa keyed and ordered by Kode,
 * eleven columns, five filters, search on code, name and category, eleven export columns with
 * exportFilters set, and the student input and import windows.
 */
#include "students/aa_siswa.h"

#include "students/aa_siswa_import.h"
#include "students/aa_siswa_input.h"

namespace students {

forms::ListDesign StudentListDesign() {
    using core::CellDisplay;
    forms::ListDesign d;
    d.titleWord = QStringLiteral("SISWA");
    d.rightsPrefix = QStringLiteral("Siswa");

    core::ListEntity& e = d.entity;
    e.table = QStringLiteral("MASTERSiswa");
    e.keyColumn = QStringLiteral("Kode");
    // Only students with a name are listed, and, by exportedWhenFilled below, only those are
    // exported.
    e.listedWhenFilled = QStringLiteral("Nama");
    e.orderBy = QStringLiteral("Kode");
    e.columns = {
        {QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, CellDisplay::Trimmed},
        {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}},
        {QStringLiteral("JK"), 1200, {QStringLiteral("JK")}},
        {QStringLiteral("T"), 1200, {QStringLiteral("T")}},
        {QStringLiteral("TL"), 1200, {QStringLiteral("TL")}},
        {QStringLiteral("Agama"), 1200, {QStringLiteral("Agama")}},
        {QStringLiteral("Alamat"), 1200, {QStringLiteral("Alamat")}},
        {QStringLiteral("Keterangan"), 1200, {QStringLiteral("Keterangan")}},
        {QStringLiteral("Kelas"), 1200, {QStringLiteral("Kelas")}},
        {QStringLiteral("Kategori"), 1200, {QStringLiteral("Kategori")}},
        {QStringLiteral("TA"), 1200, {QStringLiteral("TA")}},
    };
    // Each filter gives a box name, a caption, a position and a column; the positions step across
    // the window from 3360 to 10200, and the Tahun Ajaran box filters the TA column.
    e.filters = {
        {QStringLiteral("TxtJK"), QStringLiteral("JK"), 3360, QStringLiteral("JK")},
        {QStringLiteral("TxtAgama"), QStringLiteral("Agama"), 5040, QStringLiteral("Agama")},
        {QStringLiteral("TxtKelas"), QStringLiteral("Kelas"), 6720, QStringLiteral("Kelas")},
        {QStringLiteral("TxtKategori"), QStringLiteral("Kategori"), 8520, QStringLiteral("Kategori")},
        {QStringLiteral("TxtTA"), QStringLiteral("Tahun Ajaran"), 10200, QStringLiteral("TA")},
    };
    // Category is searched along with code and name, though the class list searches only the first
    // two.
    e.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Kategori")};
    e.exportedWhenFilled = QStringLiteral("Nama");
    e.exportFilters = true;

    d.deleteListing = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The dialog is fetched each time it is needed, through its single instance.
    d.inputDialog = [] { return AaSiswaInput::Instance(); };
    // Keterangan's pair differs only in letter case, while every other pair repeats one name.
    d.exportColumns = {
        {QStringLiteral("Kode"), QStringLiteral("Kode")},
        {QStringLiteral("Nama"), QStringLiteral("Nama")},
        {QStringLiteral("JK"), QStringLiteral("JK")},
        {QStringLiteral("T"), QStringLiteral("T")},
        {QStringLiteral("TL"), QStringLiteral("TL")},
        {QStringLiteral("Agama"), QStringLiteral("Agama")},
        {QStringLiteral("Alamat"), QStringLiteral("Alamat")},
        {QStringLiteral("Keterangan"), QStringLiteral("keterangan")},
        {QStringLiteral("Kelas"), QStringLiteral("Kelas")},
        {QStringLiteral("Kategori"), QStringLiteral("Kategori")},
        {QStringLiteral("TA"), QStringLiteral("TA")},
    };
    // Unlike the class list, import is shown, and opening it brings the student import window
    // forward through its SetFocus.
    d.importShown = true;
    d.openImport = [] { AaSiswaImport::SetFocus(); };
    return d;
}

}  // namespace students
