#pragma once
// What tests stand in for: the program's folder, message boxes, started programs, the clock, and
// ready database files.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/desktop/desktop.h"
#include "platform/dialogs/dialogs.h"
#include "platform/process/process.h"

namespace testing_support {

class FullDisk;

// A process host whose executable lives in a temporary folder. Started programs are recorded;
// EndNow records the code and throws platform::ProcessEnded.
class RecordedProcess {
public:
    struct Started {
        QString program;
        QStringList arguments;
    };
    RecordedProcess();
    ~RecordedProcess();

    QString folder() const;          // the program's folder
    QString file(const QString& name) const;
    // Writes a file into the program's folder, replacing any earlier one.
    void writeFile(const QString& name, const QByteArray& content) const;
    const std::vector<Started>& started() const;
    std::vector<int> endedWith() const;
    // Programs whose start fails (absent programs).
    void failStartOf(const QString& program);

private:
    struct Host;
    QTemporaryDir dir_;
    Host* host_;
    std::unique_ptr<platform::ProcessHost> previous_;
};

// Records every message box and answers from a queue (the first button when it is empty).
class RecordedDialogs {
public:
    RecordedDialogs();
    ~RecordedDialogs();
    const std::vector<platform::MessageRequest>& messages() const { return messages_; }
    void answerNext(platform::MessageAnswer answer) { answers_.push_back(answer); }
    void chooseFile(const QString& path) { files_.push_back(path); }
    const std::vector<platform::OpenFileRequest>& fileRequests() const { return fileRequests_; }

private:
    std::vector<platform::MessageRequest> messages_;
    std::deque<platform::MessageAnswer> answers_;
    std::deque<QString> files_;
    std::vector<platform::OpenFileRequest> fileRequests_;
    platform::MessageHandler previousMessage_;
    platform::OpenFileHandler previousFile_;
};

// A desktop whose documents folder is a temporary folder of its own. Opened files are recorded;
// opening succeeds unless failOpening() was called. The program asks it apart from the window's
// thread (platform::OpenFileApart): opened() first waits for every answer to be given.
class RecordedDesktop {
public:
    RecordedDesktop();
    ~RecordedDesktop();
    QString folder() const;
    QStringList opened() const;
    void failOpening();
    // Points the documents folder elsewhere (a folder that cannot be written, for one).
    void useFolder(const QString& path);
    // Waits for every answer the desktop owes, and lets the window's thread take them in: what
    // the program does when no program opened a file has been done when this returns.
    void answered() const;

private:
    struct Host;
    QTemporaryDir dir_;
    std::shared_ptr<Host> host_;
    std::shared_ptr<platform::DesktopHost> previous_;
};

// Fixes the clock for the life of the object.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& moment);
    ~FixedClock();
    void set(const QDateTime& moment);
};

// An opener in place of the real one: records every attempt and fails the first `failures`.
class RecordedOpener {
public:
    explicit RecordedOpener(int failures = 0);
    ~RecordedOpener();
    const std::vector<db::OpenRequest>& attempts() const { return *attempts_; }

private:
    std::shared_ptr<std::vector<db::OpenRequest>> attempts_;
    db::Opener previous_;
};

// While it lives, every opening waits at most `mostWaitMs` for a file another program holds, and
// so does every statement of the connection it opens: the program's five seconds, shortened so
// that a test of a held file does not sit them out. Openers installed after it may hand on to it.
class ShortWaits {
public:
    explicit ShortWaits(int mostWaitMs = 50);
    ~ShortWaits();
    ShortWaits(const ShortWaits&) = delete;
    ShortWaits& operator=(const ShortWaits&) = delete;

private:
    db::Opener previous_;
};

// Empties the program-wide globals before and after a test.
class CleanGlobals {
public:
    CleanGlobals();
    ~CleanGlobals();
};

