// .xls: the workbook stream of an Excel 97-and-later file (BIFF8), taken out of its compound
// file by libgsf and read here, record by record, for what an import needs: the sheets' names,
// the cells' values (formula cells by their saved results), the shared texts and the number
// formats that make a number a date. FreeXL, which read these files before, gives no formula
// results (so no booleans either, which are saved as the formula TRUE()) and cannot open a file
// holding an empty text at all.

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {
namespace {

// Record types.
enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kSharedFormula = 0x04BC,
    kArray = 0x0221,
    kBof = 0x0809,
};

constexpr const char* kOldFormat =
    "Berkas .xls ini berformat lama (sebelum Excel 97) dan tidak dapat dibaca. Simpan ulang "
    "sebagai Excel 97-2003 (.xls) atau .xlsx, lalu coba lagi.";

[[noreturn]] void damaged(const char* what) {
    throw ReadFailure(std::string("damaged workbook stream: ") + what);
}

// The workbook stream out of the compound file.
QByteArray workbookStream(const QByteArray& file) {
    static const bool initialised = [] {
        gsf_init();
        // libgsf reports each fault it finds in a damaged file on the standard error; the file is
        // refused all the same, so the reports are dropped.
        g_log_set_handler("libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_MASK),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    (void)initialised;
    // libgsf walks the directory by recursion and trusts the chains it follows: they are bounded
    // before it sees them.
    CheckCompoundFile(file);
    struct Unref {
        void operator()(void* object) const {
            if (object) g_object_unref(object);
        }
    };
    std::unique_ptr<GsfInput, Unref> input(gsf_input_memory_new(
        reinterpret_cast<const guint8*>(file.constData()), gsf_off_t(file.size()), FALSE));
    GError* error = nullptr;
    std::unique_ptr<GsfInfile, Unref> container(gsf_infile_msole_new(input.get(), &error));
    if (!container) {
        if (error) g_error_free(error);
        damaged("no compound file");
    }
    std::unique_ptr<GsfInput, Unref> stream(
        gsf_infile_child_by_name(container.get(), "Workbook"));
    if (!stream) {
        // Excel 5 and 95 kept their sheets in "Book", in a form older than the one read here.
        std::unique_ptr<GsfInput, Unref> old(gsf_infile_child_by_name(container.get(), "Book"));
        if (old)
            throw Refusal(kOldFormat);
        damaged("no workbook stream");
    }
    const gsf_off_t size = gsf_input_size(stream.get());
    // The compound file holds the stream uncompressed, so it is never larger than the file.
    if (size < 0 || size > gsf_off_t(file.size())) damaged("stream size");
    // The stream is the workbook's one part, held to what a part of a package may hold.
    if (quint64(size) > kMaxPart) throw Refusal(kPartTooLarge);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !gsf_input_read(stream.get(), std::size_t(size),
                                    reinterpret_cast<guint8*>(bytes.data())))
        damaged("stream cut short");
    return bytes;
}

struct Record {
    quint16 type;
    const uchar* data;
    quint16 size;
    qsizetype at;  // where its header starts in the stream

    qsizetype next() const { return at + 4 + size; }
};

// The records of the workbook stream, read where they lie as they are needed: none is kept.
class Records {
public:
    explicit Records(const QByteArray& stream) : stream_(stream) {}
    qsizetype Size() const { return stream_.size(); }
    // The record whose header starts at `at`; nothing at the stream's end or past it, or for a
    // record cut short (a cut tail: what came before still counts).
    std::optional<Record> At(qsizetype at) const {
        const uchar* base = reinterpret_cast<const uchar*>(stream_.constData());
        if (at < 0 || at + 4 > stream_.size()) return std::nullopt;
        const quint16 type = quint16(base[at] | base[at + 1] << 8);
        const quint16 size = quint16(base[at + 2] | base[at + 3] << 8);
        if (at + 4 + size > stream_.size()) return std::nullopt;
        return Record{type, base + at + 4, size, at};
    }

private:
    const QByteArray& stream_;
};

// Reads across a record and the CONTINUE records after it, as one run of bytes except where a
// text's characters cross into the next record: there the next record starts with a fresh
// flags byte saying whether the rest of the characters are one byte or two.
class Cursor {
public:
    Cursor(const Records& records, const Record& first, std::size_t offset = 0)
        : records_(records), record_(first), offset_(offset) {}

    quint8 U8() {
        settle();
        return record_.data[offset_++];
    }
    quint16 U16() {
        const quint16 low = U8();
        return quint16(low | U8() << 8);
    }
    quint32 U32() {
        const quint32 low = U16();
        return low | quint32(U16()) << 16;
    }
    void Skip(quint64 count) {
        while (count > 0) {
            settle();
            const std::size_t step = std::size_t(std::min<quint64>(count, record_.size - offset_));
            offset_ += step;
            count -= step;
        }
    }
    // cch characters, one byte each (the low bytes of UTF-16) or two.
    QString Chars(quint32 count, bool wide) {
        QString text;
        text.reserve(qsizetype(std::min<quint32>(count, 32767)));
        while (count > 0) {
            if (offset_ >= record_.size) {
                nextContinue();
                wide = (record_.size > 0 && (record_.data[0] & 1));
                offset_ = 1;
                continue;
            }
            const std::size_t width = wide ? 2 : 1;
            const std::size_t fit = (record_.size - offset_) / width;
            if (fit == 0) damaged("character split across records");
            const std::size_t take = std::min<std::size_t>(fit, count);
            const uchar* at = record_.data + offset_;
            if (wide) {
                for (std::size_t i = 0; i < take; ++i)
                    text += QChar(char16_t(at[2 * i] | at[2 * i + 1] << 8));
            } else {
                text += QString::fromLatin1(reinterpret_cast<const char*>(at), qsizetype(take));
            }
            offset_ += take * width;
            count -= quint32(take);
        }
        return text;
    }
    // XLUnicodeString (a 16-bit count) or, in the shared texts, the rich and extended form.
    QString Text(bool rich) {
        const quint16 count = U16();
        const quint8 flags = U8();
        quint16 runs = 0;
        quint32 extended = 0;
        if (rich && (flags & 0x08)) runs = U16();
        if (rich && (flags & 0x04)) extended = U32();
        QString text = Chars(count, flags & 0x01);
        Skip(quint64(runs) * 4 + extended);
        return text;
    }

private:
    void settle() {
        while (offset_ >= record_.size) {
            nextContinue();
            offset_ = 0;
        }
    }
    void nextContinue() {
        const std::optional<Record> next = records_.At(record_.next());
        if (!next || next->type != kContinue) damaged("record cut short");
        record_ = *next;
    }
    const Records& records_;
    Record record_;
    std::size_t offset_;
};

quint16 u16(const Record& record, std::size_t at) {
    if (at + 2 > record.size) damaged("short record");
    return quint16(record.data[at] | record.data[at + 1] << 8);
}

quint32 u32(const Record& record, std::size_t at) {
    return u16(record, at) | quint32(u16(record, at + 2)) << 16;
}

double f64(const Record& record, std::size_t at) {
    if (at + 8 > record.size) damaged("short record");
    double value;
    std::memcpy(&value, record.data + at, 8);  // little-endian, as is the machine
    return value;
}

double rkValue(quint32 rk) {
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, 8);
    }
    return (rk & 0x01) ? value / 100 : value;
}

