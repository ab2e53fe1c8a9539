// The payment desk as a cashier uses it: look-ups, the student's bills, the grid and its totals,
// the save, the receipt, and the two pickers writing into the desk.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "controls/gloss_button.h"
#include "core/globals.h"
#include "forms/single_window.h"
#include "forms/window_timer.h"
#include "payments/cc_pembayaran.h"
#include "payments/pickers.h"
#include "tests/support/fixtures.h"
#include "tests/support/printers.h"
#include "tests/support/qstring_print.h"

using namespace testing_support;
using payments::CcPembayaran;
using payments::CcPembayaranSiswa;
using payments::CcPembayaranTagihan;

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList rowsOf(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList column(const QTreeWidget* list, int index) {
    QStringList cells;
    for (int i = 0; i < list->topLevelItemCount(); ++i) cells << list->topLevelItem(i)->text(index);
    return cells;
}

// A click as the mouse gives it: a disabled button raises nothing.
void click(controls::GlossButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

class DeskTest : public ::testing::Test {
protected:
    DeskTest() {
        core::DatabasePath = MakeDatabase(process.file(QStringLiteral("sekolah.db")));
        db = OpenFile(core::DatabasePath);
        AddStudent(db, {QStringLiteral("12"), QStringLiteral("Ani Lestari")});
        AddStudent(db, {QStringLiteral("123"), QStringLiteral("Budi Santoso"),
                        QStringLiteral("XI-B"), QStringLiteral("Jl. Kenanga 3"),
                        QStringLiteral("Beasiswa"), QStringLiteral("2025/2026")});
        BillRow july{QStringLiteral("T-0701"), QStringLiteral("12"), QStringLiteral("SPP Juli")};
        july.jumlah = QStringLiteral("150.000");
        AddBill(db, july);
        BillRow august{QStringLiteral("T-0801"), QStringLiteral("12"),
                       QStringLiteral("SPP Agustus")};
        august.jumlah = QStringLiteral("25");
        AddBill(db, august);
        BillRow june{QStringLiteral("T-0601"), QStringLiteral("12"), QStringLiteral("SPP Juni")};
        june.status = QStringLiteral("LUNAS");
        AddBill(db, june);
        BillRow book{QStringLiteral("T-BUKU"), QStringLiteral("12"), QStringLiteral("Buku")};
        book.status = QString();
        book.jumlah = QStringLiteral("40");
        AddBill(db, book);
        AddBill(db, {QStringLiteral("T-0701-B"), QStringLiteral("123")});
    }
    ~DeskTest() override {
        forms::UnloadAllWindows();
        settle();
    }

    CcPembayaran* desk() {
        CcPembayaran::SetFocus();
        return CcPembayaran::Instance();
    }

    // Student 12 with two bills in the grid and 200 paid.
    CcPembayaran* deskReadyToSave() {
        CcPembayaran* d = desk();
        d->TxtSiswaKode->setText(QStringLiteral("12"));
        for (const char* code : {"T-0701", "T-0801"}) {
            d->TxtTagihanKode->setText(QString::fromLatin1(code));
            click(d->CmdTagihanInsert);
        }
        d->TxtTagihanBayar->setText(QStringLiteral("200"));
        return d;
    }

    int cashRows() { return db.Scalar(QStringLiteral("SELECT count(*) FROM TrsKas")).toInt(); }

    CleanGlobals globals;
    RecordedProcess process;
    TestPrinters printers;
    FixedClock clock{QDateTime(QDate(2026, 8, 3), QTime(9, 15, 42))};
    db::Connection db;
};

}  // namespace

TEST_F(DeskTest, OpensAsDesignedWithOnlyTheEntryFieldsTyped) {
    CcPembayaran* d = desk();
    EXPECT_EQ(d->TxtJudul->text(), QStringLiteral("PEMBAYARAN"));
    EXPECT_FALSE(d->CmdCetak->Enabled());
    EXPECT_TRUE(d->CmdSimpan->Enabled());
    EXPECT_FALSE(d->LblInfo->isVisible());
    EXPECT_EQ(d->TxtFontSize->currentText(), QStringLiteral("8"));
    EXPECT_EQ(d->TxtFontSize->count(), 10);
    EXPECT_EQ(d->TxtCetak->currentText(), QStringLiteral("KECIL"));
    const QStringList titles = {"NO",       "Kode",     "Nama",     "Jumlah",
                                "AkunKode", "AkunNama", "Kategori", "Status"};
    for (QTreeWidget* list : {d->LV0, d->LV1}) {
        QStringList shown;
        for (int c = 0; c < list->columnCount(); ++c) shown << list->headerItem()->text(c);
        EXPECT_EQ(shown, titles);
    }
    for (QLineEdit* entry : {d->TxtSiswaKode, d->TxtTagihanKode, d->TxtTagihanBayar})
        EXPECT_FALSE(entry->isReadOnly());
    for (QLineEdit* shown :
         {d->TxtSiswaNama, d->TxtSiswaKelasKode, d->TxtTA, d->TxtSiswaKategori, d->TxtSiswaAlamat,
          d->TxtTagihanNama, d->TxtAkunKode, d->TxtAkunNama, d->TxtJumlah, d->TxtTagihanKategori,
          d->TxtTagihanStatus, d->TxtTagihanTotal, d->TxtTagihanKembali})
        EXPECT_TRUE(shown->isReadOnly());
}

TEST_F(DeskTest, TheStudentLookUpFillsOrEmptiesTheStudentFields) {
    struct Case {
        const char* typed;
        QStringList fields;  // name, class, address, category, year
    } cases[] = {
        {"12", {"Ani Lestari", "X-A", "Jl. Melati 1", "Reguler", "2026/2027"}},
        {"  123 ", {"Budi Santoso", "XI-B", "Jl. Kenanga 3", "Beasiswa", "2025/2026"}},
        {"1", {"", "", "", "", ""}},
        {"12'", {"", "", "", "", ""}},
        {"%", {"", "", "", "", ""}},
        {"9999999999999999999999999999999999999999", {"", "", "", "", ""}},
    };
    CcPembayaran* d = desk();
    for (const Case& c : cases) {
        d->TxtSiswaKode->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(
            (QStringList{d->TxtSiswaNama->text(), d->TxtSiswaKelasKode->text(),
                         d->TxtSiswaAlamat->text(), d->TxtSiswaKategori->text(), d->TxtTA->text()}),
            c.fields)
            << c.typed;
    }
    EXPECT_EQ(cashRows(), 0);
}

TEST_F(DeskTest, TheKeystrokeThatCompletesACodeSendsTheNextOneToTheBillCode) {
    CcPembayaran* d = desk();
    d->TxtSiswaKode->setFocus();
    for (char key : std::string("123")) QTest::keyClick(d->focusWidget(), key);
    EXPECT_EQ(d->TxtSiswaKode->text(), QStringLiteral("12"));
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Ani Lestari"));
    EXPECT_EQ(d->TxtTagihanKode->text(), QStringLiteral("3"));
}

TEST_F(DeskTest, TheStudentsBillsShowTheUnpaidBlockThenThePaidOne) {
    CcPembayaran* d = desk();
    d->TxtSiswaKode->setText(QStringLiteral(" 12 "));
    EXPECT_EQ(rowsOf(d->LV0),
              (QStringList{"1|T-0701|SPP Juli|150.000|4101|SPP|Perbulan|belum lunas",
                           "2|T-0801|SPP Agustus|25|4101|SPP|Perbulan|belum lunas",
                           "3|T-BUKU|Buku|40|4101|SPP|Perbulan|",
                           "1|T-0601|SPP Juni|150000|4101|SPP|Perbulan|LUNAS"}));
}

TEST_F(DeskTest, EveryStudentLookUpRefreshesTheBillsEvenForTheSameName) {
    AddStudent(db, {QStringLiteral("77"), QStringLiteral("Ani Lestari")});
    AddBill(db, {QStringLiteral("T-77"), QStringLiteral("77")});
    CcPembayaran* d = desk();
    d->TxtSiswaKode->setText(QStringLiteral("12"));
    d->TxtSiswaKode->setText(QStringLiteral("77"));
    EXPECT_EQ(column(d->LV0, 1), QStringList{QStringLiteral("T-77")});
    d->TxtSiswaKode->setText(QStringLiteral("7"));
    EXPECT_TRUE(column(d->LV0, 1).isEmpty()) << "no student, no bills";
}

TEST_F(DeskTest, MasukkanAddsTheShownBillOnceAndOnlyWhileItIsUnpaid) {
    CcPembayaran* d = desk();
    d->TxtSiswaKode->setText(QStringLiteral("12"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0) << "nothing shown, nothing added";
    EXPECT_FALSE(d->LblInfo->isVisible());

    d->TxtTagihanKode->setText(QStringLiteral(" t-0701 "));
    EXPECT_EQ(d->TxtTagihanNama->text(), QStringLiteral("SPP Juli"));
    EXPECT_EQ(d->focusWidget(), d->CmdTagihanInsert);
    click(d->CmdTagihanInsert);
    EXPECT_EQ(rowsOf(d->LV1), QStringList{"1|t-0701|SPP Juli|150|4101|SPP|Perbulan|belum lunas"});
    for (QLineEdit* field : {d->TxtTagihanKode, d->TxtTagihanNama, d->TxtJumlah, d->TxtAkunKode,
                             d->TxtAkunNama, d->TxtTagihanKategori, d->TxtTagihanStatus})
        EXPECT_TRUE(field->text().isEmpty());

    struct Case {
        const char* code;
        const char* message;
    } refused[] = {
        {"T-0701", "Tagihan ini sudah ada di daftar pembayaran"},
        {"T-0601", "Tagihan ini sudah lunas"},
    };
    for (const Case& c : refused) {
        d->TxtTagihanKode->setText(QString::fromLatin1(c.code));
        click(d->CmdTagihanInsert);
        EXPECT_EQ(d->LV1->topLevelItemCount(), 1) << c.code;
        EXPECT_TRUE(d->LblInfo->isVisible()) << c.code;
        EXPECT_EQ(d->LblInfo->text(), QLatin1String(c.message));
    }
    d->TxtTagihanKode->setText(QStringLiteral("T-BUKU"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(column(d->LV1, 0), (QStringList{"1", "2"})) << "a bill without a status is unpaid";
}

TEST_F(DeskTest, TotalsChangeAndWordsFollowTheGridAndThePayment) {
    CcPembayaran* d = deskReadyToSave();
    EXPECT_EQ(d->TxtTagihanTotal->text(), QStringLiteral("175"));
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("25"));
    EXPECT_EQ(d->LblTagihanTotal->text(), QStringLiteral("Seratus Tujuh Puluh Lima"));
    d->TxtTagihanBayar->setText(QStringLiteral("200.7"));
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("25.7"));
    d->TxtTagihanBayar->setText(QStringLiteral("1.500"));
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("-173.5"));
    d->TxtTagihanBayar->clear();
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("-175"));

    click(d->CmdBaru);
    d->TxtTagihanBayar->setText(QStringLiteral("5000"));
    EXPECT_TRUE(d->TxtTagihanTotal->text().isEmpty());
    EXPECT_TRUE(d->TxtTagihanKembali->text().isEmpty());
    EXPECT_TRUE(d->LblTagihanTotal->text().isEmpty());
}

