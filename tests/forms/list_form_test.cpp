// The list window's own parts of a busy office: a fill that cannot be read says so in the list
// and the list stays usable for another try; the export's status line can be read whole and
// stays until the user's next action; the other status texts still go after 2000 ms.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/list_reader.h"
#include "core/records.h"
#include "forms/list_form.h"
#include "forms/main_window.h"
#include "forms/single_window.h"
#include "tests/support/damaged_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/window_fixtures.h"
#include "tests/support/recorded_main_window.h"
#include "tests/support/held_clock.h"

namespace {

namespace ts = testing_support;

forms::ListDesign classListDesign() {
    forms::ListDesign d;
    d.titleWord = QStringLiteral("Kelas");
    d.rightsPrefix = QStringLiteral("Kelas");
    d.entity.table = QStringLiteral("MasterKelas");
    d.entity.listedWhenFilled = QStringLiteral("Kode");
    d.entity.exportedWhenFilled = QStringLiteral("Kode");
    d.entity.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, core::CellDisplay::Trimmed},
                        {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}}};
    d.entity.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama")};
    d.entity.filters = {{QStringLiteral("TxtNama"), QStringLiteral("Nama"), 3360, QStringLiteral("Nama")}};
    d.exportColumns = {{QStringLiteral("Kode"), QStringLiteral("Kode")},
                       {QStringLiteral("Nama"), QStringLiteral("Nama")}};
    return d;
}

class TestClassList : public forms::ListWindow<TestClassList> {
public:
    TestClassList() : ListWindow(classListDesign()) {}
};

class ListFormTest : public ::testing::Test {
protected:
    ListFormTest() {
        forms::SetMainWindow(&main);
        core::DatabasePath = ts::MakeDatabase(process.file(QStringLiteral("sekolah.db")));
        EXPECT_TRUE(core::OpenConnection());
        for (const char* kode : {"X-A", "X-B", "XI-A"})
            EXPECT_TRUE(core::Conn.Execute(
                QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES (?, 'Kelas')"), {kode}));
    }
    ~ListFormTest() override {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::SetMainWindow(nullptr);
    }
    TestClassList* OpenFilled() {
        TestClassList* list = TestClassList::Instance();
        list->resize(1000, 500);
        list->TimerIsiLV1Load->Fire();
        ts::WaitForReadApart(*list);
        return list;
    }
    // Another desk on the same file.
    void other(const QString& sql) { ts::RunOn(core::DatabasePath, sql); }
    // Classes K00000, K00001 ... after the three of every test: a list longer than its windows.
    static void addClasses(int count) {
        db::Transaction transaction(core::Conn);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES (?, 'K')"),
                                           {QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'))}));
        ASSERT_TRUE(transaction.Commit());
    }
    // The codes as the key's index holds them, a read that needs no page of the table itself.
    static QVariantList codes() {
        return core::ReadValues(core::Conn, {QStringLiteral("SELECT Kode FROM MasterKelas ORDER BY Kode"), {}}).Value();
    }

    ts::RecordedProcess process;
    ts::RecordedDialogs dialogs;
    ts::RecordedDesktop desktop;
    ts::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))};
    ts::RecordedMainWindow main;
};

TEST_F(ListFormTest, AFillThatCannotBeReadSaysSoNamingTheListAndTheNextFillShowsTheRows) {
    TestClassList* list = OpenFilled();
    ASSERT_EQ(list->Model()->rowCount(), 3);
    EXPECT_EQ(list->LV1->Notice(), QString());

    other(QStringLiteral("ALTER TABLE MasterKelas RENAME TO Simpan"));
    for (auto fill : {&forms::ListForm::IsiLV1, &forms::ListForm::LakukanPencarian}) {
        (list->*fill)();
        ts::WaitForReadApart(*list);
        EXPECT_EQ(list->Model()->rowCount(), 0);
        EXPECT_TRUE(list->LV1->Notice().startsWith(
            QStringLiteral("Data KELAS tidak berhasil ditampilkan, database tidak bisa dibaca   "
                           "\r\nSebab: ")))
            << list->LV1->Notice().toStdString();
        EXPECT_TRUE(list->LV1->Notice().endsWith(QStringLiteral("Sebab: no such table: MasterKelas   ")))
            << "the cause in the database's words";
    }
    EXPECT_TRUE(dialogs.messages().empty()) << "said in the list, not in a box to click away";

    other(QStringLiteral("ALTER TABLE Simpan RENAME TO MasterKelas"));
    list->IsiLV1();
    ts::WaitForReadApart(*list);
    EXPECT_EQ(list->Model()->rowCount(), 3);
    EXPECT_EQ(list->LV1->Notice(), QString());
    list->Model()->ReadRows(0, 0);
    EXPECT_EQ(list->Model()->index(0, 1).data().toString(), QStringLiteral("X-A"));
}

