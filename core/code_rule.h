#pragma once
// A code (the key a record is found by) is one line of visible characters: a tab or a line break
// in it, which a cell copied from a spreadsheet brings along, or a character that shows as
// nothing (a zero-width space, a joiner, a soft hyphen, a byte-order mark, a direction mark),
// makes a second "Q03" that looks like the first but is not found as it. Such a code is refused
// wherever it comes from: typed, pasted or imported. Other texts (names, addresses) keep these
// characters.
//
// Two codes are the same code by the rule the database's text columns compare by (NOCASE): the
// letters A to Z match their small forms, every other character matches only itself. "a1" is
// "A1", but "é1" and "É1" are two codes, and the database may hold both; wherever the program
// decides in memory whether two codes are one, it decides as the database does.

#include <QString>
#include <QStringView>
#include <cstddef>

namespace core {

// A character of a code as the database compares it: A to Z as a to z, any other as it is.
constexpr char16_t FoldCodeCharacter(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether two codes are one code to the database. Nothing is trimmed.
bool SameCode(QStringView a, QStringView b);

// A hash of a code that two codes SameCode gives alike, for keeping codes in a hash table.
std::size_t CodeHash(QStringView code, std::size_t seed = 0);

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
