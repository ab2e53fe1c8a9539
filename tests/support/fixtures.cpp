#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <cstdio>
#include <gtest/gtest.h>

#include "core/globals.h"
#include "platform/clock/clock.h"
#include "tests/support/damaged_file.h"
#include "tests/support/full_disk_vfs.h"
#include "tools/newdb/prepare_database.h"

namespace testing_support {

// StartDetached records every program, even one listed in `failing`, and only reports failure for
// those. EndNow throws so the code under test stops where the real process would have ended.
struct RecordedProcess::Host final : platform::ProcessHost {
    QString executable;
    std::vector<Started> started;
    std::vector<int> ended;
    QStringList failing;

    QString ExecutablePath() const override { return executable; }
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        started.push_back({program, arguments});
        return !failing.contains(program);
    }
    [[noreturn]] void EndNow(int exitCode) override {
        ended.push_back(exitCode);
        throw platform::ProcessEnded(exitCode);
    }
};

// `host_` is a raw pointer to a host the platform owns from here on; it stays valid until the
// destructor hands the previous host back and the returned one, this host, is dropped.
RecordedProcess::RecordedProcess() {
    auto host = std::make_unique<Host>();
    // The executable sits in the temporary folder, so files made by file() and writeFile() lie
    // beside it as in the program's own folder.
    host->executable = QDir(dir_.path()).filePath(QStringLiteral("tarvelo"));
    host_ = host.get();
    previous_ = platform::SetProcessHost(std::move(host));
}

RecordedProcess::~RecordedProcess() { platform::SetProcessHost(std::move(previous_)); }