TEST_F(DeskTest, SimpanRefusesInTheOrderOfItsChecksAndWritesNothing) {
    struct Case {
        const char* label;
        std::function<void(CcPembayaran*)> arrange;
        const char* message;
    } cases[] = {
        {"unknown student", [](CcPembayaran* d) { d->TxtSiswaKode->setText(QStringLiteral("99")); },
         "Isikan data siswa"},
        {"empty grid", [](CcPembayaran* d) { d->LV1->clear(); }, "Isikan data tagihan"},
        {"nothing paid", [](CcPembayaran* d) { d->TxtTagihanBayar->setText(QStringLiteral(" ")); },
         "Isikan pembayaran"},
        {"a rupiah short",
         [](CcPembayaran* d) { d->TxtTagihanBayar->setText(QStringLiteral("174")); },
         "Jumlah bayar belum cukup"},
        {"letters paid",
         [](CcPembayaran* d) { d->TxtTagihanBayar->setText(QStringLiteral("seratus")); },
         "Jumlah bayar belum cukup"},
        {"a huge negative paid",
         [](CcPembayaran* d) {
             d->TxtTagihanBayar->setText(QStringLiteral("-99999999999999999999"));
         },
         "Jumlah bayar belum cukup"},
    };
    for (const Case& c : cases) {
        CcPembayaran* d = deskReadyToSave();
        c.arrange(d);
        click(d->CmdSimpan);
        EXPECT_EQ(d->LblInfo->text(), QLatin1String(c.message)) << c.label;
        EXPECT_FALSE(d->Locked()) << c.label;
        EXPECT_FALSE(d->CmdCetak->Enabled()) << c.label;
        EXPECT_EQ(cashRows(), 0) << c.label;
        click(d->CmdBaru);
    }
}

