// The class list and the class dialog: their parameters, the fill that lists nameless classes,
// the search over code and name joined, the export of named classes only, the delete listing,
// and adding and editing classes.

#include <gtest/gtest.h>

#include "controls/gloss_button.h"
#include "core/list_reader.h"
#include "students/aa_kelas.h"
#include "students/aa_kelas_input.h"
#include "tests/support/master_data_fixture.h"
#include "tests/support/window_parameters.h"

namespace {

namespace ts = testing_support;
using platform::MessageAnswer;
using students::AaKelas;
using students::AaKelasInput;

TEST(ClassWindowParameters, AreThoseOfTheClassWindows) {
    using core::CellDisplay;
    ts::ExpectListParameters(
        students::ClassListDesign(),
        {"AaKelas", "KELAS", "Kelas",
         {{"Kode", 1500, CellDisplay::Trimmed}, {"Nama", 2500, CellDisplay::AsStored}},
         {},
         "SELECT * FROM MASTERKelas WHERE Kode <> '' ORDER BY Kode",
         "SELECT * FROM MASTERKelas WHERE IFNULL(Kode, '') || IFNULL(Nama, '') LIKE ?",
         "SELECT * FROM MASTERKelas WHERE Nama <> '' ORDER BY Kode",
         "SELECT * FROM MASTERKelas WHERE Kode = ?",
         {1, 2}, 4, {"Kode", "Nama"}, false});

    using forms::FieldKind;
    ts::ExpectInputParameters(
        students::ClassInputDesign(),
        {"AaKelasInput", "Kelas", "MASTERKelas", "    Isikan kode Kelas   ",
         "    Isikan barcode / kode Kelas   ", "    Isikan nama Kelas    ", QSize(8340, 3015), 2280,
         {{"Kode", FieldKind::Text, {1800, 360, 3135, 360}, "Kode Kelas", "", {}},
          {"Nama", FieldKind::Text, {1800, 840, 6015, 360}, "Nama Kelas", "", {}}}});
}

class ClassWindowTest : public ts::MasterDataWindowTest {
protected:
    ClassWindowTest() {
        Class("8B", "Delapan B");
        Class("7A", "Tujuh A");
        Class("9C", QVariant());  // added through a lookup editor: a code only
        Class("", "Tanpa Kode");
    }
    static void Class(const QVariant& kode, const QVariant& nama) {
        Run(QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES (?, ?)"), {kode, nama});
    }
    AaKelas* OpenFilled() {
        AaKelas* list = AaKelas::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        return list;
    }
};

TEST_F(ClassWindowTest, ListsNamelessClassesButNotTheEmptyCodeAndExportsOnlyNamedOnes) {
    AaKelas* list = OpenFilled();
    EXPECT_EQ(list->TxtJudul->text(), QStringLiteral("KELAS"));
    EXPECT_EQ(list->FilterCount(), 0);
    EXPECT_EQ(Column(*list, 1), (QStringList{"7A", "8B", "9C"}));
    EXPECT_EQ(Column(*list, 2), (QStringList{"Tujuh A", "Delapan B", ""}));

    QStringList titles;
    const std::vector<QStringList> rows = Export(*list, &titles);
    EXPECT_EQ(titles, (QStringList{"Kode", "Nama"}));
    // The export's condition is on the name: the nameless 9C is left out, the named class with
    // the empty code is in.
    EXPECT_EQ(rows, (std::vector<QStringList>{{"", "Tanpa Kode"}, {"7A", "Tujuh A"}, {"8B", "Delapan B"}}));

    // No import at any size.
    for (QSize size : {QSize(400, 200), QSize(1600, 900)}) {
        list->resize(size);
        EXPECT_TRUE(list->CmdImport->isHidden());
    }
}

TEST_F(ClassWindowTest, SearchJoinsCodeAndNameAndFindsWhatTheFillLeavesOut) {
    AaKelas* list = OpenFilled();
    ExpectSearches(*list, {
        {"AT", {"7A"}},           // the code's last letter meets the name's first
        {"at", {"7A"}},
        {"9c", {"9C"}},           // nameless: found by its code
        {"Tanpa", {""}},          // the empty code, left out of the fill
        {"a", {"", "7A", "8B"}},
        {"", {"", "7A", "8B", "9C"}},
    });
}

TEST_F(ClassWindowTest, DeleteListsCodeAndNameWithFourBreaksAndLeavesStudentsAlone) {
    Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES ('S1', 'Ani', '7A')"));
    AaKelas* list = OpenFilled();
    Select(*list, "7A");
    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Apakah anda yakin akan menghapus data berikut:\r\n\r\n7A\r\nTujuh A"
                             "\r\n\r\n\r\n\r\nJika yakin HAPUS silakan klik YES\r\n\r\n"));
    EXPECT_EQ(Column(*list, 1), (QStringList{"8B", "9C"}));
    EXPECT_EQ(Values(QStringLiteral("SELECT Kelas FROM MasterSiswa")), QStringList{"7A"});
}

