// Workbooks made to hurt: entities that expand a few kilobytes into gigabytes, parts that
// inflate past what a reader keeps, compound-file directories and chains no writer makes, a NUL
// in a cell. Each is read as an import reads it, in a child process whose address space is held
// to a limit (RLIMIT_AS) and whose stack to the usual 8 MB, and must end refused with a message
// within those limits; a part just under the cap is read within them.

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "core/import_rows.h"
#include "core/workbook_connection.h"
#include "platform/workbook/readers.h"
#include "tests/support/xls_writer.h"
#include "tests/support/zip_writer.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

namespace {

namespace ts = testing_support;
namespace wb = platform::workbook;

// What a reader may take beyond what the process holds when it begins: a small multiple of the
// largest part, far below what any of these workbooks took before they were refused.
constexpr rlim_t kMemoryBudget = rlim_t(768) << 20;
// What a workbook refused at the first bytes of a DOCTYPE may take: the file and the parts read
// before it, never its DTD, however long (one of 255 MB took 2.5 GB before it was refused).
constexpr rlim_t kDoctypeBudget = rlim_t(48) << 20;
// What a workbook refused for what it stands for (sheets, cells, characters) before any of it is
// made may take: the file, and little beside.
constexpr rlim_t kRefusedBudget = kDoctypeBudget;

const QByteArray kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const QByteArray kSheetStart =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Kode</t></is></c></row>";
const QByteArray kSheetEnd = "</sheetData></worksheet>";

// The one-sheet .xlsx whose sheet part is `sheet` and shared-texts part `shared`, whole.
QByteArray xlsx(const QByteArray& sheet, const QByteArray& shared = {}) {
    ts::ZipEntries parts = ts::XlsxParts({}, "<si><t>Kode</t></si>");
    for (auto& [name, data] : parts) {
        if (name == QLatin1String("xl/worksheets/sheet1.xml")) data = sheet;
        if (name == QLatin1String("xl/sharedStrings.xml") && !shared.isEmpty()) data = shared;
    }
    return ts::StoredZip(parts);
}

// A sheet whose cell A2 holds `text` under the DOCTYPE `doctype`.
QByteArray sheetWithDoctype(const QByteArray& doctype, const QByteArray& text) {
    return kXmlDeclaration + doctype + kSheetStart + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" +
           text + "</t></is></c></row>" + kSheetEnd;
}

// Ten entities, each ten of the one before: the last stands for ten thousand million characters.
QByteArray nestedEntities() {
    QByteArray doctype = "<!DOCTYPE worksheet [<!ENTITY e0 \"tertawa\">";
    for (int level = 1; level < 10; ++level) {
        doctype += "<!ENTITY e" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i) doctype += "&e" + QByteArray::number(level - 1) + ";";
        doctype += "\">";
    }
    return sheetWithDoctype(doctype + "]>", "&e9;");
}

// One entity of 4,000 characters, used a million times in one cell.
QByteArray quadraticBlowUp() {
    return sheetWithDoctype("<!DOCTYPE worksheet [<!ENTITY a \"" + QByteArray(4000, 'a') + "\">]>",
                            QByteArray("&a;").repeated(1000000));
}

QByteArray externalEntity() {
    return sheetWithDoctype("<!DOCTYPE worksheet [<!ENTITY luar SYSTEM \"file:///etc/passwd\">]>",
                            "&luar;");
}

QByteArray odsWithContent(const QByteArray& content) {
    return ts::StoredZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                          {"content.xml", content}});
}

const QByteArray kOdsContentStart =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
    "<office:spreadsheet><table:table table:name=\"Data\"><table:table-row><table:table-cell "
    "office:value-type=\"string\"><text:p>Kode</text:p></table:table-cell></table:table-row>";
const QByteArray kOdsContentEnd = "</table:table></office:spreadsheet></office:body></office:document-content>";

// A sheet part of a little more than the cap, mostly blanks between its rows: deflated, some
// 260 KB.
ts::DeflatedPart pastTheCap(const QString& name, const QByteArray& start, const QByteArray& end) {
    const QByteArray blanks(1 << 16, ' ');
    return ts::DeflateRepeated(name, kXmlDeclaration + start, blanks,
                               qint64(wb::detail::kMaxPart / blanks.size()) + 1, end);
}

