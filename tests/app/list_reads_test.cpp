// The reads a list, a picker and the lookup editor make on their own, against a file another
// program holds past the busy timeout and against a file with a damaged page: the program never
// stands still for the busy timeout, says why it shows nothing, and shows the rows by itself once
// the file is free; a damaged page costs the rows on it, never the whole list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "accounts/aa_akun.h"
#include "accounts/aa_akun_tagihan.h"
#include "bills/bb_tagihan.h"
#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "forms/list_form.h"
#include "forms/single_window.h"
#include "payments/cc_pembayaran.h"
#include "payments/pickers.h"
#include "students/aa_kelas.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_import.h"
#include "students/aa_siswa_kategori.h"
#include "tests/support/damaged_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/held_clock.h"
#include "tests/support/master_data_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/recorded_sleeps.h"
#include "tests/support/window_fixtures.h"

namespace ts = testing_support;

namespace {

const QString kBusy = QStringLiteral(
    "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");
const QString& kDamaged = testing_support::kDamagedFileCause;

QString code(int i) { return QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')); }

class ListReadsTest : public ts::MasterDataWindowTest {
protected:
    ~ListReadsTest() override {
        // The windows go before the widget that owns the lookup editor.
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        owner.reset();
    }

    // `count` records of `table`, each with a code and a name long enough that they take many
    // pages.
    static void addRecords(const QString& table, int count) {
        ASSERT_TRUE(core::Conn.Execute(QStringLiteral("BEGIN")));
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(core::Conn.Execute(
                QStringLiteral("INSERT INTO %1 (Kode, Nama) VALUES (?, ?)").arg(table),
                {code(i), QStringLiteral("Nama yang cukup panjang untuk mengisi halaman %1").arg(i)}))
                << core::Conn.LastError().toStdString();
        ASSERT_TRUE(core::Conn.Execute(QStringLiteral("COMMIT")));
    }

    // The codes `table` holds that can be read one by one; the rest lie on the damaged page.
    static std::set<QString> readableCodes(const QString& table, int count) {
        db::Connection look = ts::OpenFile(core::DatabasePath);
        std::set<QString> codes;
        for (int i = 0; i < count; ++i) {
            db::Query one = look.Prepare(QStringLiteral("SELECT Nama FROM %1 WHERE Kode = ?").arg(table), {code(i)});
            if (one.Next() && one.Error().isEmpty()) codes.insert(code(i));
        }
        return codes;
    }

    // Every window gone, and the test's file made anew, for the next case.
    void freshDatabase() {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::Conn = db::Connection();
        QFile::remove(core::DatabasePath);
        core::DatabasePath = ts::MakeDatabase(core::DatabasePath);
        ASSERT_TRUE(core::OpenConnection());
    }

    // A copy of the database file renamed over it, as a backup is put back by hand: the
    // program's connection stays on the file it opened, no longer the database.
    static void putBackABackup() {
        const QString backup = core::DatabasePath + QStringLiteral(".cadangan");
        ASSERT_TRUE(QFile::copy(core::DatabasePath, backup));
        ASSERT_TRUE(QFile::remove(core::DatabasePath));
        ASSERT_TRUE(QFile::rename(backup, core::DatabasePath));
    }

    void damage(const QString& table) {
        core::Conn = db::Connection();
        ASSERT_GT(ts::DamageTablePage(core::DatabasePath, table, ts::DamagedPage::Leaf, 1), 0);
        ASSERT_TRUE(core::OpenConnection());
    }

public:
    QWidget* Owner() {
        if (!owner) owner = std::make_unique<QWidget>();
        return owner.get();
    }

protected:
    ts::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(15, 30))};
    std::unique_ptr<QWidget> owner;
};

// One read made on its own: started while the file is held, with what it shows of the cause and
// whether its rows are there.
struct HeldRead {
    const char* name;
    // Things done while the file is free (a list filled before its window is scrolled to).
    std::function<void(ListReadsTest&)> before;
    std::function<void(ListReadsTest&)> start;
    std::function<QString()> said;
    std::function<bool()> rowsShown;
};

constexpr int kRows = 1200;

