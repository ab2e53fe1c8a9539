/*
 * Inserts a fixed demo data set into an open database through one Inserter, which runs each
 * statement in turn and runs none after the first failure. AddDemoSchool fills the settings rows,
 * the small code lists, the classes and the cash accounts. It then derives fee accounts for each
 * class, and 48 students, from the arrays below by index arithmetic, so every run gives the same
 * rows. Its result is the Inserter's ok flag, and the first failing statement's message goes into
 * *error when error is not null.
 */
#include "tools/newdb/demo_school.h"

#include <QDate>

namespace newdb {
namespace {

struct Inserter {
    db::Connection& connection;
    QString* error;
    bool ok = true;

    // Once a statement has failed, later calls do nothing, so *error keeps the message of the
    // first failure.
    void operator()(const QString& sql, const QVariantList& values) {
        if (!ok) return;
        if (!connection.Execute(sql, values)) {
            ok = false;
            if (error) *error = connection.LastError();
        }
    }
};

const char* const kFirstNames[] = {
    "Adi",    "Budi",   "Citra",  "Dewi",   "Eko",    "Fitri",  "Gilang", "Hana",
    "Indra",  "Joko",   "Kartika", "Lestari", "Made",  "Nur",    "Oki",    "Putri",
    "Rizky",  "Sari",   "Teguh",  "Umi",    "Vina",   "Wahyu",  "Yuli",   "Zainal"};
const char* const kLastNames[] = {"Pratama", "Santoso", "Wulandari", "Saputra", "Hidayat",
                                  "Lestari", "Nugroho", "Kusuma",    "Siregar", "Wijaya"};
const char* const kTowns[] = {"Bandung", "Bogor", "Cimahi", "Garut", "Sumedang", "Subang"};
const char* const kStreets[] = {"Jl. Merdeka", "Jl. Diponegoro", "Jl. Sudirman", "Jl. Ahmad Yani",
                                "Jl. Pahlawan", "Jl. Cendana"};

}  // namespace

bool AddDemoSchool(db::Connection& connection, QString* error) {
    Inserter insert{connection, error};
    const QString schoolYear = QStringLiteral("2026/2027");

    // An UPDATE changes no rows when its setting is missing. PrepareDatabase's
    // CreateSuppliedTables inserts the TitleBar, Header and CounterEmailLaporan rows before this
    // runs.
    insert(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"),
           {QStringLiteral("SMA NUSANTARA MANDIRI")});
    insert(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ?, Nilai02 = ?, Nilai03 = ? "
                          "WHERE Jenis = 'Header'"),
           {QStringLiteral("SMA NUSANTARA MANDIRI"), QStringLiteral("Jl. Pendidikan No. 17"),
            QStringLiteral("Bandung")});
    insert(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'CounterEmailLaporan'"),
           {QStringLiteral("keuangan@nusantara-mandiri.sch.id")});

    for (const char* word : {"2025/2026", "2026/2027"})
        insert(QStringLiteral("INSERT INTO MasterTA (Kode) VALUES (?)"), {QString::fromLatin1(word)});
    for (const char* word : {"Laki-laki", "Perempuan"})
        insert(QStringLiteral("INSERT INTO MasterJK (Kode) VALUES (?)"), {QString::fromLatin1(word)});
    for (const char* word : {"Islam", "Kristen", "Katolik", "Hindu", "Buddha", "Konghucu"})
        insert(QStringLiteral("INSERT INTO MasterAgama (Kode) VALUES (?)"),
               {QString::fromLatin1(word)});
    for (const char* word : {"Reguler", "Beasiswa", "Yatim"})
        insert(QStringLiteral("INSERT INTO MasterKategori (Kode) VALUES (?)"),
               {QString::fromLatin1(word)});
    for (const char* word : {"Pendapatan", "Beban"})
        insert(QStringLiteral("INSERT INTO MasterAkunKategori (Kode) VALUES (?)"),
               {QString::fromLatin1(word)});

    const QStringList classes = {"X-A", "X-B", "XI-IPA", "XI-IPS", "XII-IPA", "XII-IPS"};
    // Each class is named after its code with the hyphen turned into a space: X-A is named Kelas X
    // A.
    for (const QString& kelas : classes)
        insert(QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES (?, ?)"),
               {kelas, QStringLiteral("Kelas ") + QString(kelas).replace(QLatin1Char('-'), QLatin1Char(' '))});

