// The student dialog with its list: adding and editing through it, every check message, the
// failures that keep the dialog open, the birth date kept when untouched, the main window's lock.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QTest>
#include <cstdio>
#include <functional>

#include "controls/gloss_button.h"
#include "forms/line_box.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_input.h"
#include "tests/students/list_fixture.h"
#include "tests/support/held_clock.h"
#include "tests/support/recorded_sleeps.h"

using namespace student_tests;
using students::AaSiswa;
using students::AaSiswaInput;

namespace {

using testing_support::ExpectNewRecordRefused;
using testing_support::Type;
using testing_support::TypeKeys;

class StudentInputTest : public StudentWindowTest {
protected:
    AaSiswa* OpenFilled() {
        AaSiswa* list = AaSiswa::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        return list;
    }
    // Selects the row showing `code` and opens the dialog on it.
    AaSiswaInput* Edit(AaSiswa* list, const QString& code) {
        for (int r = 0; r < list->Model()->rowCount(); ++r)
            if (list->Model()->Row(r).cells.value(0) == code)
                list->LV1->setCurrentIndex(list->Model()->index(r, 0));
        list->Rubah();
        return AaSiswaInput::IfLoaded();
    }
    QVariantList stored(const QString& kode) {
        db::Query q = core::Conn.Prepare(
            QStringLiteral("SELECT Kode, Nama, JK, T, TL, Agama, Alamat, Keterangan, Kelas, "
                           "Kategori, TA FROM MasterSiswa WHERE Kode = ?"), {kode});
        QVariantList values;
        if (q.Next())
            for (int i = 0; i < q.ColumnCount(); ++i) values << q.Value(i);
        return values;
    }
};

TEST_F(StudentInputTest, AddChecksCodeAndNameThenStoresEveryFieldAsTyped) {
    AaSiswa* list = OpenFilled();
    list->Tambah();
    AaSiswaInput* d = AaSiswaInput::IfLoaded();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Siswa"));
    EXPECT_FALSE(d->CmdSimpan->isHidden());
    EXPECT_TRUE(d->CmdSimpanEdit->isHidden());
    EXPECT_EQ(main.locks, std::vector<bool>{true});
    EXPECT_EQ(d->DatePicker(QStringLiteral("TL"))->date(), QDate(2020, 7, 3));

    ExpectNewRecordRefused(d, dialogs, [] { return AaSiswaInput::IfLoaded(); },
                           {
                               {"", "Nama", "    Isikan kode Siswa   "},
                               {"   ", "Nama", "    Isikan kode Siswa   "},  // blanks only are no code
                               {"", "", "    Isikan kode Siswa   "},  // the code is checked first
                               {"S09", "", "    Isikan nama Siswa    "},
                           });
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterSiswa")).toInt(), 4);

    // An apostrophe in every field is stored as typed; the code without its blanks.
    const QStringList typed{" S'09 ", "D'Arcy ", "L'", "Ma'had", "", "Kong Hu Cu'", "Jl. 'A'",
                            "ket'", "X'", "Reg'", "2020'"};
    const QStringList columns{"Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat", "Keterangan",
                              "Kelas", "Kategori", "TA"};
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i] != "TL") Type(d, columns[i], typed[i]);
    d->CmdSimpan->Click();
    EXPECT_EQ(stored("S'09"),
              (QVariantList{"S'09", "D'Arcy ", "L'", "Ma'had", "7/3/2020", "Kong Hu Cu'", "Jl. 'A'",
                            "ket'", "X'", "Reg'", "2020'"}));
    EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr);
    EXPECT_EQ(main.locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Input data berhasil disimpan"));
    EXPECT_TRUE(list->TimerInformasi->Enabled());
    testing_support::WaitForReadApart(*list);
    list->Model()->FetchAll();
    EXPECT_EQ(list->Model()->rowCount(), 4);  // refilled: the new student in its place
    EXPECT_EQ(list->Model()->Row(1).cells.value(0), QStringLiteral("S'09"));  // after " S01 ", before S02
    EXPECT_EQ(list->SelectedRow(), std::optional<int>(1)) << "the new student selected";
}