const std::vector<HeldRead>& heldReads() {
    static const std::vector<HeldRead> reads = {
        {"the student list's fill", nullptr,
         [](ListReadsTest&) { ts::OpenFilledList<students::AaSiswa>(); },
         [] { return students::AaSiswa::Instance()->LV1->Notice(); },
         [] {
             ts::WaitForReadApart(*students::AaSiswa::Instance());
             return students::AaSiswa::Instance()->Model()->rowCount() == kRows;
         }},
        {"a window of the student list scrolled to",
         [](ListReadsTest&) {
             forms::ListForm* list = ts::OpenFilledList<students::AaSiswa>();
             list->show();
             list->LV1->grab();
         },
         [](ListReadsTest&) {
             forms::ListForm* list = students::AaSiswa::Instance();
             QTest::keyClick(list->LV1, Qt::Key_End);
             list->LV1->grab();
         },
         [] { return students::AaSiswa::Instance()->LV1->Warning(); },
         [] {
             forms::ListModel* model = students::AaSiswa::Instance()->Model();
             return model->Reading().Held(kRows - 1) != nullptr;
         }},
        {"the student picker", nullptr,
         [](ListReadsTest&) { payments::CcPembayaranSiswa::Instance()->IsiLV1(); },
         [] { return payments::CcPembayaranSiswa::Instance()->LV1->Notice(); },
         [] { return payments::CcPembayaranSiswa::Instance()->LV1->topLevelItemCount() == kRows; }},
        {"the bill picker", nullptr,
         [](ListReadsTest&) {
             payments::CcPembayaranTagihan* picker = payments::CcPembayaranTagihan::Instance();
             picker->TxtSiswaKode->setText(code(1));
             picker->IsiLV1();
         },
         [] { return payments::CcPembayaranTagihan::Instance()->LV1->Notice(); },
         [] { return payments::CcPembayaranTagihan::Instance()->LV1->topLevelItemCount() == 2; }},
        {"the lookup editor", nullptr,
         [](ListReadsTest& test) { students::AaSiswaKategori::Open(*test.Owner(), QStringLiteral("Agama")); },
         [] { return students::AaSiswaKategori::Instance()->LV1->Notice(); },
         [] { return students::AaSiswaKategori::Instance()->Model()->rowCount() == 2; }},
        {"the payment desk's look-ups", nullptr,
         [](ListReadsTest&) {
             payments::CcPembayaran::SetFocus();
             payments::CcPembayaran::Instance()->TxtSiswaKode->setText(code(1));
         },
         [] {
             const payments::CcPembayaran* desk = payments::CcPembayaran::Instance();
             return desk->LblInfo->isHidden() ? QString() : desk->LblInfo->text();
         },
         [] {
             const payments::CcPembayaran* desk = payments::CcPembayaran::Instance();
             return desk->TxtSiswaNama->text() == QStringLiteral("Siswa") && desk->LV0->topLevelItemCount() == 2;
         }},
    };
    return reads;
}

// What the reads above read: kRows students, two religions, two bills of one student.
void addHeldReadRows() {
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("BEGIN")));
    for (int i = 0; i < kRows; ++i)
        ASSERT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES (?, 'Siswa', 'X')"), {code(i)}));
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO MasterAgama (Kode) VALUES ('Islam'), ('Hindu')")));
    for (const char* bill : {"T-1", "T-2"})
        ASSERT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO TrsTagihan (Kode, SiswaKode, Nama, Jumlah, Status) "
                           "VALUES (?, ?, 'SPP', '100', 'Belum Lunas')"),
            {QString::fromLatin1(bill), code(1)}));
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("COMMIT")));
}

TEST_F(ListReadsTest, AReadWhileAnotherProgramHoldsTheFileNeverStopsTheProgramSaysWhyAndComesByItself) {
    addHeldReadRows();
    ASSERT_FALSE(HasFatalFailure());
    const int busyTimeout = core::Conn.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    ASSERT_GE(busyTimeout, 1000) << "the wait a save keeps";

    for (const HeldRead& read : heldReads()) {
        SCOPED_TRACE(read.name);
        ts::HeldClock heldClock;
        if (read.before) read.before(*this);
        {
            db::Connection otherProgram = ts::OpenFile(core::DatabasePath);
            ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
            // The program stands still one moment at most, never the busy timeout: each read it
            // starts or makes again waits one moment in all.
            int waited = heldClock.MomentsWaited();
            read.start(*this);
            QCoreApplication::processEvents();
            EXPECT_EQ(heldClock.MomentsWaited(), waited + 1) << "the start";
            // Held for a few of the program's own tries.
            for (int retry = 1; retry <= 2; ++retry) {
                waited = heldClock.MomentsWaited();
                heldClock.Retry();
                EXPECT_EQ(heldClock.MomentsWaited(), waited + 1) << "retry " << retry;
            }
            EXPECT_TRUE(read.said().contains(kBusy)) << read.said().toStdString();
            EXPECT_FALSE(read.rowsShown());
            EXPECT_EQ(core::Conn.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), busyTimeout)
                << "a save the user presses waits as long as before";
        }
        // Free: the rows come with no call from outside.
        heldClock.Retry();
        EXPECT_TRUE(read.rowsShown());
        QCoreApplication::processEvents();
        EXPECT_FALSE(read.said().contains(kBusy)) << read.said().toStdString();
        EXPECT_TRUE(dialogs.messages().empty()) << "said where the user looks, not in a box";

        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        owner.reset();
    }
}

