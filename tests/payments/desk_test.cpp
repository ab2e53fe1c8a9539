// The payment desk as a cashier uses it: look-ups, the student's bills, the grid and its totals,
// the save, the receipt, and the two pickers writing into the desk.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

#include "controls/gloss_button.h"
#include "core/globals.h"
#include "core/money.h"
#include "core/read_outcome.h"
#include "forms/report_list.h"
#include "forms/single_window.h"
#include "forms/window_timer.h"
#include "payments/cc_pembayaran.h"
#include "payments/pickers.h"
#include "platform/desktop/desktop.h"
#include "tests/support/damaged_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"
#include "tests/support/full_disk_vfs.h"
#include "tests/support/printers.h"
#include "tests/support/qstring_print.h"
#include "tests/support/held_clock.h"
#include "tests/support/still_watch.h"

using namespace testing_support;
using payments::CcPembayaran;
using payments::CcPembayaranSiswa;
using payments::CcPembayaranTagihan;

namespace {

// Runs three rounds of posted events and deferred deletes, because a handler run in one round can
// post more work or schedule a deleteLater. A single round could leave a closed picker alive, or a
// pick not yet written into the desk, when the test goes on to check.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Joins each top-level row's cells with '|' in column order, so a whole list compares as one
// QStringList; child items are never visited. A row of 1, T-0701, SPP Juli, ... becomes
// "1|T-0701|SPP Juli|...", and an empty last cell leaves a trailing bar, as in the T-BUKU row.
QStringList rowsOf(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Gives the text of one column for each top-level row, top to bottom. The tests use index 1 for
// bill and student codes, index 0 for row numbers and index 3 for amounts.
QStringList column(const QTreeWidget* list, int index) {
    QStringList cells;
    for (int i = 0; i < list->topLevelItemCount(); ++i) cells << list->topLevelItem(i)->text(index);
    return cells;
}

// A click as the mouse gives it: a disabled button raises nothing.
void click(controls::GlossButton* button) {
    // The click lands at the button's centre through Qt's mouse events. The widget's own enabled
    // state therefore decides whether anything runs, which a direct call to the handler would not.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// A box emptied and typed into key by key, as the cashier does; the desk reacts to every key.
void type(QLineEdit* box, const QString& text) {
    // Select-all followed by Delete empties the box through a key. Any handler tied to text
    // changes sees the empty text before the first typed character arrives.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // QTest's key names reach only ASCII: a letter beyond it is sent as the text of a key.
    for (const QChar c : text) {
        // Characters below 0x80 go through keyClick as a char. Any other character is sent as an
        // unknown key that carries it as text, as with the accented codes in
        // MasukkanTellsCodesApartAsTheDatabaseDoes.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// CETAK pressed, and the receipt's outcome waited for: the print goes out apart from the desk.
void printReceipt(CcPembayaran* d) {
    // The click can return while the print is still running, so the wait below polls Printing()
    // while the event loop turns.
    click(d->CmdCetak);
    // A timeout after 60 seconds fails this check but does not end the test, so the later checks
    // still run against whatever state the desk reached.
    EXPECT_TRUE(QTest::qWaitFor([d] { return !d->Printing(); }, 60000));
}

// Returns true only while an override cursor is set and its shape is the wait cursor. With no
// override set, overrideCursor() is null and the result is false.
bool waitCursorShown() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// The colour a box is painted in, away from its text and its frame.
QColor backgroundOf(QLineEdit* box) {
    // Renders the box as it stands and samples the pixel 6 pixels in from the right edge at half
    // height. That point is clear of the left-aligned text and the frame, so the colour returned
    // is the background.
    const QImage image = box->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() / 2);
}

// The background expected of boxes no one types into, and of the entry boxes once a save locks the
// desk. It is compared exactly against backgroundOf.
const QColor kReadOnlyColour(200, 226, 255);

// Builds the expected box text for a bill whose stored amount the money rule cannot read. %1 takes
// the bill code and %2 the amount exactly as stored, with the CRLF breaks and space padding the
// box text carries.
QString billAmountRefused(const char* bill, const QString& stored) {
    return QStringLiteral(
               "    Tagihan %1 tidak bisa dimasukkan, jumlahnya tertulis \"%2\".   \r\n"
               "    Jumlah tagihan harus angka saja, tanpa titik, koma atau Rp, paling banyak 12 "
               "angka.   \r\n"
               "    Perbaiki jumlahnya di DAFTAR TAGIHAN, lalu masukkan lagi.   ")
        .arg(QLatin1String(bill), stored);
}

// Whether the window paints once asked to: the event loop is not held by the work under way.
bool paintsWhenAsked(QWidget& window) {
    int painted = 0;
    // The filter counts Paint events and returns false, so every paint still reaches the window.
    struct PaintCount : QObject {
        int* count;
        explicit PaintCount(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++*count;
            return false;
        }
    } paintCount(&painted);
    // The filter sits on the window itself, so only that window's paints are counted, not those of
    // its children.
    window.installEventFilter(&paintCount);
    // update() only schedules a repaint. The paint arrives only if the event loop is free to run
    // during qWaitFor, which is what the result shows.
    window.update();
    const bool paintedNow = QTest::qWaitFor([&] { return painted > 0; }, 60000);
    // The filter is removed before returning, because paintCount lives on this stack frame and
    // ends with it.
    window.removeEventFilter(&paintCount);
    return paintedNow;
}

// Each test gets a fresh database file in a recorded process folder, seeded with two students and
// six bills. It also gets recorded message boxes, test printers and a fixed clock. The desk is a
// single window reached through desk() and unloaded again in the destructor.
class DeskTest : public ::testing::Test {
protected:
    DeskTest() {
        // core::DatabasePath is a global the desk reads, so it is set before any test opens the
        // desk. db is the test's own connection, used to seed rows and to read back what a save
        // wrote.
        core::DatabasePath = MakeDatabase(process.file(QStringLiteral("sekolah.db")));
        db = OpenFile(core::DatabasePath);
        AddStudent(db, {QStringLiteral("12"), QStringLiteral("Ani Lestari")});
        AddStudent(db, {QStringLiteral("123"), QStringLiteral("Budi Santoso"),
                        QStringLiteral("XI-B"), QStringLiteral("Jl. Kenanga 3"),
                        QStringLiteral("Beasiswa"), QStringLiteral("2025/2026")});
        // Student 12's readable unpaid bills are T-0701 at 150, T-0801 at 25 and T-BUKU at 40.
        // T-0901, stored as "150.000", is unpaid but unreadable by the money rule. T-0601 is paid.
        BillRow july{QStringLiteral("T-0701"), QStringLiteral("12"), QStringLiteral("SPP Juli")};
        july.jumlah = QStringLiteral("150");
        AddBill(db, july);
        // Entered with a thousands point: the money rule reads no amount in it.
        BillRow september{QStringLiteral("T-0901"), QStringLiteral("12"),
                          QStringLiteral("SPP September")};
        september.jumlah = QStringLiteral("150.000");
        AddBill(db, september);
        BillRow august{QStringLiteral("T-0801"), QStringLiteral("12"),
                       QStringLiteral("SPP Agustus")};
        august.jumlah = QStringLiteral("25");
        AddBill(db, august);
        BillRow june{QStringLiteral("T-0601"), QStringLiteral("12"), QStringLiteral("SPP Juni")};
        // A paid bill lists in the second block of the bill list, and MASUKKAN refuses it.
        june.status = QStringLiteral("LUNAS");
        AddBill(db, june);
        BillRow book{QStringLiteral("T-BUKU"), QStringLiteral("12"), QStringLiteral("Buku")};
        // An empty status counts with the unpaid bills. The desk lists this bill in the unpaid
        // block and takes it into the grid.
        book.status = QString();
        book.jumlah = QStringLiteral("40");
        AddBill(db, book);
        // Student 123's only bill, used wherever a bill belongs to a student other than the one
        // looked up.
        AddBill(db, {QStringLiteral("T-0701-B"), QStringLiteral("123")});
    }
    // Every window is unloaded and settled in the body, which runs before the members are
    // destroyed. Windows and pickers therefore end while the recorded dialogs, printers and clock
    // still exist.
    ~DeskTest() override {
        forms::UnloadAllWindows();
        settle();
    }

    // SetFocus is called before Instance. Tests keep the returned raw pointer without owning it;
    // the window lives until UnloadAllWindows or CcPembayaran::Unload.
    CcPembayaran* desk() {
        CcPembayaran::SetFocus();
        return CcPembayaran::Instance();
    }

    // Student 12 with two bills in the grid and 200 paid.
    CcPembayaran* deskReadyToSave() {
        // Fills the desk with setText rather than keys, and each setText on the bill code runs the
        // bill look-up before the click inserts the bill. The total is 150 + 25 = 175, so paying
        // 200 leaves change of 25 and a save passes every check.
        CcPembayaran* d = desk();
        d->TxtSiswaKode->setText(QStringLiteral("12"));
        for (const char* code : {"T-0701", "T-0801"}) {
            d->TxtTagihanKode->setText(QString::fromLatin1(code));
            click(d->CmdTagihanInsert);
        }
        d->TxtTagihanBayar->setText(QStringLiteral("200"));
        return d;
    }

    // Rows enough after the fixture's own for the student and bill tables to span several
    // pages, so that spoiling a table's first page of rows spoils the fixture's rows and leaves
    // the last ones readable: student ZZ with bills TZZ-01 and TZZ-02, and bill TZZ-12 of
    // student 12.
    void addRowsBeyondTheFirstPage() {
        // A single transaction covers the 604 inserts. If the commit fails, ASSERT_TRUE ends only
        // this helper, not the calling test.
        db::Transaction transaction(db);
        for (int i = 0; i < 300; ++i) {
            // The number is zero-padded to three digits, so i = 7 gives "007". Students run from
            // Z000 to Z299, with bills TZ-000 to TZ-299.
            const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            AddStudent(db, {QStringLiteral("Z") + number, QStringLiteral("Siswa ") + number});
            AddBill(db, {QStringLiteral("TZ-") + number, QStringLiteral("Z") + number});
        }
        // Student ZZ, its two bills and bill TZZ-12 are written last, so their rows lie past the
        // first page that damageFirstRows spoils.
        AddStudent(db, {QStringLiteral("ZZ"), QStringLiteral("Zaenal")});
        for (const char* code : {"TZZ-01", "TZZ-02"})
            AddBill(db, {QString::fromLatin1(code), QStringLiteral("ZZ")});
        BillRow late{QStringLiteral("TZZ-12"), QStringLiteral("12"), QStringLiteral("SPP Lain")};
        late.jumlah = QStringLiteral("60");
        AddBill(db, late);
        ASSERT_TRUE(transaction.Commit());
    }
    // Spoils the first page of rows of a table, with no connection open on the file.
    void damageFirstRows(const char* table) {
        // Assigning an empty Connection closes the test's own handle before the file is changed
        // underneath it. A failed damage call ends only this helper; afterwards the test's
        // connection reopens on the damaged file.
        db = db::Connection();
        ASSERT_NE(DamageTablePage(core::DatabasePath, QLatin1String(table), DamagedPage::Leaf), 0);
        db = OpenFile(core::DatabasePath);
    }

    // Counts the rows in TrsKas. A saved two-bill grid writes 2 rows, one per bill, and a refused
    // save leaves the count unchanged.
    int cashRows() { return db.Scalar(QStringLiteral("SELECT count(*) FROM TrsKas")).toInt(); }
    // The column name is pasted into the SQL through %1, while the bill code is bound as a
    // parameter.
    QString stored(const char* bill, const char* column) {
        return db
            .Scalar(QStringLiteral("SELECT %1 FROM TrsTagihan WHERE Kode = ?")
                        .arg(QLatin1String(column)),
                    {QString::fromLatin1(bill)})
            .toString();
    }
    // Every message box since the last call.
    std::vector<platform::MessageRequest> newMessages() {
        // Copies the messages recorded after index seen_, then moves seen_ to the end, so each
        // message box is returned by one call only. The first call returns every box since the
        // fixture began.
        std::vector<platform::MessageRequest> fresh(dialogs.messages().begin() + long(seen_),
                                                    dialogs.messages().end());
        seen_ = dialogs.messages().size();
        return fresh;
    }

    // Declared first, so destroyed last: after db, the clock, the printers, the process folder and
    // the dialogs.
    CleanGlobals globals;
    RecordedDialogs dialogs;
    // How many recorded messages newMessages has already handed out.
    size_t seen_ = 0;
    RecordedProcess process;
    TestPrinters printers;
    // Every test reads this fixed time, which the receipt prints down to the minute.
    FixedClock clock{QDateTime(QDate(2026, 8, 3), QTime(9, 15, 42))};
    db::Connection db;
};

}  // namespace

// A fresh desk has CETAK off until a save, SIMPAN on and the status line hidden. The font-size box
// stands at 8 of its 10 entries and the print size is KECIL. Both lists carry the same eight
// column titles, and only the student code, bill code and payment boxes accept typing.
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
    // Codes are trimmed, so "  123 " finds 123, and matched whole, so "1" finds nobody although 12
    // and 123 start with it. A quote or a percent sign finds nobody either, so the code is matched
    // as text rather than as SQL or a pattern.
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
    // Look-ups only read: none of them writes a cash row.
    EXPECT_EQ(cashRows(), 0);
}

TEST_F(DeskTest, TheKeystrokeThatCompletesACodeSendsTheNextOneToTheBillCode) {
    CcPembayaran* d = desk();
    d->TxtSiswaKode->setFocus();
    // Each key goes to whichever widget has focus. Once "12" finds a student, focus moves to the
    // bill code, so the third key, "3", lands there and student 123 is never looked up.
    for (char key : std::string("123")) QTest::keyClick(d->focusWidget(), key);
    EXPECT_EQ(d->TxtSiswaKode->text(), QStringLiteral("12"));
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Ani Lestari"));
    EXPECT_EQ(d->TxtTagihanKode->text(), QStringLiteral("3"));
}

TEST_F(DeskTest, TheStudentsBillsShowTheUnpaidBlockThenThePaidOne) {
    CcPembayaran* d = desk();
    // The unpaid block comes first, numbered 1 to 4 in code order, and includes T-BUKU with its
    // empty status. The paid block follows, and its numbering starts again at 1. Amounts show as
    // stored, so "150.000" appears unchanged.
    d->TxtSiswaKode->setText(QStringLiteral(" 12 "));
    EXPECT_EQ(rowsOf(d->LV0),
              (QStringList{"1|T-0701|SPP Juli|150|4101|SPP|Perbulan|belum lunas",
                           "2|T-0801|SPP Agustus|25|4101|SPP|Perbulan|belum lunas",
                           "3|T-0901|SPP September|150.000|4101|SPP|Perbulan|belum lunas",
                           "4|T-BUKU|Buku|40|4101|SPP|Perbulan|",
                           "1|T-0601|SPP Juni|150000|4101|SPP|Perbulan|LUNAS"}));
}

TEST_F(DeskTest, EveryStudentLookUpRefreshesTheBillsEvenForTheSameName) {
    // Student 77 shares student 12's name, yet switching to it must still reload the bill list. A
    // code that finds nobody empties the list.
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
    // With no bill looked up, MASUKKAN adds nothing and shows no status message.
    click(d->CmdTagihanInsert);
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0) << "nothing shown, nothing added";
    EXPECT_FALSE(d->LblInfo->isVisible());

    // The bill code is trimmed and matched without regard to case, and the grid keeps the code as
    // typed: lower-case "t-0701".
    d->TxtTagihanKode->setText(QStringLiteral(" t-0701 "));
    EXPECT_EQ(d->TxtTagihanNama->text(), QStringLiteral("SPP Juli"));
    // After a bill is found, focus moves to MASUKKAN.
    EXPECT_EQ(d->focusWidget(), d->CmdTagihanInsert);
    click(d->CmdTagihanInsert);
    EXPECT_EQ(rowsOf(d->LV1), QStringList{"1|t-0701|SPP Juli|150|4101|SPP|Perbulan|belum lunas"});
    // Once the bill is in the grid, the bill code and the bill's shown fields are cleared for the
    // next code.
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
    // A second copy of a bill and an already paid bill are both refused on the status line, and
    // the grid keeps its single row.
    for (const Case& c : refused) {
        d->TxtTagihanKode->setText(QString::fromLatin1(c.code));
        click(d->CmdTagihanInsert);
        EXPECT_EQ(d->LV1->topLevelItemCount(), 1) << c.code;
        EXPECT_TRUE(d->LblInfo->isVisible()) << c.code;
        EXPECT_EQ(d->LblInfo->text(), QLatin1String(c.message));
    }
    // T-BUKU, with its empty status, goes in as row 2.
    d->TxtTagihanKode->setText(QStringLiteral("T-BUKU"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(column(d->LV1, 0), (QStringList{"1", "2"})) << "a bill without a status is unpaid";
}

TEST_F(DeskTest, TotalsChangeAndWordsFollowTheGridAndThePayment) {
    CcPembayaran* d = deskReadyToSave();
    // The total is 150 + 25 = 175 and the change is 200 - 175 = 25. The words under the total
    // spell out 175.
    EXPECT_EQ(d->TxtTagihanTotal->text(), QStringLiteral("175"));
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("25"));
    EXPECT_EQ(d->LblTagihanTotal->text(), QStringLiteral("Seratus Tujuh Puluh Lima"));
    // Typed key by key with a space inside. The change of 825 shows the space is ignored: 1000 -
    // 175.
    type(d->TxtTagihanBayar, QStringLiteral("1 000"));
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("825"));
    // No amount by the money rule gives no change (read the old way, 1.500 gave -173.5).
    for (const char* paid : {"1.500", "200.7", "-5", "Rp 200", "1000000000000"}) {
        type(d->TxtTagihanBayar, QLatin1String(paid));
        EXPECT_TRUE(d->TxtTagihanKembali->text().isEmpty()) << paid;
        EXPECT_EQ(d->TxtTagihanTotal->text(), QStringLiteral("175")) << paid;
    }
    // An empty payment counts as zero, so the change is 0 - 175 = -175.
    d->TxtTagihanBayar->clear();
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("-175"));