TEST_F(StudentInputTest, AFailedAddKeepsTheDialogAndWhatWasTyped) {
    AaSiswa* list = OpenFilled();
    list->Tambah();
    AaSiswaInput* d = AaSiswaInput::IfLoaded();
    Type(d, "Kode", "s02");  // another student's code, in other letters
    Type(d, "Nama", "Ganda");
    d->CmdSimpan->Click();
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   "));
    EXPECT_EQ(AaSiswaInput::IfLoaded(), d);
    EXPECT_EQ(d->TextBox("Nama")->text(), QStringLiteral("Ganda"));
    EXPECT_FALSE(list->TxtInformasi->isVisibleTo(list));
    Type(d, "Kode", "S10");
    d->CmdSimpan->Click();
    EXPECT_EQ(stored("S10").value(1).toString(), QStringLiteral("Ganda"));
}

TEST_F(StudentInputTest, EditFindsTheStoredKeyAndRewritesTheRowWithTheKeyNowStored) {
    AaSiswa* list = OpenFilled();
    AaSiswaInput* d = Edit(list, "S01");  // stored as " S01 "
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->CmdSimpan->isHidden());
    EXPECT_FALSE(d->CmdSimpanEdit->isHidden());
    EXPECT_EQ(d->TextBox("Kode")->text(), QStringLiteral("S01"));
    EXPECT_EQ(d->Combo("Agama")->Text(), QStringLiteral("Islam"));
    EXPECT_EQ(d->DatePicker("TL")->date(), QDate(2011, 1, 2));

    Type(d, "Kode", " S11");
    Type(d, "Nama", "Ani Lestari");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr);
    EXPECT_EQ(stored("S11").value(1).toString(), QStringLiteral("Ani Lestari"));
    EXPECT_TRUE(stored(" S01 ").isEmpty());
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Edit data berhasil disimpan"));
    const forms::ListRow* row = list->SelectedListRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->number, 1);  // rewritten in place, not refilled
    EXPECT_EQ(row->storedKey, QStringLiteral("S11"));
    EXPECT_EQ(row->cells.mid(0, 2), (QStringList{"S11", "Ani Lestari"}));

    // The row is found again by the key it now has.
    d = Edit(list, "S11");
    Type(d, "Alamat", "Jl. Kenanga");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(stored("S11").value(6).toString(), QStringLiteral("Jl. Kenanga"));
}

TEST_F(StudentInputTest, EditKeepsABirthDateThatIsNoDateUnlessThePickerChanges) {
    Add({"S07", "Eka", "P", "", "bukan tanggal", "", "", "", "X", "", ""});
    AaSiswa* list = OpenFilled();
    for (const char* code : {"S03", "S07"}) {  // empty, and not a date
        const QVariant before = stored(code).value(4);
        AaSiswaInput* d = Edit(list, code);
        EXPECT_EQ(d->DatePicker("TL")->date(), QDate(2020, 7, 3));
        d->CmdSimpanEdit->Click();
        EXPECT_EQ(stored(code).value(4), before) << code;
    }
    AaSiswaInput* d = Edit(list, "S07");
    d->DatePicker("TL")->setDate(QDate(2012, 12, 31));
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(stored("S07").value(4).toString(), QStringLiteral("12/31/2012"));
    EXPECT_EQ(list->SelectedListRow()->cells.value(4), QStringLiteral("12/31/2012"));
}

