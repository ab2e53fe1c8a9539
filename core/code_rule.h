#pragma once
// A code (the key a record is found by) is one line: a tab or a line break in it, which a cell
// copied from a spreadsheet brings along, makes a second "Q03" that looks like the first but is
// not found as it. Such a code is refused wherever it comes from: typed, pasted or imported.

#include <QString>

namespace core {

// True when `code` holds a tab, a line break (LF, CR, VT, FF, NEL, the Unicode line and
// paragraph separators) anywhere.
bool CodeHoldsBreak(const QString& code);

// The dialog's message when the code of `field` ("Kode", "Kode Siswa") holds one.
QString CodeBreakRefusedMessage(const QString& field);

// The reason an import gives for a row whose key cell of `field` holds one.
QString CodeBreakRefusedReason(const QString& field);

}  // namespace core