    // BARU empties the grid. With no total, a payment of 5000 produces no total, no change and no
    // words.
    click(d->CmdBaru);
    d->TxtTagihanBayar->setText(QStringLiteral("5000"));
    EXPECT_TRUE(d->TxtTagihanTotal->text().isEmpty());
    EXPECT_TRUE(d->TxtTagihanKembali->text().isEmpty());
    EXPECT_TRUE(d->LblTagihanTotal->text().isEmpty());
}

TEST_F(DeskTest, SimpanRefusesInTheOrderOfItsChecksAndWritesNothing) {
    // Each case starts from a desk that would save and breaks one thing, so the message names the
    // check that stopped it.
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
    };
    // deskReadyToSave returns the same single desk on every pass. BARU at the end of each pass
    // empties it for the next case.
    for (const Case& c : cases) {
        CcPembayaran* d = deskReadyToSave();
        c.arrange(d);
        click(d->CmdSimpan);
        EXPECT_EQ(d->LblInfo->text(), QLatin1String(c.message)) << c.label;
        EXPECT_FALSE(d->Locked()) << c.label;
        EXPECT_FALSE(d->CmdCetak->Enabled()) << c.label;
        EXPECT_EQ(cashRows(), 0) << c.label;
        // These refusals appear on the status line only. newMessages also moves past any box, so
        // the next case starts clean.
        EXPECT_TRUE(newMessages().empty()) << c.label << ": told on the status line";
        click(d->CmdBaru);
    }
}

TEST_F(DeskTest, ASavedPaymentLocksTheDeskAndEnablesCetak) {
    CcPembayaran* d = deskReadyToSave();
    const std::vector<QLineEdit*> entries = {d->TxtSiswaKode, d->TxtTagihanKode,
                                             d->TxtTagihanBayar};
    // Entry boxes are white before the save and take the read-only colour after it.
    for (QLineEdit* entry : entries) EXPECT_EQ(backgroundOf(entry), QColor(Qt::white));
    // Paying exactly the total, 175, gives change of 0 and passes the not-enough check.
    d->TxtTagihanBayar->setText(QStringLiteral("175"));
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Transaksi berhasil disimpan"));
    EXPECT_TRUE(d->Locked());
    // Locked boxes look like the boxes no one types into.
    for (QLineEdit* entry : entries) EXPECT_EQ(backgroundOf(entry), kReadOnlyColour);
    EXPECT_EQ(backgroundOf(d->TxtSiswaNama), kReadOnlyColour);
    EXPECT_TRUE(d->CmdCetak->Enabled());
    EXPECT_FALSE(d->CmdSimpan->Enabled());
    for (QWidget* entry :
         {static_cast<QWidget*>(d->TxtSiswaKode), static_cast<QWidget*>(d->TxtTagihanKode),
          static_cast<QWidget*>(d->TxtTagihanBayar)})
        EXPECT_FALSE(entry->isEnabled());
    // One cash row is written for each bill in the grid.
    EXPECT_EQ(cashRows(), 2);
    EXPECT_EQ(d->LV1->topLevelItemCount(), 2) << "the grid stays for the receipt";
    // SIMPAN is disabled once the desk is locked, so this click runs nothing.
    click(d->CmdSimpan);
    EXPECT_EQ(cashRows(), 2) << "a locked desk saves nothing twice";

    // Firing the info timer hides the save message.
    d->TimerInfo->Fire();
    EXPECT_FALSE(d->LblInfo->isVisible());

    // BARU unlocks the desk and empties everything, including the grid and the bill list.
    click(d->CmdBaru);
    EXPECT_FALSE(d->Locked());
    for (QLineEdit* entry : entries) EXPECT_EQ(backgroundOf(entry), QColor(Qt::white));
    EXPECT_FALSE(d->CmdCetak->Enabled());
    EXPECT_TRUE(d->TxtSiswaKode->isEnabled());
    EXPECT_TRUE(d->TxtSiswaKode->text().isEmpty());
    EXPECT_EQ(d->LV0->topLevelItemCount() + d->LV1->topLevelItemCount(), 0);
    EXPECT_TRUE(d->TxtTagihanBayar->text().isEmpty());
}

