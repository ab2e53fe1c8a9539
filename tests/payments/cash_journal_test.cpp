// The cash journal list: its columns and first fill, every filter with the date range on and off
// at both ends in both stored date forms, the date switch and the pickers, the filter entries,
// the search, the rights, the delete, and a payment saved at the desk showing in it.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <set>

#include "controls/gloss_button.h"
#include "core/payment.h"
#include "forms/design.h"
#include "payments/dd_jurnal_kas_input.h"
#include "tests/payments/journal_fixture.h"
#include "tests/support/qstring_print.h"

using namespace journal_tests;
using payments::CashDateFilter;
using payments::DdJurnalKas;
using platform::MessageAnswer;

namespace {

std::set<QString> asSet(const QStringList& list) { return {list.begin(), list.end()}; }

TEST_F(JournalTest, OpensWithNineColumnsAndTheDateSwitchOffAndFillsOnTheFirstTick) {
    DdJurnalKas::SetFocus();
    DdJurnalKas* list = DdJurnalKas::Instance();
    EXPECT_EQ(main.children, std::vector<QWidget*>{list});
    EXPECT_EQ(list->TxtJudul->text(), QStringLiteral("KAS"));
    EXPECT_TRUE(list->CmdEksport->isHidden());
    EXPECT_TRUE(list->CmdImport->isHidden());

    struct Column {
        const char* title;
        int width;
    } columns[] = {{"NO", 800},       {"Kode", 1500},      {"Nama", 2500},
                   {"Tanggal", 1500}, {"KasMasuk", 1500},  {"KasKeluar", 1500},
                   {"Akun", 1500},    {"Pihak", 1500},     {"Kategori", 1500}};
    ASSERT_EQ(list->Model()->columnCount(), int(std::size(columns)));
    for (int c = 0; c < int(std::size(columns)); ++c) {
        EXPECT_EQ(list->Model()->headerData(c, Qt::Horizontal).toString(),
                  QString::fromLatin1(columns[c].title));
        EXPECT_EQ(list->LV1->header()->sectionSize(c), forms::Px(columns[c].width)) << c;
    }
    struct Filter {
        const char *control, *label;
        int left;
    } filters[] = {{"TxtAkunKode", "Akun", 3360}, {"TxtPihakKode", "Pihak", 5040},
                   {"TxtKategori", "Kategori", 6720}};
    ASSERT_EQ(list->FilterCount(), int(std::size(filters)));
    for (int i = 0; i < list->FilterCount(); ++i) {
        EXPECT_EQ(list->Filter(i)->objectName(), QString::fromLatin1(filters[i].control));
        EXPECT_EQ(list->Filter(i)->geometry(), forms::PxRect(filters[i].left, 360, 1575, 360));
        EXPECT_EQ(list->Design().entity.filters[size_t(i)].label, QString::fromLatin1(filters[i].label));
    }

    CashDateFilter* dates = CashDateFilter::Of(*list);
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->Label5->text(), QStringLiteral("Tanggal"));
    EXPECT_EQ(dates->TxtTanggal->Entries(), (QStringList{"SEMUA", "FILTER"}));
    EXPECT_EQ(dates->TxtTanggal->Text(), QStringLiteral("SEMUA"));
    EXPECT_EQ(dates->TxtTanggal->geometry(), forms::PxRect(8400, 360, 1575, 360));
    EXPECT_FALSE(dates->FrameTanggal->isVisibleTo(list));
    EXPECT_EQ(dates->FrameTanggal->geometry(), forms::PxRect(10080, 120, 2895, 855));
    EXPECT_EQ(dates->Label3->text(), QStringLiteral("Mulai"));
    EXPECT_EQ(dates->Label2->text(), QStringLiteral("Sampai"));
    // The last 30 days, today included.
    EXPECT_EQ(dates->TxtTanggal1->date(), QDate(2026, 11, 12));
    EXPECT_EQ(dates->TxtTanggal2->date(), QDate(2026, 12, 12));
    EXPECT_FALSE(dates->TimerTanggal->Enabled());

