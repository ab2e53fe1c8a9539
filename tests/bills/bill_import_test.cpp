// The bill import: its window, and sheets imported in each mode with the rows added, changed and
// refused counted; cells that are not dates; a sheet without a status column; amounts in text and
// number cells, a row refused for a cell that is not whole rupiah.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeView>

#include "bills/bb_tagihan_import.h"
#include "controls/gloss_button.h"
#include "core/workbook_connection.h"
#include "platform/workbook/writer.h"
#include "tests/bills/bill_fixture.h"
#include "tests/support/zip_writer.h"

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

// A sheet whose amounts a person typed or a spreadsheet computed: text cells as typed, number
// cells as the spreadsheet keeps them. Columns A to E: Kode, Nama, Jumlah, Dibayar, Kurang.
TEST_F(BillImportTest, AnAmountCellThatIsNotWholeRupiahRefusesItsRowNamingTheCell) {
    const auto text = [](const char* cell, const QByteArray& value) {
        return "<c r=\"" + QByteArray(cell) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
               value + "</t></is></c>";
    };
    const auto number = [](const char* cell, const QByteArray& value) {
        return "<c r=\"" + QByteArray(cell) + "\"><v>" + value + "</v></c>";
    };
    const auto row = [&](int r, const QByteArray& cells) {
        const QByteArray n = QByteArray::number(r);
        return "<row r=\"" + n + "\">" + text(("A" + n).constData(), "M" + n) +
               text(("B" + n).constData(), "Iuran " + n) + cells + "</row>";
    };
    const QByteArray digits25(25, '9');
    const QByteArray sheet =
        "<sheetData><row r=\"1\">" + text("A1", "Kode") + text("B1", "Nama") + text("C1", "Jumlah") +
        text("D1", "Dibayar") + text("E1", "Kurang") + "</row>" +
        row(2, text("C2", "150.000")) +
        row(3, text("C3", "Rp 150000")) +
        row(4, text("C4", "1e9")) +
        row(5, text("C5", "-5000")) +
        row(6, text("C6", digits25)) +
        row(7, text("C7", "1000000000000")) +                              // 13 digits
        row(8, text("C8", "999999999999")) +                               // 12 digits
        row(9, number("C9", "150000")) +                                   // a whole number
        row(10, number("C10", "150000.5")) +                               // a fraction
        row(12, number("C12", "1E+9")) +
        row(13, number("C13", "999999999999") + number("D13", "-5000")) +
        row(14, text("C14", "150000") + number("E14", "1.5E+24")) +       // shown as 1.5E+24
        row(15, number("C15", "1000000000000")) +                          // 13 digits
        row(16, text("C16", " 150 000 ") + text("E16", "0")) +
        "</sheetData>";
    const QString path = dir.filePath(QStringLiteral("jumlah.xlsx"));
    ASSERT_TRUE(testing_support::WriteXlsx(path, sheet));
    const QStringList before = Stored();

    const QString notDigits = QStringLiteral(") harus angka saja, tanpa titik, koma atau Rp, contoh 150000.");
    const QString tooLarge = QStringLiteral(") terlalu besar, paling banyak 12 angka.");
    EXPECT_EQ(Import(path, QStringLiteral("NORMAL")),
              QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 4\r\nDiubah: 0\r\nDitolak: 10\r\n") +
                  QStringLiteral("\r\nBaris 2: Sel C2 (Jumlah") + notDigits +
                  QStringLiteral("\r\nBaris 3: Sel C3 (Jumlah") + notDigits +
                  QStringLiteral("\r\nBaris 4: Sel C4 (Jumlah") + notDigits +
                  QStringLiteral("\r\nBaris 5: Sel C5 (Jumlah") + notDigits +
                  QStringLiteral("\r\nBaris 6: Sel C6 (Jumlah") + tooLarge +
                  QStringLiteral("\r\nBaris 7: Sel C7 (Jumlah") + tooLarge +
                  QStringLiteral("\r\nBaris 10: Sel C10 (Jumlah") + notDigits +
                  QStringLiteral("\r\nBaris 13: Sel D13 (Dibayar") + notDigits +
                  QStringLiteral("\r\nBaris 14: Sel E14 (Kurang") + tooLarge +
                  QStringLiteral("\r\nBaris 15: Sel C15 (Jumlah") + tooLarge);

    // The bills that were there are as they were; the accepted rows hold plain digits.
    QStringList added;
    db::Query q = core::Conn.Prepare(QStringLiteral(
        "SELECT Kode, Jumlah, Dibayar, Kurang FROM TrsTagihan WHERE Kode LIKE 'M%' ORDER BY rowid"));
    while (q.Next()) {
        QStringList fields;
        for (int i = 0; i < 4; ++i) fields << (q.Value(i).isNull() ? QStringLiteral("<null>") : q.Text(i));
        added << fields.join(QLatin1Char('|'));
    }
    EXPECT_EQ(added, (QStringList{"M8|999999999999|<null>|<null>", "M9|150000|<null>|<null>",
                                  "M12|1000000000|<null>|<null>", "M16|150000|<null>|0"}));
    QStringList others = Stored();
    others.erase(std::remove_if(others.begin(), others.end(),
                                [](const QString& b) { return b.startsWith(QLatin1Char('M')); }),
                 others.end());
    EXPECT_EQ(others, before);
}

