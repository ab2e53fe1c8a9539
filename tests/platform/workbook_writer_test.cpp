// A workbook takes its name only when whole: a writer killed at any moment leaves nothing under a
// workbook's name, and what it left beside is removed by the next writer into the same folder,
// while a folder a living writer still uses, and anything else of that name, is left alone.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/db/connection.h"
#include "platform/workbook/readers.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/saved_package_check.h"
#include "platform/workbook/writer.h"
#include "tests/support/fixtures.h"
#include "tests/support/system_limits.h"
#include "tests/support/zip_writer.h"

namespace {

namespace wb = platform::workbook;
namespace ts = testing_support;

constexpr auto kChildVariable = "WORKBOOK_WRITER_CHILD_PATH";
// Where the child stops and says so on a line of its own, to be killed there: "rows" halfway
// through the rows, "saving" once the workbook is written under its temporary name and not yet
// named; nowhere when empty.
constexpr auto kChildStopVariable = "WORKBOOK_WRITER_CHILD_STOP";
constexpr int kChildRows = 120000;

QStringList everything(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

qint64 sheetRows(const QString& path) {
    const wb::ReadResult read = wb::ReadWorkbook(path);
    if (!read.workbook || read.workbook->sheets.empty()) return -1;
    return qint64(read.workbook->sheets[0].rows.size());
}

// Says where it stands to the test that started it and waits there to be killed.
[[noreturn]] void stopHere(const char* where) {
    std::printf("\n%s\n", where);
    std::fflush(stdout);
    for (;;) ::pause();
}

// Run by the kill test in a process of its own: a workbook big enough to be caught being saved.
TEST(TextSheetWriterChild, WritesTheWorkbookItIsGiven) {
    const QString path = qEnvironmentVariable(kChildVariable);
    if (path.isEmpty()) GTEST_SKIP() << "the kill test runs this in a process of its own";
    const QByteArray stop = qgetenv(kChildStopVariable);
    if (stop == "saving") wb::SetSavingWatch([] { stopHere("saving"); });
    wb::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
    writer.WriteTitles({QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Alamat")});
    for (int r = 1; r <= kChildRows; ++r) {
        writer.WriteRow(QStringList{QStringLiteral("T%1").arg(r), QStringLiteral("Siswa %1").arg(r),
                                    QStringLiteral("Jalan Merdeka %1, Bandung").arg(r)});
        if (r == kChildRows / 2 && stop == "rows") stopHere("rows");
    }
    wb::SaveFailure failure;
    ASSERT_TRUE(writer.Finish(&failure)) << failure.words.toStdString();
}

// The child stops at a known point and says so before it is killed there, so the kill lands
// where it is meant to however fast or slow the machine is.
TEST(TextSheetWriter, AKilledWriterNeverLeavesAPartialFileUnderTheWorkbooksName) {
    struct Case {
        const char* name;
        const char* stop;  // where the child is killed; empty: not killed
    };
    const Case cases[] = {
        {"killed while the rows go out", "rows"},
        {"killed while the file is saved", "saving"},
        {"not killed", ""},
    };
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ekspor.xlsx"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), path);
        environment.insert(QString::fromLatin1(kChildStopVariable), QString::fromLatin1(c.stop));
        // The child's own temporary folders (the test program's start makes some) go where the
        // killed child's are removed with this test's, not into the machine's temporary folder.
        QTemporaryDir childTemporary;
        environment.insert(QStringLiteral("TMPDIR"), childTemporary.path());
        child.setProcessEnvironment(environment);
        child.start(self, {QStringLiteral("--gtest_filter=TextSheetWriterChild.*")});
        ASSERT_TRUE(child.waitForStarted());
        const bool killing = *c.stop != '\0';

        // Until the child says it stands where it is to be killed, or ends.
        bool stopped = false;
        QByteArray said;
        while (killing && !stopped && child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(-1);
            said += child.readAllStandardOutput();
            stopped = said.split('\n').contains(QByteArray(c.stop));
        }
        if (killing) {
            ASSERT_TRUE(stopped) << said.toStdString();
            // The writer is at work there: it holds its folder's lock, and when saving, the
            // workbook is written under its temporary name; nothing is under the workbook's name.
            const QStringList work = QDir(dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
            ASSERT_EQ(work.size(), 1);
            const QDir workFolder(dir.filePath(work.first()));
            EXPECT_TRUE(workFolder.exists(QStringLiteral("lock-taken")));
            if (QByteArray(c.stop) == "saving") {
                EXPECT_GT(QFileInfo(workFolder.filePath(QStringLiteral("workbook.xlsx"))).size(), 0);
            }
            EXPECT_FALSE(QFileInfo::exists(path));
            ::kill(pid_t(child.processId()), SIGKILL);
        }
        child.waitForFinished(-1);
        if (!killing) {
            ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
            EXPECT_EQ(sheetRows(path), kChildRows + 1);
            EXPECT_EQ(everything(dir.path()), QStringList{QStringLiteral("ekspor.xlsx")});
            continue;
        }
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_FALSE(QFileInfo::exists(path));
        // What the killed writer left beside is removed by the next one.
        EXPECT_FALSE(everything(dir.path()).isEmpty());
        const QString next = dir.filePath(QStringLiteral("berikut.xlsx"));
        {
            wb::TextSheetWriter writer(next, QStringLiteral("Sheet1"));
            writer.WriteTitles({QStringLiteral("Kode")});
            ASSERT_TRUE(writer.Finish());
        }
        EXPECT_EQ(everything(dir.path()), QStringList{QStringLiteral("berikut.xlsx")});
    }
}

// Two workbooks written into one folder at once (two exports of one user): the second does not
// take the first one's work for a killed writer's.
TEST(TextSheetWriter, AWriterStillAtWorkKeepsItsFilesWhenAnotherStarts) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("satu.xlsx"));
    const QString second = dir.filePath(QStringLiteral("dua.xlsx"));
    wb::TextSheetWriter writing(first, QStringLiteral("Sheet1"));
    writing.WriteTitles({QStringLiteral("Kode")});
    writing.WriteRow(QStringList{QStringLiteral("S1")});
    {
        wb::TextSheetWriter other(second, QStringLiteral("Sheet1"));
        other.WriteTitles({QStringLiteral("Kode")});
        ASSERT_TRUE(other.Finish());
    }
    writing.WriteRow(QStringList{QStringLiteral("S2")});
    wb::SaveFailure failure;
    ASSERT_TRUE(writing.Finish(&failure)) << failure.words.toStdString();
    EXPECT_EQ(sheetRows(first), 3);
    EXPECT_EQ(sheetRows(second), 1);
    EXPECT_EQ(everything(dir.path()), (QStringList{QStringLiteral("dua.xlsx"), QStringLiteral("satu.xlsx")}));
}

// A cell the library refuses (longer than a spreadsheet holds) fails the workbook: a workbook
// without it would say the text was never there.
TEST(TextSheetWriter, ACellTheLibraryRefusesFailsTheWorkbookRatherThanGoMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panjang.xlsx"));
    wb::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
    writer.WriteTitles({QStringLiteral("Alamat")});
    writer.WriteRow(QStringList{QString(32768, QLatin1Char('a'))});
    writer.WriteRow(QStringList{QStringLiteral("Jalan Merdeka 1")});
    wb::SaveFailure failure;
    EXPECT_FALSE(writer.Finish(&failure));
    EXPECT_EQ(failure.cause, wb::SaveFailure::Cause::Other);
    EXPECT_FALSE(failure.words.isEmpty());
    EXPECT_TRUE(everything(dir.path()).isEmpty()) << everything(dir.path()).join(' ').toStdString();
}

// Every entry under `root`, links as links (never followed), with what it points to or its size:
// what a clean-up must leave as it found it.
QStringList tree(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString name = QDir(root).relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            entries << name + QStringLiteral(" -> ") + entry.symLinkTarget();
        else
            entries << name + QStringLiteral(" %1 %2").arg(entry.size()).arg(entry.permissions(), 0, 16);
    }
    entries.sort();
    return entries;
}

// A folder of the given mode, made as mkdtemp() makes a writer's (the mode is set after, so the
// test's umask does not change it).
bool makeFolder(const QString& path, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), mode) == 0;
}