TEST_F(DeskTest, ABillPaidAtAnotherDeskMeanwhileLeavesThisDeskAsItWas) {
    CcPembayaran* d = deskReadyToSave();
    // Written through the test's own connection between filling the grid and saving, as another
    // desk would do.
    db.Execute(QStringLiteral("UPDATE TrsTagihan SET Status = 'Lunas' WHERE Kode = 'T-0801'"));
    click(d->CmdSimpan);
    // This refusal comes in a message box, not on the status line.
    const auto told = newMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, QStringLiteral("Tagihan T-0801 sudah lunas, transaksi tidak disimpan"));
    EXPECT_FALSE(d->Locked());
    EXPECT_FALSE(d->CmdCetak->Enabled());
    EXPECT_EQ(cashRows(), 0);
    // T-0701 stays unpaid even though nothing was wrong with it: the refusal writes nothing at
    // all.
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT Status FROM TrsTagihan WHERE Kode = 'T-0701'")).toString(),
        QStringLiteral("belum lunas"));
    // The transaction stays on the desk, open for input, so the cashier can retry it.
    EXPECT_EQ(column(d->LV1, 1), (QStringList{"T-0701", "T-0801"}));
    EXPECT_EQ(d->TxtTagihanBayar->text(), QStringLiteral("200"));
    EXPECT_EQ(d->TxtTagihanTotal->text(), QStringLiteral("175"));
    EXPECT_TRUE(d->CmdSimpan->Enabled());
    EXPECT_TRUE(d->TxtSiswaKode->isEnabled());

    // Once the bill is unpaid again, the same still-filled desk saves on the next press.
    db.Execute(QStringLiteral("UPDATE TrsTagihan SET Status = 'belum lunas' WHERE Kode = 'T-0801'"));
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Transaksi berhasil disimpan"));
    EXPECT_EQ(cashRows(), 2);
}

TEST_F(DeskTest, CetakWithoutAPrinterWritesAPdfOpensItAndSaysWhere) {
    CcPembayaran* d = deskReadyToSave();
    // CETAK becomes enabled only after a save.
    click(d->CmdSimpan);
    d->TxtFontSize->setEditText(QStringLiteral("besar"));  // falls back to 8
    printReceipt(d);
    // The test printers report no printer, so the receipt is written to the documents folder as a
    // single PDF named by the desk.
    ASSERT_EQ(printers.savedFiles().size(), 1);
    const QString path =
        printers.documentsFolder() + QLatin1Char('/') + printers.savedFiles().front();
    EXPECT_EQ(d->LblInfo->text(),
              QStringLiteral("Tidak ada printer terpasang, struk disimpan di ") + path);
    // The PDF is opened through the desktop exactly once, at the same path the status line shows.
    EXPECT_EQ(printers.opened(), QStringList{path});
    // Where the receipt is stays on the status line until the next press on the desk.
    d->TimerInfo->Fire();
    EXPECT_TRUE(d->LblInfo->isVisible());
    EXPECT_FALSE(d->TimerInfo->Enabled());
    const QString text = PdfText(path);
    // Spacing is collapsed on both sides with simplified() before the contains check, so line
    // breaks in the PDF text do not matter.
    for (const char* expected :
         {"No Induk", "Ani Lestari", "Senin  03-08-2026  09:15", "T-0701 SPP Juli", "Rp. 150,-",
          "Total", "Rp. 175,-", "Seratus Tujuh Puluh Lima"})
        EXPECT_TRUE(text.simplified().contains(QString::fromLatin1(expected).simplified()))
            << expected;
    // Every press writes another file: two presses, two PDFs.
    printReceipt(d);
    EXPECT_EQ(printers.savedFiles().size(), 2) << "printed again as often as asked";
    EXPECT_TRUE(d->LblInfo->isVisible());
    // BARU is the press that finally clears the path from the status line.
    click(d->CmdBaru);
    EXPECT_FALSE(d->LblInfo->isVisible());
}

// The desktop may take seconds to open the receipt saved as a PDF: the desk is not the one
// waiting. While the desktop holds its answer, the desk has said where the receipt is, offers
// CETAK again, paints and takes keys; the desktop has the file to open all the same.
TEST_F(DeskTest, ADesktopSlowToOpenTheReceiptLeavesTheDeskAnswering) {
    // A desktop host that records each path and the thread it was asked on, then signals asked.
    // When called away from the main thread, it blocks on letGo until the test releases it.
    struct SlowDesktop final : platform::DesktopHost {
        QString folder;
        QSemaphore asked, letGo;
        QMutex mutex;
        QStringList opened;
        QThread* openedOn = nullptr;
        QString DocumentsFolder() const override { return folder; }
        bool OpenFile(const QString& path) override {
            {
                const QMutexLocker lock(&mutex);
                opened << path;
                openedOn = QThread::currentThread();
            }
            // asked is released before any blocking, so the test learns of the call while the call
            // itself is still held.
            asked.release();
            // Asked on the desk's thread, it would wait for itself.
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) letGo.acquire();
            return true;
        }
    };
    // SetDesktopHost takes a shared host and returns the previous one, which is kept in before and
    // put back at the end.
    auto slow = std::make_shared<SlowDesktop>();
    slow->folder = printers.documentsFolder();
    const std::shared_ptr<platform::DesktopHost> before = platform::SetDesktopHost(slow);
    CcPembayaran* d = deskReadyToSave();
    click(d->CmdSimpan);
    printReceipt(d);
    // Blocks until OpenFile has been called.
    slow->asked.acquire();
    {
        const QMutexLocker lock(&slow->mutex);
        // The open ran on a thread other than this one.
        EXPECT_NE(slow->openedOn, QThread::currentThread());
    }
    ASSERT_EQ(printers.savedFiles().size(), 1);
    const QString path = printers.documentsFolder() + QLatin1Char('/') + printers.savedFiles().front();
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Tidak ada printer terpasang, struk disimpan di ") + path);
    EXPECT_TRUE(d->CmdCetak->Enabled());

    // While the desktop call is held, the window still paints and the font-size box still takes a
    // key.
    EXPECT_TRUE(paintsWhenAsked(*d));
    d->TxtFontSize->setFocus();
    QTest::keyClicks(d->TxtFontSize, QStringLiteral("0"));
    EXPECT_TRUE(d->TxtFontSize->currentText().contains(QLatin1Char('0'))) << "keys are taken";

    // letGo must be released before WaitForDesktopAnswers, because the held OpenFile returns only
    // after letGo is released.
    slow->letGo.release();
    platform::WaitForDesktopAnswers();
    platform::SetDesktopHost(before);
    // There was exactly one open, of the path shown on the status line.
    EXPECT_EQ(slow->opened, QStringList{path});
}

TEST_F(DeskTest, CetakWithoutAPrinterOrADocumentsFolderSaysSoAndWritesNothing) {
    CcPembayaran* d = deskReadyToSave();
    click(d->CmdSimpan);
    // With an empty documents folder there is nowhere to save the PDF, so nothing is written and
    // nothing is opened.
    printers.setDocumentsFolder(QString());
    printReceipt(d);
    EXPECT_EQ(d->LblInfo->text(),
              QStringLiteral("Tidak ada printer terpasang, struk tidak bisa disimpan: folder "
                             "dokumen pengguna tidak ditemukan"));
    EXPECT_TRUE(printers.opened().isEmpty());
}

// The receipt is some 15 KB; with room for 4 KB only, the print's temporary folder or the
// documents folder is full. Nothing cut short reaches the printer or stays in either folder, the
// status line names the full folder, and nothing is opened as a saved receipt; once there is room
// again, CETAK makes the receipt whole.
TEST_F(DeskTest, AReceiptCutShortByAFullFolderIsNeitherSentNorSaidSaved) {
    struct Case {
        const char* name;
        bool printer;
    } cases[] = {{"a job for the printer", true}, {"a PDF in place of a printer", false}};
    // TMPDIR is saved here and restored after the loop, or unset again if it was unset before.
    const QByteArray temporaryBefore = qgetenv("TMPDIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temporary;
        // Each case prints through its own temporary folder, so anything left behind can be
        // counted there.
        qputenv("TMPDIR", temporary.path().toUtf8());
        TestPrinters system(TestPrinters::Kind::None);
        if (c.printer) system.setDefault(TestPrinters::ReadyPrinter());
        CcPembayaran* d = deskReadyToSave();
        click(d->CmdSimpan);
        // Firing the timer clears the save message, so the status line later carries only the
        // print's own words.
        d->TimerInfo->Fire();
        {
            // The size limit covers only the first press; it ends with this block, before the
            // second press.
            FileSizeLimit full(4096);
            printReceipt(d);
        }
        const QString docs = system.documentsFolder();
        EXPECT_EQ(system.jobs(), 0) << "nothing sent";
        // The documents folder is left empty, hidden entries included, so no partial PDF remains.
        EXPECT_TRUE(QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        const QStringList leftInTemporary = QDir(temporary.path())
                                                .entryList({QStringLiteral("tarvelo-print-*")},
                                                           QDir::AllEntries | QDir::Hidden);
        EXPECT_TRUE(leftInTemporary.isEmpty()) << leftInTemporary.join(' ').toStdString();
        EXPECT_TRUE(system.opened().isEmpty());
        const QString shown = d->LblInfo->text();
        EXPECT_TRUE(d->LblInfo->isVisible());
        if (c.printer) {
            EXPECT_EQ(shown, QStringLiteral("Struk gagal dibuat di komputer ini, tidak ada yang dikirim ke "
                                            "printer Kasir: folder sementara ") +
                                 QDir::tempPath() + QStringLiteral(" penuh"));
        } else {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Struk tidak bisa disimpan di ") + docs +
                                         QStringLiteral("/Struk Pembayaran 12 ")))
                << shown.toStdString();
            // The PDF name carries the student code and more after it, so only the start and end
            // of the message are compared.
            EXPECT_TRUE(shown.endsWith(QStringLiteral(".pdf: folder dokumen ") + docs + QStringLiteral(" penuh")))
                << shown.toStdString();
        }
        EXPECT_TRUE(d->CmdCetak->Enabled());

        // With room again, the same press makes a whole receipt: one job for the printer, or one
        // PDF.
        printReceipt(d);
        EXPECT_EQ(system.jobs(), c.printer ? 1 : 0);
        ASSERT_EQ(system.savedFiles().size(), c.printer ? 0 : 1);
        const QString made = c.printer ? system.printedFile()
                                       : docs + QLatin1Char('/') + system.savedFiles().front();
        EXPECT_TRUE(PdfText(made).contains(QLatin1String("Seratus Tujuh Puluh Lima")));
        click(d->CmdBaru);
        // The cash rows are deleted and both bills set unpaid again, so the next case's
        // deskReadyToSave can save.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM TrsKas")));
        ASSERT_TRUE(db.Execute(QStringLiteral(
            "UPDATE TrsTagihan SET Status = 'belum lunas' WHERE Kode IN ('T-0701', 'T-0801')")));
    }
    if (temporaryBefore.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporaryBefore);
}

