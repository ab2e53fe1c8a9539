// The cash-account list and its dialog: the category filter (its entries, letter case, the
// export that follows it), the search over code, name and category, the delete listing, the
// rights, and accounts added and edited with a category chosen or typed.

#include <gtest/gtest.h>

#include "accounts/aa_akun.h"
#include "accounts/aa_akun_input.h"
#include "controls/gloss_button.h"
#include "tests/support/master_data_fixture.h"

namespace {

namespace ts = testing_support;
using accounts::AaAkun;
using accounts::AaAkunInput;
using platform::MessageAnswer;

class CashAccountTest : public ts::MasterDataWindowTest {
protected:
    CashAccountTest() {
        Account("K02", "Listrik", "Kas Keluar");
        Account("K01", "Uang Sekolah", "Kas Masuk");
        Account("K03", "Buku", "kas masuk");     // typed by hand in other letters
        Account("K04", "", "Kas Masuk");         // no name: never filled, found by a search
        Account("K05", "Sumbangan", "Lain");
        Account("K06", "Masukan", QVariant());   // no category
    }
    static void Account(const QVariant& kode, const QVariant& nama, const QVariant& kategori) {
        Run(QStringLiteral("INSERT INTO MasterAkun (Kode, Nama, Kategori) VALUES (?, ?, ?)"),
            {kode, nama, kategori});
    }
    AaAkun* OpenFilled() {
        AaAkun* list = AaAkun::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        return list;
    }
};

TEST_F(CashAccountTest, TheCategoryFilterComparesWithoutLetterCaseAndTheExportFollowsIt) {
    AaAkun* list = OpenFilled();
    EXPECT_EQ(list->TxtJudul->text(), QStringLiteral("AKUN"));
    EXPECT_EQ(Column(*list, 1), (QStringList{"K01", "K02", "K03", "K05", "K06"}));
    forms::ComboBox* kategori = list->Filter(0);
    ASSERT_EQ(kategori->objectName(), QStringLiteral("TxtKategori"));

    // Entering offers the categories accounts carry, after "SEMUA"; the list stays as it was.
    kategori->SetText(QStringLiteral("Lain"));
    Enter(kategori);
    EXPECT_EQ(kategori->Text(), QStringLiteral("SEMUA"));
    EXPECT_EQ(kategori->Entries().first(), QStringLiteral("SEMUA"));
    EXPECT_EQ(kategori->Entries().size(), 4);  // SEMUA, the two "kas masuk" as one, Kas Keluar, Lain
    EXPECT_EQ(Column(*list, 1).size(), 5);

    struct Case {
        QString text;
        QStringList keys;
    } cases[] = {
        {"kas masuk", {"K01", "K03"}},
        {"KAS MASUK", {"K01", "K03"}},
        {"Kas Keluar", {"K02"}},
        {" Kas Keluar", {}},  // the text is compared as typed, blanks and all
        {" semua ", {"K01", "K02", "K03", "K05", "K06"}},
    };
    for (const Case& c : cases) {
        kategori->SetText(c.text);
        list->IsiLV1();
        testing_support::WaitForReadApart(*list);
        EXPECT_EQ(Column(*list, 1), c.keys) << c.text.toStdString();
    }

    // Picking an entry fills at once; the export holds what the filter selects.
    Enter(kategori);
    kategori->PickEntry(kategori->Entries().indexOf(QStringLiteral("Kas Keluar")));
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(Column(*list, 1), QStringList{"K02"});
    QStringList titles;
    EXPECT_EQ(Export(*list, &titles), (std::vector<QStringList>{{"K02", "Listrik", "Kas Keluar"}}));
    EXPECT_EQ(titles, (QStringList{"Kode", "Nama", "Kategori"}));
    kategori->SetText(QStringLiteral("KAS masuk"));  // typed, not picked: the export takes it
    EXPECT_EQ(Export(*list, &titles),
              (std::vector<QStringList>{{"K01", "Uang Sekolah", "Kas Masuk"}, {"K03", "Buku", "kas masuk"}}));
}

TEST_F(CashAccountTest, SearchFindsCategoryWordsAndNamelessAccounts) {
    AaAkun* list = OpenFilled();
    list->Filter(0)->SetText(QStringLiteral("Kas Keluar"));  // plays no part in a search
    ExpectSearches(*list, {
        {"Masuk", {"K01", "K03", "K04", "K06"}},  // the category word, and a name that holds it
        {"K04", {"K04"}},
        {"kolahKas", {"K01"}},  // across the end of the name into the category
        {"", {"K01", "K02", "K03", "K04", "K05", "K06"}},
    });
}

TEST_F(CashAccountTest, DeleteListsCodeNameAndCategory) {
    AaAkun* list = OpenFilled();
    Select(*list, "K01");
    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(dialogs.messages().at(0).text,
              QStringLiteral("Apakah anda yakin akan menghapus data berikut:\r\n\r\nK01\r\n"
                             "Uang Sekolah\r\nKas Masuk\r\n\r\n\r\nJika yakin HAPUS silakan klik YES\r\n\r\n"));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Data telah dihapus"));
    EXPECT_EQ(Values(QStringLiteral("SELECT Kode FROM MasterAkun WHERE Kode = 'K01'")), QStringList{});
}

TEST_F(CashAccountTest, RightsComeFromTheAkunColumns) {
    Run(QStringLiteral("UPDATE MASTERUSER SET AkunA = 1, AkunB = 0, AkunC = 0"));
    AaAkun* list = OpenFilled();
    EXPECT_FALSE(list->CmdTambah->isHidden());
    EXPECT_TRUE(list->CmdRubah->isHidden());
    EXPECT_TRUE(list->CmdHapus->isHidden());
    emit list->LV1->doubleClicked(list->Model()->index(0, 1));
    EXPECT_EQ(AaAkunInput::IfLoaded(), nullptr);
}

TEST_F(CashAccountTest, TheDialogSavesTheCategoryChosenOrTypedAndRewritesTheRowInPlace) {
    AaAkun* list = OpenFilled();
    list->Filter(0)->SetText(QStringLiteral("Kas Masuk"));
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);