bool makeFile(const QString& path, const QByteArray& bytes = QByteArrayLiteral("isi")) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What a writer killed while saving leaves: its folder, the sign that it had taken the folder's
// lock, the workbook cut short and one of the library's temporary files.
bool makeKilledWritersFolder(const QString& path) {
    return makeFolder(path, 0700) && makeFile(QDir(path).filePath(QStringLiteral("lock-taken")), {}) &&
           makeFile(QDir(path).filePath(QStringLiteral("workbook.xlsx")), QByteArray(4096, 'x')) &&
           makeFile(QDir(path).filePath(QStringLiteral("tmp.Ab12Cd34Ef")));
}

// Before it writes, a writer removes what killed writers left in its folder, and nothing else:
// not a folder of that name the user made, not a link of that name (nor anything it points to,
// the folder of the open database included), not another user's folder, not a folder another
// writer is using or has just made.
TEST(TextSheetWriter, TheCleanUpRemovesOnlyWhatAKilledWriterLeft) {
    constexpr char kLeft[] = ".workbook-unfinished-Ab12Cd";
    struct Case {
        const char* name;
        // Makes the entry `kLeft` of `documents`, with anything it points to under `elsewhere`,
        // or keeps a writer at work in `documents` in `busy` while the clean-up runs.
        std::function<void(const QString& documents, const QString& elsewhere,
                           std::unique_ptr<wb::TextSheetWriter>& busy)>
            make;
        bool removed;
    };
    const auto leftPath = [&](const QString& documents) { return QDir(documents).filePath(QString::fromLatin1(kLeft)); };
    const Case cases[] = {
        {"a killed writer's folder",
         [&](const QString& d, const QString&, auto&) { ASSERT_TRUE(makeKilledWritersFolder(leftPath(d))); },
         true},
        {"a killed writer's folder that never got to save",
         [&](const QString& d, const QString&, auto&) {
             ASSERT_TRUE(makeFolder(leftPath(d), 0700));
             ASSERT_TRUE(makeFile(QDir(leftPath(d)).filePath(QStringLiteral("lock-taken")), {}));
         },
         true},
        {"the user's own folder of that name",
         [&](const QString& d, const QString&, auto&) {
             ASSERT_TRUE(makeFolder(leftPath(d), 0755));
             ASSERT_TRUE(makeFile(QDir(leftPath(d)).filePath(QStringLiteral("foto.jpg"))));
         },
         false},
        {"the user's own folder with the writer's mode and names of its own",
         [&](const QString& d, const QString&, auto&) {
             ASSERT_TRUE(makeKilledWritersFolder(leftPath(d)));
             ASSERT_TRUE(QDir(leftPath(d)).mkdir(QStringLiteral("arsip")));
             ASSERT_TRUE(makeFile(QDir(leftPath(d)).filePath(QStringLiteral("arsip/laporan.xlsx"))));
         },
         false},
        {"a link to a folder",
         [&](const QString& d, const QString& e, auto&) {
             const QString target = QDir(e).filePath(QStringLiteral("foto"));
             ASSERT_TRUE(QDir(e).mkpath(QStringLiteral("foto/liburan")));
             ASSERT_TRUE(makeFile(QDir(target).filePath(QStringLiteral("a.jpg"))));
             ASSERT_TRUE(makeFile(QDir(target).filePath(QStringLiteral("liburan/b.jpg"))));
             ASSERT_TRUE(QFile::link(target, leftPath(d)));
         },
         false},
        {"a link to the folder of the open database",
         [&](const QString& d, const QString& e, auto&) {
             const QString data = QDir(e).filePath(QStringLiteral("data"));
             ASSERT_TRUE(QDir(e).mkdir(QStringLiteral("data")));
             ASSERT_TRUE(makeFile(QDir(data).filePath(QStringLiteral("sekolah.db")), QByteArray(8192, 'd')));
             ASSERT_TRUE(makeFile(QDir(data).filePath(QStringLiteral("sekolah.db.bak")), QByteArray(8192, 'b')));
             ASSERT_TRUE(QFile::link(data, leftPath(d)));
         },
         false},
        {"a link to a killed writer's folder elsewhere",
         [&](const QString& d, const QString& e, auto&) {
             const QString target = QDir(e).filePath(QString::fromLatin1(kLeft));
             ASSERT_TRUE(makeKilledWritersFolder(target));
             ASSERT_TRUE(QFile::link(target, leftPath(d)));
         },
         false},
        {"a killed writer's folder whose workbook is a link to the database",
         [&](const QString& d, const QString& e, auto&) {
             ASSERT_TRUE(makeKilledWritersFolder(leftPath(d)));
             const QString database = QDir(e).filePath(QStringLiteral("sekolah.db"));
             ASSERT_TRUE(makeFile(database, QByteArray(8192, 'd')));
             ASSERT_TRUE(QFile::remove(QDir(leftPath(d)).filePath(QStringLiteral("workbook.xlsx"))));
             ASSERT_TRUE(QFile::link(database, QDir(leftPath(d)).filePath(QStringLiteral("workbook.xlsx"))));
         },
         false},
        {"another user's folder",
         [&](const QString& d, const QString&, auto&) {
             ASSERT_TRUE(makeKilledWritersFolder(leftPath(d)));
             // As root the folder is given to another user; a test that may not do that gives it
             // a mode no writer gives its folder, as another user's umask would.
             const QByteArray path = QFile::encodeName(leftPath(d));
             const uid_t other = ::geteuid() == 0 ? 65534 : ::geteuid();
             if (::geteuid() != 0 || ::chown(path.constData(), other, gid_t(-1)) != 0) {
                 ASSERT_EQ(::chmod(path.constData(), 0750), 0);
             }
         },
         false},
        {"a folder another writer has just made and not locked yet",
         [&](const QString& d, const QString&, auto&) { ASSERT_TRUE(makeFolder(leftPath(d), 0700)); },
         false},
        {"a folder another writer is writing in",
         [&](const QString& d, const QString&, auto& busy) {
             busy = std::make_unique<wb::TextSheetWriter>(QDir(d).filePath(QStringLiteral("lain.xlsx")),
                                                          QStringLiteral("Sheet1"));
             busy->WriteTitles({QStringLiteral("Kode")});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("dokumen")));
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("lain")));
        const QString documents = root.filePath(QStringLiteral("dokumen"));
        const QString elsewhere = root.filePath(QStringLiteral("lain"));
        std::unique_ptr<wb::TextSheetWriter> busy;
        c.make(documents, elsewhere, busy);
        const QStringList before = tree(root.path());

        const QString written = QDir(documents).filePath(QStringLiteral("baru.xlsx"));
        {
            wb::TextSheetWriter writer(written, QStringLiteral("Sheet1"));
            writer.WriteTitles({QStringLiteral("Kode")});
            wb::SaveFailure failure;
            ASSERT_TRUE(writer.Finish(&failure)) << failure.words.toStdString();
        }

        QStringList expected = before;
        expected << QStringLiteral("dokumen/baru.xlsx %1 %2").arg(QFileInfo(written).size()).arg(QFileInfo(written).permissions(), 0, 16);
        if (c.removed) {
            expected.removeIf([&](const QString& entry) { return entry.startsWith(QStringLiteral("dokumen/") + QString::fromLatin1(kLeft)); });
        }
        expected.sort();
        EXPECT_EQ(tree(root.path()), expected);
        if (busy) {
            wb::SaveFailure failure;
            EXPECT_TRUE(busy->Finish(&failure)) << failure.words.toStdString();
        }
    }
}