// A bill needs its amount, as in the bill dialog: a new bill whose Jumlah is left empty, or read
// from a sheet without that column, is refused naming the cell; an existing bill's empty Jumlah
// leaves its amount as it is, in each mode.
TEST_F(BillImportTest, ANewBillWithoutAnAmountIsRefusedAndAnExistingOneKeepsItsAmount) {
    struct Case {
        const char* mode;
        QStringList titles;
        std::vector<QStringList> rows;
        QString report;  // after "Import sudah dilakukan    " and a blank line
    } cases[] = {
        {"NORMAL", {"Kode", "Nama", "Jumlah", "Dibayar"},
         {{"202007A01S15", "", "", "100"},                // found: its 750 stays
          {"N1", "Iuran baru", "  ", "0"},                // new, blanks only
          {"N2", "Iuran baru", "5000", ""}},
         "Ditambah: 1\r\nDiubah: 1\r\nDitolak: 1\r\n\r\n"
         "Baris 3: Sel C3 (Jumlah) kosong, data baru harus diisi angka saja, contoh 150000."},
        {"UPDATE COLOM 2 BASED", {"Nama", "Kode", "Dibayar"},
         {{"Perbulan Juli 2020 Uang Buku (s15 Budi Santoso)", "", "200"},  // found by name
          {"Iuran tanpa jumlah", "N3", "0"}},                                // a sheet without Jumlah
         "Ditambah: 0\r\nDiubah: 1\r\nDitolak: 1\r\n\r\n"
         "Baris 3: Jumlah kosong, data baru harus diisi angka saja, contoh 150000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Import(Workbook(c.titles, c.rows), QString::fromLatin1(c.mode)),
                  QStringLiteral("Import sudah dilakukan    \r\n\r\n") + c.report);
    }
    QStringList stored;
    db::Query q = core::Conn.Prepare(QStringLiteral(
        "SELECT Kode, Jumlah, Dibayar FROM TrsTagihan WHERE Kode IN ('202007A01S15', 'N1', 'N2', "
        "'N3') ORDER BY Kode"));
    while (q.Next()) stored << q.Text(0) + QLatin1Char('|') + q.Text(1) + QLatin1Char('|') + q.Text(2);
    EXPECT_EQ(stored, (QStringList{"202007A01S15|750|200", "N2|5000|"}));
}

// A full disk or another desk's lock part way through an import of thousands of bills, in each
// mode: the file is byte for byte as it was, and the message says nothing was saved and why.
TEST_F(BillImportTest, ADatabaseFailurePartWaySavesNothingInEveryMode) {
    std::vector<QStringList> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.push_back({QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("Tagihan baru %1").arg(i), "150000", "7/31/2020", "besok"});
    rows.push_back({"202007A01S15", "Tagihan baru 1", "1", "", ""});  // a bill there already
    const QString path = Workbook({"Kode", "Nama", "Jumlah", "Tanggal", "TanggalJT"}, rows);
    const QByteArray before = testing_support::FileBytes(core::DatabasePath);
    for (const char* mode : {"NORMAL", "UPDATE COLOM 1 BASED", "UPDATE COLOM 2 BASED"}) {
        for (const auto& trouble : testing_support::DatabaseTroubleCases()) {
            SCOPED_TRACE(std::string(mode) + ", " + trouble.name);
            QString said;
            {
                testing_support::DatabaseTrouble held(core::Conn, trouble.kind);
                said = Import(path, QString::fromLatin1(mode));
            }
            EXPECT_EQ(said, QStringLiteral("Import gagal, tidak ada data yang disimpan.\r\nSebab: ") + trouble.cause);
            EXPECT_EQ(dialogs.messages().back().icon, platform::MessageIcon::Exclamation);
            EXPECT_TRUE(testing_support::FileBytes(core::DatabasePath) == before) << "the file changed";
        }
    }
    // With room again and no one else in the file, the same sheet imports whole.
    EXPECT_EQ(Import(path, QStringLiteral("NORMAL")),
              QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 3000\r\nDiubah: 1\r\nDitolak: 0\r\n\r\n"
                             "Baris 2: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 3: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 4: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 5: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 6: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 7: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 8: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 9: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 10: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "Baris 11: TanggalJT bukan tanggal, tidak diubah\r\n"
                             "... dan 2990 sel lainnya"));
}

}  // namespace