TEST_F(DeskTest, CetakSaysWhatThePrintSystemDidAndThePaymentStaysSaved) {
    using platform::DefaultPrinter;
    using platform::JobAnswer;
    // ReadyPrinter is the baseline. rejecting is the same printer marked as not accepting jobs,
    // with a reason the status line repeats.
    const DefaultPrinter ready = TestPrinters::ReadyPrinter();
    DefaultPrinter rejecting = ready;
    rejecting.accepting = false;
    rejecting.reason = QStringLiteral("Rejecting Jobs");
    // Builds a printer with only its kind set, for the three cases with no printer to send to.
    auto without = [](DefaultPrinter::Kind kind) {
        DefaultPrinter printer;
        printer.kind = kind;
        return printer;
    };
    // A folder that does not exist, used as TMPDIR so the job cannot be made on this computer.
    const QString noTemporaryFolder = process.file(QStringLiteral("no-such-folder"));
    // Each case gives the printer's state and its answer to the job. It expects a status line, a
    // number of jobs handed over per press and whether a PDF is saved on each press.
    struct Case {
        const char* name;
        DefaultPrinter printer;
        JobAnswer answer;
        QString status;  // what the status line says (a PDF's path follows "di ")
        int jobs;        // handed to the printer
        bool pdf;        // saved in the documents folder
        QString temporaryFolder = {};  // TMPDIR while it prints
    } cases[] = {
        {"completed", ready, {JobAnswer::Kind::Completed, {}}, {}, 1, false},
        {"printing past the watch", ready, {JobAnswer::Kind::Printing, {}},
         "Struk sedang dicetak di printer Kasir", 1, false},
        {"rejecting jobs", rejecting, {JobAnswer::Kind::Completed, {}},
         "Struk gagal dicetak, periksa printer Kasir: Rejecting Jobs", 0, false},
        {"job refused", ready, {JobAnswer::Kind::Rejected, "Unsupported document-format."},
         "Struk gagal dicetak, periksa printer Kasir: Unsupported document-format.", 1, false},
        {"held", ready, {JobAnswer::Kind::Held, "pekerjaan cetak ditahan di antrean"},
         "Struk menunggu di antrean printer Kasir: pekerjaan cetak ditahan di antrean", 1, false},
        {"stopped", ready, {JobAnswer::Kind::Held, "Paused"},
         "Struk menunggu di antrean printer Kasir: Paused", 1, false},
        {"unreachable", ready, {JobAnswer::Kind::Held, "Waiting for printer to become available."},
         "Struk menunggu di antrean printer Kasir: Waiting for printer to become available.", 1,
         false},
        {"the job not made here", ready, {JobAnswer::Kind::Completed, {}},
         "Struk gagal dibuat di komputer ini, tidak ada yang dikirim ke printer Kasir: folder "
         "sementara " + noTemporaryFolder + " tidak ditemukan",
         0, false, noTemporaryFolder},
        {"no default", without(DefaultPrinter::Kind::NoDefault), {},
         "Belum ada printer yang dipilih sebagai printer utama, struk disimpan di ", 0, true},
        {"no printer", without(DefaultPrinter::Kind::NoPrinter), {},
         "Tidak ada printer terpasang, struk disimpan di ", 0, true},
        {"no print service", without(DefaultPrinter::Kind::NoService), {},
         "Layanan cetak (CUPS) tidak berjalan, struk disimpan di ", 0, true},
    };
    // TMPDIR is read once before the cases and restored after each case.
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPrinters system(TestPrinters::Kind::None);
        system.setDefault(c.printer);
        system.setAnswer(c.answer);
        CcPembayaran* d = deskReadyToSave();
        click(d->CmdSimpan);
        ASSERT_EQ(cashRows(), 2);
        d->TimerInfo->Fire();  // the save's own message has gone
        // Set only for the case that needs it, and only after the save, so the save itself runs
        // with the usual folder.
        if (!c.temporaryFolder.isEmpty()) qputenv("TMPDIR", c.temporaryFolder.toUtf8());
        // Two presses per case: the counts grow by one per press, so jobs equals c.jobs * press,
        // and the status line repeats.
        for (int press = 1; press <= 2; ++press) {
            printReceipt(d);
            EXPECT_EQ(system.jobs(), c.jobs * press);
            EXPECT_EQ(system.savedFiles().size(), c.pdf ? press : 0);
            if (c.status.isEmpty()) {
                EXPECT_FALSE(d->LblInfo->isVisible());
            } else {
                EXPECT_TRUE(d->LblInfo->isVisible());
                const QString shown = d->LblInfo->text();
                // For PDF cases only the start of the message is compared, because the file path
                // follows "di ".
                EXPECT_EQ(c.pdf ? shown.left(c.status.size()) : shown, c.status);
                // No raw print-system keyword, such as one beginning with "job-", reaches the
                // status line.
                EXPECT_FALSE(shown.contains(QLatin1String("job-"))) << "no keyword of the system";
            }
            // Whatever became of the receipt, the payment is kept and CETAK stays offered.
            EXPECT_TRUE(d->CmdCetak->Enabled());
            EXPECT_TRUE(d->Locked());
        }
        if (temporaryFolder.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporaryFolder);
        // When a job was made, the file handed to the printer is a PDF that carries the receipt
        // header.
        if (c.jobs > 0) {
            EXPECT_TRUE(PdfText(system.printedFile()).contains(QLatin1String("PEMBAYARAN SISWA")));
        }
        // Two cash rows and both bills paid: whatever the print did, the save stands.
        EXPECT_EQ(cashRows(), 2);
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM TrsTagihan WHERE Status = "
                                           "'Lunas' AND Kode IN ('T-0701', 'T-0801')"))
                      .toInt(),
                  2);
        click(d->CmdBaru);
        // Reset for the next case, as in the full-folder test.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM TrsKas")));
        ASSERT_TRUE(db.Execute(QStringLiteral(
            "UPDATE TrsTagihan SET Status = 'belum lunas' WHERE Kode IN ('T-0701', 'T-0801')")));
    }
}

// The print goes out apart from the desk: while the printer holds the job, the desk goes on
// painting and answering, and CETAK sends no second copy of the receipt.
TEST_F(DeskTest, TheDeskGoesOnWhileTheReceiptGoesOutAndSendsItOnce) {
    // The printer accepts jobs, answers that each job is printing and holds every job until letGo.
    printers.setDefault(TestPrinters::ReadyPrinter());
    printers.setAnswer({platform::JobAnswer::Kind::Printing, {}});
    printers.holdJobs();
    CcPembayaran* d = deskReadyToSave();
    click(d->CmdSimpan);
    // StillWatch measures the longest time the event loop stood still. Its value is recorded as a
    // test property at the end.
    StillWatch still;
    // Right after the press, Printing() is true and CETAK is disabled, so a second press cannot
    // start a second print.
    click(d->CmdCetak);
    EXPECT_TRUE(d->Printing());
    EXPECT_FALSE(d->CmdCetak->Enabled());
    // The printer holds the job until the test lets it go: the desk's thread is not the one
    // waiting for it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return printers.jobHeld(); }, 60000));
    // The job was submitted on neither the test's thread nor the desk's thread.
    EXPECT_NE(printers.submittedOn(), QThread::currentThread());
    EXPECT_NE(printers.submittedOn(), d->thread());

    // Meanwhile the desk paints, takes keys, and a press on CETAK (or a call) sends nothing more.
    EXPECT_TRUE(paintsWhenAsked(*d));
    // A mouse press on the disabled button and a direct CetakKECIL call both follow, and the job
    // count stays at 1.
    click(d->CmdCetak);
    d->CetakKECIL();
    d->TxtFontSize->setFocus();
    QTest::keyClicks(d->TxtFontSize, QStringLiteral("0"));
    EXPECT_TRUE(d->TxtFontSize->currentText().contains(QLatin1Char('0'))) << "keys are taken";
    EXPECT_TRUE(printers.jobHeld());
    EXPECT_EQ(printers.jobs(), 1);

    // Once the printer lets go, the desk takes the answer, stops printing, says the receipt is
    // printing and offers CETAK again.
    printers.letGo();
    ASSERT_TRUE(QTest::qWaitFor([d] { return !d->Printing(); }, 60000));
    EXPECT_EQ(printers.jobs(), 1) << "one press, one receipt";
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Struk sedang dicetak di printer Kasir"));
    EXPECT_TRUE(d->CmdCetak->Enabled()) << "offered again once the printer has answered";
    ::testing::Test::RecordProperty("longest_still_ms", int(still.LongestMs()));
}

