// The bill list: its columns and fill, the filter texts, the search, the rights, the two delete
// questions, "Refresh" raising the bills, and the export read back and imported again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QTest>
#include <cstdio>

#include "bills/bb_tagihan.h"
#include "bills/bb_tagihan_import.h"
#include "bills/bb_tagihan_input.h"
#include "controls/gloss_button.h"
#include "core/records.h"
#include "core/workbook_connection.h"
#include "forms/design.h"
#include "forms/list_model.h"
#include "platform/dialogs/dialogs.h"
#include "platform/workbook/writer.h"
#include "tests/bills/bill_fixture.h"

using namespace bill_tests;
using bills::BbTagihan;
using platform::MessageAnswer;

namespace {

const auto column = testing_support::ColumnTexts;
const auto enter = testing_support::Enter;

class BillListTest : public BillWindowTest {
protected:
    // `count` March bills of 100, coded M0000 on: a long list.
    static void AddMarchBills(int count) {
        db::Transaction transaction(core::Conn);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(core::Conn.Execute(
                QStringLiteral("INSERT INTO TrsTagihan (Kode, Nama, Jumlah, TA) VALUES (?, 'Maret', '100', '2020/2021')"),
                {QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'))}));
        EXPECT_TRUE(transaction.Commit());
    }
    BbTagihan* OpenFilled() {
        BbTagihan* list = BbTagihan::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        return list;
    }
    static void AddFeeAccount(const QString& kode, const QString& kelas, const QString& akunKode,
                              const QVariant& jumlah, const QString& kategori, const QString& ta) {
        EXPECT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, "
                           "Jumlah, Kategori, TA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {kode, kode, kelas, akunKode, QStringLiteral("UANG ") + akunKode, jumlah, kategori, ta}));
    }
};

TEST_F(BillListTest, OpensWithSixteenTitledColumnsAndListsEveryBillWithACode) {
    BbTagihan* list = BbTagihan::Instance();
    EXPECT_EQ(main.children, std::vector<QWidget*>{list});
    EXPECT_EQ(list->TxtJudul->text(), QStringLiteral("TAGIHAN"));
    ASSERT_NE(list->CmdTautkanTagihan(), nullptr);
    EXPECT_EQ(list->CmdTautkanTagihan()->Caption(), QStringLiteral("Refresh"));
    EXPECT_FALSE(list->CmdTautkanTagihan()->isHidden());
    EXPECT_EQ(list->CmdTautkanTagihan()->geometry(), forms::PxRect(1920, 240, 1095, 340));
    EXPECT_EQ(list->TxtInformasi->pos(), QPoint(forms::Px(13920), forms::Px(360)));  // past the filters
    EXPECT_FALSE(list->CmdEksport->isHidden());
    EXPECT_FALSE(list->CmdImport->isHidden());
    QStringList titles;
    for (int c = 0; c < list->Model()->columnCount(); ++c)
        titles << list->Model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"NO", "Kode", "Nama", "Kelas", "AkunKode", "AkunNama", "Kategori",
                                   "SiswaKode", "SiswaNama", "Jumlah", "Dibayar", "Kurang", "Status",
                                   "TA", "Tanggal", "Tgl JT", "Tgl Lunas"}));
    EXPECT_EQ(list->LV1->header()->sectionSize(1), forms::Px(1500));
    EXPECT_EQ(list->LV1->header()->sectionSize(2), forms::Px(4000));
    EXPECT_EQ(list->LV1->header()->sectionSize(16), forms::Px(1200));
    EXPECT_EQ(list->LV1->font(), forms::DesignFont(QStringLiteral("Arial"), 9));
    QStringList filters;
    for (int i = 0; i < list->FilterCount(); ++i) filters << list->Filter(i)->objectName();
    EXPECT_EQ(filters, (QStringList{"TxtKelas", "TxtAkunKode", "TxtKategori", "TxtSiswaKode",
                                    "TxtStatus", "TxtTA"}));
    EXPECT_EQ(list->Model()->rowCount(), 0);