QString RecordedProcess::folder() const { return dir_.path(); }
QString RecordedProcess::file(const QString& name) const { return QDir(dir_.path()).filePath(name); }
// ASSERT_TRUE in a void function returns early on failure; the write itself is not checked.
void RecordedProcess::writeFile(const QString& name, const QByteArray& content) const {
    QFile out(file(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << name.toStdString();
    out.write(content);
}
const std::vector<RecordedProcess::Started>& RecordedProcess::started() const {
    return host_->started;
}
std::vector<int> RecordedProcess::endedWith() const { return host_->ended; }
void RecordedProcess::failStartOf(const QString& program) { host_->failing << program; }

// Every message is recorded; queued answers are used front first, and once the queue is empty the
// request's first button is returned. With two answerNext calls and three messages, the third gets
// FirstButton.
RecordedDialogs::RecordedDialogs() {
    previousMessage_ = platform::SetMessageHandler([this](const platform::MessageRequest& request) {
        messages_.push_back(request);
        if (answers_.empty()) return platform::FirstButton(request.buttons);
        auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
    // Queued paths are handed out in order; with none left the handler returns an empty path.
    previousFile_ = platform::SetOpenFileHandler([this](const platform::OpenFileRequest& request) {
        fileRequests_.push_back(request);
        if (files_.empty()) return QString();
        QString path = files_.front();
        files_.pop_front();
        return path;
    });
}

RecordedDialogs::~RecordedDialogs() {
    platform::SetMessageHandler(std::move(previousMessage_));
    platform::SetOpenFileHandler(std::move(previousFile_));
}

// The mutex guards `opened` and `failing` because OpenFile is called off the test's thread.
struct RecordedDesktop::Host final : platform::DesktopHost {
    QString folder;  // set on the test's thread only, while no file is being opened
    mutable QMutex mutex;
    QStringList opened;
    bool failing = false;

    QString DocumentsFolder() const override { return folder; }
    bool OpenFile(const QString& path) override {
        const QMutexLocker lock(&mutex);
        opened << path;
        return !failing;
    }
};

// The host is shared, so it stays alive for calls made on other threads even while the platform
// holds it.
RecordedDesktop::RecordedDesktop() : host_(std::make_shared<Host>()) {
    host_->folder = dir_.path();
    previous_ = platform::SetDesktopHost(host_);
}

// Pending answers finish against this host before the previous one is put back.
RecordedDesktop::~RecordedDesktop() {
    platform::WaitForDesktopAnswers();
    platform::SetDesktopHost(std::move(previous_));
}

QString RecordedDesktop::folder() const { return host_->folder; }
QStringList RecordedDesktop::opened() const {
    // Waiting first makes the list include every file asked for before the call.
    platform::WaitForDesktopAnswers();
    const QMutexLocker lock(&host_->mutex);
    return host_->opened;
}
void RecordedDesktop::failOpening() {
    const QMutexLocker lock(&host_->mutex);
    host_->failing = true;
}
void RecordedDesktop::answered() const {
    platform::WaitForDesktopAnswers();
    // Events the answers posted to this thread run now, before the test checks their effect.
    QCoreApplication::sendPostedEvents();
}
void RecordedDesktop::useFolder(const QString& path) { host_->folder = path; }

FixedClock::FixedClock(const QDateTime& moment) { set(moment); }
// The clock is unfixed on exit, not set back to an earlier moment, so two nested FixedClocks leave
// it unfixed once the inner one ends.
FixedClock::~FixedClock() { platform::SetFixedNow(std::nullopt); }
void FixedClock::set(const QDateTime& moment) { platform::SetFixedNow(moment); }

// The attempt list is shared with the lambda, which keeps no pointer to this object. The count is
// checked after the push, so with `failures` 2 attempts one and two get a null handle and an error
// and the third reaches DefaultOpener.
RecordedOpener::RecordedOpener(int failures)
    : attempts_(std::make_shared<std::vector<db::OpenRequest>>()) {
    auto attempts = attempts_;
    previous_ = db::SetOpener([attempts, failures](const db::OpenRequest& request, QString* error) {
        attempts->push_back(request);
        if (int(attempts->size()) <= failures) {
            if (error) *error = QStringLiteral("refused by the test");
            return std::shared_ptr<db::Handle>();
        }
        return db::DefaultOpener(request, error);
    });
}

RecordedOpener::~RecordedOpener() { db::SetOpener(std::move(previous_)); }

// A negative wait or one above the limit is cut to it: a request of 5000 ms becomes 50, one of 20
// stays 20. The busy timeout then set on the handle is always `mostWaitMs`.
ShortWaits::ShortWaits(int mostWaitMs) {
    previous_ = db::SetOpener([mostWaitMs](const db::OpenRequest& request, QString* error) {
        db::OpenRequest shortened = request;
        if (shortened.mostWaitMs < 0 || shortened.mostWaitMs > mostWaitMs)
            shortened.mostWaitMs = mostWaitMs;
        std::shared_ptr<db::Handle> handle = db::DefaultOpener(shortened, error);
        if (handle)
            db::Connection::FromHandle(handle).Execute(
                QStringLiteral("PRAGMA busy_timeout = %1").arg(mostWaitMs));
        return handle;
    });
}

ShortWaits::~ShortWaits() { db::SetOpener(std::move(previous_)); }

// Conn is reset to a default connection, dropping any connection a test left open.
static void clearGlobals() {
    core::AppTitle.clear();
    core::DatabasePath.clear();
    core::ConnectionString.clear();
    core::DatabaseUser.clear();
    core::UserName.clear();
    core::Conn = db::Connection();
}

CleanGlobals::CleanGlobals() { clearGlobals(); }
CleanGlobals::~CleanGlobals() { clearGlobals(); }

QString MakeDatabase(const QString& path, const DatabaseOptions& options) {
    newdb::Options newOptions;
    newOptions.user = options.user;
    newOptions.password = options.password;
    newOptions.demo = options.demo;
    newOptions.withUser = options.withUser;
    QString error;
    EXPECT_TRUE(newdb::PrepareDatabase(path, newOptions, &error)) << error.toStdString();
    return path;
}

QString StoredPassword(const QString& plain) { return newdb::EncodePassword(plain); }

db::Connection OpenFile(const QString& path) {
    QString error;
    auto handle = db::OpenExistingFile(path, &error);
    EXPECT_TRUE(handle) << error.toStdString();
    return db::Connection::FromHandle(handle);
}

// For a full disk the free room defaults to sixteen pages of the original file (65536 bytes for
// 4096-byte pages). The caller's connection is replaced by one opened after the FullDisk exists,
// since only such a connection meets it; the saved busy timeout is then that new connection's.
DatabaseTrouble::DatabaseTrouble(db::Connection& connection, Kind kind,
                                 std::optional<qint64> freeBytes) {
    if (kind == Kind::DiskFills) {
        // The disk fills as the operating system reports it, half way through a write; only a
        // connection opened under the full disk meets it.
        const qint64 page = connection.Scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        disk_ = std::make_unique<FullDisk>(freeBytes.value_or(16 * page));
        connection = OpenFile(connection.FilePath());
    }
    connection_ = connection;
    busyTimeout_ = connection_.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    if (kind == Kind::DiskFills) return;
    // A 50 ms timeout makes the test's connection give up on a held lock at once.
    EXPECT_TRUE(connection_.Execute(QStringLiteral("PRAGMA busy_timeout = 50")));  // not seconds
    otherDesk_ = OpenFile(connection_.FilePath());
    if (kind == Kind::AnotherDeskWrites) {
        // BEGIN IMMEDIATE takes the write lock, so no write can start on the test's connection.
        EXPECT_TRUE(otherDesk_.Execute(QStringLiteral("BEGIN IMMEDIATE")));
        return;
    }
    // A deferred BEGIN followed by a read holds a shared lock: the test's write can begin but
    // cannot commit while this reader stays.
    EXPECT_TRUE(otherDesk_.Execute(QStringLiteral("BEGIN")));
    EXPECT_TRUE(otherDesk_.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid());
}

// The other desk goes first to release its lock, then the full disk, and only then is the busy
// timeout restored.
DatabaseTrouble::~DatabaseTrouble() {
    otherDesk_ = db::Connection();
    disk_.reset();  // the connection opened under it writes freely from now on
    connection_.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeout_));
}

// Reads and writes by another desk share one cause text; the disk case has its own.
const std::vector<DatabaseTroubleCase>& DatabaseTroubleCases() {
    static const QString busy = QStringLiteral(
        "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");
    static const std::vector<DatabaseTroubleCase> cases = {
        {DatabaseTrouble::Kind::DiskFills, "the disk fills up",
         QStringLiteral("disk penuh, kosongkan sebagian isi disk lalu ulangi (database or disk is full)")},
        {DatabaseTrouble::Kind::AnotherDeskReads, "another desk reads", busy},
        {DatabaseTrouble::Kind::AnotherDeskWrites, "another desk writes", busy},
    };
    return cases;
}

// Any earlier copy is removed first because QFile::copy does not overwrite. `arrange` runs on the
// closed file, `after` with the connection open.
TroubledFile::TroubledFile(const QString& file, const QString& copy, const FileTroubleCase& trouble)
    : path(copy) {
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(file, path)) << path.toStdString();
    if (trouble.arrange) trouble.arrange(*this);
    connection = OpenFile(path);
    if (trouble.after) trouble.after(*this);
}

// Database troubles are made in `after`, once the connection exists, and mended by ending `held`.
std::vector<FileTroubleCase> FileTroubleCases(const QString& damagedTable) {
    std::vector<FileTroubleCase> cases;
    for (const DatabaseTroubleCase& kind : DatabaseTroubleCases()) {
        // No room at all: a write of a few rows fills the disk as surely as a long one.
        const std::optional<qint64> freeBytes =
            kind.kind == DatabaseTrouble::Kind::DiskFills ? std::optional<qint64>(0) : std::nullopt;
        cases.push_back({kind.name, {},
                         [kind = kind.kind, freeBytes](TroubledFile& t) {
                             t.held.emplace(t.connection, kind, freeBytes);
                         },
                         kind.cause, [](TroubledFile& t) { t.held.reset(); }});
    }
    cases.push_back(
        {"a file that can only be read", {},
         [](TroubledFile& t) {
             // query_only makes every write fail as on a read-only file; the mend turns it off.
             ASSERT_TRUE(t.connection.Execute(QStringLiteral("PRAGMA query_only = 1")));
         },
         QStringLiteral("file database hanya bisa dibaca, tidak bisa ditulis (attempt to write a "
                        "readonly database)"),
         [](TroubledFile& t) {
             ASSERT_TRUE(t.connection.Execute(QStringLiteral("PRAGMA query_only = 0")));
         }});
    // The file is replaced after the connection opened, so the connection stays on the displaced
    // file; there is no mend.
    cases.push_back(
        {"a file replaced at its path since it was opened", {},
         [](TroubledFile& t) { ASSERT_TRUE(ReplaceWithCopy(t.path)); },
         QStringLiteral("file database sudah diganti atau dipindahkan sejak dibuka, tutup jendela "
                        "ini lalu buka lagi (the database file was replaced or moved after it was "
                        "opened)"),
         {}});
    // The root page is spoiled before the connection opens; a return of 0 means the table was not
    // found.
    cases.push_back(
        {"a damaged " + damagedTable.toStdString() + " table",
         [damagedTable](TroubledFile& t) {
             ASSERT_NE(DamageTablePage(t.path, damagedTable, DamagedPage::Root), 0);
         },
         {},
         QStringLiteral("file database tidak bisa dibaca atau ditulis, atau rusak (database disk "
                        "image is malformed)"),
         {}});
    return cases;
}

// A missing file and an empty one give the same result.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool MakeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A missing journal, or one shorter than eight bytes, gives false.
bool HotJournalBeside(const QString& databasePath) {
    QFile journal(databasePath + QStringLiteral("-journal"));
    if (!journal.open(QIODevice::ReadOnly)) return false;
    return journal.read(8) == QByteArray::fromHex("d9d505f920a163d7");  // the journal's magic
}

// The copy is renamed over the path, so the path names a new file while connections already open
// keep the old one; a stale copy is removed first because QFile::copy does not overwrite.
bool ReplaceWithCopy(const QString& databasePath) {
    const QString copy = databasePath + QStringLiteral(".cadangan");
    QFile::remove(copy);
    return QFile::copy(databasePath, copy) &&
           std::rename(QFile::encodeName(copy).constData(),
                       QFile::encodeName(databasePath).constData()) == 0;
}

void AddStudent(db::Connection& connection, const StudentRow& s) {
    EXPECT_TRUE(connection.Execute(
        QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, Alamat, Kategori, TA) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {s.kode, s.nama, s.kelas, s.alamat, s.kategori, s.ta}))
        << connection.LastError().toStdString();
}