    EXPECT_EQ(list->Model()->rowCount(), 0);
    list->TimerIsiLV1Load->Fire();
    testing_support::WaitForReadApart(*list);
    EXPECT_FALSE(list->TimerIsiLV1Load->Enabled());
    // Ordered by the code as text; the code trimmed; dates in the regional form with a time when
    // there is one; amounts as stored; code and name joined by one blank, also when empty.
    const QStringList rows[] = {
        {"1", "K-2", "Sumbangan", "12/12/2026 9:15:00 AM", "75000", "", "4102 Donasi", "W1 Wali", "Kas Masuk"},
        {"2", "K-10", "Beli kapur", "11/12/2026", "", "50.000", "5101 ATK", " ", "Kas Keluar"},
        {"3", "K-3", "Tanpa rincian", "", "", "", " ", " ", ""},
        {"4", "K-9", "Listrik", "11/11/2026 11:59:59 PM", "", "300000", "5102 Listrik", "PLN PLN", "Kas Keluar"},
        {"5", "T-0701", "SPP Juli", "12/12/2026", "150000", "0", "4101 SPP", "12 Ani Lestari", "Kas Masuk"},
    };
    ASSERT_EQ(list->Model()->rowCount(), int(std::size(rows)));
    for (int r = 0; r < int(std::size(rows)); ++r) {
        QStringList cells;
        list->Model()->ReadRows(r, r);  // as the view reads the rows it shows
        for (int c = 0; c < list->Model()->columnCount(); ++c)
            cells << list->Model()->index(r, c).data().toString();
        EXPECT_EQ(cells, rows[r]);
    }
    EXPECT_EQ(list->Model()->Row(0).storedKey, QStringLiteral(" K-2 "));
    EXPECT_EQ(list->SelectedRow(), 0);
}

TEST_F(JournalTest, TheFillAppliesEachFilterAndTheRangeInclusiveToMidnightOfTheLastDay) {
    // Both stored forms at both ends of the default range, 12 November to 12 December.
    Add({"R-first-date", "awal", "2026-11-12", "", "", "", "", "", "", ""});
    Add({"R-last-midnight", "akhir", "2026-12-12 00:00:00", "", "", "", "", "", "", ""});
    DdJurnalKas* list = OpenFilled();
    CashDateFilter* dates = CashDateFilter::Of(*list);
    struct Case {
        const char *akun, *pihak, *kategori, *tanggal;
        QStringList keys;
    } cases[] = {
        {"SEMUA", "SEMUA", "SEMUA", "SEMUA",
         {"K-2", "K-10", "K-3", "K-9", "R-first-date", "R-last-midnight", "T-0701"}},
        // In: the first day as a date and at midnight, the last day as a date and at midnight.
        // Out: a second before the first day, a later time on the last day, no date at all.
        {"SEMUA", "SEMUA", "SEMUA", "FILTER", {"K-10", "R-first-date", "R-last-midnight", "T-0701"}},
        {"SEMUA", "SEMUA", "SEMUA", "lain", {"K-10", "R-first-date", "R-last-midnight", "T-0701"}},
        {"SEMUA", "SEMUA", "SEMUA", " Semua ", {"K-2", "K-10", "K-3", "K-9", "R-first-date", "R-last-midnight", "T-0701"}},
        {"4101", "SEMUA", "SEMUA", "SEMUA", {"T-0701"}},
        {" semua", "PLN", "SEMUA", "SEMUA", {"K-9"}},
        {"SEMUA", "SEMUA", "kas keluar", "SEMUA", {"K-10", "K-9"}},  // letter case ignored
        {"SEMUA", "SEMUA", "Kas Keluar", "FILTER", {"K-10"}},
        {"SEMUA", "SEMUA", "Kas Masuk", "FILTER", {"T-0701"}},
        {"4102", "W1", "Kas Masuk", "SEMUA", {"K-2"}},
        {"", "SEMUA", "SEMUA", "SEMUA", {"R-first-date", "R-last-midnight"}},  // empty, not Null
        {"SEMUA", "W1 ", "SEMUA", "SEMUA", {}},                               // blanks kept
        {"SEMUA", "' OR '1'='1", "SEMUA", "SEMUA", {}},
    };
    for (const Case& c : cases) {
        list->Filter(0)->SetText(QString::fromUtf8(c.akun));
        list->Filter(1)->SetText(QString::fromUtf8(c.pihak));
        list->Filter(2)->SetText(QString::fromUtf8(c.kategori));
        dates->TxtTanggal->SetText(QString::fromUtf8(c.tanggal));
        list->IsiLV1();
        testing_support::WaitForReadApart(*list);
        EXPECT_EQ(Column(*list, 1), c.keys)
            << c.akun << '|' << c.pihak << '|' << c.kategori << '|' << c.tanggal;
    }

    // A first day after the last gives nothing; one day alone gives that day up to its midnight.
    for (int i = 0; i < list->FilterCount(); ++i) list->Filter(i)->SetText(QStringLiteral("SEMUA"));
    dates->TxtTanggal->SetText(QStringLiteral("FILTER"));
    struct Range {
        QDate first, last;
        QStringList keys;
    } ranges[] = {
        {QDate(2026, 12, 12), QDate(2026, 11, 12), {}},
        {QDate(2026, 12, 12), QDate(2026, 12, 12), {"R-last-midnight", "T-0701"}},
        {QDate(2026, 11, 11), QDate(2026, 12, 13), {"K-2", "K-10", "K-9", "R-first-date", "R-last-midnight", "T-0701"}},
    };
    for (const Range& r : ranges) {
        dates->TxtTanggal1->setDate(r.first);
        dates->TxtTanggal2->setDate(r.last);
        dates->TimerTanggal->Fire();
        EXPECT_EQ(Column(*list, 1), r.keys) << r.first.toString().toStdString();
    }
}

