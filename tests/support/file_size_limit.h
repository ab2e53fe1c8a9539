#pragma once
// No file of this process grows past a number of bytes while the object lives: what a full disk
// does to the files the program writes, without filling a real one and without root. A write
// past the limit fails (EFBIG) as it does in the program, whose start (platform::PrepareProcess,
// which the tests' own start calls too) keeps the limit's signal from ending the process. Files
// already larger are only read meanwhile, and writes below the limit go on as usual.

#include <sys/resource.h>

namespace testing_support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
};

}  // namespace testing_support
