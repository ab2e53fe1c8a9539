#pragma once
// The format readers behind ReadWorkbook. Each fills a Workbook from the file's bytes or throws
// ReadFailure; cells keep their kinds as workbook.h describes.

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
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

// A read stopped by its ReadControl.
struct Stopped : ReadFailure {
    Stopped() : ReadFailure("the read was stopped") {}
};
// Throws Stopped once `control`, when there is one, has been stopped.
inline void CheckStopped(const ReadControl* control) {
    if (control && control->Stopped()) throw Stopped();
}

// The longest text a cell of a spreadsheet program holds; longer texts are cut there.
constexpr qsizetype kMaxText = 32767;

// The largest part taken out of a package; a sheet of 200,000 full rows is far smaller.
constexpr quint64 kMaxPart = quint64(256) << 20;
constexpr const char* kPartTooLarge =
    "Buku kerja ini terlalu besar untuk diimpor: salah satu bagiannya berisi lebih dari 256 MB.";
// What the parts read of one package may hold together: parts each under kMaxPart would
// otherwise hold as much as they like between them.
constexpr quint64 kMaxPackage = 2 * kMaxPart;
constexpr const char* kPackageTooLarge =
    "Buku kerja ini terlalu besar untuk diimpor: isinya lebih dari 512 MB setelah dibuka.";
// The largest file read: no package gives more than kMaxPackage, and an .xls holds its one part
// (its workbook stream, held to kMaxPart) uncompressed.
constexpr quint64 kMaxFile = kMaxPackage;
constexpr const char* kFileTooLarge =
    "Buku kerja ini terlalu besar untuk diimpor: berkasnya lebih dari 512 MB.";

// Every workbook a spreadsheet program saves has a sheet; none means that the part listing them
// is missing or unreadable.
constexpr const char* kNoSheets = "Berkas buku kerja ini rusak: daftar lembarnya tidak ditemukan.";

// What the sheets of one workbook may hold together (workbook.h), taken from as they are read.
struct WorkbookBudget {
    std::size_t sheets = kMaxSheets;
    std::size_t cells = kMaxCells;
    quint64 characters = kMaxCharacters;
};
// Why a workbook holding more cells than kMaxCells is refused; thrown as a Refusal.
std::string TooManyCells();

// Gathers the filled cells of one sheet as they come, in any order, and holds to the limits of
// workbook.h: a cell past kMaxRows or kMaxColumns is not kept but marks the sheet as refused;
// a sheet past kMaxSheets, more than kMaxCells filled cells or more than kMaxCharacters of text
// in one workbook stop the reading (Refusal), the budget being shared by all its sheets. Only
// cells that were put take room; the grid is never allocated.
class SheetBuilder {
public:
    SheetBuilder(QString name, WorkbookBudget* budget);

    // A later value for the same cell replaces the earlier one; a null value empties the cell.
    void Put(qint64 row, qint64 column, QVariant value);
    // The value in each cell of `rows` rows and `columns` columns from (row, column), each copy
    // counted as a cell of its own; checked against the limits before any is put.
    void PutRepeated(qint64 row, qint64 column, qint64 rows, qint64 columns, const QVariant& value);
    // The sheet, its rows from the first row of the sheet, each as long as its last filled cell.
    Sheet Finish();

private:
    struct Entry {
        qint32 row;
        qint32 column;
        QVariant value;
    };
    // Takes `copies` cells of `value` from the budget, or refuses the workbook.
    void take(quint64 copies, const QVariant& value);

    QString name_;
    WorkbookBudget* budget_;
    std::vector<Entry> entries_;
    qint64 farRow_ = -1;  // the first cell found beyond the limits, if any
    qint64 farColumn_ = -1;
};