// The birth date typed by keys over the date the box shows (the design's on a new student, the
// stored one or the design's in an edit) is stored in the regional short form; a partial,
// impossible or emptied date refuses the save, naming the box, and writes nothing.
TEST_F(StudentInputTest, ABirthDateTypedByKeysIsStoredAndAPartialOneIsRefused) {
    struct Case {
        const char* student;  // null: a new student
        const char* keys;
        const char* stored;  // null: refused
    } cases[] = {
        {nullptr, "5/14/2012", "5/14/2012"},
        {"S01", "12/25/2012", "12/25/2012"},
        {"S03", "08/05/2011", "8/5/2011"},  // stored empty: the box showed 7/3/2020
        {nullptr, "2/30/2012", nullptr},
        {"S01", "5/14", nullptr},
        {"S03", "", nullptr},
    };
    AaSiswa* list = OpenFilled();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const QString code = c.student ? QString::fromLatin1(c.student) : QStringLiteral("S2%1").arg(++n);
        const QVariantList before = stored(code);
        AaSiswaInput* d = nullptr;
        if (c.student) {
            d = Edit(list, code);
        } else {
            list->Tambah();
            d = AaSiswaInput::IfLoaded();
        }
        ASSERT_NE(d, nullptr);
        if (!c.student) {
            Type(d, "Kode", code);
            Type(d, "Nama", "Gita");
        }
        TypeKeys(d, "TL", QString::fromLatin1(c.keys));
        const size_t messages = dialogs.messages().size();
        c.student ? d->CmdSimpanEdit->Click() : d->CmdSimpan->Click();
        if (c.stored) {
            EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr);
            EXPECT_EQ(stored(code).value(4).toString(), QString::fromLatin1(c.stored));
            if (c.student) {  // the edited row is rewritten in place
                EXPECT_EQ(list->SelectedListRow()->cells.value(4), QString::fromLatin1(c.stored));
            }
        } else {
            ASSERT_EQ(dialogs.messages().size(), messages + 1);
            EXPECT_EQ(dialogs.messages().back().text,
                      QStringLiteral("    Isikan Tanggal Lahir dengan tanggal yang benar "
                                     "(bulan/tanggal/tahun, misalnya 8/15/2026)   "));
            EXPECT_EQ(stored(code), before);
            d->Keluar();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Tab goes through the boxes row by row, then the buttons, then the five lookup buttons in
// their own order: Kategori, Agama, TA, JK, Kelas.
TEST_F(StudentInputTest, TabGoesThroughTheBoxesTheButtonsAndThenTheLookupButtons) {
    AaSiswa* list = OpenFilled();
    list->Tambah();
    AaSiswaInput* d = AaSiswaInput::IfLoaded();
    ASSERT_NE(d, nullptr);
    const std::vector<QWidget*> expected{
        d->TextBox("Nama"),          d->Combo("JK"),          d->TextBox("T"),
        d->DatePicker("TL"),         d->Combo("Agama"),       d->TextBox("Alamat"),
        d->TextBox("Keterangan"),    d->Combo("Kelas"),       d->Combo("Kategori"),
        d->Combo("TA"),              d->CmdSimpan,            d->CmdKeluar,
        d->LookupButton("Kategori"), d->LookupButton("Agama"), d->LookupButton("TA"),
        d->LookupButton("JK"),       d->LookupButton("Kelas"), d->TextBox("Kode")};
    EXPECT_EQ(testing_support::TabFrom(d->TextBox("Kode"), int(expected.size())), expected);
}

TEST_F(StudentInputTest, EditOfARecordGoneOrOntoATakenCodeFailsAndChangesNothing) {
    AaSiswa* list = OpenFilled();
    AaSiswaInput* d = Edit(list, "S02");
    Type(d, "Kode", "S03");  // another student's code
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   "));
    EXPECT_EQ(stored("S02").value(1).toString(), QStringLiteral("Budi"));
    EXPECT_EQ(AaSiswaInput::IfLoaded(), d);

    core::Conn.Execute(QStringLiteral("DELETE FROM MasterSiswa WHERE Kode = 'S02'"));
    Type(d, "Kode", "S02");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Tidak berhasil menyimpan data, data ini sudah tidak ada di database   "));
    EXPECT_TRUE(stored("S02").isEmpty());  // not written as a new record either
    EXPECT_EQ(d->TextBox("Kode")->text(), QStringLiteral("S02"));
}

TEST_F(StudentInputTest, LeavingWritesNothingAndUnlocksTheMainWindow) {
    AaSiswa* list = OpenFilled();
    for (bool closeBox : {false, true}) {
        list->Tambah();
        AaSiswaInput* d = AaSiswaInput::IfLoaded();
        Type(d, "Kode", "S20");
        Type(d, "Nama", "Fajar");
        if (closeBox)
            d->close();
        else
            d->CmdKeluar->Click();
        EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr);
        EXPECT_EQ(forms::MainWindowLock::Held(), 0);
        EXPECT_TRUE(stored("S20").isEmpty());
    }
    EXPECT_EQ(main.locks, (std::vector<bool>{true, false, true, false}));
}

