// The lookup-list editor opened from the student dialog: the table its caption names, adding
// with Enter, refusing what the table cannot take without losing the typed text, and deleting
// after a question; a code added here shows in the dialog's pick list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include "controls/gloss_button.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_input.h"
#include "students/aa_siswa_kategori.h"
#include "tests/students/list_fixture.h"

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

}  // namespace