TEST_F(DeskTest, TheStudentPickerSearchesAndWritesTheCodeIntoTheDesk) {
    CcPembayaran* d = desk();
    // The picker opens with an empty list and fills it only when asked to search.
    click(d->CmdSiswaCari);
    CcPembayaranSiswa* picker = CcPembayaranSiswa::IfLoaded();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->LV1->topLevelItemCount(), 0) << "empty until asked";

    // Searching "b.udi" lists student 123 alone, and the list takes the focus once it has rows.
    picker->TxtCari->setText(QStringLiteral("b.udi"));
    QTest::keyClick(picker->TxtCari, Qt::Key_Return);
    EXPECT_EQ(column(picker->LV1, 1), QStringList{QStringLiteral("123")});
    EXPECT_EQ(picker->focusWidget(), picker->LV1);
    // Return on the list picks the current row. The picker closes, and the code written into the
    // desk is looked up as if typed, which fills the name and the bill list.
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
    // When nothing matches, focus stays in the search box for another try.
    QTest::keyClick(picker->TxtCari, Qt::Key_Return);
    EXPECT_EQ(picker->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(picker->focusWidget(), picker->TxtCari) << "no match: back to the search box";

    // GlossButton1 lists every student, two in this fixture, even though the search box still
    // holds "zzz".
    click(picker->GlossButton1);
    EXPECT_EQ(picker->LV1->topLevelItemCount(), 2);
    // Ctrl+Shift+K is ignored. Alt+K is Keluar, which hides the picker but keeps its instance
    // along with the search text and the list.
    QTest::keyClick(picker->TxtCari, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(picker->isVisible()) << "Ctrl+Shift+K does nothing";
    QTest::keyClick(picker->TxtCari, Qt::Key_K, Qt::AltModifier);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(CcPembayaranSiswa::IfLoaded(), picker) << "Keluar hides, the list is kept";
    click(d->CmdSiswaCari);
    EXPECT_EQ(picker->TxtCari->text(), QStringLiteral("zzz"));
    EXPECT_EQ(picker->LV1->topLevelItemCount(), 2);

    // Escape unloads the picker and writes nothing into the desk.
    QTest::keyClick(picker->TxtCari, Qt::Key_Escape);
    settle();
    EXPECT_EQ(CcPembayaranSiswa::IfLoaded(), nullptr);
    EXPECT_TRUE(d->TxtSiswaKode->text().isEmpty()) << "Escape picks nothing";
}

TEST_F(DeskTest, TheBillPickerListsTheUnpaidBillsOfTheTrimmedStudentCode) {
    CcPembayaran* d = desk();
    // The code is given with blanks, and the picker trims it before listing.
    d->TxtSiswaKode->setText(QStringLiteral(" 12 "));
    click(d->CmdTagihanCari);
    CcPembayaranTagihan* picker = CcPembayaranTagihan::IfLoaded();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->TxtSiswaNama->text(), QStringLiteral("Ani Lestari"));
    // Only the unpaid block is listed: T-0601 is absent, and T-BUKU's empty status counts as
    // unpaid.
    EXPECT_EQ(rowsOf(picker->LV1),
              (QStringList{"1|T-0701|SPP Juli|150|belum lunas|7/10/2026",
                           "2|T-0801|SPP Agustus|25|belum lunas|7/10/2026",
                           "3|T-0901|SPP September|150.000|belum lunas|7/10/2026",
                           "4|T-BUKU|Buku|40||7/10/2026"}));
    // Index 1 is the second row, T-0801. Pilih writes it into the desk and closes the picker.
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
    // The student picker is filled before the save, so it holds a list when the lock closes it.
    click(students->GlossButton1);
    d->TxtTagihanBayar->setText(QStringLiteral("175"));
    click(d->CmdSimpan);
    ASSERT_TRUE(d->Locked());
    // Locking the desk closes both pickers.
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
    // Unloading the desk takes both open pickers with it once deferred deletes run.
    CcPembayaran::Unload();
    settle();
    EXPECT_EQ(CcPembayaranSiswa::IfLoaded(), nullptr);
    EXPECT_EQ(CcPembayaranTagihan::IfLoaded(), nullptr);
}

TEST_F(DeskTest, MasukkanRefusesABillWhoseStoredAmountTheRuleCannotReadAndSaysWhereToMendIt) {
    // These are stored amounts the money rule refuses: a thousands point, Rp, a minus sign, an
    // exponent, an empty amount, 13 digits and a decimal comma.
    struct Case {
        const char* bill;
        const char* stored;
    } cases[] = {
        {"T-0901", "150.000"},        {"T-RP", "Rp 150000"}, {"T-MIN", "-5000"},
        {"T-E9", "1e9"},              {"T-KOSONG", ""},      {"T-13", "1000000000000"},
        {"T-KOMA", "150000,00"},
    };
    for (const Case& c : cases) {
        // T-0901 with "150.000" is already seeded by the fixture.
        if (QLatin1String(c.bill) == QLatin1String("T-0901")) continue;  // in the fixture
        BillRow bill{QString::fromLatin1(c.bill), QStringLiteral("12")};
        bill.jumlah = QString::fromLatin1(c.stored);
        AddBill(db, bill);
    }
    CcPembayaran* d = desk();
    type(d->TxtSiswaKode, QStringLiteral("12"));
    for (const Case& c : cases) {
        type(d->TxtTagihanKode, QLatin1String(c.bill));
        // The amount box shows the stored text unchanged, even when the rule cannot read it.
        EXPECT_EQ(d->TxtJumlah->text(), QLatin1String(c.stored)) << "shown as stored";
        click(d->CmdTagihanInsert);
        const auto told = newMessages();
        ASSERT_EQ(told.size(), 1u) << c.bill;
        // Each refusal brings exactly one box, naming the bill and its stored amount. The bill
        // stays out of the grid and its stored amount is left untouched.
        EXPECT_EQ(told[0].text, billAmountRefused(c.bill, QLatin1String(c.stored)));
        EXPECT_EQ(d->LV1->topLevelItemCount(), 0) << c.bill;
        EXPECT_EQ(stored(c.bill, "Jumlah"), QLatin1String(c.stored)) << "never rewritten";
    }
    // With no bill taken, no total shows.
    EXPECT_TRUE(d->TxtTagihanTotal->text().isEmpty());

    // The same bill written into the desk by the bill picker.
    click(d->CmdTagihanCari);
    CcPembayaranTagihan* picker = CcPembayaranTagihan::IfLoaded();
    ASSERT_NE(picker, nullptr);
    // findItems searches column 1, the code column, and finds T-0901's row.
    const QList<QTreeWidgetItem*> found = picker->LV1->findItems(QStringLiteral("T-0901"), {}, 1);
    ASSERT_EQ(found.size(), 1);
    picker->LV1->setCurrentItem(found.front());
    click(picker->CmdPilih);
    settle();
    EXPECT_EQ(d->TxtTagihanKode->text(), QStringLiteral("T-0901"));
    // A bill written in by the picker meets the same check as a typed one.
    click(d->CmdTagihanInsert);
    const auto told = newMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, billAmountRefused("T-0901", QStringLiteral("150.000")));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);

    // A readable bill still goes in, as the rule reads it.
    BillRow spaced{QStringLiteral("T-SPASI"), QStringLiteral("12")};
    // A leading zero and a space are read away, so "0150 000" enters the grid as 150000.
    spaced.jumlah = QStringLiteral("0150 000");
    AddBill(db, spaced);
    type(d->TxtTagihanKode, QStringLiteral("T-SPASI"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(column(d->LV1, 3), QStringList{QStringLiteral("150000")});
    EXPECT_TRUE(newMessages().empty());
}

TEST_F(DeskTest, MasukkanTakesOnlyTheLookedUpStudentsBills) {
    AddStudent(db, {QStringLiteral("S-7"), QStringLiteral("Citra")});
    // This bill's student code is stored in lower case and padded with blanks.
    AddBill(db, {QStringLiteral("T-S7"), QStringLiteral(" s-7 ")});
    CcPembayaran* d = desk();

    // No student looked up: no bill is the student's.
    type(d->TxtSiswaKode, QStringLiteral("9"));
    type(d->TxtTagihanKode, QStringLiteral("T-0701"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Isikan data siswa"));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);

    type(d->TxtSiswaKode, QStringLiteral("12"));
    // T-0701-B belongs to student 123. It is looked up and shown like any bill but refused in a
    // box.
    type(d->TxtTagihanKode, QStringLiteral("T-0701-B"));
    EXPECT_EQ(d->TxtTagihanNama->text(), QStringLiteral("SPP Juli")) << "shown, as any bill";
    click(d->CmdTagihanInsert);
    auto told = newMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text,
              QStringLiteral(
                  "    Tagihan T-0701-B bukan tagihan siswa 12 (Ani Lestari).   \r\n"
                  "    Yang bisa dimasukkan hanya tagihan siswa yang sedang dibayar.   "));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);

    // A bill picker left open for student 123 while the desk moved on to student 12.
    type(d->TxtSiswaKode, QStringLiteral("123"));
    click(d->CmdTagihanCari);
    CcPembayaranTagihan* picker = CcPembayaranTagihan::IfLoaded();
    ASSERT_EQ(column(picker->LV1, 1), QStringList{QStringLiteral("T-0701-B")});
    type(d->TxtSiswaKode, QStringLiteral("12"));
    click(picker->CmdPilih);
    settle();
    click(d->CmdTagihanInsert);
    told = newMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.contains(QLatin1String("T-0701-B bukan tagihan siswa 12")));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);

    // The student's own bill, its student code stored in another case and with blanks.
    type(d->TxtSiswaKode, QStringLiteral("S-7"));
    type(d->TxtTagihanKode, QStringLiteral("T-S7"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(column(d->LV1, 1), QStringList{QStringLiteral("T-S7")});
    EXPECT_TRUE(newMessages().empty());
}

// Student and bill codes are told apart as the database tells them apart: "\u00e97" and
// "\u00c97" are two students, "TB-\u00e9" and "TB-\u00c9" two bills; "s-7" is "S-7".
TEST_F(DeskTest, MasukkanTellsCodesApartAsTheDatabaseDoes) {
    // The same letter in small and capital form gives two student codes. Only ASCII letters fold,
    // so these stay apart.
    const QString small = QString::fromUtf8("\u00e97"), capital = QString::fromUtf8("\u00c97");
    AddStudent(db, {small, QStringLiteral("Dewi")});
    AddStudent(db, {capital, QStringLiteral("Eka")});
    AddBill(db, {QStringLiteral("T-DEWI"), small});
    for (const char* code : {"TB-\u00e9", "TB-\u00c9"}) AddBill(db, {QString::fromUtf8(code), capital});
    CcPembayaran* d = desk();
    // Typed in the capital form, so the desk holds that student.
    type(d->TxtSiswaKode, capital);
    ASSERT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Eka"));

    // T-DEWI belongs to the small-letter student, so it is refused for the capital one.
    type(d->TxtTagihanKode, QStringLiteral("T-DEWI"));
    click(d->CmdTagihanInsert);
    auto told = newMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.contains(QStringLiteral("T-DEWI bukan tagihan siswa ") + capital))
        << told[0].text.toStdString();
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);

    // Both bills differ only in the case of a non-ASCII letter, and both go into the grid.
    for (const char* code : {"TB-\u00e9", "TB-\u00c9"}) {
        type(d->TxtTagihanKode, QString::fromUtf8(code));
        click(d->CmdTagihanInsert);
    }
    EXPECT_EQ(column(d->LV1, 1), (QStringList{QString::fromUtf8("TB-\u00e9"), QString::fromUtf8("TB-\u00c9")}))
        << "two bills, not one taken twice";
    EXPECT_TRUE(newMessages().empty());
    // Small ASCII "tb-" followed by the capital accented letter matches the second bill, so it is
    // refused as already in the grid.
    type(d->TxtTagihanKode, QStringLiteral("tb-\u00c9"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Tagihan ini sudah ada di daftar pembayaran"));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 2);
}

TEST_F(DeskTest, ALookUpOfAnotherStudentEmptiesTheGridAndItsTotalsFirst) {
    CcPembayaran* d = deskReadyToSave();
    ASSERT_EQ(d->LV1->topLevelItemCount(), 2);
    d->TxtSiswaKode->setFocus();
    // The cursor goes to the end, so the typed 9 makes "129".
    d->TxtSiswaKode->end(false);

    // A code that finds no student keeps the grid; finding the same student again keeps it too.
    QTest::keyClicks(d->TxtSiswaKode, QStringLiteral("9"));
    EXPECT_TRUE(d->TxtSiswaNama->text().isEmpty());
    EXPECT_EQ(d->LV1->topLevelItemCount(), 2);
    // Backspace returns to "12", the same student, so the grid and the total of 175 remain.
    QTest::keyClick(d->TxtSiswaKode, Qt::Key_Backspace);
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Ani Lestari"));
    EXPECT_EQ(d->TxtTagihanTotal->text(), QStringLiteral("175"));
    type(d->TxtSiswaKode, QStringLiteral(" 12 "));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 2) << "the same student, typed with blanks";

    // Student 123 is found: the grid of student 12 goes, with its total, change and words.
    type(d->TxtSiswaKode, QStringLiteral("123"));
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Budi Santoso"));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);
    EXPECT_TRUE(d->TxtTagihanTotal->text().isEmpty());
    EXPECT_TRUE(d->TxtTagihanKembali->text().isEmpty());
    EXPECT_TRUE(d->LblTagihanTotal->text().isEmpty());
    EXPECT_EQ(column(d->LV0, 1), QStringList{QStringLiteral("T-0701-B")});

    // Back to student 12: the grid stays empty and takes 123's bills no more.
    QTest::keyClick(d->TxtSiswaKode, Qt::Key_Backspace);
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);
    // An empty grid is refused before the payment is checked.
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Isikan data tagihan"));
    EXPECT_EQ(cashRows(), 0);

    // Student 123 picked with the student picker empties a grid of student 12 the same way.
    type(d->TxtTagihanKode, QStringLiteral("T-0701"));
    click(d->CmdTagihanInsert);
    ASSERT_EQ(d->LV1->topLevelItemCount(), 1);
    click(d->CmdSiswaCari);
    CcPembayaranSiswa* picker = CcPembayaranSiswa::IfLoaded();
    ASSERT_NE(picker, nullptr);
    click(picker->GlossButton1);
    // findItems searches column 1 for 123's row; value(0) gives null when nothing is found.
    picker->LV1->setCurrentItem(picker->LV1->findItems(QStringLiteral("123"), {}, 1).value(0));
    click(picker->CmdPilih);
    settle();
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Budi Santoso"));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);
    EXPECT_TRUE(d->TxtTagihanTotal->text().isEmpty());
}

