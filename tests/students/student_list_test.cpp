// The student list window: its first fill, the filters, the search, the rights, edit and delete
// by the stored key, and its parameters as the instance table gives them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QFile>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <cstdio>

#include "controls/gloss_button.h"
#include "core/list_query.h"
#include "core/read_outcome.h"
#include "forms/design.h"
#include "platform/workbook/workbook.h"
#include "students/aa_siswa.h"
#include "tests/students/list_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/held_clock.h"

using namespace student_tests;
using platform::MessageAnswer;

namespace {

// The paired dialog as the list sees it, recording what it was asked.
struct RecordedDialog final : forms::ListDialog {
    int adds = 0;
    std::vector<std::optional<core::Record>> edits;
    void OpenForAdd(forms::ListForm&) override { ++adds; }
    void OpenForEdit(forms::ListForm&, const std::optional<core::Record>& record) override {
        edits.push_back(record);
    }
};
RecordedDialog* recordedDialog = nullptr;

class TestStudentList : public forms::ListWindow<TestStudentList> {
public:
    TestStudentList() : ListWindow([] {
        forms::ListDesign design = students::StudentListDesign();
        design.inputDialog = [] { return recordedDialog; };
        return design;
    }()) {}
};

// The main window's document area, shown, as the program has it: the task windows open in it
// maximised. With a home screen, the home screen comes in front as a window closes and takes the
// focus, as the program's own does.
class DocumentArea final : public forms::MainWindow {
public:
    explicit DocumentArea(bool withHome) {
        area.resize(1200, 700);
        area.show();
        area.activateWindow();
        if (withHome) home_ = area.addSubWindow(new QWidget, Qt::FramelessWindowHint);
        ShowHome();
    }
    void SetLocked(bool) override {}
    void ShowHome() override {
        if (!home_) return;
        home_->showMaximized();
        area.setActiveSubWindow(home_);
        home_->widget()->setFocus();
    }
    QString UserName() const override { return QStringLiteral("admin"); }
    void OpenChild(QWidget* window) override {
        area.addSubWindow(window, Qt::FramelessWindowHint)->showMaximized();
    }
    QWidget* Owner() override { return &area; }
    QPixmap RibbonBackground() const override { return {}; }
    QColor RibbonBackColor() const override { return Qt::gray; }

    QMdiArea area;

private:
    QMdiSubWindow* home_ = nullptr;
};

const auto column = testing_support::ColumnTexts;
const auto enter = testing_support::Enter;

class StudentListTest : public StudentWindowTest {
protected:
    StudentListTest() { recordedDialog = &dialog; }
    ~StudentListTest() override { recordedDialog = nullptr; }

    TestStudentList* OpenFilled() {
        TestStudentList* list = TestStudentList::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        return list;
    }
    // A backup of the school's file that holds two other students, C01 and C02.
    void MakeBackupOfTwoOtherStudents(QString* backup) {
        *backup = testing_support::MakeDatabase(process.file(QStringLiteral("cadangan.db")));
        {
            db::Connection file = testing_support::OpenFile(*backup);
            ASSERT_TRUE(file.Execute(
                QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('C01', 'Dewi'), ('C02', 'Eka')")));
        }
        ASSERT_TRUE(core::OpenConnection());  // making a file leaves Conn closed
    }
    // The backup put back by hand over the file at the path, as the program runs.
    static void PutBack(const QString& backup) {
        ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(),
                              QFile::encodeName(core::DatabasePath).constData()),
                  0);
    }
    RecordedDialog dialog;
};

TEST_F(StudentListTest, OpensWithItsColumnsAndFillsOnTheFirstTimerTick) {
    TestStudentList* list = TestStudentList::Instance();
    EXPECT_EQ(main.children, std::vector<QWidget*>{list});
    EXPECT_EQ(list->TxtJudul->text(), QStringLiteral("SISWA"));
    EXPECT_EQ(list->Model()->rowCount(), 0);
    EXPECT_TRUE(list->TimerIsiLV1Load->Enabled());
    EXPECT_EQ(list->TimerIsiLV1Load->Interval(), 200);
    QStringList titles;
    for (int c = 0; c < list->Model()->columnCount(); ++c)
        titles << list->Model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"NO", "Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat",
                                   "Keterangan", "Kelas", "Kategori", "TA"}));
    EXPECT_EQ(list->LV1->header()->sectionSize(0), forms::Px(800));
    EXPECT_EQ(list->LV1->header()->sectionSize(2), forms::Px(2500));

    list->TimerIsiLV1Load->Fire();
    testing_support::WaitForReadApart(*list);
    EXPECT_FALSE(list->TimerIsiLV1Load->Enabled());
    // A student without a name is not listed; the code is shown trimmed, ordered as stored.
    EXPECT_EQ(column(*list, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(*list, 1), (QStringList{"S01", "S02", "S03"}));
    EXPECT_EQ(list->Model()->Row(0).storedKey, QStringLiteral(" S01 "));
    EXPECT_EQ(list->SelectedRow(), 0);
}

