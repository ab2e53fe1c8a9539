#include "core/text_rule.h"

namespace core {

bool HoldsHiddenCharacter(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x09 || u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85) continue;
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return true;
    }
    return false;
}

QString HiddenCharacterRefusedMessage(const QString& field) {
    return QStringLiteral("    %1 berisi karakter yang tidak bisa ditampilkan.   \r\n"
                          "    Periksa kembali %1 yang diisikan.   ")
        .arg(field);
}

QString LongCellRefusedMessage(const QString& cell, const QString& field) {
    return QStringLiteral("Sel %1 (%2) terlalu panjang, paling banyak %3 karakter.")
        .arg(cell, field)
        .arg(kMaxTextLength);
}

QString HiddenCharacterCellRefusedMessage(const QString& cell, const QString& field) {
    return QStringLiteral("Sel %1 (%2) berisi karakter yang tidak bisa ditampilkan.").arg(cell, field);
}

}  // namespace core