// The clean-up removes the sign that a killed writer had locked its folder after every other file
// in it, whatever order the folder lists them in: a clean-up stopped part way leaves a folder the
// next one still knows for a killed writer's, never an empty one it takes for a writer's just
// made and leaves for good.
TEST(TextSheetWriter, TheCleanUpRemovesTheLockSignLast) {
    for (const bool signFirst : {true, false}) {
        SCOPED_TRACE(signFirst ? "the sign made first" : "the sign made last");
        QTemporaryDir root;
        const QString left = root.filePath(QStringLiteral(".workbook-unfinished-Ab12Cd"));
        ASSERT_TRUE(makeFolder(left, 0700));
        const auto makeSign = [&] { ASSERT_TRUE(makeFile(QDir(left).filePath(QStringLiteral("lock-taken")), {})); };
        if (signFirst) makeSign();
        ASSERT_TRUE(makeFile(QDir(left).filePath(QStringLiteral("workbook.xlsx")), QByteArray(4096, 'x')));
        for (int f = 0; f < 8; ++f)
            ASSERT_TRUE(makeFile(QDir(left).filePath(QStringLiteral("tmp.Ab12Cd34E%1").arg(f))));
        if (!signFirst) makeSign();

        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(left).constData(), IN_DELETE), 0);
        {
            wb::TextSheetWriter writer(root.filePath(QStringLiteral("baru.xlsx")), QStringLiteral("Sheet1"));
            writer.WriteTitles({QStringLiteral("Kode")});
            ASSERT_TRUE(writer.Finish());
        }
        QStringList removed;
        alignas(inotify_event) char events[16384];
        for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if ((event->mask & IN_DELETE) && event->len > 0) removed << QString::fromUtf8(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        ::close(watch);
        EXPECT_FALSE(QFileInfo::exists(left));
        ASSERT_EQ(removed.size(), 10) << removed.join(' ').toStdString();
        EXPECT_EQ(removed.back(), QStringLiteral("lock-taken")) << removed.join(' ').toStdString();
    }
}

