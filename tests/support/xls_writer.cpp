#include "tests/support/xls_writer.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstring>

namespace testing_support {
namespace {

void put16(QByteArray& out, quint16 value) { out.append(char(value & 0xFF)).append(char(value >> 8)); }
void put32(QByteArray& out, quint32 value) {
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

}  // namespace

qsizetype BiffStream::Add(quint16 type, const QByteArray& data) {
    const qsizetype at = bytes_.size();
    put16(bytes_, type);
    put16(bytes_, quint16(data.size()));
    bytes_ += data;
    return at;
}

qsizetype BiffStream::AddBof(bool worksheet) {
    QByteArray data;
    put16(data, 0x0600);                      // BIFF8
    put16(data, worksheet ? 0x0010 : 0x0005); // worksheet or globals
    put16(data, 0x0DBB);                      // build
    put16(data, 1996);                        // year
    put32(data, 0);                           // file history
    put32(data, 0x0006);                      // lowest version
    return Add(kBiffBof, data);
}

qsizetype BiffStream::AddSheetEntry(const QByteArray& name) {
    QByteArray data;
    put32(data, 0);         // the sheet's BOF, set later
    data.append('\0');      // visible
    data.append('\0');      // a worksheet
    data.append(char(name.size()));
    data.append('\0');      // one byte a character
    data += name;
    return Add(kBiffBoundSheet, data) + 4;
}

void BiffStream::SetSheetOffset(qsizetype entry, qsizetype sheetBof) {
    QByteArray offset;
    put32(offset, quint32(sheetBof));
    bytes_.replace(entry, 4, offset);
}

void BiffStream::AddNumber(quint16 row, quint16 column, double value) {
    QByteArray data;
    put16(data, row);
    put16(data, column);
    put16(data, 0);  // cell format
    char bits[8];
    std::memcpy(bits, &value, 8);  // little-endian, as is the machine
    data.append(bits, 8);
    Add(kBiffNumber, data);
}

void BiffStream::AddLabel(quint16 row, quint16 column, const QByteArray& latin1Text) {
    QByteArray data;
    put16(data, row);
    put16(data, column);
    put16(data, 0);
    put16(data, quint16(latin1Text.size()));
    data.append('\0');
    data += latin1Text;
    Add(kBiffLabel, data);
}

QByteArray XlsFile(const QByteArray& stream) {
    gsf_init();
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* file = gsf_outfile_msole_new(memory);
    GsfOutput* workbook = gsf_outfile_new_child(file, "Workbook", FALSE);
    gsf_output_write(workbook, std::size_t(stream.size()), reinterpret_cast<const guint8*>(stream.constData()));
    gsf_output_close(workbook);
    g_object_unref(workbook);
    gsf_output_close(GSF_OUTPUT(file));
    g_object_unref(file);
    const QByteArray bytes(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
        qsizetype(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

QByteArray XlsOfSheets(const std::vector<std::pair<QByteArray, std::vector<QByteArray>>>& sheets) {
    BiffStream stream;
    stream.AddBof(false);
    std::vector<qsizetype> entries;
    for (const auto& sheet : sheets) entries.push_back(stream.AddSheetEntry(sheet.first));
    stream.Add(kBiffEof);
    for (std::size_t n = 0; n < sheets.size(); ++n) {
        stream.SetSheetOffset(entries[n], stream.AddBof(true));
        stream.AddLabel(0, 0, "Kode");
        quint16 row = 1;
        for (const QByteArray& text : sheets[n].second) stream.AddLabel(row++, 0, text);
        stream.Add(kBiffEof);
    }
    return XlsFile(stream.Bytes());
}

}  // namespace testing_support