// A part's bytes as they inflate, a piece at a time, for an XML reader. The bytes are counted as
// they come: a part that gives more than its package's directory says it holds (never more than
// kMaxPart), or more than its package has left, stops there, so no part takes more memory than
// the pieces being read. With a control, each piece is added to what it has read, and a stopped
// control ends the bytes before the next piece is inflated.
class PartStream : public QIODevice {
public:
    // `bytes`, `packed` long, stored as they are or deflated; `unpacked` what the directory says
    // they stand for; `left` the bytes the package may still give, taken from as they come. The
    // bytes and `left` must outlive the stream.
    PartStream(const char* bytes, quint64 packed, quint64 unpacked, bool deflated, quint64* left,
               ReadControl* control = nullptr);
    ~PartStream() override;
    bool isSequential() const override { return true; }
    // Why the bytes stopped before their end, in a few words of English; empty while they have
    // not.
    const std::string& Failure() const { return failure_; }
    // Whether they stopped because the package gave all it may (kMaxPackage).
    bool PackageTooLarge() const { return packageTooLarge_; }
    // Whether they stopped because the control was stopped.
    bool Stopped() const { return stopped_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Inflater;
    std::unique_ptr<Inflater> inflater_;  // null for stored bytes
    const char* bytes_;
    quint64 packed_;
    quint64 unpacked_;
    quint64* left_;
    ReadControl* control_;
    quint64 given_ = 0;  // bytes read out so far
    bool ended_ = false;
    bool packageTooLarge_ = false;
    bool stopped_ = false;
    std::string failure_;
};

// What the elements of one XML part may carry. Qt's reader compares each attribute of an element
// with every one before it (100,000 on one element held it for 20 seconds), looks a prefix up
// through every namespace declared around it, and keeps a record for each element it stands in;
// a cell carries a handful of attributes and the root of an .ods some 40 namespace declarations,
// and no sheet nests its elements more than a few dozen deep. At these bounds a part reads at
// about half the speed of an ordinary sheet, byte for byte.
constexpr int kMaxAttributes = 256;  // on one element, namespace declarations included
constexpr int kMaxNamespaces = 256;  // declared on the elements a reader stands in, together
constexpr int kMaxDepth = 1000;      // elements one inside another

// One XML part of a package, read as it inflates rather than inflated and decoded whole. No
// spreadsheet program writes a DOCTYPE, and the entities one declares are how a few kilobytes ask
// for gigabytes: the part's characters are looked at before the reader gets them, and the part
// ends at the first bytes of a DOCTYPE, wherever it stands, so no declaration of one is ever read
// (Check then throws ReadFailure). So does a part whose XML declaration names an encoding other
// than those spreadsheet programs write (UTF-8 and the like, UTF-16, UTF-32), and a part past
// kMaxAttributes, kMaxNamespaces or kMaxDepth, at the character that goes past it.
class XmlPart {
public:
    explicit XmlPart(std::unique_ptr<PartStream> stream);
    ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;
    QXmlStreamReader& reader() { return xml_; }
    // Throws when the reading stopped on a fault: Stopped when its control was stopped, Refusal
    // (kPackageTooLarge) when the package gave all it may, ReadFailure for the part's bytes (damaged, more of them than the package says,
    // a DOCTYPE), else ReadFailure for the XML's.
    void Check() const;

private:
    class Guard;
    std::unique_ptr<PartStream> stream_;
    std::unique_ptr<Guard> guard_;
    QXmlStreamReader xml_;
};

// A zip package whose directory has been checked: every entry stored or deflated, lying inside
// the file, and claiming no more than its compressed bytes can give (a reader that makes room for
// what an entry claims would let a few changed bytes in a small file ask for gigabytes); no part
// named twice, however its names are written, and each entry named alike in the directory and in
// its own header. Throws ReadFailure when it is not so. The bytes must outlive the package, and
// the control, when there is one, too: the package expects its XML parts' sizes on it, and every
// part read is added to it and stops with it (Stopped).
class ZipPackage {
public:
    explicit ZipPackage(const QByteArray& bytes, ReadControl* control = nullptr);
    // A part whole, by its path in the package; nothing when the package has no such part.
    // Throws Refusal for a part of more than kMaxPart (kPartTooLarge) or one past what the
    // package may still give (kPackageTooLarge), and ReadFailure for a damaged one.
    std::optional<QByteArray> Part(const QString& path) const;
    // An XML part, read as it inflates; nothing when the package has no such part. Throws as
    // Part does.
    std::unique_ptr<XmlPart> Xml(const QString& path) const;

    struct Entry {
        std::string name;
        quint32 method;    // 0 stored, 8 deflated
        quint64 packed;    // bytes in the file
        quint64 unpacked;  // bytes the directory says it holds
        quint64 data;      // where its bytes begin in the file
    };

private:
    const Entry* find(const QString& path) const;

    const QByteArray& zip_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> byName_;  // each entry's place, by its name
    mutable quint64 left_ = kMaxPackage;  // what the parts read may still hold together
    ReadControl* control_;
};

// What the directory of an .xls's compound file may hold: a workbook's holds about a dozen
// entries (a few dozen with macros or embedded objects), its tree a few levels deep. Depth counts
// every link from the root, to a sibling as to a child, as a library walking it recurses.
constexpr std::size_t kMaxDirectoryEntries = 1024;
constexpr std::size_t kMaxDirectoryDepth = 256;
// Looks over the compound file of an .xls from its own sectors before any library reads it: its
// header, the FAT and the list of its sectors, the directory and the chains of the streams its
// tree reaches, each sector in one chain at most, no chain looping or leaving the file or its
// mini stream, the directory within the bounds above with no loop and no entry linked twice.
// Throws ReadFailure (a damaged workbook) when it is not so.
void CheckCompoundFile(const QByteArray& file);

// Which zip-packaged workbook the bytes hold: Xlsx, Ods or Unknown.
Format DetectZipFormat(const QByteArray& bytes);
// .xlsx from its parts. Each reader, given a control, says on it how far it has read and throws
// Stopped within a piece once it is stopped (workbook.h).
Workbook ReadXlsx(const QByteArray& bytes, ReadControl* control = nullptr);
// .ods from its content.xml.
Workbook ReadOds(const QByteArray& bytes, ReadControl* control = nullptr);
// .xls (the BIFF8 workbook stream of Excel 97 and later).
Workbook ReadXls(const QByteArray& bytes, ReadControl* control = nullptr);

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
// A spreadsheet serial day number as the kind of cell it shows, counted from the origin day; one
// that is not finite as NumberValue gives it.
QVariant SerialToValue(double serial, NumberKind kind, const QDate& origin);

// The unreadable cells' reasons, shared by the readers.
QVariant NoSavedResult();
// A number past the largest a cell can hold (1e309, or an infinity a file stores): no program
// keeps it, and reading it as any other number would import what the file does not say.
QVariant TooLargeNumber();
// A cell marked as a number that holds none (a decimal comma, "nan", a number too small to hold,
// a NaN's eight bytes): reading it as zero would import what the file does not say.
QVariant UnreadableNumber();
// A number as a cell: itself when finite, TooLargeNumber() when infinite, and UnreadableNumber()
// when it is not a number at all (NaN), in every format alike.
QVariant NumberValue(double value);
// A number written as text in an XML part ("150000", "1.5E+3"), as a cell as NumberValue gives
// it; a number too large for a double is TooLargeNumber(), any other text UnreadableNumber().
QVariant NumberFromText(QStringView text);
QVariant ErrorResult(const QString& errorText);  // "#DIV/0!", "#N/A", ...

}  // namespace platform::workbook::detail
