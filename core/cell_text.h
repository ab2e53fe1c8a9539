#pragma once
// The text an import stores for a workbook cell.

#include <QString>
#include <QVariant>

namespace core {

// Empty cell: the empty text. Text: unchanged. Number: plain digits to fifteen significant
// digits, "." before a fraction, no ".0" on a whole number ("150000", "12.5"). Date: M/d/yyyy, with the time when it has one; a
// time alone as h:mm:ss AM/PM. Boolean: "True" or "False".
QString CellText(const QVariant& cell);

}  // namespace core