// A system call that changes what a folder holds: the steps at which a clean-up can be stopped.
bool changesAFolder(std::uint64_t call) {
    static const long kChanges[] = {SYS_unlinkat, SYS_renameat2, SYS_linkat, SYS_mkdirat,
#ifdef SYS_unlink
                                    SYS_unlink, SYS_rmdir, SYS_rename, SYS_renameat, SYS_link, SYS_mkdir,
#endif
    };
    return std::find(std::begin(kChanges), std::end(kChanges), long(call)) != std::end(kChanges);
}

enum class Traced { Killed, Finished, Failed };

// Runs `work` in a child process and kills it (SIGKILL, as a machine's user or its shutdown
// would) as it is about to make the change to a folder numbered `stopAt` (from 0) after it calls
// the function it is given; the change itself is not made. Finished when it ended before.
// The child is stepped from one system call to the next, so the kill lands on the step meant
// however fast or slow the machine is.
Traced runKilledAtChange(const std::function<void(const std::function<void()>& traceFromHere)>& work,
                         int stopAt) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return Traced::Failed;
    if (child == 0) {
        work([] {
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
            ::raise(SIGSTOP);
        });
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status) || WSTOPSIG(status) != SIGSTOP ||
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return Traced::Failed;
    }
    int changes = 0;
    int pass = 0;  // a signal the child received, handed on to it
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, pass) != 0 || ::waitpid(child, &status, 0) != child)
            return Traced::Failed;
        pass = 0;
        if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? Traced::Finished : Traced::Failed;
        if (WIFSIGNALED(status)) return Traced::Failed;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info call {};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call) <= 0) return Traced::Failed;
        if (call.op == PTRACE_SYSCALL_INFO_ENTRY && changesAFolder(call.entry.nr) && changes++ == stopAt) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return Traced::Killed;
        }
    }
}

