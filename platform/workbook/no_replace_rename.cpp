#include "platform/workbook/no_replace_rename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::workbook::detail {

bool RenameNoReplace(const QByteArray& from, const QByteArray& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system that cannot refuse in the rename itself: a second name, then the first
    // one dropped.
    if (::link(from.constData(), to.constData()) != 0) return false;
    ::unlink(from.constData());
    return true;
}

bool RenameAtNoReplace(int parentFd, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(parentFd, from, parentFd, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system that cannot refuse in the rename itself: the name looked at first.
    struct stat taken {};
    if (::fstatat(parentFd, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(parentFd, from, parentFd, to) == 0;
}

}  // namespace platform::workbook::detail
