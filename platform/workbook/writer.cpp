#include "platform/workbook/writer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <xlsxwriter.h>

#include "platform/files/whole_file.h"
#include "platform/workbook/cell_escaping.h"
#include "platform/workbook/library_streams.h"
#include "platform/workbook/saved_package_check.h"
#include "platform/workbook/work_folder.h"

namespace platform::workbook {
namespace {

constexpr int kFormattedTitleColumns = 26;  // A1:Z1
constexpr int kWidestColumn = 80;           // a long address does not push the rest off screen
// What saving takes beyond the rows' second copy: the packed file and the workbook's other parts.
constexpr qint64 kSavingRoomSpare = qint64(1) << 20;

SaveFailure::Cause causeOf(int error) {
    // The largest file this user may write here is a share of the disk.
    if (files::IsNoRoom(error)) return SaveFailure::Cause::DiskFull;
    if (files::IsOutOfDescriptors(error)) return SaveFailure::Cause::TooManyOpenFiles;
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOENT:
        case ENOTDIR:
            return SaveFailure::Cause::FolderNotWritable;
        case EBUSY:
        case ETXTBSY:
        case EWOULDBLOCK:
            return SaveFailure::Cause::FileHeld;
        case EEXIST:
            return SaveFailure::Cause::NameTaken;
        case ENAMETOOLONG:
            return SaveFailure::Cause::PathTooLong;
        default:
            return SaveFailure::Cause::Other;
    }
}

// Whether the stream the library writes the rows into has met a failed write. The library does
// not say so itself: a row that did not reach the disk would be missing from the workbook.
bool rowsStreamFailed(lxw_worksheet* sheet) {
    return sheet->optimize_tmpfile && std::ferror(sheet->optimize_tmpfile);
}

SavingWatch& savingWatch() {
    static SavingWatch watch;
    return watch;
}

}  // namespace

SavingWatch SetSavingWatch(SavingWatch watch) { return std::exchange(savingWatch(), std::move(watch)); }