    list->TimerIsiLV1Load->Fire();
    testing_support::WaitForReadApart(*list);
    // The bill without a name is listed, the one without a code is not; ordered by code.
    EXPECT_EQ(column(*list, 1), (QStringList{"T1", "202000B02S16", "202007A01S15", "202008A01S15"}));
    EXPECT_EQ(list->Model()->Row(0).storedKey, QStringLiteral(" T1 "));
    // The period kind in proper case, the dates in the short form, each under its own title.
    const QStringList paid = list->Model()->Row(3).cells;
    EXPECT_EQ(paid.mid(5, 1), QStringList{"Perbulan"});
    EXPECT_EQ(paid.mid(11), (QStringList{"Lunas", "2020/2021", "7/1/2020", "8/15/2020",
                                         "8/3/2020 10:15:00 AM"}));
    EXPECT_EQ(list->Model()->Row(2).cells.value(15), QString());  // not paid: no date
}

TEST_F(BillListTest, FilterTextsSemuaInAnyFormSetNoFilterAndAnythingElseIsCompared) {
    BbTagihan* list = OpenFilled();
    forms::ComboBox* kelas = list->Filter(0);
    forms::ComboBox* status = list->Filter(4);
    struct Case {
        QString kelas, status;
        QStringList codes;
    } cases[] = {
        {"SEMUA", "SEMUA", {"T1", "202000B02S16", "202007A01S15", "202008A01S15"}},
        {" semua ", "Semua", {"T1", "202000B02S16", "202007A01S15", "202008A01S15"}},
        {"7a", "SEMUA", {"202007A01S15", "202008A01S15"}},  // letter case ignored
        {"7A ", "SEMUA", {}},                                // a trailing blank is compared
        {"SEMUA", "LUNAS", {"202008A01S15"}},
        {"SEMUA", "", {"T1"}},  // an emptied box finds the bills whose status is empty
        {"7A", "belum lunas", {"202007A01S15"}},
        {"O'Neil", "SEMUA", {}},
    };
    for (const Case& c : cases) {
        kelas->SetText(c.kelas);
        status->SetText(c.status);
        list->IsiLV1();
        testing_support::WaitForReadApart(*list);
        EXPECT_EQ(column(*list, 1), c.codes) << c.kelas.toStdString() << "/" << c.status.toStdString();
    }

    // Entering a box lists the values present, "SEMUA" first, and resets its text; a pick fills.
    kelas->SetText(QStringLiteral("7B"));
    enter(kelas);
    EXPECT_EQ(kelas->Text(), QStringLiteral("SEMUA"));
    EXPECT_EQ(kelas->Entries().first(), QStringLiteral("SEMUA"));
    const QStringList entries = kelas->Entries();
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()), (QSet<QString>{"SEMUA", "7A", "7B"}));
    status->SetText(QStringLiteral("SEMUA"));
    kelas->PickEntry(kelas->Entries().indexOf(QStringLiteral("7B")));
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(column(*list, 1), (QStringList{"T1", "202000B02S16"}));
}

TEST_F(BillListTest, SearchLooksInCodeNameAndPeriodJoinedAndIgnoresTheFilters) {
    BbTagihan* list = OpenFilled();
    list->Filter(0)->SetText(QStringLiteral("7B"));
    struct Case {
        QString typed;
        QStringList codes;
    } cases[] = {
        {"siti", {"202000B02S16"}},
        {"S15PERBULAN J", {"202007A01S15"}},  // across the joint of code and name
        {")PERBULAN", {"202007A01S15", "202008A01S15"}},  // across name and period
        {"BUDI SANTOSO", {"202007A01S15", "202008A01S15"}},
        {"2020/2021", {}},  // the school year is not searched
        {"'", {}},
        {"2020_7", {"202007A01S15"}},
        {"", {"", "T1", "202000B02S16", "202007A01S15", "202008A01S15"}},  // every bill
    };
    for (const Case& c : cases) {
        list->TxtCari->setText(c.typed);
        QTest::keyClick(list->TxtCari, Qt::Key_Return);
        testing_support::WaitForReadApart(*list);
        QStringList codes = column(*list, 1);
        codes.sort();
        QStringList wanted = c.codes;
        wanted.sort();
        EXPECT_EQ(codes, wanted) << c.typed.toStdString();
    }
    EXPECT_EQ(list->Filter(0)->Text(), QStringLiteral("7B"));
}

