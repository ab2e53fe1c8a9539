// A file written whole: under its name only once every byte of it is on the disk, and a write
// that fails (a full disk, a file-size limit, no descriptor left, the name taken by what is not
// to be replaced, the folder gone) leaves nothing beside the file, the room it took free again,
// and what was under the name as it was. Every case runs in a process of its own, which has to
// live through it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/whole_file.h"
#include "platform/process/process.h"
#include "tests/support/fixtures.h"
#include "tests/support/system_limits.h"

namespace {

namespace files = platform::files;
namespace ts = testing_support;

const QByteArray kOld = "the file as it was\n";

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// What is under the file's name before the write.
enum class Before { Nothing, OldFile, Fifo, Folder, LinkToOldFile };
// The limit the write meets.
enum class Limit { None, FolderGone, SmallFolder, FileSize, OneDescriptorFree, TwoDescriptorsFree };

struct Case {
    const char* name;
    files::Existing existing;
    Before before;
    Limit limit;
    int error;  // what the write answers
};

constexpr qint64 kSmallFolderBytes = 64 * 1024;
constexpr qint64 kFileSizeLimit = 4096;

// Puts `before` under `target`; the names the folder holds then.
bool place(const QString& target, Before before) {
    const QByteArray native = QFile::encodeName(target);
    switch (before) {
        case Before::Nothing: return true;
        case Before::OldFile: return ts::MakeFile(target, kOld);
        case Before::Fifo: return ::mkfifo(native.constData(), 0600) == 0;
        case Before::Folder: return QDir().mkdir(target);
        case Before::LinkToOldFile:
            return ts::MakeFile(target + QStringLiteral(".real"), kOld) &&
                   QFile::link(QFileInfo(target).fileName() + QStringLiteral(".real"), target);
    }
    return false;
}

// Runs one case in the process run apart: the write, then what is found after it, as a text the
// test compares with what is expected.
QByteArray runCase(const Case& c, const QString& folder, const QByteArray& bytes) {
    const QString target = QDir(folder).filePath(QStringLiteral("berkas.dat"));
    if (c.limit == Limit::SmallFolder && !ts::MakeSmallFolder(folder, kSmallFolderBytes)) return "no small folder";
    if (!place(target, c.before)) return "not placed";
    const QStringList namesBefore = ts::FolderEntries(folder);
    const qint64 roomBefore = ts::FreeRoom(folder);
    if (c.limit == Limit::FolderGone && !QDir(folder).removeRecursively()) return "folder not removed";
    if (c.limit == Limit::FileSize) {
        // The signal at its default, then the program's own start.
        std::signal(SIGXFSZ, SIG_DFL);
        platform::PrepareProcess();
        if (!ts::LimitFileSize(kFileSizeLimit)) return "no limit";
    }
    if ((c.limit == Limit::OneDescriptorFree && !ts::FillDescriptorTable(1)) ||
        (c.limit == Limit::TwoDescriptorsFree && !ts::FillDescriptorTable(2)))
        return "no table filled";

    const int error = files::WriteWholeFile(target, bytes, c.existing);

    QByteArray found = "error " + QByteArray::number(error);
    if (c.limit == Limit::FolderGone) return found + (QFileInfo::exists(folder) ? ", folder made" : "");
    QStringList expectedNames = namesBefore;
    if (error == 0 && c.before == Before::Nothing) expectedNames << QStringLiteral("berkas.dat");
    expectedNames.sort();
    const QStringList names = ts::FolderEntries(folder);
    if (names != expectedNames) found += ", left: " + names.join(QLatin1Char(' ')).toUtf8();
    const QString holder = c.before == Before::LinkToOldFile ? target + QStringLiteral(".real") : target;
    const bool regular = c.before == Before::Nothing || c.before == Before::OldFile || c.before == Before::LinkToOldFile;
    if (regular && !(error != 0 && c.before == Before::Nothing)) {
        const QByteArray now = contentOf(holder);
        if (now != (error == 0 ? bytes : kOld)) found += ", content " + now.left(40);
    }
    if (c.before == Before::LinkToOldFile && !QFileInfo(target).isSymLink()) found += ", link replaced";
    struct stat now {};
    if (c.before == Before::Fifo && (::lstat(QFile::encodeName(target).constData(), &now) != 0 || !S_ISFIFO(now.st_mode)))
        found += ", FIFO gone";
    if (c.before == Before::Folder && !QFileInfo(target).isDir()) found += ", folder gone";
    if (error != 0 && c.limit == Limit::SmallFolder && ts::FreeRoom(folder) != roomBefore) found += ", room kept";
    return found;
}

TEST(WholeFile, EachLimitIsAFailureThatLeavesNothingAndKeepsWhatWasThere) {
    using E = files::Existing;
    const Case cases[] = {
        {"a new file", E::Kept, Before::Nothing, Limit::None, 0},
        {"a new file whose name is taken", E::Kept, Before::OldFile, Limit::None, EEXIST},
        {"a new file in a folder that is gone", E::Kept, Before::Nothing, Limit::FolderGone, ENOENT},
        {"a new file on a full disk", E::Kept, Before::Nothing, Limit::SmallFolder, ENOSPC},
        {"a new file past the file-size limit", E::Kept, Before::Nothing, Limit::FileSize, EFBIG},
        {"a new file with one descriptor free", E::Kept, Before::Nothing, Limit::OneDescriptorFree, EMFILE},
        {"a new file with two descriptors free", E::Kept, Before::Nothing, Limit::TwoDescriptorsFree, EMFILE},
        {"a settings file made", E::Replaced, Before::Nothing, Limit::None, 0},
        {"a settings file rewritten", E::Replaced, Before::OldFile, Limit::None, 0},
        {"a settings file through a link", E::Replaced, Before::LinkToOldFile, Limit::None, 0},
        {"a FIFO under a settings file's name", E::Replaced, Before::Fifo, Limit::None, EEXIST},
        {"a folder under a settings file's name", E::Replaced, Before::Folder, Limit::None, EEXIST},
        {"a settings file in a folder that is gone", E::Replaced, Before::OldFile, Limit::FolderGone, ENOENT},
        {"a settings file on a full disk", E::Replaced, Before::OldFile, Limit::SmallFolder, ENOSPC},
        {"a settings file past the file-size limit", E::Replaced, Before::OldFile, Limit::FileSize, EFBIG},
        {"a settings file with one descriptor free", E::Replaced, Before::OldFile, Limit::OneDescriptorFree, EMFILE},
        {"a settings file with two descriptors free", E::Replaced, Before::OldFile, Limit::TwoDescriptorsFree, EMFILE},
    };
    // Larger than the small folder and the file-size limit both.
    QByteArray bytes;
    for (int i = 0; bytes.size() < 4 * kSmallFolderBytes; ++i) bytes += "baris " + QByteArray::number(i) + '\n';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("folder"));
        ASSERT_TRUE(QDir().mkdir(folder));
        const ts::ApartEnd end = ts::RunApart([&] { return runCase(c, folder, bytes); });
        ASSERT_TRUE(end.returned) << "the process ended by signal " << end.signal;
        if (end.said == "no small folder") {
            std::printf("%s: not run, no file system of its own can be made here\n", c.name);
            continue;
        }
        EXPECT_EQ(end.said.toStdString(), ("error " + QByteArray::number(c.error)).toStdString());
    }
}