TEST_F(StudentListTest, AFilterRefillsItsEntriesOnEntryAndTheListOnAPick) {
    TestStudentList* list = OpenFilled();
    forms::ComboBox* jk = list->Filter(0);
    forms::ComboBox* kelas = list->Filter(2);
    ASSERT_EQ(kelas->objectName(), QStringLiteral("TxtKelas"));
    EXPECT_EQ(kelas->Entries(), QStringList{"SEMUA"});

    kelas->SetText(QStringLiteral("XI"));  // typed, not picked: nothing yet
    EXPECT_EQ(column(*list, 1).size(), 3);
    enter(kelas);  // entering resets it and lists the values present, the list unchanged
    EXPECT_EQ(kelas->Text(), QStringLiteral("SEMUA"));
    EXPECT_EQ(kelas->Entries().first(), QStringLiteral("SEMUA"));
    const QStringList entries = kelas->Entries();
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()), (QSet<QString>{"SEMUA", "X", "XI"}));
    EXPECT_EQ(column(*list, 1).size(), 3);

    kelas->PickEntry(kelas->Entries().indexOf(QStringLiteral("X")));
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(column(*list, 1), (QStringList{"S01", "S02"}));

    // A text typed into another filter, not "semua", filters by equality at the next fill.
    jk->SetText(QStringLiteral("p"));
    kelas->PickEntry(kelas->Entries().indexOf(QStringLiteral("X")));
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(column(*list, 1), QStringList{"S01"});
    jk->SetText(QStringLiteral(" Semua "));
    kelas->PickEntry(0);
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(column(*list, 1).size(), 3);
}

TEST_F(StudentListTest, SearchTakesWhatIsTypedAsAValueWithWildcards) {
    Add({"S05", "O'Brien", "L", "", "", "", "", "", "X", "", ""});
    Add({"S06", "Dewi 100%", "P", "", "", "", "", "", "X", "", ""});
    TestStudentList* list = OpenFilled();
    struct Case {
        QString typed;
        QStringList keys;
    } cases[] = {
        {"'", {"S05"}},
        {"O'Brien", {"S05"}},
        {"100%", {"S06"}},
        {"S0_Ci", {"S03"}},
        {"", {"S01", "S02", "S03", "S04", "S05", "S06"}},  // every row, the nameless one too
    };
    for (const Case& c : cases) {
        list->TxtCari->setText(c.typed);
        QTest::keyClick(list->TxtCari, Qt::Key_Return);
        testing_support::WaitForReadApart(*list);
        QStringList keys = column(*list, 1);
        keys.sort();
        EXPECT_EQ(keys, c.keys) << c.typed.toStdString();
    }
    // Entering the box clears only the prompt; the window becoming active puts it back.
    list->Form_Activate();
    EXPECT_EQ(list->TxtCari->text(), QStringLiteral("Cari..."));
    enter(list->TxtCari);
    EXPECT_EQ(list->TxtCari->text(), QString());
    list->TxtCari->setText(QStringLiteral("abc"));
    enter(list->TxtCari);
    EXPECT_EQ(list->TxtCari->text(), QStringLiteral("abc"));
}

// Entries that could not be read are not "no entries": a filter entered while another program
// holds the file keeps those it offered, and lists the values again at the next entry.
TEST_F(StudentListTest, AFilterEnteredWhileTheFileIsHeldKeepsItsEntries) {
    TestStudentList* list = OpenFilled();
    forms::ComboBox* kelas = list->Filter(2);
    enter(kelas);
    const QStringList read = kelas->Entries();
    ASSERT_EQ(read.size(), 3);
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
    {
        db::Connection otherProgram = testing_support::OpenFile(core::DatabasePath);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        list->Tampilkan(2);
        EXPECT_EQ(kelas->Entries(), read);
    }
    Add({"S05", "Dewi", "P", "", "", "", "", "", "XII", "Reguler", "2020/2021"});
    list->Tampilkan(2);
    EXPECT_TRUE(kelas->Entries().contains(QStringLiteral("XII")));
}

