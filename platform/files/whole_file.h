#pragma once
// One way to write a file the program makes: the bytes go under a hidden temporary name beside
// the file, every write checked, flushed to the disk, the length on the disk compared with what
// was written and the close checked; only then does the file take its name, by a rename. A write
// that fails leaves nothing under either name and what was under the file's name as it was. A
// temporary file whose writer was killed is found by its name and its lock and removed by the
// next write into its folder, or by RemoveUnfinishedFiles.
//
// Failures are the system's error numbers (errno), told in the user's words by CauseInWords.

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace platform::files {

// What a write does with a file already under the name.
enum class Existing {
    // The file is a new one (a receipt, a workbook): nothing under the name is ever replaced,
    // not even a file that took the name while this one was written (EEXIST).
    Kept,
    // The file is meant to be rewritten (a settings file): a regular file under the name is
    // replaced at once, in one rename, and keeps its permissions. Anything else under the name
    // (a folder, a FIFO, a device, a link to one of them) is left alone (EEXIST): none of those
    // was written by the program.
    Replaced,
};

// Writes `bytes` as the file `target`. 0 once the file is whole on the disk under its name;
// otherwise the errno of the step that failed (EIO for a length on the disk that is not the one
// written), with no temporary file left and the name as it was. A link under the name is
// followed in Replaced mode (the file it names is replaced, the link stays).
int WriteWholeFile(const QString& target, const QByteArray& bytes, Existing existing = Existing::Kept);

// Renames `from` (a file or a folder) to `to` in the folders open as `fromFolder` and `toFolder`
// (AT_FDCWD: the current folder), never over anything under `to` (EEXIST): a file system without
// the no-replace rename gets a second name then loses the first, which never replaces either; a
// folder there, or a file system without second names, has the name looked at just before the
// rename. 0 or the errno.
int RenameNoReplace(int fromFolder, const char* from, int toFolder, const char* to);
int RenameNoReplace(const QByteArray& from, const QByteArray& to);

// Flushes a folder's own entries (a name just given) to the disk. 0 or the errno.
int SyncFolder(const QByteArray& folder);

// Removes the temporary files a write into `folder` left behind when its process was ended
// while it wrote: only regular files of this user under the unit's temporary names, held by no
// writer, looked at in the folder itself and never through a link. A folder that cannot be
// read is left as it is.
void RemoveUnfinishedFiles(const QString& folder);

// Whether `name` (a file name, no folder) is one the unit writes a file under before it takes
// its own.
bool IsUnfinishedFileName(const QByteArray& name);

// The names in the folder open as `folder` ("." and ".." left out), read from its start through
// that descriptor itself: a listing needs no descriptor of its own, so that a full descriptor
// table keeps nothing of the program's for good. Nothing when the folder cannot be read whole.
std::optional<std::vector<QByteArray>> NamesIn(int folder);

// Whether two files looked at are one: the same device and inode (a name looked at against the
// descriptor opened on it, to tell that the name was not given to another meanwhile).
bool SameFile(const struct stat& a, const struct stat& b);

// Whether a failure is a want of room: the disk, the user's share of it, or the largest file
// this process may write (a limit is a full disk to the user).
bool IsNoRoom(int error);
// Whether a failure is the descriptor table of the process or of the system being full.
bool IsOutOfDescriptors(int error);

// The user's words for a full disk, and for a full descriptor table.
inline constexpr auto kDiskFullWords = "disk penuh, kosongkan sebagian isi disk lalu ulangi";
inline constexpr auto kTooManyOpenFilesWords =
    "terlalu banyak file yang sedang terbuka, tutup sebagian jendela lalu ulangi";

// A failure told in the user's words with the system's own after them in brackets:
// "disk penuh, ... (File too large)"; the system's words alone where the user has none; empty
// for 0.
QString CauseInWords(int error);

}  // namespace platform::files