TEST_F(StudentInputTest, PickListsReadTheirTableOnEntryAndKeepTheText) {
    core::Conn.Execute(QStringLiteral("INSERT INTO MasterAgama (Kode) VALUES ('Islam'), ('Hindu')"));
    AaSiswa* list = OpenFilled();
    list->Tambah();
    AaSiswaInput* d = AaSiswaInput::IfLoaded();
    forms::ComboBox* agama = d->Combo("Agama");
    agama->SetText(QStringLiteral("Lainnya"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason), out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(agama, &in);
    QStringList entries = agama->Entries();
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"Hindu", "Islam"}));
    EXPECT_EQ(agama->Text(), QStringLiteral("Lainnya"));
    core::Conn.Execute(QStringLiteral("INSERT INTO MasterAgama (Kode) VALUES ('Buddha')"));
    QApplication::sendEvent(agama, &out);
    QApplication::sendEvent(agama, &in);
    EXPECT_EQ(agama->ListCount(), 3);

    // Codes that could not be read are not "no codes": while another program holds the file the
    // list keeps what it offered, and the text typed stays.
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
    db::Connection otherProgram = testing_support::OpenFile(core::DatabasePath);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    QApplication::sendEvent(agama, &out);
    QApplication::sendEvent(agama, &in);
    EXPECT_EQ(agama->ListCount(), 3);
    EXPECT_EQ(agama->Text(), QStringLiteral("Lainnya"));
}

TEST_F(StudentInputTest, BecomingActiveHidesTheListsStatusLine) {
    AaSiswa* list = OpenFilled();
    list->ShowStatus(QStringLiteral("Data telah dihapus"));
    list->Tambah();
    AaSiswaInput::IfLoaded()->Form_Activate();
    EXPECT_FALSE(list->TxtInformasi->isVisibleTo(list));
    EXPECT_FALSE(list->TimerInformasi->Enabled());
}

}  // namespace

namespace {

// A school of some hundreds of students: the list has read only its first screen when the dialog
// opens (and the dialog opens the database anew), yet every save and delete goes through.
TEST_F(StudentInputTest, ALongListStillBeingReadDoesNotStopASaveOrADelete) {
    AddNumbered(600);
    AaSiswa* list = OpenFilled();
    ASSERT_LT(list->Model()->RowsHeld(), list->Model()->rowCount());

    list->Tambah();
    AaSiswaInput* d = AaSiswaInput::IfLoaded();
    ASSERT_NE(d, nullptr);
    Type(d, "Kode", "B001");
    Type(d, "Nama", "Baru");
    d->CmdSimpan->Click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(stored("B001").value(1), QVariant("Baru"));
    ASSERT_LT(list->Model()->RowsHeld(), list->Model()->rowCount());

    d = Edit(list, "N0000");
    ASSERT_NE(d, nullptr);
    Type(d, "Nama", "Diubah");
    d->CmdSimpanEdit->Click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(stored("N0000").value(1), QVariant("Diubah"));

    for (int r = 0; r < list->Model()->rowCount(); ++r)
        if (list->Model()->Row(r).storedKey == QStringLiteral("N0001"))
            list->LV1->setCurrentIndex(list->Model()->index(r, 0));
    dialogs.answerNext(platform::MessageAnswer::Yes);
    dialogs.answerNext(platform::MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(stored("N0001").isEmpty());
}

const QString kKeyTaken = QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   ");

// Pastes `text` into a box through the clipboard, with Ctrl+V, as a person copying a spreadsheet
// cell does.
void paste(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// A cell copied from a spreadsheet brings its line end along, and a row of cells its tabs: the
// code box keeps the cell's text alone, and a code with a tab is refused, while a value that is no
// code keeps what it was given.
TEST_F(StudentInputTest, APastedCodeKeepsItsFirstLineAndACodeWithATabIsRefused) {
    AaSiswa* list = OpenFilled();
    const QString refused = QStringLiteral(
        "    Kode (NoInduk) tidak boleh berisi tab atau ganti baris.   \r\n"
        "    Periksa kembali Kode (NoInduk) yang diisikan.   ");
    struct Case {
        QString pasted, boxHolds, message;  // message: empty when saved
    } cases[] = {
        {"Q03\r\n", "Q03", ""},
        {"Q04\nQ05\n", "Q04", ""},
        {"Q03\r\n", "Q03", kKeyTaken},  // the second Q03 is the same code, not another
        {"Q\t06", "Q\t06", refused},
        {"Q07\t\r\n", "Q07\t", refused},
    };
    // Every box a person types into takes a paste by the same rule, the combo boxes' too.
    list->Tambah();
    for (QLineEdit* box : AaSiswaInput::IfLoaded()->findChildren<QLineEdit*>())  // the date box too
        EXPECT_NE(qobject_cast<forms::LineBox*>(box), nullptr) << box->objectName().toStdString();
    EXPECT_NE(qobject_cast<forms::LineBox*>(list->TxtCari), nullptr);
    AaSiswaInput::IfLoaded()->CmdKeluar->Click();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        const size_t before = dialogs.messages().size();
        list->Tambah();
        AaSiswaInput* d = AaSiswaInput::IfLoaded();
        paste(d->TextBox("Kode"), c.pasted);
        EXPECT_EQ(d->TextBox("Kode")->text(), c.boxHolds);
        QTest::keyClicks(d->TextBox("Nama"), QStringLiteral("Nama"));
        paste(d->TextBox("Alamat"), QStringLiteral("Jl. Mawar\tNo. 5\r\nBandung"));
        d->CmdSimpan->Click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialogs.messages().size(), before);
            EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr);
            EXPECT_EQ(stored(c.boxHolds).value(6).toString(), QStringLiteral("Jl. Mawar\tNo. 5"));
            continue;
        }
        ASSERT_EQ(dialogs.messages().size(), before + 1);
        EXPECT_EQ(dialogs.messages().back().text, c.message);
        EXPECT_EQ(AaSiswaInput::IfLoaded(), d);
        d->CmdKeluar->Click();
    }
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterSiswa")).toInt(), 6);

    // A code stored with a line break before this rule came is refused at an edit's save until
    // it is mended; a remark set with its line breaks keeps them.
    Add({"Q08\n", "Lama", "", "", "", "", "", "", "X", "", ""});
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    AaSiswaInput* d = Edit(list, "Q08\n");
    ASSERT_NE(d, nullptr);
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text, refused);
    d->TextBox("Kode")->setText(QStringLiteral("Q08"));
    d->TextBox("Keterangan")->setText(QStringLiteral("baris satu\r\nbaris dua"));
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr);
    EXPECT_EQ(stored("Q08").value(7).toString(), QStringLiteral("baris satu\r\nbaris dua"));
}