QString errorText(quint8 code) {
    switch (code) {
        case 0x00: return QStringLiteral("#NULL!");
        case 0x07: return QStringLiteral("#DIV/0!");
        case 0x0F: return QStringLiteral("#VALUE!");
        case 0x17: return QStringLiteral("#REF!");
        case 0x1D: return QStringLiteral("#NAME?");
        case 0x24: return QStringLiteral("#NUM!");
        case 0x2A: return QStringLiteral("#N/A");
        default: return QStringLiteral("#ERR");
    }
}

// Whether a formula's expression ends in an operation that gives text: a text function, the
// "&" operator or a text constant. LibreOffice saves the text result of such a formula in an
// .xls as the number 0 and leaves out the text, so a number saved for it is no result.
// The expression starts at `start` of the record, its length in the two bytes before it.
bool givesText(const Record& record, std::size_t start) {
    if (record.size < start) return false;
    const uchar* at = record.data + start;
    const uchar* end = at + std::min<std::size_t>(u16(record, start - 2), record.size - start);
    int last = -1;
    int function = -1;
    while (at < end) {
        const uchar token = *at++;
        const std::size_t left = std::size_t(end - at);
        auto u16At = [&](std::size_t offset) {
            return offset + 2 <= left ? quint16(at[offset] | at[offset + 1] << 8) : quint16(0);
        };
        std::size_t size = 0;
        int called = -1;
        if (token >= 0x20 && token < 0x80) {
            static const signed char sizes[32] = {7, 2, 3, 4,  4,  8,  6,  6,  6,  2,  4,
                                                  8, 4, 8, -1, -1, -1, -1, -1, -1, -1, -1,
                                                  -1, -1, -1, 6, 6, 10, 6, 10, -1, -1};
            if (sizes[token & 0x1F] < 0) return false;  // a token not written by this kind of file
            size = std::size_t(sizes[token & 0x1F]);
            if ((token & 0x1F) == 0x01) called = u16At(0) & 0x7FFF;
            if ((token & 0x1F) == 0x02) called = u16At(1) & 0x7FFF;
        } else if (token == 0x01 || token == 0x02) {
            size = 4;
        } else if (token >= 0x03 && token <= 0x16) {
            size = 0;
        } else if (token == 0x17) {
            size = left < 2 ? left : 2 + std::size_t(at[0]) * ((at[1] & 1) ? 2 : 1);
        } else if (token == 0x19) {
            size = 3;
            if (left >= 1 && (at[0] & 0x04)) size += (std::size_t(u16At(1)) + 1) * 2;
            at += std::min(size, left);
            continue;  // spacing, jumps and sums say nothing of the result's kind
        } else if (token == 0x1C || token == 0x1D) {
            size = 1;
        } else if (token == 0x1E) {
            size = 2;
        } else if (token == 0x1F) {
            size = 8;
        } else {
            return false;
        }
        last = token;
        function = called;
        at += std::min(size, left);
    }
    static const int textFunctions[] = {13,  14,  30,  31,  48,  111, 112, 113, 114,
                                        115, 116, 118, 119, 120, 130, 162, 336};
    if (last == 0x08 || last == 0x17) return true;
    return function >= 0 &&
           std::find(std::begin(textFunctions), std::end(textFunctions), function) !=
               std::end(textFunctions);
}