    struct Account {
        const char* code;
        const char* name;
        const char* kind;
    };
    const Account accounts[] = {
        {"4101", "SPP", "Kas Masuk"},
        {"4102", "Uang Gedung", "Kas Masuk"},
        {"4103", "Seragam", "Kas Masuk"},
        {"4104", "Kegiatan Siswa", "Kas Masuk"},
        {"5101", "Gaji Guru", "Kas Keluar"},
        {"5102", "Listrik dan Air", "Kas Keluar"},
        {"5103", "Alat Tulis Kantor", "Kas Keluar"},
    };
    for (const Account& account : accounts)
        insert(QStringLiteral("INSERT INTO MasterAkun (Kode, Nama, Kategori) VALUES (?, ?, ?)"),
               {QString::fromLatin1(account.code), QString::fromLatin1(account.name),
                QString::fromLatin1(account.kind)});

    // Fee accounts, coded and named the way the fee-account input derives them.
    struct Fee {
        const char* account;
        const char* accountName;
        const char* period;
        int amount;
    };
    const Fee fees[] = {{"4101", "SPP", "Perbulan", 250000},
                        {"4102", "Uang Gedung", "Pertahun", 1500000},
                        {"4104", "Kegiatan Siswa", "Pertahun", 350000}};
    for (const QString& kelas : classes) {
        for (const Fee& fee : fees) {
            // The code joins account, class, period and year, then drops backslashes, slashes and
            // spaces. SPP for X-A gives 4101X-APerbulan2026/2027, which becomes
            // 4101X-APerbulan20262027.
            QString code = QString::fromLatin1(fee.account) + kelas +
                           QString::fromLatin1(fee.period) + schoolYear;
            code.remove(QLatin1Char('\\')).remove(QLatin1Char('/')).remove(QLatin1Char(' '));
            const QString name = QString::fromLatin1(fee.accountName) + QStringLiteral(" Kelas ") +
                                 kelas + QLatin1Char(' ') + QString::fromLatin1(fee.period) +
                                 QLatin1Char(' ') + schoolYear;
            // A senior class pays a little more for its activities.
            const int amount = fee.amount + (kelas.startsWith(QLatin1String("XII")) &&
                                                     QLatin1String(fee.account) == QLatin1String("4104")
                                                 ? 150000
                                                 : 0);
            // Six classes times three fees make 18 rows. Kegiatan Siswa costs 350000 plus 150000,
            // so 500000, for the two XII classes.
            insert(QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, "
                                  "AkunNama, Jumlah, Kategori, TA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {code, name, kelas, QString::fromLatin1(fee.account),
                    QString::fromLatin1(fee.accountName), QString::number(amount),
                    QString::fromLatin1(fee.period), schoolYear});
        }
    }

    const char* const religions[] = {"Islam", "Islam", "Islam", "Kristen", "Katolik", "Hindu",
                                     "Islam", "Buddha"};
    // i % 6 picks the class, so each of the six classes gets 8 students.
    for (int i = 0; i < 48; ++i) {
        const QString kelas = classes[i % classes.size()];
        // XII is tested before XI because XII also starts with XI; X classes get grade 0.
        const int grade = kelas.startsWith(QLatin1String("XII")) ? 2 : kelas.startsWith(QLatin1String("XI")) ? 1 : 0;
        // Birth years are 2011 for X, 2010 for XI and 2009 for XII. The day stays within 1..28, so
        // it is valid in every month; i = 7 gives month 12, day 22.
        const QDate born(2011 - grade, 1 + (i * 5) % 12, 1 + (i * 7) % 28);
        // A student is female when i % 3 == 2 or i % 4 == 3, for example i = 2, 3, 5 and 7.
        const bool female = (i % 3 == 2) || (i % 4 == 3);
        // Codes are 26 followed by i + 1 in three zero-padded digits, from 26001 to 26048, and the
        // birth date is written month/day/year without padding. The category follows i: Beasiswa
        // at i = 4, 15, 26, 37, Yatim at 7, 20, 33, 46, and Reguler otherwise.
        insert(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK, T, TL, Agama, Alamat, "
                              "Keterangan, Kelas, Kategori, TA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                              "?, ?)"),
               {QStringLiteral("26%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                QString::fromLatin1(kFirstNames[i % 24]) + QLatin1Char(' ') +
                    QString::fromLatin1(kLastNames[(i * 7) % 10]),
                female ? QStringLiteral("Perempuan") : QStringLiteral("Laki-laki"),
                QString::fromLatin1(kTowns[i % 6]), born.toString(QStringLiteral("M/d/yyyy")),
                QString::fromLatin1(religions[i % 8]),
                QStringLiteral("%1 No. %2").arg(QString::fromLatin1(kStreets[(i * 5) % 6])).arg(i + 3),
                QString(), kelas,
                i % 11 == 4 ? QStringLiteral("Beasiswa") : i % 13 == 7 ? QStringLiteral("Yatim")
                                                                       : QStringLiteral("Reguler"),
                schoolYear});
    }
    return insert.ok;
}

}  // namespace newdb