TEST_F(ClassWindowTest, TheDialogChecksAddsAndMovesAClassToANewCode) {
    AaKelas* list = OpenFilled();
    list->Tambah();
    AaKelasInput* d = AaKelasInput::IfLoaded();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Kelas"));
    ts::ExpectNewRecordRefused(d, dialogs, [] { return AaKelasInput::IfLoaded(); },
                           {
                               {"", "Sepuluh", "    Isikan kode Kelas   "},
                               {"10A", "", "    Isikan nama Kelas    "},
                               {"7a", "Lagi", "Tidak berhasil menyimpan data, mungkin ada kode yang sama   "},
                           });
    d->TextBox("Kode")->setText(" 10A ");
    d->TextBox("Nama")->setText(" Sepuluh A");  // the name as typed
    d->CmdSimpan->Click();
    EXPECT_EQ(AaKelasInput::IfLoaded(), nullptr);
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Input data berhasil disimpan"));
    EXPECT_EQ(Column(*list, 1), (QStringList{"10A", "7A", "8B", "9C"}));
    EXPECT_EQ(Values(QStringLiteral("SELECT Nama FROM MasterKelas WHERE Kode = '10A'")),
              QStringList{" Sepuluh A"});

    // A nameless class opens with an empty name and asks for one.
    Select(*list, "9C");
    list->Rubah();
    d = AaKelasInput::IfLoaded();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TextBox("Kode")->text(), QStringLiteral("9C"));
    EXPECT_EQ(d->TextBox("Nama")->text(), QString());
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("    Isikan nama Kelas    "));
    d->TextBox("Kode")->clear();
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("    Isikan barcode / kode Kelas   "));
    d->Keluar();

    // Editing 7A to the free code 7B moves the record; a student's copy keeps 7A.
    Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES ('S1', 'Ani', '7A')"));
    Select(*list, "7A");
    list->Rubah();
    d = AaKelasInput::IfLoaded();
    d->TextBox("Kode")->setText("7B");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(AaKelasInput::IfLoaded(), nullptr);
    EXPECT_EQ(Values(QStringLiteral("SELECT Kode FROM MasterKelas WHERE Nama = 'Tujuh A'")),
              QStringList{"7B"});
    EXPECT_EQ(Values(QStringLiteral("SELECT Kelas FROM MasterSiswa")), QStringList{"7A"});
    EXPECT_EQ(list->SelectedListRow()->cells.mid(0, 2), (QStringList{"7B", "Tujuh A"}));
}

// At a big school a fill reads for a while (held here on its thread): a save made meanwhile ends
// with the saved class selected once the rows come. A new class comes with the list filled again;
// a class moved to a new code with the fill read again, which may have read the old code.
TEST_F(ClassWindowTest, ASaveWhileAFillReadsEndsWithTheSavedClassSelected) {
    AaKelas* list = AaKelas::Instance();
    {
        ts::HeldReadApart held;
        list->TimerIsiLV1Load->Fire();
        ASSERT_TRUE(held.WaitHeld());
        list->Tambah();
        AaKelasInput* d = AaKelasInput::IfLoaded();
        ASSERT_NE(d, nullptr);
        d->TextBox("Kode")->setText("8A");
        d->TextBox("Nama")->setText("Delapan A");
        d->CmdSimpan->Click();
        ASSERT_EQ(AaKelasInput::IfLoaded(), nullptr);
        ts::WaitForReadApart(*list);
    }
    EXPECT_EQ(core::ListReader::ThreadsReadingApart(), 0);
    ASSERT_NE(list->SelectedListRow(), nullptr);
    EXPECT_EQ(list->SelectedListRow()->storedKey, QStringLiteral("8A"));
    EXPECT_EQ(Column(*list, 1), (QStringList{"7A", "8A", "8B", "9C"}));

    Select(*list, "8B");
    list->Rubah();
    AaKelasInput* d = AaKelasInput::IfLoaded();
    ASSERT_NE(d, nullptr);
    {
        ts::HeldReadApart held;
        list->IsiLV1();
        ASSERT_TRUE(held.WaitHeld());
        d->TextBox("Kode")->setText("8C");
        d->CmdSimpanEdit->Click();
        ASSERT_EQ(AaKelasInput::IfLoaded(), nullptr);
        ts::WaitForReadApart(*list);
    }
    EXPECT_EQ(core::ListReader::ThreadsReadingApart(), 0);
    ASSERT_NE(list->SelectedListRow(), nullptr);
    EXPECT_EQ(list->SelectedListRow()->cells.mid(0, 2), (QStringList{"8C", "Delapan B"}));
    EXPECT_EQ(Column(*list, 1), (QStringList{"7A", "8A", "8C", "9C"}));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Edit data berhasil disimpan"));
}

}  // namespace