// A backup put back in the file's place by hand (a copy renamed over it) while the program runs,
// and another program holding the new file as a list or a picker is opened: the opening of the
// new file finds it held, and so does the fill. The window's opening of the new file is one the
// program makes on its own: it waits a moment, never the busy timeout (SQLite's busy sleeps
// counted, not slept), and so does each read made again while the file stays held. Once the file
// is free, the fill read again by itself reads through the connection opened then, never a copy
// of the one that could not be opened (which would fail with the old cause for good), and the
// rows come with no call from outside.
TEST_F(ListReadsTest, AReadStartedDuringAHoldAfterABackupWasPutBackFillsByItselfOnceFree) {
    addHeldReadRows();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<HeldRead> reads = heldReads();
    reads.push_back({"the class list", nullptr, [](ListReadsTest&) { ts::OpenFilledList<students::AaKelas>(); },
                     [] { return students::AaKelas::Instance()->LV1->Notice(); },
                     [] {
                         ts::WaitForReadApart(*students::AaKelas::Instance());
                         return students::AaKelas::Instance()->Model()->rowCount() == 1;
                     }});
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES ('X', 'Sepuluh')")));
    for (const HeldRead& read : reads) {
        if (read.before) continue;  // a list filled before the backup is not opened during the hold
        SCOPED_TRACE(read.name);
        ts::HeldClock heldClock;
        putBackABackup();
        ASSERT_FALSE(HasFatalFailure());
        {
            // Made before the program opens the file put back, so that its waits are counted.
            ts::RecordedSleeps sleeps;
            db::Connection otherProgram = ts::OpenFile(core::DatabasePath);
            ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
            read.start(*this);
            QCoreApplication::processEvents();
            EXPECT_LE(sleeps.SleptMs(), core::kOwnReadWaitMs) << "the window opened: a moment at most";
            for (int retry = 1; retry <= 2; ++retry) {
                sleeps.Forget();
                heldClock.Retry();
                EXPECT_LE(sleeps.SleptMs(), core::kOwnReadWaitMs) << "retry " << retry << ": a moment at most";
            }
            EXPECT_TRUE(read.said().contains(kBusy)) << read.said().toStdString();
            EXPECT_FALSE(read.rowsShown());
        }
        heldClock.Retry();
        EXPECT_TRUE(read.rowsShown());
        QCoreApplication::processEvents();
        EXPECT_FALSE(read.said().contains(kBusy)) << read.said().toStdString();
        EXPECT_TRUE(core::ConnectionOpenOnDatabase()) << "the connection is on the file put back";
        EXPECT_TRUE(dialogs.messages().empty());

        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        owner.reset();
    }

    // The import window reads nothing of the file as it opens; its opening of the file put back
    // waits a moment too. Its import, pressed by the user, opens the file with the whole wait.
    ts::HeldClock heldClock;
    putBackABackup();
    ASSERT_FALSE(HasFatalFailure());
    ts::RecordedSleeps sleeps;
    db::Connection otherProgram = ts::OpenFile(core::DatabasePath);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    students::AaSiswaImport::SetFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(students::AaSiswaImport::IfLoaded());
    EXPECT_LE(sleeps.SleptMs(), core::kOwnReadWaitMs) << "the import window opened: a moment at most";
    EXPECT_TRUE(dialogs.messages().empty());
}

