#include "platform/workbook/writer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <xlsxwriter.h>
#include <zlib.h>

#include "platform/workbook/xml_escapes.h"

namespace platform::workbook {
namespace {

constexpr int kFormattedTitleColumns = 26;  // A1:Z1
constexpr int kWidestColumn = 80;           // a long address does not push the rest off screen

// The hidden folder a workbook is written in until it is whole; the name says what it is to a
// user who finds one, and lets the next writer know it. mkdtemp() puts six letters or digits
// after the prefix and makes the folder for its owner alone.
constexpr char kWorkFolderPrefix[] = ".workbook-unfinished-";
constexpr std::size_t kWorkFolderLetters = 6;
// A writer's folder is given this name, with six letters or digits, before anything in it is
// removed: no writer ever works under it, so a folder of that name that a clean-up stopped part
// way left behind, however little it still holds, is known for one to remove by the next.
constexpr char kRemovingFolderPrefix[] = ".workbook-removing-";
constexpr mode_t kWorkFolderMode = S_IRWXU;
constexpr char kWorkFileName[] = "workbook.xlsx";
// Made in the folder once its writer holds the folder's lock: a folder with it and without a
// lock was left by a writer that died; a folder without it may be one another writer has just
// made and is about to lock.
constexpr char kLockTakenName[] = "lock-taken";
// The library's own temporary files: "tmp." and ten letters or digits. It removes each name as
// soon as the file is open, so one is left only by a writer killed in between.
constexpr char kLibraryFilePrefix[] = "tmp.";
constexpr std::size_t kLibraryFileLetters = 10;
// The longest name a writer makes inside its folder.
constexpr std::size_t kLongestWorkName = std::max({sizeof kWorkFileName - 1, sizeof kLockTakenName - 1,
                                                   sizeof kLibraryFilePrefix - 1 + kLibraryFileLetters});
constexpr char kSheetPart[] = "xl/worksheets/sheet1.xml";
// What saving takes beyond the rows' second copy: the packed file and the workbook's other parts.
constexpr qint64 kSavingRoomSpare = qint64(1) << 20;

// Characters, not bytes: every byte of UTF-8 but the continuation bytes starts one.
int characters(QByteArrayView utf8) {
    int count = 0;
    for (char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// Whether XML can carry the UTF-16 unit or code point `c` in a text as it is. A carriage return
// it cannot: a reader takes it for a line feed.
bool xmlCarries(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A;
    return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Whether a cell's UTF-8 goes into the sheet as it is: well-formed, of characters XML carries,
// with nothing a reader would take for an escape. Most texts are; the others are escaped.
bool writableAsIs(QByteArrayView text) {
    bool ascii = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20) {
            if (byte != 0x09 && byte != 0x0A) return false;
        } else if (byte == '_') {
            if (EscapeStartsAt(text, i)) return false;
        } else if (byte >= 0x80) {
            ascii = false;
            // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
            if (byte == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
                return false;
        }
    }
    return ascii || text.isValidUtf8();
}

// A cell's text as the sheet holds it. A spreadsheet reads an escape "_xHHHH_" in a text as the
// UTF-16 unit it names, and so a character XML cannot carry (a control character, a carriage
// return, U+FFFE, U+FFFF, half of a UTF-16 pair) is written as its escape; a text that holds
// such a sequence itself has its underscore written as one, "_x005F_". Written raw, one such
// character would leave the whole workbook unreadable; escaped, every text reads back as it was.
void appendEscaped(std::string& out, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (!xmlCarries(c)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "_x%04X_", unsigned(c));
            out += escape;
        } else if (c == u'_' && EscapeStartsAt(text, i)) {
            out += "_x005F_";
        } else {
            appendUtf8(out, c);
        }
    }
}

// Follows the sheet's bytes piece by piece and tells whether every character in them is one XML
// holds: well-formed UTF-8, no control character but a tab or a line break, no U+FFFE, U+FFFF
// or surrogate. The library escapes <, & and the like; this is what a text could still break.
class XmlCharacterCheck {
public:
    void Take(std::string_view bytes) {
        for (const char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            ++seen_;
            if (pending_ == 0) {
                if (b < 0x80) {
                    if (b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D) bad(b);
                } else if (b >= 0xC2 && b <= 0xDF) {
                    start(1, b & 0x1F, 0x80);
                } else if (b >= 0xE0 && b <= 0xEF) {
                    start(2, b & 0x0F, 0x800);
                } else if (b >= 0xF0 && b <= 0xF4) {
                    start(3, b & 0x07, 0x10000);
                } else {
                    bad(b);
                }
                continue;
            }
            if ((b & 0xC0) != 0x80) {
                bad(b);
                pending_ = 0;
                continue;
            }
            point_ = point_ << 6 | (b & 0x3F);
            if (--pending_ == 0 && !(point_ >= least_ && (point_ >= 0x10000 || xmlCarries(point_)))) bad(b);
        }
    }
    bool Good() const { return good_ && pending_ == 0; }
    // When not Good(): the first byte found wrong and its place in the text, counted from 0; or
    // none, as the text stops inside a character.
    bool StopsInsideACharacter() const { return good_ && pending_ != 0; }
    unsigned BadByte() const { return badByte_; }
    quint64 BadAt() const { return badAt_; }

private:
    void start(int pending, char32_t bits, char32_t least) {
        pending_ = pending;
        point_ = bits;
        least_ = least;
    }
    void bad(unsigned char b) {
        if (!good_) return;
        good_ = false;
        badByte_ = b;
        badAt_ = seen_ - 1;
    }
    bool good_ = true;
    int pending_ = 0;  // continuation bytes still to come
    char32_t point_ = 0, least_ = 0;
    quint64 seen_ = 0, badAt_ = 0;
    unsigned badByte_ = 0;
};

SaveFailure::Cause causeOf(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // the largest file this user may write here, a share of the disk
            return SaveFailure::Cause::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOENT:
        case ENOTDIR:
            return SaveFailure::Cause::FolderNotWritable;
        case EBUSY:
        case ETXTBSY:
        case EWOULDBLOCK:
            return SaveFailure::Cause::FileHeld;
        case EEXIST:
            return SaveFailure::Cause::NameTaken;
        case ENAMETOOLONG:
            return SaveFailure::Cause::PathTooLong;
        default:
            return SaveFailure::Cause::Other;
    }
}

bool fsyncPath(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// Moves `from` to `to` unless something is at `to` already.
bool renameNoReplace(const QByteArray& from, const QByteArray& to) {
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

// The files this process holds open inside `folder` (deleted ones too, as the library's
// temporary files are as soon as it opens them), by descriptor.
std::vector<int> filesOpenIn(const QByteArray& folder) {
    std::vector<int> open;
#ifdef __linux__
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return open;
    const int own = ::dirfd(fds);
    const QByteArray prefix = folder + '/';
    while (const dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const int fd = std::atoi(entry->d_name);
        if (fd == own) continue;
        char target[4096];
        const ssize_t length = ::readlinkat(own, entry->d_name, target, sizeof target - 1);
        if (length <= 0) continue;
        if (QByteArrayView(target, length).startsWith(prefix)) open.push_back(fd);
    }
    ::closedir(fds);
#endif
    return open;
}

// Gives back the room of a deleted temporary file the library's stream still holds open, without
// closing the descriptor: closed, its number would go to the next file the program opens (the
// database, say), and the stream's unwritten bytes would be written into that file when the
// program ends. Pointed at /dev/null instead, the number stays taken and whatever the stream
// writes, at the exit included, goes nowhere; the file's room comes back at once. Where
// /dev/null cannot be opened the file is emptied in place, so the stream writes only into it.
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

// Whether the stream the library writes the rows into has met a failed write. The library does
// not say so itself: a row that did not reach the disk would be missing from the workbook.
bool rowsStreamFailed(lxw_worksheet* sheet) {
    return sheet->optimize_tmpfile && std::ferror(sheet->optimize_tmpfile);
}

quint32 le16(const unsigned char* p) { return quint32(p[0]) | quint32(p[1]) << 8; }
quint32 le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

bool readAt(int fd, void* into, std::size_t size, off_t at) {
    auto* out = static_cast<unsigned char*>(into);
    while (size > 0) {
        const ssize_t got = ::pread(fd, out, size, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        at += got;
        size -= std::size_t(got);
    }
    return true;
}

// One part as the package's directory describes it.
struct PartEntry {
    std::string name;
    quint32 method = 0, crc = 0, packedSize = 0, size = 0, localAt = 0;
};

QString hex(quint32 value) { return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0')); }

// Reads one part back from the package open as `fd`, inflating it a piece at a time (a sheet of a
// hundred thousand rows takes no more memory than one of ten), and hands each piece to `take`.
// Empty when the part is whole as the directory describes it (its length and check sum), else
// what is wrong with it, in a few words of English for the log.
template <typename Take>
QString readPart(int fd, off_t fileSize, const PartEntry& part, Take&& take) {
    const QString name = QString::fromStdString(part.name);
    unsigned char local[30];
    if (!readAt(fd, local, sizeof local, part.localAt) || le32(local) != 0x04034b50)
        return QStringLiteral("%1: no part header where the directory says").arg(name);
    const off_t dataAt = off_t(part.localAt) + 30 + le16(local + 26) + le16(local + 28);
    if (dataAt + off_t(part.packedSize) > fileSize)
        return QStringLiteral("%1: its data runs past the end of the file").arg(name);
    if (part.method != 0 && part.method != Z_DEFLATED)
        return QStringLiteral("%1: packed in an unknown way (%2)").arg(name).arg(part.method);

    uLong sum = crc32(0, nullptr, 0);
    quint64 length = 0;
    const auto pass = [&](const unsigned char* bytes, std::size_t count) {
        if (count == 0) return;
        sum = crc32(sum, bytes, uInt(count));
        length += count;
        take(std::string_view(reinterpret_cast<const char*>(bytes), count));
    };
    z_stream stream{};
    if (part.method == Z_DEFLATED && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return QStringLiteral("%1: zlib could not be started").arg(name);
    std::vector<unsigned char> in(1 << 16), out(1 << 16);
    QString fault;
    bool ended = false;  // the deflated data's last block has been read
    off_t at = dataAt;
    quint32 left = part.packedSize;
    while (fault.isEmpty() && !ended && left > 0) {
        const std::size_t chunk = std::min<std::size_t>(in.size(), left);
        if (!readAt(fd, in.data(), chunk, at)) {
            fault = QStringLiteral("%1: cannot be read back").arg(name);
            break;
        }
        at += off_t(chunk);
        left -= quint32(chunk);
        if (part.method == 0) {
            pass(in.data(), chunk);
            continue;
        }
        stream.next_in = in.data();
        stream.avail_in = uInt(chunk);
        // Until this piece is used up and nothing it gave waits for room. zlib answers Z_BUF_ERROR
        // when it could do nothing with what it was given (an output that filled exactly as the
        // input ran out leaves it no work at the next call): it wants the next piece, no damage.
        while (true) {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            pass(out.data(), out.size() - stream.avail_out);
            if (status == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (status == Z_BUF_ERROR) break;
            if (status != Z_OK) {
                fault = QStringLiteral("%1: the packed data is damaged (zlib %2: %3)")
                            .arg(name)
                            .arg(status)
                            .arg(QString::fromUtf8(stream.msg ? stream.msg : "no words"));
                break;
            }
            if (stream.avail_in == 0 && stream.avail_out > 0) break;
        }
    }
    if (part.method == Z_DEFLATED) {
        inflateEnd(&stream);
        if (fault.isEmpty() && !ended)
            fault = QStringLiteral("%1: the packed data stops before its end").arg(name);
    }
    if (fault.isEmpty() && length != part.size)
        fault = QStringLiteral("%1: %2 bytes where the directory says %3").arg(name).arg(length).arg(part.size);
    if (fault.isEmpty() && sum != part.crc)
        fault = QStringLiteral("%1: check sum %2 where the directory says %3").arg(name, hex(quint32(sum)), hex(part.crc));
    return fault;
}

}  // namespace

namespace detail {

// The library does not tell of every write it makes while saving: this is what shows a file cut
// short. The package must end where its directory says, and every part in it must read back with
// the length and check sum the directory gives; the sheet must hold only characters XML holds and
// end with its end tag.
SheetCount CountSheetRows(int fd) {
    SheetCount result;
    const auto refuse = [&](const QString& fault) {
        result.fault = fault;
        return result;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return refuse(QStringLiteral("the file cannot be looked at"));
    if (info.st_size < 22) return refuse(QStringLiteral("the file holds %1 bytes").arg(info.st_size));
    // The end of the central directory: the last 22 bytes, as the library writes no comment.
    unsigned char end[22];
    if (!readAt(fd, end, sizeof end, info.st_size - 22) || le32(end) != 0x06054b50)
        return refuse(QStringLiteral("the file of %1 bytes does not end with a package's directory").arg(info.st_size));
    const quint32 entries = le16(end + 10);
    const quint32 directorySize = le32(end + 12);
    const quint32 directoryAt = le32(end + 16);
    if (qint64(directoryAt) + directorySize + 22 != info.st_size)
        return refuse(QStringLiteral("the file holds %1 bytes where its directory says %2")
                          .arg(info.st_size)
                          .arg(qint64(directoryAt) + directorySize + 22));
    std::vector<unsigned char> directory(directorySize);
    if (!readAt(fd, directory.data(), directorySize, directoryAt))
        return refuse(QStringLiteral("the package's directory cannot be read back"));

    std::vector<PartEntry> parts;
    std::size_t at = 0;
    for (quint32 e = 0; e < entries; ++e) {
        const unsigned char* entry = directory.data() + at;
        if (at + 46 > directory.size() || le32(entry) != 0x02014b50)
            return refuse(QStringLiteral("the package's directory is damaged at entry %1 of %2").arg(e + 1).arg(entries));
        const quint32 nameLength = le16(entry + 28);
        if (at + 46 + nameLength > directory.size())
            return refuse(QStringLiteral("the package's directory is damaged at entry %1 of %2").arg(e + 1).arg(entries));
        PartEntry part;
        part.name.assign(reinterpret_cast<const char*>(entry + 46), nameLength);
        part.method = le16(entry + 10);
        part.crc = le32(entry + 16);
        part.packedSize = le32(entry + 20);
        part.size = le32(entry + 24);
        part.localAt = le32(entry + 42);
        parts.push_back(std::move(part));
        at += 46 + nameLength + le16(entry + 30) + le16(entry + 32);
    }
    const auto sheet = std::find_if(parts.begin(), parts.end(), [](const PartEntry& p) { return p.name == kSheetPart; });
    if (sheet == parts.end()) return refuse(QStringLiteral("the package holds no %1").arg(QLatin1String(kSheetPart)));

    for (const PartEntry& part : parts) {
        if (&part == &*sheet) continue;
        const QString fault = readPart(fd, info.st_size, part, [](std::string_view) {});
        if (!fault.isEmpty()) return refuse(fault);
    }

    constexpr std::string_view kRow = "<row ";
    constexpr std::string_view kEnd = "</worksheet>";
    XmlCharacterCheck characters;
    std::string carry;  // the bytes of the last piece that may begin a tag cut by the piece's end
    std::string tail;
    const QString fault = readPart(fd, info.st_size, *sheet, [&](std::string_view fresh) {
        characters.Take(fresh);
        std::string piece = carry;
        piece.append(fresh);
        for (std::size_t p = piece.find(kRow); p != std::string::npos; p = piece.find(kRow, p + 1))
            ++result.rows;
        // Fewer bytes than a whole "<row " go on to the next piece, so that none is counted twice.
        carry = piece.substr(piece.size() - std::min(piece.size(), kRow.size() - 1));
        tail.append(fresh);
        if (tail.size() > 64) tail.erase(0, tail.size() - 32);
    });
    if (!fault.isEmpty()) return refuse(fault);
    if (characters.StopsInsideACharacter()) return refuse(QStringLiteral("the sheet stops inside a character"));
    if (!characters.Good())
        return refuse(QStringLiteral("the sheet holds a character XML cannot hold (byte %1 at %2)")
                          .arg(characters.BadByte(), 2, 16, QLatin1Char('0'))
                          .arg(characters.BadAt()));
    std::string_view ending(tail);
    while (!ending.empty() && std::isspace(static_cast<unsigned char>(ending.back()))) ending.remove_suffix(1);
    if (ending.size() < kEnd.size() || ending.substr(ending.size() - kEnd.size()) != kEnd)
        return refuse(QStringLiteral("the sheet ends with \"%1\", not with %2")
                          .arg(QString::fromUtf8(ending.substr(ending.size() - std::min<std::size_t>(ending.size(), 24))),
                               QLatin1String(kEnd.data(), qsizetype(kEnd.size()))));
    return result;
}

}  // namespace detail

namespace {

// `prefix` and then `letters` ASCII letters or digits, as mkdtemp() and the library make names.
bool isMadeName(std::string_view name, std::string_view prefix, std::size_t letters) {
    return name.size() == prefix.size() + letters && name.substr(0, prefix.size()) == prefix &&
           std::all_of(name.begin() + qsizetype(prefix.size()), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// A name mkdtemp() gives a writer's folder.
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
// listed. The descriptor stays open and where it was.
std::optional<std::vector<std::string>> namesIn(int folderFd) {
    const int listed = ::dup(folderFd);
    if (listed < 0) return std::nullopt;
    DIR* folder = ::fdopendir(listed);
    if (!folder) {
        ::close(listed);
        return std::nullopt;
    }
    ::rewinddir(folder);  // the copy shares its place in the folder with the original
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const bool whole = errno == 0;
    ::closedir(folder);
    if (!whole) return std::nullopt;
    return names;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether what `info` describes is a folder as a writer of this user makes it.
bool looksLikeWorkFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == kWorkFolderMode;
}

// Renames `from` of the folder open as `parentFd` to `to`, never over anything of that name.
bool renameAtNoReplace(int parentFd, const char* from, const char* to) {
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

// Six letters or digits, as mkdtemp() puts after a prefix.
std::string freshLetters() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (std::size_t i = 0; i < kWorkFolderLetters; ++i) letters += kLetters[pick(source)];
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
        !sameFile(opened, named))
        return std::nullopt;
    const std::string_view own(name);
    std::string letters(own.substr(own.size() - std::min(own.size(), kWorkFolderLetters)));
    for (int attempt = 0; attempt < 64; ++attempt, letters = freshLetters()) {
        const std::string aside = kRemovingFolderPrefix + letters;
        if (!renameAtNoReplace(parentFd, name, aside.c_str())) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (::fstatat(parentFd, aside.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
            return aside;
        renameAtNoReplace(parentFd, aside.c_str(), name);
        return std::nullopt;
    }
    return std::nullopt;
}

// What a folder to be removed is known for.
enum class WorkFolder {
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
bool removeWorkFolder(int parentFd, const char* name, int folderFd, WorkFolder kind) {
    const std::optional<std::vector<std::string>> names = namesIn(folderFd);
    if (!names) return false;
    for (const std::string& file : *names) {
        struct stat info {};
        if (!isWorkFileName(file) || ::fstatat(folderFd, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            return false;
    }
    const bool marked = std::find(names->begin(), names->end(), kLockTakenName) != names->end();
    if (kind == WorkFolder::Left && !marked) return false;
    // Emptied under its own name, a clean-up stopped once the sign is gone would leave a folder
    // every later one takes for a writer's just made, and leaves for good.
    std::string current = name;
    if (kind != WorkFolder::Removing) {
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
        !sameFile(opened, named))
        return false;
    return ::unlinkat(parentFd, current.c_str(), AT_REMOVEDIR) == 0;
}

SavingWatch& savingWatch() {
    static SavingWatch watch;
    return watch;
}

}  // namespace

SavingWatch SetSavingWatch(SavingWatch watch) { return std::exchange(savingWatch(), std::move(watch)); }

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
        if (::fstat(fd, &opened) == 0 && sameFile(seen, opened) && looksLikeWorkFolder(opened) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeWorkFolder(parent, name.c_str(), fd, removing ? WorkFolder::Removing : WorkFolder::Left);
        ::close(fd);
    }
    ::close(parent);
}

TextSheetWriter::TextSheetWriter(const QString& path, const QString& sheetName) : path_(path) {
    // A workbook without a folder would land wherever the program happens to run.
    if (path.isEmpty()) {
        fail(SaveFailure::Cause::FolderNotWritable, QString::fromUtf8(std::strerror(ENOENT)));
        return;
    }
    // A new workbook never replaces a file that is there already.
    if (QFileInfo::exists(path)) {
        fail(SaveFailure::Cause::NameTaken, QString::fromUtf8(std::strerror(EEXIST)));
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    RemoveUnfinishedWorkbooks(folder);
    // Beside the workbook, not in the system's temporary folder, which may be kept in memory
    // and is not on the same disk: the finished file is moved to its name, not copied.
    QByteArray work = QFile::encodeName(folder) + '/' + kWorkFolderPrefix + QByteArray(kWorkFolderLetters, 'X');
    // The library is handed paths, not a folder it could work relative to: a folder whose path
    // leaves no room for the longest of them cannot take the work.
    if (std::size_t(work.size()) + 1 + kLongestWorkName >= PATH_MAX) {
        fail(SaveFailure::Cause::PathTooLong, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));
        return;
    }
    if (!::mkdtemp(work.data())) {
        failFromErrno(errno);
        return;
    }
    workFolder_ = work;
    workFile_ = workFolder_ + '/' + kWorkFileName;
    workLock_ = ::open(workFolder_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Until the lock is held and said so inside, another writer's clean-up takes the folder for
    // one just made and leaves it alone; the lock is waited for, as such a clean-up holds it only
    // while it looks inside.
    int marked = -1;
    if (workLock_ < 0 || ::flock(workLock_, LOCK_EX) != 0 ||
        (marked = ::openat(workLock_, kLockTakenName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           S_IRUSR | S_IWUSR)) < 0) {
        failFromErrno(errno);
        return;
    }
    ::close(marked);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = workFolder_.data();
    book_ = workbook_new_opt(workFile_.constData(), &options);
    if (!book_) {
        fail(SaveFailure::Cause::Other, QStringLiteral("the workbook could not be started"));
        return;
    }
    errno = 0;
    // Null when the rows' temporary file cannot be made.
    sheet_ = workbook_add_worksheet(book_, sheetName.toUtf8().constData());
    if (!sheet_) {
        failFromErrno(errno);
        return;
    }
    titleFormat_ = workbook_add_format(book_);
    format_set_bold(titleFormat_);
    format_set_font_color(titleFormat_, LXW_COLOR_BLUE);  // index 5 of the classic palette
}

TextSheetWriter::~TextSheetWriter() { dropWork(); }

void TextSheetWriter::dropWork() {
    if (book_) {
        // libxlsxwriter has no way to drop a workbook but closing it, which writes it out, rows
        // and all, inside the work folder removed next: on a full disk it stops at once.
        workbook_close(std::exchange(book_, nullptr));
        sheet_ = nullptr;
    }
    if (!workFolder_.isEmpty()) {
        // The library leaves a temporary file open when it fails part way through saving; held
        // open, the deleted file would keep its room on the disk until the program ends. Its
        // stream still owns the descriptor, with bytes not yet written: see sendNowhere.
        for (int fd : filesOpenIn(workFolder_)) sendNowhere(fd);
        if (workLock_ >= 0) {
            const QByteArray parentPath = QFile::encodeName(QFileInfo(QFile::decodeName(workFolder_)).absolutePath());
            const int parent = ::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const QByteArray name = workFolder_.mid(workFolder_.lastIndexOf('/') + 1);
            if (parent >= 0) {
                removeWorkFolder(parent, name.constData(), workLock_, WorkFolder::Own);
                ::close(parent);
            }
        } else {
            ::rmdir(workFolder_.constData());  // made, but never opened: empty
        }
        workFolder_.clear();
    }
    if (workLock_ >= 0) ::close(std::exchange(workLock_, -1));
}

void TextSheetWriter::fail(SaveFailure::Cause cause, const QString& words) {
    if (failed_) return;
    failed_ = true;
    failure_ = {cause, words};
}

void TextSheetWriter::failFromErrno(int error) {
    fail(error ? causeOf(error) : SaveFailure::Cause::Other,
         error ? QString::fromLocal8Bit(std::strerror(error)) : QString());
}

void TextSheetWriter::write(int row, int column, const QString& text, lxw_format* format) {
    if (!sheet_ || failed_) return;
    cell_.clear();
    appendEscaped(cell_, text);
    writeCell(row, column, int(text.toUcs4().size()), format);
}

void TextSheetWriter::writeUtf8(int row, int column, QByteArrayView text, lxw_format* format) {
    if (!sheet_ || failed_) return;
    if (writableAsIs(text)) {
        cell_.assign(text.data(), std::size_t(text.size()));
    } else {
        // Bytes that are not UTF-8 are written as the lists show them, each as a replacement
        // mark.
        cell_.clear();
        appendEscaped(cell_, QString::fromUtf8(text));
    }
    writeCell(row, column, characters(text), format);
}

void TextSheetWriter::writeCell(int row, int column, int width, lxw_format* format) {
    lxw_error result = LXW_NO_ERROR;
    errno = 0;
    if (cell_.empty()) {
        if (!format) return;
        result = worksheet_write_blank(sheet_, lxw_row_t(row), lxw_col_t(column), format);
    } else {
        result = worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), cell_.c_str(), format);
        // The widths are set when the workbook is finished: the columns are written into the
        // sheet ahead of its rows only then.
        if (std::size_t(column) >= widths_.size()) widths_.resize(std::size_t(column) + 1, 0);
        widths_[std::size_t(column)] = std::max(widths_[std::size_t(column)], width);
    }
    if (result != LXW_NO_ERROR) {
        fail(SaveFailure::Cause::Other, QString::fromUtf8(lxw_strerror(result)));
        return;
    }
    // The row before this one has just gone out, when this is a new row's first cell: the
    // write that failed set errno in this very call.
    if (rowsStreamFailed(sheet_)) {
        failFromErrno(errno ? errno : EIO);
        return;
    }
    if (row != lastFilledRow_) {
        lastFilledRow_ = row;
        ++filledRows_;
    }
}

void TextSheetWriter::WriteTitles(const QStringList& titles) {
    const int columns = std::max(kFormattedTitleColumns, int(titles.size()));
    for (int c = 0; c < columns; ++c) {
        const QString title = c < titles.size() ? titles[c] : QString();
        write(0, c, title, c < kFormattedTitleColumns ? titleFormat_ : nullptr);
    }
}

void TextSheetWriter::WriteRow(const QStringList& values) {
    for (int c = 0; c < values.size(); ++c) write(nextRow_, c, values[c], nullptr);
    ++nextRow_;
}

void TextSheetWriter::WriteRow(const std::vector<QByteArrayView>& utf8Values) {
    for (std::size_t c = 0; c < utf8Values.size(); ++c)
        writeUtf8(nextRow_, int(c), utf8Values[c], nullptr);
    ++nextRow_;
}

bool TextSheetWriter::Finish(SaveFailure* failure) {
    const bool written = finish();
    // Whatever happened, nothing of the work is left open or on the disk but the named workbook.
    dropWork();
    if (!written && failure) *failure = failure_;
    return written;
}

bool TextSheetWriter::finish() {
    if (failed_ || !book_) return false;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
        if (widths_[c] == 0) continue;
        const double width = std::min(widths_[c] + 2, kWidestColumn);
        worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    // Saving copies the rows held so far once more, beside the file it packs them into: with
    // less room than that, a sheet found cut short afterwards was cut by the full disk, though
    // the library does not say so.
    qint64 rowsHeld = 0;
    for (int fd : filesOpenIn(workFolder_)) {
        struct stat info {};
        if (::fstat(fd, &info) == 0) rowsHeld += info.st_size;
    }
    struct statvfs room {};
    const qint64 freeRoom = ::statvfs(workFolder_.constData(), &room) == 0
                            ? qint64(room.f_bavail) * qint64(room.f_frsize)
                            : -1;
    const bool roomShort = freeRoom >= 0 && freeRoom < rowsHeld + rowsHeld / 4 + kSavingRoomSpare;
    // A user may be held to files smaller than the disk allows: the sheet saved is the rows
    // and a little more.
    rlimit largest {};
    const bool fileTooLarge = ::getrlimit(RLIMIT_FSIZE, &largest) == 0 && largest.rlim_cur != RLIM_INFINITY &&
                              qint64(largest.rlim_cur) < rowsHeld + kSavingRoomSpare;
    // The last rows are still in the stream's buffer: they go out now, and the library is
    // handed the rows only when every one of them is on the disk.
    errno = 0;
    if (sheet_->optimize_tmpfile && (std::fflush(sheet_->optimize_tmpfile) != 0 || rowsStreamFailed(sheet_))) {
        failFromErrno(errno ? errno : EIO);
        return false;
    }
    errno = 0;
    const lxw_error result = workbook_close(std::exchange(book_, nullptr));
    // What made the library's write fail, when one did: the system's cause is the last it met.
    const int libraryErrno = errno;
    sheet_ = nullptr;
    // The system's cause, when the library left one the user can act on; else a full disk when
    // the room was short; else what the library says (errno may hold what an unrelated call
    // left there).
    const auto failSaving = [&](SaveFailure::Cause otherwise, const QString& words) {
        if (libraryErrno && causeOf(libraryErrno) != SaveFailure::Cause::Other)
            failFromErrno(libraryErrno);
        else if (roomShort)
            failFromErrno(ENOSPC);
        else if (fileTooLarge)
            failFromErrno(EFBIG);
        else
            fail(otherwise, words);
    };
    if (result != LXW_NO_ERROR) {
        failSaving(SaveFailure::Cause::Other, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    if (const SavingWatch& watch = savingWatch()) watch();

    // Every byte on the disk before the file has its name, and what it holds counted back.
    const int fd = ::open(workFile_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failFromErrno(errno);
        return false;
    }
    if (::fsync(fd) != 0) {
        failFromErrno(errno);
        ::close(fd);
        return false;
    }
    const detail::SheetCount sheet = detail::CountSheetRows(fd);
    ::close(fd);
    QString found = sheet.fault;
    if (found.isEmpty() && sheet.rows != filledRows_)
        found = QStringLiteral("the sheet holds %1 rows where %2 were written").arg(sheet.rows).arg(filledRows_);
    if (!found.isEmpty()) {
        // The library met a write it did not tell of. What was found goes to the log whatever the
        // cause told.
        failSaving(SaveFailure::Cause::Incomplete, found);
        qWarning("The workbook %s was not written, as the file saved is not whole: %s", qUtf8Printable(path_),
                 qUtf8Printable(found));
        return false;
    }

    const QByteArray target = QFile::encodeName(path_);
    if (!renameNoReplace(workFile_, target)) {
        failFromErrno(errno);
        return false;
    }
    // The name itself is on the disk only once its folder is.
    if (!fsyncPath(QFile::encodeName(QFileInfo(path_).absolutePath()), O_RDONLY | O_DIRECTORY)) {
        failFromErrno(errno);
        ::unlink(target.constData());
        return false;
    }
    return true;
}

}  // namespace platform::workbook