TEST_F(BillListTest, RightsShowOrHideEachButtonAndDoubleClickNeedsTheEditRight) {
    struct Case {
        QVariant a, b, c;
        QString user;
        bool tambah, ubah, hapus;
    } cases[] = {
        {1, 1, 1, "admin", true, true, true},
        {0, 1, 1, "admin", false, true, true},
        {1, 0, 1, "admin", true, false, true},
        {1, 1, 0, "admin", true, true, false},
        {QStringLiteral(""), 0, QStringLiteral("No"), "admin", false, false, false},  // only Yes is Yes
        {0, 0, 0, "tamu", true, true, true},                        // no row: everything shown
        {0, 0, 0, "", true, true, true},                            // a skipped login
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(core::Conn.Execute(
            QStringLiteral("UPDATE MASTERUSER SET TagihanA = ?, TagihanB = ?, TagihanC = ?"), {c.a, c.b, c.c}))
            << core::Conn.LastError().toStdString();
        main.user = c.user;
        BbTagihan* list = OpenFilled();
        EXPECT_EQ(!list->CmdTambah->isHidden(), c.tambah);
        EXPECT_EQ(!list->CmdRubah->isHidden(), c.ubah);
        EXPECT_EQ(!list->CmdHapus->isHidden(), c.hapus);
        emit list->LV1->doubleClicked(list->Model()->index(0, 1));
        EXPECT_EQ(bills::BbTagihanInput::IfLoaded() != nullptr, c.ubah);
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Refresh is no right of its own: it is always there.
    core::Conn.Execute(QStringLiteral("UPDATE MASTERUSER SET TagihanA = 0, TagihanB = 0, TagihanC = 0"));
    main.user = QStringLiteral("admin");
    EXPECT_FALSE(OpenFilled()->CmdTautkanTagihan()->isHidden());
}

TEST_F(BillListTest, DeleteAsksTwiceAndTheNextRefreshRaisesAGeneratedBillAgainUnpaid) {
    AddFeeAccount("F1", "7A", "A01", "750", "Perbulan", "2020/2021");
    BbTagihan* list = OpenFilled();
    list->LV1->setCurrentIndex(list->Model()->index(3, 0));  // the paid August bill
    const QString first = QStringLiteral(
        "Apakah anda yakin akan menghapus data berikut:\r\n\r\n202008A01S15\r\n"
        "Perbulan Agustus 2020 Uang Buku (s15 Budi Santoso)\r\n7A\r\nA01\r\nUANG BUKU\r\n"
        "Perbulan\r\nS15\r\nBUDI SANTOSO\r\n750\r\n\r\n\r\nJika yakin HAPUS silakan klik YES\r\n\r\n");
    testing_support::ExpectDeleteAskedTwiceAndRefused(*list, dialogs, first, 4);

    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(column(*list, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Data telah dihapus"));
    EXPECT_TRUE(Stored("WHERE Kode = '202008A01S15'").isEmpty());

    // Refresh raises the other ten months and the deleted one again, unpaid, and says nothing.
    const size_t before = dialogs.messages().size();
    list->CmdTautkanTagihan()->Click();
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(dialogs.messages().size(), before);
    EXPECT_EQ(column(*list, 1).size(), 3u + 11u);
    EXPECT_EQ(Stored("WHERE Kode = '202008A01S15'"),
              QStringList{"202008A01S15|Perbulan Agustus 2020 Uang A01 (s15 Budi Santoso)|7A|A01|"
                          "UANG A01|Perbulan|S15|BUDI SANTOSO|750||750|belum lunas|2020/2021|"
                          "2026-12-12|2020-08-15|<null>"});
    // The July bill that was there is left as it was.
    EXPECT_EQ(Stored("WHERE Kode = '202007A01S15'").value(0).section('|', 4, 4), QStringLiteral("UANG BUKU"));
}

TEST_F(BillListTest, RefreshNamesTheBillsItCouldNotRaise) {
    core::Conn.Execute(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, TA) VALUES "
                                      "('23', 'ANI', '8A', '2024/2025'), ('3', 'BAGUS', '8A', '2024/2025')"));
    AddFeeAccount("F1", "8A", "A1", "100", "Pertahun", "2024/2025");   // 202400A1 + 23
    AddFeeAccount("F2", "8A", "A12", "200", "Pertahun", "2024/2025");  // 202400A12 + 3: the same code
    AddFeeAccount("F3", "8A", "A5", QVariant(), "Pertahun", "2024/2025");
    BbTagihan* list = OpenFilled();
    list->CmdTautkanTagihan()->Click();
    testing_support::WaitForReadApart(*list);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const platform::MessageRequest& said = dialogs.messages()[0];
    EXPECT_EQ(said.title, QStringLiteral("Tagihan"));
    EXPECT_EQ(said.icon, platform::MessageIcon::Exclamation);
    EXPECT_TRUE(said.text.contains(QStringLiteral("202400A123"))) << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(QStringLiteral("F3"))) << said.text.toStdString();
    // One of the two is raised, the other not, and nothing is overwritten; the list shows it.
    EXPECT_EQ(Stored("WHERE Kode LIKE '202400%'").size(), 3);
    EXPECT_TRUE(column(*list, 1).contains(QStringLiteral("202400A123")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone
}

TEST_F(BillListTest, ARefreshThatFailsAddsNothingSaysSoAndStillFillsTheList) {
    AddFeeAccount("F1", "7A", "A01", "750", "Perbulan", "2020/2021");
    core::Conn.Execute(QStringLiteral("ALTER TABLE MasterSiswa RENAME TO MasterSiswaLama"));
    BbTagihan* list = OpenFilled();
    list->CmdTautkanTagihan()->Click();
    testing_support::WaitForReadApart(*list);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Tidak berhasil membuat tagihan, tidak ada tagihan yang ditambahkan\n"
                             "Sebab: no such table: MasterSiswa"));
    EXPECT_EQ(Stored().size(), 5);
    EXPECT_EQ(column(*list, 1).size(), 4);
}

