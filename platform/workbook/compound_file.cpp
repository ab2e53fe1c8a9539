// The compound file around an .xls workbook stream, looked over from its own sectors before
// libgsf is handed it. libgsf walks the directory's tree by recursion, down each child and along
// each sibling, and files each entry among its siblings one by one: a directory of tens of
// thousands of entries nested or chained takes seconds and then the whole stack. So the header,
// the FAT and its list, the directory and every chain the library follows are read here first,
// counted and bounded, each sector taken by one chain at most; a file that holds anything else
// is refused as damaged before any library sees it.

#include <vector>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {
namespace {

// Sector numbers from here on are markers, not sectors.
constexpr quint32 kMaxSector = 0xFFFFFFFAu;
constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kNoEntry = 0xFFFFFFFFu;
constexpr qsizetype kEntrySize = 128;
constexpr qsizetype kHeaderFatList = 109;  // FAT sectors named in the header itself
constexpr quint32 kMiniCutoff = 4096;      // a stream shorter than this lies in the mini stream
constexpr int kMiniShift = 6;

enum : quint8 { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };

[[noreturn]] void damaged(const std::string& what) {
    throw ReadFailure("damaged compound file: " + what);
}

class Compound {
public:
    explicit Compound(const QByteArray& file) : file_(file) {
        if (file.size() < 512) damaged("header cut short");
        if (file.left(8) != QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) damaged("signature");
        if (u16(28) != 0xFFFE) damaged("byte order");
        // Version 3 files have sectors of 512 bytes, version 4 of 4,096; no writer makes other
        // sizes, nor mini sectors other than 64 bytes or another cut between the two kinds.
        const quint16 version = u16(26);
        shift_ = u16(30);
        if (!((version == 3 && shift_ == 9) || (version == 4 && shift_ == 12))) damaged("sector size");
        if (u16(32) != kMiniShift || u32(56) != kMiniCutoff) damaged("mini sector size");
        version4_ = version == 4;
        perSector_ = (qsizetype(1) << shift_) / 4;
        // The header fills the first sector's place; a last sector cut short still counts, its
        // missing bytes found when read.
        sectors_ = quint32((file.size() - 1) >> shift_);
        taken_.assign(sectors_, false);
    }

    void Check() {
        readFat();
        readDirectory();
        walkTree();
        checkStreams();
    }

private:
    quint16 u16(qsizetype at) const {
        if (at < 0 || at + 2 > file_.size()) damaged("sector cut short");
        return quint16(uchar(file_.at(at)) | uchar(file_.at(at + 1)) << 8);
    }
    quint32 u32(qsizetype at) const { return u16(at) | quint32(u16(at + 2)) << 16; }
    quint64 u64(qsizetype at) const { return u32(at) | quint64(u32(at + 4)) << 32; }
    qsizetype sectorAt(quint32 sector) const { return (qsizetype(sector) + 1) << shift_; }

    // Takes `sector` for one chain; a sector outside the file, or one a chain already took (the
    // same chain looping back, or another running into it), is damage.
    void take(quint32 sector, const char* what) {
        if (sector >= sectors_) damaged(std::string(what) + " outside the file");
        if (taken_[sector]) damaged(std::string(what) + " loops or runs into another chain");
        taken_[sector] = true;
    }

    quint32 next(quint32 sector) const {
        const std::size_t fatSector = sector / std::size_t(perSector_);
        if (fatSector >= fat_.size()) damaged("a sector past the FAT");
        return u32(sectorAt(fat_[fatSector]) + qsizetype(sector % perSector_) * 4);
    }

    // Follows a chain through the FAT to its end, taking each sector; `most` sectors at most.
    std::vector<quint32> chain(quint32 start, const char* what, std::size_t most,
                               const char* tooLong = nullptr) {
        std::vector<quint32> sectors;
        for (quint32 sector = start; sector != kEndOfChain; sector = next(sector)) {
            if (sector >= kMaxSector) damaged(std::string(what) + " with a free or marked sector");
            if (sectors.size() == most) damaged(tooLong ? tooLong : what);
            take(sector, what);
            sectors.push_back(sector);
        }
        return sectors;
    }

    // The FAT's sectors: the header's list, then the DIFAT chain's.
    void readFat() {
        // The counts the header gives are what a library makes room for: none may name more
        // sectors than the file holds.
        const quint32 count = u32(44);
        if (count > sectors_) damaged("more FAT sectors than the file holds");
        if (u32(64) > sectors_) damaged("more mini FAT sectors than the file holds");
        if (version4_ && u32(40) > sectors_) damaged("more directory sectors than the file holds");
        for (qsizetype n = 0; n < kHeaderFatList && fat_.size() < count; ++n)
            fat_.push_back(u32(76 + 4 * n));
        quint32 difat = u32(68);
        const quint32 difatSectors = u32(72);
        for (quint32 n = 0; n < difatSectors; ++n) {
            take(difat, "the FAT list");
            const qsizetype at = sectorAt(difat);
            for (qsizetype k = 0; k + 1 < perSector_ && fat_.size() < count; ++k) fat_.push_back(u32(at + 4 * k));
            difat = u32(at + 4 * (perSector_ - 1));
        }
        if (fat_.size() < count) damaged("FAT list cut short");
        for (quint32 sector : fat_) take(sector, "the FAT");
    }

