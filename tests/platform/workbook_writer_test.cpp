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
#include <climits>
#include <csignal>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/workbook/workbook.h"
#include "platform/workbook/writer.h"

namespace {

namespace wb = platform::workbook;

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

}  // namespace
