#include "shell/menu.h"

#include <QStringList>

#include "core/user_rights.h"

namespace shell {

std::vector<MenuButton> GrantedMenuButtons(const QString& userName) {
    QStringList columns;
    for (const MenuButton& button : kMenuButtons) columns << QString::fromLatin1(button.rightsColumn);
    const std::vector<bool> rights = core::ReadUserRights(userName, columns);
    std::vector<MenuButton> granted;
    for (size_t i = 0; i < kMenuButtons.size(); ++i)
        if (rights[i]) granted.push_back(kMenuButtons[i]);
    return granted;
}

}  // namespace shell
