#include "platform/workbook/library_streams.h"

#include <QByteArrayView>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef __GLIBC__
#include <stdio_ext.h>

// The C library's own walk over its open streams, the one its exit's flush uses: exported since
// its first 64-bit release, no longer declared in its headers. Only a stream's pointer and its
// descriptor are read; the list is held locked meanwhile, as fopen and fclose hold it.
extern "C" {
void* _IO_iter_begin(void);
void* _IO_iter_end(void);
void* _IO_iter_next(void* iterator);
FILE* _IO_iter_file(void* iterator);
void _IO_list_lock(void);
void _IO_list_unlock(void);
}
#endif

namespace platform::workbook::detail {
namespace {

// Whether descriptor `fd` is open on a file in the folder: named by the system under its real
// path (a deleted file's name keeps its folder), and on its device. Asks for no descriptor.
bool openIn(int fd, const QByteArray& realPath, dev_t device) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(self, target, sizeof target - 1);
    if (length <= 0 || length <= realPath.size() || target[realPath.size()] != '/' ||
        !QByteArrayView(target, length).startsWith(realPath))
        return false;
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == device;
}

// The streams open on a file in the folder.
std::vector<FILE*> streamsIn(const QByteArray& realPath, dev_t device) {
    std::vector<FILE*> found;
#ifdef __GLIBC__
    _IO_list_lock();
    for (void* at = _IO_iter_begin(); at != _IO_iter_end(); at = _IO_iter_next(at)) {
        FILE* stream = _IO_iter_file(at);
        const int fd = ::fileno_unlocked(stream);
        if (fd >= 0 && openIn(fd, realPath, device)) found.push_back(stream);
    }
    _IO_list_unlock();
#else
    (void)realPath;
    (void)device;
#endif
    return found;
}

// The descriptors open on a file in the folder.
std::vector<int> descriptorsIn(const QByteArray& realPath, dev_t device) {
    std::vector<int> open;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return open;
    const int own = ::dirfd(fds);
    while (const dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const int fd = std::atoi(entry->d_name);
        if (fd != own && openIn(fd, realPath, device)) open.push_back(fd);
    }
    ::closedir(fds);
    return open;
}

// Points `fd` at /dev/null without closing it: the number stays taken and whatever its owner
// writes, at the exit included, goes nowhere; the file's room comes back at once.
void sendNowhere(int fd) {
    const int nowhere = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    bool sent = false;
    if (nowhere >= 0) {
        int result;
        // Linux answers EBUSY while another thread is half way through opening a file.
        do result = ::dup3(nowhere, fd, O_CLOEXEC);
        while (result < 0 && (errno == EINTR || errno == EBUSY));
        sent = result == fd;
        ::close(nowhere);
    }
    if (!sent) {
        while (::ftruncate(fd, 0) != 0 && errno == EINTR) {
        }
    }
}

}  // namespace

void ReleaseFilesLeftOpenIn(const QByteArray& realPath, dev_t device) {
    if (realPath.isEmpty()) return;
    for (FILE* stream : streamsIn(realPath, device)) {
#ifdef __GLIBC__
        ::__fpurge(stream);  // what it still held for a deleted file goes nowhere
#endif
        std::fclose(stream);
    }
    for (int fd : descriptorsIn(realPath, device)) sendNowhere(fd);
}

}  // namespace platform::workbook::detail