// The desk and the student list stand open while a backup is put back by hand (a copy renamed
// over the file), with and without another program holding the copy: in it student 27012 has
// another name (first row of the list, and the desk's student), the last student of the list
// too, and bill B-2 is paid. What the desk looks up and what the list shows, the rows read before
// included, is read from the file put back, or says it waits for it, never the file put aside;
// and SIMPAN stores nothing that file does not hold: pressed before any look-up, while the desk
// still shows the name of the file put aside, it stores nothing and says why.
TEST_F(ListReadsTest, WindowsOpenWhenABackupIsPutBackReadTheFilePutBackAndSimpanStoresOnlyWhatItHolds) {
    struct Case {
        const char* name;
        bool held;        // another program holds the file put back as the desk looks up
        bool lookUpFirst; // the cashier looks the student up again before SIMPAN
    };
    const Case cases[] = {
        {"looked up again", false, true},
        {"looked up again while the file put back is held", true, true},
        {"SIMPAN at once", false, false},
    };
    const QString oldName = QStringLiteral("Adi Wibowo 27012"), newName = QStringLiteral("Nama BARU 27012");
    const QString lastCode = code(kRows - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts::HeldClock heldClock;
        ASSERT_TRUE(core::Conn.Execute(QStringLiteral("BEGIN")));
        for (int i = 0; i < kRows; ++i)
            ASSERT_TRUE(core::Conn.Execute(
                QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES (?, 'Siswa', 'X')"), {code(i)}));
        ASSERT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, TA) VALUES ('27012', ?, 'X', '2026/2027')"),
            {oldName}));
        for (const char* bill : {"B-1", "B-2"})
            ASSERT_TRUE(core::Conn.Execute(
                QStringLiteral("INSERT INTO TrsTagihan (Kode, SiswaKode, SiswaNama, Nama, Jumlah, AkunKode, "
                               "AkunNama, Status) VALUES (?, '27012', ?, 'SPP', '100', '4101', 'SPP', 'belum lunas')"),
                {QString::fromLatin1(bill), oldName}));
        ASSERT_TRUE(core::Conn.Execute(QStringLiteral("COMMIT")));

        forms::ListForm* list = ts::OpenFilledList<students::AaSiswa>();
        list->show();
        list->LV1->grab();
        forms::ListModel* model = list->Model();
        ASSERT_NE(model->Reading().Held(0), nullptr);
        ASSERT_EQ(model->Reading().Held(0)->cells.value(1), oldName);
        payments::CcPembayaran::SetFocus();
        payments::CcPembayaran* desk = payments::CcPembayaran::Instance();
        desk->TxtSiswaKode->setText(QStringLiteral("27012"));
        ASSERT_EQ(desk->TxtSiswaNama->text(), oldName);
        desk->TxtTagihanKode->setText(QStringLiteral("B-1"));
        desk->CmdTagihanInsert_Click();
        ASSERT_EQ(desk->LV1->topLevelItemCount(), 1);
        desk->TxtTagihanBayar->setText(QStringLiteral("100"));

        const QString copy = core::DatabasePath + QStringLiteral(".cadangan");
        ASSERT_TRUE(QFile::copy(core::DatabasePath, copy));
        {
            db::Connection edit = ts::OpenFile(copy);
            ASSERT_TRUE(edit.Execute(QStringLiteral("UPDATE MasterSiswa SET Nama = ? WHERE Kode = '27012'"), {newName}));
            ASSERT_TRUE(edit.Execute(QStringLiteral("UPDATE TrsTagihan SET SiswaNama = ?"), {newName}));
            ASSERT_TRUE(edit.Execute(QStringLiteral("UPDATE TrsTagihan SET Status = 'Lunas' WHERE Kode = 'B-2'")));
            ASSERT_TRUE(edit.Execute(QStringLiteral("UPDATE MasterSiswa SET Nama = 'BARU terakhir' WHERE Kode = ?"), {lastCode}));
        }
        ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(core::DatabasePath).constData()), 0);

        const auto deskShowsTheFilePutBack = [&] {
            EXPECT_EQ(desk->TxtSiswaNama->text(), newName);
            ASSERT_EQ(desk->LV0->topLevelItemCount(), 2);
            EXPECT_EQ(desk->LV0->topLevelItem(1)->text(1), QStringLiteral("B-2"));
            EXPECT_EQ(desk->LV0->topLevelItem(1)->text(7), QStringLiteral("Lunas")) << "paid in the file put back";
        };
        const auto listShowsTheFilePutBack = [&] {
            list->LV1->grab();
            QTest::keyClick(list->LV1, Qt::Key_End);
            list->LV1->grab();
            QCoreApplication::processEvents();
            const forms::ListRow* first = model->Reading().Held(0);
            const forms::ListRow* last = model->Reading().Held(model->rowCount() - 1);
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->storedKey, lastCode);
            EXPECT_EQ(last->cells.value(1), QStringLiteral("BARU terakhir"));
            model->Row(0);
            first = model->Reading().Held(0);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->cells.value(1), newName) << "a row read before is read again";
        };

        if (c.lookUpFirst) {
            std::optional<db::Connection> otherProgram;
            if (c.held) {
                otherProgram = ts::OpenFile(core::DatabasePath);
                ASSERT_TRUE(otherProgram->Execute(QStringLiteral("BEGIN EXCLUSIVE")));
            }
            desk->TxtSiswaKode->clear();
            desk->TxtSiswaKode->setText(QStringLiteral("27012"));
            QCoreApplication::processEvents();
            if (c.held) {
                EXPECT_TRUE(desk->LblInfo->text().contains(kBusy)) << desk->LblInfo->text().toStdString();
                EXPECT_NE(desk->TxtSiswaNama->text(), oldName) << "nothing of the file put aside";
                list->LV1->grab();
                QTest::keyClick(list->LV1, Qt::Key_End);
                list->LV1->grab();
                QCoreApplication::processEvents();
                EXPECT_TRUE(list->LV1->Warning().contains(kBusy)) << list->LV1->Warning().toStdString();
                for (int r : {0, model->rowCount() - 1}) {
                    if (const forms::ListRow* row = model->Reading().Held(r)) {
                        EXPECT_NE(row->cells.value(1), r == 0 ? oldName : QStringLiteral("Siswa"))
                            << "row " << r << " read from the file put aside";
                    }
                }
                otherProgram.reset();
                heldClock.Retry();
                heldClock.Retry();
            }
            deskShowsTheFilePutBack();
            listShowsTheFilePutBack();
        }

        const size_t told = dialogs.messages().size();
        desk->CmdSimpan_Click();
        db::Connection now = ts::OpenFile(core::DatabasePath);
        const QStringList stored = [&] {
            QStringList names;
            db::Query cash = now.Prepare(QStringLiteral("SELECT PihakNama FROM TrsKas"));
            while (cash.Next()) names << cash.Text(0);
            return names;
        }();
        if (c.lookUpFirst) {
            EXPECT_EQ(stored, QStringList{newName}) << "the name the file put back holds";
            EXPECT_EQ(dialogs.messages().size(), told);
        } else {
            EXPECT_TRUE(stored.isEmpty()) << "nothing stored: the desk showed another file's name";
            ASSERT_EQ(dialogs.messages().size(), told + 1);
            EXPECT_EQ(dialogs.messages().back().text,
                      QStringLiteral("Nama siswa 27012 sudah berubah menjadi \"") + newName +
                          QStringLiteral("\", tekan BARU lalu masukkan lagi siswa dan tagihannya; "
                                         "transaksi tidak disimpan"));
            EXPECT_EQ(now.Scalar(QStringLiteral("SELECT Status FROM TrsTagihan WHERE Kode = 'B-1'")).toString(),
                      QStringLiteral("belum lunas"));
            // The desk reads the file put back by itself once the save has opened it.
            QCoreApplication::processEvents();
            deskShowsTheFilePutBack();
            listShowsTheFilePutBack();
        }
        freshDatabase();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// A list of each master table whose table has a damaged page.
