/*
 * BillWindowTest's constructor points the program at a recording main window, makes a fresh
 * database through the recorded process, opens it and fills it with five bills and the accounts,
 * students, classes and school year they name. Add and Stored both walk the sixteen BillColumns in
 * order, so the Bill fields, the insert's placeholders and the read-back must keep that order. The
 * destructor closes every window and flushes their deferred deletions before it clears the main
 * window.
 */
#pragma once
// What the bill window tests share: a main window that records what the windows ask of it,
// recorded message boxes and workbooks, a fixed clock, and a school with a few bills.

#include <QCoreApplication>
#include <QWidget>
#include <vector>

#include "core/connection.h"
#include "core/globals.h"
#include "forms/main_window.h"
#include "forms/single_window.h"
#include "tests/support/fixtures.h"
#include "tests/support/qstring_print.h"
#include "tests/support/window_fixtures.h"

namespace bill_tests {

using testing_support::RecordedMainWindow;

// A bill as stored; an empty text in a date is stored as Null.
struct Bill {
    // Fields follow BillColumns one for one; Add maps the fourteenth to sixteenth (tanggal,
    // tanggalJT, tanggalLunas) to Null when empty.
    QString kode, nama, kelas, akunKode, akunNama, kategori, siswaKode, siswaNama, jumlah,
        dibayar, kurang, status, ta, tanggal, tanggalJT, tanggalLunas;
};

// The sixteen columns in the order the list, the export and the import use them.
inline const QStringList& BillColumns() {
    static const QStringList columns{"Kode",   "Nama",   "Kelas", "AkunKode", "AkunNama",
                                     "Kategori", "SiswaKode", "SiswaNama", "Jumlah", "Dibayar",
                                     "Kurang", "Status", "TA",    "Tanggal",  "TanggalJT",
                                     "TanggalLunas"};
    return columns;
}

class BillWindowTest : public ::testing::Test {
protected:
    // The clock is set in the initialiser list, so it is fixed before the body opens any window or
    // writes any bill.
    BillWindowTest() : clock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0))) {
        forms::SetMainWindow(&main);
        core::DatabasePath = testing_support::MakeDatabase(process.file(QStringLiteral("tagihan.db")));
        EXPECT_TRUE(core::OpenConnection());
        // Besides three ordinary bills, the set holds a code with spaces around it (" T1 ") and a
        // bill with an empty code, both with nearly every other field empty.
        for (const Bill& b : std::initializer_list<Bill>{
                 {"202007A01S15", "Perbulan Juli 2020 Uang Buku (s15 Budi Santoso)", "7A", "A01",
                  "UANG BUKU", "PERBULAN", "S15", "BUDI SANTOSO", "750", "", "750", "belum lunas",
                  "2020/2021", "2020-07-01", "2020-07-15", ""},
                 {"202008A01S15", "Perbulan Agustus 2020 Uang Buku (s15 Budi Santoso)", "7A", "A01",
                  "UANG BUKU", "perbulan", "S15", "BUDI SANTOSO", "750", "750", "0", "Lunas",
                  "2020/2021", "2020-07-01", "2020-08-15", "2020-08-03 10:15:00"},
                 {"202000B02S16", "Pertahun 2020 Seragam (s16 Siti Aminah)", "7B", "B02", "SERAGAM",
                  "Pertahun", "S16", "SITI AMINAH", "300000", "", "300000", "belum lunas",
                  "2020/2021", "2020-07-01", "2021-05-05", ""},
                 {" T1 ", "", "7B", "", "", "", "", "", "", "", "", "", "", "", "", ""},
                 {"", "Tanpa kode", "7A", "", "", "", "", "", "", "", "", "", "", "", "", ""},
             })
            Add(b);
        // C03 is an account that no bill uses.
        core::Conn.Execute(QStringLiteral("INSERT INTO MasterAkun (Kode, Nama) VALUES ('A01', 'UANG BUKU'), "
                                          "('B02', 'SERAGAM'), ('C03', 'KEGIATAN')"));
        core::Conn.Execute(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, TA) VALUES "
                                          "('S15', 'BUDI SANTOSO', '7A', '2020/2021'), "
                                          "('S16', 'SITI AMINAH', '7B', '2020/2021')"));
        core::Conn.Execute(QStringLiteral("INSERT INTO MasterKelas (Kode) VALUES ('7A'), ('7B')"));
        core::Conn.Execute(QStringLiteral("INSERT INTO MasterTA (Kode) VALUES ('2020/2021')"));
    }
    ~BillWindowTest() override {
        forms::UnloadAllWindows();
        // Windows that the previous line queued for deletion are destroyed here, while the main
        // window is still set; clearing it only afterwards keeps that order.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::SetMainWindow(nullptr);
    }

    static void Add(const Bill& b) {
        const QStringList values{b.kode, b.nama, b.kelas, b.akunKode, b.akunNama, b.kategori,
                                 b.siswaKode, b.siswaNama, b.jumlah, b.dibayar, b.kurang,
                                 b.status, b.ta, b.tanggal, b.tanggalJT, b.tanggalLunas};
        QVariantList params;
        for (int i = 0; i < values.size(); ++i)
            params << (i >= 13 && values[i].isEmpty() ? QVariant() : QVariant(values[i]));
        // A failed insert fails the test with the connection's last error.
        EXPECT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO TrsTagihan (") + BillColumns().join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            params))
            << core::Conn.LastError().toStdString();
    }

    // Every bill, in key order, as "Kode|Nama|...|TanggalLunas" with <null> for a Null field.
    static QStringList Stored(const QString& where = QString()) {
        // The where text is placed as it is between the table name and ORDER BY, so it must be a
        // whole clause such as "WHERE Kode = 'X'", or empty.
        QStringList result;
        db::Query query = core::Conn.Prepare(QStringLiteral("SELECT ") +
                                             BillColumns().join(QStringLiteral(", ")) +
                                             QStringLiteral(" FROM TrsTagihan ") + where +
                                             QStringLiteral(" ORDER BY Kode"));
        while (query.Next()) {
            QStringList fields;
            for (int c = 0; c < BillColumns().size(); ++c)
                fields << (query.Value(c).isNull() ? QStringLiteral("<null>") : query.Text(c));
            result << fields.join(QLatin1Char('|'));
        }
        return result;
    }

    testing_support::CleanGlobals globals;
    // Members are built before the constructor body runs, which lets the body place the database
    // file through process.
    testing_support::RecordedProcess process;
    testing_support::RecordedDialogs dialogs;
    testing_support::RecordedDesktop desktop;
    testing_support::FixedClock clock;
    RecordedMainWindow main;
};

}  // namespace bill_tests
