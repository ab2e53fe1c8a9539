#include "shell/menu.h"

#include <QVariant>

#include "core/globals.h"

namespace shell {

bool HoldsYes(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    switch (value.typeId()) {
        case QMetaType::Bool: return value.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double: return value.toDouble() != 0.0;
        default: break;
    }
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("yes") ||
           text == QLatin1String("-1") || text == QLatin1String("1");
}

std::vector<MenuButton> GrantedMenuButtons(const QString& userName) {
    db::Query row = core::Conn.Prepare(
        QStringLiteral("SELECT * FROM MASTERUSER WHERE Nama = ? COLLATE NOCASE"), {userName});
    const bool found = row.Next();
    std::vector<MenuButton> granted;
    for (const MenuButton& button : kMenuButtons) {
        const QString column = QString::fromLatin1(button.rightsColumn);
        const bool readable = found && row.HasColumn(column);
        if (!readable || HoldsYes(row.Value(column))) granted.push_back(button);
    }
    return granted;
}

}  // namespace shell
