#pragma once
// What a text stored in a column may be. Every text column holds up to 250 characters: a dialog
// box takes no more, and an import refuses a longer cell. A character is what the user sees as
// one (a code point): an emoji counts one though UTF-16 keeps it in two units, and a text is
// never cut between those two. A text stored longer before stays as it is until it is edited.
// No text holds a character that no list can show or no workbook can carry: a NUL cut texts
// short in an export, a character that shows as nothing makes a second "Q03" that looks like the
// first, and U+FFFE, U+FFFF or half of a UTF-16 pair cannot stand in a workbook's XML at all.
// Tabs and line breaks are no such characters: a text other than a code keeps them (a code may
// not, see code_rule.h).

#include <QString>
#include <QStringView>

namespace core {

inline constexpr int kMaxTextLength = 250;

// True when `text` holds a control character (U+0000 to U+001F, U+007F to U+009F) other than a
// tab or a line break (LF, VT, FF, CR, NEL), one of the non-characters U+FFFE and U+FFFF, or a
// surrogate that is not half of a pair.
bool HoldsHiddenCharacter(QStringView text);

// How many characters `text` holds: a pair of surrogates is one, and so is a surrogate alone.
int CharacterCount(QStringView text);
// The first `count` characters of `text` (all of it when it holds no more), never half a pair.
QString FirstCharacters(const QString& text, int count);

// The dialog's message when the text of `field` ("Nama Siswa") holds a hidden character.
QString HiddenCharacterRefusedMessage(const QString& field);
// The dialog's message when the text of `field` is longer than kMaxTextLength.
QString TooLongRefusedMessage(const QString& field);

// Why an import refuses a row for its cell `cell` ("B4") of `field`: a text longer than
// kMaxTextLength, or one holding a hidden character.
QString LongCellRefusedMessage(const QString& cell, const QString& field);
QString HiddenCharacterCellRefusedMessage(const QString& cell, const QString& field);

}  // namespace core
