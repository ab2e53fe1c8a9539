/*
 * Decides, as the database's NOCASE comparison does, whether two codes are one and how a code
 * hashes, finds the tabs, line breaks and format characters that get a code refused, and words
 * those refusals. SameCode and CodeHash fold every character through FoldCodeCharacter, so two
 * codes that compare equal also hash alike.
 */
#include "core/code_rule.h"

namespace core {

bool SameCode(QStringView a, QStringView b) {
    // Folding maps one UTF-16 unit to one unit, so codes of different lengths can never match.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldCodeCharacter(a[i].unicode()) != FoldCodeCharacter(b[i].unicode())) return false;
    return true;
}

std::size_t CodeHash(QStringView code, std::size_t seed) {
    std::size_t hash = seed ^ 0x9e3779b97f4a7c15ULL;
    // Each folded unit is mixed in by XOR and then a multiply, so the order of the characters
    // enters the hash.
    for (const QChar c : code) hash = (hash ^ FoldCodeCharacter(c.unicode())) * 0x100000001b3ULL;
    return hash;
}

bool CodeHoldsBreak(const QString& code) {
    for (const QChar c : code) {
        switch (c.unicode()) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
        case 0x85: case 0x2028: case 0x2029:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool CodeHoldsInvisibleCharacter(QStringView code) {
    for (qsizetype i = 0; i < code.size(); ++i) {
        char32_t c = code[i].unicode();
        // A surrogate pair is classed as its one code point, so a format character beyond the
        // basic plane is found; a lone surrogate is classed as itself, which is not Cf.
        if (QChar::isHighSurrogate(c) && i + 1 < code.size() && code[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(code[i].unicode(), code[i + 1].unicode());
            ++i;
        }
        if (QChar::category(c) == QChar::Other_Format) return true;
    }
    return false;
}

QString CodeBreakRefusedMessage(const QString& field) {
    // Both %1 markers take the one argument, so the field is named on both lines: "Kode" gives "
    // Kode tidak boleh berisi tab...".
    return QStringLiteral("    %1 tidak boleh berisi tab atau ganti baris.   \r\n"
                          "    Periksa kembali %1 yang diisikan.   ")
        .arg(field);
}

QString CodeInvisibleRefusedMessage(const QString& field) {
    return QStringLiteral("    %1 tidak boleh berisi karakter tak terlihat (seperti spasi tanpa "
                          "lebar).   \r\n"
                          "    Periksa kembali %1 yang diisikan.   ")
        .arg(field);
}

QString CodeBreakRefusedReason(const QString& field) {
    return QStringLiteral("%1 berisi tab atau ganti baris").arg(field);
}

QString CodeInvisibleCellRefusedMessage(const QString& cell, const QString& field) {
    return QStringLiteral("Sel %1 (%2) berisi karakter tak terlihat (seperti spasi tanpa lebar).")
        .arg(cell, field);
}

}  // namespace core