TEST_F(StudentListTest, RightsHideTheButtonsAndANoEditRightStopsTheDoubleClick) {
    core::Conn.Execute(QStringLiteral("UPDATE MASTERUSER SET SiswaA = 0, SiswaB = 0, SiswaC = 1"));
    TestStudentList* list = OpenFilled();
    EXPECT_TRUE(list->CmdTambah->isHidden());
    EXPECT_TRUE(list->CmdRubah->isHidden());
    EXPECT_FALSE(list->CmdHapus->isHidden());
    emit list->LV1->doubleClicked(list->Model()->index(0, 1));
    EXPECT_TRUE(dialog.edits.empty());
}

// Rights read while another program holds the file are not known: the window shows no add, edit
// or delete button, nor lets a double-click edit, and reads them again by itself, each time
// waiting only a moment; once the file is free the buttons are those the rights give.
TEST_F(StudentListTest, RightsReadWhileTheFileIsHeldShowNoButtonUntilReadThenAsStored) {
    testing_support::HeldClock clock;
    core::Conn.Execute(QStringLiteral("UPDATE MASTERUSER SET SiswaA = 0, SiswaB = 0, SiswaC = 1"));
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 50")));
    std::optional<db::Connection> otherProgram = testing_support::OpenFile(core::DatabasePath);
    ASSERT_TRUE(otherProgram->Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    TestStudentList* list = TestStudentList::Instance();
    auto buttons = [list] {
        return std::vector<bool>{!list->CmdTambah->isHidden(), !list->CmdRubah->isHidden(),
                                 !list->CmdHapus->isHidden()};
    };
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));
    clock.Retry();
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false})) << "still held, still unknown";
    emit list->LV1->doubleClicked(list->Model()->index(0, 1));
    EXPECT_TRUE(dialog.edits.empty());

    otherProgram.reset();
    clock.Retry();
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, true})) << "the rights as stored";
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 50)
        << "the moment's wait ends with the read";
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StudentListTest, AnUnknownUserGetsEveryButton) {
    main.user = QStringLiteral("tamu");
    core::Conn.Execute(QStringLiteral("UPDATE MASTERUSER SET SiswaA = 0, SiswaB = 0, SiswaC = 0"));
    TestStudentList* list = OpenFilled();
    EXPECT_FALSE(list->CmdTambah->isHidden());
    EXPECT_FALSE(list->CmdRubah->isHidden());
    EXPECT_FALSE(list->CmdHapus->isHidden());
}

TEST_F(StudentListTest, EditReadsTheRecordByItsStoredKey) {
    TestStudentList* list = OpenFilled();
    emit list->LV1->doubleClicked(list->Model()->index(0, 1));  // " S01 ", shown as S01
    ASSERT_EQ(dialog.edits.size(), 1u);
    ASSERT_TRUE(dialog.edits[0]);
    EXPECT_EQ(dialog.edits[0]->Value(QStringLiteral("Nama")).toString(), QStringLiteral("Ani"));
    list->Tambah();
    EXPECT_EQ(dialog.adds, 1);
}

