// A workbook takes its name only when whole: a writer killed at any moment leaves nothing under a
// workbook's name, and what it left beside is removed by the next writer into the same folder,
// while a folder a living writer still uses is left alone.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "platform/workbook/workbook.h"
#include "platform/workbook/writer.h"

namespace {

namespace wb = platform::workbook;

constexpr auto kChildVariable = "WORKBOOK_WRITER_CHILD_PATH";
constexpr int kChildRows = 120000;

QStringList everything(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

qint64 sheetRows(const QString& path) {
    const wb::ReadResult read = wb::ReadWorkbook(path);
    if (!read.workbook || read.workbook->sheets.empty()) return -1;
    return qint64(read.workbook->sheets[0].rows.size());
}

// Run by the kill test in a process of its own: a workbook big enough to be caught being saved.
TEST(TextSheetWriterChild, WritesTheWorkbookItIsGiven) {
    const QString path = qEnvironmentVariable(kChildVariable);
    if (path.isEmpty()) GTEST_SKIP() << "the kill test runs this in a process of its own";
    wb::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
    writer.WriteTitles({QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Alamat")});
    for (int r = 1; r <= kChildRows; ++r)
        writer.WriteRow(QStringList{QStringLiteral("T%1").arg(r), QStringLiteral("Siswa %1").arg(r),
                                    QStringLiteral("Jalan Merdeka %1, Bandung").arg(r)});
    wb::SaveFailure failure;
    ASSERT_TRUE(writer.Finish(&failure)) << failure.words.toStdString();
}

TEST(TextSheetWriter, AKilledWriterNeverLeavesAPartialFileUnderTheWorkbooksName) {
    enum class KillWhen { RowsGoOut, FileIsSaved, Never };
    struct Case {
        const char* name;
        KillWhen when;
    };
    const Case cases[] = {
        {"killed while the rows go out", KillWhen::RowsGoOut},
        {"killed while the file is saved", KillWhen::FileIsSaved},
        {"not killed", KillWhen::Never},
    };
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ekspor.xlsx"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), path);
        child.setProcessEnvironment(environment);
        child.start(self, {QStringLiteral("--gtest_filter=TextSheetWriterChild.*")});
        ASSERT_TRUE(child.waitForStarted());

        // Watch the folder throughout: whenever the name is there, the file under it is whole,
        // so its size never changes once seen.
        qint64 seenSize = -1;
        bool killed = false;
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            const QFileInfo named(path);
            if (named.exists()) {
                if (seenSize < 0) seenSize = named.size();
                EXPECT_EQ(named.size(), seenSize);
            }
            if (c.when != KillWhen::Never && !killed) {
                const QStringList work = QDir(dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
                const bool saving = !work.isEmpty() &&
                                    QFileInfo(QDir(dir.filePath(work.first())).filePath(QStringLiteral("workbook.xlsx"))).size() > 0;
                if ((c.when == KillWhen::RowsGoOut && !work.isEmpty()) ||
                    (c.when == KillWhen::FileIsSaved && saving)) {
                    if (c.when == KillWhen::RowsGoOut) QThread::msleep(50);
                    ::kill(pid_t(child.processId()), SIGKILL);
                    killed = true;
                }
            }
            if (child.waitForFinished(1)) break;
        }
        child.waitForFinished();
        if (c.when == KillWhen::Never) {
            ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
            EXPECT_EQ(sheetRows(path), kChildRows + 1);
            EXPECT_EQ(everything(dir.path()), QStringList{QStringLiteral("ekspor.xlsx")});
            continue;
        }
        ASSERT_TRUE(killed);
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

}  // namespace