TEST_F(DeskTest, ASaveWhoseBillMovedToAnotherStudentIsRefusedInsideItsTransaction) {
    CcPembayaran* d = deskReadyToSave();
    // Another desk gives the bill to student 123 after it entered this grid.
    db.Execute(QStringLiteral("UPDATE TrsTagihan SET SiswaKode = '123' WHERE Kode = 'T-0801'"));
    click(d->CmdSimpan);
    const auto told = newMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text,
              QStringLiteral("Tagihan T-0801 bukan tagihan siswa 12, transaksi tidak disimpan"));
    EXPECT_EQ(cashRows(), 0);
    // T-0701 is still unpaid: the refusal leaves the whole save unwritten, not just the moved
    // bill.
    EXPECT_EQ(stored("T-0701", "Status"), QStringLiteral("belum lunas"));
    EXPECT_FALSE(d->Locked());
    EXPECT_EQ(column(d->LV1, 1), (QStringList{"T-0701", "T-0801"}));
}

TEST_F(DeskTest, ABillWhoseAmountChangedMeanwhileIsRefusedAndTheMessageSaysHowToTakeItAgain) {
    CcPembayaran* d = deskReadyToSave();
    // Another desk corrects the amount of a bill after it entered this grid.
    db.Execute(QStringLiteral("UPDATE TrsTagihan SET Jumlah = '30' WHERE Kode = 'T-0801'"));
    click(d->CmdSimpan);
    auto told = newMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, QStringLiteral("Jumlah tagihan T-0801 sudah berubah menjadi 30, tekan "
                                           "BARU lalu masukkan lagi tagihannya; transaksi tidak "
                                           "disimpan"));
    EXPECT_EQ(cashRows(), 0);

    // The grid keeps the bill, so it cannot be entered again beside itself ...
    type(d->TxtTagihanKode, QStringLiteral("T-0801"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Tagihan ini sudah ada di daftar pembayaran"));
    EXPECT_EQ(column(d->LV1, 3), (QStringList{"150", "25"}));
    // ... but after BARU it enters with the amount it has now, and the payment saves.
    click(d->CmdBaru);
    type(d->TxtSiswaKode, QStringLiteral("12"));
    for (const char* code : {"T-0701", "T-0801"}) {
        type(d->TxtTagihanKode, QLatin1String(code));
        click(d->CmdTagihanInsert);
    }
    EXPECT_EQ(column(d->LV1, 3), (QStringList{"150", "30"}));
    type(d->TxtTagihanBayar, QStringLiteral("180"));
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Transaksi berhasil disimpan"));
    // The cash row for T-0801 holds the new amount, as text.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT KasMasuk FROM TrsKas WHERE Kode = 'T-0801'")),
              QVariant(QStringLiteral("30")));
}

TEST_F(DeskTest, ASaveThatMeetsALockedFileIsToldInABoxAndARetryAfterTheLockSaves) {
    CcPembayaran* d = deskReadyToSave();
    // Another desk holds the file for writing longer than this desk waits.
    ASSERT_TRUE(db.Execute(QStringLiteral("BEGIN IMMEDIATE")));
    // The desk's wait for the file, shortened: it gives up after five tries as the busy timeout
    // does after five seconds, and sees the cursor while it waits.
    struct Wait {
        // tries ends as the last busy call's count plus one. cursorWaited stays true only if the
        // wait cursor showed at every call.
        int tries = 0;
        bool cursorWaited = true;
    } wait;
    // The desk's own connection, reached through core::Conn, so the busy handler goes on the
    // connection that saves.
    sqlite3* desksFile = core::Conn.handle()->raw();
    // This replaces the busy timeout on that connection. The handler is called with tries = 0, 1,
    // 2 and so on, sleeps 20 ms each time and asks again while tries < 5. It is therefore called
    // six times, gives up at tries = 5 and leaves wait.tries at 6.
    sqlite3_busy_handler(
        desksFile,
        [](void* data, int tries) {
            auto* w = static_cast<Wait*>(data);
            w->tries = tries + 1;
            w->cursorWaited = w->cursorWaited && waitCursorShown();
            sqlite3_sleep(20);
            return tries < 5 ? 1 : 0;
        },
        &wait);
    bool cursorAtBox = true;
    platform::MessageHandler recorded;
    // SetMessageHandler returns the handler it replaces. The wrapper notes the cursor when the box
    // comes, then forwards to that saved handler, so the recorded dialogs still see the box.
    recorded = platform::SetMessageHandler([&](const platform::MessageRequest& request) {
        cursorAtBox = waitCursorShown();
        return recorded(request);
    });

    click(d->CmdSimpan);
    platform::SetMessageHandler(recorded);
    // The message handler is put back first. sqlite3_busy_timeout then replaces the test's busy
    // handler, so later saves wait the usual five seconds.
    sqlite3_busy_timeout(desksFile, 5000);
    EXPECT_GT(wait.tries, 1) << "the save waited for the file";
    EXPECT_TRUE(wait.cursorWaited) << "with the wait cursor";
    EXPECT_FALSE(cursorAtBox) << "the box comes with the cursor restored";
    EXPECT_FALSE(waitCursorShown());
    auto told = newMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text,
              QStringLiteral("    Transaksi gagal disimpan, belum ada data yang tersimpan.   \r\n"
                             "    Sebab: database sedang dipakai komputer atau program lain, "
                             "ulangi sebentar lagi (database is locked)   \r\n"
                             "    Silakan coba lagi dengan menekan SIMPAN.   "));
    EXPECT_EQ(told[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(told[0].buttons, platform::MessageButtons::Ok);
    // The lock ends here, and nothing was written while it was held.
    ASSERT_TRUE(db.Execute(QStringLiteral("ROLLBACK")));
    EXPECT_EQ(cashRows(), 0);
    // The transaction stays on the desk, open, so that the retry is one press.
    EXPECT_FALSE(d->Locked());
    EXPECT_EQ(column(d->LV1, 1), (QStringList{"T-0701", "T-0801"}));
    EXPECT_EQ(d->TxtTagihanBayar->text(), QStringLiteral("200"));
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("25"));
    // Focus sits on SIMPAN, so the retry is a single press.
    EXPECT_EQ(d->focusWidget(), d->CmdSimpan);

    click(d->CmdSimpan);
    EXPECT_TRUE(newMessages().empty());
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Transaksi berhasil disimpan"));
    EXPECT_TRUE(d->Locked());
    EXPECT_EQ(cashRows(), 2);
    EXPECT_FALSE(waitCursorShown());
}

