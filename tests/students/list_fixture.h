/*
 * Sets up each student window test and tears it down. The constructor points the forms at a main
 * window that records what is asked of it, makes a fresh database file through the recorded
 * process, opens the global connection on it and inserts four students. The destructor unloads
 * every window, runs deferred deletes and only then clears the main window, so no window outlives
 * the main window it reported to.
 */
#pragma once
// What the student window tests share: a main window that records what the windows ask of it,
// recorded message boxes, and a database with a few students.

#include <QCoreApplication>
#include <QWidget>
#include <vector>

#include "core/connection.h"
#include "core/globals.h"
#include "forms/main_window.h"
#include "forms/single_window.h"
#include "tests/support/fixtures.h"
#include "tests/support/window_fixtures.h"

namespace student_tests {

using testing_support::RecordedMainWindow;

// One student as eleven strings in the order of the INSERT's columns, so a braced row fills Kode
// through TA positionally.
struct StudentRow {
    QString kode, nama, jk, t, tl, agama, alamat, keterangan, kelas, kategori, ta;
};

class StudentWindowTest : public ::testing::Test {
protected:
    // The database path must be set before OpenConnection, which opens the file at that path; the
    // rows include " S01 " with spaces around its code and S04 with an empty name.
    StudentWindowTest() {
        forms::SetMainWindow(&main);
        core::DatabasePath =
            testing_support::MakeDatabase(process.file(QStringLiteral("siswa.db")));
        EXPECT_TRUE(core::OpenConnection());
        for (const StudentRow& s : std::initializer_list<StudentRow>{
                 {"S02", "Budi", "L", "Bandung", "7/3/2010", "Islam", "Jl. Mawar", "", "X", "Reguler", "2020/2021"},
                 {" S01 ", "Ani", "P", "Garut", "1/2/2011", "Islam", "Jl. Melati", "", "X", "Beasiswa", "2020/2021"},
                 {"S03", "Citra", "P", "Bogor", "", "Kristen", "", "pindahan", "XI", "Reguler", "2020/2021"},
                 {"S04", "", "L", "", "", "", "", "", "XI", "Reguler", "2020/2021"},
             })
            Add(s);
    }
    // Windows unloaded here are only scheduled for deletion; sending DeferredDelete destroys them
    // while the main window is still set.
    ~StudentWindowTest() override {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::SetMainWindow(nullptr);
    }

    static void Add(const StudentRow& s) {
        EXPECT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK, T, TL, Agama, Alamat, "
                           "Keterangan, Kelas, Kategori, TA) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            {s.kode, s.nama, s.jk, s.t, s.tl, s.agama, s.alamat, s.keterangan, s.kelas,
             s.kategori, s.ta}));
    }

    // `count` named students N0000, N0001 ... of class X, in one transaction: a list longer than
    // its first screen.
    static void AddNumbered(int count) {
        // One transaction around all the inserts; the results of BEGIN and COMMIT are not checked.
        core::Conn.Execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < count; ++i)
            Add({QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')), "Nama", "L", "", "", "", "",
                 "", "X", "", ""});
        core::Conn.Execute(QStringLiteral("COMMIT"));
    }

    // Members are built in declaration order before the constructor body runs, so process exists
    // when the constructor asks it for the file.
    testing_support::CleanGlobals globals;
    testing_support::RecordedProcess process;
    testing_support::RecordedDialogs dialogs;
    RecordedMainWindow main;
};

}  // namespace student_tests
