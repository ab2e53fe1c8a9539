#pragma once
// The read-back of a workbook the writer has saved, before it takes its name. The library does not
// tell of every write it makes while saving: this is what shows a file cut short. The package must
// end where its directory says, and every part in it must read back with the length and check sum
// the directory gives; the sheet must hold only characters XML holds and end with its end tag.

#include <QString>
#include <QtGlobal>

namespace platform::workbook::detail {

// What the saved package open as `fd` was found to be: how many rows its sheet holds, and when it
// is not whole, what was found wrong, in English.
struct SavedPackage {
    qint64 sheetRows = 0;
    QString fault;  // empty: the package is whole
    bool Whole() const { return fault.isEmpty(); }
};
SavedPackage CheckSavedPackage(int fd);

}  // namespace platform::workbook::detail