TEST_F(ListFormTest, TheExportsStatusLineIsReadWholeAndStaysUntilTheNextAction) {
    TestClassList* list = OpenFilled();
    list->CmdEksport->Click();
    ASSERT_EQ(desktop.opened().size(), 1u);
    const QString shown = QStringLiteral("File tersimpan di ") + QDir::toNativeSeparators(desktop.opened().first());
    ASSERT_EQ(list->TxtInformasi->text(), shown);
    QLabel* status = list->TxtInformasi;
    EXPECT_TRUE(status->isVisibleTo(list));
    // As wide as its text, inside the window, and in front of the buttons it stands over.
    EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(shown));
    EXPECT_GE(status->x(), 0);
    EXPECT_LE(status->geometry().right(), list->width());
    for (QWidget* button : {static_cast<QWidget*>(list->CmdEksport), static_cast<QWidget*>(list->CmdImport)}) {
        const QRect both = status->geometry().intersected(button->geometry());
        if (!both.isEmpty()) {
            EXPECT_EQ(list->childAt(both.center()), status);
        }
    }
    // No timer takes it away; the user's next click or key in the window does.
    EXPECT_FALSE(list->TimerInformasi->Enabled());
    QTest::keyClick(list->LV1, Qt::Key_Down);
    EXPECT_FALSE(status->isVisibleTo(list));

    // A window made narrower while it stands, still wide enough for the path, keeps it whole
    // inside the window.
    list->CmdEksport->Click();
    const int wide = list->width();
    list->resize(status->width() + 150, list->height());
    ASSERT_LT(list->width(), wide);
    if (!list->isVisible()) list->Form_Resize();  // a hidden window hears of its size when shown
    EXPECT_TRUE(status->isVisibleTo(list));
    EXPECT_GE(status->x(), 0);
    EXPECT_LE(status->geometry().right(), list->width());

    // A press elsewhere in the program leaves it; a click on the list takes it away.
    QWidget elsewhere;
    QTest::keyClick(&elsewhere, Qt::Key_A);
    EXPECT_TRUE(status->isVisibleTo(list));
    QTest::mouseClick(list->LV1->viewport(), Qt::LeftButton);
    EXPECT_FALSE(status->isVisibleTo(list));

    // The other status texts still go by the 2000 ms timer, at the design's place.
    const int designLeft = status->x();
    list->ShowStatus(QStringLiteral("Data telah dihapus"));
    EXPECT_TRUE(list->TimerInformasi->Enabled());
    EXPECT_EQ(list->TimerInformasi->Interval(), 2000);
    EXPECT_GE(status->x(), designLeft);
    list->TimerInformasi->Fire();
    EXPECT_FALSE(status->isVisibleTo(list));
}