struct DamagedList {
    const char* name;
    QString table;
    std::function<forms::ListForm*()> open;
    QString listName;
};

const std::vector<DamagedList>& damagedLists() {
    static const std::vector<DamagedList> lists = {
        {"students", QStringLiteral("MasterSiswa"), ts::OpenFilledList<students::AaSiswa>, QStringLiteral("SISWA")},
        {"classes", QStringLiteral("MasterKelas"), ts::OpenFilledList<students::AaKelas>, QStringLiteral("KELAS")},
        {"cash accounts", QStringLiteral("MasterAkun"), ts::OpenFilledList<accounts::AaAkun>, QString()},
        {"fee accounts", QStringLiteral("MasterAkunTagihan"), ts::OpenFilledList<accounts::AaAkunTagihan>, QString()},
    };
    return lists;
}

TEST_F(ListReadsTest, ADamagedPageOfAMasterTableBlanksOnlyItsRowsInTheList) {
    constexpr int kCount = 600;
    for (const DamagedList& c : damagedLists()) {
        SCOPED_TRACE(c.name);
        addRecords(c.table, kCount);
        damage(c.table);
        const std::set<QString> readable = readableCodes(c.table, kCount);
        ASSERT_GT(int(readable.size()), kCount / 2);
        ASSERT_LT(int(readable.size()), kCount) << "a page of the table is damaged";

        forms::ListForm* list = c.open();
        EXPECT_EQ(list->LV1->Notice(), QString()) << "the list is not given up";
        forms::ListModel* model = list->Model();
        model->FetchAll();
        QCoreApplication::processEvents();
        std::set<QString> listed;
        int blank = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            const forms::ListRow& row = model->Row(r);
            if (row.present)
                listed.insert(row.storedKey);
            else if (!row.unreadReason.isEmpty())
                ++blank;
        }
        EXPECT_EQ(listed, readable) << "every record it can read, and no other";
        EXPECT_EQ(blank, kCount - int(readable.size())) << "the others stand blank";
        EXPECT_TRUE(list->LV1->Warning().endsWith(QStringLiteral("tidak bisa dibaca. Sebab: ") + kDamaged +
                                                  QStringLiteral("   ")))
            << list->LV1->Warning().toStdString();
        freshDatabase();
    }
}