TEST_F(JournalTest, TheDateSwitchShowsTheFrameOnChangeAndRefillsOnlyOnAPick) {
    DdJurnalKas* list = OpenFilled();
    CashDateFilter* dates = CashDateFilter::Of(*list);
    ASSERT_EQ(Column(*list, 1).size(), 5);

    struct Change {
        const char* text;
        bool frameShown;
    } changes[] = {
        {"FILTER", true}, {"semua", false}, {"x", true}, {"SeMuA", false},
        {" semua", true},  // only the word itself hides the frame
        {"", true},
    };
    for (const Change& c : changes) {
        dates->TxtTanggal->SetText(QString::fromUtf8(c.text));  // typed: Change only
        EXPECT_EQ(dates->FrameTanggal->isVisibleTo(list), c.frameShown) << c.text;
        EXPECT_EQ(Column(*list, 1).size(), 5) << c.text;
    }
    // " semua" shows the frame, yet the fill trims it and applies no range.
    dates->TxtTanggal->SetText(QStringLiteral(" semua"));
    list->Filter(2)->PickEntry(0);
    EXPECT_EQ(Column(*list, 1).size(), 5);

    dates->TxtTanggal->PickEntry(1);  // "FILTER": Click
    EXPECT_TRUE(dates->FrameTanggal->isVisibleTo(list));
    EXPECT_EQ(Column(*list, 1), (QStringList{"K-10", "T-0701"}));
    dates->TxtTanggal->PickEntry(0);  // "SEMUA"
    EXPECT_FALSE(dates->FrameTanggal->isVisibleTo(list));
    EXPECT_EQ(Column(*list, 1).size(), 5);

    // Off and on again keeps the range last set.
    dates->TxtTanggal1->setDate(QDate(2026, 11, 11));
    dates->TimerTanggal->Fire();
    dates->TxtTanggal->PickEntry(1);
    EXPECT_EQ(Column(*list, 1), (QStringList{"K-10", "K-9", "T-0701"}));
    // A message on the status line is read in front of the frame it overlaps.
    list->ShowStatus(QStringLiteral("Input data berhasil disimpan"));
    const QRect shared = list->TxtInformasi->geometry().intersected(dates->FrameTanggal->geometry());
    ASSERT_FALSE(shared.isEmpty());
    EXPECT_EQ(list->childAt(shared.center()), list->TxtInformasi);
}

