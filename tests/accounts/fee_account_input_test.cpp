// The fee-account dialog: the code and name derived as the four boxes are picked, changed and
// entered, in any order; colliding school years; the account name looked up as the code is typed;
// an edit that derives from the four stored values and the account's present name; the code and
// name derived again at the save; the amount refused unless typed in plain digits; the lookup
// editor on classes and school years.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "accounts/aa_akun_tagihan.h"
#include "accounts/aa_akun_tagihan_input.h"
#include "accounts/aa_akun_tagihan_kategori.h"
#include "controls/gloss_button.h"
#include "tests/support/master_data_fixture.h"

namespace {

namespace ts = testing_support;
using accounts::AaAkunTagihan;
using accounts::AaAkunTagihanInput;
using accounts::AaAkunTagihanKategori;

const QString kSaveFailed = QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   ");

class FeeAccountInputTest : public ts::MasterDataWindowTest {
protected:
    FeeAccountInputTest() {
        Run(QStringLiteral("INSERT INTO MasterAkun (Kode, Nama, Kategori) VALUES "
                           "('K01', 'Uang Sekolah', 'Kas Masuk'), ('K02', 'Buku', 'Kas Masuk')"));
        Run(QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES ('7 A', 'Tujuh A'), ('8B', NULL)"));
        Run(QStringLiteral("INSERT INTO MasterTA (Kode) VALUES ('2020/2021'), ('2020 2021'), ('2021/2022')"));
    }

    AaAkunTagihan* OpenFilled() {
        AaAkunTagihan* list = AaAkunTagihan::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        return list;
    }
    AaAkunTagihanInput* Add(AaAkunTagihan* list) {
        list->Tambah();
        return AaAkunTagihanInput::IfLoaded();
    }
    // Enters the box, as the user does before picking, and picks the entry that reads `text`.
    static void Pick(AaAkunTagihanInput* d, const QString& column, const QString& text) {
        forms::ComboBox* box = d->Combo(column);
        Enter(box);
        const int index = box->Entries().indexOf(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->PickEntry(index);
    }
    // Picks the account code, the class, the period kind and the school year, in this order.
    static void PickAll(AaAkunTagihanInput* d, const QStringList& entries) {
        const QStringList columns{"AkunKode", "Kelas", "Kategori", "TA"};
        for (int i = 0; i < entries.size(); ++i) Pick(d, columns[i], entries[i]);
    }
    static QString Code(AaAkunTagihanInput* d) { return d->TextBox("Kode")->text(); }
    static QString Name(AaAkunTagihanInput* d) { return d->TextBox("Nama")->text(); }
    static QStringList Stored(const QString& kode) {
        db::Query q = core::Conn.Prepare(
            QStringLiteral("SELECT Kode, Nama, Kelas, AkunKode, AkunNama, Jumlah, Kategori, TA "
                           "FROM MasterAkunTagihan WHERE Kode = ?"), {kode});
        QStringList values;
        if (q.Next())
            for (int i = 0; i < q.ColumnCount(); ++i) values << q.Text(i);
        return values;
    }
    static int FeeCount() {
        return core::Conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterAkunTagihan")).toInt();
    }
};

TEST_F(FeeAccountInputTest, PickingTheFourChoicesInAnyOrderGivesOneCodeAndName) {
    AaAkunTagihan* list = OpenFilled();
    struct Choice {
        QString column, entry;
    };
    std::vector<Choice> choices{
        {"AkunKode", "K01"}, {"Kelas", "7 A"}, {"Kategori", "Perbulan"}, {"TA", "2020/2021"}};
    std::vector<int> order{0, 1, 2, 3};
    int orders = 0;
    do {
        AaAkunTagihanInput* d = Add(list);
        ASSERT_NE(d, nullptr);
        QString picked;
        for (int i : order) {
            Pick(d, choices[i].column, choices[i].entry);
            picked += choices[i].column + QLatin1Char(' ');
        }
        SCOPED_TRACE(picked.toStdString());
        EXPECT_EQ(Code(d), QStringLiteral("K017APerbulan20202021"));
        EXPECT_EQ(Name(d), QStringLiteral("Uang Sekolah Kelas 7 A Perbulan 2020/2021"));
        EXPECT_EQ(d->TextBox("AkunNama")->text(), QStringLiteral("Uang Sekolah"));
        d->Keluar();
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 24);
}

TEST_F(FeeAccountInputTest, EachBoxDerivesOnlyOnItsOwnEvents) {
    AaAkunTagihan* list = OpenFilled();
    AaAkunTagihanInput* d = Add(list);
    // The dialog opens in the account box, entered: its list is read.
    EXPECT_EQ(d->Combo("AkunKode")->Entries(), (QStringList{"K01", "K02"}));

    struct Step {
        const char* what;
        std::function<void()> act;
        QString code, name;
    } steps[] = {
        {"typing the account code looks the name up and derives",
         [&] { d->Combo("AkunKode")->SetText("K02"); }, "K02", "Buku Kelas   "},
        {"an unknown code typed empties the name", [&] { ts::TypeKeys(d, "AkunKode", "K9"); }, "K9", " Kelas   "},
        {"an apostrophe is just a character", [&] { ts::TypeKeys(d, "AkunKode", "K'01"); }, "K'01", " Kelas   "},
        {"the class derives as it is typed", [&] { d->Combo("Kelas")->SetText("8B"); }, "K'018B", " Kelas 8B  "},
        {"typing a period kind does not derive", [&] { d->Combo("Kategori")->SetText("Pertahun"); }, "K'018B", " Kelas 8B  "},
        {"nor does typing a school year", [&] { d->Combo("TA")->SetText("2021"); }, "K'018B", " Kelas 8B  "},
        {"entering the school year derives", [&] { Enter(d->Combo("TA")); }, "K'018BPertahun2021", " Kelas 8B Pertahun 2021"},
        {"the amount takes no part", [&] { d->TextBox("Jumlah")->setText("9"); }, "K'018BPertahun2021", " Kelas 8B Pertahun 2021"},
        {"entering the account box derives from the code put back",
         [&] { d->Combo("AkunKode")->SetText("K01"); Enter(d->Combo("AkunKode")); },
         "K018BPertahun2021", "Uang Sekolah Kelas 8B Pertahun 2021"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Code(d), s.code) << s.what;
        EXPECT_EQ(Name(d), s.name) << s.what;
    }

    // Setting the account code to the text it holds is no change: no new look-up.
    Run(QStringLiteral("UPDATE MasterAkun SET Nama = 'Uang Sekolah Baru' WHERE Kode = 'K01'"));
    d->Combo("AkunKode")->SetText("K01");
    EXPECT_EQ(d->TextBox("AkunNama")->text(), QStringLiteral("Uang Sekolah"));
    d->Combo("AkunKode")->SetText("K01 ");  // a change: looked up with the blank trimmed
    EXPECT_EQ(d->TextBox("AkunNama")->text(), QStringLiteral("Uang Sekolah Baru"));
}

TEST_F(FeeAccountInputTest, SavesWhatTheBoxesHoldAndRefusesASecondFeeOfTheSameFourChoices) {
    AaAkunTagihan* list = OpenFilled();
    AaAkunTagihanInput* d = Add(list);
    PickAll(d, {"K01", "7 A", "Perbulan", "2020/2021"});
    d->TextBox("Jumlah")->setText(" 150 000");
    d->CmdSimpan->Click();
    EXPECT_EQ(AaAkunTagihanInput::IfLoaded(), nullptr);
    EXPECT_EQ(Stored("K017APerbulan20202021"),
              (QStringList{"K017APerbulan20202021", "Uang Sekolah Kelas 7 A Perbulan 2020/2021", "7 A",
                           "K01", "Uang Sekolah", "150000", "Perbulan", "2020/2021"}));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Input data berhasil disimpan"));
    EXPECT_EQ(Column(*list, 1), QStringList{"K017APerbulan20202021"});
    EXPECT_EQ(main.locks, (std::vector<bool>{true, false}));

    // The other spelling of the school year gives the same code: refused, the dialog stays.
    d = Add(list);
    PickAll(d, {"K01", "7 A", "Perbulan", "2020 2021"});
    d->TextBox("Jumlah")->setText("175000");
    d->CmdSimpan->Click();
    EXPECT_EQ(dialogs.messages().back().text, kSaveFailed);
    EXPECT_EQ(AaAkunTagihanInput::IfLoaded(), d);
    EXPECT_EQ(Name(d), QStringLiteral("Uang Sekolah Kelas 7 A Perbulan 2020 2021"));
    EXPECT_EQ(FeeCount(), 1);

    // Nothing chosen: no code to save.
    d->Keluar();
    d = Add(list);
    d->CmdSimpan->Click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("    Isikan kode AkunTagihan   "));
    EXPECT_EQ(FeeCount(), 1);
}

TEST_F(FeeAccountInputTest, APeriodKindTypedWithoutAPickIsInTheSavedCodeAndName) {
    AaAkunTagihan* list = OpenFilled();
    AaAkunTagihanInput* d = Add(list);
    PickAll(d, {"K01", "7 A"});
    Pick(d, "TA", "2020/2021");
    d->Combo("Kategori")->SetText("Pertahun");  // typed, then saved at once
    d->Combo("TA")->SetText("2021/2022");
    EXPECT_EQ(Code(d), QStringLiteral("K017A20202021"));  // the screen has not followed yet
    d->CmdSimpan->Click();
    EXPECT_EQ(Stored("K017APertahun20212022").mid(0, 2),
              (QStringList{"K017APertahun20212022", "Uang Sekolah Kelas 7 A Pertahun 2021/2022"}));
    EXPECT_EQ(FeeCount(), 1);
}

TEST_F(FeeAccountInputTest, AnAmountOtherThanPlainDigitsOrPastTwelveIsRefusedAndNothingSaved) {
    const QString notDigits = QStringLiteral(
        "    Isikan jumlah dengan angka saja, tanpa titik, koma atau Rp.   \r\n    Contoh: 150000   ");
    const QString tooLarge =
        QStringLiteral("    Jumlah terlalu besar, paling banyak 12 angka.   \r\n    Contoh: 150000   ");
    AaAkunTagihan* list = OpenFilled();
    AaAkunTagihanInput* d = Add(list);
    PickAll(d, {"K02", "8B", "Pertahun", "2021/2022"});
    QLineEdit* jumlah = d->TextBox("Jumlah");
    struct Case {
        const char* typed;
        QString message;
    } cases[] = {
        {"150.000", notDigits},       {"1.500.000", notDigits}, {"Rp 150000", notDigits},
        {"Rp. 150.000,-", notDigits}, {"150000,00", notDigits}, {"-5000", notDigits},
        {"1e9", notDigits},           {"lima", notDigits},
        // Stored whole once, raising bills capped near the 64-bit limit.
        {"1500000000000000000000", tooLarge},
        {"1000000000000", tooLarge},
    };
    for (const Case& c : cases) {
        jumlah->clear();
        QTest::keyClicks(jumlah, QString::fromLatin1(c.typed));
        d->CmdSimpan->setFocus();
        d->CmdSimpan->Click();
        EXPECT_EQ(dialogs.messages().back().text, c.message) << c.typed;
        EXPECT_EQ(dialogs.messages().back().title, QString());
        EXPECT_EQ(dialogs.messages().back().icon, platform::MessageIcon::None);
        EXPECT_EQ(AaAkunTagihanInput::IfLoaded(), d);
        EXPECT_EQ(jumlah->text(), QString::fromLatin1(c.typed));  // kept for mending
        EXPECT_EQ(d->focusWidget(), jumlah) << c.typed;
        EXPECT_EQ(FeeCount(), 0);
    }
    jumlah->clear();
    QTest::keyClicks(jumlah, "999 999 999 999");  // twelve digits: the largest amount
    d->CmdSimpan->Click();
    EXPECT_EQ(Stored("K028BPertahun20212022").value(5), QStringLiteral("999999999999"));

    // Nothing typed is no amount: 0, as before.
    d = Add(list);
    PickAll(d, {"K02", "7 A"});
    d->CmdSimpan->Click();
    EXPECT_EQ(Stored("K027A").value(5), QStringLiteral("0"));
}

TEST_F(FeeAccountInputTest, AnEditDerivesFromTheStoredChoicesAndTheAccountsPresentName) {
    // Stored under a code that is not its derivation, with the account's old name.
    Run(QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, Jumlah, "
                       "Kategori, TA) VALUES (' LAMA ', 'Nama Lama', '7 A', 'K01', 'SPP', '150', "
                       "'Perbulan', '2020/2021')"));
    Run(QStringLiteral("UPDATE MasterAkun SET Nama = 'Uang Sekolah Bulanan' WHERE Kode = 'K01'"));
    AaAkunTagihan* list = OpenFilled();
    Select(*list, "LAMA");
    list->Rubah();
    AaAkunTagihanInput* d = AaAkunTagihanInput::IfLoaded();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->CmdSimpan->isHidden());
    // The first focus, in the account box, looked the name up again and derived from all four.
    EXPECT_EQ(d->TextBox("AkunNama")->text(), QStringLiteral("Uang Sekolah Bulanan"));
    EXPECT_EQ(Code(d), QStringLiteral("K017APerbulan20202021"));
    EXPECT_EQ(Name(d), QStringLiteral("Uang Sekolah Bulanan Kelas 7 A Perbulan 2020/2021"));
    EXPECT_EQ(d->TextBox("Jumlah")->text(), QStringLiteral("150"));

