// The student windows' parameters as their instance tables must give them, and the windows built
// from them: captions, columns and widths, filters, statements' names, rights, messages, fields
// with their places, pick lists and lookup buttons.

#include <gtest/gtest.h>

#include "controls/gloss_button.h"
#include "forms/design.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_input.h"
#include "tests/students/list_fixture.h"

using namespace student_tests;

namespace {

// Reads the list design returned by StudentListDesign field by field, with no window built.
TEST(StudentListParameters, AreThoseOfTheStudentList) {
    const forms::ListDesign d = students::StudentListDesign();
    EXPECT_EQ(d.titleWord, QStringLiteral("SISWA"));
    EXPECT_EQ(d.rightsPrefix, QStringLiteral("Siswa"));
    EXPECT_EQ(d.entity.table, QStringLiteral("MASTERSiswa"));
    EXPECT_EQ(d.entity.keyColumn, QStringLiteral("Kode"));
    EXPECT_EQ(d.entity.listedWhenFilled, QStringLiteral("Nama"));
    EXPECT_EQ(d.entity.orderBy, QStringLiteral("Kode"));
    EXPECT_EQ(d.entity.searchColumns, (QStringList{"Kode", "Nama", "Kategori"}));
    EXPECT_EQ(d.entity.exportedWhenFilled, QStringLiteral("Nama"));
    EXPECT_TRUE(d.entity.exportFilters);
    // Positions count from 1 as Column() does in the class tests, so 1 to 9 list Kode through
    // Kelas and leave out Kategori and TA.
    EXPECT_EQ(d.deleteListing, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(d.deleteListingBreaks, 2);
    EXPECT_TRUE(d.importShown);
    EXPECT_TRUE(d.inputDialog != nullptr);

    // The expected list columns in display order, each with its title, its width in twips and how
    // its cell is shown; only Kode is trimmed.
    struct Column {
        const char* title;
        int width;
        core::CellDisplay display;
    } columns[] = {
        {"Kode", 1500, core::CellDisplay::Trimmed},  {"Nama", 2500, core::CellDisplay::AsStored},
        {"JK", 1200, core::CellDisplay::AsStored},   {"T", 1200, core::CellDisplay::AsStored},
        {"TL", 1200, core::CellDisplay::AsStored},   {"Agama", 1200, core::CellDisplay::AsStored},
        {"Alamat", 1200, core::CellDisplay::AsStored}, {"Keterangan", 1200, core::CellDisplay::AsStored},
        {"Kelas", 1200, core::CellDisplay::AsStored},  {"Kategori", 1200, core::CellDisplay::AsStored},
        {"TA", 1200, core::CellDisplay::AsStored},
    };
    // ASSERT rather than EXPECT, so the loop below never indexes past the design's columns when
    // the counts differ.
    ASSERT_EQ(d.entity.columns.size(), std::size(columns));
    for (size_t i = 0; i < std::size(columns); ++i) {
        const core::ListColumn& c = d.entity.columns[i];
        EXPECT_EQ(c.title, QString::fromLatin1(columns[i].title));
        // The fields list holds the title alone, so each column is read from the field of the same
        // name.
        EXPECT_EQ(c.fields, QStringList{QString::fromLatin1(columns[i].title)});  // filled from its own field
        // Streaming the title names the failing column in the message.
        EXPECT_EQ(c.widthTwips, columns[i].width) << columns[i].title;
        EXPECT_EQ(c.display, columns[i].display) << columns[i].title;
    }

    // The expected filter boxes in order: control name, label, left edge in twips and the column
    // they filter.
    struct Filter {
        const char *control, *label;
        int left;
        const char* column;
    } filters[] = {
        {"TxtJK", "JK", 3360, "JK"},
        {"TxtAgama", "Agama", 5040, "Agama"},
        {"TxtKelas", "Kelas", 6720, "Kelas"},
        {"TxtKategori", "Kategori", 8520, "Kategori"},
        {"TxtTA", "Tahun Ajaran", 10200, "TA"},
    };
    ASSERT_EQ(d.entity.filters.size(), std::size(filters));
    for (size_t i = 0; i < std::size(filters); ++i) {
        EXPECT_EQ(d.entity.filters[i].control, QString::fromLatin1(filters[i].control));
        EXPECT_EQ(d.entity.filters[i].label, QString::fromLatin1(filters[i].label));
        EXPECT_EQ(d.entity.filters[i].leftTwips, filters[i].left);
        EXPECT_EQ(d.entity.filters[i].column, QString::fromLatin1(filters[i].column));
    }

    // Export titles are compared as written and fields in lower case, so a field spelled in
    // another letter case still passes.
    QStringList exportTitles, exportFields;
    for (const forms::ExportColumn& c : d.exportColumns) {
        exportTitles << c.title;
        exportFields << c.field.toLower();
    }
    // The same eleven names, in the same order, as the list columns.
    const QStringList eleven{"Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat", "Keterangan",
                             "Kelas", "Kategori", "TA"};
    EXPECT_EQ(exportTitles, eleven);
    QStringList elevenFields;  // each column from its own field, in any letter case
    for (const QString& title : eleven) elevenFields << title.toLower();
    EXPECT_EQ(exportFields, elevenFields);
}

// Reads the input design returned by StudentInputDesign: its caption word, the table it writes,
// the three messages for a missing code or name, sizes in twips and the fields.
TEST(StudentInputParameters, AreThoseOfTheStudentDialog) {
    const forms::InputDesign d = students::StudentInputDesign();
    EXPECT_EQ(d.captionWord, QStringLiteral("siswa"));
    EXPECT_EQ(d.table, QStringLiteral("MASTERSiswa"));
    EXPECT_EQ(d.codeMissingOnNew, QStringLiteral("    Isikan kode Siswa   "));
    EXPECT_EQ(d.codeMissingOnEdit, QStringLiteral("    Isikan barcode / kode Siswa   "));
    EXPECT_EQ(d.nameMissing, QStringLiteral("    Isikan nama Siswa    "));
    // In twips; the built-window test below expects the dialog's pixel size converted from these
    // numbers by forms::Px.
    EXPECT_EQ(d.clientSize, QSize(8340, 6435));
    EXPECT_EQ(d.dateDefault, QDate(2020, 7, 3));
    EXPECT_EQ(d.saveLeft, 1800);
    EXPECT_EQ(d.buttonsTop, 5520);
    EXPECT_EQ(d.keluarLeft, 6480);
    // Set so that the lookup buttons in the fields below have something to open.
    EXPECT_TRUE(d.openLookup != nullptr);

    using forms::FieldKind;
    // One expected dialog field. pickTable is empty for text and date fields, and lookup is a null
    // rect when the field has no lookup button. TL has no label and sits at T's top, right of it.
    struct Field {
        const char* column;
        FieldKind kind;
        QRect place;
        const char* label;
        const char* pickTable;
        QRect lookup;
    } fields[] = {
        {"Kode", FieldKind::Text, {1800, 360, 3135, 360}, "Kode (NoInduk)", "", {}},
        {"Nama", FieldKind::Text, {1800, 840, 6015, 360}, "Nama Siswa", "", {}},
        {"JK", FieldKind::Combo, {1800, 1320, 3135, 360}, "Jenis Kelamin", "MasterJK", {5040, 1440, 255, 255}},
        {"T", FieldKind::Text, {1800, 1800, 3135, 360}, "TTL", "", {}},
        {"TL", FieldKind::Date, {5160, 1800, 2655, 375}, "", "", {}},
        {"Agama", FieldKind::Combo, {1800, 2280, 3135, 360}, "Agama", "MasterAgama", {5040, 2400, 255, 255}},
        {"Alamat", FieldKind::Text, {1800, 2760, 6015, 360}, "Alamat", "", {}},
        {"Keterangan", FieldKind::Text, {1800, 3240, 6015, 360}, "Keterangan", "", {}},
        {"Kelas", FieldKind::Combo, {1800, 3720, 3135, 360}, "Kelas", "MasterKelas", {5040, 3840, 255, 255}},
        {"Kategori", FieldKind::Combo, {1800, 4200, 3135, 360}, "Kategori", "MasterKategori", {5040, 4320, 255, 255}},
        {"TA", FieldKind::Combo, {1800, 4680, 3135, 360}, "Tahun Ajaran", "MasterTA", {5040, 4800, 255, 255}},
    };
    // ASSERT so the loop never reads past the design's fields.
    ASSERT_EQ(d.fields.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i) {
        const forms::InputField& f = d.fields[i];
        const Field& e = fields[i];
        EXPECT_EQ(f.column, QString::fromLatin1(e.column));
        EXPECT_EQ(f.kind, e.kind) << e.column;
        EXPECT_EQ(f.geometry, e.place) << e.column;
        EXPECT_EQ(f.label, QString::fromLatin1(e.label)) << e.column;
        EXPECT_EQ(f.pickTable, QString::fromLatin1(e.pickTable)) << e.column;
        // The lookup button's word is the column: the editor opens on Master + word.
        EXPECT_EQ(f.lookupWord, e.lookup.isNull() ? QString() : QString::fromLatin1(e.column)) << e.column;
        // A null rect is expected where the field has no lookup button.
        EXPECT_EQ(f.lookupGeometry, e.lookup) << e.column;
    }
}

// Gives the built-window tests their own name on the shared student fixture, which supplies the
// recorded main window and the seeded database.
class StudentWindowsBuilt : public StudentWindowTest {};

// Builds the real windows and compares their geometry with the twip numbers of the designs,
// converted by forms::PxRect.
TEST_F(StudentWindowsBuilt, PlaceTheirControlsWhereTheParametersSay) {
    students::AaSiswa* list = students::AaSiswa::Instance();
    // Filter(3) is the fourth filter, TxtKategori, whose left edge 8520 the list design above also
    // gives.
    EXPECT_EQ(list->Filter(3)->geometry(), forms::PxRect(8520, 360, 1575, 360));
    EXPECT_EQ(list->TxtCari->toolTip(),
              QStringLiteral("Pencarian, ketikkan kata yang dicari lalu ENTER di kotak ini"));
    // importShown is true here, so the import button is visible, where the class window hides it
    // at every size.
    EXPECT_FALSE(list->CmdImport->isHidden());
    EXPECT_FALSE(list->CmdEksport->isHidden());

    // Tambah opens the input dialog; IfLoaded returns it, or null when none is loaded.
    list->Tambah();
    students::AaSiswaInput* d = students::AaSiswaInput::IfLoaded();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size(), QSize(forms::Px(8340), forms::Px(6435)));
    EXPECT_EQ(d->DatePicker("TL")->geometry(), forms::PxRect(5160, 1800, 2655, 375));
    // The combo's object name is the column prefixed with Txt.
    EXPECT_EQ(d->Combo("Kelas")->objectName(), QStringLiteral("TxtKelas"));
    EXPECT_EQ(d->LookupButton("JK")->geometry(), forms::PxRect(5040, 1440, 255, 255));
    // The save button for a new record and the one for an edit share one place.
    EXPECT_EQ(d->CmdSimpan->geometry(), d->CmdSimpanEdit->geometry());
    // Left edge from keluarLeft 6480 and top from buttonsTop 5520.
    EXPECT_EQ(d->CmdKeluar->geometry(), forms::PxRect(6480, 5520, 1215, 375));
}

}  // namespace
