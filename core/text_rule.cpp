/*
 * Decides which texts a column may hold and words the refusals. The checks walk UTF-16 units and
 * treat a surrogate pair as one character, so counting and cutting never split a pair.
 */
#include "core/text_rule.h"

namespace core {

bool HoldsHiddenCharacter(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // These tab and line-break controls lie inside the control ranges tested next, so they
        // must be let through first.
        if (u == 0x09 || u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85) continue;
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return true;
        if (u == 0xFFFE || u == 0xFFFF) return true;
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 == text.size() || !QChar::isLowSurrogate(text[i + 1].unicode())) return true;
            // Stepping over the low half keeps it from being met alone and refused.
            ++i;  // the pair's second half
        } else if (QChar::isLowSurrogate(u)) {
            return true;
        }
    }
    return false;
}

int CharacterCount(QStringView text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return count;
}

QString FirstCharacters(const QString& text, int count) {
    qsizetype i = 0;
    for (int taken = 0; i < text.size() && taken < count; ++i, ++taken)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    // A count of zero or less takes nothing and gives the empty text.
    return text.left(i);
}

QString HiddenCharacterRefusedMessage(const QString& field) {
    return QStringLiteral("    %1 berisi karakter yang tidak bisa ditampilkan.   \r\n"
                          "    Periksa kembali %1 yang diisikan.   ")
        .arg(field);
}

QString TooLongRefusedMessage(const QString& field) {
    return QStringLiteral("    %1 terlalu panjang, paling banyak %2 karakter.   \r\n"
                          "    Periksa kembali %1 yang diisikan.   ")
        .arg(field)
        .arg(kMaxTextLength);
}

QString LongCellRefusedMessage(const QString& cell, const QString& field) {
    // The two-string arg fills %1 and %2. The next arg fills the lowest marker left, %3, with the
    // limit.
    return QStringLiteral("Sel %1 (%2) terlalu panjang, paling banyak %3 karakter.")
        .arg(cell, field)
        .arg(kMaxTextLength);
}

QString HiddenCharacterCellRefusedMessage(const QString& cell, const QString& field) {
    return QStringLiteral("Sel %1 (%2) berisi karakter yang tidak bisa ditampilkan.").arg(cell, field);
}

}  // namespace core
