/*
 * Runs work in a forked child and brings its bytes back through a pipe, and gives that child ways
 * to narrow its own world: a private tmpfs of a fixed size inside new user and mount namespaces, a
 * low descriptor limit filled up with /dev/null descriptors, and a file-size limit. The limiting
 * calls belong inside the work passed to RunApart, so the test's process keeps its own. The
 * counting helpers probe each number with fcntl, so counting never opens a descriptor itself.
 */
#include "tests/support/system_limits.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// The result stays at its defaults (not returned, signal 0) when the pipe or the fork fails, or
// when the child ends with a nonzero status.
ApartEnd RunApart(const std::function<QByteArray()>& work) {
    ApartEnd end;
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return end;
    std::fflush(nullptr);  // nothing of this process's own buffers is written twice
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return end;
    }
    if (child == 0) {
        ::close(channel[0]);
        // The child writes in a loop because a pipe write may take only part; a refused write
        // makes it exit with 1.
        const QByteArray said = work();
        qsizetype done = 0;
        while (done < said.size()) {
            const ssize_t n = ::write(channel[1], said.constData() + done, size_t(said.size() - done));
            if (n <= 0) break;
            done += n;
        }
        ::_exit(done == said.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray said;
    char buffer[4096];
    // Reading ends at end of file, which comes once the child's write end closes as it exits;
    // EINTR retries, and any other error stops with what was read.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        said.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    // waitpid is retried on EINTR so that status is the child's own and not left at zero.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a zero exit hands over the bytes; a child that wrote part and exited with 1 reports
    // neither bytes nor a signal.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        end.returned = true;
        end.said = said;
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

bool MakeSmallFolder(const QString& folder, qint64 bytes) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // The namespaces come first; an unprivileged process must deny setgroups before it may write
    // its gid map, and each map sends the effective id to itself, one id long.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto put = [](const char* file, const QByteArray& text) {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
        if (fd >= 0) ::close(fd);
        return written;
    };
    // This user stays itself inside, so the checks of who owns a file hold.
    put("/proc/self/setgroups", "deny");
    if (!put("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") ||
        !put("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
        return false;
    // For example, 1048576 bytes gives the mount option "size=1048576".
    const QByteArray options = "size=" + QByteArray::number(bytes);
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                   options.constData()) == 0;
}

qint64 FreeRoom(const QString& folder) {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0) return -1;
    // f_bavail counts the blocks open to an unprivileged user; for example, 100 of them at 4096
    // bytes each gives 409600.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

bool FillDescriptorTable(int free) {
    // A limit a little above what is open now keeps the count of descriptors to fill small.
    int highest = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (::fcntl(fd, F_GETFD) != -1) highest = fd;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    // For example, with descriptor 9 the highest open, the soft limit becomes 26; with free 3, the
    // loop below opens until 23 are open, so 3 numbers under 26 stay unused. The descriptors
    // opened are never closed.
    limit.rlim_cur = rlim_t(highest + 1 + 16);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    int open = 0;
    for (int fd = 0; fd < int(limit.rlim_cur); ++fd)
        if (::fcntl(fd, F_GETFD) != -1) ++open;
    while (open < int(limit.rlim_cur) - free) {
        if (::open("/dev/null", O_RDONLY | O_CLOEXEC) < 0) return false;
        ++open;
    }
    return true;
}

int OpenDescriptors() {
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    int open = 0;
    // The scan is capped at 65536 numbers so that a huge or unlimited limit cannot make it run for
    // ever.
    for (int fd = 0; fd < int(std::min<rlim_t>(limit.rlim_cur, 65536)); ++fd)
        if (::fcntl(fd, F_GETFD) != -1) ++open;
    return open;
}

QStringList OpenDescriptorTargets() {
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    QStringList targets;
    for (int fd = 0; fd < int(std::min<rlim_t>(limit.rlim_cur, 65536)); ++fd) {
        if (::fcntl(fd, F_GETFD) == -1) continue;
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[4096];
        // readlink writes no terminator, so the returned length bounds the text; a failed readlink
        // leaves the target empty.
        const ssize_t length = ::readlink(link, target, sizeof target - 1);
        targets << QStringLiteral("%1 -> %2").arg(fd).arg(length > 0 ? QString::fromLocal8Bit(target, int(length)) : QString());
    }
    return targets;
}

bool LimitFileSize(qint64 bytes) {
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    // Only the soft limit changes; the hard limit is kept as it was.
    limit.rlim_cur = rlim_t(bytes);
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace testing_support