TEST_F(JournalTest, APickerBeingTypedRefillsOnceAfterItSettlesAndACalendarPickAtOnce) {
    DdJurnalKas* list = OpenFilled();
    CashDateFilter* dates = CashDateFilter::Of(*list);
    dates->TxtTanggal->PickEntry(1);
    ASSERT_EQ(Column(*list, 1), (QStringList{"K-10", "T-0701"}));
    EXPECT_EQ(dates->TimerTanggal->Interval(), payments::kDateSettleMs);

    // The dates a person passes through while typing 11/11/2026 into the first picker.
    for (const QDate& passing : {QDate(2026, 1, 12), QDate(2026, 11, 12), QDate(2026, 11, 1),
                                 QDate(2026, 11, 11)}) {
        dates->TxtTanggal1->setDate(passing);
        EXPECT_TRUE(dates->TimerTanggal->Enabled());
        EXPECT_EQ(Column(*list, 1), (QStringList{"K-10", "T-0701"}));  // not yet
    }
    dates->TimerTanggal->Fire();
    EXPECT_FALSE(dates->TimerTanggal->Enabled());
    EXPECT_EQ(Column(*list, 1), (QStringList{"K-10", "K-9", "T-0701"}));

    // A day picked from the second picker's calendar refills the list there and then.
    dates->TxtTanggal2->showCalendar();
    emit dates->TxtTanggal2->calendar()->clicked(QDate(2026, 12, 13));
    EXPECT_EQ(dates->TxtTanggal2->date(), QDate(2026, 12, 13));
    EXPECT_FALSE(dates->TimerTanggal->Enabled());
    EXPECT_EQ(Column(*list, 1), (QStringList{"K-2", "K-10", "K-9", "T-0701"}));

    // And the real timer does fire by itself.
    dates->TxtTanggal2->setDate(QDate(2026, 12, 12));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dates->TimerTanggal->Enabled(); }, 5000));
    EXPECT_EQ(Column(*list, 1), (QStringList{"K-10", "K-9", "T-0701"}));
}

