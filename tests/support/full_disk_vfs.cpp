/*
 * Wraps SQLite's default file system in a layer that passes every call through but counts how far
 * writes grow files and refuses growth past a free-space budget with SQLITE_FULL. The layer and
 * FullDisk share one static DiskState. The constructor registers the layer as the default, and the
 * destructor makes the real file system the default again. Each file stamps the generation it was
 * opened under, and only writes under that same, still living generation are checked and charged.
 * Truncation and deletion give room back.
 */
#include "tests/support/full_disk_vfs.h"

#include <QFileInfo>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>

namespace testing_support {
namespace {

// A budget equal to kUnlimited is never charged or credited, so it cannot overflow.
constexpr qint64 kUnlimited = std::numeric_limits<qint64>::max();

struct DiskState {
    qint64 freeBytes = kUnlimited;
    // Counts writes refused with SQLITE_FULL; the constructor resets it to zero.
    int refusedWrites = 0;
    bool alive = false;
    int generation = 0;  // which FullDisk is alive: one more for each made
    // The default file system found the first time layer() runs; every call is forwarded to it.
    sqlite3_vfs* real = nullptr;
};
DiskState disk;

// Our file: the real VFS's file follows it in the same allocation.
struct File {
    // Must come first, so that the sqlite3_file pointer SQLite hands over can be cast to File.
    sqlite3_file base;
    sqlite3_file* real;
    int generation;  // of the FullDisk it was opened under: only that one refuses its writes
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
// Whether the FullDisk alive now is the one the file was opened under.
bool openedUnderThisDisk(sqlite3_file* file) {
    return disk.alive && reinterpret_cast<File*>(file)->generation == disk.generation;
}

int fileClose(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    // A failed real open leaves pMethods null, because vfsOpen zeroed it first, so there is
    // nothing to close.
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    file->pMethods = nullptr;
    return rc;
}
int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(file);
    sqlite3_int64 size = 0;
    // If the size cannot be read, it counts as 0, so the whole end offset is charged as growth.
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) size = 0;
    // Growth is only the part past the current end: with a 4096-byte file, writing 1024 bytes at
    // offset 4000 ends at 5024 and grows it by 928; an overwrite inside the file grows it by 0.
    const qint64 growth = offset + amount > size ? offset + amount - size : 0;
    const bool underThisDisk = openedUnderThisDisk(file);
    // The write is refused before reaching the real file, so the file stays as it was and no
    // partial write happens.
    if (underThisDisk && growth > disk.freeBytes) {
        ++disk.refusedWrites;
        return SQLITE_FULL;
    }
    const int rc = real->pMethods->xWrite(real, buffer, amount, offset);
    // The budget is charged only after the real write succeeds.
    if (rc == SQLITE_OK && underThisDisk && disk.freeBytes != kUnlimited) disk.freeBytes -= growth;
    return rc;
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 newSize) {
    sqlite3_file* real = realOf(file);
    sqlite3_int64 size = 0;
    // The size is read before truncating; afterwards only the new size could be seen.
    real->pMethods->xFileSize(real, &size);
    const int rc = real->pMethods->xTruncate(real, newSize);
    const bool underThisDisk = openedUnderThisDisk(file);
    // Only shrinking gives room back, and only for a file opened under the FullDisk alive now.
    if (rc == SQLITE_OK && underThisDisk && size > newSize && disk.freeBytes != kUnlimited)
        disk.freeBytes += size - newSize;
    return rc;
}
int fileSync(sqlite3_file* file, int flags) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSync(real, flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}
int fileLock(sqlite3_file* file, int lock) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xLock(real, lock);
}
int fileUnlock(sqlite3_file* file, int lock) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, lock);
}
int fileCheckReservedLock(sqlite3_file* file, int* out) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, op, arg);
}
int fileSectorSize(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}
int fileDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}
int fileShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmMap(real, page, size, extend, out);
}
int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmLock(real, offset, n, flags);
}
void fileShmBarrier(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    real->pMethods->xShmBarrier(real);
}
int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}
// No memory-mapped reads: every page comes through xRead, so nothing bypasses the layer.
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
int fileUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Version 3 includes the shared-memory and fetch methods; because fileFetch hands back no pointer,
// SQLite falls back to xRead.
const sqlite3_io_methods fileMethods = {
    3,           fileClose,  fileRead,        fileWrite,          fileTruncate,
    fileSync,    fileSize,   fileLock,        fileUnlock,         fileCheckReservedLock,
    fileControl, fileSectorSize, fileDeviceCharacteristics, fileShmMap, fileShmLock,
    fileShmBarrier, fileShmUnmap, fileFetch, fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* ours = reinterpret_cast<File*>(file);
    // The real file's storage starts right after File; the szOsFile set in layer() reserves that
    // room.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    ours->generation = disk.generation;
    // Zeroed so that a failed real open leaves pMethods null, which the next line and fileClose
    // rely on.
    std::memset(ours->real, 0, size_t(disk.real->szOsFile));
    const int rc = disk.real->xOpen(disk.real, name, ours->real, flags, outFlags);
    // SQLite calls xClose only on a file whose methods are set.
    ours->base.pMethods = ours->real->pMethods ? &fileMethods : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // The size is taken before the delete, while the file still exists.
    const qint64 size = QFileInfo(QString::fromUtf8(name)).size();
    const int rc = disk.real->xDelete(disk.real, name, syncDir);
    // Unlike writes and truncation, this credit does not depend on which FullDisk the file was
    // opened under.
    if (rc == SQLITE_OK && disk.freeBytes != kUnlimited) disk.freeBytes += size;
    return rc;
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return disk.real->xAccess(disk.real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return disk.real->xFullPathname(disk.real, name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return disk.real->xDlOpen(disk.real, name); }
void vfsDlError(sqlite3_vfs*, int size, char* out) { disk.real->xDlError(disk.real, size, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return disk.real->xDlSym(disk.real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) { disk.real->xDlClose(disk.real, handle); }
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return disk.real->xRandomness(disk.real, size, out);
}
int vfsSleep(sqlite3_vfs*, int micro) { return disk.real->xSleep(disk.real, micro); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return disk.real->xCurrentTime(disk.real, out); }
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return disk.real->xGetLastError(disk.real, size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return disk.real->xCurrentTimeInt64(disk.real, out);
}

sqlite3_vfs& layer() {
    // Built once, on the first call; it throws if SQLite has no default file system to wrap.
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v{};
        disk.real = sqlite3_vfs_find(nullptr);
        if (!disk.real) throw std::runtime_error("no SQLite file system to wrap");
        // Version 2 adds xCurrentTimeInt64; the system-call hooks of version 3 are left out.
        v.iVersion = 2;
        v.szOsFile = int(sizeof(File)) + disk.real->szOsFile;
        v.mxPathname = disk.real->mxPathname;
        v.zName = "tarvelo-full-disk";
        v.xOpen = vfsOpen;
        v.xDelete = vfsDelete;
        v.xAccess = vfsAccess;
        v.xFullPathname = vfsFullPathname;
        v.xDlOpen = vfsDlOpen;
        v.xDlError = vfsDlError;
        v.xDlSym = vfsDlSym;
        v.xDlClose = vfsDlClose;
        v.xRandomness = vfsRandomness;
        v.xSleep = vfsSleep;
        v.xCurrentTime = vfsCurrentTime;
        v.xGetLastError = vfsGetLastError;
        v.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        return v;
    }();
    return vfs;
}

}  // namespace

FullDisk::FullDisk(qint64 freeBytes) {
    // A second FullDisk throws before any shared state is touched.
    if (disk.alive) throw std::logic_error("one FullDisk at a time");
    sqlite3_vfs& vfs = layer();
    disk.alive = true;
    // Files opened under earlier FullDisks no longer match the generation, so their writes are
    // never refused from now on.
    ++disk.generation;
    disk.freeBytes = freeBytes;
    disk.refusedWrites = 0;
    // Registered as the default, so every later open that names no file system goes through the
    // layer.
    sqlite3_vfs_register(&vfs, 1);
}

FullDisk::~FullDisk() {
    sqlite3_vfs_unregister(&layer());
    // Makes the real file system the default again for connections opened after this.
    sqlite3_vfs_register(disk.real, 1);
    // Resets the budget so that deletes after this FullDisk is gone do not change it.
    disk.freeBytes = kUnlimited;
    disk.alive = false;
}

// Takes effect on the next write. Setting kUnlimited stops both charging and crediting.
void FullDisk::SetFreeBytes(qint64 freeBytes) { disk.freeBytes = freeBytes; }
qint64 FullDisk::FreeBytes() const { return disk.freeBytes; }
int FullDisk::RefusedWrites() const { return disk.refusedWrites; }

}  // namespace testing_support