// A clean-up, or a writer removing its own work, killed at any step leaves nothing the next
// clean-up does not remove whole: never an emptied folder it takes for one a writer has just
// made. The workbook itself is there whole or not at all.
TEST(TextSheetWriter, ACleanUpKilledAtAnyStepLeavesWhatTheNextRemoves) {
    {
        // Tracing may be forbidden where the tests run; then nothing here can be shown.
        const Traced probe = runKilledAtChange([](const auto& traceFromHere) { traceFromHere(); }, 0);
        if (probe == Traced::Failed) GTEST_SKIP() << "this process may not trace its child";
    }
    struct Case {
        const char* name;
        std::function<void(const QString& documents)> make;
        std::function<void(const QString& documents, const std::function<void()>& traceFromHere)> work;
    };
    const auto cleanUp = [](const QString& d, const std::function<void()>& traceFromHere) {
        traceFromHere();
        wb::RemoveUnfinishedWorkbooks(d);
    };
    const auto writer = [](bool finishing) {
        return [finishing](const QString& d, const std::function<void()>& traceFromHere) {
            auto writing = std::make_unique<wb::TextSheetWriter>(QDir(d).filePath(QStringLiteral("ekspor.xlsx")),
                                                                 QStringLiteral("Sheet1"));
            writing->WriteTitles({QStringLiteral("Kode"), QStringLiteral("Nama")});
            for (int r = 1; r <= 200; ++r)
                writing->WriteRow(QStringList{QStringLiteral("T%1").arg(r), QStringLiteral("Siswa %1").arg(r)});
            traceFromHere();
            if (finishing && !writing->Finish()) ::_exit(4);
            writing.reset();
        };
    };
    const Case cases[] = {
        {"a clean-up of a writer killed while saving",
         [](const QString& d) {
             ASSERT_TRUE(makeKilledWritersFolder(QDir(d).filePath(QStringLiteral(".workbook-unfinished-Ab12Cd"))));
         },
         cleanUp},
        {"a clean-up of a writer killed before it saved",
         [](const QString& d) {
             const QString left = QDir(d).filePath(QStringLiteral(".workbook-unfinished-Ab12Cd"));
             ASSERT_TRUE(makeFolder(left, 0700));
             ASSERT_TRUE(makeFile(QDir(left).filePath(QStringLiteral("lock-taken")), {}));
         },
         cleanUp},
        {"a clean-up of two killed writers' folders",
         [](const QString& d) {
             ASSERT_TRUE(makeKilledWritersFolder(QDir(d).filePath(QStringLiteral(".workbook-unfinished-Ab12Cd"))));
             ASSERT_TRUE(makeKilledWritersFolder(QDir(d).filePath(QStringLiteral(".workbook-unfinished-Xy98Zw"))));
         },
         cleanUp},
        {"a writer saving its workbook and removing its work", [](const QString&) {}, writer(true)},
        {"a writer giving its work up", [](const QString&) {}, writer(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool finished = false;
        for (int stopAt = 0; !finished; ++stopAt) {
            SCOPED_TRACE(testing::Message() << "killed at change " << stopAt);
            ASSERT_LT(stopAt, 1000) << "the child never finished";
            QTemporaryDir root;
            const QString documents = root.path();
            c.make(documents);
            const Traced traced = runKilledAtChange([&](const auto& traceFromHere) { c.work(documents, traceFromHere); }, stopAt);
            ASSERT_NE(traced, Traced::Failed);
            finished = traced == Traced::Finished;

            wb::RemoveUnfinishedWorkbooks(documents);
            QStringList left = everything(documents);
            const QString workbook = QDir(documents).filePath(QStringLiteral("ekspor.xlsx"));
            if (left.removeAll(QStringLiteral("ekspor.xlsx")) > 0) {
                EXPECT_EQ(sheetRows(workbook), 201);
            }
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        }
    }
}

// A folder under the name a clean-up gives what it removes is removed by the next only when it
// is one a clean-up left: a real folder of this user with the writer's mode, holding nothing but
// files a writer makes (the sign of the lock or not), and held by no clean-up still at work.
// Anything else of that name is left as it is.
TEST(TextSheetWriter, TheCleanUpRemovesASetAsideFolderOnlyWhenACleanUpLeftIt) {
    static constexpr char kAside[] = ".workbook-removing-Ab12Cd";
    struct Case {
        const char* name;
        // Makes `path` in the documents folder, with anything it points to under `elsewhere`;
        // may keep the folder locked in `held`.
        std::function<void(const QString& path, const QString& elsewhere, int& held)> make;
        bool removed;
        bool asRootOnly = false;
    };
    const Case cases[] = {
        {"an emptied one", [](const QString& p, const QString&, int&) { ASSERT_TRUE(makeFolder(p, 0700)); }, true},
        {"one holding the sign of the lock alone",
         [](const QString& p, const QString&, int&) {
             ASSERT_TRUE(makeFolder(p, 0700));
             ASSERT_TRUE(makeFile(QDir(p).filePath(QStringLiteral("lock-taken")), {}));
         },
         true},
        {"one holding a writer's files but the sign",
         [](const QString& p, const QString&, int&) {
             ASSERT_TRUE(makeFolder(p, 0700));
             ASSERT_TRUE(makeFile(QDir(p).filePath(QStringLiteral("workbook.xlsx")), QByteArray(4096, 'x')));
             ASSERT_TRUE(makeFile(QDir(p).filePath(QStringLiteral("tmp.Ab12Cd34Ef"))));
         },
         true},
        {"one set aside whole", [](const QString& p, const QString&, int&) { ASSERT_TRUE(makeKilledWritersFolder(p)); },
         true},
        {"one a clean-up still at work holds",
         [](const QString& p, const QString&, int& held) {
             ASSERT_TRUE(makeKilledWritersFolder(p));
             held = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             ASSERT_GE(held, 0);
             ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
         },
         false},
        {"a link to a folder set aside elsewhere",
         [](const QString& p, const QString& e, int&) {
             const QString target = QDir(e).filePath(QString::fromLatin1(kAside));
             ASSERT_TRUE(makeKilledWritersFolder(target));
             ASSERT_TRUE(QFile::link(target, p));
         },
         false},
        {"a link to a folder of the user's",
         [](const QString& p, const QString& e, int&) {
             ASSERT_TRUE(QDir(e).mkdir(QStringLiteral("data")));
             ASSERT_TRUE(makeFile(QDir(e).filePath(QStringLiteral("data/sekolah.db")), QByteArray(8192, 'd')));
             ASSERT_TRUE(QFile::link(QDir(e).filePath(QStringLiteral("data")), p));
         },
         false},
        {"a file of that name", [](const QString& p, const QString&, int&) { ASSERT_TRUE(makeFile(p)); }, false},
        {"the user's own folder of another mode",
         [](const QString& p, const QString&, int&) { ASSERT_TRUE(makeFolder(p, 0755)); }, false},
        {"a folder holding a file of the user's",
         [](const QString& p, const QString&, int&) {
             ASSERT_TRUE(makeKilledWritersFolder(p));
             ASSERT_TRUE(makeFile(QDir(p).filePath(QStringLiteral("foto.jpg"))));
         },
         false},
        {"a folder holding a folder",
         [](const QString& p, const QString&, int&) {
             ASSERT_TRUE(makeFolder(p, 0700));
             ASSERT_TRUE(QDir(p).mkdir(QStringLiteral("arsip")));
         },
         false},
        {"a folder whose workbook is a link to the database",
         [](const QString& p, const QString& e, int&) {
             ASSERT_TRUE(makeFolder(p, 0700));
             const QString database = QDir(e).filePath(QStringLiteral("sekolah.db"));
             ASSERT_TRUE(makeFile(database, QByteArray(8192, 'd')));
             ASSERT_TRUE(QFile::link(database, QDir(p).filePath(QStringLiteral("workbook.xlsx"))));
         },
         false},
        {"another user's folder",
         [](const QString& p, const QString&, int&) {
             ASSERT_TRUE(makeFolder(p, 0700));
             ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, gid_t(-1)), 0);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRootOnly && ::geteuid() != 0) continue;  // only root may give a folder away
        QTemporaryDir root;
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("dokumen")));
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("lain")));
        const QString documents = root.filePath(QStringLiteral("dokumen"));
        int held = -1;
        c.make(QDir(documents).filePath(QString::fromLatin1(kAside)), root.filePath(QStringLiteral("lain")), held);
        const QStringList before = tree(root.path());

        wb::RemoveUnfinishedWorkbooks(documents);
        if (held >= 0) ::close(held);

        QStringList expected = before;
        if (c.removed) {
            expected.removeIf([&](const QString& entry) { return entry.startsWith(QStringLiteral("dokumen/") + QString::fromLatin1(kAside)); });
        }
        EXPECT_EQ(tree(root.path()).join('\n').toStdString(), expected.join('\n').toStdString());
    }
}

