#pragma once
// What a text stored in a column may be. Every text column holds up to 250 characters: a dialog
// box takes no more, and an import refuses a longer cell. A text stored longer before stays as it
// is until it is edited. No text holds a control character that no list can show: a NUL cut
// texts short in an export, and a character that shows as nothing makes a second "Q03" that
// looks like the first. Tabs and line breaks are no such characters: a text other than a code
// keeps them (a code may not, see code_rule.h).

#include <QString>

namespace core {

inline constexpr int kMaxTextLength = 250;

// True when `text` holds a control character (U+0000 to U+001F, U+007F to U+009F) other than a
// tab or a line break (LF, VT, FF, CR, NEL).
bool HoldsHiddenCharacter(const QString& text);

// The dialog's message when the text of `field` ("Nama Siswa") holds one.
QString HiddenCharacterRefusedMessage(const QString& field);

// Why an import refuses a row for its cell `cell` ("B4") of `field`: a text longer than
// kMaxTextLength, or one holding a hidden character.
QString LongCellRefusedMessage(const QString& cell, const QString& field);
QString HiddenCharacterCellRefusedMessage(const QString& cell, const QString& field);

}  // namespace core