    void readDirectory() {
        const std::size_t perSector = std::size_t(perSector_ * 4 / kEntrySize);
        directory_ = chain(u32(48), "the directory", kMaxDirectoryEntries / perSector,
                           "a directory of more entries than a workbook holds");
        entries_ = directory_.size() * perSector;
        if (entries_ == 0) damaged("no directory");
    }

    qsizetype entryAt(quint32 id) const {
        const std::size_t perSector = std::size_t(perSector_ * 4 / kEntrySize);
        return sectorAt(directory_[id / perSector]) + qsizetype(id % perSector) * kEntrySize;
    }
    quint8 type(quint32 id) const {
        const qsizetype at = entryAt(id) + 66;
        if (at >= file_.size()) damaged("sector cut short");
        return quint8(file_[at]);
    }
    quint64 size(quint32 id) const {
        // Version 3 keeps a stream's size in 32 bits; old writers left the next four bytes as
        // they found them.
        return version4_ ? u64(entryAt(id) + 120) : u32(entryAt(id) + 120);
    }

    // Every entry the root reaches through its links, with no loop, no entry reached twice, none
    // deeper than kMaxDirectoryDepth, each link counted as a level: as deep as a library's
    // recursion goes. Counted with a stack of our own.
    void walkTree() {
        if (type(0) != kRoot) damaged("no root entry");
        std::vector<bool> reached(entries_, false);
        reached[0] = true;
        std::vector<std::pair<quint32, std::size_t>> pending{{0, 0}};
        while (!pending.empty()) {
            const auto [id, depth] = pending.back();
            pending.pop_back();
            if (type(id) != kRoot) reachedEntries_.push_back(id);
            for (qsizetype link : {68, 72, 76}) {
                const quint32 to = u32(entryAt(id) + link);
                if (to == kNoEntry) continue;
                if (to >= entries_) damaged("a directory link past its end");
                if (reached[to]) damaged("a directory entry linked twice, or in a loop");
                const quint8 kind = type(to);
                if (kind != kStorage && kind != kStream) damaged("a directory link to an unused entry");
                if (depth + 1 > kMaxDirectoryDepth) damaged("a directory deeper than a workbook's");
                reached[to] = true;
                pending.push_back({to, depth + 1});
            }
        }
    }

    // The chains of the streams the tree reaches: the mini stream (the root's), the mini FAT, and
    // each stream's, in the FAT or, when it is short, in the mini FAT.
    void checkStreams() {
        const quint64 fileSize = quint64(file_.size());
        auto sectorsFor = [](quint64 bytes, int shift) { return (bytes + (quint64(1) << shift) - 1) >> shift; };
        const quint64 miniSize = size(0);
        if (miniSize > fileSize) damaged("a mini stream larger than the file");
        // A file with no short stream may leave the mini stream's and the mini FAT's starts as
        // they came; nothing is read through them then.
        if (miniSize > 0 &&
            chain(u32(entryAt(0) + 116), "the mini stream", sectors_).size() < sectorsFor(miniSize, shift_))
            damaged("mini stream cut short");
        std::vector<quint32> miniFat;
        if (miniSize > 0 || u32(64) > 0) miniFat = chain(u32(60), "the mini FAT", sectors_);
        const quint64 miniSectors = sectorsFor(miniSize, kMiniShift);
        std::vector<bool> miniTaken(miniSectors, false);
        for (quint32 id : reachedEntries_) {
            if (type(id) != kStream) continue;
            const quint64 bytes = size(id);
            if (bytes > fileSize) damaged("a stream larger than the file");
            if (bytes == 0) continue;  // no sector is read for it
            const quint32 start = u32(entryAt(id) + 116);
            if (bytes >= kMiniCutoff) {
                if (chain(start, "a stream", sectors_).size() < sectorsFor(bytes, shift_))
                    damaged("a stream's chain cut short");
                continue;
            }
            quint64 count = 0;
            for (quint32 sector = start; sector != kEndOfChain; ++count) {
                if (sector >= miniSectors) damaged("a mini stream chain outside the mini stream");
                if (miniTaken[sector]) damaged("a mini stream chain loops or runs into another");
                miniTaken[sector] = true;
                const std::size_t at = sector / std::size_t(perSector_);
                if (at >= miniFat.size()) damaged("a mini sector past the mini FAT");
                sector = u32(sectorAt(miniFat[at]) + qsizetype(sector % perSector_) * 4);
            }
            if (count < sectorsFor(bytes, kMiniShift)) damaged("a mini stream chain cut short");
        }
    }

    const QByteArray& file_;
    int shift_ = 9;
    bool version4_ = false;
    qsizetype perSector_ = 128;  // four-byte sector numbers in a sector
    quint32 sectors_ = 0;        // sectors in the file after the header
    std::vector<bool> taken_;
    std::vector<quint32> fat_;        // the FAT's sectors, in order
    std::vector<quint32> directory_;  // the directory's sectors, in order
    std::size_t entries_ = 0;
    std::vector<quint32> reachedEntries_;
};

}  // namespace

void CheckCompoundFile(const QByteArray& file) { Compound(file).Check(); }

}  // namespace platform::workbook::detail
