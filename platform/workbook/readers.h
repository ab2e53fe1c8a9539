#pragma once
// The format readers behind ReadWorkbook. Each fills a Workbook from the file's bytes or throws
// ReadFailure; cells keep their kinds as workbook.h describes.

#include <QBuffer>
#include <QByteArray>
#include <QDate>
#include <QXmlStreamReader>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/workbook/workbook.h"

namespace platform::workbook::detail {

// A file that could not be read; what() says why in a few words of English, for the log line.
struct ReadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A file refused for a reason the user can act on; what() is the whole message, in Indonesian
// and UTF-8, shown as it stands.
struct Refusal : ReadFailure {
    using ReadFailure::ReadFailure;
};

// The longest text a cell of a spreadsheet program holds; longer texts are cut there.
constexpr qsizetype kMaxText = 32767;

// The largest part taken out of a package; a sheet of 200,000 full rows is far smaller.
constexpr quint64 kMaxPart = quint64(256) << 20;
constexpr const char* kPartTooLarge =
    "Buku kerja ini terlalu besar untuk diimpor: salah satu bagiannya berisi lebih dari 256 MB.";

// Every workbook a spreadsheet program saves has a sheet; none means that the part listing them
// is missing or unreadable.
constexpr const char* kNoSheets = "Berkas buku kerja ini rusak: daftar lembarnya tidak ditemukan.";

// Gathers the filled cells of one sheet as they come, in any order, and holds to the limits of
// workbook.h: a cell past kMaxRows or kMaxColumns is not kept but marks the sheet as refused, and
// more than kMaxCells filled cells in one workbook stop the reading (the budget is shared by all
// the sheets of a workbook). Only cells that were put take room; the grid is never allocated.
class SheetBuilder {
public:
    SheetBuilder(QString name, std::size_t* cellBudget);

    // A later value for the same cell replaces the earlier one; a null value empties the cell.
    void Put(qint64 row, qint64 column, QVariant value);
    // The sheet, its rows from the first row of the sheet, each as long as its last filled cell.
    Sheet Finish();

private:
    struct Entry {
        qint32 row;
        qint32 column;
        QVariant value;
    };
    QString name_;
    std::size_t* budget_;
    std::vector<Entry> entries_;
    qint64 farRow_ = -1;  // the first cell found beyond the limits, if any
    qint64 farColumn_ = -1;
};

// One XML part of a package, read a few kilobytes at a time rather than decoded whole, and
// standing on its root element once made. No spreadsheet program writes a DOCTYPE, and the
// entities one declares are how a few kilobytes ask for gigabytes: a part that has one is refused
// as damaged (ReadFailure) before anything of it is expanded.
class XmlPart {
public:
    explicit XmlPart(QByteArray bytes);
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;
    QXmlStreamReader& reader() { return xml_; }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QXmlStreamReader xml_;
};

// Which zip-packaged workbook the bytes hold: Xlsx, Ods or Unknown.
Format DetectZipFormat(const QByteArray& bytes);
// .xlsx from its parts.
Workbook ReadXlsx(const QByteArray& bytes);
// .ods from its content.xml.
Workbook ReadOds(const QByteArray& bytes);
// .xls (the BIFF8 workbook stream of Excel 97 and later).
Workbook ReadXls(const QByteArray& bytes);

// Whether the bytes hold a zip package whose directory can be read.
bool ZipDirectoryReadable(const QByteArray& bytes);
// One part of a zip package, whole; throws ReadFailure when the package has no such part or it
// is damaged, and Refusal (kPartTooLarge) when it holds more than kMaxPart.
QByteArray ZipPart(const QByteArray& package, const std::string& name);

// What a number format shows of a number.
enum class NumberKind { Plain, Date, Time, DateTime };
// Reads a number format's pattern ("m/d/yyyy", "[h]:mm", "#,##0") or, when the pattern is empty,
// the built-in format number.
NumberKind KindOfNumberFormat(const QString& pattern, std::size_t builtinId);
// An ISO date ("2010-03-05") or moment ("2010-03-05T14:30:00", fractions dropped) as a QDate, or
// as a QDateTime when it has a time of day; null when it is neither.
QVariant IsoDateValue(const QString& text);
// A spreadsheet serial day number as the kind of cell it shows, counted from the origin day.
QVariant SerialToValue(double serial, NumberKind kind, const QDate& origin);

// The unreadable cells' reasons, shared by the readers.
QVariant NoSavedResult();
QVariant ErrorResult(const QString& errorText);  // "#DIV/0!", "#N/A", ...

}  // namespace platform::workbook::detail
