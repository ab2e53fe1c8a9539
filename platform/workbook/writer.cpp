#include "platform/workbook/writer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <xlsxwriter.h>

#include "platform/workbook/xml_escapes.h"

namespace platform::workbook {
namespace {

constexpr int kFormattedTitleColumns = 26;  // A1:Z1
constexpr int kWidestColumn = 80;           // a long address does not push the rest off screen

// Characters, not bytes: every byte of UTF-8 but the continuation bytes starts one.
int characters(QByteArrayView utf8) {
    int count = 0;
    for (char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// A spreadsheet reads an escape in a text as the character it names (the library writes the
// characters XML cannot hold so). A text that holds such a sequence itself has its underscore
// written as one, "_x005F_", so it reads back as typed.
void appendEscapingLookalikes(std::string& out, QByteArrayView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (EscapeStartsAt(text, i))
            out += "_x005F_";
        else
            out += text[i];
    }
}

}  // namespace

TextSheetWriter::TextSheetWriter(const QString& path, const QString& sheetName) : path_(path) {
    // A new workbook never replaces a file that is there already.
    if (QFile::exists(path)) return;
    // The rows wait in a temporary file beside the workbook rather than in the system's temporary
    // folder, which may be kept in memory; the library removes it from the folder as it opens it.
    tempFolder_ = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tempFolder_.data();
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book_) return;
    // Null when the temporary file cannot be made (a folder that is not there): Finish() fails.
    sheet_ = workbook_add_worksheet(book_, sheetName.toUtf8().constData());
    titleFormat_ = workbook_add_format(book_);
    format_set_bold(titleFormat_);
    format_set_font_color(titleFormat_, LXW_COLOR_BLUE);  // index 5 of the classic palette
}

TextSheetWriter::~TextSheetWriter() {
    if (!book_) return;
    // libxlsxwriter has no way to drop a workbook but closing it; the half-written file is
    // removed again.
    workbook_close(book_);
    QFile::remove(path_);
}

void TextSheetWriter::write(int row, int column, const QString& text, lxw_format* format) {
    writeUtf8(row, column, text.toUtf8(), format);
}

void TextSheetWriter::writeUtf8(int row, int column, QByteArrayView text, lxw_format* format) {
    if (!sheet_) return;
    if (text.isEmpty()) {
        if (format) worksheet_write_blank(sheet_, lxw_row_t(row), lxw_col_t(column), format);
        return;
    }
    if (text.contains("_x")) {
        cell_.clear();
        appendEscapingLookalikes(cell_, text);
    } else {
        cell_.assign(text.data(), std::size_t(text.size()));
    }
    worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), cell_.c_str(), format);
    // The widths are set when the workbook is finished: the columns are written into the sheet
    // ahead of its rows only then.
    if (std::size_t(column) >= widths_.size()) widths_.resize(std::size_t(column) + 1, 0);
    widths_[std::size_t(column)] = std::max(widths_[std::size_t(column)], characters(text));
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

bool TextSheetWriter::Finish(QString* error) {
    if (!book_ || !sheet_) {
        if (error)
            *error = QFile::exists(path_) ? QStringLiteral("a file of that name is there already")
                                          : QStringLiteral("the workbook could not be started");
        return false;
    }
    // The library does not look at what writing the rows out to the temporary file gave: a disk
    // that filled up meanwhile would leave a workbook cut short that opens as a broken file.
    FILE* rowsWritten = sheet_->optimize_tmpfile;
    const bool rowsLost = rowsWritten && (std::fflush(rowsWritten) != 0 || std::ferror(rowsWritten));
    for (std::size_t c = 0; c < widths_.size(); ++c) {
        if (widths_[c] == 0) continue;
        const double width = std::min(widths_[c] + 2, kWidestColumn);
        worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    const lxw_error result = workbook_close(std::exchange(book_, nullptr));
    sheet_ = nullptr;
    if (result == LXW_NO_ERROR && !rowsLost) return true;
    if (error)
        *error = rowsLost ? QStringLiteral("the rows could not be written to the temporary file")
                          : QString::fromUtf8(lxw_strerror(result));
    QFile::remove(path_);
    return false;
}

}  // namespace platform::workbook
