/*
 * Sets up the world each cash journal test runs in. The constructor installs a recording main
 * window, points the connection at a fresh database made in the recorded process folder, opens it
 * and inserts every row of kJournal. The destructor unloads all windows, delivers deferred deletes
 * and clears the main window. All members are built before the constructor body runs, so globals,
 * process, dialogs and the clock are in place before the database is made. OpenFilled hands a test
 * a list that has finished reading the journal.
 */
#pragma once
// What the cash journal tests share: a main window that records what the windows ask of it,
// recorded message boxes, the clock at 12 December 2026, and a journal of a few cash entries in
// both stored date forms.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>

#include "core/connection.h"
#include "core/globals.h"
#include "forms/single_window.h"
#include "payments/dd_jurnal_kas.h"
#include "tests/students/list_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/window_fixtures.h"

namespace journal_tests {

using student_tests::RecordedMainWindow;

// A TrsKas row; a null pointer is a column never written.
struct CashRow {
    // Every column is a C string so one table can hold both empty strings and nulls: K-3 leaves
    // all but two columns null, while K-10 stores empty strings.
    const char *kode, *nama, *tanggal, *masuk, *keluar, *akunKode, *akunNama, *pihakKode,
        *pihakNama, *kategori;
};

// A null pointer becomes an invalid QVariant, kept apart from an empty string, which stays a
// string value.
inline QVariant valueOf(const char* text) {
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

// Today is 12 December 2026, so the default range runs from 12 November.
inline const CashRow kJournal[] = {
    {"T-0701", "SPP Juli", "2026-12-12", "150000", "0", "4101", "SPP", "12", "Ani Lestari", "Kas Masuk"},
    {"K-10", "Beli kapur", "2026-11-12 00:00:00", "", "50.000", "5101", "ATK", "", "", "Kas Keluar"},
    {"K-9", "Listrik", "2026-11-11 23:59:59", "", "300000", "5102", "Listrik", "PLN", "PLN", "Kas Keluar"},
    {" K-2 ", "Sumbangan", "2026-12-12 09:15:00", "75000", "", "4102", "Donasi", "W1", "Wali", "Kas Masuk"},
    {"K-3", "Tanpa rincian", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

class JournalTest : public ::testing::Test {
protected:
    JournalTest() {
        forms::SetMainWindow(&main);
        core::DatabasePath =
            testing_support::MakeDatabase(process.file(QStringLiteral("kas.db")));
        EXPECT_TRUE(core::OpenConnection());
        for (const CashRow& row : kJournal) Add(row);
    }
    // Runs before any member is destroyed, so the main window is unregistered while main still
    // exists. Deferred deletes are delivered so that closed windows are gone before the next test.
    ~JournalTest() override {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::SetMainWindow(nullptr);
    }

    // Binds the ten columns in struct order. A failed insert marks the test failed but lets it go
    // on.
    static void Add(const CashRow& r) {
        EXPECT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO TrsKas (Kode, Nama, Tanggal, KasMasuk, KasKeluar, AkunKode, "
                           "AkunNama, PihakKode, PihakNama, Kategori) VALUES (?,?,?,?,?,?,?,?,?,?)"),
            {valueOf(r.kode), valueOf(r.nama), valueOf(r.tanggal), valueOf(r.masuk),
             valueOf(r.keluar), valueOf(r.akunKode), valueOf(r.akunNama), valueOf(r.pihakKode),
             valueOf(r.pihakNama), valueOf(r.kategori)}));
    }

    // Fires TimerIsiLV1Load by hand instead of waiting for it, then waits for the list's read, so
    // the returned list already holds the rows.
    payments::DdJurnalKas* OpenFilled() {
        payments::DdJurnalKas::SetFocus();
        payments::DdJurnalKas* list = payments::DdJurnalKas::Instance();
        list->TimerIsiLV1Load->Fire();
        testing_support::WaitForReadApart(*list);
        return list;
    }

    static QStringList Column(const forms::ListForm& list, int column) {
        return testing_support::AllColumnTexts(list, column);
    }

    static void Enter(QWidget* widget) { testing_support::Enter(widget); }

    testing_support::CleanGlobals globals;
    testing_support::RecordedProcess process;
    testing_support::RecordedDialogs dialogs;
    // The K-9 and K-10 rows sit one second either side of midnight starting 12 November.
    testing_support::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(15, 30))};
    RecordedMainWindow main;
};

}  // namespace journal_tests
