// The list window's own parts of a busy office: a fill that cannot be read says so in the list
// and the list stays usable for another try; the export's status line can be read whole and
// stays until the user's next action; the other status texts still go after 2000 ms.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/records.h"
#include "forms/list_form.h"
#include "forms/main_window.h"
#include "forms/single_window.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_main_window.h"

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
        return list;
    }
    // Another desk on the same file.
    void other(const QString& sql) { ts::RunOn(core::DatabasePath, sql); }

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
        EXPECT_EQ(list->Model()->rowCount(), 0);
        EXPECT_EQ(list->LV1->Notice(),
                  QStringLiteral("Data KELAS tidak berhasil ditampilkan, database tidak bisa dibaca   "
                                 "\r\nSilakan coba lagi   "));
    }
    EXPECT_TRUE(dialogs.messages().empty()) << "said in the list, not in a box to click away";

    other(QStringLiteral("ALTER TABLE Simpan RENAME TO MasterKelas"));
    list->IsiLV1();
    EXPECT_EQ(list->Model()->rowCount(), 3);
    EXPECT_EQ(list->LV1->Notice(), QString());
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
        if (!both.isEmpty()) EXPECT_EQ(list->childAt(both.center()), status);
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

// A row whose record another desk deleted leaves the list once the program is idle; a row
// selected further down stays selected on its own record, and delete removes that record.
TEST_F(ListFormTest, TheSelectedRowStaysOnItsRecordWhenAGoneRowBeforeItLeaves) {
    {
        db::Transaction transaction(core::Conn);
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES (?, 'K')"),
                                           {QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'))}));
        ASSERT_TRUE(transaction.Commit());
    }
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
    EXPECT_TRUE(core::ReadValues(core::Conn, {QStringLiteral("SELECT Kode FROM MasterKelas WHERE Kode = ?"), {picked}}).isEmpty());
    EXPECT_EQ(model->rowCount(), 2000);
}

}  // namespace