// The one-sheet .xlsx of `sheet`; with `sheets` above one, the workbook lists that part as each
// of that many sheets.
QByteArray xlsxWithDeflatedSheet(const ts::DeflatedPart& sheet, int sheets = 1) {
    ts::ZipEntries parts = ts::XlsxParts({}, "<si><t>Kode</t></si>");
    std::erase_if(parts, [](const auto& part) { return part.first == QLatin1String("xl/worksheets/sheet1.xml"); });
    for (auto& [name, data] : parts)
        for (int n = 2; n <= sheets; ++n) {
            const QByteArray id = "rIdLagi" + QByteArray::number(n);
            if (name == QLatin1String("xl/workbook.xml"))
                data.replace("</sheets>", "<sheet name=\"Data" + QByteArray::number(n) + "\" sheetId=\"" +
                                              QByteArray::number(n + 1) + "\" r:id=\"" + id + "\"/></sheets>");
            if (name == QLatin1String("xl/_rels/workbook.xml.rels"))
                data.replace("</Relationships>",
                             "<Relationship Id=\"" + id +
                                 "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                 "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
        }
    return ts::ZipWithDeflatedParts(parts, {sheet});
}

// An .xls of one sheet, "Kode" in A1, whose sheet holds `filler` empty records of `type` after
// it; the globals list that sheet `entries` times.
QByteArray xlsOverOneSheet(int entries, quint16 type, qint64 filler) {
    ts::BiffStream stream;
    stream.AddBof(false);
    std::vector<qsizetype> named;
    for (int n = 0; n < entries; ++n) named.push_back(stream.AddSheetEntry("Data" + QByteArray::number(n)));
    stream.Add(ts::kBiffEof);
    const qsizetype sheet = stream.AddBof(true);
    stream.AddLabel(0, 0, "Kode");
    for (qint64 n = 0; n < filler; ++n) stream.Add(type);
    stream.Add(ts::kBiffEof);
    for (qsizetype entry : named) stream.SetSheetOffset(entry, sheet);
    return ts::XlsFile(stream.Bytes());
}

// The workbook stream of one sheet, "Kode" in A1 and "A001" in A2, made `atLeast` bytes long by a
// record no reader needs after the sheet's end (from 4,096 bytes a stream lies in sectors of its
// own rather than in the mini stream).
QByteArray oneSheetStream(qsizetype atLeast = 0) {
    ts::BiffStream stream = ts::BiffStream::WithOneSheet("Data");
    stream.AddLabel(0, 0, "Kode");
    stream.AddLabel(1, 0, "A001");
    stream.Add(ts::kBiffEof);
    if (stream.Bytes().size() + 4 < atLeast) stream.Add(0x00EF, QByteArray(atLeast - stream.Bytes().size() - 4, '\0'));
    return stream.Bytes();
}

// The entries of that workbook's compound file and `count` more, each linked from the one before
// it (the first from the workbook's right sibling link): nested, each a storage holding the next
// as its child, or chained, each stream holding the next as its right sibling.
std::vector<ts::CompoundEntry> entriesLinked(int count, bool nested, qsizetype streamSize = 0) {
    std::vector<ts::CompoundEntry> entries = ts::WorkbookEntries(oneSheetStream(streamSize));
    if (count > 0) entries[1].right = 2;
    for (int n = 0; n < count; ++n) {
        ts::CompoundEntry entry;
        entry.name = QStringLiteral("E%1").arg(n);
        entry.type = nested ? ts::kStorageEntry : ts::kStreamEntry;
        (nested ? entry.child : entry.right) = n + 1 < count ? quint32(n + 3) : ts::kNoEntry;
        entries.push_back(entry);
    }
    return entries;
}

const QString kDamagedCompound =
    QStringLiteral("for the log: the workbook could not be read: damaged compound file: ");

// An .ods whose one table holds "Kode" in A1 and under it the row `row` (<table:table-row ...>
// whole), deflated: a few hundred bytes for any repeat.
QByteArray odsWithRow(const QByteArray& row, const QByteArray& piece = {}, qint64 pieces = 0,
                      const QByteArray& rowEnd = {}) {
    return ts::ZipWithDeflatedParts(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}},
        {ts::DeflateRepeated(QStringLiteral("content.xml"), kXmlDeclaration + kOdsContentStart + row, piece,
                             pieces, rowEnd + kOdsContentEnd)});
}

// ` a0="1" a1="1" ...`: `count` attributes, each named otherwise.
QByteArray manyAttributes(int count) {
    QByteArray attributes;
    for (int n = 0; n < count; ++n) attributes += " a" + QByteArray::number(n) + "=\"1\"";
    return attributes;
}

// A one-sheet .xlsx (A2 "A001") whose zip names the sheet's part a second time, as `again`, with
// another row (A2 "B999") in it.
QByteArray xlsxNamingTheSheetTwice(const QString& again) {
    ts::ZipEntries parts = ts::XlsxParts(
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Kode</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A001</t></is></c></row></sheetData>");
    parts.push_back({again, kXmlDeclaration + kSheetStart +
                                "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>B999</t></is></c></row>" +
                                kSheetEnd});
    return ts::StoredZip(parts);
}

// How the workbook ended, read as an import reads it: the open's message when it was refused,
// else the first refusal of a row (every column taken as a text field), else "read".
QString readAsAnImport(const QString& path) {
    if (core::OpenExcelConnection(path) != 0)
        return (core::ExcelConn.LastErrorIsForTheUser() ? QStringLiteral("for the user: ")
                                                        : QStringLiteral("for the log: ")) +
               core::ExcelConn.LastError();
    for (const QString& sheet : core::ExcelConn.Tables()) {
        wb::Recordset rows = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [%1]").arg(sheet));
        if (!rows.IsOpen()) return QStringLiteral("sheet refused: ") + rows.Error();
        core::ImportTable table{QStringLiteral("T"), {}};
        for (const QString& name : core::ImportColumnNames(rows)) table.fields.push_back({name});
        for (const core::ImportRow& row : core::ReadImportRows(rows, table))
            if (!row.refusal.isEmpty()) return QStringLiteral("row refused: ") + row.refusal;
    }
    return QStringLiteral("read");
}

// The process's address space now, from /proc.
rlim_t addressSpace() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:")) return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) << 10;
    return 0;
}

// In the child: the limit set, the workbook read; exits 0 when it ended as expected, else says
// how it ended and exits 1. (A sanitizer reserves far more address space than it uses and holds
// to limits of its own, so no limit is set under one.)
[[noreturn]] void readUnderLimit(const QString& path, const QString& expected, rlim_t budget) {
    // The stack the program's window thread has on a usual machine, whatever this shell allows:
    // a reader's library that recurses over the file must not outgrow it.
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    stack.rlim_cur = std::min<rlim_t>(stack.rlim_cur, rlim_t(8) << 20);
    setrlimit(RLIMIT_STACK, &stack);
    if (!kSanitized) {
        const rlimit limit{addressSpace() + budget, addressSpace() + budget};
        setrlimit(RLIMIT_AS, &limit);
    }
    QString ended;
    try {
        ended = readAsAnImport(path);
    } catch (const std::exception& e) {
        ended = QStringLiteral("threw: ") + QString::fromLocal8Bit(e.what());
    }
    if (ended == expected) std::_Exit(0);
    std::fprintf(stderr, "ended: %s\n", qPrintable(ended.left(300)));
    std::fflush(stderr);
    std::_Exit(1);
}