// A damaged page of a list's code index, its table whole: every record shows, and nothing is
// said; a list that gave up whole on it helped no one.
TEST_F(ListReadsTest, ADamagedPageOfAListsCodeIndexCostsTheListNothing) {
    constexpr int kCount = 600;
    for (const DamagedList& c : damagedLists()) {
        SCOPED_TRACE(c.name);
        addRecords(c.table, kCount);
        const QString index =
            core::Conn.Scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                             "tbl_name = ? AND name LIKE 'sqlite_autoindex%'"),
                              {c.table})
                .toString();
        ASSERT_FALSE(index.isEmpty());
        core::Conn = db::Connection();
        ASSERT_GT(ts::DamageTablePage(core::DatabasePath, index, ts::DamagedPage::Leaf, 1), 0);
        ASSERT_TRUE(core::OpenConnection());

        forms::ListForm* list = c.open();
        EXPECT_EQ(list->LV1->Notice(), QString()) << "the list is not given up";
        forms::ListModel* model = list->Model();
        model->FetchAll();
        QCoreApplication::processEvents();
        QStringList listed;
        for (int r = 0; r < model->rowCount(); ++r) listed << model->Row(r).storedKey;
        QStringList expected;
        for (int i = 0; i < kCount; ++i) expected << code(i);
        // (A class list holds the classes the new file comes with, too.)
        QStringList added;
        for (const QString& key : listed)
            if (key.startsWith(QLatin1Char('K')) && key.size() == 6) added << key;
        EXPECT_EQ(added, expected) << "every record, in code order";
        EXPECT_EQ(list->LV1->Warning(), QString()) << "nothing was lost";
        freshDatabase();
    }
}

