#pragma once
// The export of a list window: the rows its filters select, written as a new workbook with the
// column titles in row 1, opened with the desktop's program for it.

#include <QString>
#include <functional>

#include "forms/list_export_engine.h"

class QWidget;

namespace forms {

// Writes the workbook of the rows `request` selects in the database file at `databaseFile` into
// the user's documents folder and opens it. Returns the status-line text that says where the file is,
// or an empty text when nothing was written (a message has said why). The desktop is asked for a
// program apart from the window; when it answers that it has none, `noProgram` is called on the
// window's thread with the status-line text that says so first (never once `window` is gone).
//
// The rows are read first, in one pass, on a connection of the export's own to that file, opened
// for the read (waiting as long as a read the user pressed for a file another program holds) and
// closed after it, and the file is let go before the workbook is written:
// another desk's write waits at most that pass, and the workbook holds the rows as they were at
// one moment. The read and then the workbook are done apart from the window, which stays painted
// meanwhile and takes no input; the wait cursor shows throughout, and past a moment a progress
// dialog over `window` follows the rows written and the file saved.
QString ExportList(const ExportRequest& request, const QString& databaseFile, QWidget* window = nullptr,
                   std::function<void(const QString& said)> noProgram = {});

// Called on the window's thread with the number of rows written so far: first with 0 once the
// rows are read and the file let go, then after each part of the workbook written, and with the
// whole count once every row is handed over (tests watch the database meanwhile). Null removes
// it; returns the one it replaces.
using ExportWritingWatch = std::function<void(qint64 rowsWritten)>;
ExportWritingWatch SetExportWritingWatch(ExportWritingWatch watch);

// Called on the reading thread once the export's own connection is open, before the rows are read
// (with false; tests hold the read there), and once the read has ended and the file is let go
// (with true; the benchmark times the read there). Null removes it; returns the one it replaces.
using ExportReadingWatch = std::function<void(bool rowsRead)>;
ExportReadingWatch SetExportReadingWatch(ExportReadingWatch watch);

}  // namespace forms
