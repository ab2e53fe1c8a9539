#include "forms/list_export.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "core/connection.h"
#include "core/connection_apart.h"
#include "forms/busy.h"
#include "forms/new_workbook.h"
#include "forms/run_apart.h"
#include "platform/db/connection.h"
#include "platform/dialogs/dialogs.h"
#include "platform/process/descriptors.h"

namespace forms {
namespace {

const QString kTitle = QStringLiteral("Eksport ke Excel");

// Saving the finished sheet into the file takes about twice as long as handing it the rows, so
// the dialog counts each row three times: once as it goes out, twice for the file.
constexpr qint64 kStepsPerRow = 3;
// How often the bar moves on while the file is saved, which the library does not report on.
constexpr int kSavingTickMs = 100;
// The bar stops short of its end while the saving's time is only guessed.
constexpr double kMostGuessedShare = 0.95;
// The files an export may have open at once, with room for what the window's toolkit opens
// meanwhile (a thread it starts to paint takes one, the desktop's program a few): the database,
// the work folder and the folder it is in, the rows, the library's files while it saves, the
// workbook read back. With fewer free, the export is refused before it starts: a toolkit that
// cannot open one of its own ends the program, and a step of the export met by the full table
// would leave the user only a message at the end of a long wait.
constexpr int kDescriptorsAnExportTakes = 16;

using platform::workbook::SaveFailure;

ExportWritingWatch& writingWatch() {
    static ExportWritingWatch watch;
    return watch;
}

ExportReadingWatch& readingWatch() {
    static ExportReadingWatch watch;
    return watch;
}

// The rows of the request, read apart from the window's thread on a connection of its own to the
// database file, opened there for this read and closed after it: the statement runs in one pass
// as it would on the program's connection, and waits for a file another program holds as long as
// a read the user pressed does. Nothing of the file is opened on the window's thread, and the
// file read is the one at the path now, whatever the program's connection has open.
std::optional<ExportRows> readApart(const ExportRequest& request, const QString& databaseFile,
                                    core::ReadFailure* failure, QString* notStarted) {
    const core::ApartOpening opening(databaseFile);
    const ExportReadingWatch watch = readingWatch();
    std::optional<ExportRows> rows;
    core::ReadFailure found;
    const bool started = RunApart([&](QObject&) {
        // Opened, used and closed on this thread alone, as the database layer wants.
        db::Connection own;
        if (!opening.Open(own)) {
            found = core::ReadFailure::Of(own);
            return;
        }
        if (watch) watch(false);
        rows = ReadExportRows(own, request, &found);
        if (watch) watch(true);
    }, notStarted);
    if (started && !rows) *failure = found;
    return rows;
}

QString unreadableMessage(const core::ReadFailure& failure) {
    QString message = QStringLiteral("Data tidak bisa dibaca dari database, eksport dibatalkan.");
    const QString reason = failure.Reason();
    if (!reason.isEmpty()) message += QStringLiteral("\r\nSebab: ") + reason;
    return message;
}

// Writes the workbook on a thread of its own while this one keeps the window painted and the
// progress moving; the user's input waits until the workbook is written. Returns the message
// that says why it could not be, or an empty text.
QString writeApart(const QString& path, const std::vector<ExportColumn>& columns, ExportRows rows,
                   StepProgress& progress) {
    const ExportWritingWatch& watch = writingWatch();
    if (watch) watch(0);
    const qint64 total = rows.Rows();
    const qint64 steps = std::max<qint64>(1, total * kStepsPerRow);
    progress.Set(0, steps);

    QElapsedTimer clock;
    clock.start();
    qint64 rowsDoneAtMs = -1;  // when the last row was handed over and the saving began
    QTimer saving;
    saving.setInterval(kSavingTickMs);
    QObject::connect(&saving, &QTimer::timeout, &saving, [&] {
        // The saving's share of the bar moves with its time, guessed from the rows' time.
        const double expected = std::max<double>(1.0, double(rowsDoneAtMs) * (kStepsPerRow - 1));
        const double share = std::min(kMostGuessedShare, double(clock.elapsed() - rowsDoneAtMs) / expected);
        progress.Set(total + qint64(share * double(steps - total)), steps);
    });
    const auto rowsWritten = [&](qint64 written) {
        // Told first: the bar's move turns the event loop of its modal dialog, in which the next
        // count may arrive and be told.
        if (watch && written > 0) watch(written);
        progress.Set(written, steps);
        if (written == total && rowsDoneAtMs < 0) {
            rowsDoneAtMs = clock.elapsed();
            progress.SetLabel(QStringLiteral("File Excel sedang disimpan..."));
            saving.start();
        }
    };

    SaveFailure failure;
    bool written = false;
    QString notStarted;
    const bool started = RunApart([&](QObject& relay) {
        written = WriteExportWorkbook(
            path, columns, std::move(rows),
            [&](qint64 count) {
                QMetaObject::invokeMethod(&relay, [&rowsWritten, count] { rowsWritten(count); },
                                          Qt::QueuedConnection);
            },
            &failure);
    }, &notStarted);
    saving.stop();
    if (!started) return WorkbookFailureMessage(path, {SaveFailure::Cause::CannotStart, notStarted});
    return written ? QString() : WorkbookFailureMessage(path, failure);
}

}  // namespace

ExportWritingWatch SetExportWritingWatch(ExportWritingWatch watch) {
    return std::exchange(writingWatch(), std::move(watch));
}

ExportReadingWatch SetExportReadingWatch(ExportReadingWatch watch) {
    return std::exchange(readingWatch(), std::move(watch));
}

QString ExportList(const ExportRequest& request, const QString& databaseFile, QWidget* window,
                   std::function<void(const QString& said)> noProgram) {
    QString path;
    QString failure;
    {
        WaitCursor wait;
        // A user without a documents folder is told at once, not after the rows are read for a
        // workbook that cannot be made.
        path = NewWorkbookPath(request.listName);
        if (path.isEmpty()) {
            failure = QString::fromLatin1(kNoDocumentsFolder);
        } else if (!platform::DescriptorsFree(kDescriptorsAnExportTakes)) {
            failure = WorkbookFailureMessage(
                path, {SaveFailure::Cause::TooManyOpenFiles, QString::fromLocal8Bit(std::strerror(EMFILE))});
        } else {
            // The dialog's moment is counted from the click; how many rows there are is known
            // only once they are read, and the bar stands at its start until then.
            StepProgress progress(QStringLiteral("Data sedang dieksport..."), kTitle, window);
            core::ReadFailure readFailure;
            QString notStarted;
            std::optional<ExportRows> rows = readApart(request, databaseFile, &readFailure, &notStarted);
            if (rows)
                failure = writeApart(path, request.columns, std::move(*rows), progress);
            else if (!notStarted.isEmpty())
                failure = WorkbookFailureMessage(path, {SaveFailure::Cause::CannotStart, notStarted});
            else
                failure = unreadableMessage(readFailure);
        }
    }
    // The cursor and the dialog are gone, and every temporary file with them, before any message.
    if (!failure.isEmpty()) {
        platform::ShowMessage(failure, kTitle, platform::MessageIcon::Exclamation);
        return {};
    }
    return OpenWorkbook(path, window, std::move(noProgram));
}

}  // namespace forms
