// The fee-account list: four filters applied together, their entries taken from the fee accounts,
// Null fields, the search over code, name and period kind, amounts shown as stored, the delete
// listing of eight values, the export of what the filters select, and Enter on the export button
// exporting once.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "accounts/aa_akun_tagihan.h"
#include "controls/gloss_button.h"
#include "tests/support/master_data_fixture.h"

namespace {

namespace ts = testing_support;
using accounts::AaAkunTagihan;
using platform::MessageAnswer;

class FeeAccountListTest : public ts::MasterDataWindowTest {
protected:
    FeeAccountListTest() {
        // Kode, Nama, Kelas, AkunKode, AkunNama, Jumlah, Kategori, TA
        Fee({"K01XPerbulan2020", "SPP Kelas X Perbulan 2020", "X", "K01", "SPP", "150000", "Perbulan", "2020"});
        Fee({"K02XPertahun2020", "Gedung Kelas X Pertahun 2020", "X", "K02", "Gedung", "1.500.000", "Pertahun", "2020"});
        Fee({"K01XIPerbulan2020", "SPP Kelas XI Perbulan 2020", "XI", "K01", "SPP", "175000", "Perbulan", "2020"});
        Fee({"K03Lama", "Lama", QVariant(), "K03", "Buku", "50000", QVariant(), QVariant()});
    }
    static void Fee(const QVariantList& values) {
        Run(QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, "
                           "Jumlah, Kategori, TA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }
    AaAkunTagihan* OpenFilled() {
        AaAkunTagihan* list = AaAkunTagihan::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        return list;
    }
};

TEST_F(FeeAccountListTest, FiltersApplyTogetherAndANullFieldPassesOnlySemua) {
    Run(QStringLiteral("INSERT INTO MasterAkun (Kode, Nama, Kategori) VALUES ('K99', 'Tak Dipakai', 'Kas Masuk')"));
    AaAkunTagihan* list = OpenFilled();
    EXPECT_EQ(list->TxtJudul->text(), QStringLiteral("AKUNTAGIHAN"));
    EXPECT_EQ(Column(*list, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(*list, 1),
              (QStringList{"K01XIPerbulan2020", "K01XPerbulan2020", "K02XPertahun2020", "K03Lama"}));
    EXPECT_EQ(Column(*list, 6), (QStringList{"175000", "150000", "1.500.000", "50000"}));  // as stored

    // The account filter offers the codes fee accounts carry, not those of the account table.
    forms::ComboBox* akun = list->Filter(1);
    Enter(akun);
    QStringList entries = akun->Entries();
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"K01", "K02", "K03", "SEMUA"}));
    forms::ComboBox* kelas = list->Filter(0);
    Enter(kelas);
    EXPECT_EQ(kelas->Entries().size(), 3);  // SEMUA, X, XI: a Null adds nothing

    struct Case {
        QStringList filters;  // Kelas, AkunKode, Kategori, TA
        QStringList keys;
    } cases[] = {
        {{"X", "SEMUA", "Perbulan", "SEMUA"}, {"K01XPerbulan2020"}},
        {{"semua", "k01", "SEMUA", "SEMUA"}, {"K01XIPerbulan2020", "K01XPerbulan2020"}},
        {{"SEMUA", "SEMUA", "SEMUA", "2020"}, {"K01XIPerbulan2020", "K01XPerbulan2020", "K02XPertahun2020"}},
        {{"SEMUA", "K03", "SEMUA", "SEMUA"}, {"K03Lama"}},
        {{"SEMUA", "K03", "SEMUA", "2020"}, {}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) list->Filter(i)->SetText(c.filters[i]);
        list->IsiLV1();
        testing_support::WaitForReadApart(*list);
        EXPECT_EQ(Column(*list, 1), c.keys) << c.filters.join('|').toStdString();
    }

    // The export takes the filters as they stand, in eight columns.
    QStringList titles;
    const std::vector<QStringList> rows = Export(*list, &titles);
    EXPECT_EQ(titles, (QStringList{"Kode", "Nama", "Kelas", "AkunKode", "AkunNama", "Jumlah", "Kategori", "TA"}));
    EXPECT_TRUE(rows.empty());
    for (int i = 0; i < 4; ++i) list->Filter(i)->SetText("SEMUA");
    list->Filter(3)->SetText("2020");
    list->Filter(2)->SetText("pertahun");
    EXPECT_EQ(Export(*list, &titles),
              (std::vector<QStringList>{{"K02XPertahun2020", "Gedung Kelas X Pertahun 2020", "X", "K02",
                                         "Gedung", "1.500.000", "Pertahun", "2020"}}));
}

TEST_F(FeeAccountListTest, SearchJoinsCodeNameAndPeriodKindInAnyLetterCase) {
    AaAkunTagihan* list = OpenFilled();
    ExpectSearches(*list, {
        {"perbulan", {"K01XIPerbulan2020", "K01XPerbulan2020"}},
        {"PERTAHUN", {"K02XPertahun2020"}},
        {"kelas x", {"K01XIPerbulan2020", "K01XPerbulan2020", "K02XPertahun2020"}},
        {"LamaLama", {"K03Lama"}},  // the code runs into the name
    });
}

TEST_F(FeeAccountListTest, DeleteListsTheEightValuesInColumnOrder) {
    AaAkunTagihan* list = OpenFilled();
    Select(*list, "K02XPertahun2020");
    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::No);
    list->Hapus();
    EXPECT_EQ(dialogs.messages().at(0).text,
              QStringLiteral("Apakah anda yakin akan menghapus data berikut:\r\n\r\nK02XPertahun2020\r\n"
                             "Gedung Kelas X Pertahun 2020\r\nX\r\nK02\r\nGedung\r\n1.500.000\r\n"
                             "Pertahun\r\n2020\r\n\r\n\r\nJika yakin HAPUS silakan klik YES\r\n\r\n"));
    EXPECT_EQ(Column(*list, 1).size(), 4);  // No to the second question: nothing gone
    EXPECT_EQ(Values(QStringLiteral("SELECT COUNT(*) FROM MasterAkunTagihan")), QStringList{"4"});
}

// Enter on "Eksport ke Excel" exports once. Its click ends in a message (the documents folder is
// not there, so nothing can be written); the Enter that closes that message goes down in the
// message box and comes up on the button again, which must not export a second time.
TEST_F(FeeAccountListTest, TheEnterThatClosesTheExportsMessageDoesNotExportAgain) {
    AaAkunTagihan* list = OpenFilled();
    const QString missing = QDir(desktop.folder()).filePath(QStringLiteral("tidak-ada"));
    desktop.useFolder(missing);
    const std::vector<QWidget*> reached = ts::TabFrom(list->CmdKeluar, 1);
    ASSERT_EQ(reached, std::vector<QWidget*>{list->CmdEksport});
    QTest::keyPress(list->CmdEksport, Qt::Key_Return);
    QTest::keyRelease(list->CmdEksport, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("File Excel tidak bisa dibuat di:\r\n")));
    for (int closed = 0; closed < 3; ++closed)  // each further message closed with Enter
        QTest::keyRelease(list->CmdEksport, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(desktop.opened().isEmpty());
}

}  // namespace