// A save that fails says why: a code another student has is the Part's words; a file the program
// cannot write gives the database's reason, and nothing is written.
TEST_F(StudentInputTest, AFailedSaveGivesTheDatabasesReasonUnlessTheCodeIsTaken) {
    AaSiswa* list = OpenFilled();
    db::Connection otherDesk;
    std::optional<testing_support::DatabaseTrouble> held;
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        QString code, message;
    } cases[] = {
        {"a code taken", [] {}, "s02", kKeyTaken},
        {"a file opened read-only",
         [] { core::Conn.Execute(QStringLiteral("PRAGMA query_only = 1")); }, "S30",
         "Tidak berhasil menyimpan data   \r\nSebab: file database hanya bisa dibaca, tidak bisa ditulis (attempt to write a readonly database)   "},
        {"a full disk",
         [&] { held.emplace(core::Conn, testing_support::DatabaseTrouble::Kind::DiskFills, 0); },
         "S31", "Tidak berhasil menyimpan data   \r\nSebab: disk penuh, kosongkan sebagian isi disk lalu ulangi (database or disk is full)   "},
        {"another program holding the file",
         [&] {
             core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20"));
             otherDesk = testing_support::OpenFile(core::DatabasePath);
             otherDesk.Execute(QStringLiteral("BEGIN IMMEDIATE"));
         },
         "S32", "Tidak berhasil menyimpan data   \r\nSebab: database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->Tambah();
        AaSiswaInput* d = AaSiswaInput::IfLoaded();
        Type(d, "Kode", c.code);
        Type(d, "Nama", "Baru");
        Type(d, "Alamat", QString::fromUtf8("😀").repeated(250));  // the longest text, 1,000 bytes
        c.breakIt();
        d->CmdSimpan->Click();
        EXPECT_EQ(dialogs.messages().back().text, c.message);
        EXPECT_EQ(AaSiswaInput::IfLoaded(), d);
        EXPECT_EQ(d->TextBox("Kode")->text(), c.code);
        d->CmdKeluar->Click();
        otherDesk = db::Connection();
        held.reset();
        core::Conn.Execute(QStringLiteral("PRAGMA query_only = 0"));
    }
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterSiswa")).toInt(), 4);
}

