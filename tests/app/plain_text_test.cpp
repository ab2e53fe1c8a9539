// What the windows show of stored texts and paths is text, never markup: a class code or a
// student's name holding HTML, a path holding <b>B</b>, show as typed on every label and status
// line of every task window.

#include <gtest/gtest.h>

#include "accounts/aa_akun.h"
#include "accounts/aa_akun_tagihan.h"
#include "bills/bb_tagihan.h"
#include "bills/bb_tagihan_import.h"
#include "controls/gloss_button.h"
#include "forms/input_form.h"
#include "forms/list_form.h"
#include "payments/cc_pembayaran.h"
#include "payments/dd_jurnal_kas.h"
#include "payments/pickers.h"
#include "students/aa_kelas.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_import.h"
#include "students/aa_siswa_kategori.h"
#include "tests/support/master_data_fixture.h"
#include "tests/support/plain_labels.h"

namespace ts = testing_support;

namespace {

const QString kMarkup = QStringLiteral(
    "<font size=\"7\" color=\"red\">X-A</font><img src=\"/usr/share/pixmaps/debian-logo.png\">");

class PlainTextTest : public ts::MasterDataWindowTest {};

TEST_F(PlainTextTest, EveryLabelAndStatusLineShowsStoredTextAndPathsAsTyped) {
    Run(QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES (?, ?)"), {kMarkup, kMarkup});
    Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES ('S1', ?, ?)"), {kMarkup, kMarkup});

    const std::vector<std::pair<const char*, forms::ListForm* (*)()>> lists = {
        {"students", ts::OpenFilledList<students::AaSiswa>},     {"classes", ts::OpenFilledList<students::AaKelas>},
        {"cash accounts", ts::OpenFilledList<accounts::AaAkun>}, {"fee accounts", ts::OpenFilledList<accounts::AaAkunTagihan>},
        {"bills", ts::OpenFilledList<bills::BbTagihan>},         {"cash journal", ts::OpenFilledList<payments::DdJurnalKas>},
    };
    const QString path = QStringLiteral("File tersimpan di /home/tu/<b>B</b>/Siswa 2026-12-12.xlsx");
    for (const auto& [name, open] : lists) {
        SCOPED_TRACE(name);
        forms::ListForm* list = open();
        ASSERT_TRUE(list);
        list->ShowStatus(path);  // where an export went
        EXPECT_EQ(list->TxtInformasi->text(), path);
        EXPECT_EQ(list->TxtInformasi->textFormat(), Qt::PlainText);
        list->Tambah();  // its dialog, with the labels of its boxes
        EXPECT_EQ(ts::LabelsReadingMarkup(), QStringList());
        forms::UnloadAllWindows();
    }

    students::AaSiswaImport::SetFocus();
    bills::BbTagihanImport::SetFocus();
    payments::CcPembayaran::SetFocus();
    payments::CcPembayaran* desk = payments::CcPembayaran::IfLoaded();
    ASSERT_TRUE(desk);
    desk->Info(path);  // where a receipt went
    EXPECT_EQ(desk->LblInfo->text(), path);
    payments::CcPembayaranSiswa::Instance()->show();
    students::AaSiswaKategori::Instance()->show();
    EXPECT_EQ(ts::LabelsReadingMarkup(), QStringList());
}

}  // namespace
