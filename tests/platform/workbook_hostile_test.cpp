// Workbooks made to hurt: entities that expand a few kilobytes into gigabytes, parts that
// inflate past what a reader keeps, a NUL in a cell. Each is read as an import reads it, in a
// child process whose address space is held to a limit (RLIMIT_AS), and must end refused with a
// message within that limit; a part just under the cap is read within it.

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "core/import_rows.h"
#include "core/workbook_connection.h"
#include "platform/workbook/readers.h"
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

// How the workbook ended, read as an import reads it: the open's message when it was refused,
// else the first refusal of a row (every column taken as a text field), else "read".
QString readAsAnImport(const QString& path) {
    if (core::OpenExcelConnection(path) != 0)
        return (core::ExcelConn.LastErrorIsForTheUser() ? QStringLiteral("for the user: ")
                                                        : QStringLiteral("for the log: ")) +
               core::ExcelConn.LastError();
    for (const QString& sheet : core::ExcelConn.Tables()) {
        wb::Recordset rows = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [%1]").arg(sheet));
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
[[noreturn]] void readUnderLimit(const QString& path, const QString& expected) {
    if (!kSanitized) {
        const rlimit limit{addressSpace() + kMemoryBudget, addressSpace() + kMemoryBudget};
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

TEST(HostileWorkbooks, EachEndsRefusedWithAMessageWithinAMemoryLimit) {
    const QString doctype = QStringLiteral("for the log: the workbook could not be read: an XML part declares a DOCTYPE");
    const QString tooLarge = QStringLiteral("for the user: ") + QString::fromUtf8(wb::detail::kPartTooLarge);
    struct Case {
        const char* name;
        std::function<QByteArray()> workbook;
        QString expected;
    };
    const Case cases[] = {
        {"nested internal entities", [] { return xlsx(nestedEntities()); }, doctype},
        {"one entity a million times (quadratic blow-up)", [] { return xlsx(quadraticBlowUp()); }, doctype},
        {"an external entity", [] { return xlsx(externalEntity()); }, doctype},
        {"a DOCTYPE in the shared texts",
         [] {
             return xlsx(kXmlDeclaration + kSheetStart + kSheetEnd,
                         kXmlDeclaration + "<!DOCTYPE sst [<!ENTITY k \"Kode\">]><sst "
                                           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                           "<si><t>&k;</t></si></sst>");
         },
         doctype},
        {"a DOCTYPE in an .ods",
         [] {
             return odsWithContent(kXmlDeclaration + "<!DOCTYPE office:document-content [<!ENTITY a \"" +
                                   QByteArray(4000, 'a') + "\">]>" + kOdsContentStart +
                                   "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" +
                                   QByteArray("&a;").repeated(1000000) +
                                   "</text:p></table:table-cell></table:table-row>" + kOdsContentEnd);
         },
         doctype},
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
        {"a NUL escape in a code",
         [] {
             return xlsx(kXmlDeclaration + kSheetStart +
                         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>NUL_x0000_TAIL</t></is></c></row>" +
                         kSheetEnd);
         },
         QStringLiteral("row refused: Sel A2 (Kode) berisi karakter yang tidak bisa ditampilkan.")},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("hostile.bin"));
        {
            const QByteArray bytes = c.workbook();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        EXPECT_EXIT(readUnderLimit(path, c.expected), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