// A backup put back by hand while the program runs: the dialog opened afterwards works on the
// file now at the path, not on the one the program opened first.
TEST_F(StudentInputTest, ADialogOpenedAfterTheFileWasReplacedSavesIntoTheNewFile) {
    // Made first: making a database leaves Conn closed.
    const QString backup = testing_support::MakeDatabase(process.file(QStringLiteral("cadangan.db")));
    ASSERT_TRUE(core::OpenConnection());
    AaSiswa* list = OpenFilled();
    ASSERT_TRUE(core::Conn.IsOpen());
    ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(),
                          QFile::encodeName(core::DatabasePath).constData()),
              0);
    list->Tambah();
    AaSiswaInput* d = AaSiswaInput::IfLoaded();
    Type(d, "Kode", "S40");
    Type(d, "Nama", "Gita");
    d->CmdSimpan->Click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr);
    db::Connection file = testing_support::OpenFile(core::DatabasePath);
    EXPECT_EQ(file.Scalar(QStringLiteral("SELECT Nama FROM MasterSiswa WHERE Kode = 'S40'")).toString(),
              QStringLiteral("Gita"));
    EXPECT_EQ(file.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterSiswa")).toInt(), 1);
    EXPECT_EQ(testing_support::AllColumnTexts(*list, 1), QStringList{"S40"});
}

// The same, with another program holding the file put back as the dialog opens: the dialog's
// opening of it is the program's own and waits a moment, never the busy timeout (SQLite's busy
// sleeps counted, not slept). SIMPAN, pressed once the file is free, opens it itself: the record
// goes into the file put back, not lost to a connection that could not be opened.
TEST_F(StudentInputTest, ADialogOpenedWhileTheFilePutBackIsHeldWaitsAMomentAndSavesOnceFree) {
    const QString backup = testing_support::MakeDatabase(process.file(QStringLiteral("cadangan.db")));
    ASSERT_TRUE(core::OpenConnection());
    AaSiswa* list = OpenFilled();
    ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(),
                          QFile::encodeName(core::DatabasePath).constData()),
              0);
    testing_support::HeldClock clock;
    {
        testing_support::RecordedSleeps sleeps;
        db::Connection otherProgram = testing_support::OpenFile(core::DatabasePath);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        list->Tambah();
        ASSERT_TRUE(AaSiswaInput::IfLoaded());
        EXPECT_LE(sleeps.SleptMs(), core::kOwnReadWaitMs) << "the dialog opened: a moment at most";
    }
    AaSiswaInput* d = AaSiswaInput::IfLoaded();
    Type(d, "Kode", "S41");
    Type(d, "Nama", "Hana");
    d->CmdSimpan->Click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr);
    db::Connection file = testing_support::OpenFile(core::DatabasePath);
    EXPECT_EQ(file.Scalar(QStringLiteral("SELECT Nama FROM MasterSiswa WHERE Kode = 'S41'")).toString(),
              QStringLiteral("Hana"));
    EXPECT_TRUE(core::ConnectionOpenOnDatabase()) << "the connection is on the file put back";
    EXPECT_EQ(testing_support::AllColumnTexts(*list, 1), QStringList{"S41"});
}

}  // namespace

namespace {

// A school of thousands, the list filtered on class X and read part way: the list's own edits
// move students out of the filter and to the other end of the code order, before and past the
// rows read, and another desk adds and deletes students meanwhile. Read to the end, the list holds
// every student of its fill that still exists once, in the fill's order, and no code twice.
TEST_F(StudentInputTest, ALongListReadPartWayHoldsItsFillThroughItsOwnEditsAndAnotherDesks) {
    AddNumbered(3000);
    AaSiswa* list = OpenFilled();
    list->Filter(2)->SetText(QStringLiteral("X"));
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    forms::ListModel* model = list->Model();
    // " S01 ", N0000 ... N2999, S02: the students of class X in code order.
    ASSERT_EQ(model->rowCount(), 3002);
    const auto rowOf = [](int n) { return n + 1; };
    for (int r = 0; r < 1000; ++r) model->Row(r);
    ASSERT_LT(model->RowsHeld(), model->rowCount());

    const auto edit = [&](int n, const QString& column, const QString& value) {
        list->LV1->setCurrentIndex(model->index(rowOf(n), 0));
        list->Rubah();
        AaSiswaInput* d = AaSiswaInput::IfLoaded();
        ASSERT_NE(d, nullptr);
        testing_support::Type(d, column, value);
        d->CmdSimpanEdit->Click();
        EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr) << n;
    };
    edit(100, QStringLiteral("Kelas"), QStringLiteral("XI"));     // out of the filter, read
    edit(2100, QStringLiteral("Kelas"), QStringLiteral("XI"));    // out of the filter, not read
    edit(200, QStringLiteral("Kode"), QStringLiteral("Z0200"));   // to the end of the order
    edit(2500, QStringLiteral("Kode"), QStringLiteral("A2500"));  // to the front
    db::Connection otherDesk = testing_support::OpenFile(core::DatabasePath);
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("DELETE FROM MasterSiswa WHERE Kode IN ('N2700', 'N2800')")));
    ASSERT_TRUE(otherDesk.Execute(
        QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES ('N1500a', 'Baru', 'X'), ('N0001a', 'Baru', 'X')")));
    EXPECT_TRUE(dialogs.messages().empty());

    QStringList expected{QStringLiteral("S01")};
    for (int n = 0; n < 3000; ++n) {
        if (n == 2700 || n == 2800) continue;
        expected << (n == 200 ? QStringLiteral("Z0200") : n == 2500 ? QStringLiteral("A2500")
                                                                    : QStringLiteral("N%1").arg(n, 4, 10, QLatin1Char('0')));
    }
    expected << QStringLiteral("S02");
    model->FetchAll();
    EXPECT_EQ(testing_support::ColumnTexts(*list, 1), expected);
    EXPECT_EQ(model->index(rowOf(2701) - 1, 0).data().toString(), QStringLiteral("2703"))
        << "the rows after one that left keep their numbers";
}

}  // namespace