TEST_F(ListReadsTest, ADamagedPageBlanksOnlyItsRowsInTheStudentPickerAndTheLookupEditor) {
    constexpr int kCount = 600;
    addRecords(QStringLiteral("MasterSiswa"), kCount);
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("BEGIN")));
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO MasterAgama (Kode) VALUES (?)"),
                                       {code(i) + QStringLiteral(" agama yang cukup panjang untuk halaman")}));
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("COMMIT")));
    damage(QStringLiteral("MasterSiswa"));
    core::Conn = db::Connection();
    ASSERT_GT(ts::DamageTablePage(core::DatabasePath, QStringLiteral("MasterAgama"), ts::DamagedPage::Leaf, 1), 0);
    ASSERT_TRUE(core::OpenConnection());

    // The picker: the students it can read, in the order the table keeps them.
    const std::set<QString> readable = readableCodes(QStringLiteral("MasterSiswa"), kCount);
    ASSERT_LT(int(readable.size()), kCount);
    payments::CcPembayaranSiswa* picker = payments::CcPembayaranSiswa::Instance();
    picker->IsiLV1();
    EXPECT_EQ(picker->LV1->Notice(), QString());
    QStringList picked;
    int blank = 0;
    for (int r = 0; r < picker->LV1->topLevelItemCount(); ++r) {
        const QString shown = picker->LV1->topLevelItem(r)->text(1);
        if (shown.isEmpty())
            ++blank;
        else
            picked << shown;
    }
    EXPECT_EQ(std::set<QString>(picked.begin(), picked.end()), readable);
    EXPECT_EQ(blank, kCount - int(readable.size()));
    EXPECT_EQ(picker->LV1->Warning(),
              QStringLiteral("Data SISWA pada baris yang kosong tidak bisa dibaca. Sebab: ") + kDamaged +
                  QStringLiteral("   "));
    // Searched, too: only the students that meet the search.
    picker->TxtCari->setText(QStringLiteral("K0059"));
    picker->LakukanPencarian();
    QStringList found;
    for (int r = 0; r < picker->LV1->topLevelItemCount(); ++r)
        if (!picker->LV1->topLevelItem(r)->text(1).isEmpty()) found << picker->LV1->topLevelItem(r)->text(1);
    for (const QString& code : found) EXPECT_TRUE(code.startsWith(QStringLiteral("K0059"))) << code.toStdString();
    EXPECT_FALSE(found.isEmpty());

    // The lookup editor: the codes it can read.
    students::AaSiswaKategori::Open(*Owner(), QStringLiteral("Agama"));
    students::AaSiswaKategori* editor = students::AaSiswaKategori::Instance();
    EXPECT_EQ(editor->LV1->Notice(), QString());
    forms::ListModel* model = editor->Model();
    model->FetchAll();
    QCoreApplication::processEvents();
    int codes = 0, unread = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const forms::ListRow& row = model->Row(r);
        if (row.present)
            ++codes;
        else if (!row.unreadReason.isEmpty())
            ++unread;
    }
    QCoreApplication::processEvents();  // what the list found is told once the program is idle
    EXPECT_GT(codes, kCount / 2);
    EXPECT_GT(unread, 0);
    EXPECT_EQ(codes + unread, kCount);
    EXPECT_TRUE(editor->LV1->Warning().endsWith(QStringLiteral("Sebab: ") + kDamaged + QStringLiteral("   ")))
        << editor->LV1->Warning().toStdString();
}

}  // namespace

namespace {

// A filter box of a list: the list, which box, the label it is said by, and the column it lists.
struct FilterBox {
    const char* name;
    std::function<forms::ListForm*()> open;
    int filter;
    QString label;
    QString table;
    QString column;
};

const std::vector<FilterBox>& filterBoxes() {
    static const std::vector<FilterBox> boxes = {
        {"DATA SISWA, JK", ts::OpenFilledList<students::AaSiswa>, 0, QStringLiteral("JK"), QStringLiteral("MasterSiswa"),
         QStringLiteral("JK")},
        {"DATA SISWA, Kelas", ts::OpenFilledList<students::AaSiswa>, 2, QStringLiteral("Kelas"),
         QStringLiteral("MasterSiswa"), QStringLiteral("Kelas")},
        {"AKUN, Kategori", ts::OpenFilledList<accounts::AaAkun>, 0, QStringLiteral("Kategori"), QStringLiteral("MasterAkun"),
         QStringLiteral("Kategori")},
        {"AKUN TAGIHAN, Kelas", ts::OpenFilledList<accounts::AaAkunTagihan>, 0, QStringLiteral("Kelas"),
         QStringLiteral("MasterAkunTagihan"), QStringLiteral("Kelas")},
        {"DAFTAR TAGIHAN, Tahun Ajaran", ts::OpenFilledList<bills::BbTagihan>, 5, QStringLiteral("Tahun Ajaran"),
         QStringLiteral("TrsTagihan"), QStringLiteral("TA")},
    };
    return boxes;
}

// `count` records of a table, each with a code, a name long enough that they take many pages, and
// a value of its own in `column`: V00000, V00001 ...
void addRecordsWithValues(const QString& table, const QString& column, int count) {
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("BEGIN")));
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO %1 (Kode, Nama, %2) VALUES (?, ?, ?)").arg(table, column),
            {code(i), QStringLiteral("Nama yang cukup panjang untuk mengisi halaman %1").arg(i),
             QStringLiteral("V%1").arg(i, 5, 10, QLatin1Char('0'))}))
            << core::Conn.LastError().toStdString();
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("COMMIT")));
}