// One hostile workbook, and how reading it must end.
struct HostileCase {
    const char* name;
    std::function<QByteArray()> workbook;
    QString expected;  // as readAsAnImport says it; <path> stands for the file's path
    rlim_t budget = kMemoryBudget;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

std::vector<HostileCase> hostileCases() {
    const QString doctype = QStringLiteral("for the log: the workbook could not be read: an XML part declares a DOCTYPE");
    const QString tooLarge = QStringLiteral("for the user: ") + QString::fromUtf8(wb::detail::kPartTooLarge);
    // A zip whose directory is refused is found damaged while its format is looked for; the log
    // names the file (<path>).
    const QString damagedZip = QStringLiteral("for the log: the workbook is damaged: <path>");
    return {
        {"nested internal entities", [] { return xlsx(nestedEntities()); }, doctype, kDoctypeBudget},
        {"one entity a million times (quadratic blow-up)", [] { return xlsx(quadraticBlowUp()); }, doctype,
         kDoctypeBudget},
        {"an external entity", [] { return xlsx(externalEntity()); }, doctype, kDoctypeBudget},
        {"one entity declared 17 million times, never used",
         [] {
             const QByteArray declarations = QByteArray("<!ENTITY a \"b\">").repeated(1000);
             return xlsxWithDeflatedSheet(ts::DeflateRepeated(
                 QStringLiteral("xl/worksheets/sheet1.xml"), kXmlDeclaration + "<!DOCTYPE worksheet [",
                 declarations, 17000, "]>" + kSheetStart + kSheetEnd));
         },
         doctype, kDoctypeBudget},
        {"a DOCTYPE after the root element",
         [] { return xlsx(kXmlDeclaration + kSheetStart + kSheetEnd + "<!DOCTYPE worksheet [<!ENTITY a \"b\">]>"); },
         doctype, kDoctypeBudget},
        {"a DOCTYPE in the shared texts",
         [] {
             return xlsx(kXmlDeclaration + kSheetStart + kSheetEnd,
                         kXmlDeclaration + "<!DOCTYPE sst [<!ENTITY k \"Kode\">]><sst "
                                           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                           "<si><t>&k;</t></si></sst>");
         },
         doctype, kDoctypeBudget},
        {"a DOCTYPE in an .ods",
         [] {
             return odsWithContent(kXmlDeclaration + "<!DOCTYPE office:document-content [<!ENTITY a \"" +
                                   QByteArray(4000, 'a') + "\">]>" + kOdsContentStart +
                                   "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" +
                                   QByteArray("&a;").repeated(1000000) +
                                   "</text:p></table:table-cell></table:table-row>" + kOdsContentEnd);
         },
         doctype, kDoctypeBudget},
        {"an .xlsx sheet inflating past the cap",
         [] { return xlsxWithDeflatedSheet(pastTheCap(QStringLiteral("xl/worksheets/sheet1.xml"), kSheetStart, kSheetEnd)); },
         tooLarge},
        {"an .ods content inflating past the cap",
         [] {
             const ts::DeflatedPart content =
                 pastTheCap(QStringLiteral("content.xml"), kOdsContentStart, kOdsContentEnd);
             return ts::ZipWithDeflatedParts({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}},
                                             {content});
         },
         tooLarge},
        {"a sheet inflating past the size its directory gives",
         [] {
             ts::DeflatedPart sheet = pastTheCap(QStringLiteral("xl/worksheets/sheet1.xml"), kSheetStart, kSheetEnd);
             sheet.size = 100000;
             return xlsxWithDeflatedSheet(sheet);
         },
         QStringLiteral("for the log: the workbook could not be read: zip entry larger than its directory says")},
        {"a sheet just under the cap",
         [] {
             const QByteArray blanks(1 << 16, ' ');
             return xlsxWithDeflatedSheet(ts::DeflateRepeated(
                 QStringLiteral("xl/worksheets/sheet1.xml"), kXmlDeclaration + kSheetStart, blanks,
                 qint64(wb::detail::kMaxPart / blanks.size()) - 1, kSheetEnd));
         },
         QStringLiteral("read")},
        {"three sheets of 200 MB each",
         [] {
             const QByteArray blanks(1 << 16, ' ');
             return xlsxWithDeflatedSheet(
                 ts::DeflateRepeated(QStringLiteral("xl/worksheets/sheet1.xml"), kXmlDeclaration + kSheetStart,
                                     blanks, 3200, kSheetEnd),
                 3);
         },
         QStringLiteral("for the user: ") + QString::fromUtf8(wb::detail::kPackageTooLarge)},
        {"an .xls listing one sheet of 210,000 records 20,000 times",
         [] { return xlsOverOneSheet(20000, ts::kBiffContinue, 210000); },
         QStringLiteral("for the user: Buku kerja ini terlalu besar untuk diimpor: lebih dari 1000 lembar."),
         kRefusedBudget},
        {"an .xls listing one sheet twice",
         [] { return xlsOverOneSheet(2, ts::kBiffContinue, 210000); },
         QStringLiteral("for the log: the workbook could not be read: damaged workbook stream: two sheets at "
                        "one place")},
        {"an .xls of 63 MB of empty CONTINUE records",
         [] { return xlsOverOneSheet(1, ts::kBiffContinue, qint64(63) << 18); }, QStringLiteral("read"),
         // the file, the stream out of it, and no more
         rlim_t(256) << 20},
        {"an .xls of 63 MB of empty BOF records, each opening a substream in the one before",
         [] { return xlsOverOneSheet(1, ts::kBiffBof, qint64(63) << 18); }, QStringLiteral("read"),
         // the file, the stream out of it, and no more
         rlim_t(256) << 20},
        {"an .xls of 4 million empty shared texts and one more",
         [] {
             ts::BiffStream stream;
             stream.AddBof(false);
             QByteArray count;
             for (quint32 value : {quint32(0), quint32(wb::kMaxCells + 1)})
                 for (int shift = 0; shift < 32; shift += 8) count.append(char(value >> shift & 0xFF));
             stream.Add(0x00FC, count + QByteArray("\0\0\0", 3).repeated(2000));
             stream.Add(ts::kBiffEof);
             return ts::XlsFile(stream.Bytes());
         },
         QStringLiteral("for the user: ") + QString::fromStdString(wb::detail::TooManyCells()), kRefusedBudget},
        // An .xls's compound file is looked over before libgsf, which walks its directory by
        // recursion (on the default stack, set below) and follows its chains as they say.
        {"an .xls whose directory nests 40,000 storages, each in the one before",
         [] { return ts::CompoundFile(entriesLinked(40000, true)).Bytes(); },
         kDamagedCompound + "a directory of more entries than a workbook holds", kRefusedBudget},
        {"an .xls whose directory chains 45,000 streams as siblings",
         [] { return ts::CompoundFile(entriesLinked(45000, false)).Bytes(); },
         kDamagedCompound + "a directory of more entries than a workbook holds", kRefusedBudget},
        {"an .xls whose directory's chain of sectors loops",
         [] {
             ts::CompoundFile file(entriesLinked(10, false));
             file.SetNext(file.DirectorySectors().back(), file.DirectorySectors().front());
             return file.Bytes();
         },
         kDamagedCompound + "the directory loops or runs into another chain", kRefusedBudget},
        {"an .xls whose directory links an entry back to the root",
         [] {
             std::vector<ts::CompoundEntry> entries = entriesLinked(3, true);
             entries.back().child = 0;
             return ts::CompoundFile(entries).Bytes();
         },
         kDamagedCompound + "a directory entry linked twice, or in a loop", kRefusedBudget},
        {"an .xls whose directory links past its end",
         [] {
             std::vector<ts::CompoundEntry> entries = entriesLinked(3, false);
             entries[1].left = 100000;
             return ts::CompoundFile(entries).Bytes();
         },
         kDamagedCompound + "a directory link past its end", kRefusedBudget},
        {"an .xls whose workbook stream's chain of sectors loops",
         [] {
             ts::CompoundFile file(entriesLinked(0, false, 20000));
             file.SetNext(file.Start(1) + 30, file.Start(1) + 2);
             return file.Bytes();
         },
         kDamagedCompound + "a stream loops or runs into another chain", kRefusedBudget},
        {"an .xls whose workbook stream's chain leaves the file",
         [] {
             ts::CompoundFile file(entriesLinked(0, false, 20000));
             file.SetNext(file.Start(1) + 3, 0x00FFFFFF);
             return file.Bytes();
         },
         kDamagedCompound + "a stream outside the file", kRefusedBudget},
        {"an .xls whose workbook stream's chain in the mini stream loops",
         [] {
             ts::CompoundFile file(entriesLinked(0, false, 2000));
             file.SetMiniNext(file.Start(1) + 20, file.Start(1) + 1);
             return file.Bytes();
         },
         kDamagedCompound + "a mini stream chain loops or runs into another", kRefusedBudget},
        {"an .xls whose list of FAT sectors loops, saying it goes on for four thousand million",
         [] {
             ts::CompoundFile file(entriesLinked(0, false, 20000));
             // The list's one sector, in the workbook stream's padding, names itself as the next.
             const quint32 sector = file.Start(1) + 10;
             file.Set32(68, sector);
             file.Set32(72, 0xFFFFFFFF);
             file.Set32(ts::CompoundFile::At(sector) + 508, sector);
             return file.Bytes();
         },
         kDamagedCompound + "the FAT list loops or runs into another chain", kRefusedBudget},
        {"an .xlsx of 20 million empty shared texts",
         [] {
             ts::ZipEntries parts = ts::XlsxParts({}, "<si><t>Kode</t></si>");
             std::erase_if(parts, [](const auto& part) { return part.first == QLatin1String("xl/sharedStrings.xml"); });
             return ts::ZipWithDeflatedParts(
                 parts, {ts::DeflateRepeated(QStringLiteral("xl/sharedStrings.xml"),
                                             kXmlDeclaration + "<sst xmlns=\"http://schemas.openxmlformats.org/"
                                                               "spreadsheetml/2006/main\">",
                                             QByteArray("<si/>").repeated(1000), 20000, "</sst>")});
         },
         // the texts of a workbook's cells, and no more
         QStringLiteral("for the user: ") + QString::fromStdString(wb::detail::TooManyCells()), rlim_t(256) << 20},
        {"an .xlsx listing one sheet 1,001 times",
         [] { return xlsxWithDeflatedSheet(ts::DeflateRepeated(QStringLiteral("xl/worksheets/sheet1.xml"), kXmlDeclaration + kSheetStart, {}, 0, kSheetEnd), 1001); },
         QStringLiteral("for the user: Buku kerja ini terlalu besar untuk diimpor: lebih dari 1000 lembar."),
         kRefusedBudget},
        {"an .ods of 984 bytes: one long text repeated down 199,998 rows",
         [] {
             return odsWithRow("<table:table-row table:number-rows-repeated=\"199998\"><table:table-cell "
                               "office:value-type=\"string\"><text:p>",
                               QByteArray(32767, 'x'), 1, "</text:p></table:table-cell></table:table-row>");
         },
         QStringLiteral("for the user: Buku kerja ini terlalu besar untuk diimpor: sel-selnya berisi lebih dari 512 "
                        "juta karakter teks."),
         kRefusedBudget},
        {"an .ods of a number repeated over 199,998 rows of 256 columns",
         [] {
             return odsWithRow("<table:table-row table:number-rows-repeated=\"199998\"><table:table-cell "
                               "table:number-columns-repeated=\"256\" office:value-type=\"float\" "
                               "office:value=\"1\"/></table:table-row>");
         },
         QStringLiteral("for the user: ") + QString::fromStdString(wb::detail::TooManyCells()), kRefusedBudget},
        {"an .ods of a text repeated past the last row",
         [] {
             return odsWithRow("<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
                               "office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>");
         },
         QStringLiteral("sheet refused: Lembar \"Data\" terlalu besar untuk diimpor: ada isi di sel A1000001, "
                        "sedangkan yang dapat diimpor paling banyak 200000 baris dan 256 kolom (sampai sel IV200000)."),
         kRefusedBudget},
        {"an .ods whose empty rows and cells are repeated past the end of any sheet",
         [] {
             return odsWithRow("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>A001</text:p>"
                               "</table:table-cell><table:table-cell table:number-columns-repeated=\"16000\"/>"
                               "</table:table-row><table:table-row table:number-rows-repeated=\"1048000\">"
                               "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>");
         },
         QStringLiteral("read"), kRefusedBudget},
        {"a NUL escape in a code",
         [] {
             return xlsx(kXmlDeclaration + kSheetStart +
                         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>NUL_x0000_TAIL</t></is></c></row>" +
                         kSheetEnd);
         },
         QStringLiteral("row refused: Sel A2 (Kode) berisi karakter yang tidak bisa ditampilkan.")},
        // What Qt's XML reader would spend seconds or gigabytes on is stopped before it sees it;
        // a part named twice is damaged; a number past the largest says so.
        {"100,000 attributes on one .xlsx cell (22 seconds before they were bounded)",
         [] {
             return xlsx(kXmlDeclaration + kSheetStart + "<row r=\"2\"><c r=\"A2\"" + manyAttributes(100000) +
                         " t=\"inlineStr\"><is><t>A001</t></is></c></row>" + kSheetEnd);
         },
         QStringLiteral("for the log: the workbook could not be read: an XML element with more than 256 attributes"),
         kRefusedBudget},
        {"100,000 attributes on one .ods cell",
         [] {
             return odsWithContent(kXmlDeclaration + kOdsContentStart + "<table:table-row><table:table-cell" +
                                   manyAttributes(100000) +
                                   " office:value-type=\"string\"><text:p>A001</text:p></table:table-cell>"
                                   "</table:table-row>" +
                                   kOdsContentEnd);
         },
         QStringLiteral("for the log: the workbook could not be read: an XML element with more than 256 attributes"),
         kRefusedBudget},
        {"ten million elements nested in one .xlsx cell (1.7 GB before they were bounded)",
         [] {
             return xlsxWithDeflatedSheet(ts::DeflateRepeated(
                 QStringLiteral("xl/worksheets/sheet1.xml"),
                 kXmlDeclaration + kSheetStart + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>",
                 QByteArray("<a>").repeated(1000), 10000, "</t></is></c></row>" + kSheetEnd));
         },
         QStringLiteral("for the log: the workbook could not be read: XML elements nested more than 1000 deep"),
         kRefusedBudget},
        {"an .xlsx naming its sheet's part twice", [] { return xlsxNamingTheSheetTwice(QStringLiteral("xl/worksheets/sheet1.xml")); },
         damagedZip, kRefusedBudget},
        {"an .ods naming its content twice",
         [] {
             const QByteArray content = kXmlDeclaration + kOdsContentStart + kOdsContentEnd;
             return ts::StoredZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                   {"content.xml", content},
                                   {"content.xml", content}});
         },
         damagedZip, kRefusedBudget},
        {"1e309 in an .xlsx value cell",
         [] { return xlsx(kXmlDeclaration + kSheetStart + "<row r=\"2\"><c r=\"A2\"><v>1e309</v></c></row>" + kSheetEnd); },
         QStringLiteral("row refused: Sel A2 tidak dapat dibaca: angkanya terlalu besar untuk disimpan."),
         kRefusedBudget},
        {"1e309 in an .ods value cell",
         [] {
             return odsWithContent(kXmlDeclaration + kOdsContentStart +
                                   "<table:table-row><table:table-cell office:value-type=\"float\" "
                                   "office:value=\"1e309\"/></table:table-row>" +
                                   kOdsContentEnd);
         },
         QStringLiteral("row refused: Sel A2 tidak dapat dibaca: angkanya terlalu besar untuk disimpan."),
         kRefusedBudget},
    };
}

