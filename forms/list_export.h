#pragma once
// The export of a list window: the rows its filters select, written as a new workbook with the
// column titles in row 1, opened with the desktop's program for it.

#include <QString>
#include <functional>
#include <vector>

#include "core/statement.h"

class QWidget;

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

// Writes the workbook into the user's documents folder and opens it. Returns the status-line text
// that says where the file is, or an empty text when nothing was written (a message has said why).
//
// The rows are read first, in one pass, and the database file is let go before the workbook is
// written: another desk's write waits at most that pass, and the workbook holds the rows as they
// were at one moment. The wait cursor shows throughout, and past a moment a progress dialog over
// `window` counts the rows written.
QString ExportList(const ExportRequest& request, QWidget* window = nullptr);

// Called with the number of rows written so far: first with 0 once the rows are read and the file
// let go, then after each part of the workbook written (tests watch the database meanwhile).
// Null removes it; returns the one it replaces.
using ExportWritingWatch = std::function<void(qint64 rowsWritten)>;
ExportWritingWatch SetExportWritingWatch(ExportWritingWatch watch);

}  // namespace forms