// A backup put back by hand while the list stands open: Refresh raises the bills of the file now
// at the path, into it, and tells nothing of the file put aside.
TEST_F(BillListTest, RefreshAfterTheFileWasReplacedUnderTheOpenListRaisesTheNewFilesBills) {
    const QString backup = process.file(QStringLiteral("cadangan.db"));
    ASSERT_TRUE(QFile::copy(core::DatabasePath, backup));
    testing_support::RunOn(backup,
                           QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Kelas, AkunKode, "
                                          "AkunNama, Jumlah, Kategori, TA) VALUES ('F1', '7A', "
                                          "'A01', 'UANG BUKU', '750', 'Perbulan', '2020/2021')"));
    // Only the file put aside has a fee account without an amount.
    AddFeeAccount("F9", "7A", "C03", QVariant(), "Pertahun", "2020/2021");
    BbTagihan* list = OpenFilled();
    ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(),
                          QFile::encodeName(core::DatabasePath).constData()),
              0);

    list->CmdTautkanTagihan()->Click();
    testing_support::WaitForReadApart(*list);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages()[0].text.toStdString();
    const db::Connection now = testing_support::OpenFile(core::DatabasePath);
    EXPECT_EQ(now.Scalar(QStringLiteral("SELECT count(*) FROM TrsTagihan WHERE AkunKode = 'A01' "
                                        "AND SiswaKode = 'S15'"))
                  .toInt(),
              12);
    EXPECT_EQ(column(*list, 1).size(), 4 + 10);
}

