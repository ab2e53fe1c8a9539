// A limit of the system met by a file the program writes is a failure said in words: a file-size
// limit (with its signal as a freshly started program has it), a folder with no room left,
// reached directly or through a symbolic link, and a descriptor table nearly full. Whatever the
// file (a receipt saved in place of a printer, a receipt made for the printer, database.ini,
// the user's settings store), the program lives on, says why where it says anything, leaves
// nothing beside the files that were there, keeps them as they were and gives the room back.
// Each case runs in a process of its own, started the program's own way.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "core/connection.h"
#include "core/globals.h"
#include "core/write_failure.h"
#include "payments/cc_pembayaran.h"
#include "payments/receipt_printing.h"
#include "platform/db/connection.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "tests/support/fixtures.h"
#include "tests/support/printers.h"
#include "tests/support/sample_receipt.h"
#include "tests/support/system_limits.h"

namespace {

namespace ts = testing_support;
using platform::PrintOutcome;

// The program, installed in a folder of the test's choosing.
struct ProgramIn final : platform::ProcessHost {
    explicit ProgramIn(QString folder) : folder(std::move(folder)) {}
    QString folder;
    QString ExecutablePath() const override { return QDir(folder).filePath(QStringLiteral("tarvelo")); }
    bool StartDetached(const QString&, const QStringList&) override { return false; }
    [[noreturn]] void EndNow(int exitCode) override { throw platform::ProcessEnded(exitCode); }
};

enum class Limit { FileSize, SmallFolderThroughLink, SmallFolder, DescriptorsNearlyFull };
enum class Written { ReceiptSaved, ReceiptForPrinter, DatabaseIni, SettingsStore };

constexpr qint64 kSmallFolderBytes = 4096;  // one page, taken by the file that is there already
constexpr qint64 kFileSizeLimit = 8;

// The program started its own way, then the limit; what the program says of the write that
// meets it follows, and whatever else was found.
QByteArray runCase(Limit limit, Written written, const QString& base) {
    std::signal(SIGXFSZ, SIG_DFL);  // as a process is started
    platform::PrepareProcess();
    const QString small = QDir(base).filePath(QStringLiteral("small"));
    const QString place = limit == Limit::SmallFolderThroughLink ? QDir(base).filePath(QStringLiteral("link")) : small;
    if ((limit == Limit::SmallFolder || limit == Limit::SmallFolderThroughLink) &&
        !ts::MakeSmallFolder(small, kSmallFolderBytes))
        return "no small folder";

    ts::CleanGlobals globals;
    ts::TestPrinters printers{ts::TestPrinters::Kind::None};
    const QString warm = QDir(base).filePath(QStringLiteral("warm"));
    QDir().mkdir(warm);
    platform::FileRegistryStore store(QDir(place).filePath(QStringLiteral("current-user.json")));
    const QString intl = QString::fromLatin1(platform::kInternationalKey);
    QString previous;  // the file there before, kept as it was
    std::function<QByteArray()> write;
    switch (written) {
        case Written::ReceiptSaved: {
            // Printed once with room, so that the fonts are loaded as at a desk that printed
            // before.
            printers.setDocumentsFolder(warm);
            if (payments::PrintReceipt(ts::SampleReceipt(), 8).result().kind != PrintOutcome::Kind::SavedAsPdf) return "no warm-up";
            printers.setDocumentsFolder(place);
            previous = QDir(place).filePath(QStringLiteral("Struk Pembayaran 2024017 2026-08-03 091542.pdf"));
            QFile earlier(previous);
            if (!earlier.open(QIODevice::WriteOnly) || earlier.write("%PDF-1.4 printed before\n%%EOF\n") <= 0)
                return "no earlier receipt";
            write = [&] {
                const PrintOutcome outcome = payments::PrintReceipt(ts::SampleReceipt(), 8).result();
                QByteArray said = payments::ReceiptOutcomeText(outcome).toUtf8();
                if (outcome.kind != PrintOutcome::Kind::PdfFailed) said += " (said saved)";
                return said;
            };
            break;
        }
        case Written::ReceiptForPrinter: {
            printers.setDefault(ts::TestPrinters::ReadyPrinter());
            qputenv("TMPDIR", warm.toUtf8());
            if (payments::PrintReceipt(ts::SampleReceipt(), 8).result().kind != PrintOutcome::Kind::Printed) return "no warm-up";
            qputenv("TMPDIR", place.toUtf8());
            write = [&] {
                const PrintOutcome outcome = payments::PrintReceipt(ts::SampleReceipt(), 8).result();
                QByteArray said = payments::ReceiptOutcomeText(outcome).toUtf8();
                if (outcome.kind != PrintOutcome::Kind::NotMade || printers.jobs() != 1) said += " (handed to the printer)";
                return said;
            };
            break;
        }
        case Written::DatabaseIni: {
            platform::SetProcessHost(std::make_unique<ProgramIn>(place));
            core::DatabasePath = QStringLiteral("/data/lama.db");
            if (!core::SaveDatabaseLocation()) return "no earlier database.ini";
            previous = platform::ProgramFile(QStringLiteral("database.ini"));
            core::DatabasePath = QStringLiteral("/data/sekolah-baru.db");
            write = [] {
                QString why;
                if (core::SaveDatabaseLocation(&why)) return QByteArray("(said saved)");
                return why.toUtf8();
            };
            break;
        }
        case Written::SettingsStore: {
            if (!store.WriteString(intl, QStringLiteral("sDate"), QStringLiteral("/"))) return "no earlier store";
            previous = store.filePath();
            write = [&] {
                // The login writes its settings quietly: refused, and the values as they were.
                QByteArray said;
                if (store.WriteString(intl, QStringLiteral("sLongDate"), QStringLiteral("dddd, MMMM dd, yyyy")))
                    said += "(said stored)";
                if (store.ReadString(intl, QStringLiteral("sLongDate")) || !store.ReadString(intl, QStringLiteral("sDate")))
                    said += "(values changed)";
                return said;
            };
            break;
        }
    }
    const QStringList namesBefore = ts::FolderEntries(place);
    const QByteArray previousContent = previous.isEmpty() ? QByteArray() : ts::FileBytes(previous);
    const qint64 roomBefore = ts::FreeRoom(place);

    if (limit == Limit::FileSize && !ts::LimitFileSize(kFileSizeLimit)) return "no limit";
    if (limit == Limit::DescriptorsNearlyFull && !ts::FillDescriptorTable(2)) return "no table filled";
    QByteArray found = write();
    ts::LimitFileSize(qint64(RLIM_INFINITY));

    if (ts::FolderEntries(place) != namesBefore) found += " | left: " + ts::FolderEntries(place).join(QLatin1Char(' ')).toUtf8();
    if (!previous.isEmpty() && ts::FileBytes(previous) != previousContent) found += " | the file there before changed";
    // The room is measured where the folder is the disk's alone.
    if (limit != Limit::FileSize && limit != Limit::DescriptorsNearlyFull && ts::FreeRoom(place) != roomBefore)
        found += " | room kept";
    return found;
}

TEST(SystemLimits, EachLimitIsSaidLeavesNothingAndKeepsTheProgramRunning) {
    const struct {
        const char* name;
        Limit limit;
    } limits[] = {
        {"a file-size limit", Limit::FileSize},
        {"a small folder through a symbolic link", Limit::SmallFolderThroughLink},
        {"a small folder", Limit::SmallFolder},
        {"the descriptor table nearly full", Limit::DescriptorsNearlyFull},
    };
    const struct {
        const char* name;
        Written written;
    } files[] = {
        {"a receipt saved in place of a printer", Written::ReceiptSaved},
        {"a receipt made for the printer", Written::ReceiptForPrinter},
        {"database.ini", Written::DatabaseIni},
        {"the settings store", Written::SettingsStore},
    };
    for (const auto& limit : limits) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(limit.name) + ", " + file.name);
            QTemporaryDir base;
            ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("small")));
            ASSERT_TRUE(QFile::link(QStringLiteral("small"), base.filePath(QStringLiteral("link"))));
            const ts::ApartEnd end = ts::RunApart([&] { return runCase(limit.limit, file.written, base.path()); });
            ASSERT_TRUE(end.returned) << "the program ended, by signal " << end.signal;
            if (end.said == "no small folder") {
                std::printf("%s: not run, no file system of its own can be made here\n", limit.name);
                continue;
            }
            // What the program says: nothing for the settings store, which the login writes
            // quietly; else the full disk, or the descriptor table, in the user's words.
            QByteArray expected;
            if (file.written != Written::SettingsStore) {
                if (limit.limit == Limit::DescriptorsNearlyFull)
                    expected = "terlalu banyak file yang sedang terbuka, tutup sebagian jendela lalu ulangi (Too many open files)";
                else if (file.written == Written::DatabaseIni)
                    expected = "disk penuh, kosongkan sebagian isi disk lalu ulangi (";
                else
                    expected = " penuh";
            }
            EXPECT_TRUE(expected.isEmpty() ? end.said.isEmpty() : end.said.contains(expected))
                << end.said.toStdString();
            EXPECT_FALSE(end.said.contains(" | ")) << end.said.toStdString();
            EXPECT_FALSE(end.said.contains("(said")) << end.said.toStdString();
        }
    }
}