TextSheetWriter::TextSheetWriter(const QString& path, const QString& sheetName) : path_(path) {
    // A workbook without a folder would land wherever the program happens to run.
    if (path.isEmpty()) {
        fail(SaveFailure::Cause::FolderNotWritable, QString::fromUtf8(std::strerror(ENOENT)));
        return;
    }
    // A new workbook never replaces a file that is there already.
    if (QFileInfo::exists(path)) {
        fail(SaveFailure::Cause::NameTaken, QString::fromUtf8(std::strerror(EEXIST)));
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    RemoveUnfinishedWorkbooks(folder);
    // Beside the workbook, not in the system's temporary folder, which may be kept in memory
    // and is not on the same disk: the finished file is moved to its name, not copied.
    work_ = std::make_unique<detail::WorkFolder>();
    if (const int error = work_->Make(folder)) {
        failFromErrno(error);
        return;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    QByteArray tmpdir = work_->Path();  // the library takes a copy of it, from a char*
    options.tmpdir = tmpdir.data();
    book_ = workbook_new_opt(work_->WorkbookPath().constData(), &options);
    if (!book_) {
        fail(SaveFailure::Cause::Other, QStringLiteral("the workbook could not be started"));
        return;
    }
    errno = 0;
    // Null when the rows' temporary file cannot be made.
    sheet_ = workbook_add_worksheet(book_, sheetName.toUtf8().constData());
    if (!sheet_) {
        failFromErrno(errno);
        return;
    }
    titleFormat_ = workbook_add_format(book_);
    format_set_bold(titleFormat_);
    format_set_font_color(titleFormat_, LXW_COLOR_BLUE);  // index 5 of the classic palette
}

TextSheetWriter::~TextSheetWriter() { dropWork(); }

void TextSheetWriter::dropWork() {
    if (book_) {
        // libxlsxwriter has no way to drop a workbook but closing it, which writes it out, rows
        // and all, inside the work folder removed next: on a full disk it stops at once.
        workbook_close(std::exchange(book_, nullptr));
        sheet_ = nullptr;
    }
    if (work_ && work_->Made()) {
        // The library is done with the folder: a file it still holds open there is one it lost
        // when it failed part way through saving.
        detail::ReleaseFilesLeftOpenIn(work_->RealPath(), work_->Device());
        work_->Remove();
    }
}

void TextSheetWriter::fail(SaveFailure::Cause cause, const QString& words) {
    if (failed_) return;
    failed_ = true;
    failure_ = {cause, words};
}

void TextSheetWriter::failFromErrno(int error) {
    fail(error ? causeOf(error) : SaveFailure::Cause::Other,
         error ? QString::fromLocal8Bit(std::strerror(error)) : QString());
}

void TextSheetWriter::write(int row, int column, const QString& text, lxw_format* format) {
    if (!sheet_ || failed_) return;
    cell_.clear();
    detail::AppendEscaped(cell_, text);
    writeCell(row, column, int(text.toUcs4().size()), format);
}

void TextSheetWriter::writeUtf8(int row, int column, QByteArrayView text, lxw_format* format) {
    if (!sheet_ || failed_) return;
    if (detail::WritableAsIs(text)) {
        cell_.assign(text.data(), std::size_t(text.size()));
    } else {
        // Bytes that are not UTF-8 are written as the lists show them, each as a replacement
        // mark.
        cell_.clear();
        detail::AppendEscaped(cell_, QString::fromUtf8(text));
    }
    writeCell(row, column, detail::CharactersIn(text), format);
}

void TextSheetWriter::writeCell(int row, int column, int width, lxw_format* format) {
    lxw_error result = LXW_NO_ERROR;
    errno = 0;
    if (cell_.empty()) {
        if (!format) return;
        result = worksheet_write_blank(sheet_, lxw_row_t(row), lxw_col_t(column), format);
    } else {
        result = worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), cell_.c_str(), format);
        // The widths are set when the workbook is finished: the columns are written into the
        // sheet ahead of its rows only then.
        if (std::size_t(column) >= widths_.size()) widths_.resize(std::size_t(column) + 1, 0);
        widths_[std::size_t(column)] = std::max(widths_[std::size_t(column)], width);
    }
    if (result != LXW_NO_ERROR) {
        fail(SaveFailure::Cause::Other, QString::fromUtf8(lxw_strerror(result)));
        return;
    }
    // The row before this one has just gone out, when this is a new row's first cell: the
    // write that failed set errno in this very call.
    if (rowsStreamFailed(sheet_)) {
        failFromErrno(errno ? errno : EIO);
        return;
    }
    if (row != lastFilledRow_) {
        lastFilledRow_ = row;
        ++filledRows_;
    }
}

void TextSheetWriter::WriteTitles(const QStringList& titles) {
    const int columns = std::max(kFormattedTitleColumns, int(titles.size()));
    for (int c = 0; c < columns; ++c) {
        const QString title = c < titles.size() ? titles[c] : QString();
        write(0, c, title, c < kFormattedTitleColumns ? titleFormat_ : nullptr);
    }
}

void TextSheetWriter::WriteRow(const QStringList& values) {
    for (int c = 0; c < values.size(); ++c) write(nextRow_, c, values[c], nullptr);
    ++nextRow_;
}

void TextSheetWriter::WriteRow(const std::vector<QByteArrayView>& utf8Values) {
    for (std::size_t c = 0; c < utf8Values.size(); ++c)
        writeUtf8(nextRow_, int(c), utf8Values[c], nullptr);
    ++nextRow_;
}

bool TextSheetWriter::Finish(SaveFailure* failure) {
    const bool written = finish();
    // Whatever happened, nothing of the work is left open or on the disk but the named workbook.
    dropWork();
    if (!written && failure) *failure = failure_;
    return written;
}