TEST_F(StudentListTest, DeleteAsksTwiceAndRemovesTheRowOnlyWhenTheRecordWent) {
    TestStudentList* list = OpenFilled();
    list->LV1->setCurrentIndex(list->Model()->index(1, 0));  // S02
    const QString first = QStringLiteral(
        "Apakah anda yakin akan menghapus data berikut:\r\n\r\nS02\r\nBudi\r\nL\r\nBandung\r\n"
        "7/3/2010\r\nIslam\r\nJl. Mawar\r\n\r\nX\r\n\r\n\r\nJika yakin HAPUS silakan klik YES\r\n\r\n");

    testing_support::ExpectDeleteAskedTwiceAndRefused(*list, dialogs, first, 3);

    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(column(*list, 0), (QStringList{"1", "3"}));  // the numbers keep their gap
    EXPECT_TRUE(list->TxtInformasi->isVisibleTo(list));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Data telah dihapus"));
    EXPECT_TRUE(list->TimerInformasi->Enabled());
    list->TimerInformasi->Fire();
    EXPECT_FALSE(list->TxtInformasi->isVisibleTo(list));
    EXPECT_FALSE(list->TimerInformasi->Enabled());
    EXPECT_FALSE(core::Conn.Scalar(QStringLiteral("SELECT 1 FROM MasterSiswa WHERE Kode = 'S02'")).isValid());

    // A key stored with blanks is deleted as stored.
    list->LV1->setCurrentIndex(list->Model()->index(0, 0));
    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(column(*list, 1), QStringList{"S03"});

    // Gone from the table meanwhile: the row stays and the user is told.
    core::Conn.Execute(QStringLiteral("DELETE FROM MasterSiswa WHERE Kode = 'S03'"));
    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(column(*list, 1), QStringList{"S03"});
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("    Data tidak berhasil dihapus, mungkin data sudah tidak ada   "));
    EXPECT_EQ(dialogs.messages().back().title, QString());

    // Held by another program past the wait: the row stays, and the user is told why.
    core::Conn.Execute(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('S03', 'Citra')"));
    core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20"));
    db::Connection otherProgram = testing_support::OpenFile(core::DatabasePath);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN IMMEDIATE")));
    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(column(*list, 1), QStringList{"S03"});
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("    Data tidak berhasil dihapus   \r\n    Sebab: database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)   "));
}

// A backup put back by hand while the program runs: the list opened again afterwards shows and
// deletes the students of the file now at the path.
TEST_F(StudentListTest, AListOpenedAfterTheFileWasReplacedWorksOnTheNewFile) {
    QString backup;
    ASSERT_NO_FATAL_FAILURE(MakeBackupOfTwoOtherStudents(&backup));
    TestStudentList* list = OpenFilled();
    ASSERT_FALSE(column(*list, 1).contains(QStringLiteral("C01")));
    list->CmdKeluar->Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NO_FATAL_FAILURE(PutBack(backup));

    list = OpenFilled();
    EXPECT_EQ(column(*list, 1), (QStringList{"C01", "C02"}));
    list->LV1->setCurrentIndex(list->LV1->model()->index(0, 1));
    dialogs.answerNext(MessageAnswer::Yes);
    dialogs.answerNext(MessageAnswer::Yes);
    list->Hapus();
    EXPECT_EQ(column(*list, 1), QStringList{"C02"});
    db::Connection file = testing_support::OpenFile(core::DatabasePath);
    EXPECT_EQ(file.Scalar(QStringLiteral("SELECT COUNT(*) FROM MasterSiswa")).toInt(), 1);
}

// A list left open while a backup was put back by hand: its export holds the students of the file
// now at the path, as its next fill would.
TEST_F(StudentListTest, AnExportAfterTheFileWasReplacedHoldsTheNewFilesRows) {
    testing_support::RecordedDesktop desktop;
    QString backup;
    ASSERT_NO_FATAL_FAILURE(MakeBackupOfTwoOtherStudents(&backup));
    TestStudentList* list = OpenFilled();
    ASSERT_FALSE(column(*list, 1).contains(QStringLiteral("C01")));
    ASSERT_NO_FATAL_FAILURE(PutBack(backup));

    list->CmdEksport->Click();

    ASSERT_EQ(desktop.opened().size(), 1u);
    const platform::workbook::ReadResult read = platform::workbook::ReadWorkbook(desktop.opened().front());
    ASSERT_TRUE(read.workbook) << read.message.toStdString();
    QStringList codes;
    for (std::size_t r = 1; r < read.workbook->sheets.at(0).rows.size(); ++r)
        codes << read.workbook->sheets[0].rows[r].at(0).toString();
    EXPECT_EQ(codes, (QStringList{"C01", "C02"}));
}

TEST_F(StudentListTest, EditAndDeleteDoNothingOnAnEmptyList) {
    core::Conn.Execute(QStringLiteral("DELETE FROM MasterSiswa"));
    TestStudentList* list = OpenFilled();
    list->Rubah();
    list->Hapus();
    EXPECT_TRUE(dialog.edits.empty());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StudentListTest, CloseBringsTheHomeScreenAndUnloads) {
    TestStudentList* list = OpenFilled();
    list->CmdKeluar->Click();
    EXPECT_EQ(main.homeShown, 1);
    EXPECT_EQ(TestStudentList::IfLoaded(), nullptr);
}

