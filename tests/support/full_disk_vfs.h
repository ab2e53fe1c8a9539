#pragma once
// A disk that fills up, as the operating system reports it. While a FullDisk lives, every SQLite
// file opened after it was made goes through a file system layer that passes everything to the
// real one, except that a write which would make the files take more room than the free space
// left fails with SQLITE_FULL, as a write() that meets ENOSPC does. Deleting or truncating a file
// gives its room back. PRAGMA max_page_count is not the same: SQLite checks that limit itself,
// before it writes, and so never meets a write that fails half way through a transaction.
//
// One FullDisk at a time. A connection opened under it may outlive it; its writes are then never
// refused, also under a FullDisk made later (only connections opened under that one meet it).

#include <QtGlobal>

namespace testing_support {

class FullDisk {
public:
    explicit FullDisk(qint64 freeBytes);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void SetFreeBytes(qint64 freeBytes);
    qint64 FreeBytes() const;
    // How many writes were refused since the disk was made.
    int RefusedWrites() const;
};

}  // namespace testing_support