QVariant textValue(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

struct Globals {
    std::vector<QString> texts;           // the shared texts
    std::vector<quint16> xfFormats;       // the number format of each cell format
    std::map<quint16, QString> formats;   // the file's own number formats by number
    QDate origin{1899, 12, 30};
    struct SheetEntry {
        QString name;
        quint32 offset;
    };
    std::vector<SheetEntry> sheets;

    QVariant number(double value, quint16 xf) const {
        if (xf >= xfFormats.size()) return NumberValue(value);
        const quint16 id = xfFormats[xf];
        auto found = formats.find(id);
        return SerialToValue(
            value, KindOfNumberFormat(found == formats.end() ? QString() : found->second, id),
            origin);
    }
};

void checkBof(const Record& record) {
    if (record.type != kBof) damaged("no BOF");
    if (u16(record, 0) != 0x0600)
        throw Refusal(kOldFormat);
}

Globals readGlobals(const Records& records, const ReadControl* control) {
    const std::optional<Record> first = records.At(0);
    if (!first) damaged("empty stream");
    checkBof(*first);
    Globals globals;
    for (std::optional<Record> next = records.At(first->next()); next && next->type != kEof;
         next = records.At(next->next())) {
        const Record& record = *next;
        switch (record.type) {
            case kFilePass:
                throw Refusal(
                    "Berkas .xls ini dilindungi kata sandi. Buka di program lembar kerjanya, "
                    "simpan tanpa kata sandi, lalu coba lagi.");
            case kDateMode:
                if (u16(record, 0) == 1) globals.origin = QDate(1904, 1, 1);
                break;
            case kXf: globals.xfFormats.push_back(u16(record, 2)); break;
            case kFormat: {
                Cursor cursor(records, record, 2);
                globals.formats[u16(record, 0)] = cursor.Text(false);
                break;
            }
            case kBoundSheet: {
                if (record.size < 8) damaged("short sheet entry");
                if (record.data[5] != 0) break;  // charts, macro sheets and modules hold no table
                Cursor cursor(records, record, 6);
                const quint8 count = cursor.U8();
                const quint8 flags = cursor.U8();
                globals.sheets.push_back({cursor.Chars(count, flags & 0x01), u32(record, 0)});
                break;
            }
            case kSst: {
                const quint32 unique = u32(record, 4);
                // Each text stands for a cell at least: a list longer than a workbook's cells
                // would take far more room than its bytes.
                if (unique > kMaxCells) throw Refusal(TooManyCells());
                Cursor texts(records, record, 8);
                for (quint32 n = 0; n < unique; ++n) {
                    if (n % 4096 == 0) CheckStopped(control);
                    globals.texts.push_back(texts.Text(true));
                }
                break;
            }
            default: break;
        }
    }
    return globals;
}

// Visits each record of the worksheets the entries name, with the index of its sheet, in one
// pass over the stream: a sheet is the substream from its BOF to the EOF that closes it, the
// substreams within it (charts) left out unless an entry names one as a sheet of its own. So
// each record is read once whatever the entries say. Throws ReadFailure when an entry names no
// BOF of the stream, or two entries the same one. Adds every 64 KB of records walked to the
// control, and throws Stopped there once it is stopped.
template <class Visit>
void walkSheets(const Records& records, const std::vector<Globals::SheetEntry>& entries,
                ReadControl* control, Visit visit) {
    constexpr qsizetype kPiece = qsizetype(1) << 16;
    qsizetype counted = 0;  // the bytes of the stream added to the control so far
    std::vector<std::pair<quint32, std::size_t>> byOffset;
    for (std::size_t n = 0; n < entries.size(); ++n) byOffset.push_back({entries[n].offset, n});
    std::sort(byOffset.begin(), byOffset.end());
    for (std::size_t n = 1; n < byOffset.size(); ++n)
        if (byOffset[n].first == byOffset[n - 1].first) damaged("two sheets at one place");
    std::size_t found = 0;
    // The substreams the walk is in, innermost last: a sheet, or (-1) a run of substreams no entry
    // names, one within another, kept as one with their count; so the stack holds no more than
    // twice the sheets, however many BOF records the stream holds without their EOF.
    struct Open {
        std::ptrdiff_t sheet;
        std::size_t count;
    };
    std::vector<Open> open;
    for (std::optional<Record> record = records.At(0); record; record = records.At(record->next())) {
        if (control && record->at - counted >= kPiece) {
            CheckStopped(control);
            control->Read(quint64(record->at - counted));
            counted = record->at;
        }
        if (record->type == kBof) {
            const auto named = std::lower_bound(byOffset.begin(), byOffset.end(),
                                                std::pair<quint32, std::size_t>{quint32(record->at), 0});
            if (named != byOffset.end() && named->first == quint64(record->at)) {
                checkBof(*record);
                open.push_back({std::ptrdiff_t(named->second), 1});
                ++found;
            } else if (!open.empty() && open.back().sheet < 0) {
                ++open.back().count;
            } else {
                open.push_back({-1, 1});
            }
        } else if (record->type == kEof) {
            if (!open.empty() && --open.back().count == 0) open.pop_back();
        } else if (!open.empty() && open.back().sheet >= 0) {
            visit(std::size_t(open.back().sheet), *record);
        }
    }
    if (found != entries.size()) damaged("sheet not found");
    if (control) control->Read(quint64(records.Size() - counted));
}

// A formula written once for a range of cells (shared, or an array formula) keeps its expression
// in a record of its own, after the first cell's FORMULA record; the cells name it by the range's
// first cell. Which of those expressions give text, by that cell.
using Anchors = std::set<std::pair<quint16, quint16>>;
void collectTextFormulas(const Record& record, Anchors* text) {
    if (record.size < 6) return;
    const std::pair<quint16, quint16> anchor{u16(record, 0), quint16(record.data[4])};
    if ((record.type == kSharedFormula && givesText(record, 10)) ||
        (record.type == kArray && givesText(record, 14)))
        text->insert(anchor);
}

// One worksheet as its records come.
struct SheetReading {
    SheetBuilder sheet;
    Anchors sharedText;
    qint64 pendingRow = -1;  // a formula whose text follows in a STRING record
    qint64 pendingColumn = -1;
};

void readCell(const Records& records, const Record& record, const Globals& globals,
              SheetReading* reading) {
    SheetBuilder& sheet = reading->sheet;
    const Anchors& sharedText = reading->sharedText;
    qint64& pendingRow = reading->pendingRow;
    qint64& pendingColumn = reading->pendingColumn;
    switch (record.type) {
        case kNumber:
            sheet.Put(u16(record, 0), u16(record, 2), globals.number(f64(record, 6), u16(record, 4)));
            break;
        case kRk:
            sheet.Put(u16(record, 0), u16(record, 2),
                      globals.number(rkValue(u32(record, 6)), u16(record, 4)));
            break;
        case kMulRk: {
            if (record.size < 6) damaged("short MULRK");
            const quint16 row = u16(record, 0);
            const quint16 column = u16(record, 2);
            const std::size_t count = (record.size - 6) / 6;
            for (std::size_t n = 0; n < count; ++n)
                sheet.Put(row, column + qint64(n),
                          globals.number(rkValue(u32(record, 4 + 6 * n + 2)),
                                         u16(record, 4 + 6 * n)));
            break;
        }
        case kLabelSst: {
            const quint32 index = u32(record, 6);
            if (index >= globals.texts.size()) damaged("shared text out of range");
            sheet.Put(u16(record, 0), u16(record, 2), textValue(globals.texts[index]));
            break;
        }
        case kLabel:
        case kRString: {
            Cursor cursor(records, record, 6);
            sheet.Put(u16(record, 0), u16(record, 2), textValue(cursor.Text(false)));
            break;
        }
        case kBoolErr: {
            if (record.size < 8) damaged("short BOOLERR");
            const quint8 value = record.data[6];
            sheet.Put(u16(record, 0), u16(record, 2),
                      record.data[7] ? ErrorResult(errorText(value)) : QVariant(value != 0));
            break;
        }
        case kFormula: {
            if (record.size < 14) damaged("short FORMULA");
            const quint16 row = u16(record, 0);
            const quint16 column = u16(record, 2);
            pendingRow = -1;
            if (u16(record, 12) != 0xFFFF) {
                sheet.Put(row, column,
                          givesText(record, 22) ||
                                  (record.size >= 27 && record.data[22] == 0x01 &&
                                   sharedText.count({u16(record, 23), u16(record, 25)}))
                              ? NoSavedResult()
                                            : globals.number(f64(record, 6), u16(record, 4)));
                break;
            }
            switch (record.data[6]) {
                case 0:  // the STRING record follows
                    pendingRow = row;
                    pendingColumn = column;
                    break;
                case 1: sheet.Put(row, column, record.data[8] != 0); break;
                case 2: sheet.Put(row, column, ErrorResult(errorText(record.data[8]))); break;
                case 3: sheet.Put(row, column, QVariant()); break;  // an empty text
                default: sheet.Put(row, column, NoSavedResult()); break;
            }
            break;
        }
        case kString:
            if (pendingRow >= 0) {
                Cursor cursor(records, record);
                sheet.Put(pendingRow, pendingColumn, textValue(cursor.Text(false)));
                pendingRow = -1;
            }
            break;
        default: break;
    }
}

}  // namespace