TEST_F(DeskTest, ASavedPaymentLocksTheDeskAndEnablesCetak) {
    CcPembayaran* d = deskReadyToSave();
    d->TxtTagihanBayar->setText(QStringLiteral("175"));
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Transaksi berhasil disimpan"));
    EXPECT_TRUE(d->Locked());
    EXPECT_TRUE(d->CmdCetak->Enabled());
    EXPECT_FALSE(d->CmdSimpan->Enabled());
    for (QWidget* entry :
         {static_cast<QWidget*>(d->TxtSiswaKode), static_cast<QWidget*>(d->TxtTagihanKode),
          static_cast<QWidget*>(d->TxtTagihanBayar)})
        EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(cashRows(), 2);
    EXPECT_EQ(d->LV1->topLevelItemCount(), 2) << "the grid stays for the receipt";
    click(d->CmdSimpan);
    EXPECT_EQ(cashRows(), 2) << "a locked desk saves nothing twice";

    d->TimerInfo->Fire();
    EXPECT_FALSE(d->LblInfo->isVisible());

    click(d->CmdBaru);
    EXPECT_FALSE(d->Locked());
    EXPECT_FALSE(d->CmdCetak->Enabled());
    EXPECT_TRUE(d->TxtSiswaKode->isEnabled());
    EXPECT_TRUE(d->TxtSiswaKode->text().isEmpty());
    EXPECT_EQ(d->LV0->topLevelItemCount() + d->LV1->topLevelItemCount(), 0);
    EXPECT_TRUE(d->TxtTagihanBayar->text().isEmpty());
}