TEST_F(DeskTest, BayarTheMoneyRuleRefusesIsToldAndSavesNothing) {
    struct Case {
        // Payments the money rule refuses, each with the fault it is expected to report.
        const char* paid;
        core::MoneyFault fault;
    } cases[] = {
        {"150.000", core::MoneyFault::NotDigits},
        {"1000000000000", core::MoneyFault::TooManyDigits},
        {"-5", core::MoneyFault::NotDigits},
        {"Rp 200", core::MoneyFault::NotDigits},
        {"seratus", core::MoneyFault::NotDigits},
    };
    CcPembayaran* d = deskReadyToSave();
    for (const Case& c : cases) {
        // Each payment is typed key by key and saved. It is refused in one box, and the typed text
        // is left selected in the focused payment box, so the next keys replace it.
        type(d->TxtTagihanBayar, QLatin1String(c.paid));
        click(d->CmdSimpan);
        const auto told = newMessages();
        ASSERT_EQ(told.size(), 1u) << c.paid;
        EXPECT_EQ(told[0].text, core::MoneyRefusedMessage(QStringLiteral("Bayar"), c.fault));
        EXPECT_FALSE(d->Locked()) << c.paid;
        EXPECT_EQ(d->focusWidget(), d->TxtTagihanBayar) << c.paid;
        EXPECT_EQ(d->TxtTagihanBayar->selectedText(), QLatin1String(c.paid)) << c.paid;
        EXPECT_EQ(cashRows(), 0) << c.paid;
    }
    // The message for a payment that is not all digits, spelled out once here.
    EXPECT_EQ(core::MoneyRefusedMessage(QStringLiteral("Bayar"), core::MoneyFault::NotDigits),
              QStringLiteral("    Isikan Bayar dengan angka saja, tanpa titik, koma atau Rp.   \r\n"
                             "    Contoh: 150000   "));

    // Empty keeps its own word on the status line.
    type(d->TxtTagihanBayar, QString());
    // An empty payment is a separate check, told on the status line and not in a box.
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Isikan pembayaran"));
    EXPECT_TRUE(newMessages().empty());

    // Refused again, the keys typed next replace the amount, and the payment goes through.
    type(d->TxtTagihanBayar, QStringLiteral("150.000"));
    click(d->CmdSimpan);
    ASSERT_EQ(newMessages().size(), 1u);
    // No clearing comes first: the selection left by the refusal is replaced, which leaves exactly
    // "175".
    QTest::keyClicks(d->TxtTagihanBayar, QStringLiteral("175"));
    EXPECT_EQ(d->TxtTagihanBayar->text(), QStringLiteral("175"));
    click(d->CmdSimpan);
    EXPECT_TRUE(d->Locked());
    EXPECT_EQ(cashRows(), 2);
}

TEST_F(DeskTest, TheChangeIsExactAtTheLargestAmounts) {
    // Two bills at the largest 12-digit amount and one bill of 1, all for student 123.
    for (const char* code : {"T-MAKS", "T-MAKS2"}) {
        BillRow largest{QLatin1String(code), QStringLiteral("123")};
        largest.jumlah = QStringLiteral("999999999999");
        AddBill(db, largest);
    }
    BillRow one{QStringLiteral("T-SATU"), QStringLiteral("123")};
    one.jumlah = QStringLiteral("1");
    AddBill(db, one);
    CcPembayaran* d = desk();
    // Resets with BARU, looks up 123, enters the given bills and pays the largest allowed amount.
    auto fill = [&](QStringList bills) {
        click(d->CmdBaru);
        type(d->TxtSiswaKode, QStringLiteral("123"));
        for (const QString& bill : bills) {
            type(d->TxtTagihanKode, bill);
            click(d->CmdTagihanInsert);
        }
        type(d->TxtTagihanBayar, QStringLiteral("999999999999"));
    };

    // 999999999999 - 1 = 999999999998.
    fill({"T-SATU"});
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("999999999998"));

    // The total is 999999999999 * 2 = 1999999999998, which has 13 digits, more than a payment may
    // hold. The change is 999999999999 - 1999999999998 = -999999999999, shown exactly with no
    // rounding.
    fill({"T-MAKS", "T-MAKS2"});
    EXPECT_EQ(d->TxtTagihanTotal->text(), QStringLiteral("1999999999998"));
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("-999999999999"));

    // The total of 1000000000000 is one more than the payment, so the change is -1 and the save is
    // refused as not enough.
    fill({"T-MAKS", "T-SATU"});
    EXPECT_EQ(d->TxtTagihanTotal->text(), QStringLiteral("1000000000000"));
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("-1"));
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Jumlah bayar belum cukup"));

    // An exact payment gives change of 0 and words for the whole amount, and the save goes
    // through.
    fill({"T-MAKS"});
    EXPECT_EQ(d->TxtTagihanTotal->text(), QStringLiteral("999999999999"));
    EXPECT_EQ(d->TxtTagihanKembali->text(), QStringLiteral("0"));
    EXPECT_EQ(d->LblTagihanTotal->text(),
              QStringLiteral("Sembilan Ratus Sembilan Puluh Sembilan Milyar Sembilan Ratus "
                             "Sembilan Puluh Sembilan Juta Sembilan Ratus Sembilan Puluh Sembilan "
                             "Ribu Sembilan Ratus Sembilan Puluh Sembilan"));
    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Transaksi berhasil disimpan"));
    // The cash row keeps the full 12-digit amount as text.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT KasMasuk FROM TrsKas WHERE Kode = 'T-MAKS'"))
                  .toString(),
              QStringLiteral("999999999999"));
}

// A backup put back by hand while the desk stands open, as it does all day: the payment is
// saved into the file now at the path, not into the one put aside, which no one will read again.
TEST_F(DeskTest, APaymentAfterTheFileWasReplacedUnderTheOpenDeskGoesIntoTheNewFile) {
    CcPembayaran* d = deskReadyToSave();
    d->TxtTagihanBayar->setText(QStringLiteral("175"));
    // Replaces the file at core::DatabasePath with a copy while the desk stays open.
    ASSERT_TRUE(testing_support::ReplaceWithCopy(core::DatabasePath));

    click(d->CmdSimpan);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Transaksi berhasil disimpan"));
    EXPECT_TRUE(newMessages().empty());
    // A fresh connection on the path reads the new file, which holds both cash rows and T-0701
    // marked paid.
    db::Connection now = OpenFile(core::DatabasePath);
    EXPECT_EQ(now.Scalar(QStringLiteral("SELECT count(*) FROM TrsKas")).toInt(), 2);
    EXPECT_EQ(now.Scalar(QStringLiteral("SELECT Status FROM TrsTagihan WHERE Kode = 'T-0701'"))
                  .toString(),
              QStringLiteral("Lunas"));
}

// The cause text the support code gives for a damaged file, used to build the expected messages.
const QString& kDamaged = testing_support::kDamagedFileCause;

// A student the database cannot read is said so, never shown as not found, and no other
// student's fields stay beside the code; the words stay on the status line until a look-up reads.
TEST_F(DeskTest, AStudentWhoCannotBeReadIsSaidSoAndNoOtherStudentStaysShown) {
    addRowsBeyondTheFirstPage();
    // The first page of student rows is spoiled: student 12 lies on it, while ZZ lies beyond it.
    damageFirstRows("MasterSiswa");
    CcPembayaran* d = desk();
    // ZZ reads normally, and no status message shows.
    d->TxtSiswaKode->setText(QStringLiteral("ZZ"));
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Zaenal"));
    EXPECT_TRUE(d->LblInfo->isHidden());

    // Student 12 cannot be read. The status line names the cause, and every student field is
    // emptied, with nothing left over from ZZ.
    d->TxtSiswaKode->setText(QStringLiteral("12"));
    const QString unreadable = QStringLiteral("Data siswa tidak bisa dibaca. Sebab: ") + kDamaged;
    EXPECT_EQ(d->LblInfo->text(), unreadable);
    EXPECT_FALSE(d->LblInfo->isHidden());
    for (QLineEdit* field : {d->TxtSiswaNama, d->TxtSiswaKelasKode, d->TxtTA, d->TxtSiswaKategori,
                             d->TxtSiswaAlamat})
        EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
    // The timer does not clear this message; it stays until a look-up reads.
    d->TimerInfo->Fire();
    EXPECT_EQ(d->LblInfo->text(), unreadable);
    EXPECT_FALSE(d->LblInfo->isHidden());
    // A message that comes and goes returns to it.
    d->TxtTagihanKode->setText(QStringLiteral("T-0701"));
    // A message that does hide on the timer follows. When the timer fires, the unreadable-student
    // message returns.
    click(d->CmdTagihanInsert);
    EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Isikan data siswa"));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);
    d->TimerInfo->Fire();
    EXPECT_EQ(d->LblInfo->text(), unreadable);

    // A look-up that reads clears the message.
    d->TxtSiswaKode->setText(QStringLiteral("ZZ"));
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Zaenal"));
    EXPECT_TRUE(d->LblInfo->isHidden());

    // The student picker lists every student it can read; those of the damaged page stand
    // blank, the line below the rows says why, and picking one writes no code.
    click(d->CmdSiswaCari);
    CcPembayaranSiswa* picker = CcPembayaranSiswa::IfLoaded();
    ASSERT_NE(picker, nullptr);
    // Listing every student shows the unreadable rows as blank rows, with a warning below the rows
    // saying why.
    click(picker->GlossButton1);
    EXPECT_EQ(picker->LV1->Notice(), QString());
    QStringList codes;
    int blank = -1;
    // Collects every code and the index of the first blank row.
    for (int r = 0; r < picker->LV1->topLevelItemCount(); ++r) {
        codes << picker->LV1->topLevelItem(r)->text(1);
        if (codes.back().isEmpty() && blank < 0) blank = r;
    }
    EXPECT_TRUE(codes.contains(QStringLiteral("ZZ")));
    EXPECT_TRUE(codes.contains(QStringLiteral("Z299")));
    EXPECT_FALSE(codes.contains(QStringLiteral("12"))) << "on the damaged page";
    ASSERT_GE(blank, 0);
    EXPECT_EQ(picker->LV1->Warning(),
              QStringLiteral("Data SISWA pada baris yang kosong tidak bisa dibaca. Sebab: ") + kDamaged +
                  QStringLiteral("   "));
    // The desk shows ZZ, and picking a blank row leaves it that way.
    d->TxtSiswaKode->setText(QStringLiteral("ZZ"));
    picker->LV1->setCurrentItem(picker->LV1->topLevelItem(blank));
    // A blank row has no code, so Pick has nothing to write.
    EXPECT_EQ(picker->SelectedCode(), QString());
    picker->Pick();
    EXPECT_EQ(d->TxtSiswaKode->text(), QStringLiteral("ZZ")) << "a blank row names no student";
}

