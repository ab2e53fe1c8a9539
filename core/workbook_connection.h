#pragma once
// The connection the import windows read a workbook through: they set ExcelFilePath, call
// OpenExcelConnection, list the sheets with ExcelConn.Tables() and read one sheet with
// OpenExcelRecordset("SELECT * FROM [" + sheet + "]"), its fields named by the sheet's first row.

#include <QString>
#include <QtGlobal>

#include "platform/workbook/workbook.h"

namespace core {

inline QString ExcelFilePath;                       // the workbook being imported, as chosen
inline platform::workbook::Connection ExcelConn;   // replaced by every OpenExcelConnection

// "DRIVER=Microsoft Excel Driver (*.xls);DBQ=" followed by the path.
QString ExcelConnectionString(const QString& path);
// Replaces ExcelConn with a connection on the workbook at `path` (read whole, the file closed
// again). Returns 0, or the number of the error that stopped it; ExcelConn is then not open.
// Never throws.
qint32 OpenExcelConnection(const QString& path);
// The connection OpenExcelConnection makes, without touching ExcelConn: for a read on another
// thread, followed and stopped through `control`, whose result the window's thread then puts in
// ExcelConn.
platform::workbook::Connection ReadExcelConnection(const QString& path,
                                                   platform::workbook::ReadControl* control = nullptr);
// Runs a query on ExcelConn. A failure (no open workbook, no such sheet) gives a recordset that
// is not open; its Error() says why.
platform::workbook::Recordset OpenExcelRecordset(const QString& query);

}  // namespace core
