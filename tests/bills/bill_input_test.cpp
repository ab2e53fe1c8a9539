// The bill dialog with its list: the checks in their order, a new bill dated today with its other
// dates empty, an edit that keeps empty dates empty, the name look-ups, the dates the table
// refuses, and amounts refused unless whole rupiah.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include "bills/bb_tagihan.h"
#include "bills/bb_tagihan_input.h"
#include "controls/gloss_button.h"
#include "forms/design.h"
#include "tests/bills/bill_fixture.h"

using namespace bill_tests;
using bills::BbTagihan;
using bills::BbTagihanInput;

namespace {

using core::MoneyFault;
using testing_support::ExpectNewRecordRefused;
using testing_support::Type;
using testing_support::TypeKeys;

const auto enter = testing_support::Enter;

class BillInputTest : public BillWindowTest {
protected:
    BbTagihan* OpenFilled() {
        BbTagihan* list = BbTagihan::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        return list;
    }
    BbTagihanInput* Add(BbTagihan* list) {
        list->Tambah();
        return BbTagihanInput::IfLoaded();
    }
    BbTagihanInput* Edit(BbTagihan* list, const QString& code) {
        for (int r = 0; r < list->Model()->rowCount(); ++r)
            if (list->Model()->Row(r).cells.value(0) == code)
                list->LV1->setCurrentIndex(list->Model()->index(r, 0));
        list->Rubah();
        return BbTagihanInput::IfLoaded();
    }
    using BillWindowTest::Add;
};

TEST_F(BillInputTest, TheDialogAsDesigned) {
    BbTagihan* list = OpenFilled();
    BbTagihanInput* d = Add(list);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Tagihan"));
    EXPECT_EQ(d->size(), QSize(forms::Px(11385), forms::Px(5685)));
    EXPECT_FALSE(d->CmdSimpan->isHidden());
    EXPECT_TRUE(d->CmdSimpanEdit->isHidden());
    EXPECT_EQ(main.locks, std::vector<bool>{true});
    struct Field {
        QString column;
        QRect twips;
    } fields[] = {
        {"Kode", {1680, 240, 3135, 360}},          {"Nama", {1680, 720, 9015, 360}},
        {"Kelas", {1680, 1200, 3135, 360}},        {"SiswaNama", {1680, 3600, 3135, 360}},
        {"Jumlah", {7560, 1200, 3135, 360}},       {"Status", {7560, 2640, 3135, 360}},
        {"TanggalLunas", {7560, 4080, 3135, 375}},
    };
    for (const Field& f : fields) {
        QWidget* control = d->findChild<QWidget*>(QStringLiteral("Txt") + f.column);
        ASSERT_NE(control, nullptr) << f.column.toStdString();
        EXPECT_EQ(control->geometry(),
                  forms::PxRect(f.twips.x(), f.twips.y(), f.twips.width(), f.twips.height()))
            << f.column.toStdString();
    }
    // The labels of the right-hand column stand beside it, not in the left-hand one.
    QStringList rightLabels;
    for (QLabel* label : d->findChildren<QLabel*>())
        if (label->x() == forms::Px(6120)) rightLabels << label->text();
    rightLabels.sort();
    EXPECT_EQ(rightLabels, (QStringList{"Dibayar", "Jumlah", "Kurang", "Status", "Tanggal JT",
                                        "Tanggal Lunas", "Tanggan Tagihan"}));
}

TEST_F(BillInputTest, ChecksCodeThenNameAndStoresANewBillDatedToday) {
    BbTagihan* list = OpenFilled();
    BbTagihanInput* d = Add(list);
    // A new bill is dated today; its due and paid dates are empty until set.
    EXPECT_EQ(d->DatePicker("Tanggal")->date(), QDate(2026, 12, 12));
    EXPECT_TRUE(d->DateEmpty("TanggalJT"));
    EXPECT_TRUE(d->DateEmpty("TanggalLunas"));
    EXPECT_EQ(d->DatePicker("TanggalJT")->text(), QString());

    ExpectNewRecordRefused(d, dialogs, [] { return BbTagihanInput::IfLoaded(); },
                           {
                               {"", "Nama", "    Isikan kode Tagihan   "},
                               {"  ", "Nama", "    Isikan kode Tagihan   "},  // blanks only are no code
                               {"", "", "    Isikan kode Tagihan   "},  // the code is checked first
                               {"X1", "", "    Isikan nama Tagihan    "},
                           });
    EXPECT_EQ(Stored().size(), 5);

    Type(d, "Kode", " X'1 ");
    Type(d, "Nama", "Denda O'Neil");
    Type(d, "Kelas", "7A");
    Type(d, "AkunKode", "C03");
    EXPECT_EQ(d->TextBox("AkunNama")->text(), QStringLiteral("KEGIATAN"));  // looked up
    Type(d, "Kategori", "bebas");
    Type(d, "SiswaKode", "s16");
    EXPECT_EQ(d->TextBox("SiswaNama")->text(), QStringLiteral("SITI AMINAH"));
    Type(d, "Jumlah", "15 000");
    Type(d, "Status", "ditunda");
    d->DatePicker("TanggalJT")->setDate(QDate(2027, 1, 31));
    d->CmdSimpan->Click();
    EXPECT_EQ(Stored("WHERE Kode = 'X''1'"),
              QStringList{"X'1|Denda O'Neil|7A|C03|KEGIATAN|bebas|s16|SITI AMINAH|15000|||ditunda||"
                          "2026-12-12|2027-01-31|<null>"});
    EXPECT_EQ(BbTagihanInput::IfLoaded(), nullptr);
    EXPECT_EQ(main.locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Input data berhasil disimpan"));
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(list->Model()->rowCount(), 5);  // refilled
}

TEST_F(BillInputTest, EditKeepsEmptyAndUntouchedDatesAndRewritesTheRow) {
    BbTagihan* list = OpenFilled();
    BbTagihanInput* d = Edit(list, "202007A01S15");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->CmdSimpan->isHidden());
    EXPECT_FALSE(d->CmdSimpanEdit->isHidden());
    EXPECT_EQ(d->DatePicker("TanggalJT")->date(), QDate(2020, 7, 15));
    EXPECT_TRUE(d->DateEmpty("TanggalLunas"));  // unpaid: no paid date shown
    Type(d, "Nama", "Perbulan Juli 2020 Uang Buku Baru (s15 Budi Santoso)");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(BbTagihanInput::IfLoaded(), nullptr);
    EXPECT_EQ(Stored("WHERE Kode = '202007A01S15'"),
              QStringList{"202007A01S15|Perbulan Juli 2020 Uang Buku Baru (s15 Budi Santoso)|7A|A01|"
                          "UANG BUKU|PERBULAN|S15|BUDI SANTOSO|750||750|belum lunas|2020/2021|"
                          "2020-07-01|2020-07-15|<null>"});
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Edit data berhasil disimpan"));
    const QStringList row = list->SelectedListRow()->cells;
    EXPECT_EQ(row.value(1), QStringLiteral("Perbulan Juli 2020 Uang Buku Baru (s15 Budi Santoso)"));
    EXPECT_EQ(row.mid(12), (QStringList{"2020/2021", "7/1/2020", "7/15/2020", ""}));

    // Setting the paid date writes it; Delete empties a date, which is then written empty.
    d = Edit(list, "202007A01S15");
    d->DatePicker("TanggalLunas")->setDate(QDate(2020, 7, 20));
    d->DatePicker("TanggalJT")->setFocus();
    QTest::keyClick(d->DatePicker("TanggalJT"), Qt::Key_Delete);
    EXPECT_TRUE(d->DateEmpty("TanggalJT"));
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(Stored("WHERE Kode = '202007A01S15'").value(0).section('|', 13),
              QStringLiteral("2020-07-01|<null>|2020-07-20"));
    EXPECT_EQ(list->SelectedListRow()->cells.mid(13), (QStringList{"7/1/2020", "", "7/20/2020"}));

    // A paid bill whose name is corrected keeps the moment it was paid: a picker shows the day
    // only, and writing it back would lose the time.
    d = Edit(list, "202008A01S15");
    Type(d, "Nama", "Perbulan Agustus 2020 Uang Buku (s15 Budi Santoso) koreksi");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(Stored("WHERE Kode = '202008A01S15'").value(0).section('|', 13),
              QStringLiteral("2020-07-01|2020-08-15|2020-08-03 10:15:00"));
}

// The three date boxes take a date typed by keys, into an empty box or over a filled one; a
// partial or impossible date refuses the save with a message naming the box and writes nothing.
TEST_F(BillInputTest, DatesTypedByKeysAreSavedAndPartialOrImpossibleOnesRefusedNamingTheBox) {
    struct Case {
        const char* bill;  // null: a new bill
        const char *column, *keys;
        const char* stored;  // the column as stored after the save; null: refused
        const char* box;     // the box the refusal names
    } cases[] = {
        {nullptr, "TanggalJT", "8/15/2026", "2026-08-15", ""},      // empty
        {nullptr, "Tanggal", "5/14/2012", "2012-05-14", ""},        // filled with today
        {"202007A01S15", "TanggalLunas", "8/3/2020", "2020-08-03", ""},
        {"202007A01S15", "TanggalJT", "12/31/2020", "2020-12-31", ""},
        {nullptr, "TanggalJT", "2/30/2026", nullptr, "Tanggal JT"},
        {"202007A01S15", "TanggalLunas", "8/15", nullptr, "Tanggal Lunas"},
        {"202007A01S15", "Tanggal", "7/1/20", nullptr, "Tanggan Tagihan"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.keys);
        BbTagihan* list = OpenFilled();
        const QStringList before = Stored();
        BbTagihanInput* d = c.bill ? Edit(list, QString::fromLatin1(c.bill)) : Add(list);
        ASSERT_NE(d, nullptr);
        const QString code = c.bill ? QString::fromLatin1(c.bill) : QStringLiteral("N%1").arg(++n);
        if (!c.bill) {
            Type(d, "Kode", code);
            Type(d, "Nama", "Denda");
            Type(d, "Jumlah", "25000");
        }
        TypeKeys(d, QString::fromLatin1(c.column), QString::fromLatin1(c.keys));
        const size_t messages = dialogs.messages().size();
        c.bill ? d->CmdSimpanEdit->Click() : d->CmdSimpan->Click();
        if (c.stored) {
            EXPECT_EQ(BbTagihanInput::IfLoaded(), nullptr);
            EXPECT_EQ(Stored(QStringLiteral("WHERE Kode = '%1'").arg(code))
                          .value(0)
                          .split('|')
                          .value(BillColumns().indexOf(QLatin1String(c.column))),
                      QString::fromLatin1(c.stored));
        } else {
            ASSERT_EQ(dialogs.messages().size(), messages + 1);
            EXPECT_EQ(dialogs.messages().back().text,
                      QStringLiteral("    Isikan %1 dengan tanggal yang benar (bulan/tanggal/tahun, "
                                     "misalnya 8/15/2026)   ")
                          .arg(QLatin1String(c.box)));
            EXPECT_EQ(BbTagihanInput::IfLoaded(), d);
            EXPECT_EQ(Stored(), before);
            d->Keluar();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An edit neither checks nor writes a box left alone: a stored date before the first day a
    // box takes is kept, and refused only once the user types it again.
    Add({"LAMA", "Tagihan lama", "7A", "", "", "", "", "", "25000", "", "", "", "", "", "1500-01-01", ""});
    BbTagihan* list = OpenFilled();
    BbTagihanInput* d = Edit(list, "LAMA");
    Type(d, "Nama", "Tagihan lama (koreksi)");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(BbTagihanInput::IfLoaded(), nullptr);
    EXPECT_EQ(Stored("WHERE Kode = 'LAMA'").value(0).section('|', 1, 1), "Tagihan lama (koreksi)");
    EXPECT_EQ(Stored("WHERE Kode = 'LAMA'").value(0).section('|', 14, 14), "1500-01-01");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d = Edit(list, "LAMA");
    TypeKeys(d, "TanggalJT", "1/1/1500");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(BbTagihanInput::IfLoaded(), d);
    EXPECT_TRUE(dialogs.messages().back().text.contains(QStringLiteral("Tanggal JT")));
}

TEST_F(BillInputTest, EditOpensWithTheStoredNamesAndAFocusLooksThemUpAgain) {
    core::Conn.Execute(QStringLiteral("UPDATE MasterAkun SET Nama = 'BUKU PAKET' WHERE Kode = 'A01'"));
    BbTagihan* list = OpenFilled();
    BbTagihanInput* d = Edit(list, "202007A01S15");
    EXPECT_EQ(d->TextBox("AkunNama")->text(), QStringLiteral("UANG BUKU"));
    enter(d->Combo("AkunKode"));  // the pick list is read, and the name with it
    EXPECT_EQ(d->Combo("AkunKode")->Entries().size(), 3);
    EXPECT_EQ(d->Combo("AkunKode")->Text(), QStringLiteral("A01"));
    EXPECT_EQ(d->TextBox("AkunNama")->text(), QStringLiteral("BUKU PAKET"));
    struct Case {
        QString code, name;
    } cases[] = {{"b02", "SERAGAM"}, {"Z9", ""}, {" C03 ", "KEGIATAN"}, {"O'1", ""}};
    for (const Case& c : cases) {
        TypeKeys(d, "AkunKode", c.code);
        EXPECT_EQ(d->TextBox("AkunNama")->text(), c.name) << c.code.toStdString();
    }
    // The period and status boxes offer no list.
    enter(d->Combo("Kategori"));
    enter(d->Combo("Status"));
    EXPECT_EQ(d->Combo("Kategori")->ListCount(), 0);
    EXPECT_EQ(d->Combo("Status")->ListCount(), 0);
    EXPECT_EQ(d->Combo("Status")->Text(), QStringLiteral("belum lunas"));
}

// A bill keeps the names stored with it when its account or student is gone from the master
// tables (an imported bill of a student who left): tabbing through the code boxes, which reads
// their pick lists and looks the names up again, does not empty them. A code found gives its
// name, and a code the user typed that finds nothing empties the name.
TEST_F(BillInputTest, TabbingThroughAnEditKeepsStoredNamesWhoseCodesAreGoneFromTheMasters) {
    Add({"202007X99S99", "Perbulan Juli 2020 Dana Lama (s99 Andi)", "7A", "X99", "DANA LAMA",
         "Perbulan", "S99", "ANDI", "500", "", "500", "belum lunas", "2020/2021", "2020-07-01",
         "", ""});
    core::Conn.Execute(QStringLiteral("UPDATE MasterAkun SET Nama = 'BUKU PAKET' WHERE Kode = 'A01'"));
    struct Case {
        const char* bill;
        const char *akunTyped, *siswaTyped;  // null: the box is left as the edit opened it
        const char *akunNama, *siswaNama;    // as stored after the save
    } cases[] = {
        {"202007X99S99", nullptr, nullptr, "DANA LAMA", "ANDI"},
        {"202007A01S15", nullptr, nullptr, "BUKU PAKET", "BUDI SANTOSO"},  // the current names
        {"202007X99S99", "Z9", nullptr, "", "ANDI"},
        {"202007X99S99", "C03", "S98", "KEGIATAN", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bill) + " " + (c.akunTyped ? c.akunTyped : "-"));
        BbTagihan* list = OpenFilled();
        BbTagihanInput* d = Edit(list, QString::fromLatin1(c.bill));
        ASSERT_NE(d, nullptr);
        if (c.akunTyped) TypeKeys(d, "AkunKode", QString::fromLatin1(c.akunTyped));
        if (c.siswaTyped) TypeKeys(d, "SiswaKode", QString::fromLatin1(c.siswaTyped));
        const std::vector<QWidget*> reached = testing_support::TabFrom(d->TextBox("Kode"), 9);
        ASSERT_EQ(reached.size(), 9u);
        EXPECT_EQ(reached.back(), d->TextBox("Jumlah"));
        d->CmdSimpanEdit->Click();
        EXPECT_EQ(dialogs.messages().size(), 0u);
        const QStringList stored =
            Stored(QStringLiteral("WHERE Kode = '%1'").arg(QLatin1String(c.bill))).value(0).split('|');
        EXPECT_EQ(stored.value(4), QString::fromLatin1(c.akunNama));
        EXPECT_EQ(stored.value(7), QString::fromLatin1(c.siswaNama));
        list->Keluar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BillInputTest, ACodeAnotherBillHoldsFailsAndKeepsTheDialog) {
    BbTagihan* list = OpenFilled();
    BbTagihanInput* d = Edit(list, "202007A01S15");
    Type(d, "Kode", "202000b02s16");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   "));
    EXPECT_EQ(BbTagihanInput::IfLoaded(), d);
    EXPECT_FALSE(list->TxtInformasi->isVisibleTo(list));
    Type(d, "Kode", " 202007A01S15X ");  // a code no other bill has renames the bill
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(Stored("WHERE Kode = '202007A01S15X'").size(), 1);
    EXPECT_EQ(list->SelectedListRow()->cells.value(0), QStringLiteral("202007A01S15X"));
}

// Typed into an amount box as a person would, over what it held.
void TypeKeys(BbTagihanInput* d, const QString& column, const QString& text) {
    QLineEdit* box = d->TextBox(column);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

TEST_F(BillInputTest, AnAmountThatIsNotWholeRupiahIsRefusedNamingItsFieldAndNothingIsWritten) {
    BbTagihan* list = OpenFilled();
    BbTagihanInput* d = Add(list);
    Type(d, "Kode", "X2");
    Type(d, "Nama", "Denda");
    const QStringList before = Stored();
    const QString digits13 = QStringLiteral("1000000000000"), digits25(25, QLatin1Char('9'));
    struct Case {
        QString field, typed;
        MoneyFault fault;
    } cases[] = {
        {"Jumlah", "", MoneyFault::Empty},  // only Jumlah must be filled
        {"Jumlah", "   ", MoneyFault::Empty},
        {"Jumlah", "150.000", MoneyFault::NotDigits},  // was 150 at the desk
        {"Jumlah", "Rp 150000", MoneyFault::NotDigits},
        {"Jumlah", "1e9", MoneyFault::NotDigits},
        {"Jumlah", "-5000", MoneyFault::NotDigits},
        {"Jumlah", digits13, MoneyFault::TooManyDigits},
        {"Jumlah", digits25, MoneyFault::TooManyDigits},
        {"Dibayar", "-1e9", MoneyFault::NotDigits},
        {"Dibayar", "1.500.000", MoneyFault::NotDigits},
        {"Dibayar", digits13, MoneyFault::TooManyDigits},
        {"Kurang", "abc", MoneyFault::NotDigits},
        {"Kurang", "150,000", MoneyFault::NotDigits},
        {"Kurang", digits25, MoneyFault::TooManyDigits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field + QLatin1Char(' ') + c.typed).toStdString());
        TypeKeys(d, "Jumlah", "150000");
        TypeKeys(d, "Dibayar", "");
        TypeKeys(d, "Kurang", "150000");
        TypeKeys(d, c.field, c.typed);
        d->CmdSimpan->Click();
        ASSERT_FALSE(dialogs.messages().empty());
        // The field named as the dialog labels it.
        EXPECT_EQ(dialogs.messages().back().text, core::MoneyRefusedMessage(c.field, c.fault));
        EXPECT_EQ(dialogs.messages().back().title, QString());
        EXPECT_EQ(dialogs.messages().back().icon, platform::MessageIcon::None);
        EXPECT_EQ(BbTagihanInput::IfLoaded(), d);
        EXPECT_EQ(d->focusWidget(), d->TextBox(c.field));
        EXPECT_EQ(d->TextBox(c.field)->text(), c.typed);  // kept for mending
        EXPECT_EQ(Stored(), before);
    }

    // Accepted: stored as plain digits; Dibayar and Kurang may stay empty.
    TypeKeys(d, "Jumlah", " 150 000");
    TypeKeys(d, "Dibayar", "");
    TypeKeys(d, "Kurang", "0150000");
    d->CmdSimpan->Click();
    EXPECT_EQ(BbTagihanInput::IfLoaded(), nullptr);
    EXPECT_EQ(Stored("WHERE Kode = 'X2'").value(0).section('|', 8, 10), QStringLiteral("150000||150000"));
}

TEST_F(BillInputTest, AStoredAmountIsKeptAsItIsUntilAnEditCorrectsIt) {
    Add({"LAMA1", "Iuran lama", "7A", "A01", "UANG BUKU", "Perbulan", "S15", "BUDI SANTOSO",
         "150.000", "", "150.000", "belum lunas", "2020/2021", "", "", ""});
    BbTagihan* list = OpenFilled();
    BbTagihanInput* d = Edit(list, "LAMA1");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TextBox("Jumlah")->text(), QStringLiteral("150.000"));
    Type(d, "Nama", "Iuran lama (koreksi)");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text, core::MoneyRefusedMessage("Jumlah", MoneyFault::NotDigits));
    d->Keluar();
    EXPECT_EQ(Stored("WHERE Kode = 'LAMA1'").value(0).section('|', 1, 10),
              QStringLiteral("Iuran lama|7A|A01|UANG BUKU|Perbulan|S15|BUDI SANTOSO|150.000||150.000"));

    d = Edit(list, "LAMA1");
    TypeKeys(d, "Jumlah", "150000");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text, core::MoneyRefusedMessage("Kurang", MoneyFault::NotDigits));
    TypeKeys(d, "Kurang", "150000");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(BbTagihanInput::IfLoaded(), nullptr);
    EXPECT_EQ(Stored("WHERE Kode = 'LAMA1'").value(0).section('|', 8, 10), QStringLiteral("150000||150000"));
}

}  // namespace
