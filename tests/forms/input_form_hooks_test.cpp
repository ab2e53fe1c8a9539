// The add-and-edit dialog's hooks for instances that derive fields: the field entered when the
// dialog is shown, the step that runs before the checks, the check that may stop a save, and a
// value written other than as shown.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "forms/input_form.h"
#include "forms/list_form.h"
#include "platform/dialogs/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/qstring_print.h"
#include "tests/support/recorded_main_window.h"
#include "tests/support/window_fixtures.h"

namespace {

namespace ts = testing_support;

int entriesReadOnShow = 0;

// A dialog over MasterAkun whose name is made from its code before the checks, whose category
// must not be "x", and whose category is written in capitals; shown with the category entered.
forms::InputDesign hookedDesign() {
    forms::InputDesign d;
    d.captionWord = QStringLiteral("uji");
    d.table = QStringLiteral("MasterAkun");
    d.clientSize = QSize(8340, 3015);
    d.buttonsTop = 2280;
    d.keluarLeft = 6480;
    d.codeMissingOnNew = d.codeMissingOnEdit = QStringLiteral("kode");
    d.nameMissing = QStringLiteral("nama");
    d.fields = {
        {QStringLiteral("Kode"), forms::FieldKind::Text, QRect(1800, 360, 3135, 360)},
        {QStringLiteral("Nama"), forms::FieldKind::Text, QRect(1800, 840, 6015, 360)},
        {QStringLiteral("Kategori"), forms::FieldKind::Combo, QRect(1800, 1320, 3135, 360),
         QString(), QStringLiteral("MasterAkunKategori")},
    };
    d.fields[2].written = [](const QString& text) { return QVariant(text.toUpper()); };
    d.firstFocus = QStringLiteral("Kategori");
    d.beforeSave = [](forms::InputForm& f) {
        f.TextBox("Nama")->setText(QStringLiteral("Akun ") + f.TextBox("Kode")->text());
    };
    d.saveCheck = [](forms::InputForm& f) {
        if (f.Combo("Kategori")->Text() != QLatin1String("x")) return true;
        platform::ShowMessage(QStringLiteral("bukan x"), QString());
        return false;
    };
    return d;
}

class HookedDialog : public forms::InputWindow<HookedDialog> {
public:
    HookedDialog() : InputWindow(hookedDesign()) {
        connect(Combo(QStringLiteral("Kategori")), &forms::ComboBox::GotFocus, this,
                [this] { entriesReadOnShow = Combo(QStringLiteral("Kategori"))->ListCount(); });
    }
};

class HookedList : public forms::ListWindow<HookedList> {
public:
    HookedList() : ListWindow([] {
        forms::ListDesign d;
        d.titleWord = QStringLiteral("Uji");
        d.entity.table = QStringLiteral("MasterAkun");
        d.entity.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}},
                            {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}},
                            {QStringLiteral("Kategori"), 1200, {QStringLiteral("Kategori")}}};
        d.inputDialog = [] { return HookedDialog::Instance(); };
        return d;
    }()) {}
};

class InputFormHooks : public ::testing::Test {
protected:
    InputFormHooks() {
        forms::SetMainWindow(&main);
        core::DatabasePath = ts::MakeDatabase(process.file(QStringLiteral("uji.db")));
        EXPECT_TRUE(core::OpenConnection());
        core::Conn.Execute(QStringLiteral("INSERT INTO MasterAkunKategori (Kode) VALUES ('a'), ('b')"));
        entriesReadOnShow = -1;
    }
    ~InputFormHooks() override {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::SetMainWindow(nullptr);
    }
    static QStringList stored() {
        QStringList rows;
        db::Query q = core::Conn.Prepare(QStringLiteral("SELECT Kode, Nama, Kategori FROM MasterAkun ORDER BY Kode"));
        while (q.Next()) rows << q.Text(0) + QLatin1Char('|') + q.Text(1) + QLatin1Char('|') + q.Text(2);
        return rows;
    }

    ts::CleanGlobals globals;
    ts::RecordedProcess process;
    ts::RecordedDialogs dialogs;
    ts::RecordedMainWindow main;
};

TEST_F(InputFormHooks, TheFirstFieldIsEnteredOnShowAndTheSaveHooksRunInTheirPlaces) {
    HookedList* list = HookedList::Instance();
    list->Tambah();
    HookedDialog* d = HookedDialog::IfLoaded();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(entriesReadOnShow, 2);  // entered: the design read its pick list first
    EXPECT_EQ(d->Combo("Kategori")->Entries(), (QStringList{"a", "b"}));

    // The code check still comes first; the name, made before the checks, is never missing.
    d->CmdSimpan->Click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("kode"));
    d->TextBox("Kode")->setText(QStringLiteral("K1"));
    d->Combo("Kategori")->SetText(QStringLiteral("x"));
    d->CmdSimpan->Click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("bukan x"));  // stopped: nothing written
    EXPECT_EQ(d->TextBox("Nama")->text(), QStringLiteral("Akun K1"));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(HookedDialog::IfLoaded(), d);

    d->Combo("Kategori")->SetText(QStringLiteral("kas"));
    d->CmdSimpan->Click();
    EXPECT_EQ(HookedDialog::IfLoaded(), nullptr);
    EXPECT_EQ(stored(), QStringList{"K1|Akun K1|KAS"});

    // An edit runs the same hooks; the category field is entered again on show.
    entriesReadOnShow = -1;
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    list->Rubah();
    d = HookedDialog::IfLoaded();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(entriesReadOnShow, 2);
    EXPECT_EQ(d->Combo("Kategori")->Text(), QStringLiteral("KAS"));
    d->TextBox("Kode")->setText(QStringLiteral("K2"));
    d->Combo("Kategori")->SetText(QStringLiteral("x"));
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(stored(), QStringList{"K1|Akun K1|KAS"});
    d->Combo("Kategori")->SetText(QStringLiteral("b"));
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(stored(), QStringList{"K2|Akun K2|B"});
}

}  // namespace