// The program's start keeps a file-size limit from ending it: a write of the database's past the
// limit fails, is said as the full disk it is, and leaves the file as it was, with no journal.
// So it does when the file is already larger than the limit (the limit set for a large school's
// file): the pages past it can be neither written nor put back after a failed write, so such a
// write must fail before it touches the file, or the file is left half written beside a journal
// that only another program can play back.
TEST(SystemLimits, AFileSizeLimitMetByTheDatabaseIsAFullDisk) {
    struct Case {
        const char* name;
        qint64 (*limit)(qint64 fileSize);
        const char* write;
    };
    const Case cases[] = {
        {"a write that grows the file past the limit", [](qint64 size) { return size + 1024; },
         "INSERT INTO MasterKelas (Kode, Nama) VALUES ('X-Z', printf('%.200000c', 'k'))"},
        {"a small write to a file just past the limit", [](qint64 size) { return size - 1; },
         "INSERT INTO MasterSiswa (Kode, Nama) VALUES ('S99', 'Siswa Baru')"},
        {"a change to pages on both sides of a limit at half the file", [](qint64 size) { return size / 2; },
         "UPDATE MasterSiswa SET Alamat = 'Jl. Baru' WHERE Kode IN ('S1', 'S30', 'S59')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString database = ts::MakeDatabase(dir.filePath(QStringLiteral("sekolah.db")));
        {
            // Students enough for a file of many pages, so that a limit can fall within it.
            QString error;
            const std::shared_ptr<db::Handle> handle = db::OpenExistingFile(database, &error);
            ASSERT_TRUE(handle) << error.toStdString();
            db::Connection connection = db::Connection::FromHandle(handle);
            for (int row = 0; row < 60; ++row)
                ASSERT_TRUE(connection.Execute(
                    QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES (?, ?)"),
                    {QStringLiteral("S%1").arg(row), QString(1500, QLatin1Char('n'))}));
        }
        const qint64 limit = c.limit(QFileInfo(database).size());
        const ts::ApartEnd end = ts::RunApart([&] {
            std::signal(SIGXFSZ, SIG_DFL);
            platform::PrepareProcess();
            QString error;
            const std::shared_ptr<db::Handle> handle = db::OpenExistingFile(database, &error);
            if (!handle) return "not opened: " + error.toUtf8();
            db::Connection connection = db::Connection::FromHandle(handle);
            const QByteArray before = ts::FileBytes(database);
            ts::LimitFileSize(limit);
            const bool written = connection.Execute(QString::fromUtf8(c.write));
            QByteArray said = core::DatabaseFailureReason(connection.ErrorCode(), connection.LastError()).toUtf8();
            if (written) said += " | said written";
            ts::LimitFileSize(qint64(RLIM_INFINITY));
            if (ts::FileBytes(database) != before) said += " | the file changed";
            if (QFileInfo::exists(database + QStringLiteral("-journal"))) said += " | a journal left";
            return said;
        });
        ASSERT_TRUE(end.returned) << "the program ended, by signal " << end.signal;
        EXPECT_TRUE(end.said.startsWith("disk penuh, kosongkan sebagian isi disk lalu ulangi (")) << end.said.toStdString();
        EXPECT_FALSE(end.said.contains(" | ")) << end.said.toStdString();
    }
}

}  // namespace
