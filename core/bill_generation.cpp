#include "core/bill_generation.h"

#include <QLocale>
#include <algorithm>
#include <vector>

#include "core/numbers.h"
#include "core/text_functions.h"
#include "platform/clock/clock.h"

namespace core {
namespace {

constexpr int kCodesShown = 5;
constexpr int kProgressSteps = 100;

const QString kFeeAccountsSql = QStringLiteral(
    "SELECT Kode, Kelas, AkunKode, AkunNama, Jumlah, Kategori, TA FROM MasterAkunTagihan");
const QString kStudentsSql =
    QStringLiteral("SELECT Kode, Nama FROM MasterSiswa WHERE Kelas = ? AND TA = ?");
// The code is the key, compared without regard to letter case.
const QString kLookupSql = QStringLiteral(
    "SELECT AkunKode, SiswaKode FROM TrsTagihan WHERE Kode = ? COLLATE NOCASE LIMIT 1");
const QString kInsertSql = QStringLiteral(
    "INSERT INTO TrsTagihan (Kode, Tanggal, Waktu, Nama, Kelas, AkunKode, AkunNama, Kategori, "
    "SiswaKode, SiswaNama, Jumlah, Dibayar, Kurang, Status, TA, TanggalJT) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

struct Student {
    QString kode;  // trimmed of blanks
    QString nama;  // as stored
};

// One bill of a fee account per student: a month of the school year, or the whole year. The
// parts that do not depend on the student are joined once per fee account.
struct Slot {
    QString codeStart;  // year, two-digit month or "00", account code
    QString nameStart;  // period kind, month name, year, account name, " ("
    QDate due;
};

std::vector<Slot> slotsOf(const FeeAccount& fee, int startingYear) {
    const QString space = QStringLiteral(" ");
    std::vector<Slot> periods;
    if (IsMonthlyPeriod(fee.kategori)) {
        for (int month : {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}) {
            const int year = month >= 7 ? startingYear : startingYear + 1;
            const QString yearText = QString::number(year);
            const QString monthText = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
            periods.push_back({yearText + monthText + fee.akunKode,
                             fee.kategori + space + MonthNameIndonesian(month) + space + yearText +
                                 space + fee.akunNama + QStringLiteral(" ("),
                             QDate(year, month, 15)});
        }
    } else {
        const QString yearText = QString::number(startingYear);
        periods.push_back({yearText + QStringLiteral("00") + fee.akunKode,
                         fee.kategori + space + yearText + space + fee.akunNama +
                             QStringLiteral(" ("),
                         QDate(startingYear + 1, 5, 5)});
    }
    return periods;
}

bool sameCode(const QString& stored, const QString& wanted) {
    return TrimBlanks(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}

QString codesText(const QStringList& codes) {
    QString text = codes.mid(0, kCodesShown).join(QStringLiteral(", "));
    if (codes.size() > kCodesShown) text += QStringLiteral(", ...");
    return text;
}

}  // namespace

bool IsMonthlyPeriod(const QString& kategori) {
    const QString period = TrimBlanks(kategori).toLower();
    return period == QLatin1String("perbulan") || period == QLatin1String("bulanan");
}

std::optional<int> StartingYear(const QString& ta) {
    if (ta.size() < 4) return std::nullopt;
    int year = 0;
    for (int i = 0; i < 4; ++i) {
        const QChar c = ta[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        year = year * 10 + (c.unicode() - '0');
    }
    if (year < 1000 || year > 9998) return std::nullopt;
    return year;
}

QString BillAmountText(double amount) {
    return QString::number(amount, 'f', QLocale::FloatingPointShortest);
}

QString BillGenerationMessage(const BillGenerationResult& result) {
    if (!result.completed)
        return QStringLiteral("Tidak berhasil membuat tagihan, tidak ada tagihan yang ditambahkan");
    QStringList lines;
    if (!result.collisionCodes.isEmpty())
        lines << QStringLiteral("%1 tagihan tidak bisa dibuat, kodenya sudah dipakai tagihan akun "
                                "atau siswa lain : %2")
                     .arg(result.collisionCodes.size())
                     .arg(codesText(result.collisionCodes));
    if (!result.feeAccountsWithoutAmount.isEmpty())
        lines << QStringLiteral("%1 akun tagihan tidak dibuatkan tagihan, jumlahnya kosong : %2")
                     .arg(result.feeAccountsWithoutAmount.size())
                     .arg(codesText(result.feeAccountsWithoutAmount));
    if (!result.feeAccountsWithBadYear.isEmpty())
        lines << QStringLiteral("%1 akun tagihan tidak dibuatkan tagihan, tahun ajarannya tidak "
                                "diawali tahun 4 angka : %2")
                     .arg(result.feeAccountsWithBadYear.size())
                     .arg(codesText(result.feeAccountsWithBadYear));
    return lines.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------------------------

struct BillGeneration::Impl {
    enum class Found { Absent, Same, Other, Failed };

    db::Connection connection;
    Progress progress;
    QString error;
    // Prepared on first use and run again for every bill, with new values each time.
    db::Query lookup;
    db::Query insert;

    bool prepare(db::Query& query, const QString& sql) {
        if (!query.IsValid()) query = connection.Prepare(sql);
        if (!query.IsValid()) error = connection.LastError();
        return query.IsValid();
    }

    Found find(const QString& kode, const QString& akunKode, const QString& siswaKode) {
        if (!prepare(lookup, kLookupSql) || !lookup.Rebind({kode})) return failed(lookup);
        if (!lookup.Next()) return lookup.Error().isEmpty() ? Found::Absent : failed(lookup);
        const bool same = sameCode(lookup.Text(0), akunKode) && sameCode(lookup.Text(1), siswaKode);
        lookup.Next();  // to the end, so that the statement holds nothing open
        return same ? Found::Same : Found::Other;
    }

    Found failed(const db::Query& query) {
        error = query.Error().isEmpty() ? connection.LastError() : query.Error();
        return Found::Failed;
    }

    bool store(const BillToRaise& bill, const QString& today, const QString& now) {
        if (!prepare(insert, kInsertSql)) return false;
        const QString amount = BillAmountText(bill.jumlah);
        const bool ok =
            insert.Rebind({bill.kode, today, now, ProperCase(bill.nama), bill.kelas, bill.akunKode,
                           bill.akunNama, bill.kategori, bill.siswaKode, bill.siswaNama, amount,
                           QStringLiteral(""), amount, QString::fromLatin1(kBillUnpaid),
                           bill.ta, db::DateText(bill.tanggalJT)}) &&
            insert.Exec();
        if (!ok) error = insert.Error();
        return ok;
    }

    void report(qint64 done, qint64 total) {
        if (progress) progress(done, total);
    }

    BillGenerationResult run(const std::vector<FeeAccount>* given);
};

BillGenerationResult BillGeneration::Impl::run(const std::vector<FeeAccount>* given) {
    auto failure = [this] {
        BillGenerationResult failed;
        failed.completed = false;
        failed.error = error;
        return failed;
    };
    error.clear();
    if (!connection.IsOpen()) {
        error = QStringLiteral("the database is not open");
        return failure();
    }
    db::Transaction transaction(connection);
    if (!transaction.IsActive()) {
        error = connection.LastError();
        return failure();
    }

    std::vector<FeeAccount> read;
    if (!given) {
        db::Query fees = connection.Prepare(kFeeAccountsSql);
        while (fees.Next()) {
            FeeAccount fee;
            fee.kode = fees.Text(0);
            fee.kelas = TrimBlanks(fees.Text(1));
            fee.akunKode = TrimBlanks(fees.Text(2));
            fee.akunNama = fees.Text(3);
            const QString amount = fees.Text(4);
            if (!amount.trimmed().isEmpty()) fee.jumlah = ReadAmountValue(amount);
            fee.kategori = TrimBlanks(fees.Text(5));
            fee.ta = TrimBlanks(fees.Text(6));
            read.push_back(std::move(fee));
        }
        if (!fees.Error().isEmpty()) {
            error = fees.Error();
            return failure();
        }
        given = &read;
    }

    // First what each fee account raises, so that the progress knows the total.
    struct Plan {
        const FeeAccount* fee;
        std::vector<Slot> periods;
        std::vector<Student> students;
    };
    BillGenerationResult result;
    std::vector<Plan> plans;
    qint64 total = 0;
    db::Query students = connection.Prepare(kStudentsSql);
    for (const FeeAccount& fee : *given) {
        if (!fee.jumlah) {
            result.feeAccountsWithoutAmount << fee.kode;
            continue;
        }
        const std::optional<int> year = StartingYear(fee.ta);
        if (!year) {
            result.feeAccountsWithBadYear << fee.kode;
            continue;
        }
        Plan plan{&fee, slotsOf(fee, *year), {}};
        if (!students.Rebind({fee.kelas, fee.ta})) {
            error = students.IsValid() ? students.Error() : connection.LastError();
            return failure();
        }
        while (students.Next()) plan.students.push_back({TrimBlanks(students.Text(0)), students.Text(1)});
        if (!students.Error().isEmpty()) {
            error = students.Error();
            return failure();
        }
        total += qint64(plan.periods.size()) * qint64(plan.students.size());
        plans.push_back(std::move(plan));
    }

    // One moment for the whole run: its bills were raised together.
    const QDateTime now = platform::Now();
    const QString today = db::DateText(now.date());
    const QString moment = db::MomentText(now);
    const qint64 step = std::max<qint64>(1, total / kProgressSteps);
    qint64 done = 0;
    report(0, total);
    for (const Plan& plan : plans) {
        const FeeAccount& fee = *plan.fee;
        for (const Student& student : plan.students) {
            for (const Slot& slot : plan.periods) {
                const QString kode = slot.codeStart + student.kode;
                switch (find(kode, fee.akunKode, student.kode)) {
                    case Found::Failed: return failure();
                    case Found::Same: ++result.present; break;
                    case Found::Other: result.collisionCodes << kode; break;
                    case Found::Absent: {
                        const BillToRaise bill{
                            kode,          slot.nameStart + student.kode + QLatin1Char(' ') +
                                               student.nama + QLatin1Char(')'),
                            fee.kelas,     fee.akunKode,
                            fee.akunNama,  fee.kategori,
                            student.kode,  student.nama,
                            *fee.jumlah,   fee.ta,
                            slot.due};
                        if (!store(bill, today, moment)) return failure();
                        ++result.added;
                        break;
                    }
                }
                if (++done % step == 0 && done != total) report(done, total);
            }
        }
    }
    if (!transaction.Commit()) {
        error = connection.LastError();
        return failure();
    }
    report(total, total);
    return result;
}

// ---------------------------------------------------------------------------------------------

BillGeneration::BillGeneration(db::Connection connection) : impl_(std::make_unique<Impl>()) {
    impl_->connection = std::move(connection);
}

BillGeneration::~BillGeneration() = default;

void BillGeneration::SetProgress(Progress progress) { impl_->progress = std::move(progress); }

BillGenerationResult BillGeneration::TautkanTagihan() { return impl_->run(nullptr); }

BillGenerationResult BillGeneration::TautkanTagihanKelas(const FeeAccount& fee) {
    const std::vector<FeeAccount> one{fee};
    return impl_->run(&one);
}

BillGeneration::Outcome BillGeneration::MasukkanTagihan(const BillToRaise& bill) {
    impl_->error.clear();
    switch (impl_->find(bill.kode, bill.akunKode, bill.siswaKode)) {
        case Impl::Found::Same: return Outcome::Present;
        case Impl::Found::Other: return Outcome::Collision;
        case Impl::Found::Failed: return Outcome::Failed;
        case Impl::Found::Absent: break;
    }
    const QDateTime now = platform::Now();
    return impl_->store(bill, db::DateText(now.date()), db::MomentText(now)) ? Outcome::Added
                                                                             : Outcome::Failed;
}

QString BillGeneration::LastError() const { return impl_->error; }

}  // namespace core