    d->CmdSimpanEdit->Click();
    EXPECT_EQ(AaAkunTagihanInput::IfLoaded(), nullptr);
    EXPECT_TRUE(Stored(" LAMA ").isEmpty());
    EXPECT_EQ(Stored("K017APerbulan20202021"),
              (QStringList{"K017APerbulan20202021", "Uang Sekolah Bulanan Kelas 7 A Perbulan 2020/2021",
                           "7 A", "K01", "Uang Sekolah Bulanan", "150", "Perbulan", "2020/2021"}));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Edit data berhasil disimpan"));
    const forms::ListRow* row = list->SelectedListRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->storedKey, QStringLiteral("K017APerbulan20202021"));
    EXPECT_EQ(row->cells.value(4), QStringLiteral("Uang Sekolah Bulanan"));

    // An edit whose derived code another fee account has is refused.
    Run(QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, Jumlah, "
                       "Kategori, TA) VALUES ('X', 'X', '7 A', 'K01', '', '1', 'Perbulan', '2020 2021')"));
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    Select(*list, "X");
    list->Rubah();
    d = AaAkunTagihanInput::IfLoaded();
    EXPECT_EQ(Code(d), QStringLiteral("K017APerbulan20202021"));
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text, kSaveFailed);
    EXPECT_EQ(Stored("X").value(4), QString());
}

