/*
 * Builds zip packages in memory. Entries become RawEntry values, stored as given or deflated by
 * zlib. zipOf lays them out as local headers each followed by its data, then a central directory
 * pointing back at each header's offset, then the end record. DeflateRepeated and DeflateHeadOnly
 * pass their input through deflateInto, so the output grows one 64 KiB buffer at a time, and they
 * keep the crc and size of the uninflated bytes for the headers. XlsxParts supplies the parts of a
 * minimal one-sheet workbook for StoredZip and WriteXlsx.
 */
#include "tests/support/zip_writer.h"

#include <QFile>
#include <algorithm>
#include <QtEndian>
#include <zlib.h>

namespace testing_support {
namespace {

// The zip CRC-32, worked bit by bit with the reflected polynomial 0xEDB88320. 0u - (crc & 1u) is
// all ones when the low bit is set and zero otherwise, so the polynomial is XORed in only then.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xFF)).append(char(value >> 8));
}
void put32(QByteArray& out, quint32 value) {
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

// An entry as the package holds it: its bytes as they lie (stored or deflated), and what they
// stand for.
struct RawEntry {
    QByteArray name;
    quint16 method;  // 0 stored, 8 deflated
    QByteArray data;
    quint32 crc;
    // `size` is the length that `data` inflates to, while the headers take the stored length from
    // data.size(); for a stored entry the two are equal.
    quint64 size;
};

QByteArray zipOf(const std::vector<RawEntry>& entries) {
    QByteArray out;
    QByteArray directory;
    for (const RawEntry& entry : entries) {
        // This is taken before the local header is written, so it is where the directory entry
        // says the header starts.
        const quint32 offset = quint32(out.size());
        // What the local header and the directory entry share: flags, method, time, date, crc,
        // sizes and the name's length.
        const auto shared = [&](QByteArray& to) {
            put16(to, 0);
            put16(to, entry.method);
            put16(to, 0);
            put16(to, 0x21);
            put32(to, entry.crc);
            put32(to, quint32(entry.data.size()));
            put32(to, quint32(entry.size));
            put16(to, quint16(entry.name.size()));
        };
        // 4 + 2 + 22 + 2 bytes make the local header's fixed 30, the length ZipPart skips before
        // the name.
        put32(out, 0x04034b50);
        put16(out, 20);  // version needed
        shared(out);
        put16(out, 0);  // extra field
        out += entry.name;
        out += entry.data;
        put32(directory, 0x02014b50);
        put16(directory, 20);  // version made by
        put16(directory, 20);  // version needed
        shared(directory);
        put16(directory, 0);  // extra field, comment, disk, attributes
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += entry.name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    // The end record holds both disk numbers as 0, the entry count on this disk and in all, the
    // directory's size and offset, and an empty comment.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

std::vector<RawEntry> storedEntries(const ZipEntries& entries) {
    std::vector<RawEntry> raw;
    for (const auto& [name, data] : entries)
        raw.push_back({name.toUtf8(), 0, data, crc32(data), quint64(data.size())});
    return raw;
}

// Hands `count` bytes to the deflate stream and adds what comes out to `into`, until the stream
// has nothing more to give for this call's `flush`.
void deflateInto(z_stream& stream, const char* bytes, qsizetype count, int flush, QByteArray& into) {
    // Each round gives deflate the whole 64 KiB buffer. A round that fills the buffer may have
    // left output pending, so another round follows; a round with room to spare means this call's
    // input is used up and its flush is done.
    QByteArray out(1 << 16, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    stream.avail_in = uInt(count);
    do {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        into.append(out.constData(), out.size() - qsizetype(stream.avail_out));
    } while (stream.avail_out == 0);
}

}  // namespace

QByteArray StoredZip(const ZipEntries& entries) { return zipOf(storedEntries(entries)); }

DeflatedPart DeflateRepeated(const QString& name, const QByteArray& head, const QByteArray& piece,
                             qint64 repeats, const QByteArray& tail) {
    DeflatedPart part{name, {}, 0, 0};
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, the form a zip entry
    // holds.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The :: picks zlib's running crc32, which the local one-argument crc32 would otherwise hide;
    // crc32(0, nullptr, 0) gives its starting value.
    uLong crc = ::crc32(0, nullptr, 0);
    const auto feed = [&](const QByteArray& bytes, int flush) {
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        part.size += quint64(bytes.size());
        deflateInto(stream, bytes.constData(), bytes.size(), flush, part.deflated);
    };
    feed(head, Z_NO_FLUSH);
    for (qint64 i = 0; i < repeats; ++i) feed(piece, Z_NO_FLUSH);
    // Only the tail is fed with Z_FINISH, so the stream is closed even when the tail is empty. A
    // 10-byte head, a 5-byte piece three times and a 2-byte tail give size 27.
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    part.crc = quint32(crc);
    return part;
}

DeflatedPart DeflateHeadOnly(const QString& name, const QByteArray& data, qsizetype packedBytes) {
    DeflatedPart part{name, {}, 0, quint64(data.size())};
    part.crc = quint32(::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()),
                               uInt(data.size())));
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const auto feed = [&](const char* bytes, qsizetype count, int flush) {
        deflateInto(stream, bytes, count, flush, part.deflated);
    };
    // A count past the data's end is cut to its size: 100 bytes with packedBytes 500 packs all 100
    // and leaves nothing stored.
    packedBytes = std::min(packedBytes, data.size());
    // Z_SYNC_FLUSH writes out every compressed bit of the head and aligns to a byte boundary, so
    // the stored blocks start right after it.
    feed(data.constData(), packedBytes, Z_SYNC_FLUSH);
    // Level Z_NO_COMPRESSION makes deflate write the rest as stored blocks.
    deflateParams(&stream, Z_NO_COMPRESSION, Z_DEFAULT_STRATEGY);
    feed(data.constData() + packedBytes, data.size() - packedBytes, Z_FINISH);
    deflateEnd(&stream);
    return part;
}

QByteArray ZipWithDeflatedParts(const ZipEntries& stored, const std::vector<DeflatedPart>& deflated) {
    std::vector<RawEntry> raw = storedEntries(stored);
    // The deflated parts follow the stored ones in the given order, with method 8 and their own
    // crc and size.
    for (const DeflatedPart& part : deflated)
        raw.push_back({part.name.toUtf8(), 8, part.deflated, part.crc, part.size});
    return zipOf(raw);
}

ZipEntries XlsxParts(const QByteArray& sheetData, const QByteArray& sharedStrings) {
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relations = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QByteArray officeRelations =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The content-type overrides name the parts with a leading slash, while the zip entries hold
    // them without one. Each .rels file numbers its relationships on its own, so rId1 appears in
    // both.
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
         "</Types>"},
        {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" +
                            relations + "\"><Relationship Id=\"rId1\" Type=\"" + officeRelations +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main +
                                "\" xmlns:r=\"" + officeRelations +
                                "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + relations +
             "\"><Relationship Id=\"rId1\" Type=\"" + officeRelations +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             officeRelations + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + main + "\">" + sharedStrings +
             "</sst>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + main + "\">" +
             sheetData + "</worksheet>"},
    };
}

// Fails when the file cannot be opened, the write reports an error or the flush fails; the parts
// carry no shared texts.
bool WriteXlsx(const QString& path, const QByteArray& sheetData) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(StoredZip(XlsxParts(sheetData))) >= 0 && file.flush();
}

}  // namespace testing_support
