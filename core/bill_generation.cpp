#include "core/bill_generation.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <vector>

#include "core/code_rule.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/text_functions.h"
#include "core/write_failure.h"
#include "platform/clock/clock.h"

namespace core {
namespace {

constexpr int kCodesShown = 5;
constexpr int kProgressSteps = 100;

const QString kFeeAccountsSql = QStringLiteral(
    "SELECT Kode, Kelas, AkunKode, AkunNama, Jumlah, Kategori, TA FROM MasterAkunTagihan");
// Every student at once, grouped by class and school year in memory: one read of the table
// instead of one per fee account.
const QString kStudentsSql = QStringLiteral("SELECT Kode, Nama, Kelas, TA FROM MasterSiswa");
// The bills already stored whose codes a run may give: every code starts with its four-digit year,
// so the codes from the first year of the run up to the last hold them all. The range reads one
// stretch of the key, whatever the number of bills of other years.
const QString kStoredInYearsSql =
    QStringLiteral("SELECT Kode, AkunKode, SiswaKode FROM TrsTagihan WHERE Kode >= ? AND Kode < ?");
// The code is the key, compared without regard to letter case.
const QString kStoredUnderCodeSql = QStringLiteral(
    "SELECT Kode, AkunKode, SiswaKode FROM TrsTagihan WHERE Kode = ? COLLATE NOCASE");
// Bills are added kBatch to a statement; what the bills of one fee account share is bound once
// per statement (?1 to ?8), what each bill has of its own after it, five values a bill. A new
// bill has paid nothing and owes its amount. A refused row ends the whole run anyway, so the
// statement rolls the transaction back at once (OR ROLLBACK), which also spares the database
// keeping an undo record for each statement of many rows.
constexpr int kBatch = 12;
constexpr int kSharedValues = 8;
constexpr int kOwnValues = 5;

QString insertSql(int rows) {
    QString sql = QStringLiteral(
        "INSERT OR ROLLBACK INTO TrsTagihan (Kode, Tanggal, Waktu, Nama, Kelas, AkunKode, "
        "AkunNama, Kategori, SiswaKode, SiswaNama, Jumlah, Dibayar, Kurang, Status, TA, "
        "TanggalJT) VALUES ");
    for (int row = 0; row < rows; ++row) {
        const int own = kSharedValues + 1 + row * kOwnValues;
        if (row > 0) sql += QStringLiteral(", ");
        sql += QStringLiteral(
                   "(?%1, ?1, ?2, ?%2, ?3, ?4, ?5, ?6, ?%3, ?%4, ?7, '', ?7, '%6', ?8, ?%5)")
                   .arg(own)
                   .arg(own + 1)
                   .arg(own + 2)
                   .arg(own + 3)
                   .arg(own + 4)
                   .arg(QLatin1String(kBillUnpaid));
    }
    return sql;
}

struct Student {
    QString kode;  // trimmed of blanks
    QString nama;  // as stored
};

// One bill of a fee account per student: a month of the school year, or the whole year. The
// parts that do not depend on the student are joined once per fee account.
struct Slot {
    QString codeStart;  // year, two-digit month or "00", account code
    QString nameStart;  // period kind, month name, year, account name, " ("
    QString due;        // the due date as stored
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
                               fee.kategori + space + MonthNameIndonesian(month) + space +
                                   yearText + space + fee.akunNama + QStringLiteral(" ("),
                               db::DateText(QDate(year, month, 15))});
        }
    } else {
        const QString yearText = QString::number(startingYear);
        periods.push_back(
            {yearText + QStringLiteral("00") + fee.akunKode,
             fee.kategori + space + yearText + space + fee.akunNama + QStringLiteral(" ("),
             db::DateText(QDate(startingYear + 1, 5, 5))});
    }
    return periods;
}

// A code as the database compares its text columns (core::SameCode). Used as a hash key without
// making a folded copy of the text.
struct CaseBlind {
    QString text;

