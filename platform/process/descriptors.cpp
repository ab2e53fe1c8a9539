#include "platform/process/descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>

namespace platform {

bool DescriptorsFree(int count) {
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    // Most numbers above the highest one open are free: the look ends soon but on a table
    // nearly full.
    int free = 0;
    for (rlim_t fd = 0; fd < limit.rlim_cur && free < count; ++fd)
        if (::fcntl(int(fd), F_GETFD) == -1) ++free;
    return free >= count;
}

}  // namespace platform