// A temporary file a write left when its process was ended (killed between the write and the
// rename) is removed by the next write into that folder; one a living writer holds, a link, a
// folder and a file of another name are left alone.
TEST(WholeFile, WhatAnEndedWriteLeftIsRemovedByTheNextAndNothingElse) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const auto inFolder = [&](const char* name) { return QDir(folder).filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(ts::MakeFile(inFolder(".file-unfinished-AAAAAAAAAAAA"), "left by a write that was ended"));
    ASSERT_TRUE(ts::MakeFile(inFolder(".file-unfinished-HELDHELDHELD"), "a write under way"));
    ASSERT_TRUE(ts::MakeFile(inFolder(".file-unfinished-short"), "not a name the unit makes"));
    ASSERT_TRUE(ts::MakeFile(inFolder("elsewhere"), "what a link names"));
    ASSERT_TRUE(QFile::link(inFolder("elsewhere"), inFolder(".file-unfinished-LINKLINKLINK")));
    ASSERT_TRUE(QDir().mkdir(inFolder(".file-unfinished-FOLDERFOLDER")));
    const int held = ::open(QFile::encodeName(inFolder(".file-unfinished-HELDHELDHELD")).constData(),
                            O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_EQ(files::WriteWholeFile(inFolder("struk.pdf"), "%PDF-1.4\n%%EOF\n"), 0);
    EXPECT_EQ(ts::FolderEntries(folder),
              (QStringList{QStringLiteral(".file-unfinished-FOLDERFOLDER"), QStringLiteral(".file-unfinished-HELDHELDHELD"),
                           QStringLiteral(".file-unfinished-LINKLINKLINK"), QStringLiteral(".file-unfinished-short"),
                           QStringLiteral("elsewhere"), QStringLiteral("struk.pdf")}));
    EXPECT_EQ(contentOf(inFolder("elsewhere")), QByteArray("what a link names"));
    ::close(held);

    // Once its writer is gone, the held one goes too: so at the start.
    files::RemoveUnfinishedFiles(folder);
    EXPECT_FALSE(QFileInfo::exists(inFolder(".file-unfinished-HELDHELDHELD")));
    EXPECT_TRUE(QFileInfo::exists(inFolder(".file-unfinished-short")));
}

TEST(WholeFile, ANewFileTakesTheUsualPermissionsAndARewrittenOneKeepsItsOwn) {
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("pengaturan.json"));
    ASSERT_TRUE(ts::MakeFile(settings, kOld));
    ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0600), 0);
    ASSERT_EQ(files::WriteWholeFile(settings, "{}\n", files::Existing::Replaced), 0);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(contentOf(settings), QByteArray("{}\n"));

    const mode_t mask = ::umask(022);
    ::umask(mask);
    const QString fresh = dir.filePath(QStringLiteral("baru.pdf"));
    ASSERT_EQ(files::WriteWholeFile(fresh, "%PDF\n"), 0);
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(WholeFile, AFailureIsSaidInTheUsersWordsWithTheSystemsAfterThem) {
    const struct {
        int error;
        const char* said;
    } cases[] = {
        {0, ""},
        {ENOSPC, "disk penuh, kosongkan sebagian isi disk lalu ulangi (No space left on device)"},
        {EFBIG, "disk penuh, kosongkan sebagian isi disk lalu ulangi (File too large)"},
        {EDQUOT, "disk penuh, kosongkan sebagian isi disk lalu ulangi (Disk quota exceeded)"},
        {EMFILE, "terlalu banyak file yang sedang terbuka, tutup sebagian jendela lalu ulangi (Too many open files)"},
        {ENFILE, "terlalu banyak file yang sedang terbuka, tutup sebagian jendela lalu ulangi (Too many open files in system)"},
        {ENOENT, "No such file or directory"},
    };
    for (const auto& c : cases) EXPECT_EQ(files::CauseInWords(c.error).toStdString(), c.said) << c.error;
}

}  // namespace

namespace {

// A rename never replaces what is under the new name, whether a file or a folder is renamed.
TEST(WholeFile, ARenameNeverReplacesWhatIsUnderTheNewName) {
    const struct {
        const char* name;
        bool folder;
        bool taken;
    } cases[] = {
        {"a file to a free name", false, false},
        {"a file to a taken name", false, true},
        {"a folder to a free name", true, false},
        {"a folder to a taken name", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("lama"));
        const QString to = dir.filePath(QStringLiteral("baru"));
        ASSERT_TRUE(c.folder ? QDir().mkdir(from) : ts::MakeFile(from, "pindah"));
        if (c.taken) {
            ASSERT_TRUE(ts::MakeFile(to, "sudah ada"));
        }
        EXPECT_EQ(files::RenameNoReplace(QFile::encodeName(from), QFile::encodeName(to)), c.taken ? EEXIST : 0);
        EXPECT_EQ(QFileInfo::exists(from), c.taken);
        if (c.taken)
            EXPECT_EQ(contentOf(to), QByteArray("sudah ada"));
        else
            EXPECT_EQ(QFileInfo(to).isDir(), c.folder);
    }
}

}  // namespace