    struct Case {
        QString code, name, category;  // category: an entry picked, or a text typed
        bool picked;
        QString stored;
    } cases[] = {
        {"K10", "Parkir", "Kas Keluar", true, "Kas Keluar"},
        {"K11", "Kantin", "kas masuk", false, "kas masuk"},
        {"K12", "Titipan", "", false, ""},  // no rule on the category
    };
    for (const Case& c : cases) {
        list->Tambah();
        AaAkunInput* d = AaAkunInput::IfLoaded();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Akun"));
        d->TextBox("Kode")->setText(c.code);
        d->TextBox("Nama")->setText(c.name);
        if (c.picked)
            d->Combo("Kategori")->PickEntry(d->Combo("Kategori")->Entries().indexOf(c.category));
        else
            d->Combo("Kategori")->SetText(c.category);
        d->CmdSimpan->Click();
        EXPECT_EQ(AaAkunInput::IfLoaded(), nullptr) << c.code.toStdString();
        EXPECT_EQ(Values(QStringLiteral("SELECT Kategori FROM MasterAkun WHERE Kode = ?"), {c.code}),
                  QStringList{c.stored});
    }
    // Refilled under the filter: the "Kas Keluar" account is not among them, "kas masuk" is.
    EXPECT_EQ(Column(*list, 1), (QStringList{"K01", "K03", "K11"}));

    // An edit to another category rewrites the row, though the filter would leave it out.
    Select(*list, "K01");
    list->Rubah();
    AaAkunInput* d = AaAkunInput::IfLoaded();
    EXPECT_EQ(d->TextBox("Nama")->text(), QStringLiteral("Uang Sekolah"));
    EXPECT_EQ(d->Combo("Kategori")->Text(), QStringLiteral("Kas Masuk"));
    d->Combo("Kategori")->SetText(QStringLiteral("Kas Keluar"));
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Edit data berhasil disimpan"));
    EXPECT_EQ(list->SelectedListRow()->cells, (QStringList{"K01", "Uang Sekolah", "Kas Keluar"}));
    EXPECT_EQ(Column(*list, 1), (QStringList{"K01", "K03", "K11"}));

    // A code another account has is refused, in add and edit alike.
    list->Tambah();
    d = AaAkunInput::IfLoaded();
    d->TextBox("Kode")->setText("k02");
    d->TextBox("Nama")->setText("Ganda");
    d->CmdSimpan->Click();
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   "));
    EXPECT_EQ(AaAkunInput::IfLoaded(), d);
    d->TextBox("Kode")->clear();
    d->CmdSimpan->Click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("    Isikan kode Akun   "));
    d->TextBox("Kode")->setText("K20");
    d->TextBox("Nama")->clear();
    d->CmdSimpan->Click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("    Isikan nama Akun    "));
    d->Keluar();
    EXPECT_EQ(main.locks.back(), false);
}

}  // namespace