TEST_F(DeskTest, ABillPaidAtAnotherDeskMeanwhileLeavesThisDeskAsItWas) {
    CcPembayaran* d = deskReadyToSave();
    db.Execute(QStringLiteral("UPDATE TrsTagihan SET Status = 'Lunas' WHERE Kode = 'T-0801'"));
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(),
              QStringLiteral("Tagihan T-0801 sudah lunas, transaksi tidak disimpan"));
    EXPECT_FALSE(d->Locked());
    EXPECT_FALSE(d->CmdCetak->Enabled());
    EXPECT_EQ(cashRows(), 0);
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT Status FROM TrsTagihan WHERE Kode = 'T-0701'")).toString(),
        QStringLiteral("belum lunas"));
    // The transaction stays on the desk, open for input, so the cashier can retry it.
    EXPECT_EQ(column(d->LV1, 1), (QStringList{"T-0701", "T-0801"}));
    EXPECT_EQ(d->TxtTagihanBayar->text(), QStringLiteral("200"));
    EXPECT_EQ(d->TxtTagihanTotal->text(), QStringLiteral("175"));
    EXPECT_TRUE(d->CmdSimpan->Enabled());
    EXPECT_TRUE(d->TxtSiswaKode->isEnabled());

    db.Execute(QStringLiteral("UPDATE TrsTagihan SET Status = 'belum lunas' WHERE Kode = 'T-0801'"));
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Transaksi berhasil disimpan"));
    EXPECT_EQ(cashRows(), 2);
}

