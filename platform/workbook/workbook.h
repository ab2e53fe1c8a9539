#pragma once
// Workbooks as data sources: a workbook is read whole when it is opened (and the file closed
// again); each sheet is a table whose first row names the fields and whose later rows are the
// records. .xlsx and .ods are read from their XML parts (the zip package opened here, its parts
// inflated with zlib), .xls (Excel 97 and later) from its records (the compound file opened with
// libgsf); the file's content decides which, not its name. A part of more than 256 MB refuses
// the workbook, and so does an XML part declaring a DOCTYPE, as a damaged one.
//
// Every cell keeps its own kind, whatever the other cells of its column hold:
//   empty      -> null QVariant (an empty text is an empty cell)
//   text       -> QString (line breaks and runs of blanks kept)
//   number     -> double (currency and percentage cells too: 0.15 for 15%)
//   date       -> QDate (no time of day), QDateTime (with one), QTime (a time alone)
//   boolean    -> bool
//   unreadable -> UnreadableCell: the cell holds something whose value is not in the file (a
//                 formula saved without its result) or is no value (a formula whose result is an
//                 error such as #DIV/0!). It is never empty, so an import can tell it from an
//                 empty cell and refuse the row, naming the cell (Recordset::CellAddress).
// A formula cell reads as its saved result, of whichever kind above.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <memory>
#include <vector>

namespace platform::workbook {

// What an import can hold. A sheet with a filled cell past these is refused when it is queried
// (kSheetTooLarge, its message naming the cell); a workbook with more filled cells than
// kMaxCells is refused when it is opened. No import table is wider than a few dozen columns,
// and the largest a school keeps (a year's bills) is about 100,000 rows.
constexpr int kMaxRows = 200000;
constexpr int kMaxColumns = 256;  // A to IV
constexpr std::size_t kMaxCells = 4000000;
// A workbook of more sheets, or whose cells hold more characters of text together (each cell
// counted, however the file stores it: once for many cells, or repeated), is refused when it is
// opened. The characters are about what the parts of the largest workbook read (512 MB) hold.
constexpr std::size_t kMaxSheets = 1000;
constexpr quint64 kMaxCharacters = 512'000'000;

struct UnreadableCell {
    QString reason;  // Indonesian, to follow "tidak dapat dibaca: "
};
bool IsUnreadable(const QVariant& cell);
// The reason of an unreadable cell, empty for any other.
QString UnreadableReason(const QVariant& cell);
// A cell's name as a spreadsheet shows it, from its 0-based row and column: (4, 2) -> "C5".
QString CellAddress(int row, int column);

using Row = std::vector<QVariant>;

struct Sheet {
    QString name;
    // From the sheet's first row and column; a row may be shorter than others.
    std::vector<Row> rows;
    // Why the sheet cannot be queried (too large), empty when it can.
    QString refusal;
};

struct Workbook {
    std::vector<Sheet> sheets;  // in workbook order
};

// Why an open failed; 0 is success.
enum ErrorNumber : int {
    kNoError = 0,
    kNoFileNamed = 1,    // the connection string names no file
    kFileNotFound = 2,   // nothing at the path, or not a file
    kNotAWorkbook = 3,   // a file of some other kind
    kUnreadable = 4,     // a workbook that could not be read (damaged, locked)
    kNotOpen = 5,        // a query on a connection that is not open
    kNoSuchSheet = 6,    // a query naming a sheet the workbook does not hold
    kBadQuery = 7,       // a query other than SELECT * FROM [sheet]
    kSheetTooLarge = 8,  // a sheet with filled cells beyond kMaxRows or kMaxColumns
    kStopped = 9,        // a read stopped by its ReadControl
};

// Follows a read running apart from the window's thread and stops it. The readers add up what
// they will read of the workbook's parts (Total: the sizes a package's directory gives its XML
// parts, twice an .xls's workbook stream, which is walked twice) and what they have read of it so
// far (Done), a piece at a time; they look at Stop() as often (every piece of a part inflated,
// every 64 KB of records), so a read stopped ends within a piece, whatever the file holds.
class ReadControl {
public:
    // May be called from any thread.
    void Stop() { stopped_.store(true, std::memory_order_relaxed); }
    bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }
    quint64 Done() const { return done_.load(std::memory_order_relaxed); }
    quint64 Total() const { return total_.load(std::memory_order_relaxed); }

