#pragma once
// What a list window does when Ubah or Hapus is asked of a row: the model says whether the row
// names a record and why not; the window says it to the user, the same in every list window.

#include <QString>

namespace forms {

struct ListRow;

// Whether a list row names a record that Ubah or Hapus can act on. A row that could not be read
// names none, and a message box says why: `refused` is what is not done ("Data tidak bisa
// dihapus"). A record found gone meanwhile just leaves the list, and nothing is said.
bool IsRecordToActOn(const ListRow& row, const QString& refused);

}  // namespace forms
