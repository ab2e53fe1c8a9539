#include "platform/files/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::files {
namespace {

// Hidden, and the same length whatever the file's own name: a name near the longest a folder
// takes still has a temporary one.
constexpr char kUnfinishedPrefix[] = ".file-unfinished-";
constexpr int kUnfinishedLetters = 12;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QByteArray freshUnfinishedName() {
    QByteArray name(kUnfinishedPrefix);
    for (int i = 0; i < kUnfinishedLetters; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

// Closes a descriptor; the error of the close, where there was one (an interrupted close has
// closed it all the same on Linux).
int closeChecked(int fd) {
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// Removes `name` of the folder open as `folder` only while it is still the file open as `fd`:
// the name may have been given to another file meanwhile.
void unlinkIfSame(int folder, const char* name, int fd) {
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(opened, named))
        ::unlinkat(folder, name, 0);
}

// RemoveUnfinishedFiles in a folder that is open. A writer holds the lock on its temporary file
// from just after making it until the file has its name, so a file whose lock can be taken was
// left by a writer that ended.
void removeUnfinishedIn(int folder) {
    for (const QByteArray& name : NamesIn(folder).value_or(std::vector<QByteArray>())) {
        if (!IsUnfinishedFileName(name)) continue;
        const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkIfSame(folder, name.constData(), fd);
        ::close(fd);
    }
}

// Makes a temporary file in the folder open as `folder`, locked by this process: its descriptor,
// or -1 with `error` set.
int makeUnfinishedFile(int folder, QByteArray& name, int& error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = freshUnfinishedName();
        const int fd = ::openat(folder, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = errno;
            return -1;
        }
        // Between the making and the lock, another program's clean-up may have taken the file
        // for one left behind: it is then gone or about to be, and another name is taken. Where
        // the file system has no locks, no clean-up can take the lock either, and so none
        // removes the file.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            error = errno;
            ::unlinkat(folder, name.constData(), 0);
            ::close(fd);
            return -1;
        }
        if (info.st_nlink > 0) return fd;
        ::close(fd);
    }
    error = EEXIST;
    return -1;
}

// Writes all of `bytes` at `fd`. 0 or the errno.
int writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written > 0)
            done += written;
        else if (written < 0 && errno != EINTR)
            return errno;
        else if (written == 0)
            return EIO;
    }
    return 0;
}

// What is under the name in Replaced mode: a link is followed to the file it names.
QString replacedPath(const QString& target) {
    const QFileInfo info(target);
    if (!info.isSymLink()) return info.absoluteFilePath();
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
}

}  // namespace

int WriteWholeFile(const QString& target, const QByteArray& bytes, Existing existing) {
    if (target.isEmpty()) return ENOENT;
    const QFileInfo info(existing == Existing::Replaced ? replacedPath(target) : target);
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty() || name == "." || name == "..") return EISDIR;
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return errno;
    removeUnfinishedIn(folder);

    // What stands under the name: nothing, or in Replaced mode a regular file whose permissions
    // the new one takes.
    struct stat before {};
    const bool taken = ::fstatat(folder, name.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0;
    if (taken && (existing == Existing::Kept || !S_ISREG(before.st_mode))) {
        ::close(folder);
        return EEXIST;
    }

    int error = 0;
    QByteArray unfinished;
    const int fd = makeUnfinishedFile(folder, unfinished, error);
    if (fd < 0) {
        ::close(folder);
        return error;
    }
    // The lock is held through a second descriptor while the first is closed, so that the
    // close is checked before the rename and no clean-up takes the file in between.
    const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock < 0) error = errno;
    if (error == 0) error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0) {
        struct stat written {};
        if (::fstat(fd, &written) != 0)
            error = errno;
        else if (written.st_size != bytes.size())
            error = EIO;
    }
    if (error == 0 && taken) ::fchmod(fd, before.st_mode & 07777);
    const int closed = closeChecked(fd);
    if (error == 0) error = closed;

    if (error == 0) {
        if (existing == Existing::Kept) {
            error = RenameNoReplace(folder, unfinished.constData(), folder, name.constData());
        } else {
            // Looked at once more: what took the name meanwhile is replaced only when it is a
            // regular file.
            struct stat now {};
            if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(now.st_mode))
                error = EEXIST;
            else if (::renameat(folder, unfinished.constData(), folder, name.constData()) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        if (lock >= 0)
            unlinkIfSame(folder, unfinished.constData(), lock);
        else
            ::unlinkat(folder, unfinished.constData(), 0);
    }
    if (lock >= 0) ::close(lock);
    if (error == 0 && ::fsync(folder) != 0 && existing == Existing::Kept) {
        // A new file whose name may not outlast a crash is not said written; a replaced one is
        // whole under its name either way, old or new.
        error = errno;
        ::unlinkat(folder, name.constData(), 0);
    }
    ::close(folder);
    return error;
}

int RenameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // A file system that cannot refuse in the rename itself: a second name, then the first one
    // dropped.
    if (::linkat(fromFolder, from, toFolder, to, 0) == 0) {
        ::unlinkat(fromFolder, from, 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    // A folder, or a file system without second names: the name looked at first.
    struct stat taken {};
    if (::fstatat(toFolder, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
}

int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    return RenameNoReplace(AT_FDCWD, from.constData(), AT_FDCWD, to.constData());
}

int SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

std::optional<std::vector<QByteArray>> NamesIn(int folder) {
    if (::lseek(folder, 0, SEEK_SET) != 0) return std::nullopt;
    std::vector<QByteArray> names;
    alignas(struct dirent64) char buffer[8192];
    while (true) {
        const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return names;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..") names.push_back(name);
            at += entry->d_reclen;
        }
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void RemoveUnfinishedFiles(const QString& folder) {
    if (folder.isEmpty()) return;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    removeUnfinishedIn(fd);
    ::close(fd);
}

bool IsUnfinishedFileName(const QByteArray& name) {
    const QByteArray prefix(kUnfinishedPrefix);
    if (name.size() != prefix.size() + kUnfinishedLetters || !name.startsWith(prefix)) return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool IsNoRoom(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

bool IsOutOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

QString CauseInWords(int error) {
    if (error == 0) return {};
    const QString own = qt_error_string(error);
    const char* said = IsNoRoom(error)             ? kDiskFullWords
                       : IsOutOfDescriptors(error) ? kTooManyOpenFilesWords
                                                   : nullptr;
    if (!said) return own;
    return QString::fromUtf8(said) + QStringLiteral(" (") + own + QLatin1Char(')');
}

}  // namespace platform::files
