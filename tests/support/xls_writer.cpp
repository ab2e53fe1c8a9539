/*
 * Builds test .xls files. BiffStream gathers BIFF8 records, each a 16-bit type, a 16-bit length
 * and its data, all little-endian. XlsFile wraps such a stream in a compound file through libgsf.
 * CompoundFile lays out a compound file by hand from a list of directory entries, and its setters
 * rewrite a FAT link, a mini FAT link or any 32-bit word afterwards. XlsOfSheets joins the two
 * paths: a globals part with one sheet entry per sheet, then each sheet's labels. Each sheet
 * entry's offset is patched only once that sheet's BOF has been written.
 */
#include "tests/support/xls_writer.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testing_support {
namespace {

// The low byte comes first.
void put16(QByteArray& out, quint16 value) { out.append(char(value & 0xFF)).append(char(value >> 8)); }
void put32(QByteArray& out, quint32 value) {
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

}  // namespace

qsizetype BiffStream::Add(quint16 type, const QByteArray& data) {
    // It returns where the record starts, so a caller can patch the record later.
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
    // Adding 4 skips the record's type and length, so the returned position is the offset field
    // itself, which SetSheetOffset overwrites.
    return Add(kBiffBoundSheet, data) + 4;
}

void BiffStream::SetSheetOffset(qsizetype entry, qsizetype sheetBof) {
    QByteArray offset;
    put32(offset, quint32(sheetBof));
    bytes_.replace(entry, 4, offset);
}

// Globals BOF, one sheet entry and globals EOF come first; then the sheet's BOF, whose position
// fills the entry. The sheet is left open, so the caller adds cells and its EOF.
BiffStream BiffStream::WithOneSheet(const QByteArray& name) {
    BiffStream stream;
    stream.AddBof(false);
    const qsizetype entry = stream.AddSheetEntry(name);
    stream.Add(kBiffEof);
    stream.SetSheetOffset(entry, stream.AddBof(true));
    return stream;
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
    // The length counts characters, and the zero flag byte that follows marks one byte per
    // character.
    put16(data, quint16(latin1Text.size()));
    data.append('\0');
    data += latin1Text;
    Add(kBiffLabel, data);
}

QByteArray XlsFile(const QByteArray& stream, unsigned sectorSize) {
    gsf_init();
    GsfOutput* memory = gsf_output_memory_new();
    // sectorSize is the big-block size and 64 the small-block size.
    GsfOutfile* file = gsf_outfile_msole_new_full(memory, sectorSize, 64);
    GsfOutput* workbook = gsf_outfile_new_child(file, "Workbook", FALSE);
    gsf_output_write(workbook, std::size_t(stream.size()), reinterpret_cast<const guint8*>(stream.constData()));
    gsf_output_close(workbook);
    g_object_unref(workbook);
    gsf_output_close(GSF_OUTPUT(file));
    g_object_unref(file);
    // The memory output's bytes are copied into the QByteArray before the memory object is
    // released.
    const QByteArray bytes(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
        qsizetype(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

namespace {

constexpr int kSector = 512;
constexpr int kMiniSector = 64;
constexpr int kMiniCutoff = 4096;
constexpr quint32 kFreeSector = 0xFFFFFFFFu;

quint32 sectorsFor(qsizetype bytes, int sector) { return quint32((bytes + sector - 1) / sector); }

void set32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int n = 0; n < 4; ++n) bytes[at + n] = char(value >> (8 * n) & 0xFF);
}

bool inMiniStream(const CompoundEntry& entry) {
    return entry.type == kStreamEntry && entry.data.size() < kMiniCutoff;
}

}  // namespace

// Sector order: FAT sectors from 0, then the directory, the mini FAT, the mini stream, and then
// the large streams in entry order.
CompoundFile::CompoundFile(const std::vector<CompoundEntry>& entries) {
    // The mini stream: the short streams one after another, each from a mini sector of its own.
    QByteArray mini;
    std::vector<quint32> miniFat;
    starts_.assign(entries.size(), kEndOfChain);
    for (std::size_t n = 0; n < entries.size(); ++n) {
        // Empty streams and streams of 4096 bytes or more are skipped here; their start stays at
        // end of chain unless a large stream gets a chain below.
        if (!inMiniStream(entries[n]) || entries[n].data.isEmpty()) continue;
        const quint32 first = quint32(miniFat.size());
        const quint32 count = sectorsFor(entries[n].data.size(), kMiniSector);
        // For example, a 150-byte stream starting at mini sector 5 takes 3 mini sectors linked
        // 5→6, 6→7, 7→end of chain.
        for (quint32 k = 0; k < count; ++k) miniFat.push_back(k + 1 < count ? first + k + 1 : kEndOfChain);
        starts_[n] = first;
        mini += entries[n].data;
        mini.append(QByteArray(qsizetype(count) * kMiniSector - entries[n].data.size(), '\0'));
    }
    // Each directory entry takes 128 bytes, so four fit in a sector.
    const quint32 directorySectors = sectorsFor(qsizetype(entries.size()) * 128, kSector);
    const quint32 miniFatSectors = sectorsFor(qsizetype(miniFat.size()) * 4, kSector);
    const quint32 miniStreamSectors = sectorsFor(mini.size(), kSector);
    quint32 others = directorySectors + miniFatSectors + miniStreamSectors;
    for (const CompoundEntry& entry : entries)
        if (entry.type == kStreamEntry && !inMiniStream(entry)) others += sectorsFor(entry.data.size(), kSector);
    quint32 fatSectors = 1;
    while (fatSectors * (kSector / 4) < fatSectors + others) ++fatSectors;
    // The header lists at most 109 FAT sectors, and no DIFAT is written.
    if (fatSectors > 109) throw std::length_error("a compound file too large for its header's FAT list");
    const quint32 total = fatSectors + others;

    std::vector<quint32> fat(std::size_t(fatSectors) * (kSector / 4), kFreeSector);
    quint32 next = 0;
    // A chain of `count` sectors from the next free one; returns its first.
    auto chain = [&](quint32 count, std::vector<quint32>* sectors = nullptr) {
        // A count of zero takes no sector and returns end of chain.
        const quint32 first = count ? next : kEndOfChain;
        for (quint32 k = 0; k < count; ++k, ++next) {
            fat[next] = k + 1 < count ? next + 1 : kEndOfChain;
            if (sectors) sectors->push_back(next);
        }
        return first;
    };
    for (quint32 k = 0; k < fatSectors; ++k, ++next) {
        fat[next] = kFatSector;
        fatSectors_.push_back(next);
    }
    chain(directorySectors, &directory_);
    const quint32 miniFatStart = chain(miniFatSectors, &miniFatSectors_);
    const quint32 miniStreamStart = chain(miniStreamSectors);
    // One extra sector holds the 512-byte header, so sector n begins at (n+1)*512, as sectorAt
    // computes.
    bytes_ = QByteArray(qsizetype(total + 1) * kSector, '\0');
    auto sectorAt = [](quint32 sector) { return qsizetype(sector + 1) * kSector; };
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const CompoundEntry& entry = entries[n];
        if (entry.type == kRootEntry) {
            // The root entry's start is the first sector of the mini stream.
            starts_[n] = miniStreamStart;
        } else if (entry.type == kStreamEntry && !inMiniStream(entry)) {
            starts_[n] = chain(sectorsFor(entry.data.size(), kSector));
            if (!entry.data.isEmpty()) bytes_.replace(sectorAt(starts_[n]), entry.data.size(), entry.data);
        }
    }

    // The header.
    QByteArray& out = bytes_;
    out.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    auto put16At = [&](qsizetype at, quint16 value) {
        out[at] = char(value & 0xFF);
        out[at + 1] = char(value >> 8);
    };
    put16At(24, 0x003E);  // minor version
    put16At(26, 3);       // major version: 512-byte sectors
    put16At(28, 0xFFFE);  // byte order
    put16At(30, 9);       // sector shift
    put16At(32, 6);       // mini sector shift
    set32(out, 44, fatSectors);
    set32(out, 48, directory_.empty() ? kEndOfChain : directory_.front());
    set32(out, 56, kMiniCutoff);
    set32(out, 60, miniFatStart);
    set32(out, 64, miniFatSectors);
    set32(out, 68, kEndOfChain);  // no DIFAT sectors
    // Header slots past the real FAT sectors are marked free.
    for (int k = 0; k < 109; ++k)
        set32(out, 76 + 4 * k, quint32(k) < fatSectors ? fatSectors_[std::size_t(k)] : kFreeSector);
    // The FAT, the mini FAT and the mini stream.
    for (std::size_t k = 0; k < fat.size(); ++k) set32(out, sectorAt(fatSectors_[k / 128]) + qsizetype(k % 128) * 4, fat[k]);
    // The mini FAT's last sector is padded with free links past the real ones.
    for (std::size_t k = 0; k < miniFatSectors_.size() * 128; ++k)
        set32(out, sectorAt(miniFatSectors_[k / 128]) + qsizetype(k % 128) * 4,
              k < miniFat.size() ? miniFat[k] : kFreeSector);
    // The last mini stream sector copies only the bytes that are left.
    for (quint32 k = 0; k < miniStreamSectors; ++k)
        out.replace(sectorAt(miniStreamStart + k), std::min<qsizetype>(kSector, mini.size() - qsizetype(k) * kSector),
                    mini.mid(qsizetype(k) * kSector, kSector));
    // The directory, its last sector filled with unused entries.
    for (std::size_t n = 0; n < std::size_t(directorySectors) * 4; ++n) {
        const qsizetype at = sectorAt(directory_[n / 4]) + qsizetype(n % 4) * 128;
        // Spare entries get their left, right and child links set to kNoEntry; all their other
        // bytes stay zero.
        if (n >= entries.size()) {
            for (int link = 68; link < 80; link += 4) set32(out, at + link, kNoEntry);
            continue;
        }
        const CompoundEntry& entry = entries[n];
        // Names are cut to 31 characters and written as UTF-16, with a byte length that counts the
        // terminator; "Workbook" gives 18.
        const QString name = entry.name.left(31);
        for (qsizetype c = 0; c < name.size(); ++c) put16At(at + 2 * c, name[c].unicode());
        put16At(at + 64, quint16((name.size() + 1) * 2));
        out[at + 66] = char(entry.type);
        out[at + 67] = 1;  // black
        set32(out, at + 68, entry.left);
        set32(out, at + 72, entry.right);
        set32(out, at + 76, entry.child);
        set32(out, at + 116, starts_[n]);
        // The root's size is that of the mini stream; each other entry's size is that of its own
        // data.
        set32(out, at + 120, quint32(entry.type == kRootEntry ? mini.size() : entry.data.size()));
    }
}

void CompoundFile::SetNext(quint32 sector, quint32 next) {
    // The link is rewritten in bytes already laid out; the FAT sector holding it is sector/128,
    // and at() throws for a sector beyond the FAT.
    set32(bytes_, qsizetype(fatSectors_.at(sector / 128) + 1) * kSector + qsizetype(sector % 128) * 4, next);
}

void CompoundFile::SetMiniNext(quint32 sector, quint32 next) {
    set32(bytes_, qsizetype(miniFatSectors_.at(sector / 128) + 1) * kSector + qsizetype(sector % 128) * 4, next);
}

void CompoundFile::Set32(qsizetype at, quint32 value) { set32(bytes_, at, value); }

// The root's child 1 is the Workbook entry, the second in the list; their left and right links
// keep the entry's defaults.
std::vector<CompoundEntry> WorkbookEntries(const QByteArray& stream) {
    CompoundEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = kRootEntry;
    root.child = 1;
    CompoundEntry workbook;
    workbook.name = QStringLiteral("Workbook");
    workbook.data = stream;
    return {root, workbook};
}

// Every sheet gets "Kode" in row 0, column 0, then one label per text in column 0, row by row
// downward.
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