// A new database file in a temporary folder, made by the same routine as tarvelo-newdb.
struct DatabaseOptions {
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("rahasia");
    bool demo = false;
    bool withUser = true;
};
QString MakeDatabase(const QString& path, const DatabaseOptions& options = {});
// The stored form of a plain password (what the tool writes into MASTERUSER).
QString StoredPassword(const QString& plain);
// Opens a connection on a file directly.
db::Connection OpenFile(const QString& path);
// A failure of the database brought about on a connection for as long as this lives: the disk
// fills up, or another desk holds the file past a short busy timeout, reading (a write gets
// under way and cannot commit) or writing (none can start). For a full disk `connection` is
// replaced by a new one on its file, opened under a FullDisk (one at a time) that has
// `freeBytes` left, by default a few pages, so that a long write is under way when it meets the
// full disk as the operating system reports it.
class DatabaseTrouble {
public:
    enum class Kind { DiskFills, AnotherDeskReads, AnotherDeskWrites };
    DatabaseTrouble(db::Connection& connection, Kind kind,
                    std::optional<qint64> freeBytes = std::nullopt);
    ~DatabaseTrouble();  // room again, and no other desk
    DatabaseTrouble(const DatabaseTrouble&) = delete;
    DatabaseTrouble& operator=(const DatabaseTrouble&) = delete;

private:
    db::Connection connection_;
    db::Connection otherDesk_;
    std::unique_ptr<FullDisk> disk_;
    int busyTimeout_ = 0;
};
// Every kind of trouble, each with the cause the program gives for it (core::DatabaseFailureReason).
struct DatabaseTroubleCase {
    DatabaseTrouble::Kind kind;
    const char* name;
    QString cause;
};
const std::vector<DatabaseTroubleCase>& DatabaseTroubleCases();

// A copy of a database file in one of the troubles a write on it can meet, with the connection
// the write is given, made for one case of FileTroubleCases.
struct FileTroubleCase;
struct TroubledFile {
    // Copies `file` to `path`, brings the case's trouble about and opens the connection.
    TroubledFile(const QString& file, const QString& path, const FileTroubleCase& trouble);
    QString path;
    db::Connection connection;
    std::optional<DatabaseTrouble> held;  // a trouble of the kinds above, while it lasts
};
struct FileTroubleCase {
    std::string label;
    std::function<void(TroubledFile&)> arrange;  // before the connection is opened
    std::function<void(TroubledFile&)> after;    // with it open
    QString cause;                               // as the program tells it
    std::function<void(TroubledFile&)> mend;     // none: the trouble stays
};
// The troubles of the database itself that a write can meet, one table for every test of a
// write that must leave the file as it was and say why: each kind of DatabaseTroubleCases (the
// disk full from the first byte on, as a small write meets it), a file that can only be read, a
// file replaced at its path since it was opened, and the root page of `damagedTable` spoiled.
std::vector<FileTroubleCase> FileTroubleCases(const QString& damagedTable);
// The whole content of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& path);
// Makes a file of `content` at `path`, replacing any earlier one; false when it cannot be written.
bool MakeFile(const QString& path, const QByteArray& content);
// Every name in a folder, hidden and system entries (a broken link, a pipe) among them, sorted.
QStringList FolderEntries(const QString& folder);
// Whether a rollback journal stands beside a database file that the next connection to read the
// file would play back: one whose header is whole. (A journal is hot only while no connection
// holds the right to write the file, which a test that asks here knows.)
bool HotJournalBeside(const QString& databasePath);
// Puts a copy of the database file in its place, as a backup put back by hand does: the same rows,
// but a connection open before is on a file that is no longer at the path. False when it could
// not be done.
bool ReplaceWithCopy(const QString& databasePath);
// Rows for the payment tests: a student and a bill with the columns the desk reads. A null
// status is written as a database null.
struct StudentRow {
    QString kode, nama, kelas = QStringLiteral("X-A"), alamat = QStringLiteral("Jl. Melati 1"),
                        kategori = QStringLiteral("Reguler"), ta = QStringLiteral("2026/2027");
};
struct BillRow {
    QString kode, siswaKode, nama = QStringLiteral("SPP Juli"), jumlah = QStringLiteral("150000");
    QString status = QStringLiteral("belum lunas");
    QString akunKode = QStringLiteral("4101"), akunNama = QStringLiteral("SPP");
    QString kategori = QStringLiteral("Perbulan");
};
void AddStudent(db::Connection& connection, const StudentRow& student);
void AddBill(db::Connection& connection, const BillRow& bill);

// Runs one statement with its values on a database file directly; a failure fails the test.
void RunOn(const QString& path, const QString& sql, const QVariantList& values = {});
// Where tests write pictures for people to look at.
QString TestOutputFolder(const QString& subfolder);
// A file of the tests' fixtures folder by its path there ("workbooks/students.ods"), wherever
// the test runs from (a compiler cache may hand the sources relative paths).
QString FixturePath(const QString& name);

}  // namespace testing_support