    friend bool operator==(const CaseBlind& a, const CaseBlind& b) {
        return SameCode(a.text, b.text);
    }
    friend size_t qHash(const CaseBlind& key, size_t seed = 0) { return CodeHash(key.text, seed); }
};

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
    if (!result.completed) {
        QString failed =
            QStringLiteral("Tidak berhasil membuat tagihan, tidak ada tagihan yang ditambahkan");
        // The cause as every failed save tells it: a full disk, a file another desk holds, a
        // read-only, replaced or damaged file.
        const QString cause = DatabaseFailureReason(result.errorCode, result.error);
        if (!cause.isEmpty()) failed += QStringLiteral("\nSebab: ") + cause;
        return failed;
    }
    // One line per kind of problem: how many, what, and the first few codes.
    QStringList lines;
    auto tell = [&lines](const QStringList& codes, const char* what) {
        if (!codes.isEmpty())
            lines << QStringLiteral("%1 %2 : %3")
                         .arg(codes.size())
                         .arg(QLatin1String(what), codesText(codes));
    };
    tell(result.collisionCodes,
         "tagihan tidak bisa dibuat, kodenya sudah dipakai tagihan akun atau siswa lain");
    tell(result.feeAccountsWithoutAmount, "akun tagihan tidak dibuatkan tagihan, jumlahnya kosong");
    static_assert(kMoneyMaxDigits == 12, "the message below names the most digits");
    tell(result.feeAccountsWithUnreadableAmount,
         "akun tagihan tidak dibuatkan tagihan, jumlahnya bukan angka saja atau lebih dari 12 "
         "angka (perbaiki di AKUN TAGIHAN)");
    tell(result.feeAccountsWithBadYear,
         "akun tagihan tidak dibuatkan tagihan, tahun ajarannya tidak diawali tahun 4 angka");
    return lines.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------------------------

struct BillGeneration::Impl {
    enum class Found { Absent, Same, Other };
    struct Owner {
        QString akunKode;
        QString siswaKode;
    };

    db::Connection connection;
    Progress progress;
    QString error;
    int errorCode = 0;  // SQLite's extended result code of the failure `error` tells of

    // The failure of the statement or the connection that ran last.
    void failedBy(const db::Query& query) {
        error = query.Error();
        errorCode = query.ErrorCode();
    }
    void failedBy(const db::Connection& on) {
        error = on.LastError();
        errorCode = on.ErrorCode();
    }
    // The codes stored so far among those a run may give, with the account and student of the
    // bill under each: read once at the start of a run and kept up to date as it adds, so that
    // no bill costs a look-up statement of its own.
    QHash<CaseBlind, Owner> stored;
    // Prepared on first use and run again for every batch of bills, with new values each time.
    db::Query insertOne;
    db::Query insertBatch;

    // What the bills of one fee account share, and what each has of its own, as stored.
    struct Shared {
        QString today, now, kelas, akunKode, akunNama, kategori, amount, ta;
    };
    struct Own {
        QString kode, nama, siswaKode, siswaNama, due;
    };

    bool prepared(db::Query& query, int rows) {
        if (!query.IsValid()) query = connection.Prepare(insertSql(rows));
        if (!query.IsValid()) failedBy(connection);
        return query.IsValid();
    }

    bool loadStored(const QString& sql, const QVariantList& values) {
        stored.clear();
        db::Query query = connection.Prepare(sql, values);
        while (query.Next())
            stored.insert({query.Text(0)}, {TrimBlanks(query.Text(1)), TrimBlanks(query.Text(2))});
        failedBy(query);
        return error.isEmpty();
    }

    Found find(const QString& kode, const QString& akunKode, const QString& siswaKode) const {
        auto found = stored.constFind({kode});
        if (found == stored.constEnd()) return Found::Absent;
        const bool same =
            SameCode(found->akunKode, akunKode) && SameCode(found->siswaKode, siswaKode);
        return same ? Found::Same : Found::Other;
    }

