#include "platform/workbook/work_folder.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files/whole_file.h"
#include "platform/workbook/writer.h"

namespace platform::workbook {
namespace {

// The hidden folder a workbook is written in until it is whole; the name says what it is to a
// user who finds one, and lets the next writer know it. Six letters or digits follow the prefix,
// as mkdtemp() would put them, and the folder is its owner's alone.
constexpr char kWorkFolderPrefix[] = ".workbook-unfinished-";
constexpr std::size_t kWorkFolderLetters = 6;
// A writer's folder is given this name, with six letters or digits, before anything in it is
// removed: no writer ever works under it, so a folder of that name that a clean-up stopped part
// way left behind, however little it still holds, is known for one to remove by the next.
constexpr char kRemovingFolderPrefix[] = ".workbook-removing-";
constexpr mode_t kWorkFolderMode = S_IRWXU;
constexpr const char* kWorkFileName = detail::WorkFolder::kWorkbookName;
// Made in the folder once its writer holds the folder's lock: a folder with it and without a
// lock was left by a writer that died; a folder without it may be one another writer has just
// made and is about to lock.
constexpr char kLockTakenName[] = "lock-taken";
// The library's own temporary files: "tmp." and ten letters or digits. It removes each name as
// soon as the file is open, so one is left only by a writer killed in between.
constexpr char kLibraryFilePrefix[] = "tmp.";
constexpr std::size_t kLibraryFileLetters = 10;
// The longest name a writer makes inside its folder.
constexpr std::size_t kLongestWorkName = std::max({std::char_traits<char>::length(kWorkFileName), sizeof kLockTakenName - 1,
                                                   sizeof kLibraryFilePrefix - 1 + kLibraryFileLetters});

// `prefix` and then `letters` ASCII letters or digits, as mkdtemp() and the library make names.
bool isMadeName(std::string_view name, std::string_view prefix, std::size_t letters) {
    return name.size() == prefix.size() + letters && name.substr(0, prefix.size()) == prefix &&
           std::all_of(name.begin() + qsizetype(prefix.size()), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// A name a writer's folder is made under.
bool isWorkFolderName(std::string_view name) {
    return isMadeName(name, kWorkFolderPrefix, kWorkFolderLetters);
}

// A name a clean-up gives a writer's folder it is removing.
bool isRemovingFolderName(std::string_view name) {
    return isMadeName(name, kRemovingFolderPrefix, kWorkFolderLetters);
}

// A name a writer or its library makes inside its folder.
bool isWorkFileName(std::string_view name) {
    return name == kWorkFileName || name == kLockTakenName ||
           isMadeName(name, kLibraryFilePrefix, kLibraryFileLetters);
}

// The names in the folder open as `folderFd`, without "." and "..", or nothing when it cannot be
// listed: read through that descriptor itself, so that a full descriptor table does not keep a
// writer's folder.
std::optional<std::vector<std::string>> namesIn(int folderFd) {
    const std::optional<std::vector<QByteArray>> listed = files::NamesIn(folderFd);
    if (!listed) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(listed->size());
    for (const QByteArray& name : *listed) names.push_back(name.toStdString());
    return names;
}

// Whether what `info` describes is a folder as a writer of this user makes it.
bool looksLikeWorkFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == kWorkFolderMode;
}

// Renames the folder `from` of the folder open as `parentFd` to `to`, never over anything of that
// name. A folder cannot be given a second name, as a file can where the rename cannot refuse: the
// name is looked at first there.
bool renameFolderNoReplace(int parentFd, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(parentFd, from, parentFd, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    struct stat taken {};
    if (::fstatat(parentFd, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(parentFd, from, parentFd, to) == 0;
}

// Six letters or digits, as mkdtemp() puts after a prefix. Drawn from the kernel, which asks for
// no descriptor (a full descriptor table still gets a folder, and a clean-up still sets one
// aside); from the clock where it gives none.
std::string freshLetters() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char drawn[kWorkFolderLetters];
    if (::getrandom(drawn, sizeof drawn, GRND_NONBLOCK) != ssize_t(sizeof drawn)) {
        std::uint64_t state = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                              std::uint64_t(::getpid()) << 40;
        for (unsigned char& byte : drawn) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(state >> 56);
        }
    }
    std::string letters;
    for (unsigned char byte : drawn) letters += kLetters[byte % (sizeof kLetters - 1)];
    return letters;
}

// Gives the writer's folder `name` of the folder open as `parentFd`, open itself as `folderFd`,
// a name of a folder being removed: its own letters, or others when a folder already bears
// that name. Only while `name` still names the folder that was opened, and the rename is undone
// when the new name turns out to name another (the old one was given to another folder in
// between). The new name, or nothing when the folder is left as it was.
std::optional<std::string> setAside(int parentFd, const char* name, int folderFd) {
    struct stat opened {}, named {};
    if (::fstat(folderFd, &opened) != 0 || ::fstatat(parentFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !files::SameFile(opened, named))
        return std::nullopt;
    const std::string_view own(name);
    std::string letters(own.substr(own.size() - std::min(own.size(), kWorkFolderLetters)));
    for (int attempt = 0; attempt < 64; ++attempt, letters = freshLetters()) {
        const std::string aside = kRemovingFolderPrefix + letters;
        if (!renameFolderNoReplace(parentFd, name, aside.c_str())) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (::fstatat(parentFd, aside.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && files::SameFile(opened, named))
            return aside;
        renameFolderNoReplace(parentFd, aside.c_str(), name);
        return std::nullopt;
    }
    return std::nullopt;
}

// What a folder to be removed is known for.
enum class WorkFolderKind {
    Left,      // a writer's under its own name, which it had locked and said so inside
    Own,       // the writer's own, which it holds locked
    Removing,  // one a clean-up had set aside and was stopped removing
};

// Removes the writer's folder `name` of the folder open as `parentFd`, open itself as
// `folderFd` (the one that was looked at, not whatever bears the name now): first it is set
// aside under a name no writer works under, then its files go, each by its name inside that
// folder and never through a link, then the folder. Only when it holds nothing but regular files
// of this user under names a writer makes, and, when `Left`, the sign that its writer took the
// lock; otherwise everything is left as it is. True when removed.
bool removeWorkFolder(int parentFd, const char* name, int folderFd, WorkFolderKind kind) {
    const std::optional<std::vector<std::string>> names = namesIn(folderFd);
    if (!names) return false;
    for (const std::string& file : *names) {
        struct stat info {};
        if (!isWorkFileName(file) || ::fstatat(folderFd, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            return false;
    }
    const bool marked = std::find(names->begin(), names->end(), kLockTakenName) != names->end();
    if (kind == WorkFolderKind::Left && !marked) return false;
    // Emptied under its own name, a clean-up stopped once the sign is gone would leave a folder
    // every later one takes for a writer's just made, and leaves for good.
    std::string current = name;
    if (kind != WorkFolderKind::Removing) {
        std::optional<std::string> aside = setAside(parentFd, name, folderFd);
        if (!aside) return false;
        current = std::move(*aside);
    }
    // The sign of a taken lock still goes last.
    for (const std::string& file : *names)
        if (file != kLockTakenName && ::unlinkat(folderFd, file.c_str(), 0) != 0 && errno != ENOENT) return false;
    if (marked && ::unlinkat(folderFd, kLockTakenName, 0) != 0 && errno != ENOENT) return false;
    // The name may have been given to another folder since this one was opened: only this one
    // goes, and a folder is removed only when empty.
    struct stat opened {}, named {};
    if (::fstat(folderFd, &opened) != 0 || ::fstatat(parentFd, current.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !files::SameFile(opened, named))
        return false;
    return ::unlinkat(parentFd, current.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

void RemoveUnfinishedWorkbooks(const QString& folder) {
    const int parent = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return;
    const std::optional<std::vector<std::string>> names = namesIn(parent);
    for (const std::string& name : names.value_or(std::vector<std::string>())) {
        const bool removing = isRemovingFolderName(name);
        if (!removing && !isWorkFolderName(name)) continue;
        // Looked at as it is, a link as a link: only a folder of this user with the mode a writer
        // gives it may be one.
        struct stat seen {}, opened {};
        if (::fstatat(parent, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !looksLikeWorkFolder(seen))
            continue;
        const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A writer holds its folder locked while it lives, and so does a clean-up the folder it
        // removes; the lock goes with its process.
        if (::fstat(fd, &opened) == 0 && files::SameFile(seen, opened) && looksLikeWorkFolder(opened) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeWorkFolder(parent, name.c_str(), fd, removing ? WorkFolderKind::Removing : WorkFolderKind::Left);
        ::close(fd);
    }
    ::close(parent);
}

namespace detail {

int WorkFolder::Make(const QString& folder) {
    const QByteArray parentPath = QFile::encodeName(folder);
    // The library is handed paths, not a folder it could work relative to: a folder whose path
    // leaves no room for the longest of them cannot take the work.
    if (std::size_t(parentPath.size()) + 1 + sizeof kWorkFolderPrefix - 1 + kWorkFolderLetters + 1 +
            kLongestWorkName >= PATH_MAX)
        return ENAMETOOLONG;
    parent_ = ::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_ < 0) return errno;
    const auto giveUp = [this](int error, bool made) {
        if (made) ::unlinkat(parent_, name_.constData(), AT_REMOVEDIR);  // empty still
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
        ::close(std::exchange(parent_, -1));
        return error;
    };
    // Made in the folder opened, whatever its path leads to by now, as mkdtemp() makes one: a
    // name not yet taken, for its owner alone.
    for (int attempt = 0;; ++attempt) {
        name_ = QByteArray(kWorkFolderPrefix) + QByteArray::fromStdString(freshLetters());
        if (::mkdirat(parent_, name_.constData(), kWorkFolderMode) == 0) break;
        if (errno != EEXIST || attempt == 64) return giveUp(errno, false);
    }
    fd_ = ::openat(parent_, name_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return giveUp(errno, true);
    // Until the lock is held and said so inside, another writer's clean-up takes the folder for
    // one just made and leaves it alone; the lock is waited for, as such a clean-up holds it only
    // while it looks inside.
    if (::flock(fd_, LOCK_EX) != 0) return giveUp(errno, true);
    const int marked = ::openat(fd_, kLockTakenName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                S_IRUSR | S_IWUSR);
    if (marked < 0) return giveUp(errno, true);
    ::close(marked);
    path_ = parentPath + '/' + name_;
    workbook_ = path_ + '/' + kWorkFileName;
    // The system names a file open in the folder by this path, whatever links led to it.
    char real[PATH_MAX];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    const ssize_t length = ::readlink(self.constData(), real, sizeof real);
    if (length > 0 && std::size_t(length) < sizeof real) realPath_ = QByteArray(real, length);
    struct stat info {};
    if (::fstat(fd_, &info) == 0) device_ = info.st_dev;
    return 0;
}

void WorkFolder::Remove() {
    if (fd_ >= 0) removeWorkFolder(parent_, name_.constData(), fd_, WorkFolderKind::Own);
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (parent_ >= 0) ::close(std::exchange(parent_, -1));
    path_.clear();
    name_.clear();
    workbook_.clear();
    realPath_.clear();
    device_ = 0;
}

}  // namespace detail

}  // namespace platform::workbook
