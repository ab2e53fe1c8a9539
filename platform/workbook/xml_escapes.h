#pragma once
// How an .xlsx text holds a character XML cannot (a control character; a carriage return, which
// XML would read as a line feed; U+FFFE, U+FFFF, half of a UTF-16 pair): "_x", the UTF-16
// unit's number in four hex digits, and "_". An underscore that would start such a sequence in
// the text itself is written "_x005F_". The reader turns these back into characters and the
// writer escapes look-alikes, by one rule.

#include <QByteArrayView>
#include <QChar>
#include <QStringView>

namespace platform::workbook {

namespace escapes_detail {
inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(char c) { return char16_t(static_cast<unsigned char>(c)); }
inline bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
}  // namespace escapes_detail

// Whether an escape "_xHHHH_" starts at `at` (a QStringView or the UTF-8 of a QByteArrayView).
template <class Text>
bool EscapeStartsAt(Text text, qsizetype at) {
    using escapes_detail::unit;
    if (at + 6 >= text.size() || unit(text[at]) != u'_' || unit(text[at + 1]) != u'x' ||
        unit(text[at + 6]) != u'_')
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i)
        if (!escapes_detail::isHexDigit(unit(text[i]))) return false;
    return true;
}

}  // namespace platform::workbook