// The dialog's boxes take 250 characters, a column's length, typed into a text box or a combo
// box alike; a name stored longer before, and a remark holding a control character, are saved as
// they were when the user edits another field; a character no list can show, pasted along, is
// refused naming the box.
TEST_F(StudentInputTest, BoxesTake250CharactersAndAStoredLongerNameStaysWholeUntilEdited) {
    AaSiswa* list = OpenFilled();
    struct Case {
        const char* code;
        int typed;
    } cases[] = {{"P250", 250}, {"P251", 251}, {"P32767", 32767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        list->Tambah();
        AaSiswaInput* d = AaSiswaInput::IfLoaded();
        ASSERT_NE(d, nullptr);
        Type(d, "Kode", c.code);
        paste(d->TextBox("Nama"), QString(c.typed, QLatin1Char('n')));
        QTest::keyClicks(d->Combo("Agama")->lineEdit(), QString(std::min(c.typed, 260), QLatin1Char('a')));
        d->CmdSimpan->Click();
        ASSERT_EQ(AaSiswaInput::IfLoaded(), nullptr) << dialogs.messages().back().text.toStdString();
        const QVariantList row = stored(c.code);
        EXPECT_EQ(row.value(1).toString(), QString(std::min(c.typed, 250), QLatin1Char('n')));
        EXPECT_EQ(row.value(5).toString().size(), 250);
    }

    // Stored so before: a name past 250 characters, a remark holding a control character.
    const QString longName(300, QLatin1Char('L'));
    const QString oldRemark = QStringLiteral("lama") + QChar(0x01);
    Add({"P300", longName, "", "", "", "", "", oldRemark, "X", "", ""});
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    AaSiswaInput* d = Edit(list, "P300");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TextBox("Nama")->text(), longName);
    TypeKeys(d, "Alamat", "Jl. Baru");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(AaSiswaInput::IfLoaded(), nullptr);
    EXPECT_EQ(stored("P300").value(1).toString(), longName);
    EXPECT_EQ(stored("P300").value(6).toString(), QStringLiteral("Jl. Baru"));
    EXPECT_EQ(stored("P300").value(7).toString(), oldRemark);

    const size_t before = dialogs.messages().size();
    list->Tambah();
    d = AaSiswaInput::IfLoaded();
    Type(d, "Kode", "P0");
    paste(d->TextBox("Nama"), QStringLiteral("Ani") + QChar(0) + QStringLiteral("Putri"));
    d->CmdSimpan->Click();
    ASSERT_EQ(dialogs.messages().size(), before + 1);
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("    Nama Siswa berisi karakter yang tidak bisa ditampilkan.   \r\n"
                             "    Periksa kembali Nama Siswa yang diisikan.   "));
    EXPECT_EQ(AaSiswaInput::IfLoaded(), d);
    EXPECT_TRUE(stored("P0").isEmpty());
    d->CmdKeluar->Click();
}

