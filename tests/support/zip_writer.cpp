#include "tests/support/zip_writer.h"

#include <QFile>
#include <QtEndian>

namespace testing_support {
namespace {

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

}  // namespace

QByteArray StoredZip(const ZipEntries& entries) {
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, data] : entries) {
        const QByteArray fileName = name.toUtf8();
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(data);
        // What the local header and the directory entry share: flags, method (stored), time,
        // date, crc, sizes and the name's length.
        const auto shared = [&](QByteArray& to) {
            put16(to, 0);
            put16(to, 0);
            put16(to, 0);
            put16(to, 0x21);
            put32(to, crc);
            put32(to, quint32(data.size()));
            put32(to, quint32(data.size()));
            put16(to, quint16(fileName.size()));
        };
        put32(out, 0x04034b50);
        put16(out, 20);  // version needed
        shared(out);
        put16(out, 0);  // extra field
        out += fileName;
        out += data;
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
        directory += fileName;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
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

ZipEntries XlsxParts(const QByteArray& sheetData, const QByteArray& sharedStrings) {
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relations = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QByteArray officeRelations =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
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

bool WriteXlsx(const QString& path, const QByteArray& sheetData) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(StoredZip(XlsxParts(sheetData))) >= 0 && file.flush();
}

}  // namespace testing_support
