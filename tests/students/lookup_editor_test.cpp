// The lookup-list editor opened from the student dialog: the table its caption names, adding
// with Enter, refusing what the table cannot take without losing the typed text, and deleting
// after a question; a code added here shows in the dialog's pick list.

#include <gtest/gtest.h>

#include <cstdio>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QTest>

#include "controls/gloss_button.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_input.h"
#include "students/aa_siswa_kategori.h"
#include "tests/students/list_fixture.h"
#include "tests/support/held_clock.h"

using namespace student_tests;
using platform::MessageAnswer;
using students::AaSiswa;
using students::AaSiswaInput;
using students::AaSiswaKategori;

namespace {

class LookupEditorTest : public StudentWindowTest {
protected:
    LookupEditorTest() {
        core::Conn.Execute(QStringLiteral("INSERT INTO MasterAgama (Kode) VALUES ('Islam'), ('Hindu')"));
        core::Conn.Execute(QStringLiteral("INSERT INTO MasterJK (Kode) VALUES ('L'), ('P')"));
        AaSiswa* list = AaSiswa::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        list->Tambah();
        dialog = AaSiswaInput::IfLoaded();
    }
    AaSiswaKategori* OpenFrom(const QString& column) {
        dialog->LookupButton(column)->Click();
        return AaSiswaKategori::IfLoaded();
    }
    static QStringList codes(AaSiswaKategori* editor) {
        QStringList shown;
        for (int r = 0; r < editor->Model()->rowCount(); ++r) shown << editor->Model()->Row(r).cells.value(0);
        shown.sort();
        return shown;
    }
    static void enterCode(AaSiswaKategori* editor, const QString& code) {
        editor->TxtKode->setText(code);
        QTest::keyClick(editor->TxtKode, Qt::Key_Return);
    }
    AaSiswaInput* dialog = nullptr;
};

TEST_F(LookupEditorTest, ShowsTheTableItsButtonNamesAndSwitchesWithTheNextButton) {
    AaSiswaKategori* editor = OpenFrom("Agama");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Agama"));
    EXPECT_EQ(editor->Table(), QStringLiteral("MasterAgama"));
    EXPECT_EQ(codes(editor), (QStringList{"Hindu", "Islam"}));
    EXPECT_EQ(editor->parentWidget(), dialog);

    EXPECT_EQ(OpenFrom("JK"), editor);  // one editor, now on the other table
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("JK"));
    EXPECT_EQ(codes(editor), (QStringList{"L", "P"}));
}

TEST_F(LookupEditorTest, AddedCodeIsStoredTrimmedAndOfferedByThePickList) {
    AaSiswaKategori* editor = OpenFrom("Agama");
    enterCode(editor, QStringLiteral("  Kong Hu Cu'  "));
    EXPECT_EQ(codes(editor), (QStringList{"Hindu", "Islam", "Kong Hu Cu'"}));
    EXPECT_EQ(editor->TxtKode->text(), QString());

    forms::ComboBox* agama = dialog->Combo("Agama");
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(agama, &in);
    EXPECT_TRUE(agama->Entries().contains(QStringLiteral("Kong Hu Cu'")));

    // A class added here is a class without a name.
    OpenFrom("Kelas");
    editor->TxtKode->setText(QStringLiteral("XII"));
    editor->CmdTambah->Click();
    EXPECT_TRUE(core::Conn.Scalar(QStringLiteral("SELECT Nama FROM MasterKelas WHERE Kode = 'XII'")).isNull());
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterKelas WHERE Kode = 'XII'")).toInt(), 1);
}

TEST_F(LookupEditorTest, RefusesAnEmptyOrTakenCodeAndKeepsWhatWasTyped) {
    AaSiswaKategori* editor = OpenFrom("Agama");
    struct Case {
        QString typed, message;
    } cases[] = {
        {"", "    Isikan kode Agama   "},
        {"   ", "    Isikan kode Agama   "},
        {"islam", "Tidak berhasil menyimpan data, mungkin ada kode yang sama   "},
    };
    for (const Case& c : cases) {
        enterCode(editor, c.typed);
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back().text, c.message);
        EXPECT_EQ(dialogs.messages().back().title, QString());
        EXPECT_EQ(editor->TxtKode->text(), c.typed);
        EXPECT_EQ(codes(editor), (QStringList{"Hindu", "Islam"}));
    }
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterAgama")).toInt(), 2);
}

