/*
 * Makes cell text fit for a workbook's XML. It checks whether UTF-8 bytes can be written
 * unchanged, and otherwise re-encodes UTF-16 text. Characters that XML cannot carry become
 * "_xHHHH_" escapes, and an underscore where EscapeStartsAt sees an escape start is escaped too,
 * so such text reads back as itself.
 */
#include "platform/workbook/cell_escaping.h"

#include <QChar>
#include <cstdio>

#include "platform/workbook/xml_escapes.h"

namespace platform::workbook::detail {
namespace {

// Encodes by code-point range: U+00E9 gives 0xC0|(0xE9>>6)=C3, then 0x80|0x29=A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

bool XmlCarries(char32_t c) {
    // Below 0x20, only tab and line feed pass; a carriage return is escaped.
    if (c < 0x20) return c == 0x09 || c == 0x0A;
    return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

int CharactersIn(QByteArrayView utf8) {
    int count = 0;
    // Counts the bytes that are not continuation bytes (10xxxxxx): "é1" (C3 A9 31) counts 2.
    for (char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

bool WritableAsIs(QByteArrayView text) {
    bool ascii = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20) {
            if (byte != 0x09 && byte != 0x0A) return false;
        } else if (byte == '_') {
            if (EscapeStartsAt(text, i)) return false;
        } else if (byte >= 0x80) {
            ascii = false;
            // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
            if (byte == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
                return false;
        }
    }
    // Text that is all ASCII skips the UTF-8 check.
    return ascii || text.isValidUtf8();
}

void AppendEscaped(std::string& out, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // An unpaired surrogate stays a single unit, fails XmlCarries and is written as "_xD800_",
        // for example.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (!XmlCarries(c)) {
            char escape[16];
            // %04X pads to at least four hex digits: U+0001 gives "_x0001_".
            std::snprintf(escape, sizeof escape, "_x%04X_", unsigned(c));
            out += escape;
        } else if (c == u'_' && EscapeStartsAt(text, i)) {
            out += "_x005F_";
        } else {
            appendUtf8(out, c);
        }
    }
}

}  // namespace platform::workbook::detail