// Each case is a test of its own, named after it, so that the suite spreads them over its
// processes and a failure names its workbook.
class HostileWorkbook : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileWorkbook, EndsRefusedWithAMessageWithinAMemoryLimit) {
    const HostileCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hostile.bin"));
    {
        const QByteArray bytes = c.workbook();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    EXPECT_EXIT(readUnderLimit(path, QString(c.expected).replace(QLatin1String("<path>"), path), c.budget),
                ::testing::ExitedWithCode(0), "");
}

// A case's name as a test's: its letters and digits, each run of anything else one "_"
// ("an .xls listing one sheet twice" is an_xls_listing_one_sheet_twice).
std::string testName(const ::testing::TestParamInfo<HostileCase>& info) {
    std::string name;
    for (const char* at = info.param.name; *at; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (std::isalnum(c)) name += char(c);
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

INSTANTIATE_TEST_SUITE_P(HostileWorkbooks, HostileWorkbook, ::testing::ValuesIn(hostileCases()), testName);

// A file larger than any workbook read is refused before a byte of it is read (here a sparse
// file, which takes no room on the disk).
TEST(HostileWorkbooks, AFileLargerThanAnyWorkbookIsNotRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("besar.xls"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(ts::XlsOfSheets({{"Data", {"A001"}}})), 0);
        ASSERT_TRUE(file.resize(qint64(wb::detail::kMaxFile) + 1));
    }
    EXPECT_EXIT(readUnderLimit(path, QStringLiteral("for the user: ") + QString::fromUtf8(wb::detail::kFileTooLarge),
                               kRefusedBudget),
                ::testing::ExitedWithCode(0), "");
}

// The sheets of an .xls are read in one pass whatever their entries say: a sheet an entry names
// inside another's records is a sheet of its own and no part of the other, a chart's records are
// no sheet's, and as many sheets as a workbook may hold are read.
TEST(HostileWorkbooks, EachSheetOfAnXlsIsReadOnce) {
    ts::BiffStream stream;
    stream.AddBof(false);
    const qsizetype outerEntry = stream.AddSheetEntry("Luar");
    const qsizetype innerEntry = stream.AddSheetEntry("Dalam");
    stream.Add(ts::kBiffEof);
    stream.SetSheetOffset(outerEntry, stream.AddBof(true));
    stream.AddLabel(0, 0, "Kode");
    stream.AddLabel(1, 0, "L1");
    stream.AddBof(true);  // a chart's substream, named by no entry
    stream.AddLabel(2, 0, "chart");
    stream.Add(ts::kBiffEof);
    stream.SetSheetOffset(innerEntry, stream.AddBof(true));
    stream.AddLabel(0, 0, "Kode");
    stream.AddLabel(1, 0, "D1");
    stream.Add(ts::kBiffEof);
    stream.AddLabel(3, 0, "L3");
    stream.Add(ts::kBiffEof);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bersarang.xls"));
    auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(ts::XlsFile(stream.Bytes())));
    const wb::ReadResult read = wb::ReadWorkbook(path);
    ASSERT_TRUE(read.workbook) << read.message.toStdString();
    ASSERT_EQ(read.workbook->sheets.size(), 2u);
    auto column = [](const wb::Sheet& sheet) {
        QStringList texts;
        for (const wb::Row& row : sheet.rows) texts << (row.empty() ? QString() : row[0].toString());
        return texts;
    };
    EXPECT_EQ(read.workbook->sheets[0].name, QStringLiteral("Luar"));
    EXPECT_EQ(column(read.workbook->sheets[0]), QStringList({"Kode", "L1", "", "L3"}));
    EXPECT_EQ(read.workbook->sheets[1].name, QStringLiteral("Dalam"));
    EXPECT_EQ(column(read.workbook->sheets[1]), QStringList({"Kode", "D1"}));

    std::vector<std::pair<QByteArray, std::vector<QByteArray>>> sheets;
    for (std::size_t n = 0; n < wb::kMaxSheets; ++n) sheets.push_back({"S" + QByteArray::number(qulonglong(n)), {"A"}});
    ASSERT_TRUE(write(ts::XlsOfSheets(sheets)));
    const wb::ReadResult most = wb::ReadWorkbook(path);
    ASSERT_TRUE(most.workbook) << most.message.toStdString();
    EXPECT_EQ(most.workbook->sheets.size(), wb::kMaxSheets);
    EXPECT_EQ(column(most.workbook->sheets.back()), QStringList({"Kode", "A"}));
}

// A compound file's directory is read up to its bounds and refused past them: as many entries as
// the bound in a shallow tree, or a tree exactly as deep, nested or chained; one more refuses.
// The workbook read out of each is the one written, from the mini stream or from sectors of its
// own, in sectors of either size.
TEST(HostileWorkbooks, AnXlsDirectoryReadsUpToItsBoundsAndNoFurther) {
    // The entries from `first` to `last` as a balanced tree of siblings; returns its top entry.
    std::function<quint32(std::vector<ts::CompoundEntry>&, quint32, quint32)> balanced =
        [&](std::vector<ts::CompoundEntry>& entries, quint32 first, quint32 last) {
            if (first > last) return ts::kNoEntry;
            const quint32 middle = first + (last - first) / 2;
            entries[middle].left = middle > first ? balanced(entries, first, middle - 1) : ts::kNoEntry;
            entries[middle].right = balanced(entries, middle + 1, last);
            return middle;
        };
    auto shallow = [&](std::size_t total) {
        std::vector<ts::CompoundEntry> entries = entriesLinked(int(total) - 2, false);
        for (std::size_t n = 2; n < entries.size(); ++n) entries[n].right = ts::kNoEntry;
        entries[1].right = balanced(entries, 2, quint32(entries.size() - 1));
        return entries;
    };
    const QString tooMany = QStringLiteral("damaged compound file: a directory of more entries than a workbook holds");
    const QString tooDeep = QStringLiteral("damaged compound file: a directory deeper than a workbook's");
    // The root's child is one link deep, and each entry linked after it one more.
    const int deepest = int(wb::detail::kMaxDirectoryDepth) - 1;
    auto file = [](const std::vector<ts::CompoundEntry>& entries) { return ts::CompoundFile(entries).Bytes(); };
    const struct Case {
        const char* name;
        QByteArray bytes;
        QString refused;  // empty when it reads
    } cases[] = {
        {"as many entries as the bound", file(shallow(wb::detail::kMaxDirectoryEntries)), {}},
        {"one entry more", file(shallow(wb::detail::kMaxDirectoryEntries + 1)), tooMany},
        {"storages nested as deep as the bound", file(entriesLinked(deepest, true)), {}},
        {"one storage deeper", file(entriesLinked(deepest + 1, true)), tooDeep},
        {"siblings chained as deep as the bound", file(entriesLinked(deepest, false)), {}},
        {"one sibling further", file(entriesLinked(deepest + 1, false)), tooDeep},
        {"a workbook stream in sectors of its own", file(entriesLinked(3, true, 20000)), {}},
        {"4,096-byte sectors, the stream in the mini stream", ts::XlsFile(oneSheetStream(), 4096), {}},
        {"4,096-byte sectors, the stream in sectors of its own", ts::XlsFile(oneSheetStream(50000), 4096), {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("direktori.xls"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(c.bytes), c.bytes.size());
        }
        const wb::ReadResult read = wb::ReadWorkbook(path);
        if (!c.refused.isEmpty()) {
            EXPECT_FALSE(read.workbook);
            EXPECT_FALSE(read.forTheUser);
            EXPECT_EQ(read.message, QStringLiteral("the workbook could not be read: ") + c.refused);
            continue;
        }
        ASSERT_TRUE(read.workbook) << read.message.toStdString();
        ASSERT_EQ(read.workbook->sheets.size(), 1u);
        EXPECT_EQ(read.workbook->sheets[0].name, QStringLiteral("Data"));
        ASSERT_EQ(read.workbook->sheets[0].rows.size(), 2u);
        EXPECT_EQ(read.workbook->sheets[0].rows[1].at(0).toString(), QStringLiteral("A001"));
    }
}

// How an XML part's characters lie in its bytes.
enum class Form { Utf8, Utf8Mark, Utf16LeMark, Utf16BeMark, Utf16Le, Utf16Be, Utf32LeMark, Utf32Be };
const struct {
    Form form;
    const char* name;
} kForms[] = {
    {Form::Utf8, "UTF-8"},         {Form::Utf8Mark, "UTF-8 with a mark"},
    {Form::Utf16LeMark, "UTF-16LE with a mark"}, {Form::Utf16BeMark, "UTF-16BE with a mark"},
    {Form::Utf16Le, "UTF-16LE"},   {Form::Utf16Be, "UTF-16BE"},
    {Form::Utf32LeMark, "UTF-32LE with a mark"}, {Form::Utf32Be, "UTF-32BE"},
};

QByteArray encoded(const QString& text, Form form) {
    const QString marked = QChar(QChar::ByteOrderMark) + text;
    switch (form) {
        case Form::Utf8: return text.toUtf8();
        case Form::Utf8Mark: return marked.toUtf8();
        case Form::Utf16LeMark: return QStringEncoder(QStringConverter::Utf16LE).encode(marked);
        case Form::Utf16BeMark: return QStringEncoder(QStringConverter::Utf16BE).encode(marked);
        case Form::Utf16Le: return QStringEncoder(QStringConverter::Utf16LE).encode(text);
        case Form::Utf16Be: return QStringEncoder(QStringConverter::Utf16BE).encode(text);
        case Form::Utf32LeMark: return QStringEncoder(QStringConverter::Utf32LE).encode(marked);
        case Form::Utf32Be: return QStringEncoder(QStringConverter::Utf32BE).encode(text);
    }
    return {};
}

struct PartRead {
    std::string failure;  // empty when the part read to its end
    quint64 given = 0;    // bytes the part gave the reader
};

// The part read to its end as the readers read one, from bytes stored as they are.
PartRead readPart(const QByteArray& bytes) {
    quint64 left = wb::detail::kMaxPackage;
    wb::detail::XmlPart part(std::make_unique<wb::detail::PartStream>(
        bytes.constData(), quint64(bytes.size()), quint64(bytes.size()), false, &left));
    while (!part.reader().atEnd()) part.reader().readNext();
    PartRead read;
    try {
        part.Check();
    } catch (const std::exception& e) {
        read.failure = e.what();
    }
    read.given = wb::detail::kMaxPackage - left;
    return read;
}

// A DOCTYPE ends the part at its first bytes wherever it stands and however its characters are
// written, so that a DTD of any length is never read: what the part gives counts the bytes the
// reader took, and none of them is more than a read's worth past the DOCTYPE. The same text in a
// comment, a CDATA section or an instruction is no DOCTYPE.
TEST(XmlPartGuard, ADoctypeEndsThePartAtItsFirstBytesWhereverItStands) {
    const QString dtd = QStringLiteral("<!DOCTYPE a [") +
                        QStringLiteral("<!ENTITY e \"tertawa\">").repeated(200000) + QStringLiteral("]>");
    const QString declaration = QStringLiteral("<?xml version=\"1.0\"?>");
    const struct Case {
        const char* name;
        QString text;
        bool refused;
    } cases[] = {
        {"at the start", dtd + QStringLiteral("<a/>"), true},
        {"after the declaration, comments and instructions",
         declaration + QStringLiteral("\n<!-- <!DOCTYPE --><?pi <!DOCTYPE ?>\n") + dtd + QStringLiteral("<a/>"),
         true},
        {"after the root element", declaration + QStringLiteral("<a><b>x</b></a>") + dtd, true},
        {"inside the content", declaration + QStringLiteral("<a><b>x</b>") + dtd + QStringLiteral("</a>"), true},
        {"a declaration with no DOCTYPE", declaration + QStringLiteral("<a><!ENTITY e \"x\"></a>"), true},
        {"in a comment, a CDATA section and an instruction",
         declaration + QStringLiteral("<a><!--") + dtd + QStringLiteral("--><![CDATA[") + dtd +
             QStringLiteral("]]><?pi ") + dtd + QStringLiteral("?></a>"),
         false},
    };
    for (const auto& [form, formName] : kForms)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(formName) + ", " + c.name);
            const QByteArray bytes = encoded(c.text, form);
            const PartRead read = readPart(bytes);
            if (!c.refused) {
                EXPECT_EQ(read.failure, "");
                EXPECT_EQ(read.given, quint64(bytes.size()));
                continue;
            }
            EXPECT_EQ(read.failure, "an XML part declares a DOCTYPE");
            const qsizetype before = encoded(c.text.left(c.text.indexOf(QLatin1String("<!D")) < 0
                                                             ? c.text.indexOf(QLatin1String("<!E"))
                                                             : c.text.indexOf(QLatin1String("<!D"))),
                                             form)
                                         .size();
            EXPECT_LE(read.given, quint64(before) + 65536) << "of " << bytes.size();
        }
}