TEST_F(DeskTest, CetakWithoutAPrinterWritesAPdfOpensItAndSaysWhere) {
    CcPembayaran* d = deskReadyToSave();
    click(d->CmdSimpan);
    d->TxtFontSize->setEditText(QStringLiteral("besar"));  // falls back to 8
    click(d->CmdCetak);
    ASSERT_EQ(printers.savedFiles().size(), 1);
    const QString path =
        printers.documentsFolder() + QLatin1Char('/') + printers.savedFiles().front();
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Tidak ada printer, struk disimpan di ") + path);
    EXPECT_EQ(printers.opened(), QStringList{path});
    const QString text = PdfText(path);
    for (const char* expected :
         {"No Induk", "Ani Lestari", "Senin  03-08-2026  09:15", "T-0701 SPP Juli", "Rp. 150,-",
          "Total", "Rp. 175,-", "Seratus Tujuh Puluh Lima"})
        EXPECT_TRUE(text.simplified().contains(QString::fromLatin1(expected).simplified()))
            << expected;
    click(d->CmdCetak);
    EXPECT_EQ(printers.savedFiles().size(), 2) << "printed again as often as asked";
}

TEST_F(DeskTest, APrinterThatFailsIsReported) {
    TestPrinters broken(TestPrinters::Kind::Broken);
    CcPembayaran* d = deskReadyToSave();
    click(d->CmdSimpan);
    click(d->CmdCetak);
    EXPECT_TRUE(
        d->LblInfo->text().startsWith(QLatin1String("Struk gagal dicetak, periksa printer")));
    EXPECT_TRUE(printers.opened().isEmpty());
}

TEST_F(DeskTest, TheStudentPickerSearchesAndWritesTheCodeIntoTheDesk) {
    CcPembayaran* d = desk();
    click(d->CmdSiswaCari);
    CcPembayaranSiswa* picker = CcPembayaranSiswa::IfLoaded();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->LV1->topLevelItemCount(), 0) << "empty until asked";

    picker->TxtCari->setText(QStringLiteral("b.udi"));
    QTest::keyClick(picker->TxtCari, Qt::Key_Return);
    EXPECT_EQ(column(picker->LV1, 1), QStringList{QStringLiteral("123")});
    EXPECT_EQ(picker->focusWidget(), picker->LV1);
    QTest::keyClick(picker->LV1, Qt::Key_Return);
    settle();
    EXPECT_EQ(CcPembayaranSiswa::IfLoaded(), nullptr) << "a pick closes the picker";
    EXPECT_EQ(d->TxtSiswaKode->text(), QStringLiteral("123"));
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Budi Santoso")) << "as a typed code";
    EXPECT_EQ(column(d->LV0, 1), QStringList{QStringLiteral("T-0701-B")});
}

