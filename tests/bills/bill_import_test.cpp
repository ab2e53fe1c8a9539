// The bill import: its window, and sheets imported in each mode with the rows added, changed and
// refused counted; cells that are not dates; a sheet without a status column.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeView>

#include "bills/bb_tagihan_import.h"
#include "controls/gloss_button.h"
#include "core/workbook_connection.h"
#include "platform/workbook/writer.h"
#include "tests/bills/bill_fixture.h"

using namespace bill_tests;
using bills::BbTagihanImport;
using platform::MessageAnswer;

namespace {

class BillImportTest : public BillWindowTest {
protected:
    BillImportTest() {
        BbTagihanImport::SetFocus();
        window = BbTagihanImport::IfLoaded();
    }
    ~BillImportTest() override {
        core::ExcelConn = platform::workbook::Connection();
        core::ExcelFilePath.clear();
    }
    QString Workbook(const QStringList& titles, const std::vector<QStringList>& rows) {
        const QString path = dir.filePath(QStringLiteral("tagihan%1.xlsx").arg(++made));
        platform::workbook::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
        writer.WriteTitles(titles);
        for (const QStringList& row : rows) writer.WriteRow(row);
        EXPECT_TRUE(writer.Finish());
        return path;
    }
    // Opens the workbook, picks its sheet, imports in `mode`; returns the closing message.
    QString Import(const QString& path, const QString& mode) {
        dialogs.chooseFile(path);
        window->CmdCari->Click();
        window->cmbSheets->setCurrentIndex(0);
        window->TxtMode->setEditText(mode);
        dialogs.answerNext(MessageAnswer::Yes);
        window->CmdProses->Click();
        return dialogs.messages().empty() ? QString() : dialogs.messages().back().text;
    }

    QTemporaryDir dir;
    int made = 0;
    BbTagihanImport* window = nullptr;
};

TEST_F(BillImportTest, OpensWithItsTitleAndTheSixteenColumns) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->TxtJudul->text(), QStringLiteral("IMPORT DATA TAGIHAN"));
    QStringList titles;
    for (int c = 1; c < window->LV1->model()->columnCount(); ++c)
        titles << window->LV1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, BillColumns());
    EXPECT_EQ(window->TxtMode->currentText(), QStringLiteral("normal"));
}

TEST_F(BillImportTest, EachModeCountsAddedChangedAndRefusedRows) {
    // Columns in another order than the template's, and no Status column.
    const QStringList titles{"Nama", "Kode", "Jumlah", "TanggalJT", "TanggalLunas", "TA"};
    struct Case {
        QString mode;
        std::vector<QStringList> rows;
        QString report;      // after "Import sudah dilakukan    " and a blank line
        QStringList stored;  // Kode|Nama|Jumlah|Status|TA|TanggalJT|TanggalLunas of the bills named
        QString where;
    } cases[] = {
        {" Normal ",
         {{"", "202007a01s15", "800", "7/31/2020", "lusa", ""},     // found in other letters
          {"Baru", "N1", "5", "2021-01-15", "", "2020/2021"},        // added, no status at all
          {"Tanpa kode", "", "1", "", "", ""},                       // refused: no code
          {"", "", "", "", "", ""}},                                 // an empty line is no row
         "Ditambah: 1\r\nDiubah: 1\r\nDitolak: 1\r\n\r\nBaris 4: Kode kosong\r\n\r\n"
         "Baris 2: TanggalLunas bukan tanggal, tidak diubah",
         {"202007a01s15|Perbulan Juli 2020 Uang Buku (s15 Budi Santoso)|800|belum lunas|2020/2021|"
          "2020-07-31|<null>",
          "N1|Baru|5|<null>|2020/2021|2021-01-15|<null>"},
         "WHERE Kode IN ('202007A01S15', 'N1')"},
        {"UPDATE COLOM 2 BASED",
         {{"Pertahun 2020 Seragam (s16 Siti Aminah)", "", "350000", "", "5/6/2021", ""},
          {"Pertahun 2020 Seragam (s16 Siti Aminah)", "202008A01S15", "1", "", "", ""}},
         // The second takes a code another bill holds.
         "Ditambah: 0\r\nDiubah: 1\r\nDitolak: 1\r\n\r\nBaris 3: Kode sudah dipakai data lain",
         {"202000B02S16|Pertahun 2020 Seragam (s16 Siti Aminah)|350000|belum lunas|2020/2021|"
          "2021-05-05|2021-05-06"},
         "WHERE Kode = '202000B02S16'"},
        // Date cells that are no date leave the paid bill's dates as they were; the amount is
        // written.
        {"update colom 1 based",
         {{"", "202008A01S15", "900", "31/12/2020", "lusa", ""}},
         "Ditambah: 0\r\nDiubah: 1\r\nDitolak: 0\r\n\r\nBaris 2: TanggalJT bukan tanggal, tidak diubah\r\n"
         "Baris 2: TanggalLunas bukan tanggal, tidak diubah",
         {"202008A01S15|Perbulan Agustus 2020 Uang Buku (s15 Budi Santoso)|900|Lunas|2020/2021|"
          "2020-08-15|2020-08-03 10:15:00"},
         "WHERE Kode = '202008A01S15'"},
    };
    for (const Case& c : cases) {
        const QString said = Import(Workbook(titles, c.rows), c.mode);
        EXPECT_EQ(said, QStringLiteral("Import sudah dilakukan    \r\n\r\n") + c.report);
        QStringList stored;
        db::Query q = core::Conn.Prepare(
            QStringLiteral("SELECT Kode, Nama, Jumlah, Status, TA, TanggalJT, TanggalLunas FROM "
                           "TrsTagihan ") + c.where + QStringLiteral(" ORDER BY Kode"));
        while (q.Next()) {
            QStringList fields;
            for (int i = 0; i < 7; ++i) fields << (q.Value(i).isNull() ? QStringLiteral("<null>") : q.Text(i));
            stored << fields.join(QLatin1Char('|'));
        }
        EXPECT_EQ(stored, c.stored) << c.mode.toStdString();
    }
}

TEST_F(BillImportTest, AnUnknownModeWritesNothing) {
    const QStringList before = Stored();
    const QString said = Import(Workbook({"Kode", "Nama"}, {{"N2", "Baru"}}), "UPDATE COLOM 3");
    EXPECT_TRUE(said.contains(QStringLiteral("tidak dikenal"))) << said.toStdString();
    EXPECT_EQ(Stored(), before);
}

}  // namespace
