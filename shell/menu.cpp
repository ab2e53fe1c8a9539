/*
 * Asks for the rights column of every menu button in one read and keeps the buttons whose right is
 * true, in the order of kMenuButtons.
 */
#include "shell/menu.h"

#include <QStringList>

#include "core/user_rights.h"

namespace shell {

core::ReadOutcome<std::vector<MenuButton>> GrantedMenuButtons(const QString& userName) {
    QStringList columns;
    for (const MenuButton& button : kMenuButtons) columns << QString::fromLatin1(button.rightsColumn);
    const core::ReadOutcome<std::vector<bool>> rights = core::ReadUserRights(userName, columns);
    if (rights.Failed()) return core::ReadOutcome<std::vector<MenuButton>>::Failure(rights.Failure());
    std::vector<MenuButton> granted;
    // Right i is taken as button i's right; for example, rights true, false for siswa and kelas
    // keep siswa only.
    for (size_t i = 0; i < kMenuButtons.size(); ++i)
        if ((*rights)[i]) granted.push_back(kMenuButtons[i]);
    return core::ReadOutcome<std::vector<MenuButton>>::Of(std::move(granted));
}

}  // namespace shell