// A search runs apart from the window's thread. Held there (the first read waits until it is told
// to stop), the list says that it searches and keeps showing, and scrolling, what it showed. What
// the user asks next drops it at once: no thread is left reading, the rows of the search dropped
// never come, and the list holds what was asked last.
TEST_F(ListFormTest, ASearchRunsApartAndWhatIsAskedNextDropsItWithNoReadLeftRunning) {
    struct Case {
        const char* asked;
        std::function<void(TestClassList&)> next;
        QStringList codes;  // what the list holds at the end
    } cases[] = {
        {"a second search",
         [](TestClassList& list) {
             list.TxtCari->setText(QStringLiteral("xi"));
             list.LakukanPencarian();
         },
         {"XI-A"}},
        {"a filter chosen", [](TestClassList& list) { list.IsiLV1(); }, {"X-A", "X-B", "XI-A"}},
        {"an empty search",
         [](TestClassList& list) {
             list.TxtCari->setText(QString());
             list.LakukanPencarian();
         },
         {"X-A", "X-B", "XI-A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        TestClassList* list = OpenFilled();
        ASSERT_EQ(list->Model()->rowCount(), 3);
        ts::HeldReadApart held;
        QSignalSpy refilled(list->Model(), &QAbstractItemModel::modelReset);
        list->TxtCari->setText(QStringLiteral("X-B"));
        list->LakukanPencarian();
        ASSERT_TRUE(held.WaitHeld());
        EXPECT_TRUE(list->Model()->ReadingApart());
        EXPECT_TRUE(list->LV1->Warning().contains(
            QStringLiteral("Data KELAS sedang dicari, yang tampil masih daftar sebelumnya...   ")))
            << list->LV1->Warning().toStdString();
        EXPECT_EQ(ts::ColumnTexts(*list, 1), (QStringList{"X-A", "X-B", "XI-A"})) << "what it showed";
        EXPECT_EQ(refilled.count(), 0);

        c.next(*list);
        ts::WaitForReadApart(*list);
        EXPECT_EQ(core::ListReader::ThreadsReadingApart(), 0);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();  // a dropped read would come now
        EXPECT_EQ(ts::ColumnTexts(*list, 1), c.codes);
        EXPECT_EQ(refilled.count(), 1) << "the rows of the search dropped never came";
        EXPECT_FALSE(list->LV1->Warning().contains(QStringLiteral("sedang dicari")));
        EXPECT_EQ(list->SelectedRow(), std::optional<int>(0));
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The first fill held on its thread, as it reads long at a big school: the empty list says only
// that it reads, and a filter picked meanwhile drops that fill. The list ends with the filter's
// rows, the first selected; the rows of the fill dropped never come.
TEST_F(ListFormTest, AFilterPickedWhileTheFirstFillReadsGivesTheFiltersRows) {
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("UPDATE MasterKelas SET Nama = 'Sebelas' WHERE Kode = 'XI-A'")));
    TestClassList* list = TestClassList::Instance();
    ts::HeldReadApart held;
    QSignalSpy refilled(list->Model(), &QAbstractItemModel::modelReset);
    list->TimerIsiLV1Load->Fire();
    ASSERT_TRUE(held.WaitHeld());
    EXPECT_EQ(list->Model()->rowCount(), 0);
    EXPECT_EQ(list->LV1->Warning(), QStringLiteral("Data KELAS sedang dibaca...   "));

    forms::ComboBox* nama = list->Filter(0);
    list->Tampilkan(0);
    ASSERT_TRUE(nama->Entries().contains(QStringLiteral("Sebelas")));
    nama->PickEntry(nama->Entries().indexOf(QStringLiteral("Sebelas")));
    ts::WaitForReadApart(*list);
    EXPECT_EQ(core::ListReader::ThreadsReadingApart(), 0);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();  // a dropped read would come now
    EXPECT_EQ(ts::ColumnTexts(*list, 1), QStringList{"XI-A"});
    EXPECT_EQ(refilled.count(), 1) << "the rows of the first fill never came";
    EXPECT_EQ(list->SelectedRow(), std::optional<int>(0));
    EXPECT_EQ(list->LV1->Warning(), QString());
}

TEST_F(ListFormTest, AListClosedDuringItsFirstFillOrASearchLeavesNoReadRunning) {
    struct Case {
        const char* read;
        bool filledBefore;
        std::function<void(TestClassList&)> start;
    } cases[] = {
        {"its first fill", false, [](TestClassList& list) { list.TimerIsiLV1Load->Fire(); }},
        {"a search", true,
         [](TestClassList& list) {
             list.TxtCari->setText(QStringLiteral("X"));
             list.LakukanPencarian();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        TestClassList* list = c.filledBefore ? OpenFilled() : TestClassList::Instance();
        ts::HeldReadApart held;
        c.start(*list);
        ASSERT_TRUE(held.WaitHeld());
        ASSERT_EQ(core::ListReader::ThreadsReadingApart(), 1);
        list->Keluar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TestClassList::IfLoaded(), nullptr);
        EXPECT_EQ(core::ListReader::ThreadsReadingApart(), 0);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();  // nothing comes to a list gone
    }
}

// The rows a search shows are those the joined LIKE finds, in the table's own order, numbered in
// it; the empty text shows every row, those without a code too, in that order (the fill lists
// them by code and leaves out an empty code).
TEST_F(ListFormTest, ASearchShowsItsRowsInTheTablesOrderTheEmptyTextEveryRow) {
    for (const char* kode : {"A-9", ""})
        ASSERT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES (?, 'Kelas A')"), {kode}));
    TestClassList* list = OpenFilled();
    EXPECT_EQ(ts::ColumnTexts(*list, 1), (QStringList{"A-9", "X-A", "X-B", "XI-A"}));
    struct Case {
        const char* typed;
        QStringList codes;
    } cases[] = {
        {"", {"X-A", "X-B", "XI-A", "A-9", ""}},
        {"a", {"X-A", "X-B", "XI-A", "A-9", ""}},
        {"-a", {"X-A", "XI-A"}},
        {"9kelas", {"A-9"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        list->TxtCari->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(list->TxtCari, Qt::Key_Return);
        ts::WaitForReadApart(*list);
        EXPECT_EQ(ts::ColumnTexts(*list, 1), c.codes) << c.typed;
        QStringList numbers;
        for (int i = 1; i <= c.codes.size(); ++i) numbers << QString::number(i);
        EXPECT_EQ(ts::ColumnTexts(*list, 0), numbers) << c.typed;
    }
}

// A row whose record another desk deleted leaves the list once the program is idle; a row
// selected further down stays selected on its own record, and delete removes that record.
TEST_F(ListFormTest, TheSelectedRowStaysOnItsRecordWhenAGoneRowBeforeItLeaves) {
    addClasses(2000);
    TestClassList* list = OpenFilled();
    list->show();
    forms::ListModel* model = list->Model();
    ASSERT_EQ(model->rowCount(), 2003);
    list->LV1->setCurrentIndex(model->index(1000, 1));
    const QString picked = model->Row(1000).storedKey;
    other(QStringLiteral("DELETE FROM MasterKelas WHERE Kode IN ('K00300', 'K00301')"));
    QTest::keyClick(list->LV1, Qt::Key_Home);
    list->LV1->scrollTo(model->index(300, 1));
    list->LV1->grab();  // rows 300 and 301 are read, and found gone
    list->LV1->setCurrentIndex(model->index(1000, 1));
    QCoreApplication::processEvents();
    ASSERT_EQ(model->rowCount(), 2001);
    EXPECT_EQ(list->SelectedListRow()->storedKey, picked);
    EXPECT_EQ(model->index(list->SelectedRow().value(), 0).data().toString(), QStringLiteral("1001"));

    dialogs.answerNext(platform::MessageAnswer::Yes);
    dialogs.answerNext(platform::MessageAnswer::Yes);
    list->Hapus();
    EXPECT_TRUE(core::ReadValues(core::Conn, {QStringLiteral("SELECT Kode FROM MasterKelas WHERE Kode = ?"), {picked}}).Value().isEmpty());
    EXPECT_EQ(model->rowCount(), 2000);
}

// A damaged page of the class table: the rows whose part of the list reaches it show only their
// NO, the list says so on a line below its rows that stays, and Ubah and Hapus on such a row say
// why they do nothing, asking nothing and deleting nothing.
TEST_F(ListFormTest, RowsADamagedPageKeepsFromBeingReadAreSaidOnALastingLineAndByUbahAndHapus) {
    addClasses(2000);
    core::Conn = db::Connection();
    ASSERT_GT(ts::DamageTablePage(core::DatabasePath, QStringLiteral("MasterKelas"), ts::DamagedPage::Leaf, 3), 0);
    ASSERT_TRUE(core::OpenConnection());
    TestClassList* list = OpenFilled();
    list->show();
    forms::ListModel* model = list->Model();
    ASSERT_EQ(model->rowCount(), 2003) << "the codes are read through their index";
    EXPECT_EQ(list->LV1->Warning(), QString());
    int unread = -1;
    for (int r = 0; r < model->rowCount() && unread < 0; ++r)
        if (!model->Row(r).present) unread = r;
    ASSERT_GE(unread, 0);
    EXPECT_EQ(model->index(unread, 1).data().toString(), QString());
    EXPECT_EQ(model->index(unread, 0).data().toString(), QString::number(unread + 1));
    QCoreApplication::processEvents();

    const QString reason = QStringLiteral(
        "file database tidak bisa dibaca atau ditulis, atau rusak (database disk image is malformed)");
    EXPECT_EQ(list->LV1->Warning(),
              QStringLiteral("Data KELAS pada baris yang kosong tidak bisa dibaca. Sebab: ") + reason +
                  QStringLiteral("   "));
    QLabel* line = list->LV1->WarningLine();
    EXPECT_TRUE(line->isVisibleTo(list));
    EXPECT_EQ(list->LV1->Notice(), QString()) << "the rows that can be read still show";
    // It stays: neither the status line's timer nor the user's keys take it away.
    list->ShowStatus(QStringLiteral("Data telah dihapus"));
    list->TimerInformasi->Fire();
    QTest::keyClick(list->LV1, Qt::Key_Down);
    EXPECT_TRUE(line->isVisibleTo(list));
    // It stands below the rows, and End still shows the last row whole above it.
    QTest::keyClick(list->LV1, Qt::Key_End);
    list->LV1->grab();
    const QRect rows = list->LV1->viewport()->geometry();
    EXPECT_LE(rows.bottom(), line->geometry().top());
    EXPECT_GE(line->height(), line->fontMetrics().height());
    EXPECT_LE(list->LV1->visualRect(model->index(model->rowCount() - 1, 1)).bottom(), rows.height());
    list->LV1->setCurrentIndex(model->index(unread, 1));
    ASSERT_TRUE(list->grab().save(QDir(ts::TestOutputFolder(QStringLiteral("forms")))
                                      .filePath(QStringLiteral("list_damaged_rows.png"))));

    const QVariantList before = codes();
    list->LV1->setCurrentIndex(model->index(unread, 1));
    list->Rubah();
    list->Hapus();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("    Data tidak bisa diubah, data ini tidak bisa dibaca   \r\n    Sebab: ") +
                  reason + QStringLiteral("   "));
    EXPECT_EQ(dialogs.messages()[1].text,
              QStringLiteral("    Data tidak bisa dihapus, data ini tidak bisa dibaca   \r\n    Sebab: ") +
                  reason + QStringLiteral("   "));
    for (const platform::MessageRequest& message : dialogs.messages())
        EXPECT_EQ(message.buttons, platform::MessageButtons::Ok) << "nothing asked";
    EXPECT_EQ(codes(), before) << "nothing deleted";
    EXPECT_EQ(model->rowCount(), 2003);
}

// A repair tool writes the class table again in another order while the list is open part way:
// the list keeps every row in its place with its own record, and its current row, without
// filling again.
TEST_F(ListFormTest, AListWhoseFileWasNumberedAnewKeepsEveryRowInItsPlace) {
    addClasses(2000);
    TestClassList* list = OpenFilled();
    list->show();
    forms::ListModel* model = list->Model();
    const QVariantList fill = codes();
    ASSERT_EQ(model->rowCount(), fill.size());
    list->LV1->setCurrentIndex(model->index(1000, 1));
    list->LV1->grab();
    const QString current = model->Row(1000).storedKey;
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    {
        db::Connection repair = ts::OpenFile(core::DatabasePath);
        for (const char* step : {"BEGIN", "CREATE TEMP TABLE Salinan AS SELECT * FROM MasterKelas",
                                 "DELETE FROM MasterKelas",
                                 "INSERT INTO MasterKelas SELECT * FROM Salinan ORDER BY Kode DESC", "COMMIT"})
            ASSERT_TRUE(repair.Execute(QString::fromLatin1(step))) << step;
    }
    list->LV1->scrollTo(model->index(1600, 1));
    list->LV1->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->SelectedRow().value_or(-1), 1000);
    EXPECT_EQ(list->SelectedListRow()->storedKey, current);
    model->FetchAll();
    ASSERT_EQ(model->rowCount(), fill.size());
    for (int r = 0; r < model->rowCount(); ++r) ASSERT_EQ(model->Row(r).storedKey, fill[r].toString()) << r;
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(list->LV1->Notice(), QString());
    EXPECT_EQ(list->LV1->Warning(), QString());
}

// Another program holds the file past the wait while the list scrolls to rows not read yet: the
// line below the rows says the file is in use and that the rows are read again by themselves, and
// Ubah on such a row says why it does nothing. Once the file is free the rows show and the line
// goes, with no key pressed.
TEST_F(ListFormTest, RowsReadWhileTheFileIsInUseAreSaidOnTheLineAndShowByThemselvesOnceItIsFree) {
    ts::HeldClock clock;
    addClasses(2000);
    TestClassList* list = OpenFilled();
    list->show();
    forms::ListModel* model = list->Model();
    list->LV1->grab();  // the first screen
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
    db::Connection otherProgram = ts::OpenFile(core::DatabasePath);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    list->LV1->setCurrentIndex(model->index(1000, 1));
    list->LV1->grab();
    QCoreApplication::processEvents();

    const QString busy = QStringLiteral(
        "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");
    EXPECT_EQ(list->LV1->Warning(),
              QStringLiteral("Data KELAS pada baris yang kosong belum bisa dibaca, dibaca lagi otomatis "
                             "sebentar lagi. Sebab: ") +
                  busy + QStringLiteral("   "));
    QLabel* line = list->LV1->WarningLine();
    EXPECT_TRUE(line->isVisibleTo(list));
    EXPECT_EQ(model->index(1000, 1).data().toString(), QString());
    EXPECT_EQ(model->index(1000, 0).data().toString(), QStringLiteral("1001"));
    ASSERT_TRUE(list->grab().save(QDir(ts::TestOutputFolder(QStringLiteral("forms")))
                                      .filePath(QStringLiteral("list_rows_waiting_for_the_file.png"))));
    list->Rubah();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("    Data tidak bisa diubah, data ini tidak bisa dibaca   \r\n    Sebab: ") + busy +
                  QStringLiteral("   "));

    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("ROLLBACK")));
    clock.Retry();
    EXPECT_TRUE(list->LV1->Warning().isEmpty());
    EXPECT_FALSE(line->isVisibleTo(list));
    EXPECT_EQ(model->index(1000, 1).data().toString(), QStringLiteral("K01000"));
    EXPECT_EQ(list->LV1->Notice(), QString());
}

}  // namespace