QSet<QString> entriesOf(const forms::ComboBox& box) {
    const QStringList entries = box.Entries();
    return QSet<QString>(entries.begin(), entries.end());
}

// Each filter box entered while another program holds the file: the box waits one moment for
// it, keeps the entries it offered, and the line below the rows and the box's tip say why; it
// is read again by itself, each time waiting a moment, and once the file is free the entries
// come with no call from outside, the text the box shows stays, and the line goes.
TEST_F(ListReadsTest, AFilterBoxEnteredWhileTheFileIsHeldSaysWhyAndFillsItselfOnceFree) {
    for (const FilterBox& c : filterBoxes()) {
        SCOPED_TRACE(c.name);
        addRecordsWithValues(c.table, c.column, 3);
        forms::ListForm* list = c.open();
        forms::ComboBox* box = list->Filter(c.filter);
        ASSERT_EQ(box->Entries(), QStringList{"SEMUA"});
        ts::HeldClock clock;
        {
            db::Connection otherProgram = ts::OpenFile(core::DatabasePath);
            ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
            int waited = clock.MomentsWaited();
            box->Enter();
            EXPECT_EQ(clock.MomentsWaited(), waited + 1) << "a moment, not the busy timeout";
            EXPECT_EQ(box->Entries(), QStringList{"SEMUA"}) << "kept, not emptied";
            const QString waiting = QStringLiteral("Pilihan ") + c.label +
                                    QStringLiteral(" belum bisa dibaca, dibaca lagi otomatis sebentar lagi. "
                                                   "Sebab: ") + kBusy + QStringLiteral("   ");
            EXPECT_TRUE(list->LV1->Warning().split(QLatin1Char('\n')).contains(waiting))
                << list->LV1->Warning().toStdString();
            EXPECT_EQ(box->toolTip(), waiting);
            box->SetText(QStringLiteral("V00001"));  // typed meanwhile
            waited = clock.MomentsWaited();
            clock.Retry();
            EXPECT_EQ(clock.MomentsWaited(), waited + 1) << "read again by itself, a moment again";
            EXPECT_EQ(box->Entries(), QStringList{"SEMUA"});
        }
        clock.Retry();
        EXPECT_EQ(entriesOf(*box), (QSet<QString>{"SEMUA", "V00000", "V00001", "V00002"}));
        EXPECT_EQ(box->Text(), QStringLiteral("V00001")) << "a read made by itself changes no filter";
        EXPECT_EQ(box->toolTip(), QString());
        EXPECT_FALSE(list->LV1->Warning().contains(QStringLiteral("Pilihan"))) << list->LV1->Warning().toStdString();
        EXPECT_TRUE(dialogs.messages().empty()) << "said where the user looks, not in a box";
        freshDatabase();
    }
}

// Each filter box of a master list whose table has a damaged page: the box lists the values of
// every row it can read, only those on the damaged page are missing, and the box says so.
TEST_F(ListReadsTest, ADamagedPageCostsAFilterBoxOnlyTheValuesOnThePageAndTheBoxSaysSo) {
    constexpr int kCount = 600;
    for (const FilterBox& c : filterBoxes()) {
        if (c.table == QLatin1String("TrsTagihan")) continue;  // its filters are read from indexes
        SCOPED_TRACE(c.name);
        addRecordsWithValues(c.table, c.column, kCount);
        damage(c.table);
        const std::set<QString> readable = readableCodes(c.table, kCount);
        ASSERT_LT(int(readable.size()), kCount) << "a page of the table is damaged";
        QSet<QString> expected{QStringLiteral("SEMUA")};
        for (const QString& kode : readable) expected.insert(QStringLiteral("V") + kode.mid(1));

        forms::ListForm* list = c.open();
        forms::ComboBox* box = list->Filter(c.filter);
        box->Enter();
        EXPECT_EQ(entriesOf(*box), expected) << "every value it can read, and no other";
        EXPECT_EQ(box->Entries().first(), QStringLiteral("SEMUA"));
        const QString partly = QStringLiteral("Sebagian pilihan ") + c.label +
                               QStringLiteral(" tidak bisa dibaca. Sebab: ") + kDamaged + QStringLiteral("   ");
        EXPECT_TRUE(list->LV1->Warning().split(QLatin1Char('\n')).contains(partly)) << list->LV1->Warning().toStdString();
        EXPECT_EQ(box->toolTip(), partly);
        freshDatabase();
    }
}

}  // namespace
