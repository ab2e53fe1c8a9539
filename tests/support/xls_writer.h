#pragma once
// .xls workbooks made by hand (BIFF8 records in a compound file), for workbooks no spreadsheet
// program writes: sheets listed many times, records no reader needs by the million, compound
// files whose directory or sector chains no writer makes.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

namespace testing_support {

// Record types.
enum : quint16 {
    kBiffBof = 0x0809,
    kBiffEof = 0x000A,
    kBiffBoundSheet = 0x0085,
    kBiffContinue = 0x003C,
    kBiffNumber = 0x0203,
    kBiffLabel = 0x0204,
};

// A workbook stream, one record after another.
class BiffStream {
public:
    // Appends a record of `type` holding `data`; returns where it starts in the stream.
    qsizetype Add(quint16 type, const QByteArray& data = {});
    // The beginning of a substream: the workbook's globals, or a worksheet.
    qsizetype AddBof(bool worksheet);
    // A worksheet's entry in the globals, named `name` (Latin-1); returns where the sheet's
    // offset lies, for SetSheetOffset once the sheet is placed.
    qsizetype AddSheetEntry(const QByteArray& name);
    void SetSheetOffset(qsizetype entry, qsizetype sheetBof);
    // A stream whose globals name one worksheet, `name`, standing at that sheet's start: its
    // cells follow, then kBiffEof.
    static BiffStream WithOneSheet(const QByteArray& name);
    void AddNumber(quint16 row, quint16 column, double value);
    void AddLabel(quint16 row, quint16 column, const QByteArray& latin1Text);
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// The .xls file holding `stream` as its workbook stream, in a compound file of `sectorSize`-byte
// sectors (512, or 4,096 as version 4 has them).
QByteArray XlsFile(const QByteArray& stream, unsigned sectorSize = 512);

// ---- compound files laid out sector by sector ---------------------------------------------

// Values of the compound file's links and chains.
constexpr quint32 kNoEntry = 0xFFFFFFFFu;     // no sibling, no child
constexpr quint32 kEndOfChain = 0xFFFFFFFEu;  // the last sector of a chain
constexpr quint32 kFatSector = 0xFFFFFFFDu;   // a sector holding the FAT
enum : quint8 { kStorageEntry = 1, kStreamEntry = 2, kRootEntry = 5 };

// One entry of a compound file's directory, as it is stored; links are positions in the
// directory. A stream's bytes lie in sectors of their own, or in the mini stream when shorter
// than 4,096.
struct CompoundEntry {
    QString name;
    quint8 type = kStreamEntry;
    quint32 left = kNoEntry;
    quint32 right = kNoEntry;
    quint32 child = kNoEntry;
    QByteArray data;
};

// A compound file of 512-byte sectors (version 3) written the plain way: the FAT first, then the
// directory, the mini FAT, the mini stream (the root's) and each large stream, every chain in
// order. Its bytes can then be changed in place to make what no writer makes.
class CompoundFile {
public:
    // `entries[0]` is the root; the file holds up to 109 FAT sectors (some 7 MB).
    explicit CompoundFile(const std::vector<CompoundEntry>& entries);
    const QByteArray& Bytes() const { return bytes_; }
    // The sectors the directory lies in, in its chain's order.
    const std::vector<quint32>& DirectorySectors() const { return directory_; }
    // The first sector of an entry's stream (a mini sector for a stream in the mini stream).
    quint32 Start(std::size_t entry) const { return starts_[entry]; }
    // Sets the FAT's (or the mini FAT's) entry for `sector`: the next sector of its chain.
    void SetNext(quint32 sector, quint32 next);
    void SetMiniNext(quint32 sector, quint32 next);
    // Sets the four bytes at `at` of the file (little-endian), in the header or in a sector.
    void Set32(qsizetype at, quint32 value);
    // Where a sector starts in the file.
    static qsizetype At(quint32 sector) { return qsizetype(sector + 1) * 512; }

private:
    QByteArray bytes_;
    std::vector<quint32> fatSectors_;
    std::vector<quint32> miniFatSectors_;
    std::vector<quint32> directory_;
    std::vector<quint32> starts_;
};

// The entries of a workbook's compound file: the root, whose child is the "Workbook" stream
// holding `stream`, and no other.
std::vector<CompoundEntry> WorkbookEntries(const QByteArray& stream);

// The .xls of one worksheet per entry of `sheets`, each holding a header "Kode" in A1 and the
// texts below it in column A.
QByteArray XlsOfSheets(const std::vector<std::pair<QByteArray, std::vector<QByteArray>>>& sheets);

}  // namespace testing_support