Workbook ReadXls(const QByteArray& bytes, ReadControl* control) {
    const QByteArray stream = workbookStream(bytes);
    const Records records(stream);
    // The stream is walked twice for the sheets (below); its globals at its head are few.
    if (control) control->Expect(2 * quint64(stream.size()));
    const Globals globals = readGlobals(records, control);
    if (globals.sheets.empty()) throw Refusal(kNoSheets);
    // Every sheet is counted before any is read.
    WorkbookBudget budget;
    std::vector<SheetReading> sheets;
    sheets.reserve(std::min(globals.sheets.size(), kMaxSheets + 1));
    for (const Globals::SheetEntry& entry : globals.sheets)
        sheets.push_back({SheetBuilder(entry.name, &budget), {}});
    // Which shared formulas give text must be known before their cells: a first pass.
    walkSheets(records, globals.sheets, control, [&](std::size_t sheet, const Record& record) {
        collectTextFormulas(record, &sheets[sheet].sharedText);
    });
    walkSheets(records, globals.sheets, control, [&](std::size_t sheet, const Record& record) {
        readCell(records, record, globals, &sheets[sheet]);
    });
    Workbook workbook;
    for (SheetReading& reading : sheets) {
        if (reading.pendingRow >= 0)
            reading.sheet.Put(reading.pendingRow, reading.pendingColumn, NoSavedResult());
        workbook.sheets.push_back(reading.sheet.Finish());
    }
    return workbook;
}

}  // namespace platform::workbook::detail