    // For the readers.
    void Expect(quint64 bytes) { total_.fetch_add(bytes, std::memory_order_relaxed); }
    void Read(quint64 bytes) { done_.fetch_add(bytes, std::memory_order_relaxed); }

private:
    std::atomic<bool> stopped_{false};
    std::atomic<quint64> done_{0};
    std::atomic<quint64> total_{0};
};

enum class Format { Unknown, Xlsx, Ods, Xls };
// The workbook format of a file by its first bytes (and, for zip files, their content).
Format DetectFormat(const QString& path);

struct ReadResult {
    std::shared_ptr<const Workbook> workbook;  // null on failure
    int error = kNoError;
    QString message;
    bool forTheUser = false;  // the message is one to show as it stands (Indonesian)
};
// Reads a whole workbook. With a control, the read can be stopped (kStopped) and followed.
ReadResult ReadWorkbook(const QString& path, ReadControl* control = nullptr);

// The rows of one sheet. Starts before the first record: Next() moves to it.
class Recordset {
public:
    Recordset() = default;  // not open

    bool IsOpen() const { return sheet_ != nullptr; }
    int ErrorNumber() const { return error_; }
    QString Error() const { return message_; }

    int FieldCount() const { return int(fields_.size()); }
    QString FieldName(int index) const;
    // Letter case ignored; -1 when the sheet has no such field.
    int FieldIndex(const QString& name) const;
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
    int RecordCount() const { return recordCount_; }

    // Moves to the next record; false past the last one.
    bool Next();
    // The current record's cell; null for an empty cell, an unknown field or no current record.
    QVariant Value(int index) const;
    QVariant Value(const QString& name) const { return Value(FieldIndex(name)); }
    // The sheet's name for the current record's cell of a field ("C5"); empty when there is none.
    QString CellAddress(int index) const;
    // The row number the spreadsheet shows for the current record; 0 when there is none.
    int SheetRow() const;

private:
    friend class Connection;
    static Recordset Failed(int error, const QString& message);

    std::shared_ptr<const Workbook> workbook_;  // keeps the sheet alive
    const Sheet* sheet_ = nullptr;
    QStringList fields_;
    int firstRecord_ = 0;   // index into sheet_->rows
    int firstColumn_ = 0;
    int recordCount_ = 0;
    int current_ = -1;      // record number, -1 before the first
    int error_ = kNoError;
    QString message_;
};

// A workbook opened by a connection string whose DBQ= item names the file (everything after
// "DBQ=" up to the end, so a path may hold ';'). Copies share the workbook.
class Connection {
public:
    Connection() = default;  // not open

    // Reads the workbook; returns 0 or the error number. Never throws. With a control, the read
    // can be stopped (kStopped) and followed, from another thread.
    int Open(const QString& connectionString, ReadControl* control = nullptr);
    bool IsOpen() const { return workbook_ != nullptr; }
    QString ConnectionString() const { return connectionString_; }
    int LastErrorNumber() const { return error_; }
    QString LastError() const { return message_; }
    // Whether LastError() is written for the user, in Indonesian, to be shown as it stands (a
    // workbook refused for a reason the user can act on), rather than a few words for the log.
    bool LastErrorIsForTheUser() const { return forTheUser_; }

    // The sheet names in workbook order.
    QStringList Tables() const;
    // Runs "SELECT * FROM [sheet]"; the sheet is found without regard to letter case, with or
    // without a trailing "$". A failure gives a recordset that is not open and says why.
    Recordset Execute(const QString& query) const;

    static QString FileFromConnectionString(const QString& connectionString);

private:
    std::shared_ptr<const Workbook> workbook_;
    QString connectionString_;
    int error_ = kNoError;
    bool forTheUser_ = false;
    QString message_;
};

}  // namespace platform::workbook

Q_DECLARE_METATYPE(platform::workbook::UnreadableCell)