bool TextSheetWriter::finish() {
    if (failed_ || !book_) return false;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
        if (widths_[c] == 0) continue;
        const double width = std::min(widths_[c] + 2, kWidestColumn);
        worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    // Saving copies the rows held so far once more, beside the file it packs them into: with
    // less room than that, a sheet found cut short afterwards was cut by the full disk, though
    // the library does not say so.
    qint64 rowsHeld = 0;
    struct stat rows {};
    if (sheet_->optimize_tmpfile && ::fstat(::fileno(sheet_->optimize_tmpfile), &rows) == 0) rowsHeld = rows.st_size;
    struct statvfs room {};
    const qint64 freeRoom = ::fstatvfs(work_->ParentFd(), &room) == 0
                            ? qint64(room.f_bavail) * qint64(room.f_frsize)
                            : -1;
    const bool roomShort = freeRoom >= 0 && freeRoom < rowsHeld + rowsHeld / 4 + kSavingRoomSpare;
    // A user may be held to files smaller than the disk allows: the sheet saved is the rows
    // and a little more.
    rlimit largest {};
    const bool fileTooLarge = ::getrlimit(RLIMIT_FSIZE, &largest) == 0 && largest.rlim_cur != RLIM_INFINITY &&
                              qint64(largest.rlim_cur) < rowsHeld + kSavingRoomSpare;
    // The last rows are still in the stream's buffer: they go out now, and the library is
    // handed the rows only when every one of them is on the disk.
    errno = 0;
    if (sheet_->optimize_tmpfile && (std::fflush(sheet_->optimize_tmpfile) != 0 || rowsStreamFailed(sheet_))) {
        failFromErrno(errno ? errno : EIO);
        return false;
    }
    errno = 0;
    const lxw_error result = workbook_close(std::exchange(book_, nullptr));
    // What made the library's write fail, when one did: the system's cause is the last it met.
    const int libraryErrno = errno;
    sheet_ = nullptr;
    // The system's cause, when the library left one the user can act on; else a full disk when
    // the room was short; else what the library says (errno may hold what an unrelated call
    // left there).
    const auto failSaving = [&](SaveFailure::Cause otherwise, const QString& words) {
        if (libraryErrno && causeOf(libraryErrno) != SaveFailure::Cause::Other)
            failFromErrno(libraryErrno);
        else if (roomShort)
            failFromErrno(ENOSPC);
        else if (fileTooLarge)
            failFromErrno(EFBIG);
        else
            fail(otherwise, words);
    };
    if (result != LXW_NO_ERROR) {
        failSaving(SaveFailure::Cause::Other, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    if (const SavingWatch& watch = savingWatch()) watch();

    // Every byte on the disk before the file has its name, and what it holds counted back.
    const int fd = ::openat(work_->Fd(), detail::WorkFolder::kWorkbookName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        failFromErrno(errno);
        return false;
    }
    if (::fsync(fd) != 0) {
        failFromErrno(errno);
        ::close(fd);
        return false;
    }
    const detail::SavedPackage saved = detail::CheckSavedPackage(fd);
    ::close(fd);
    QString found = saved.fault;
    if (found.isEmpty() && saved.sheetRows != filledRows_)
        found = QStringLiteral("the sheet holds %1 rows where %2 were written").arg(saved.sheetRows).arg(filledRows_);
    if (!found.isEmpty()) {
        // The library met a write it did not tell of. What was found goes to the log whatever the
        // cause told.
        failSaving(SaveFailure::Cause::Incomplete, found);
        qWarning("The workbook %s was not written, as the file saved is not whole: %s", qUtf8Printable(path_),
                 qUtf8Printable(found));
        return false;
    }

    // Into the folder the work folder was made in, whatever its path leads to by now.
    const QByteArray name = QFile::encodeName(QFileInfo(path_).fileName());
    if (const int error = files::RenameNoReplace(work_->Fd(), detail::WorkFolder::kWorkbookName, work_->ParentFd(),
                                                 name.constData())) {
        failFromErrno(error);
        return false;
    }
    // The name itself is on the disk only once its folder is.
    if (::fsync(work_->ParentFd()) != 0) {
        failFromErrno(errno);
        ::unlinkat(work_->ParentFd(), name.constData(), 0);
        return false;
    }
    return true;
}

}  // namespace platform::workbook
