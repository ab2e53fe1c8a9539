#pragma once
// The main window's menu: one tab, three categories and seven buttons under fixed keys, and the
// logged-in user's rights that decide which buttons appear.

#include <QString>
#include <array>
#include <vector>

#include "core/read_outcome.h"

namespace shell {

struct MenuCategory {
    const char* key;
    const char* caption;
};

struct MenuButton {
    const char* key;           // the ribbon's ButtonClick ID, and the key of the task window
    const char* category;      // key of its category
    const char* caption;
    int picture;               // number of its picture in the menu's image list (from 1)
    const char* rightsColumn;  // the MASTERUSER column that grants it
};

inline constexpr auto kMenuTabKey = "1";
inline constexpr auto kMenuTabCaption = "MENU";

inline constexpr std::array<MenuCategory, 3> kMenuCategories{{
    {"1", "DATA"},
    {"2", "PEMBAYARAN"},
    {"3", "KAS"},
}};

inline constexpr std::array<MenuButton, 7> kMenuButtons{{
    {"siswa", "1", "DATA SISWA", 30, "Siswa"},
    {"kelas", "1", "DATA KELAS", 31, "Kelas"},
    {"akun", "1", "DATA AKUN", 32, "Akun"},
    {"akuntagihan", "1", "AKUN TAGIHAN", 33, "akuntagihan"},
    {"tagihan", "2", "DAFTAR TAGIHAN", 34, "Tagihan"},
    {"pembayaran", "2", "PEMBAYARAN", 35, "Pembayaran"},
    {"kas", "3", "JURNAL KAS", 36, "KAS"},
}};

// The buttons the user gets, in menu order, by the user's rights (core/user_rights.h); a
// failure, granting none, when the rights could not be read.
core::ReadOutcome<std::vector<MenuButton>> GrantedMenuButtons(const QString& userName);

}  // namespace shell
