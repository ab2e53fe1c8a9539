#pragma once
// A code (the key a record is found by) is one line of visible characters: a tab or a line break
// in it, which a cell copied from a spreadsheet brings along, or a character that shows as
// nothing (a zero-width space, a joiner, a soft hyphen, a byte-order mark, a direction mark),
// makes a second "Q03" that looks like the first but is not found as it. Such a code is refused
// wherever it comes from: typed, pasted or imported. Other texts (names, addresses) keep these
// characters.

#include <QString>
#include <QStringView>

namespace core {

// True when `code` holds a tab, a line break (LF, CR, VT, FF, NEL, the Unicode line and
// paragraph separators) anywhere.
bool CodeHoldsBreak(const QString& code);

// True when `code` holds a character of Unicode's format class (Cf): the characters that steer
// how text is shown and show nothing themselves.
bool CodeHoldsInvisibleCharacter(QStringView code);

// The dialog's message when the code of `field` ("Kode", "Kode Siswa") holds a break.
QString CodeBreakRefusedMessage(const QString& field);
// ... or an invisible character.
QString CodeInvisibleRefusedMessage(const QString& field);

// The reason an import gives for a row whose key cell of `field` holds a break.
QString CodeBreakRefusedReason(const QString& field);
// ... and for one whose key cell `cell` ("A4") holds an invisible character.
QString CodeInvisibleCellRefusedMessage(const QString& cell, const QString& field);

}  // namespace core
