/*
 * Opens the workbook the import windows read, through a connection string naming the Excel driver
 * and the path.
 */
#include "core/workbook_connection.h"

namespace core {

QString ExcelConnectionString(const QString& path) {
    return QStringLiteral("DRIVER=Microsoft Excel Driver (*.xls);DBQ=") + path;
}

qint32 OpenExcelConnection(const QString& path) {
    // The old connection is dropped before the new one is read, not kept alongside it during the
    // read.
    ExcelConn = platform::workbook::Connection();
    ExcelConn = ReadExcelConnection(path);
    return ExcelConn.LastErrorNumber();
}

platform::workbook::Connection ReadExcelConnection(const QString& path,
                                                   platform::workbook::ReadControl* control) {
    platform::workbook::Connection connection;
    connection.Open(ExcelConnectionString(path), control);
    return connection;
}

platform::workbook::Recordset OpenExcelRecordset(const QString& query) {
    return ExcelConn.Execute(query);
}

}  // namespace core
