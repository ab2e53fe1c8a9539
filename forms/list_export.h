#pragma once
// The export of a list window: the rows its filters select, written as a new workbook with the
// column titles in row 1, opened with the desktop's program for it.

#include <QString>
#include <vector>

#include "core/statement.h"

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
QString ExportList(const ExportRequest& request);

}  // namespace forms