TEST_F(BillListTest, ExportWritesTheFilteredBillsAndReadsBackCellByCell) {
    BbTagihan* list = OpenFilled();
    list->Filter(0)->SetText(QStringLiteral("7A"));
    list->CmdEksport->Click();
    const QStringList files = QDir(desktop.folder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString path = QDir(desktop.folder()).filePath(files[0]);
    ASSERT_EQ(core::OpenExcelConnection(path), 0);
    platform::workbook::Recordset rows = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Sheet1$]"));
    ASSERT_TRUE(rows.IsOpen());
    QStringList titles;
    for (int f = 0; f < rows.FieldCount(); ++f) titles << rows.FieldName(f);
    EXPECT_EQ(titles, BillColumns());
    QStringList read;
    while (rows.Next()) {
        QStringList cells;
        for (int f = 0; f < rows.FieldCount(); ++f) cells << rows.Value(f).toString();
        read << cells.join(QLatin1Char('|'));
    }
    // The stored values, unchanged, the filtered bills only, in code order.
    EXPECT_EQ(read, (QStringList{
                        "202007A01S15|Perbulan Juli 2020 Uang Buku (s15 Budi Santoso)|7A|A01|UANG BUKU|"
                        "PERBULAN|S15|BUDI SANTOSO|750||750|belum lunas|2020/2021|2020-07-01|2020-07-15|",
                        "202008A01S15|Perbulan Agustus 2020 Uang Buku (s15 Budi Santoso)|7A|A01|UANG BUKU|"
                        "perbulan|S15|BUDI SANTOSO|750|750|0|Lunas|2020/2021|2020-07-01|2020-08-15|"
                        "2020-08-03 10:15:00"}));
    core::ExcelConn = platform::workbook::Connection();
}

TEST_F(BillListTest, AnExportImportedAgainChangesNothing) {
    // A code stored with blanks around it is looked up trimmed and would come back as a new bill.
    core::Conn.Execute(QStringLiteral("UPDATE TrsTagihan SET Kode = 'T1' WHERE Kode = ' T1 '"));
    const QStringList before = Stored();
    BbTagihan* list = OpenFilled();
    list->CmdEksport->Click();
    const QStringList files = QDir(desktop.folder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);

    list->CmdImport->Click();
    bills::BbTagihanImport* import = bills::BbTagihanImport::IfLoaded();
    ASSERT_NE(import, nullptr);
    dialogs.chooseFile(QDir(desktop.folder()).filePath(files[0]));
    import->CmdCari->Click();
    import->cmbSheets->setCurrentIndex(0);
    EXPECT_EQ(import->PreviewRows().size(), 4u);
    dialogs.answerNext(MessageAnswer::Yes);
    import->CmdProses->Click();
    EXPECT_TRUE(dialogs.messages().back().text.contains(QStringLiteral("Diubah: 4")))
        << dialogs.messages().back().text.toStdString();
    EXPECT_EQ(Stored(), before);
    core::ExcelConn = platform::workbook::Connection();
}

