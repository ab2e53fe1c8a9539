#include "core/workbook_connection.h"

namespace core {

QString ExcelConnectionString(const QString& path) {
    return QStringLiteral("DRIVER=Microsoft Excel Driver (*.xls);DBQ=") + path;
}

qint32 OpenExcelConnection(const QString& path) {
    ExcelConn = platform::workbook::Connection();
    return ExcelConn.Open(ExcelConnectionString(path));
}

platform::workbook::Recordset OpenExcelRecordset(const QString& query) {
    return ExcelConn.Execute(query);
}

}  // namespace core