// A fee whose account is gone from MasterAkun keeps the account name stored with it, and the
// fee's name derived from it, through an edit; a code the user types in its place looks its own
// name up, or empties the name when no account has it.
TEST_F(FeeAccountInputTest, AnEditKeepsTheStoredAccountNameWhoseCodeIsGoneUntilTheUserChangesTheCode) {
    Run(QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, Jumlah, "
                       "Kategori, TA) VALUES ('K097APerbulan20202021', 'Seragam Kelas 7 A Perbulan 2020/2021', "
                       "'7 A', 'K09', 'Seragam', '150', 'Perbulan', '2020/2021')"));
    const QStringList stored = Stored("K097APerbulan20202021");
    struct Case {
        const char* keys;  // typed over the account code; null: left alone
        const char *akunNama, *nama;
    } cases[] = {
        {nullptr, "Seragam", "Seragam Kelas 7 A Perbulan 2020/2021"},
        {"K09", "", " Kelas 7 A Perbulan 2020/2021"},  // retyped: looked up as typed
        {"K02", "Buku", "Buku Kelas 7 A Perbulan 2020/2021"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys ? c.keys : "untouched");
        AaAkunTagihan* list = OpenFilled();
        Select(*list, "K097APerbulan20202021");
        list->Rubah();
        AaAkunTagihanInput* d = AaAkunTagihanInput::IfLoaded();
        ASSERT_NE(d, nullptr);
        if (c.keys) {
            d->Combo("AkunKode")->lineEdit()->selectAll();
            QTest::keyClicks(d->Combo("AkunKode")->lineEdit(), QString::fromLatin1(c.keys));
        }
        // Tabbed through to the amount, as a clerk correcting it does: each box refills its
        // list and puts its text back.
        for (const char* column : {"AkunKode", "Kelas", "Kategori", "TA"}) Enter(d->Combo(column));
        EXPECT_EQ(d->TextBox("AkunNama")->text(), QString::fromLatin1(c.akunNama));
        EXPECT_EQ(Name(d), QString::fromLatin1(c.nama));
        if (c.keys) {
            d->CmdKeluar->Click();
            continue;
        }
        ts::TypeKeys(d, "Jumlah", QStringLiteral("175000"));
        d->CmdSimpanEdit->Click();
        EXPECT_EQ(AaAkunTagihanInput::IfLoaded(), nullptr);
        QStringList expected = stored;
        expected[5] = QStringLiteral("175000");
        EXPECT_EQ(Stored("K097APerbulan20202021"), expected);
    }
}

TEST_F(FeeAccountInputTest, TheLookupButtonsEditClassesAndSchoolYearsForTheNextEntry) {
    AaAkunTagihan* list = OpenFilled();
    AaAkunTagihanInput* d = Add(list);
    d->LookupButton("Kelas")->Click();
    AaAkunTagihanKategori* editor = AaAkunTagihanKategori::IfLoaded();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Kelas"));
    editor->TxtKode->setText(" 9C ");
    editor->Tambah();
    EXPECT_EQ(Values(QStringLiteral("SELECT Nama FROM MasterKelas WHERE Kode = '9C'")),
              QStringList{"<null>"});  // a class without a name
    Enter(d->Combo("Kelas"));
    EXPECT_TRUE(d->Combo("Kelas")->Entries().contains(QStringLiteral("9C")));

    d->LookupButton("TA")->Click();
    EXPECT_EQ(AaAkunTagihanKategori::IfLoaded(), editor);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("TA"));
    EXPECT_EQ(editor->Table(), QStringLiteral("MasterTA"));
    d->setEnabled(false);
    editor->close();
    EXPECT_TRUE(d->isEnabled());  // the editor gives its dialog back
}

}  // namespace