// `jumlah` fills both Jumlah and Kurang with Dibayar at '0', so the bill is wholly unpaid; a null
// status binds a null QVariant.
void AddBill(db::Connection& connection, const BillRow& b) {
    EXPECT_TRUE(connection.Execute(
        QStringLiteral("INSERT INTO TrsTagihan (Kode, Tanggal, Nama, Kelas, AkunKode, AkunNama, "
                       "Kategori, SiswaKode, Jumlah, Dibayar, Kurang, Status, TA, TanggalJT, "
                       "WaktuLunas) VALUES (?, '2026-07-01', ?, 'X-A', ?, ?, ?, ?, ?, '0', ?, ?, "
                       "'2026/2027', '2026-07-10', '2001-01-01 00:00:00')"),
        {b.kode, b.nama, b.akunKode, b.akunNama, b.kategori, b.siswaKode, b.jumlah, b.jumlah,
         b.status.isNull() ? QVariant() : QVariant(b.status)}))
        << connection.LastError().toStdString();
}

// The connection is its own and closes when the function returns.
void RunOn(const QString& path, const QString& sql, const QVariantList& values) {
    db::Connection connection = OpenFile(path);
    EXPECT_TRUE(connection.Execute(sql, values))
        << sql.toStdString() << ": " << connection.LastError().toStdString();
}

// The environment variable overrides the built-in default, and the folder is made if missing.
QString TestOutputFolder(const QString& subfolder) {
    QString base = qEnvironmentVariable("TARVELO_TEST_OUTPUT");
    if (base.isEmpty()) base = QStringLiteral(TARVELO_TEST_OUTPUT_DEFAULT);
    QString path = QDir(base).filePath(subfolder);
    QDir().mkpath(path);
    return path;
}

// The path is built from the fixtures folder fixed at build time, not from the working directory.
QString FixturePath(const QString& name) {
    return QDir(QStringLiteral(TARVELO_TEST_FIXTURES)).filePath(name);
}

}  // namespace testing_support