// The characters are read as the XML declaration says only when it names what the guard reads
// them as; an encoding in which a DOCTYPE may be written otherwise (UTF-7: "+ADw-!DOCTYPE") is
// refused, and so is one that would read the rest of the bytes in another width.
TEST(XmlPartGuard, TheDeclaredEncodingMustBeReadAsTheBytesAre) {
    const struct Case {
        const char* encoding;
        Form form;
        const char* failure;
    } cases[] = {
        {"UTF-8", Form::Utf8, ""},
        {"utf_8", Form::Utf8Mark, ""},
        {"ISO-8859-1", Form::Utf8, ""},
        {"windows-1252", Form::Utf8, ""},
        {"UTF-16", Form::Utf16LeMark, ""},
        {"UTF-16BE", Form::Utf16Be, ""},
        {"UTF-16", Form::Utf16Le, "an XML part in an encoding no workbook is written in"},
        {"UTF-16BE", Form::Utf16LeMark, "an XML part in an encoding no workbook is written in"},
        {"UTF-16", Form::Utf8, "an XML part in an encoding no workbook is written in"},
        {"UTF-8", Form::Utf32Be, "an XML part in an encoding no workbook is written in"},
        {"UTF-7", Form::Utf8, "an XML part in an encoding no workbook is written in"},
        {"Shift_JIS", Form::Utf8, "an XML part in an encoding no workbook is written in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><a>+ADw-!DOCTYPE a</a>")
                                 .arg(QLatin1String(c.encoding));
        EXPECT_EQ(readPart(encoded(text, c.form)).failure, c.failure);
    }
    EXPECT_EQ(readPart(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-7\"?><a/>")).failure,
              "an XML declaration names two encodings");
}

