#pragma once
// The files the writing library leaves open. libxlsxwriter loses a temporary file's stream when it
// fails part way through saving: the deleted file stays open, keeping its room on the disk, and
// the stream keeps its descriptor and its unwritten bytes until the program ends.

#include <QByteArray>
#include <sys/types.h>

namespace platform::workbook::detail {

// Gives back every file this process still holds open in the work folder whose real path (as the
// system names it, links resolved) is `realPath` on `device`, deleted ones too. Called only once
// the library is done with the folder: any stream still open on such a file is one it lost.
//
// Each lost stream is closed with its unwritten bytes dropped: its room and its descriptor come
// back at once, and nothing is kept per failure. A descriptor is never closed under a stream that
// still owns it (its number would go to the next file opened, the database say, and the stream's
// bytes into that file at the exit): where no stream is found for one, it is pointed at /dev/null
// instead, or emptied in place when that cannot be opened.
void ReleaseFilesLeftOpenIn(const QByteArray& realPath, dev_t device);

}  // namespace platform::workbook::detail