// A folder whose path leaves no room for the writer's own files is said to be that, not a folder
// that may not be written, and nothing is left in it.
TEST(TextSheetWriter, AFolderWithTooLongAPathIsSaidToBeThat) {
    QTemporaryDir root;
    QString folder = root.path();
    while (folder.size() < PATH_MAX - 40) {
        const QString part(std::min<qsizetype>(200, PATH_MAX - 40 - folder.size() - 1), QLatin1Char('d'));
        ASSERT_TRUE(QDir(folder).mkdir(part));
        folder = QDir(folder).filePath(part);
    }
    wb::TextSheetWriter writer(QDir(folder).filePath(QStringLiteral("a.xlsx")), QStringLiteral("Sheet1"));
    writer.WriteTitles({QStringLiteral("Kode")});
    wb::SaveFailure failure;
    EXPECT_FALSE(writer.Finish(&failure));
    EXPECT_EQ(failure.cause, wb::SaveFailure::Cause::PathTooLong);
    EXPECT_TRUE(everything(folder).isEmpty());
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The rows of the full-disk tests: enough that the library's streams hold unwritten bytes when
// the disk fills.
void writeBills(wb::TextSheetWriter& writer, int rows) {
    writer.WriteTitles({QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Tagihan")});
    for (int r = 1; r <= rows; ++r)
        writer.WriteRow(QStringList{QStringLiteral("T%1").arg(r), QStringLiteral("Siswa %1").arg(r),
                                    QStringLiteral("%1").arg(150000 + r)});
}

// A workbook that meets a full disk, while its rows go out or while it is saved, is said not
// written, for the full disk, leaves nothing in its folder and gives the room back; and it leaves
// nothing that can write anywhere afterwards: the files the program opens next (plain files, the
// database through its layer) are untouched even by the program's normal exit, which writes out
// every stream still open. Each case runs in a process of its own; the disk is full either by a
// file size limit, lifted once the export has failed as when room is made, or in a small folder.
TEST(TextSheetWriter, AWorkbookFailedOnAFullDiskWritesIntoNoOtherFileEvenAtTheExit) {
    constexpr int kRows = 20000;
    QTemporaryDir measure;
    const QString measured = measure.filePath(QStringLiteral("ukur.xlsx"));
    {
        wb::TextSheetWriter writer(measured, QStringLiteral("Sheet1"));
        writeBills(writer, kRows);
        ASSERT_TRUE(writer.Finish());
    }
    const qint64 sheetBytes = wb::detail::ZipPart(contentOf(measured), "xl/worksheets/sheet1.xml").size();
    ASSERT_GT(sheetBytes, 256 * 1024);

    enum ChildEnd {
        kFailedAsExpected = 0,
        kSaidWritten = 10,
        kOtherCause,
        kFileLeft,
        kRoomKept,
        kNoDatabase,
        kNoSmallFolder,
    };
    enum class Full { FileSizeLimit, SmallFolder };
    struct Case {
        const char* name;
        Full full;
        qint64 room;
    };
    const Case cases[] = {
        {"a file size limit met while the rows go out", Full::FileSizeLimit, sheetBytes / 2},
        // The rows fit; the sheet the library makes of them when it saves does not.
        {"a file size limit met while the workbook is saved", Full::FileSizeLimit, sheetBytes - 1},
        {"a small folder filled while the rows go out", Full::SmallFolder, sheetBytes / 2},
        {"a small folder filled while the workbook is saved", Full::SmallFolder, sheetBytes * 3 / 2},
        {"a small folder of almost no room", Full::SmallFolder, 32 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, otherDir;
        const QString path = dir.filePath(QStringLiteral("ekspor.xlsx"));
        QStringList others;
        for (int f = 0; f < 4; ++f) {
            others << otherDir.filePath(QStringLiteral("lain-%1.bin").arg(f));
            ASSERT_TRUE(makeFile(others.back(), QByteArray(6000 + f, char('a' + f))));
        }
        const QString database = ts::MakeDatabase(otherDir.filePath(QStringLiteral("sekolah.mdb")));
        std::vector<QByteArray> before;
        for (const QString& other : others) before.push_back(contentOf(other));
        before.push_back(contentOf(database));

        std::fflush(nullptr);  // nothing of this process's own buffers is written twice
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit room{};
            ::getrlimit(RLIMIT_FSIZE, &room);
            if (c.full == Full::SmallFolder && !ts::MakeSmallFolder(dir.path(), c.room)) std::_Exit(kNoSmallFolder);
            const qint64 freeBefore = ts::FreeRoom(dir.path());
            if (c.full == Full::FileSizeLimit) {
                rlimit full = room;
                full.rlim_cur = rlim_t(c.room);
                ::setrlimit(RLIMIT_FSIZE, &full);
            }
            int end = kFailedAsExpected;
            {
                wb::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
                writeBills(writer, kRows);
                wb::SaveFailure failure;
                if (writer.Finish(&failure))
                    end = kSaidWritten;
                else if (failure.cause != wb::SaveFailure::Cause::DiskFull)
                    end = kOtherCause;
                if (end != kFailedAsExpected)
                    std::fprintf(stderr, "cause %d: %s\n", int(failure.cause), qUtf8Printable(failure.words));
            }
            if (end == kFailedAsExpected && !everything(dir.path()).isEmpty()) end = kFileLeft;
            // The room is measured where the folder is the disk's alone.
            if (end == kFailedAsExpected && c.full == Full::SmallFolder && ts::FreeRoom(dir.path()) != freeBefore)
                end = kRoomKept;
            ::setrlimit(RLIMIT_FSIZE, &room);
            // What the program opens next takes the lowest numbers free.
            for (const QString& other : others) ::open(QFile::encodeName(other).constData(), O_RDWR | O_CLOEXEC);
            QString error;
            const std::shared_ptr<db::Handle> opened = db::OpenExistingFile(database, &error);
            if (!opened && end == kFailedAsExpected) {
                std::fprintf(stderr, "database: %s\n", qUtf8Printable(error));
                end = kNoDatabase;
            }
            std::exit(end);  // a normal exit: every stream still open is written out
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        if (WEXITSTATUS(status) == kNoSmallFolder) {
            std::printf("%s: not run, no file system of its own can be made here\n", c.name);
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), kFailedAsExpected);
        for (qsizetype f = 0; f < others.size(); ++f)
            EXPECT_EQ(contentOf(others[f]), before[std::size_t(f)]) << others[f].toStdString();
        EXPECT_EQ(contentOf(database), before.back()) << "the database";
        EXPECT_TRUE(everything(dir.path()).isEmpty());
    }
}

// A descriptor table nearly full meets each step of a writer in turn, from the work folder's own
// descriptors through the library's files to the read-back: the workbook is written whole, or
// said not written for the full table, and nothing is left in the folder or held open there. A
// writer that fails keeps no descriptor, however often it fails. Each level runs in a process of
// its own.
TEST(TextSheetWriter, ADescriptorTableNearlyFullIsSaidAtAnyStepAndLeavesNothing) {
    constexpr int kRows = 2000;
    constexpr int kAttempts = 3;
    bool someWritten = false, someRefused = false;
    for (int free = 0; free <= 10; ++free) {
        SCOPED_TRACE(free);
        QTemporaryDir dir;
        const ts::ApartEnd end = ts::RunApart([&]() -> QByteArray {
            QStringList wrong;
            rlimit unlimited {};
            ::getrlimit(RLIMIT_NOFILE, &unlimited);
            if (!ts::FillDescriptorTable(free)) return "no full table";
            rlimit full {};
            ::getrlimit(RLIMIT_NOFILE, &full);
            const int descriptorsBefore = ts::OpenDescriptors();
            QStringList written;
            QByteArray ends;
            for (int attempt = 1; attempt <= kAttempts; ++attempt) {
                const QString path = dir.filePath(QStringLiteral("ekspor-%1.xlsx").arg(attempt));
                {
                    wb::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
                    writeBills(writer, kRows);
                    wb::SaveFailure failure;
                    if (writer.Finish(&failure)) {
                        written << QFileInfo(path).fileName();
                        ends += 'w';
                    } else if (failure.cause == wb::SaveFailure::Cause::TooManyOpenFiles) {
                        ends += 'r';
                    } else {
                        wrong << QStringLiteral("attempt %1: cause %2 (%3)")
                                     .arg(attempt)
                                     .arg(int(failure.cause))
                                     .arg(failure.words);
                    }
                }
                if (ts::OpenDescriptors() != descriptorsBefore)
                    wrong << QStringLiteral("attempt %1: %2 descriptors where %3 were")
                                 .arg(attempt)
                                 .arg(ts::OpenDescriptors())
                                 .arg(descriptorsBefore);
                // Looked at with room to look, then the table as full as it was.
                ::setrlimit(RLIMIT_NOFILE, &unlimited);
                if (everything(dir.path()) != written)
                    wrong << QStringLiteral("attempt %1 left: %2").arg(attempt).arg(everything(dir.path()).join(' '));
                ::setrlimit(RLIMIT_NOFILE, &full);
            }
            ::setrlimit(RLIMIT_NOFILE, &unlimited);
            for (const QString& name : written)
                if (sheetRows(dir.filePath(name)) != kRows + 1) wrong << name + " is not whole";
            return wrong.isEmpty() ? ends : wrong.join('\n').toUtf8();
        });
        ASSERT_TRUE(end.returned) << "the process ended by signal " << end.signal;
        ASSERT_NE(end.said, "no full table");
        ASSERT_EQ(end.said.size(), kAttempts) << end.said.toStdString();
        // The same level meets the same step each time.
        EXPECT_EQ(end.said, QByteArray(kAttempts, end.said[0]));
        (end.said[0] == 'w' ? someWritten : someRefused) = true;
    }
    // The levels span the writer's need: the emptiest refuses, the fullest writes.
    EXPECT_TRUE(someWritten);
    EXPECT_TRUE(someRefused);
}

// The read-back inflates a sheet a piece at a time: pieces of this many bytes, in and out.
constexpr qsizetype kReadPiece = qsizetype(1) << 16;

// A sheet of rows as the writer writes them, `bytes` long to the byte (the last row's text takes
// what is left), and how many rows it holds.
QByteArray sheetOfSize(qsizetype bytes, qint64* rows) {
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
                            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QByteArray tail = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                            "header=\"0.3\" footer=\"0.3\"/></worksheet>\n";
    const auto row = [](qint64 r, const QByteArray& text) {
        const QByteArray n = QByteArray::number(r);
        return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
    };
    QByteArray sheet = head;
    qint64 r = 0;
    while (sheet.size() + 2 * row(r + 1, "Siswa " + QByteArray::number(r + 1)).size() + tail.size() < bytes)
        sheet += row(r + 1, "Siswa " + QByteArray::number(r + 1)), ++r;
    const qsizetype left = bytes - sheet.size() - tail.size() - row(r + 1, {}).size();
    sheet += row(++r, QByteArray(left, 'x'));
    sheet += tail;
    *rows = r;
    return sheet;
}

// How many bytes the first `piece` bytes of deflated data inflate to.
qint64 inflatedFrom(const QByteArray& deflated, qsizetype piece) {
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
    stream.avail_in = uInt(std::min(piece, deflated.size()));
    std::vector<unsigned char> out(std::size_t(1) << 20);
    qint64 total = 0;
    int status = Z_OK;
    do {
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        total += qint64(out.size() - stream.avail_out);
    } while (status == Z_OK && stream.avail_out == 0);
    inflateEnd(&stream);
    return total;
}

// The sheet deflated so that its first piece of packed bytes inflates to `bytes` exactly, all of
// that piece used up as the last output byte comes; nullopt when no head length gives that.
std::optional<ts::DeflatedPart> firstPieceInflatingTo(const QByteArray& sheet, qint64 bytes) {
    const auto part = [&](qsizetype head) {
        return ts::DeflateHeadOnly(QStringLiteral("xl/worksheets/sheet1.xml"), sheet, head);
    };
    // What the first piece gives grows with the deflated head, by a byte or so a byte.
    qsizetype low = 0, high = sheet.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (inflatedFrom(part(middle).deflated, kReadPiece) < bytes)
            low = middle + 1;
        else
            high = middle;
    }
    for (qsizetype head = std::max<qsizetype>(0, low - 64); head < low + 64; ++head) {
        ts::DeflatedPart candidate = part(head);
        if (inflatedFrom(candidate.deflated, kReadPiece) == bytes) return candidate;
    }
    return std::nullopt;
}

// A package of the sheet's parts with the sheet as given, written to a file and read back.
wb::detail::SavedPackage readBack(const QTemporaryDir& dir, const QByteArray& package) {
    const QString path = dir.filePath(QStringLiteral("dibaca.xlsx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(package) != package.size()) return {};
    file.close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const wb::detail::SavedPackage saved = wb::detail::CheckSavedPackage(fd);
    ::close(fd);
    return saved;
}

ts::ZipEntries partsBut(const char* name) {
    ts::ZipEntries parts = ts::XlsxParts({});
    std::erase_if(parts, [&](const auto& part) { return part.first == QLatin1String(name); });
    return parts;
}

// A whole sheet is counted whole whatever its length: inflated bytes that end exactly on the
// read-back's piece (once at the end, or in the middle where a piece of input is used up just as
// the output fills), or a sheet stored rather than deflated.
TEST(WorkbookReadBack, AWholeSheetIsWholeWhereverItsBytesEnd) {
    constexpr char kSheet[] = "xl/worksheets/sheet1.xml";
    struct Case {
        const char* name;
        qsizetype sheetBytes;
        enum { Deflated, FirstPieceGives, Stored } packing;
        qint64 firstPieceGives = 0;
    };
    const Case cases[] = {
        {"deflated, one piece less a byte", kReadPiece - 1, Case::Deflated},
        {"deflated, one piece exactly", kReadPiece, Case::Deflated},
        {"deflated, one piece and a byte", kReadPiece + 1, Case::Deflated},
        {"deflated, two pieces exactly", 2 * kReadPiece, Case::Deflated},
        {"deflated, many pieces", 40 * kReadPiece + 123, Case::Deflated},
        {"a piece of input giving one piece less a byte", 3 * kReadPiece + 777, Case::FirstPieceGives, kReadPiece - 1},
        {"a piece of input giving one piece exactly", 3 * kReadPiece + 777, Case::FirstPieceGives, kReadPiece},
        {"a piece of input giving one piece and a byte", 3 * kReadPiece + 777, Case::FirstPieceGives, kReadPiece + 1},
        {"a piece of input giving two pieces exactly", 4 * kReadPiece + 777, Case::FirstPieceGives, 2 * kReadPiece},
        {"stored, one piece exactly", kReadPiece, Case::Stored},
        {"stored, many pieces", 3 * kReadPiece + 5, Case::Stored},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 rows = 0;
        const QByteArray sheet = sheetOfSize(c.sheetBytes, &rows);
        ASSERT_EQ(sheet.size(), c.sheetBytes);
        QByteArray package;
        if (c.packing == Case::Stored) {
            ts::ZipEntries parts = partsBut(kSheet);
            parts.emplace_back(QString::fromLatin1(kSheet), sheet);
            package = ts::StoredZip(parts);
        } else {
            ts::DeflatedPart part = ts::DeflateHeadOnly(QString::fromLatin1(kSheet), sheet, sheet.size());
            if (c.packing == Case::FirstPieceGives) {
                const std::optional<ts::DeflatedPart> found = firstPieceInflatingTo(sheet, c.firstPieceGives);
                ASSERT_TRUE(found) << "no deflated head gives that first piece";
                part = *found;
                ASSERT_GT(part.deflated.size(), kReadPiece);
            }
            package = ts::ZipWithDeflatedParts(partsBut(kSheet), {part});
        }
        const wb::detail::SavedPackage saved = readBack(dir, package);
        EXPECT_TRUE(saved.Whole()) << saved.fault.toStdString();
        EXPECT_EQ(saved.sheetRows, rows);
    }
}

// A sheet that is not whole is refused, and the read-back says what it found.
TEST(WorkbookReadBack, ASheetNotWholeIsRefusedSayingWhatWasFound) {
    constexpr char kSheet[] = "xl/worksheets/sheet1.xml";
    qint64 rows = 0;
    const QByteArray sheet = sheetOfSize(3 * kReadPiece, &rows);
    const auto deflated = [&](const QByteArray& bytes) {
        return ts::DeflateHeadOnly(QString::fromLatin1(kSheet), bytes, bytes.size());
    };
    const auto packageOf = [&](const ts::DeflatedPart& part) { return ts::ZipWithDeflatedParts(partsBut(kSheet), {part}); };
    struct Case {
        const char* name;
        QByteArray package;
        const char* found;
    };
    ts::DeflatedPart damaged = deflated(sheet);
    damaged.deflated[damaged.deflated.size() / 2] = char(damaged.deflated[damaged.deflated.size() / 2] ^ 0x55);
    ts::DeflatedPart wrongSum = deflated(sheet);
    wrongSum.crc ^= 1;
    ts::DeflatedPart cutShort = deflated(sheet);
    cutShort.deflated.chop(cutShort.deflated.size() / 3);
    QByteArray withControl = sheet;
    withControl.replace("<t>Siswa 7</t>", "<t>Siswa\x01" "7</t>");
    QByteArray unended = sheet;
    unended.chop(int(std::strlen("</worksheet>\n")));
    const QByteArray whole = packageOf(deflated(sheet));
    const Case cases[] = {
        {"damaged deflated bytes", packageOf(damaged), "xl/worksheets/sheet1.xml: "},
        {"a check sum that does not match", packageOf(wrongSum), "check sum"},
        {"deflated bytes that stop before their end", packageOf(cutShort), "stops before its end"},
        {"a control character", packageOf(deflated(withControl)), "character XML cannot hold (byte 01 at "},
        {"no end tag", packageOf(deflated(unended)), "not with </worksheet>"},
        {"the file cut short", whole.left(whole.size() - 100), "does not end with a package's directory"},
        {"bytes after the package's end", whole + QByteArray(10, '\0'), "does not end with a package's directory"},
    };
    QTemporaryDir dir;
    EXPECT_TRUE(readBack(dir, whole).Whole());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wb::detail::SavedPackage saved = readBack(dir, c.package);
        EXPECT_FALSE(saved.Whole());
        EXPECT_TRUE(saved.fault.contains(QString::fromUtf8(c.found))) << saved.fault.toStdString();
    }
}

}  // namespace