TEST_F(LookupEditorTest, DeleteAsksAboutTheSelectedCode) {
    core::Conn.Execute(QStringLiteral("INSERT INTO MasterAgama (Kode) VALUES ('O''Dua')"));
    AaSiswaKategori* editor = OpenFrom("Agama");
    auto select = [&](const QString& code) {
        for (int r = 0; r < editor->Model()->rowCount(); ++r)
            if (editor->Model()->Row(r).cells.value(0) == code)
                editor->LV1->setCurrentIndex(editor->Model()->index(r, 1));
    };
    select(QStringLiteral("O'Dua"));
    dialogs.answerNext(MessageAnswer::No);
    editor->CmdHapus->Click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Hapus O'Dua  ?"));
    EXPECT_EQ(dialogs.messages()[0].title, QString());
    EXPECT_EQ(dialogs.messages()[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(dialogs.messages()[0].defaultButton, MessageAnswer::Yes);
    EXPECT_EQ(codes(editor).size(), 3);

    dialogs.answerNext(MessageAnswer::Yes);
    editor->CmdHapus->Click();
    EXPECT_EQ(codes(editor), (QStringList{"Hindu", "Islam"}));
}

TEST_F(LookupEditorTest, DeleteRemovesTheCodeAskedAboutThoughTheListRefillsMeanwhile) {
    core::Conn.Execute(
        QStringLiteral("INSERT INTO MasterKategori (Kode) VALUES ('A'), ('B'), ('C'), ('D')"));
    AaSiswaKategori* editor = OpenFrom("Kategori");
    int c = -1;
    for (int r = 0; r < editor->Model()->rowCount(); ++r)
        if (editor->Model()->Row(r).cells.value(0) == QStringLiteral("C")) c = r;
    ASSERT_GE(c, 1);
    editor->LV1->setCurrentIndex(editor->Model()->index(c, 1));

    // The editor refills when it is active again, as when the question closes; here another
    // copy of the program has meanwhile removed a code listed before the selected one.
    const platform::MessageHandler previous =
        platform::SetMessageHandler([&](const platform::MessageRequest&) {
            core::Conn.Execute(QStringLiteral("DELETE FROM MasterKategori WHERE Kode = 'A'"));
            editor->IsiLV1();
            return MessageAnswer::Yes;
        });
    editor->CmdHapus->Click();
    platform::SetMessageHandler(previous);
    EXPECT_EQ(codes(editor), (QStringList{"B", "D"}));
}

TEST_F(LookupEditorTest, GoesWithItsDialogAndLeavesItUsable) {
    AaSiswaKategori* editor = OpenFrom("TA");
    editor->close();
    EXPECT_EQ(AaSiswaKategori::IfLoaded(), nullptr);
    EXPECT_TRUE(dialog->isEnabled());
    OpenFrom("TA");
    dialog->CmdKeluar->Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AaSiswaKategori::IfLoaded(), nullptr);
}

// A cell copied from a spreadsheet and pasted into the editor's box adds its text alone; a code
// holding a tab or a character no list shows is refused and nothing is added.
TEST_F(LookupEditorTest, APastedCodeKeepsItsFirstLineAndACodeWithATabOrANulIsRefused) {
    AaSiswaKategori* editor = OpenFrom("Agama");
    struct Case {
        QString pasted, boxHolds, message;  // message: empty when added
    } cases[] = {
        {"Buddha\r\n", "Buddha", ""},
        {"Konghucu\nKristen\n", "Konghucu", ""},
        {"buddha\r\n", "buddha", "Tidak berhasil menyimpan data, mungkin ada kode yang sama   "},
        {"Kristen\tProtestan", "Kristen\tProtestan",
         "    Kode Agama tidak boleh berisi tab atau ganti baris.   \r\n"
         "    Periksa kembali Kode Agama yang diisikan.   "},
        // a NUL would store an entry that lists like "Islam" yet is not found as it
        {QStringLiteral("Islam") + QChar(0) + QStringLiteral("X"), QStringLiteral("Islam") + QChar(0) + QStringLiteral("X"),
         "    Kode Agama berisi karakter yang tidak bisa ditampilkan.   \r\n"
         "    Periksa kembali Kode Agama yang diisikan.   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        const size_t before = dialogs.messages().size();
        editor->TxtKode->clear();
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(editor->TxtKode, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(editor->TxtKode->text(), c.boxHolds);
        QTest::keyClick(editor->TxtKode, Qt::Key_Return);
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialogs.messages().size(), before);
            EXPECT_TRUE(codes(editor).contains(c.boxHolds));
            continue;
        }
        EXPECT_EQ(dialogs.messages().back().text, c.message);
        EXPECT_EQ(editor->TxtKode->text(), c.boxHolds);
    }
    EXPECT_EQ(codes(editor), (QStringList{"Buddha", "Hindu", "Islam", "Konghucu"}));
}

// Another program holding the file past the wait: the delete says that nothing was deleted and
// why, as the lists do, and an add says why it was not saved; the codes stay.
TEST_F(LookupEditorTest, AWriteRefusedBecauseAnotherProgramHoldsTheFileSaysSo) {
    AaSiswaKategori* editor = OpenFrom("Agama");
    core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20"));
    db::Connection otherProgram = testing_support::OpenFile(core::DatabasePath);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN IMMEDIATE")));

    editor->LV1->setCurrentIndex(editor->Model()->index(0, 1));
    dialogs.answerNext(MessageAnswer::Yes);
    editor->CmdHapus->Click();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].text,
              QStringLiteral("    Data tidak berhasil dihapus   \r\n    Sebab: database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)   "));
    EXPECT_EQ(dialogs.messages()[1].title, QString());

    enterCode(editor, QStringLiteral("Buddha"));
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Tidak berhasil menyimpan data   \r\nSebab: database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)   "));
    EXPECT_EQ(editor->TxtKode->text(), QStringLiteral("Buddha"));

    otherProgram.Execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(codes(editor), (QStringList{"Hindu", "Islam"}));
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterAgama")).toInt(), 2);

    // A code another copy of the program removed meanwhile: the list's words for a delete that
    // found nothing.
    for (int r = 0; r < editor->Model()->rowCount(); ++r)
        if (editor->Model()->Row(r).cells.value(0) == QStringLiteral("Hindu"))
            editor->LV1->setCurrentIndex(editor->Model()->index(r, 1));
    otherProgram.Execute(QStringLiteral("DELETE FROM MasterAgama WHERE Kode = 'Hindu'"));
    dialogs.answerNext(MessageAnswer::Yes);
    editor->CmdHapus->Click();
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("    Data tidak berhasil dihapus, mungkin data sudah tidak ada   "));
    EXPECT_EQ(codes(editor), QStringList{"Islam"});
}

