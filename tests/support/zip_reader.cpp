/*
 * Finds one named part of a zip package held whole in memory and returns its bytes as stored or
 * inflated. ZipPart finds the end record, walks the central directory entry by entry with little,
 * and for the matching name goes to that entry's local header to find where its data starts;
 * deflated data goes through inflated.
 */
#include "tests/support/zip_reader.h"

#include <zlib.h>

#include <QFile>

namespace testing_support {
namespace {

// Reads `size` bytes from `at` as a little-endian number, putting the highest byte into the shift
// first: the bytes 50 4B 05 06 give 0x06054B50.
quint32 little(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Uses raw deflate (negative window bits, so no zlib header), the form a zip holds, into a buffer
// of the declared size. A stream that needs more room than that, or that stops before its end,
// gives nothing.
std::optional<QByteArray> inflated(const QByteArray& deflated, qsizetype size) {
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
    stream.avail_in = uInt(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

std::optional<QByteArray> ZipPart(const QString& zipPath, const QString& partName) {
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray zip = file.readAll();
    // The end record, then the central directory it points at.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // 22 is the end record's fixed length; the entry count sits at +10 and the directory's offset
    // at +16.
    if (end < 0 || end + 22 > zip.size()) return std::nullopt;
    const quint32 entries = little(zip, end + 10, 2);
    qsizetype at = little(zip, end + 16, 4);
    const QByteArray wanted = partName.toUtf8();
    for (quint32 i = 0; i < entries; ++i) {
        if (at + 46 > zip.size() || little(zip, at, 4) != 0x02014b50) return std::nullopt;
        const quint32 method = little(zip, at + 10, 2);
        const quint32 compressed = little(zip, at + 20, 4), size = little(zip, at + 24, 4);
        const quint32 nameLength = little(zip, at + 28, 2);
        const quint32 extra = little(zip, at + 30, 2), comment = little(zip, at + 32, 2);
        const quint32 local = little(zip, at + 42, 4);
        if (zip.mid(at + 46, nameLength) == wanted) {
            if (local + 30 > quint32(zip.size())) return std::nullopt;
            // The local header's name and extra lengths are read again at +26 and +28, because its
            // extra field may differ from the directory's.
            const qsizetype data =
                local + 30 + little(zip, local + 26, 2) + little(zip, local + 28, 2);
            const QByteArray stored = zip.mid(data, compressed);
            if (method == 0) return stored;
            if (method == 8) return inflated(stored, size);
            return std::nullopt;
        }
        // Each directory entry is 46 fixed bytes followed by its name, extra field and comment.
        at += 46 + nameLength + extra + comment;
    }
    return std::nullopt;
}

}  // namespace testing_support
