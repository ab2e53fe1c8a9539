// .xls through FreeXL, which gives dates and times as ISO text.

#include <freexl.h>

#include <QDateTime>
#include <QFile>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {
namespace {

// Owns one FreeXL handle: opened by the constructor, which throws with FreeXL's code if the open
// fails, and closed by the destructor; copying is deleted so the handle is closed only once.
class XlsFile {
public:
    explicit XlsFile(const QString& path) {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
        if (rc != FREEXL_OK) throw ReadFailure("FreeXL could not open the file (" + std::to_string(rc) + ")");
    }
    ~XlsFile() {
        if (handle_) freexl_close(handle_);
    }
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;
    const void* handle() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

// Turns any FreeXL result other than FREEXL_OK into a ReadFailure naming the step and the code.
void check(int rc, const char* what) {
    if (rc != FREEXL_OK) throw ReadFailure(std::string(what) + " failed (" + std::to_string(rc) + ")");
}

// Whole numbers come back as double, like other numbers, so callers see one numeric type; any kind
// not listed, empty cells included, gives a null QVariant, which the reader skips.
QVariant cellValue(const FreeXL_CellValue& cell) {
    switch (cell.type) {
        case FREEXL_CELL_INT: return double(cell.value.int_value);
        case FREEXL_CELL_DOUBLE: return cell.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(cell.value.text_value);
        case FREEXL_CELL_DATE:
            return QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
        case FREEXL_CELL_DATETIME: {
            const QDateTime moment = QDateTime::fromString(
                QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // A date-time at exactly 00:00:00 is given as its date alone.
            if (moment.time() == QTime(0, 0)) return moment.date();
            return moment;
        }
        case FREEXL_CELL_TIME:
            return QTime::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("HH:mm:ss"));
        default: return {};
    }
}

}  // namespace

// Every call that sizes or reads cells acts on the active worksheet, so each sheet is selected
// before its dimensions and cells are asked for.
Workbook ReadWithFreeXL(const QString& path) {
    XlsFile file(path);
    unsigned int count = 0;
    check(freexl_get_info(file.handle(), FREEXL_BIFF_SHEET_COUNT, &count), "counting the sheets");
    Workbook workbook;
    for (unsigned short index = 0; index < count; ++index) {
        Sheet sheet;
        const char* name = nullptr;
        check(freexl_get_worksheet_name(file.handle(), index, &name), "naming a sheet");
        sheet.name = QString::fromUtf8(name);
        check(freexl_select_active_worksheet(file.handle(), index), "choosing a sheet");
        unsigned int rows = 0;
        unsigned short columns = 0;
        check(freexl_worksheet_dimensions(file.handle(), &rows, &columns), "sizing a sheet");
        // Formatted but empty cells widen a sheet's dimensions; only filled cells take room.
        sheet.rows.resize(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            Row& row = sheet.rows[r];
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                check(freexl_get_cell_value(file.handle(), r, c, &cell), "reading a cell");
                QVariant value = cellValue(cell);
                if (value.isNull()) continue;
                // Columns run upward, so each resize only grows the row: it keeps earlier values,
                // leaves empty QVariants in the gaps, and ends the row at its last filled cell.
                row.resize(std::size_t(c) + 1);
                row[c] = std::move(value);
            }
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return workbook;
}

}  // namespace platform::workbook::detail
