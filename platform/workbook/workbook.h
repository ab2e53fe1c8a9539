#pragma once
// Workbooks as data sources: a workbook is read whole when it is opened (and the file closed
// again); each sheet is a table whose first row names the fields and whose later rows are the
// records. .xlsx and .ods are read with liborcus, .xls with FreeXL; the file's content decides
// which, not its name.
//
// Every cell keeps its own kind, whatever the other cells of its column hold:
//   empty    -> null QVariant
//   text     -> QString
//   number   -> double
//   date     -> QDate (no time of day), QDateTime (with one), QTime (a time alone)
//   boolean  -> bool

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform::workbook {

using Row = std::vector<QVariant>;

struct Sheet {
    QString name;
    // From the sheet's first row and column; a row may be shorter than others.
    std::vector<Row> rows;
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
};

enum class Format { Unknown, Xlsx, Ods, Xls };
// The workbook format of a file by its first bytes (and, for zip files, their content).
Format DetectFormat(const QString& path);

struct ReadResult {
    std::shared_ptr<const Workbook> workbook;  // null on failure
    int error = kNoError;
    QString message;
};
// Reads a whole workbook.
ReadResult ReadWorkbook(const QString& path);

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

    // Reads the workbook; returns 0 or the error number. Never throws.
    int Open(const QString& connectionString);
    bool IsOpen() const { return workbook_ != nullptr; }
    QString ConnectionString() const { return connectionString_; }
    int LastErrorNumber() const { return error_; }
    QString LastError() const { return message_; }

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
    QString message_;
};

}  // namespace platform::workbook
