// The cash-account and fee-account windows' parameters as their instance tables must give them,
// and what the windows built from them add: the designed lists, the tab orders of the lists and
// the fee dialog (pressing Tab), colours and lookup buttons.

#include <gtest/gtest.h>

#include "accounts/aa_akun.h"
#include "accounts/aa_akun_input.h"
#include "accounts/aa_akun_tagihan.h"
#include "accounts/aa_akun_tagihan_input.h"
#include "controls/gloss_button.h"
#include "forms/design.h"
#include "tests/support/master_data_fixture.h"
#include "tests/support/window_parameters.h"

namespace {

namespace ts = testing_support;
using core::CellDisplay;
using forms::FieldKind;

TEST(AccountWindowParameters, ListsAreThoseOfTheirTables) {
    // The literal holds the columns (name, width, display), the filter boxes (name, caption, left
    // edge, column) and four statements. Each IFNULL keeps one null column from turning the whole
    // concatenation null, which would make LIKE drop the row.
    ts::ExpectListParameters(
        accounts::CashAccountListDesign(),
        {"AaAkun", "AKUN", "Akun",
         {{"Kode", 1500, CellDisplay::Trimmed}, {"Nama", 2500, CellDisplay::AsStored},
          {"Kategori", 1200, CellDisplay::AsStored}},
         {{"TxtKategori", "Kategori", 3360, "Kategori"}},
         "SELECT * FROM MASTERAkun WHERE Nama <> '' ORDER BY Kode",
         "SELECT * FROM MASTERAkun WHERE IFNULL(Kode, '') || IFNULL(Nama, '') || "
         "IFNULL(Kategori, '') LIKE ?",
         "SELECT * FROM MASTERAkun WHERE Nama <> '' ORDER BY Kode",
         "SELECT * FROM MASTERAkun WHERE Kode = ?",
         {1, 2, 3}, 3, {"Kode", "Nama", "Kategori"}, false});

    // Filter boxes step right by 1680 from 3360 (3360, 5040, 6720, 8400). Searching still covers
    // only Kode, Nama and Kategori of the eight columns, and rows are kept by Kode <> '' where the
    // cash list uses Nama <> ''.
    ts::ExpectListParameters(
        accounts::FeeAccountListDesign(),
        {"AaAkunTagihan", "AKUNTAGIHAN", "AkunTagihan",
         {{"Kode", 1500, CellDisplay::Trimmed}, {"Nama", 2500, CellDisplay::AsStored},
          {"Kelas", 1200, CellDisplay::AsStored}, {"AkunKode", 1200, CellDisplay::AsStored},
          {"AkunNama", 1200, CellDisplay::AsStored}, {"Jumlah", 1200, CellDisplay::AsStored},
          {"Kategori", 1200, CellDisplay::AsStored}, {"TA", 1200, CellDisplay::AsStored}},
         {{"TxtKelas", "Kelas", 3360, "Kelas"},
          {"TxtAkunKode", "Akun", 5040, "AkunKode"},
          {"TxtKategori", "Kategori", 6720, "Kategori"},
          {"TxtTA", "Tahun Ajaran", 8400, "TA"}},
         "SELECT * FROM MASTERAkunTagihan WHERE Kode <> '' ORDER BY Kode",
         "SELECT * FROM MASTERAkunTagihan WHERE IFNULL(Kode, '') || IFNULL(Nama, '') || "
         "IFNULL(Kategori, '') LIKE ?",
         "SELECT * FROM MASTERAkunTagihan WHERE Kode <> '' ORDER BY Kode",
         "SELECT * FROM MASTERAkunTagihan WHERE Kode = ?",
         {1, 2, 3, 4, 5, 6, 7, 8}, 3,
         {"Kode", "Nama", "Kelas", "AkunKode", "AkunNama", "Jumlah", "Kategori", "TA"}, false});
}

TEST(AccountWindowParameters, DialogsAreThoseOfTheirTables) {
    // The three fields stack 480 apart (tops 360, 840, 1320), all starting at left 1800.
    ts::ExpectInputParameters(
        accounts::CashAccountInputDesign(),
        {"AaAkunInput", "Akun", "MASTERAkun", "    Isikan kode Akun   ",
         "    Isikan barcode / kode Akun   ", "    Isikan nama Akun    ", QSize(8340, 3015), 2280,
         {{"Kode", FieldKind::Text, {1800, 360, 3135, 360}, "Kode Akun", "", {}},
          {"Nama", FieldKind::Text, {1800, 840, 6015, 360}, "Nama Akun", "", {}},
          {"Kategori", FieldKind::Combo, {1800, 1320, 3135, 360}, "Kategori", "", {}}}});

    // Fields are listed in column order, not screen order. By top they run Kode 360, Nama 840,
    // AkunKode 1320, AkunNama 1800, Kelas 2280, Kategori 2760, TA 3240, Jumlah 3720. Only Kelas
    // and TA carry a 255-square rectangle at left 5040, just past their boxes' right edge (1800 +
    // 3135 = 4935). Size, title and 4560 are checked again on the built dialog below.
    ts::ExpectInputParameters(
        accounts::FeeAccountInputDesign(),
        {"AaAkunTagihanInput", "Akuntagihan", "MASTERAkunTagihan",
         "    Isikan kode AkunTagihan   ", "    Isikan barcode / kode AkunTagihan   ",
         "    Isikan nama AkunTagihan    ", QSize(8520, 5460), 4560,
         {{"Kode", FieldKind::Text, {1800, 360, 3135, 360}, "Kode ", "", {}},
          {"Nama", FieldKind::Text, {1800, 840, 6015, 360}, "Nama", "", {}},
          {"Kelas", FieldKind::Combo, {1800, 2280, 3135, 360}, "Kelas", "MasterKelas", {5040, 2400, 255, 255}},
          {"AkunKode", FieldKind::Combo, {1800, 1320, 3135, 360}, "Kode Akun", "MasterAkun", {}},
          {"AkunNama", FieldKind::Text, {1800, 1800, 3135, 360}, "Nama Akun", "", {}},
          {"Jumlah", FieldKind::Text, {1800, 3720, 3135, 360}, "Jumlah", "", {}},
          {"Kategori", FieldKind::Combo, {1800, 2760, 3135, 360}, "Kategori", "", {}},
          {"TA", FieldKind::Combo, {1800, 3240, 3135, 360}, "Tahun Ajaran", "MasterTA", {5040, 3360, 255, 255}}}});
}

// This adds nothing of its own, so each test gets MasterDataWindowTest's setup and teardown.
class AccountWindowsBuilt : public ts::MasterDataWindowTest {};

TEST_F(AccountWindowsBuilt, CarryTheirDesignedListsTabOrderAndColours) {
    accounts::AaAkun* akun = accounts::AaAkun::Instance();
    EXPECT_TRUE(akun->CmdImport->isHidden());
    // Tab from "Tutup": the category filter, then the export (the import button is hidden).
    EXPECT_EQ(ts::TabFrom(akun->CmdKeluar, 2),
              (std::vector<QWidget*>{akun->Filter(0), akun->CmdEksport}));
    // The add dialog is fetched through IfLoaded. The ASSERT ends the test before a null dialog
    // could be dereferenced.
    akun->Tambah();
    accounts::AaAkunInput* akunInput = accounts::AaAkunInput::IfLoaded();
    ASSERT_NE(akunInput, nullptr);
    // The cash Kategori box has two fixed entries and opens with no text picked.
    EXPECT_EQ(akunInput->Combo("Kategori")->Entries(), (QStringList{"Kas Masuk", "Kas Keluar"}));
    EXPECT_EQ(akunInput->Combo("Kategori")->Text(), QString());
    // The dialog is closed so the fee list's own dialog is the one IfLoaded finds next.
    akunInput->Keluar();

    accounts::AaAkunTagihan* list = accounts::AaAkunTagihan::Instance();
    EXPECT_TRUE(list->CmdImport->isHidden());
    // Tab from "Tutup": the export before the filters, and the account filter before the class
    // filter; the import button, were it shown, between the export and the filters.
    EXPECT_EQ(ts::TabFrom(list->CmdKeluar, 5),
              (std::vector<QWidget*>{list->CmdEksport, list->Filter(1), list->Filter(0),
                                     list->Filter(2), list->Filter(3)}));
    // Showing import checks that it takes its slot between export and the first filter. Only three
    // steps are walked, since the rest are checked above.
    list->CmdImport->show();
    EXPECT_EQ(ts::TabFrom(list->CmdKeluar, 3),
              (std::vector<QWidget*>{list->CmdEksport, list->CmdImport, list->Filter(1)}));
    // Import is hidden again so the dialog's tab check below sees the window as designed.
    list->CmdImport->hide();

    list->Tambah();
    accounts::AaAkunTagihanInput* d = accounts::AaAkunTagihanInput::IfLoaded();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Akuntagihan"));
    // Design units go through forms::Px, so the built size must equal the 8520 by 5460 of the
    // design converted.
    EXPECT_EQ(d->size(), QSize(forms::Px(8520), forms::Px(5460)));
    // The same column name gives the fee dialog different fixed entries from the cash dialog's.
    EXPECT_EQ(d->Combo("Kategori")->Entries(), (QStringList{"Perbulan", "Pertahun"}));
    // Buttons are named Cmd plus the column, here for the two fields whose design carries a button
    // rectangle.
    EXPECT_EQ(d->LookupButton("Kelas")->objectName(), QStringLiteral("CmdKelas"));
    EXPECT_EQ(d->LookupButton("TA")->objectName(), QStringLiteral("CmdTA"));
    // The close button's top, 4560, is the number given in the fee dialog's design.
    EXPECT_EQ(d->CmdKeluar->geometry(), forms::PxRect(6480, 4560, 1215, 375));

    // Tab from the account code, where the dialog opens (the edit's save button is hidden).
    EXPECT_EQ(ts::TabFrom(d->Combo("AkunKode"), 12),
              (std::vector<QWidget*>{d->Combo("Kelas"), d->Combo("Kategori"), d->Combo("TA"),
                                     d->TextBox("Jumlah"), d->CmdSimpan, d->CmdKeluar,
                                     d->TextBox("Kode"), d->TextBox("Nama"), d->LookupButton("TA"),
                                     d->LookupButton("Kelas"), d->TextBox("AkunNama"),
                                     d->Combo("AkunKode")}));

    // Kode, Nama and AkunNama must share this base colour, while Jumlah must not. The name
    // streamed after each check tells which box failed inside the loop.
    const QColor window = forms::WinColor(0xFFE2C8);
    for (const char* filled : {"Kode", "Nama", "AkunNama"})
        EXPECT_EQ(d->TextBox(filled)->palette().color(QPalette::Base), window) << filled;
    EXPECT_NE(d->TextBox("Jumlah")->palette().color(QPalette::Base), window);
}

}  // namespace
