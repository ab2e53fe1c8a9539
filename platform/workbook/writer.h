#pragma once
// New .xlsx workbooks of one sheet, every value a text cell: the list exports and the import
// templates. Row 1 holds the titles, bold in blue across A1:Z1; the rows below follow one by one.
//
// Each row goes out to a temporary file as soon as the next one begins, so a workbook of a
// hundred thousand rows takes no more memory than one of ten: rows are written in order only,
// and each cell holds its text itself (the sheet has no table of shared texts).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace platform::workbook {

class TextSheetWriter {
public:
    // Starts a new workbook for `path` with one sheet of that name; nothing is on disk before
    // Finish(). A path where a file is already fails at Finish() and leaves that file alone.
    TextSheetWriter(const QString& path, const QString& sheetName);
    ~TextSheetWriter();  // a workbook not finished is dropped
    TextSheetWriter(const TextSheetWriter&) = delete;
    TextSheetWriter& operator=(const TextSheetWriter&) = delete;

    // Row 1: the titles from column A; the cells A1 to Z1 are bold with a blue font whether or
    // not they hold a title.
    void WriteTitles(const QStringList& titles);
    // The next row below the titles; an empty value leaves its cell out.
    void WriteRow(const QStringList& values);
    // The same from texts already in UTF-8, as the database hands them.
    void WriteRow(const std::vector<QByteArrayView>& utf8Values);
    // Fits the columns to their texts and writes the file. False when it could not be written;
    // `error` then says why.
    bool Finish(QString* error = nullptr);

private:
    void write(int row, int column, const QString& text, lxw_format* format);
    void writeUtf8(int row, int column, QByteArrayView text, lxw_format* format);

    QString path_;
    QByteArray tempFolder_;  // where the rows wait until Finish(): beside the workbook
    std::string cell_;       // the cell being written, ended by a NUL as the library wants it
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* titleFormat_ = nullptr;
    int nextRow_ = 1;
    std::vector<int> widths_;  // longest text per column, in characters
};

}  // namespace platform::workbook