namespace {

// Ctrl+End while another program holds the file: the last rows cannot be read yet, and the line
// that says so comes below the rows after the view went to the end; the last row stays whole in
// sight above it, and shows once the file is free.
TEST_F(ListFormTest, AfterCtrlEndTheLineOfRowsWaitingLeavesTheLastRowInSight) {
    ts::HeldClock clock;
    addClasses(2000);
    TestClassList* list = OpenFilled();
    list->show();
    // A narrow window: the line takes several lines of its own, and the rows scroll sideways.
    list->resize(420, 400);
    list->LV1->header()->resizeSection(2, 900);
    forms::ListModel* model = list->Model();
    ASSERT_EQ(model->rowCount(), 2003);
    list->LV1->grab();
    const QModelIndex last = model->index(model->rowCount() - 1, 1);
    {
        db::Connection otherProgram = ts::OpenFile(core::DatabasePath);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        QTest::keyClick(list->LV1, Qt::Key_End, Qt::ControlModifier);
        list->LV1->grab();
        QCoreApplication::processEvents();
        list->LV1->grab();
        ASSERT_FALSE(list->LV1->Warning().isEmpty()) << "the last rows wait";
        EXPECT_EQ(list->LV1->currentIndex().row(), last.row());
        const QRect rows = list->LV1->viewport()->rect();
        const QRect lastRow = list->LV1->visualRect(last);
        EXPECT_TRUE(rows.contains(lastRow)) << "the last row whole above the line: " << lastRow.top() << ".."
                                            << lastRow.bottom() << " of " << rows.height()
                                            << " bar " << list->LV1->verticalScrollBar()->value() << "/"
                                            << list->LV1->verticalScrollBar()->maximum() << " offset "
                                            << list->LV1->verticalHeader()->offset() << " length "
                                            << list->LV1->verticalHeader()->length() << " line "
                                            << list->LV1->WarningLine()->height();
        EXPECT_LE(list->LV1->viewport()->geometry().bottom(), list->LV1->WarningLine()->geometry().top());
    }
    clock.Retry();
    EXPECT_TRUE(list->LV1->Warning().isEmpty());
    list->LV1->grab();
    EXPECT_EQ(last.data().toString(), QStringLiteral("XI-A"));
}

}  // namespace