    // Adds the bills, whose codes are known to be free, a batch to a statement and the rest one
    // by one.
    bool store(const Shared& shared, const std::vector<Own>& bills) {
        for (size_t at = 0; at < bills.size();) {
            const int rows = bills.size() - at >= size_t(kBatch) ? kBatch : 1;
            db::Query& insert = rows == kBatch ? insertBatch : insertOne;
            if (!prepared(insert, rows)) return false;
            QVariantList values;
            values.reserve(kSharedValues + rows * kOwnValues);
            values << shared.today << shared.now << shared.kelas << shared.akunKode
                   << shared.akunNama << shared.kategori << shared.amount << shared.ta;
            for (int row = 0; row < rows; ++row, ++at) {
                const Own& bill = bills[at];
                values << bill.kode << bill.nama << bill.siswaKode << bill.siswaNama << bill.due;
            }
            if (!insert.Rebind(values) || !insert.Exec()) {
                failedBy(insert);
                return false;
            }
        }
        return true;
    }

    void remember(const QString& kode, const QString& akunKode, const QString& siswaKode) {
        stored.insert({kode}, {akunKode, siswaKode});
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
        failed.errorCode = errorCode;
        return failed;
    };
    error.clear();
    errorCode = 0;
    struct Forget {
        QHash<CaseBlind, Owner>& codes;
        ~Forget() { codes.clear(); }
    } forget{stored};
    if (!connection.IsOpen()) {
        error = WriteFailure::Of(connection).reason;
        return failure();
    }
    // A year's run writes tens of thousands of bills: taken whole, it waits for another program's
    // read once, at most the busy timeout, instead of again at every spill of the page cache.
    db::Transaction transaction(connection, db::Transaction::Takes::WholeFile);
    if (!transaction.IsActive()) {
        failedBy(connection);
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
            if (!amount.trimmed().isEmpty()) {
                const MoneyReading reading = ReadMoney(amount);
                if (reading.Ok()) fee.jumlah = double(reading.Value());
                else fee.amountUnreadable = true;
            }
            fee.kategori = TrimBlanks(fees.Text(5));
            fee.ta = TrimBlanks(fees.Text(6));
            read.push_back(std::move(fee));
        }
        if (!fees.Error().isEmpty()) {
            failedBy(fees);
            return failure();
        }
        given = &read;
    }

    // First what each fee account raises, so that the progress knows the total.
    struct Plan {
        const FeeAccount* fee;
        std::vector<Slot> periods;
        const std::vector<Student>* students;
    };
    BillGenerationResult result;
    std::vector<Plan> plans;
    int firstYear = 9999;
    int lastYear = 0;
    for (const FeeAccount& fee : *given) {
        if (fee.amountUnreadable) {
            result.feeAccountsWithUnreadableAmount << fee.kode;
            continue;
        }
        if (!fee.jumlah) {
            result.feeAccountsWithoutAmount << fee.kode;
            continue;
        }
        const std::optional<int> year = StartingYear(fee.ta);
        if (!year) {
            result.feeAccountsWithBadYear << fee.kode;
            continue;
        }
        firstYear = std::min(firstYear, *year);
        lastYear = std::max(lastYear, *year + 1);
        plans.push_back({&fee, slotsOf(fee, *year), nullptr});
    }

    // The students of a class and school year: Kelas and TA equal as the database compares them.
    using ClassYear = std::pair<CaseBlind, CaseBlind>;
    QHash<ClassYear, std::vector<Student>> studentsOf;
    if (!plans.empty()) {
        db::Query students = connection.Prepare(kStudentsSql);
        while (students.Next())
            studentsOf[{{students.Text(2)}, {students.Text(3)}}].push_back(
                {TrimBlanks(students.Text(0)), students.Text(1)});
        if (!students.Error().isEmpty()) {
            failedBy(students);
            return failure();
        }
    }
    static const std::vector<Student> kNobody;
    qint64 total = 0;
    for (Plan& plan : plans) {
        auto found = studentsOf.constFind({{plan.fee->kelas}, {plan.fee->ta}});
        plan.students = found == studentsOf.constEnd() ? &kNobody : &*found;
        total += qint64(plan.periods.size()) * qint64(plan.students->size());
    }

    if (!plans.empty()) {
        // Up to the text that follows every code of the last year: its last digit raised by one
        // ("2021" gives "2022", "9999" gives "999:"), so the bound keeps four characters.
        QString beyond = QString::number(lastYear);
        beyond.back() = QChar(beyond.back().unicode() + 1);
        if (!loadStored(kStoredInYearsSql, {QString::number(firstYear), beyond})) return failure();
        stored.reserve(stored.size() + total);
    }

    // One moment for the whole run: its bills were raised together.
    const QDateTime now = platform::Now();
    const QString today = db::DateText(now.date());
    const QString moment = db::MomentText(now);
    const qint64 step = std::max<qint64>(1, total / kProgressSteps);
    qint64 done = 0;
    report(0, total);
    std::vector<Own> pending;
    for (const Plan& plan : plans) {
        const FeeAccount& fee = *plan.fee;
        const Shared shared{today,
                            moment,
                            fee.kelas,
                            fee.akunKode,
                            fee.akunNama,
                            fee.kategori,
                            BillAmountText(*fee.jumlah),
                            fee.ta};
        for (const Student& student : *plan.students) {
            for (const Slot& slot : plan.periods) {
                const QString kode = slot.codeStart + student.kode;
                switch (find(kode, fee.akunKode, student.kode)) {
                    case Found::Same:
                        ++result.present;
                        break;
                    case Found::Other:
                        result.collisionCodes << kode;
                        break;
                    case Found::Absent: {
                        // Taken from here on, so that a later bill of this run meets it.
                        remember(kode, fee.akunKode, student.kode);
                        QString nama;
                        nama.reserve(slot.nameStart.size() + student.kode.size() +
                                     student.nama.size() + 2);
                        nama.append(slot.nameStart).append(student.kode).append(QLatin1Char(' '));
                        nama.append(student.nama).append(QLatin1Char(')'));
                        pending.push_back({kode, ProperCase(std::move(nama)), student.kode,
                                           student.nama, slot.due});
                        ++result.added;
                        if (pending.size() == size_t(kBatch)) {
                            if (!store(shared, pending)) return failure();
                            pending.clear();
                        }
                        break;
                    }
                }
                if (++done % step == 0 && done != total) report(done, total);
            }
        }
        if (!store(shared, pending)) return failure();
        pending.clear();
    }
    if (!transaction.Commit()) {
        failedBy(connection);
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
    if (!impl_->loadStored(kStoredUnderCodeSql, {bill.kode})) return Outcome::Failed;
    switch (impl_->find(bill.kode, bill.akunKode, bill.siswaKode)) {
        case Impl::Found::Same:
            return Outcome::Present;
        case Impl::Found::Other:
            return Outcome::Collision;
        case Impl::Found::Absent:
            break;
    }
    const QDateTime now = platform::Now();
    const Impl::Shared shared{db::DateText(now.date()),
                              db::MomentText(now),
                              bill.kelas,
                              bill.akunKode,
                              bill.akunNama,
                              bill.kategori,
                              BillAmountText(bill.jumlah),
                              bill.ta};
    const Impl::Own own{bill.kode, ProperCase(bill.nama), bill.siswaKode, bill.siswaNama,
                        db::DateText(bill.tanggalJT)};
    return impl_->store(shared, {own}) ? Outcome::Added : Outcome::Failed;
}

QString BillGeneration::LastError() const { return impl_->error; }

}  // namespace core