TEST_F(StudentListTest, OpensInTheMainWindowWithTheListFocusedAndNoFilterEntered) {
    DocumentArea documentArea(false);
    QMdiArea& area = documentArea.area;
    forms::SetMainWindow(&documentArea);

    TestStudentList::SetFocus();
    TestStudentList* list = TestStudentList::IfLoaded();
    QCoreApplication::processEvents();
    for (int i = 0; i < list->FilterCount(); ++i)
        EXPECT_EQ(list->Filter(i)->Entries(), QStringList{"SEMUA"}) << i;  // none was entered
    EXPECT_EQ(QApplication::focusWidget(), list->LV1);
    EXPECT_EQ(area.activeSubWindow(), list->parentWidget());

    // Coming back from another child window puts the search prompt back.
    list->TxtCari->setText(QStringLiteral("budi"));
    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    other->show();
    area.setActiveSubWindow(other);
    TestStudentList::SetFocus();
    EXPECT_EQ(list->TxtCari->text(), QStringLiteral("Cari..."));

    // Closing takes the window's frame with it.
    list->Keluar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(area.subWindowList().size(), 1);
    forms::SetMainWindow(&main);
}

// Tutup clicked with the mouse in the main window's document area: as the home screen comes in
// front, the focus moves on from the button to the next control, a filter box. Closing reads
// nothing: the box lists no entries, and no wait could come of it while another program holds
// the file.
TEST_F(StudentListTest, ClosingTheListReadsNoFilterEntries) {
    DocumentArea documentArea(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&documentArea.area));
    forms::SetMainWindow(&documentArea);

    TestStudentList::SetFocus();
    TestStudentList* list = TestStudentList::IfLoaded();
    list->TimerIsiLV1Load->Fire();
    testing_support::WaitForReadApart(*list);
    QCoreApplication::processEvents();
    std::vector<int> entered(size_t(list->FilterCount()), 0);
    for (int i = 0; i < list->FilterCount(); ++i)
        QObject::connect(list->Filter(i), &forms::ComboBox::GotFocus, [&entered, i] { ++entered[size_t(i)]; });
    QTest::mouseClick(list->CmdKeluar, Qt::LeftButton);
    ASSERT_EQ(TestStudentList::IfLoaded(), nullptr);
    EXPECT_EQ(std::count(entered.begin(), entered.end(), 1), 1) << "the focus passed through a filter box";
    for (int i = 0; i < list->FilterCount(); ++i) {
        EXPECT_EQ(list->Filter(i)->Entries(), QStringList{"SEMUA"}) << "read on closing: " << i;
        EXPECT_EQ(list->Filter(i)->toolTip(), QString());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    forms::SetMainWindow(&main);
}

TEST_F(StudentListTest, ARowWhoseKeyMovedAheadIsNotReadTwice) {
    AddNumbered(600);
    TestStudentList* list = OpenFilled();
    ASSERT_LT(list->Model()->RowsHeld(), list->Model()->rowCount());
    // An edit moves the first row's record to a key the open statement has not reached yet.
    core::Conn.Execute(QStringLiteral("UPDATE MasterSiswa SET Kode = 'ZZZ' WHERE Kode = ' S01 '"));
    list->RewriteSelectedRow({"ZZZ", "Ani"}, QStringLiteral("ZZZ"));
    list->Model()->FetchAll();
    EXPECT_EQ(column(*list, 1).count(QStringLiteral("ZZZ")), 1);
    EXPECT_EQ(list->Model()->rowCount(), 603);
}

TEST_F(StudentListTest, ALongListHoldsEveryRowAtOnceButReadsOnlyWhatTheViewAsksFor) {
    AddNumbered(1000);
    TestStudentList* list = OpenFilled();
    EXPECT_EQ(list->Model()->rowCount(), 1003);  // the scroll bar covers the whole list at once
    EXPECT_LT(list->Model()->RowsHeld(), 1003);
    EXPECT_EQ(list->Model()->index(1002, 0).data().toString(), QStringLiteral("1003"));
    list->Model()->ReadRows(1002, 1002);  // the view scrolled to the end
    EXPECT_EQ(list->Model()->index(1002, 1).data().toString(), QStringLiteral("S03"));
    EXPECT_LT(list->Model()->RowsHeld(), 1003);
}