TEST_F(DeskTest, TheStudentPickerKeysAndItsKeluar) {
    CcPembayaran* d = desk();
    click(d->CmdSiswaCari);
    CcPembayaranSiswa* picker = CcPembayaranSiswa::IfLoaded();
    picker->TxtCari->setText(QStringLiteral("zzz"));
    QTest::keyClick(picker->TxtCari, Qt::Key_Return);
    EXPECT_EQ(picker->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(picker->focusWidget(), picker->TxtCari) << "no match: back to the search box";

    click(picker->GlossButton1);
    EXPECT_EQ(picker->LV1->topLevelItemCount(), 2);
    QTest::keyClick(picker->TxtCari, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(picker->isVisible()) << "Ctrl+Shift+K does nothing";
    QTest::keyClick(picker->TxtCari, Qt::Key_K, Qt::AltModifier);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(CcPembayaranSiswa::IfLoaded(), picker) << "Keluar hides, the list is kept";
    click(d->CmdSiswaCari);
    EXPECT_EQ(picker->TxtCari->text(), QStringLiteral("zzz"));
    EXPECT_EQ(picker->LV1->topLevelItemCount(), 2);

    QTest::keyClick(picker->TxtCari, Qt::Key_Escape);
    settle();
    EXPECT_EQ(CcPembayaranSiswa::IfLoaded(), nullptr);
    EXPECT_TRUE(d->TxtSiswaKode->text().isEmpty()) << "Escape picks nothing";
}

TEST_F(DeskTest, TheBillPickerListsTheUnpaidBillsOfTheTrimmedStudentCode) {
    CcPembayaran* d = desk();
    d->TxtSiswaKode->setText(QStringLiteral(" 12 "));
    click(d->CmdTagihanCari);
    CcPembayaranTagihan* picker = CcPembayaranTagihan::IfLoaded();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->TxtSiswaNama->text(), QStringLiteral("Ani Lestari"));
    EXPECT_EQ(rowsOf(picker->LV1), (QStringList{"1|T-0701|SPP Juli|150.000|belum lunas|7/10/2026",
                                                "2|T-0801|SPP Agustus|25|belum lunas|7/10/2026",
                                                "3|T-BUKU|Buku|40||7/10/2026"}));
    picker->LV1->setCurrentItem(picker->LV1->topLevelItem(1));
    click(picker->CmdPilih);
    settle();
    EXPECT_EQ(d->TxtTagihanNama->text(), QStringLiteral("SPP Agustus"));
    EXPECT_EQ(CcPembayaranTagihan::IfLoaded(), nullptr);
}

TEST_F(DeskTest, PickersCloseWhenTheDeskLocksAndAPickIntoALockedDeskIsIgnored) {
    CcPembayaran* d = deskReadyToSave();
    click(d->CmdSiswaCari);
    click(d->CmdTagihanCari);
    CcPembayaranSiswa* students = CcPembayaranSiswa::IfLoaded();
    click(students->GlossButton1);
    d->TxtTagihanBayar->setText(QStringLiteral("175"));
    click(d->CmdSimpan);
    ASSERT_TRUE(d->Locked());
    EXPECT_EQ(CcPembayaranSiswa::IfLoaded(), nullptr);
    EXPECT_EQ(CcPembayaranTagihan::IfLoaded(), nullptr);
    settle();

    // A pick that reaches the locked desk anyway (a picker opened some other way) changes nothing.
    CcPembayaranSiswa* late = CcPembayaranSiswa::Instance();
    late->IsiLV1();
    late->LV1->setCurrentItem(late->LV1->topLevelItem(1));
    late->Pick();
    EXPECT_EQ(d->TxtSiswaKode->text(), QStringLiteral("12"));
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Ani Lestari"));
}

TEST_F(DeskTest, ClosingTheDeskClosesItsPickers) {
    CcPembayaran* d = desk();
    click(d->CmdSiswaCari);
    click(d->CmdTagihanCari);
    CcPembayaran::Unload();
    settle();
    EXPECT_EQ(CcPembayaranSiswa::IfLoaded(), nullptr);
    EXPECT_EQ(CcPembayaranTagihan::IfLoaded(), nullptr);
}