// Another program holds the file while the editor's codes are to be read: Hapus says why it does
// nothing, the line below the codes says the file is in use, and once it is free the codes show
// and the line goes by themselves.
TEST_F(LookupEditorTest, CodesReadWhileTheFileIsInUseAreSaidAndShowByThemselvesOnceItIsFree) {
    testing_support::HeldClock clock;
    AaSiswaKategori* editor = OpenFrom("Agama");
    QCoreApplication::processEvents();  // the editor is active and shown
    editor->IsiLV1();                   // filled, its codes not read yet
    core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20"));
    db::Connection otherProgram = testing_support::OpenFile(core::DatabasePath);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    editor->LV1->setCurrentIndex(editor->Model()->index(0, 1));
    editor->CmdHapus->Click();
    const QString busy = QStringLiteral(
        "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("    Data tidak bisa dihapus, data ini tidak bisa dibaca   \r\n    Sebab: ") + busy +
                  QStringLiteral("   "));
    EXPECT_EQ(dialogs.messages()[0].buttons, platform::MessageButtons::Ok) << "nothing asked";
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->LV1->Warning(),
              QStringLiteral("Data Agama pada baris yang kosong belum bisa dibaca, dibaca lagi otomatis "
                             "sebentar lagi. Sebab: ") +
                  busy + QStringLiteral("   "));

    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("ROLLBACK")));
    clock.Retry();
    EXPECT_TRUE(editor->LV1->Warning().isEmpty());
    EXPECT_EQ(codes(editor), (QStringList{"Hindu", "Islam"}));
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterAgama")).toInt(), 2);
}