// The save looks at what each box holds, whatever road it took in: a character no list shows or
// no workbook carries (U+FFFF, half of a UTF-16 pair) is refused in any box, an invisible one in
// the code only, and a text past 250 characters (an emoji counting one) in any box, naming it. A
// text stored longer before may be saved as long again after an edit, no longer.
TEST_F(StudentInputTest, TheSaveRefusesWhatNoColumnTakesNamingTheBoxAndCountsEmojiAsOne) {
    AaSiswa* list = OpenFilled();
    const QString emoji = QString::fromUtf8("😀");
    const auto refusedAs = [](const char* box, const char* why) {
        return QStringLiteral("    %1 %2.   \r\n    Periksa kembali %1 yang diisikan.   ")
            .arg(QString::fromUtf8(box), QString::fromUtf8(why));
    };
    const QString hidden = QStringLiteral("berisi karakter yang tidak bisa ditampilkan");
    struct Case {
        const char* name;
        QString code;
        const char* column;  // the box the text goes into, set as the program sets a text
        QString text;
        QString message;     // empty when saved as it is
    } cases[] = {
        {"200 emoji", "E1", "Nama", emoji.repeated(200), ""},
        {"250 emoji", "E2", "Alamat", emoji.repeated(250), ""},
        {"251 emoji", "E3", "Alamat", emoji.repeated(251), refusedAs("Alamat", "terlalu panjang, paling banyak 250 karakter")},
        {"251 emoji in a combo box", "E4", "Agama", emoji.repeated(251),
         refusedAs("Agama", "terlalu panjang, paling banyak 250 karakter")},
        {"251 letters in the code", QString(251, QLatin1Char('E')), "Nama", "Ani",
         refusedAs("Kode (NoInduk)", "terlalu panjang, paling banyak 250 karakter")},
        {"a zero-width space in the code", QStringLiteral("E6\u200B"), "Nama", "Ani",
         refusedAs("Kode (NoInduk)", "tidak boleh berisi karakter tak terlihat (seperti spasi tanpa lebar)")},
        {"a byte-order mark before the code", QStringLiteral("\uFEFFE7"), "Nama", "Ani",
         refusedAs("Kode (NoInduk)", "tidak boleh berisi karakter tak terlihat (seperti spasi tanpa lebar)")},
        {"a zero-width space in the name", "E8", "Nama", QStringLiteral("Ani\u200Bta"), ""},
        {"U+FFFF in the name", "E9", "Nama", QStringLiteral("Ani\uFFFF"), refusedAs("Nama Siswa", qPrintable(hidden))},
        {"half a pair in the address", "E10", "Alamat", QStringLiteral("Jl. ") + QChar(0xD83D),
         refusedAs("Alamat", qPrintable(hidden))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = dialogs.messages().size();
        list->Tambah();
        AaSiswaInput* d = AaSiswaInput::IfLoaded();
        ASSERT_NE(d, nullptr);
        Type(d, "Kode", c.code);
        if (QLatin1String(c.column) != QLatin1String("Nama")) Type(d, "Nama", "Ani");
        Type(d, c.column, c.text);
        d->CmdSimpan->Click();
        if (c.message.isEmpty()) {
            ASSERT_EQ(AaSiswaInput::IfLoaded(), nullptr) << dialogs.messages().back().text.toStdString();
            EXPECT_TRUE(stored(c.code).contains(c.text));
            continue;
        }
        ASSERT_EQ(dialogs.messages().size(), before + 1);
        EXPECT_EQ(dialogs.messages().back().text, c.message);
        EXPECT_EQ(AaSiswaInput::IfLoaded(), d);
        d->CmdKeluar->Click();
        EXPECT_TRUE(stored(c.code).isEmpty());
    }

    // A name of 300 emoji stored before: an edit may shorten it and save it, still past 250.
    Add({"E300", emoji.repeated(300), "", "", "", "", "", "", "X", "", ""});
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    AaSiswaInput* d = Edit(list, "E300");
    ASSERT_NE(d, nullptr);
    d->TextBox("Nama")->selectAll();
    paste(d->TextBox("Nama"), emoji.repeated(320));
    EXPECT_EQ(d->TextBox("Nama")->text(), emoji.repeated(300)) << "an edit may not lengthen it";
    d->TextBox("Nama")->setSelection(0, 40);  // twenty emoji
    QTest::keyClick(d->TextBox("Nama"), Qt::Key_Delete);
    d->CmdSimpanEdit->Click();
    ASSERT_EQ(AaSiswaInput::IfLoaded(), nullptr) << dialogs.messages().back().text.toStdString();
    EXPECT_EQ(stored("E300").value(1).toString(), emoji.repeated(280));
}