// A student's bills the database cannot read leave the list empty with words that say so, not
// as a student who owes nothing, and the desk takes none of the student's bills until they can
// be read; a bill that cannot be read shows no other bill's fields.
TEST_F(DeskTest, BillsThatCannotBeReadAreSaidSoAndTakeNoBillUntilTheyCanBeRead) {
    addRowsBeyondTheFirstPage();
    // The first page of bill rows is spoiled: student 12's fixture bills lie on it, while TZZ-12
    // and ZZ's bills lie beyond it.
    damageFirstRows("TrsTagihan");
    CcPembayaran* d = desk();
    // The student reads, but the bill list cannot. The list is empty, and the cause appears both
    // on the status line and in the list's notice.
    d->TxtSiswaKode->setText(QStringLiteral("12"));
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Ani Lestari"));
    EXPECT_EQ(d->LV0->topLevelItemCount(), 0);
    const QString listUnreadable = QStringLiteral(
        "Daftar tagihan siswa tidak bisa dibaca, belum ada tagihan yang bisa dimasukkan. "
        "Sebab: ") + kDamaged;
    EXPECT_EQ(d->LblInfo->text(), listUnreadable);
    EXPECT_EQ(d->LV0->Notice(), listUnreadable);
    // The timer leaves this message standing.
    d->TimerInfo->Fire();
    EXPECT_EQ(d->LblInfo->text(), listUnreadable);
    EXPECT_FALSE(d->LblInfo->isHidden());
    // The bill picker says the same of its list rather than offering nothing to pick.
    click(d->CmdTagihanCari);
    CcPembayaranTagihan* picker = CcPembayaranTagihan::IfLoaded();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(picker->LV1->Notice(),
              QStringLiteral("Data TAGIHAN tidak berhasil ditampilkan, database tidak bisa dibaca   "
                             "\r\nSebab: ") + kDamaged + QStringLiteral("   "));
    click(picker->CmdKeluar);

    // A bill of the student that can be read is not taken while the list cannot be read.
    d->TxtTagihanKode->setText(QStringLiteral("TZZ-12"));
    EXPECT_EQ(d->TxtTagihanNama->text(), QStringLiteral("SPP Lain"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(d->LblInfo->text(), listUnreadable);

    // T-0701 itself cannot be read, so its fields stay empty and a second line is added after a
    // newline.
    d->TxtTagihanKode->setText(QStringLiteral("T-0701"));
    for (QLineEdit* field : {d->TxtTagihanNama, d->TxtAkunKode, d->TxtAkunNama, d->TxtJumlah,
                             d->TxtTagihanKategori, d->TxtTagihanStatus})
        EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
    EXPECT_EQ(d->LblInfo->text(), listUnreadable + QStringLiteral("\nData tagihan tidak bisa "
                                                                 "dibaca. Sebab: ") +
                                      kDamaged);
    // Clearing the bill code drops the second line.
    d->TxtTagihanKode->clear();
    EXPECT_EQ(d->LblInfo->text(), listUnreadable);

    // ZZ's bills read, the message and the notice go, and ZZ's bill enters the grid.
    d->TxtSiswaKode->setText(QStringLiteral("ZZ"));
    EXPECT_EQ(column(d->LV0, 1), (QStringList{"TZZ-01", "TZZ-02"}));
    EXPECT_TRUE(d->LblInfo->isHidden());
    EXPECT_TRUE(d->LV0->Notice().isEmpty());
    d->TxtTagihanKode->setText(QStringLiteral("TZZ-02"));
    click(d->CmdTagihanInsert);
    EXPECT_EQ(column(d->LV1, 1), QStringList{QStringLiteral("TZZ-02")});
}

// A save the database cannot take (a disk full as the operating system reports it, a file that
// can only be read) is told in a box with its cause, not as a bill that failed; the desk keeps
// the transaction, and SIMPAN saves it once the trouble is gone.
TEST_F(DeskTest, ASaveTheDatabaseCannotTakeIsToldWithItsCauseAndARetrySaves) {
    // A FullDisk is made per case below and reset at the end of each. The lambdas capture it by
    // reference, so they always reach the current one.
    std::unique_ptr<FullDisk> disk;
    struct Case {
        const char* label;
        // breakIt makes the database refuse writes and mendIt undoes it. cause is the expected
        // middle part of the box text.
        std::function<void()> breakIt, mendIt;
        QString cause;
    } cases[] = {
        {"a full disk", [&] { disk->SetFreeBytes(0); }, [&] { disk->SetFreeBytes(1 << 30); },
         QStringLiteral("disk penuh, kosongkan sebagian isi disk lalu ulangi (database or disk is "
                        "full)")},
        {"a file that can only be read",
         [] { ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA query_only = 1"))); },
         [] { ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA query_only = 0"))); },
         QStringLiteral("file database hanya bisa dibaca, tidak bisa ditulis (attempt to write a "
                        "readonly database)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The desk's file is opened afresh, through the disk.
        forms::UnloadAllWindows();
        settle();
        core::Conn = db::Connection();
        // 1 << 30 bytes of free room is plenty for the save; breakIt drops it to 0.
        disk = std::make_unique<FullDisk>(1 << 30);
        CcPembayaran* d = deskReadyToSave();
        // The trouble starts after the grid is filled, so only the save meets it.
        c.breakIt();
        click(d->CmdSimpan);
        auto told = newMessages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text,
                  QStringLiteral("    Transaksi gagal disimpan, belum ada data yang tersimpan.   "
                                 "\r\n    Sebab: ") +
                      c.cause +
                      QStringLiteral("   \r\n    Silakan coba lagi dengan menekan SIMPAN.   "));
        EXPECT_EQ(cashRows(), 0);
        EXPECT_FALSE(d->Locked());
        EXPECT_EQ(column(d->LV1, 1), (QStringList{"T-0701", "T-0801"}));

        // Once the trouble is mended, the same desk saves on the next press with no box.
        c.mendIt();
        click(d->CmdSimpan);
        EXPECT_TRUE(newMessages().empty());
        EXPECT_EQ(d->LblInfo->text(), QStringLiteral("Transaksi berhasil disimpan"));
        EXPECT_EQ(cashRows(), 2);
        // Unpaid again for the next case.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM TrsKas")));
        ASSERT_TRUE(db.Execute(QStringLiteral(
            "UPDATE TrsTagihan SET Status = 'belum lunas' WHERE Kode IN ('T-0701', 'T-0801')")));
        // The disk is released at the end of each case, and the next case closes the desk's
        // connection before making a new one.
        disk.reset();
    }
}

// Each look-up made while another program holds the file past the busy timeout waits only a
// moment, says on the status line that it is read again by itself with the database's cause,
// keeps the focus where the cashier left it, and reads by itself once the file is free.
TEST_F(DeskTest, LookUpsOfAHeldFileWaitAMomentAndReadByThemselvesOnceFree) {
    // HeldClock lets the test count the short waits and trigger the automatic re-reads with
    // Retry().
    testing_support::HeldClock clock;
    const QString cause = QStringLiteral(
        "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is "
        "locked)");
    CcPembayaran* d = desk();
    d->TxtSiswaKode->setText(QStringLiteral("12"));
    ASSERT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Ani Lestari"));
    {
        db::Connection otherProgram = OpenFile(core::DatabasePath);
        // BEGIN EXCLUSIVE on a second connection keeps the desk from reading until this block ends
        // and that connection closes.
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        // The look-ups of both codes (the student, the student's bills, the bill) wait one
        // moment in all, not the busy timeout.
        const int waited = clock.MomentsWaited();
        d->TxtSiswaKode->setText(QStringLiteral("123"));
        d->TxtTagihanKode->setText(QStringLiteral("T-0701-B"));
        // Three look-ups wait one moment in all.
        EXPECT_EQ(clock.MomentsWaited(), waited + 1);
        EXPECT_TRUE(d->TxtSiswaNama->text().isEmpty());
        EXPECT_TRUE(d->TxtTagihanNama->text().isEmpty());
        // The status line holds one line per look-up, joined with newlines, each ending with the
        // database's cause.
        EXPECT_EQ(d->LblInfo->text(),
                  QStringLiteral("Data siswa belum bisa dibaca, dibaca lagi otomatis sebentar "
                                 "lagi. Sebab: ") + cause +
                      QStringLiteral("\nDaftar tagihan siswa belum bisa dibaca, dibaca lagi "
                                     "otomatis sebentar lagi; belum ada tagihan yang bisa "
                                     "dimasukkan. Sebab: ") + cause +
                      QStringLiteral("\nData tagihan belum bisa dibaca, dibaca lagi otomatis "
                                     "sebentar lagi. Sebab: ") + cause);
        // A retry while the file is still held reads nothing, and the three re-reads together wait
        // one more moment.
        clock.Retry();
        EXPECT_TRUE(d->TxtSiswaNama->text().isEmpty()) << "still held";
        EXPECT_EQ(clock.MomentsWaited(), waited + 2) << "the retry of all three, one moment";
    }
    // The window is made active and focus is put on the payment box, so the check below shows that
    // the re-read leaves focus there.
    d->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d->window()));
    d->TxtTagihanBayar->setFocus();
    // The file is free now, so the retry fills the student, the student's bills and the bill, and
    // hides the message.
    clock.Retry();
    EXPECT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Budi Santoso"));
    EXPECT_EQ(column(d->LV0, 1), QStringList{QStringLiteral("T-0701-B")});
    EXPECT_EQ(d->TxtTagihanNama->text(), QStringLiteral("SPP Juli"));
    EXPECT_TRUE(d->LblInfo->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), d->TxtTagihanBayar) << "a retry moves no focus";
}

namespace {

// MASUKKAN pressed while the bill's look-up waits for a file another program holds: nothing goes
// into the grid, and the status line says that the bill is not read yet and comes by itself,
// then stands again on the look-up's cause. Once the bill shows by itself, the grid takes it only
// when MASUKKAN is pressed again.
TEST_F(DeskTest, MasukkanWhileTheBillWaitsSaysSoAndTakesTheBillOnlyAtTheNextPressOnceRead) {
    HeldClock clock;
    const QString waiting = QStringLiteral(
        "Data tagihan belum bisa dibaca, dibaca lagi otomatis sebentar lagi. Sebab: database sedang "
        "dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");
    CcPembayaran* d = desk();
    d->TxtSiswaKode->setText(QStringLiteral("12"));
    ASSERT_EQ(d->TxtSiswaNama->text(), QStringLiteral("Ani Lestari"));
    {
        db::Connection otherProgram = OpenFile(core::DatabasePath);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        // The bill look-up meets the held file and shows its waiting message.
        d->TxtTagihanKode->setText(QStringLiteral("T-0701"));
        ASSERT_EQ(d->LblInfo->text(), waiting);
        // MASUKKAN adds nothing and replaces the status line with words saying to press again once
        // the bill shows, with no box.
        click(d->CmdTagihanInsert);
        EXPECT_EQ(d->LV1->topLevelItemCount(), 0);
        EXPECT_FALSE(d->LblInfo->isHidden());
        EXPECT_EQ(d->LblInfo->text(),
                  QStringLiteral("Tagihan ini belum bisa dibaca, tampil sendiri sebentar lagi; tekan "
                                 "MASUKKAN lagi setelah tagihan tampil"));
        EXPECT_TRUE(newMessages().empty()) << "said on the status line, not in a box";
        // When the timer fires, the waiting message returns.
        d->TimerInfo->Fire();
        EXPECT_EQ(d->LblInfo->text(), waiting) << "the cause stands again";
    }
    // The file is free again: the retry shows the bill, but the grid stays empty until the next
    // press.
    clock.Retry();
    EXPECT_EQ(d->TxtTagihanNama->text(), QStringLiteral("SPP Juli"));
    EXPECT_EQ(d->LV1->topLevelItemCount(), 0) << "a bill read by itself is not taken by itself";
    click(d->CmdTagihanInsert);
    EXPECT_EQ(column(d->LV1, 1), QStringList{QStringLiteral("T-0701")});
}

}  // namespace
