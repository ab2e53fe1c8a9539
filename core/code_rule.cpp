#include "core/code_rule.h"

namespace core {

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

QString CodeBreakRefusedMessage(const QString& field) {
    return QStringLiteral("    %1 tidak boleh berisi tab atau ganti baris.   \r\n"
                          "    Periksa kembali %1 yang diisikan.   ")
        .arg(field);
}

QString CodeBreakRefusedReason(const QString& field) {
    return QStringLiteral("%1 berisi tab atau ganti baris").arg(field);
}

}  // namespace core
