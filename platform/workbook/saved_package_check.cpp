#include "platform/workbook/saved_package_check.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "platform/workbook/cell_escaping.h"

namespace platform::workbook::detail {
namespace {

constexpr char kSheetPart[] = "xl/worksheets/sheet1.xml";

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
            if (--pending_ == 0 && !(point_ >= least_ && (point_ >= 0x10000 || XmlCarries(point_)))) bad(b);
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

SavedPackage CheckSavedPackage(int fd) {
    SavedPackage result;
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
            ++result.sheetRows;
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

}  // namespace platform::workbook::detail
