#pragma once
// A big school's file as a version before the bill list's indexes left it: 400,000 bills of 2,000
// students, with the payment desk's index but without the bills' filter and name indexes and
// without the planner's statistics. What the benchmarks of the lists and of the first start of a
// new version work on.

#include <QString>
#include <QVariantList>

#include "core/schema.h"
#include "platform/db/connection.h"

namespace bench_support {

constexpr int kOlderFileBills = 400000;
constexpr int kOlderFileStudents = 2000;

// Bill i of the file, in the order of kOlderFileBillColumns: 2,000 students with three monthly
// fee accounts over a little more than five school years, the newest of which holds 72,000 bills.
constexpr const char* kOlderFileBillColumns =
    "Kode, Tanggal, Waktu, Nama, Kelas, AkunKode, AkunNama, Kategori, SiswaKode, SiswaNama, "
    "Jumlah, Dibayar, Kurang, Status, TA, TanggalJT, TanggalLunas";
inline QVariantList OlderFileBill(int i) {
    static const char* months[] = {"Juli", "Agustus", "September", "Oktober", "November", "Desember",
                                   "Januari", "Februari", "Maret", "April", "Mei", "Juni"};
    static const char* accounts[] = {"SPP", "Komite", "Kegiatan"};
    const int student = i % kOlderFileStudents;
    const int slot = i / kOlderFileStudents;  // 200 slots: 12 months x 3 accounts, year by year
    const int month = slot % 12, account = (slot / 12) % 3, year = 2026 - (slot / 36);
    const int calendarMonth = month < 6 ? month + 7 : month - 5;
    const int calendarYear = month < 6 ? year : year + 1;
    const QString siswa = QStringLiteral("26%1").arg(student, 4, 10, QLatin1Char('0'));
    const QString akun = QStringLiteral("41%1").arg(account + 1, 2, 10, QLatin1Char('0'));
    const bool paid = year < 2026 || month < 4;
    return {QStringLiteral("%1%2%3%4").arg(calendarYear).arg(calendarMonth, 2, 10, QLatin1Char('0')).arg(akun, siswa),
            QStringLiteral("%1-07-01").arg(year), QStringLiteral("%1-07-01 08:00:00").arg(year),
            // Named as the bill run names a bill: period, month, year, account, student.
            QStringLiteral("Perbulan %1 %2 %3 (%4 Siswa Nomor %5)")
                .arg(QString::fromLatin1(months[month])).arg(calendarYear)
                .arg(QString::fromLatin1(accounts[account]), siswa).arg(student),
            QStringLiteral("X-%1").arg(student % 60), akun, accounts[account], "Perbulan", siswa,
            QStringLiteral("SISWA NOMOR %1").arg(student), "250000",
            paid ? "250000" : "", paid ? "0" : "250000", paid ? "Lunas" : "belum lunas",
            QStringLiteral("%1/%2").arg(year).arg(year + 1),
            QStringLiteral("%1-%2-15").arg(calendarYear).arg(calendarMonth, 2, 10, QLatin1Char('0')),
            paid ? QVariant(QStringLiteral("%1-%2-10 09:15:00").arg(calendarYear).arg(calendarMonth, 2, 10, QLatin1Char('0')))
                 : QVariant()};
}

// Turns a file made by the schema routines, open on `connection`, into the older file: drops
// what the older version did not have and writes the bills.
inline void MakeOlderBillFile(db::Connection& connection) {
    for (const core::IndexDefinition& index : core::SchemaIndexes())
        if (index.table == QLatin1String("TrsTagihan") &&
            index.name != QLatin1String("TrsTagihan_SiswaKode_Status_Tanggal"))
            connection.Execute(QStringLiteral("DROP INDEX %1").arg(index.name));
    connection.Execute(QStringLiteral("DROP TABLE sqlite_stat1"));
    db::Transaction transaction(connection);
    db::Query bill = connection.Prepare(
        QStringLiteral("INSERT INTO TrsTagihan (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
            .arg(QLatin1String(kOlderFileBillColumns)));
    for (int i = 0; i < kOlderFileBills; ++i) {
        bill.Rebind(OlderFileBill(i));
        bill.Exec();
    }
    transaction.Commit();
}

}  // namespace bench_support
