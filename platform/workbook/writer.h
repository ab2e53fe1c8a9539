#pragma once
// New .xlsx workbooks of one sheet, every value a text cell: the list exports and the import
// templates. Row 1 holds the titles, bold in blue across A1:Z1; the rows below follow one by one.
//
// Each row goes out to a temporary file as soon as the next one begins, so a workbook of a
// hundred thousand rows takes no more memory than one of ten: rows are written in order only,
// and each cell holds its text itself (the sheet has no table of shared texts).
//
// The workbook takes its name only when whole. Everything is written inside a hidden folder of
// its own beside it (the workbook and the library's temporary files, work_folder.h); the finished
// file is flushed to the disk, read back whole (saved_package_check.h), and only then is it moved
// to its name and the folder flushed in turn. A program killed at any moment leaves no file under
// a workbook's name, only that hidden folder, which the next workbook written into the same folder
// removes (see RemoveUnfinishedWorkbooks for what it takes for its own). A workbook that fails
// gives back every file the library left open in its folder (library_streams.h), whatever path
// led to the folder.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace platform::workbook {

namespace detail {
class WorkFolder;
}

// Why a workbook could not be written.
struct SaveFailure {
    enum class Cause {
        DiskFull,           // no room left on the disk (or the user's share of it)
        FolderNotWritable,  // the folder is not there, or may not be written into
        FileHeld,           // another program holds the file
        NameTaken,          // a file of the workbook's name is there already
        PathTooLong,        // the folder's path leaves no room for the workbook's files
        Incomplete,         // the file written does not hold every row given it, whole
        TooManyOpenFiles,   // this program or the system has as many files open as it may
        CannotStart,        // the system could not start a step of the work (a thread for it)
        Other,
    };
    Cause cause = Cause::Other;
    // The system's or the library's own words, in English; may be empty. A file found not whole
    // when read back, for no cause the system named, has here what was found wrong (the rows
    // counted against the rows written, a length, a check sum, the sheet's ending, a character).
    QString words;
};

class TextSheetWriter {
public:
    // Starts a new workbook for `path` with one sheet of that name; nothing is under that name
    // before Finish(). A path where a file is already fails at Finish() and leaves that file
    // alone.
    TextSheetWriter(const QString& path, const QString& sheetName);
    ~TextSheetWriter();  // a workbook not finished is dropped, with every temporary file
    TextSheetWriter(const TextSheetWriter&) = delete;
    TextSheetWriter& operator=(const TextSheetWriter&) = delete;

    // Row 1: the titles from column A; the cells A1 to Z1 are bold with a blue font whether or
    // not they hold a title.
    void WriteTitles(const QStringList& titles);
    // The next row below the titles; an empty value leaves its cell out. Every text reads back
    // as given, whatever characters it holds: those XML cannot carry (a control character, a
    // carriage return, U+FFFE, U+FFFF, half of a UTF-16 pair) are written as the workbook
    // format's escapes.
    void WriteRow(const QStringList& values);
    // The same from texts already in UTF-8, as the database hands them; bytes that are not UTF-8
    // are written as QString::fromUtf8 reads them, each as a replacement mark.
    void WriteRow(const std::vector<QByteArrayView>& utf8Values);
    // Fits the columns to their texts, writes the file and names it. False when it could not be
    // written, or the sheet read back from the disk is not whole (a row missing, a character
    // XML cannot hold); every temporary file is closed and removed by then, and `failure` says
    // why.
    bool Finish(SaveFailure* failure = nullptr);

private:
    void write(int row, int column, const QString& text, lxw_format* format);
    void writeUtf8(int row, int column, QByteArrayView text, lxw_format* format);
    // Writes cell_, the text as the sheet holds it, `width` characters wide as shown.
    void writeCell(int row, int column, int width, lxw_format* format);
    void fail(SaveFailure::Cause cause, const QString& words);
    void failFromErrno(int error);
    bool finish();
    void dropWork();

    QString path_;
    std::unique_ptr<detail::WorkFolder> work_;  // the hidden folder the workbook is written in
    std::string cell_;       // the cell being written, ended by a NUL as the library wants it
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* titleFormat_ = nullptr;
    int nextRow_ = 1;
    int lastFilledRow_ = -1;
    qint64 filledRows_ = 0;  // rows holding at least one cell: what the sheet must hold
    std::vector<int> widths_;  // longest text per column, in characters
    bool failed_ = false;      // the first failure is the one told
    SaveFailure failure_;
};

// Called by Finish() on the thread it runs on once the library has written the workbook under its
// temporary name, before it is checked and named: the moment a writer is still saving (tests stop
// a writer there). Null removes it; returns the one it replaces.
using SavingWatch = std::function<void()>;
SavingWatch SetSavingWatch(SavingWatch watch);

// Removes what earlier workbooks left in `folder` when their program was killed while writing
// them: a folder of the hidden folders' name only when it is a real folder (not a link) of this
// user with the mode a writer gives it, holds nothing but the files a writer makes, and no writer
// holds it (one that another writer has just made and not yet locked included). Such a folder is
// first renamed to a name no writer works under (".workbook-removing-" and six letters), so that
// a clean-up stopped part way leaves one the next removes: a folder of that name under the same
// checks, empty or not. Anything else of those names is left as it is, and nothing is ever
// removed through a link.
void RemoveUnfinishedWorkbooks(const QString& folder);

}  // namespace platform::workbook
