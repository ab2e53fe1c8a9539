#pragma once
// The work of a list export, apart from any window: the rows of the list's statement read into
// memory in one pass, then written as a new workbook that takes its name only when whole. The
// window that runs it keeps the cursor, the progress and the messages (forms/list_export.h).

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/read_outcome.h"
#include "core/statement.h"
#include "platform/workbook/writer.h"

namespace db {
class Connection;
}

namespace forms {

struct ExportColumn {
    QString title;  // row 1
    QString field;  // the column of the statement's rows that fills it (any letter case)
};

struct ExportRequest {
    QString listName;        // names the file, with the time
    core::Statement rows;    // the list's fill statement for the current filter texts
    std::vector<ExportColumn> columns;
};

// The rows of an export as they were read: the cells' UTF-8 texts one after another, each after
// its length, in blocks that are never moved once filled. A row takes about the bytes of its
// texts (no string object per cell), and growing never copies what is already held, so the
// buffer of a hundred thousand bills is about the size of their texts at its peak too.
class ExportRows {
public:
    explicit ExportRows(std::size_t columns);
    ExportRows(ExportRows&&) noexcept;
    ExportRows& operator=(ExportRows&&) noexcept;
    ~ExportRows();

    void Add(const std::vector<QByteArrayView>& cells);
    qint64 Rows() const { return rows_; }
    // Calls row(cells) for every row in the order they were added.
    void ForEach(const std::function<void(const std::vector<QByteArrayView>&)>& row) const;

private:
    struct Block;
    std::size_t columns_;
    std::vector<Block> blocks_;
    qint64 rows_ = 0;
};

// Every row of the request's statement on `connection`, in one pass; nothing when the statement
// cannot run or a row cannot be read (`failure` then says why): a workbook of titles alone, or
// of some rows, would say the list holds no more when it was not read at all. The file is held
// only while this runs: the statement has ended when it returns.
std::optional<ExportRows> ReadExportRows(db::Connection& connection, const ExportRequest& request,
                                         core::ReadFailure* failure);

// How many rows go out between two calls of the progress: often enough for a bar to move
// smoothly, seldom enough that showing it costs nothing beside the writing.
inline constexpr qint64 kExportRowsPerStep = 500;

// Writes the rows under the columns' titles as a new workbook at `path` and names it. Calls
// `progress` with the rows written so far after every kExportRowsPerStep, and with the whole count
// once every row is handed over, on the thread it runs on; it touches no database, so it may run on any thread once the rows are read. The rows are
// let go before the file is saved. False when the workbook could not be written: nothing is
// left on the disk then, and `failure` says why.
bool WriteExportWorkbook(const QString& path, const std::vector<ExportColumn>& columns,
                         ExportRows rows, const std::function<void(qint64)>& progress,
                         platform::workbook::SaveFailure* failure);

}  // namespace forms