TEST_F(JournalTest, ARangeTypedByKeysOverTheSelectedDateIsTheRangeAppliedAndAHalfDateIsNot) {
    DdJurnalKas* list = OpenFilled();
    CashDateFilter* dates = CashDateFilter::Of(*list);
    dates->TxtTanggal->PickEntry(1);
    ASSERT_EQ(Column(*list, 1), (QStringList{"K-10", "T-0701"}));

    // In turn, each over the whole date selected in its box, then Enter. A date that is only
    // partly typed or does not exist leaves the range as it was and the box shows it again.
    struct Typed {
        QWidget* box;
        const char* keys;
        QStringList rows;
        const char* shown;
    } typed[] = {
        {dates->TxtTanggal1, "11/11/2026", {"K-10", "K-9", "T-0701"}, "11/11/2026"},
        {dates->TxtTanggal2, "12/13/2026", {"K-2", "K-10", "K-9", "T-0701"}, "12/13/2026"},
        {dates->TxtTanggal1, "2/30/2026", {"K-2", "K-10", "K-9", "T-0701"}, "11/11/2026"},
        {dates->TxtTanggal2, "12/1", {"K-2", "K-10", "K-9", "T-0701"}, "12/13/2026"},
        {dates->TxtTanggal2, "1/5/2027", {"K-2", "K-10", "K-9", "T-0701"}, "1/5/2027"},
        {dates->TxtTanggal1, "12/12/2026", {"K-2", "T-0701"}, "12/12/2026"},
    };
    for (const Typed& t : typed) {
        QTest::keyClick(t.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(t.box, QString::fromUtf8(t.keys));
        dates->TimerTanggal->Fire();
        EXPECT_EQ(Column(*list, 1), t.rows) << t.keys;
        QTest::keyClick(t.box, Qt::Key_Return);
        EXPECT_EQ(t.box->property("text").toString(), QString::fromUtf8(t.shown)) << t.keys;
    }
}

TEST_F(JournalTest, AFilterBoxOffersTheValuesPresentOnEntryAndFollowsAPick) {
    DdJurnalKas* list = OpenFilled();
    struct Case {
        int filter;
        std::set<QString> entries;  // besides "SEMUA", which comes first
    } cases[] = {
        {0, {"4101", "4102", "5101", "5102"}},  // a Null adds no entry
        {1, {"12", "", "PLN", "W1"}},           // an empty text adds an empty entry
        {2, {"Kas Masuk", "Kas Keluar"}},
    };
    for (const Case& c : cases) {
        forms::ComboBox* box = list->Filter(c.filter);
        box->SetText(QStringLiteral("5101"));
        Enter(box);
        EXPECT_EQ(box->Text(), QStringLiteral("SEMUA"));
        ASSERT_FALSE(box->Entries().isEmpty());
        EXPECT_EQ(box->Entries().first(), QStringLiteral("SEMUA"));
        EXPECT_EQ(asSet(box->Entries().mid(1)), c.entries) << c.filter;
        EXPECT_EQ(Column(*list, 1).size(), 5);  // entering refills nothing
    }
    forms::ComboBox* akun = list->Filter(0);
    akun->PickEntry(akun->Entries().indexOf(QStringLiteral("5102")));
    EXPECT_EQ(Column(*list, 1), QStringList{"K-9"});
}

TEST_F(JournalTest, SearchLooksInCodeNameAndCategoryIgnoringEveryFilter) {
    DdJurnalKas* list = OpenFilled();
    list->Filter(2)->SetText(QStringLiteral("Kas Masuk"));
    CashDateFilter::Of(*list)->TxtTanggal->PickEntry(1);
    // The range the pick set fills the list once it settles: now, before the searches, whose
    // waits would let it come in between.
    CashDateFilter::Of(*list)->TimerTanggal->Fire();
    ASSERT_EQ(Column(*list, 1), QStringList{"T-0701"});
    struct Case {
        const char* text;
        std::set<QString> keys;
    } cases[] = {
        {"kapur", {"K-10"}},
        {"KAS KELUAR", {"K-10", "K-9"}},      // the category, letter case ignored
        {"3Tanpa", {"K-3"}},                   // across the border of code and name
        {"Ani", {}},                           // the party is not searched
        {"O'Brien", {}},                       // an apostrophe is a character
        {"", {"K-2", "K-10", "K-3", "K-9", "T-0701"}},
    };
    for (const Case& c : cases) {
        list->TxtCari->setText(QString::fromUtf8(c.text));
        QTest::keyClick(list->TxtCari, Qt::Key_Return);
        testing_support::WaitForReadApart(*list);
        EXPECT_EQ(asSet(Column(*list, 1)), c.keys) << c.text;
    }
    // The filters keep their values and the next fill applies them again.
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(Column(*list, 1), QStringList{"T-0701"});
}

TEST_F(JournalTest, TheKasRightsShowTheButtonsAndTheEditRightGovernsTheDoubleClick) {
    struct Case {
        const char* user;
        int a, b, c;
        bool add, edit, remove;
    } cases[] = {
        {"admin", 1, 1, 1, true, true, true},
        {"admin", 0, 1, 0, false, true, false},
        {"admin", 1, 0, 1, true, false, true},
        {"admin", 0, 0, 0, false, false, false},
        {"tamu", 0, 0, 0, true, true, true},  // no row for the user: everything allowed
        {"", 0, 0, 0, true, true, true},      // the login was skipped
    };
    for (const Case& c : cases) {
        main.user = QString::fromUtf8(c.user);
        ASSERT_TRUE(core::Conn.Execute(QStringLiteral("UPDATE MASTERUSER SET kasA = ?, kasB = ?, kasC = ?"),
                                       {c.a, c.b, c.c}));
        DdJurnalKas* list = OpenFilled();
        EXPECT_EQ(!list->CmdTambah->isHidden(), c.add) << c.user << c.a << c.b << c.c;
        EXPECT_EQ(!list->CmdRubah->isHidden(), c.edit) << c.user << c.a << c.b << c.c;
        EXPECT_EQ(!list->CmdHapus->isHidden(), c.remove) << c.user << c.a << c.b << c.c;
        emit list->LV1->doubleClicked(list->Model()->index(0, 1));
        EXPECT_EQ(payments::DdJurnalKasInput::IfLoaded() != nullptr, c.edit);
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(JournalTest, DeleteListsCodeNameDateAndAmountsAsksTwiceAndTakesPaymentRowsToo) {
    DdJurnalKas* list = OpenFilled();
    list->LV1->setCurrentIndex(list->Model()->index(4, 0));  // T-0701, a payment's entry
    const QString first = QStringLiteral(
        "Apakah anda yakin akan menghapus data berikut:\r\n\r\nT-0701\r\nSPP Juli\r\n12/12/2026\r\n"
        "150000\r\n0\r\n\r\n\r\nJika yakin HAPUS silakan klik YES\r\n\r\n");
    testing_support::ExpectDeleteAskedTwiceAndRefused(*list, dialogs, first, 5);

    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(Column(*list, 1), (QStringList{"K-2", "K-10", "K-3", "K-9"}));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Data telah dihapus"));
    EXPECT_TRUE(list->TxtInformasi->isVisibleTo(list));
    EXPECT_FALSE(core::Conn.Scalar(QStringLiteral("SELECT 1 FROM TrsKas WHERE Kode = 'T-0701'")).isValid());

    // A code stored with blanks is deleted as stored; the numbers keep their gap.
    list->LV1->setCurrentIndex(list->Model()->index(0, 0));
    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(Column(*list, 0), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT count(*) FROM TrsKas")).toInt(), 3);
}

TEST_F(JournalTest, EditAndDeleteDoNothingOnAnEmptyJournal) {
    core::Conn.Execute(QStringLiteral("DELETE FROM TrsKas"));
    DdJurnalKas* list = OpenFilled();
    EXPECT_EQ(list->Model()->rowCount(), 0);
    list->Rubah();
    list->Hapus();
    EXPECT_EQ(payments::DdJurnalKasInput::IfLoaded(), nullptr);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(JournalTest, APaymentSavedAtTheDeskShowsWithItsAccountPartyAndCategoryInTheRange) {
    testing_support::AddStudent(core::Conn, {QStringLiteral("S-12"), QStringLiteral("Budi Santoso")});
    testing_support::BillRow bill{QStringLiteral("B-0801"), QStringLiteral("S-12"),
                                  QStringLiteral("SPP Agustus")};
    testing_support::AddBill(core::Conn, bill);
    core::PaymentRequest request;
    request.studentCode = QStringLiteral("S-12");
    request.studentName = QStringLiteral("Budi Santoso");
    request.schoolYear = QStringLiteral("2026/2027");
    request.lines = {{bill.kode, bill.nama, QStringLiteral("150000"), bill.akunKode, bill.akunNama}};
    request.paidText = QStringLiteral("150000");
    ASSERT_TRUE(core::SavePayment(core::Conn, request).saved);

    DdJurnalKas* list = OpenFilled();
    CashDateFilter::Of(*list)->TxtTanggal->PickEntry(1);
    list->Filter(0)->SetText(QStringLiteral("4101"));
    list->Filter(1)->SetText(QStringLiteral("S-12"));
    list->Filter(2)->SetText(QStringLiteral("Kas Masuk"));
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    ASSERT_EQ(list->Model()->rowCount(), 1);
    EXPECT_EQ(list->Model()->Row(0).cells,
              (QStringList{"B-0801", "SPP Agustus", "12/12/2026", "150000", "0", "4101 SPP",
                           "S-12 Budi Santoso", "Kas Masuk"}));
}

TEST_F(JournalTest, CloseBringsTheHomeScreenAndTheNextOpeningStartsAfresh) {
    DdJurnalKas* list = OpenFilled();
    CashDateFilter* dates = CashDateFilter::Of(*list);
    dates->TxtTanggal->PickEntry(1);
    dates->TxtTanggal1->setDate(QDate(2020, 1, 1));
    list->CmdKeluar->Click();
    EXPECT_EQ(main.homeShown, 1);
    EXPECT_EQ(DdJurnalKas::IfLoaded(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    list = OpenFilled();
    dates = CashDateFilter::Of(*list);
    EXPECT_EQ(dates->TxtTanggal->Text(), QStringLiteral("SEMUA"));
    EXPECT_EQ(dates->TxtTanggal1->date(), QDate(2026, 11, 12));
    EXPECT_EQ(Column(*list, 1).size(), 5);
}

}  // namespace
