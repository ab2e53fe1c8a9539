#pragma once
// A cell's text as the writer puts it into the sheet: characters XML cannot carry written as the
// workbook format's escapes (see xml_escapes.h for the rule the reader shares).

#include <QByteArrayView>
#include <QStringView>
#include <string>

namespace platform::workbook::detail {

// Whether XML can carry the UTF-16 unit or code point `c` in a text as it is. A carriage return
// it cannot: a reader takes it for a line feed.
bool XmlCarries(char32_t c);

// Characters, not bytes: every byte of UTF-8 but the continuation bytes starts one.
int CharactersIn(QByteArrayView utf8);

// Whether a cell's UTF-8 goes into the sheet as it is: well-formed, of characters XML carries,
// with nothing a reader would take for an escape. Most texts are; the others are escaped.
bool WritableAsIs(QByteArrayView text);

// Appends `text` to `out` as the sheet holds it. A spreadsheet reads an escape "_xHHHH_" in a
// text as the UTF-16 unit it names, and so a character XML cannot carry (a control character, a
// carriage return, U+FFFE, U+FFFF, half of a UTF-16 pair) is written as its escape; a text that
// holds such a sequence itself has its underscore written as one, "_x005F_". Written raw, one
// such character would leave the whole workbook unreadable; escaped, every text reads back as it
// was.
void AppendEscaped(std::string& out, QStringView text);

}  // namespace platform::workbook::detail
