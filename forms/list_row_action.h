#pragma once
// What a list window does when Ubah or Hapus is asked of a row: the model says whether the row
// names a record and why not; the window says it to the user, the same in every list window.

#include <QString>

#include "core/list_reader.h"
#include "core/read_outcome.h"

namespace forms {

using ListRow = core::ListRow;

// Whether a list row names a record that Ubah or Hapus can act on. A row that could not be read
// names none, and a message box says why: `refused` is what is not done ("Data tidak bisa
// dihapus"). A record found gone meanwhile just leaves the list, and nothing is said.
bool IsRecordToActOn(const ListRow& row, const QString& refused);

// Says in a message box that `refused` is so because the record's read failed, with its cause:
// in the list's words for a file another program holds (not yet readable) or for one that
// cannot be read.
void SayRecordUnread(const QString& refused, const core::ReadFailure& failure);

}  // namespace forms