// Another program drops a column of the students' table, then renames the table, while the list
// stands open with its first rows read. The rows read after the drop show each value under its
// own title, and the delete question quotes them so; the rows of a table gone cannot be read
// until the next fill, and the line says so without promising to read them again by itself.
TEST_F(StudentListTest, AListWhoseTableLosesAColumnOrItsNameWhileOpenShowsNoValueUnderAnotherTitle) {
    AddNumbered(600);
    TestStudentList* list = OpenFilled();
    forms::ListModel* model = list->Model();
    ASSERT_EQ(model->rowCount(), 603);
    ASSERT_EQ(model->Row(0).cells.value(1), QStringLiteral("Ani"));
    const int last = model->rowCount() - 1;  // S03, in a window not read yet
    ASSERT_EQ(model->Reading().Held(last), nullptr);

    testing_support::RunOn(core::DatabasePath, QStringLiteral("ALTER TABLE MasterSiswa DROP COLUMN JK"));
    list->LV1->setCurrentIndex(model->index(last, 0));
    EXPECT_EQ(model->Row(last).cells, (QStringList{"S03", "Citra", "", "Bogor", "", "Kristen", "", "pindahan",
                                                   "XI", "Reguler", "2020/2021"}))
        << "JK is gone: no value under its title, and every other value under its own";
    dialogs.answerNext(MessageAnswer::No);
    list->Hapus();
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Apakah anda yakin akan menghapus data berikut:\r\n\r\nS03\r\nCitra\r\n\r\n"
                             "Bogor\r\n\r\nKristen\r\n\r\npindahan\r\nXI\r\n\r\n\r\n"
                             "Jika yakin HAPUS silakan klik YES\r\n\r\n"));

    testing_support::RunOn(core::DatabasePath, QStringLiteral("ALTER TABLE MasterSiswa RENAME TO SiswaLama"));
    const int middle = 300;  // a window not read yet
    EXPECT_FALSE(model->Row(middle).present);
    QCoreApplication::processEvents();  // what the list found is told once the program is idle
    EXPECT_EQ(list->LV1->Warning(),
              QStringLiteral("Data SISWA pada baris yang kosong tidak bisa dibaca. Sebab: no such table: "
                             "MASTERSiswa   "));
}

}  // namespace

namespace {

// The student list as a person sees it after an export: the whole path can be read, in front of
// the buttons; one student's address holds line breaks, and every row is still one line high.
TEST_F(StudentListTest, ScreenshotAfterAnExportWithAnAddressOfThreeLines) {
    testing_support::RecordedDesktop desktop;
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("UPDATE MasterSiswa SET Alamat = ? WHERE Kode = ' S01 '"),
                                   {QStringLiteral("Jl. Melati 12\r\nRT 03 RW 05\r\nBandung")}));
    AddNumbered(40);
    TestStudentList* list = TestStudentList::Instance();
    list->resize(1280, 560);
    list->TimerIsiLV1Load->Fire();
    testing_support::WaitForReadApart(*list);
    list->CmdEksport->Click();
    ASSERT_EQ(desktop.opened().size(), 1u);
    EXPECT_TRUE(list->TxtInformasi->text().endsWith(QDir::toNativeSeparators(desktop.opened().first())));
    const QPixmap shown = list->grab();
    for (int r = 0; r < list->Model()->rowCount(); ++r)
        EXPECT_EQ(list->LV1->rowHeight(r), list->LV1->rowHeight(0)) << r;
    const QString path = QDir(testing_support::TestOutputFolder(QStringLiteral("students")))
                             .filePath(QStringLiteral("student_list_export.png"));
    ASSERT_TRUE(shown.save(path));
    const QString mark(QChar(0x21B5));
    auto* delegate = qobject_cast<QStyledItemDelegate*>(list->LV1->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->displayText(list->Model()->index(0, 7).data(), QLocale()),
              "Jl. Melati 12" + mark + "RT 03 RW 05" + mark + "Bandung");
    // The address column widened, as the user drags it: the breaks show as marks on the line.
    list->LV1->header()->resizeSection(7, 300);
    ASSERT_TRUE(list->grab().save(QDir(testing_support::TestOutputFolder(QStringLiteral("students")))
                                      .filePath(QStringLiteral("student_list_line_breaks.png"))));
}

}  // namespace
