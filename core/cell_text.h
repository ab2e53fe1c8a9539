#pragma once
// The text an import stores for a workbook cell.

#include <QString>
#include <QVariant>

#include "platform/workbook/workbook.h"

namespace core {

// Empty cell: the empty text. Text: unchanged. Number: fifteen significant digits, "." before a
// fraction, no ".0" on a whole number ("150000", "12.5"), in E notation from 1E+15 up and below
// 0.0001 ("1.79769313486232E+308", "1E-20") as a spreadsheet shows it. Date: M/d/yyyy,
// with the time when it has one; a time alone as h:mm:ss AM/PM. Boolean: "True" or "False".
// An unreadable cell has no text to store: an import asks UnreadableCellMessage first.
QString CellText(const QVariant& cell);
// Whether CellText writes the cell as a positive number too large for plain digits, in E notation
// ("1.5E+24"): from 1E+15 up.
bool IsLargeNumberInENotation(const QVariant& cell);

// Why an import refuses the current record of `rows` for the cell of `field`, naming the cell:
// "Sel B4 tidak dapat dibaca: isinya nilai kesalahan #DIV/0!." Empty when the cell is readable.
QString UnreadableCellMessage(const platform::workbook::Recordset& rows, int field);

}  // namespace core
