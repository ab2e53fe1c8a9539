#pragma once
// How near this process is to its limit of open files (descriptors).

namespace platform {

// Whether `count` more files could be opened now under this process's limit. Opens nothing:
// it looks for that many unused descriptor numbers below the limit.
bool DescriptorsFree(int count);

}  // namespace platform
