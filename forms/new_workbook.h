#pragma once
// A workbook the program makes for the user (a list export, an import template): written into the
// user's documents folder under a name of its own and opened with the desktop's program for it.

#include <QString>
#include <functional>

class QObject;

namespace platform::workbook {
class TextSheetWriter;
struct SaveFailure;
}  // namespace platform::workbook

namespace forms {

// What FinishAndOpenWorkbook says when the user has no documents folder to write into.
inline constexpr auto kNoDocumentsFolder =
    "File Excel tidak bisa dibuat, folder dokumen pengguna tidak ditemukan   ";

// A path in the documents folder for a new workbook named after `name` and the clock's time,
// "Siswa 2024-03-15 14.05.09.xlsx"; a file of that name already there gets " (2)", " (3)" ...
// Empty when the user has no documents folder.
QString NewWorkbookPath(const QString& name);

// Writes the workbook to `path` and opens it. Returns the status-line text that says where the
// file is, or an empty text when it could not be written (a message, titled `messageTitle`, has
// said why; an empty path is a user without a documents folder). When the desktop answers that it
// has no program for it, a message says where the file is.
QString FinishAndOpenWorkbook(platform::workbook::TextSheetWriter& writer, const QString& path,
                              const QString& messageTitle);

// The same in steps, for a caller that shows a wait cursor or a progress dialog while the file is
// written and drops them before any message: FinishWorkbook writes the file and returns the
// message that says why it could not be written (empty when it was), WorkbookFailureMessage is
// that message for a failure met elsewhere, and OpenWorkbook opens the written file and returns
// the status-line text that says where it is. The desktop is asked apart from the window
// (platform::OpenFileApart), which never waits for it: when it answers that no program opened
// the file, `noProgram` is called on `context`'s thread (the application's when null; never once
// `context` is gone) with the status-line text that says so first.
QString FinishWorkbook(platform::workbook::TextSheetWriter& writer, const QString& path);
QString WorkbookFailureMessage(const QString& path, const platform::workbook::SaveFailure& failure);
QString OpenWorkbook(const QString& path, QObject* context = nullptr,
                     std::function<void(const QString& said)> noProgram = {});

}  // namespace forms