// The bill list of thousands read part way, then the list's own import adds bills whose codes
// fall among those listed and rewrites others while another desk deletes some: read to the end,
// each bill of the fill still there shows once, in the fill's order, with its number.
TEST_F(BillListTest, TheListsOwnImportNeitherRepeatsNorHidesBillsOfALongListReadPartWay) {
    AddMarchBills(3000);
    const QVariantList fill = core::ReadValues(
        core::Conn, {QStringLiteral("SELECT Kode FROM TrsTagihan WHERE Kode <> '' ORDER BY Kode"), {}}).Value();
    BbTagihan* list = OpenFilled();
    forms::ListModel* model = list->Model();
    ASSERT_EQ(model->rowCount(), fill.size());
    for (int r = 0; r < 600; ++r) model->Row(r);
    ASSERT_LT(model->RowsHeld(), model->rowCount());

    std::vector<QStringList> rows;
    for (int i = 0; i < 3000; i += 75) rows.push_back({QStringLiteral("M%1b").arg(i, 4, 10, QLatin1Char('0')), "Baru", "5"});
    for (int i = 1; i < 3000; i += 500) rows.push_back({QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')), "Diubah", "7"});
    list->CmdImport->Click();
    bills::BbTagihanImport* import = bills::BbTagihanImport::IfLoaded();
    ASSERT_NE(import, nullptr);
    const QString path = process.file(QStringLiteral("impor.xlsx"));
    {
        platform::workbook::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
        writer.WriteTitles({"Kode", "Nama", "Jumlah"});
        for (const QStringList& row : rows) writer.WriteRow(row);
        ASSERT_TRUE(writer.Finish());
    }
    dialogs.chooseFile(path);
    import->CmdCari->Click();
    import->cmbSheets->setCurrentIndex(0);
    dialogs.answerNext(MessageAnswer::Yes);
    import->CmdProses->Click();
    ASSERT_TRUE(dialogs.messages().back().text.contains(QStringLiteral("Ditambah: 40\r\nDiubah: 6")))
        << dialogs.messages().back().text.toStdString();
    core::ExcelConn = platform::workbook::Connection();
    testing_support::RunOn(core::DatabasePath,
                           QStringLiteral("DELETE FROM TrsTagihan WHERE Kode IN ('M2000', 'M2999')"));

    model->FetchAll();
    QStringList expected;
    std::vector<int> numbers;
    for (int n = 0; n < fill.size(); ++n) {
        const QString kode = fill[n].toString();
        if (kode == QLatin1String("M2000") || kode == QLatin1String("M2999")) continue;  // gone unread
        expected << kode;
        numbers.push_back(n + 1);
    }
    QStringList keys;
    std::vector<int> shownNumbers;
    for (int r = 0; r < model->rowCount(); ++r) {
        keys << model->Row(r).storedKey;
        shownNumbers.push_back(model->index(r, 0).data().toInt());
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(shownNumbers, numbers);
    EXPECT_EQ(model->Row(int(expected.indexOf(QStringLiteral("M2001")))).cells.value(1), QStringLiteral("Diubah"));
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(model->rowCount(), fill.size() + 40 - 2);
}

// The selected row's part of the list was let go while the user scrolled, and when Hapus reads
// it again another program holds the file: the row is not known, so nothing is asked about and
// nothing is deleted, not even a bill without a code once the file is free by the time the
// questions are answered.
TEST_F(BillListTest, DeleteOfARowThatCannotBeReadNowAsksNothingAndDeletesNothing) {
    AddMarchBills(3000);
    BbTagihan* list = OpenFilled();
    forms::ListModel* model = list->Model();
    list->LV1->setCurrentIndex(model->index(5, 1));
    for (int r = 0; r < model->rowCount(); ++r) model->Row(r);  // scrolled to the end
    const QStringList before = Stored();

    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
    db::Connection otherProgram = testing_support::OpenFile(core::DatabasePath);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    const platform::MessageHandler recorded = platform::SetMessageHandler(
        [&](const platform::MessageRequest& request) {
            otherProgram.Execute(QStringLiteral("ROLLBACK"));  // the file is free again
            return request.buttons == platform::MessageButtons::YesNo ? MessageAnswer::Yes
                                                                      : MessageAnswer::Ok;
        });
    list->Hapus();
    list->Rubah();
    platform::SetMessageHandler(recorded);
    otherProgram.Execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(Stored(QStringLiteral("WHERE Kode = ''")).size(), 1u) << "the bill without a code is kept";
    EXPECT_TRUE(Stored() == before) << "no bill deleted";
    EXPECT_EQ(bills::BbTagihanInput::IfLoaded(), nullptr) << "no dialog for a record not known";
}

// The newest bill is the list's last row; another desk deletes it and adds a bill, which takes
// its row id. Scrolling to the end shows the deleted bill's row leave, not the new bill under its
// number, with a filter or without; the new bill shows at the next fill.
TEST_F(BillListTest, TheNewestBillDeletedAndAnotherAddedLeavesTheListAtTheEnd) {
    AddMarchBills(600);
    for (const char* ta : {"SEMUA", "2020/2021"}) {
        SCOPED_TRACE(ta);
        BbTagihan* list = OpenFilled();
        list->show();
        list->Filter(5)->SetText(QString::fromLatin1(ta));
        list->IsiLV1();
        testing_support::WaitForReadApart(*list);
        forms::ListModel* model = list->Model();
        const int filled = model->rowCount();
        const QString newest = QStringLiteral("M0599");
        ASSERT_EQ(core::ReadValues(core::Conn, {QStringLiteral("SELECT Kode FROM TrsTagihan ORDER BY rowid DESC LIMIT 1"), {}}).Value(),
                  QVariantList{newest});
        ASSERT_EQ(core::ReadValues(core::Conn, {QStringLiteral("SELECT max(Kode) FROM TrsTagihan"), {}}).Value(),
                  QVariantList{newest}) << "the newest bill is the last row";
        list->LV1->setCurrentIndex(model->index(0, 1));
        list->LV1->grab();  // the first screen: the last rows are not read yet

        db::Connection otherDesk = testing_support::OpenFile(core::DatabasePath);
        const QVariant id = otherDesk.Scalar(QStringLiteral("SELECT rowid FROM TrsTagihan WHERE Kode = ?"), {newest});
        ASSERT_TRUE(otherDesk.Execute(QStringLiteral("DELETE FROM TrsTagihan WHERE Kode = ?"), {newest}));
        ASSERT_TRUE(otherDesk.Execute(QStringLiteral(
            "INSERT INTO TrsTagihan (Kode, Nama, Jumlah, TA) VALUES ('N-BARU', 'Baru', '5', '2020/2021')")));
        ASSERT_EQ(otherDesk.LastInsertRowId(), id.toLongLong()) << "the new bill takes the deleted one's id";

        QTest::keyClick(list->LV1, Qt::Key_End);
        list->LV1->grab();
        QCoreApplication::processEvents();
        ASSERT_EQ(model->rowCount(), filled - 1);
        const int last = model->rowCount() - 1;
        EXPECT_EQ(model->index(last, 1).data().toString(), QStringLiteral("M0598"));
        EXPECT_EQ(model->index(last, 0).data().toString(), QString::number(filled - 1));
        for (int r = 0; r < model->rowCount(); ++r) ASSERT_NE(model->Row(r).storedKey, QStringLiteral("N-BARU"));
        list->IsiLV1();
        testing_support::WaitForReadApart(*list);
        EXPECT_EQ(model->rowCount(), filled);
        EXPECT_EQ(model->Row(filled - 1).storedKey, QStringLiteral("N-BARU"));
        // Back as the fixture left it for the other case.
        ASSERT_TRUE(otherDesk.Execute(QStringLiteral("DELETE FROM TrsTagihan WHERE Kode = 'N-BARU'")));
        ASSERT_TRUE(otherDesk.Execute(QStringLiteral(
            "INSERT INTO TrsTagihan (Kode, Nama, Jumlah, TA) VALUES (?, 'Maret', '100', '2020/2021')"), {newest}));
    }
}

}  // namespace