// What an element carries is counted as its characters pass, however they are written: an
// element may carry kMaxAttributes attributes, the elements a reader stands in may declare
// kMaxNamespaces namespaces together (a closed element's leave with it) and stand kMaxDepth
// deep; one more ends the part at that character, so the reader never sees the rest (here a
// read's worth past it). Quotes of the other kind, '>' and "/>" inside a value are no markup.
TEST(XmlPartGuard, AttributesNamespacesAndDepthAreBoundedAsTheCharactersPass) {
    const std::string attributes = "an XML element with more than 256 attributes";
    const std::string namespaces = "more than 256 XML namespaces declared at once";
    const std::string depth = "XML elements nested more than 1000 deep";
    const auto attributesOf = [](int count, const QString& value) {
        QString text;
        for (int n = 0; n < count; ++n) text += QStringLiteral(" a%1=%2").arg(n).arg(value);
        return text;
    };
    const auto declarations = [](int from, int count) {
        QString text;
        for (int n = from; n < from + count; ++n) text += QStringLiteral(" xmlns:p%1=\"urn:p%1\"").arg(n);
        return text;
    };
    // With the root, 999 elements deep.
    const QString nested = QStringLiteral("<a>").repeated(998);
    const QString closed = QStringLiteral("</a>").repeated(998);
    const struct Case {
        const char* name;
        QString text;
        std::string failure;  // empty when the part reads
        QString before;       // of the text, up to the character refused
    } cases[] = {
        {"256 attributes whose values hold quotes and markup",
         QStringLiteral("<r><c") + attributesOf(256, QStringLiteral("'\"&gt;/&gt; x=\"'")) + QStringLiteral("/></r>"),
         "", {}},
        {"257 attributes", QStringLiteral("<r><c") + attributesOf(257, QStringLiteral("\"1\"")) + QStringLiteral("/></r>"),
         attributes, QStringLiteral("<r><c") + attributesOf(256, QStringLiteral("\"1\""))},
        {"100,000 attributes", QStringLiteral("<r><c") + attributesOf(100000, QStringLiteral("\"1\"")) + QStringLiteral("/></r>"),
         attributes, QStringLiteral("<r><c") + attributesOf(256, QStringLiteral("\"1\""))},
        {"255 namespaces on the root and a default one inside",
         QStringLiteral("<r") + declarations(0, 255) + QStringLiteral("><c xmlns = 'urn:d'><d/></c></r>"), "", {}},
        {"and one more inside that",
         QStringLiteral("<r") + declarations(0, 255) + QStringLiteral("><c xmlns='urn:d'><d xmlns='urn:e'/></c></r>"),
         namespaces, QStringLiteral("<r") + declarations(0, 255) + QStringLiteral("><c xmlns='urn:d'><d xmlns=")},
        {"200 on the root and 56 on each of many elements side by side",
         QStringLiteral("<r") + declarations(0, 200) + QStringLiteral(">") +
             (QStringLiteral("<c") + declarations(200, 56) + QStringLiteral("><d/></c>")).repeated(100) +
             QStringLiteral("</r>"),
         "", {}},
        {"200 on the root and 57 inside",
         QStringLiteral("<r") + declarations(0, 200) + QStringLiteral("><c") + declarations(200, 57) +
             QStringLiteral("/></r>"),
         namespaces, QStringLiteral("<r") + declarations(0, 200) + QStringLiteral("><c") + declarations(200, 56)},
        {"1000 deep, with empty and closed elements at the bottom",
         QStringLiteral("<r>") + nested + QStringLiteral("<b/><b></b>").repeated(1000) + closed + QStringLiteral("</r>"),
         "", {}},
        {"1001 deep", QStringLiteral("<r>") + nested + QStringLiteral("<b><c></c></b>") + closed + QStringLiteral("</r>"),
         depth, QStringLiteral("<r>") + nested + QStringLiteral("<b><c")},
        {"a million deep", QStringLiteral("<r>") + QStringLiteral("<a>").repeated(1000000), depth,
         QStringLiteral("<r>") + nested + QStringLiteral("<a><a")},
    };
    for (const auto& [form, formName] : kForms)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(formName) + ", " + c.name);
            const QByteArray bytes = encoded(QStringLiteral("<?xml version=\"1.0\"?>") + c.text, form);
            const PartRead read = readPart(bytes);
            EXPECT_EQ(read.failure, c.failure);
            if (c.failure.empty()) {
                EXPECT_EQ(read.given, quint64(bytes.size()));
                continue;
            }
            const qsizetype before =
                encoded(QStringLiteral("<?xml version=\"1.0\"?>") + c.before, form).size();
            EXPECT_LE(read.given, quint64(before) + 65536) << "of " << bytes.size();
        }
    // Tags no writer makes are counted as well as the reader reads them, which stops at the
    // fault; the guard has read ahead of it, past names that end no value.
    for (const char* text : {"<r><c b><dd e='1'/></c></r>", "<r><c b/><dd e='1'/></r>", "<r><c b\"1\"><dd/></c></r>",
                             "<r><c b=1><dd/></c></r>", "<r><c xmlns:p\"1\" b><dd/></c></r>"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(readPart(QByteArray(text) + QByteArray("<x a='1'/>").repeated(1000)).failure, "");
    }
}

}  // namespace