// A backup put back by hand while the student dialog was open: the editor opened afterwards
// lists and adds to the file now at the path.
TEST_F(LookupEditorTest, AnEditorOpenedAfterTheFileWasReplacedWorksOnTheNewFile) {
    const QString backup = testing_support::MakeDatabase(process.file(QStringLiteral("cadangan.db")));
    {
        db::Connection file = testing_support::OpenFile(backup);
        ASSERT_TRUE(file.Execute(QStringLiteral("INSERT INTO MasterAgama (Kode) VALUES ('Buddha')")));
    }
    ASSERT_TRUE(core::OpenConnection());  // making a file leaves Conn closed; open the first again
    ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(),
                          QFile::encodeName(core::DatabasePath).constData()),
              0);
    AaSiswaKategori* editor = OpenFrom("Agama");
    EXPECT_EQ(codes(editor), QStringList{"Buddha"});
    enterCode(editor, QStringLiteral("Kristen"));
    EXPECT_TRUE(dialogs.messages().empty());
    db::Connection file = testing_support::OpenFile(core::DatabasePath);
    EXPECT_EQ(file.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterAgama WHERE Kode = 'Kristen'")).toInt(), 1);
}

// The file put back by hand while the editor stands open: a code added or deleted goes into the
// file at the path, never into the one it replaced.
TEST_F(LookupEditorTest, AnEditorOpenWhenTheFileIsReplacedWritesIntoTheNewFile) {
    AaSiswaKategori* editor = OpenFrom("Agama");
    ASSERT_EQ(codes(editor), (QStringList{"Hindu", "Islam"}));
    const QString backup = core::DatabasePath + QStringLiteral(".cadangan");
    ASSERT_TRUE(QFile::copy(core::DatabasePath, backup));
    ASSERT_TRUE(QFile::remove(core::DatabasePath));
    ASSERT_TRUE(QFile::rename(backup, core::DatabasePath));

    enterCode(editor, QStringLiteral("Kristen"));
    EXPECT_TRUE(dialogs.messages().empty());
    for (int r = 0; r < editor->Model()->rowCount(); ++r)
        if (editor->Model()->Row(r).cells.value(0) == QStringLiteral("Hindu"))
            editor->LV1->setCurrentIndex(editor->Model()->index(r, 1));
    dialogs.answerNext(MessageAnswer::Yes);
    editor->CmdHapus->Click();
    ASSERT_EQ(dialogs.messages().size(), 1u) << "the question, no failure";

    db::Connection file = testing_support::OpenFile(core::DatabasePath);
    EXPECT_EQ(file.Scalar(QStringLiteral("SELECT group_concat(Kode, ',') FROM "
                                         "(SELECT Kode FROM MasterAgama ORDER BY Kode)")).toString(),
              QStringLiteral("Islam,Kristen"));
}

// A pick list that cannot be read says so in the list, naming it, and shows its codes again
// once it can be read.
TEST_F(LookupEditorTest, AListThatCannotBeReadSaysSoNamingItAndTheNextFillShowsTheCodes) {
    AaSiswaKategori* editor = OpenFrom("Agama");
    ASSERT_EQ(editor->LV1->Notice(), QString());
    testing_support::RunOn(core::DatabasePath, QStringLiteral("ALTER TABLE MasterAgama RENAME TO Simpan"));
    editor->IsiLV1();
    EXPECT_EQ(editor->Model()->rowCount(), 0);
    EXPECT_EQ(editor->LV1->Notice(),
              QStringLiteral("Data Agama tidak berhasil ditampilkan, database tidak bisa dibaca   \r\n"
                             "Sebab: no such table: MasterAgama   "));
    testing_support::RunOn(core::DatabasePath, QStringLiteral("ALTER TABLE Simpan RENAME TO MasterAgama"));
    editor->IsiLV1();
    EXPECT_EQ(editor->LV1->Notice(), QString());
    EXPECT_EQ(codes(editor), (QStringList{"Hindu", "Islam"}));
}

}  // namespace
