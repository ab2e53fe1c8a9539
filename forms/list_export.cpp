#include "forms/list_export.h"

#include <QByteArray>
#include <QByteArrayView>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "core/globals.h"
#include "forms/busy.h"
#include "forms/new_workbook.h"
#include "forms/packed_texts.h"
#include "platform/db/connection.h"
#include "platform/dialogs/dialogs.h"
#include "platform/workbook/writer.h"

namespace forms {
namespace {

const QString kTitle = QStringLiteral("Eksport ke Excel");

// How many rows go out between two looks at the progress dialog: often enough for it to move
// smoothly, seldom enough that painting it costs nothing beside the writing.
constexpr qint64 kRowsPerStep = 500;
// Packing the finished sheet into the file takes about twice as long as handing it the rows, so
// the dialog counts each row three times: once as it goes out, twice for the file.
constexpr qint64 kStepsPerRow = 3;

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

ExportWritingWatch& writingWatch() {
    static ExportWritingWatch watch;
    return watch;
}

// The rows of an export as they were read: the cells' UTF-8 texts one after another, each after
// its length, in blocks that are never moved once filled. A row takes about the bytes of its
// texts (no string object per cell), and growing never copies what is already held, so the
// buffer of a hundred thousand bills is about the size of their texts at its peak too.
class RowBuffer {
public:
    explicit RowBuffer(std::size_t columns) : columns_(columns) {}

    void Add(const std::vector<QByteArrayView>& cells) {
        qsizetype size = 0;
        for (QByteArrayView cell : cells) size += packed::LengthBytes(cell.size()) + cell.size();
        if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size)
            blocks_.push_back(Block(std::max(size, kBlockBytes)));
        Block& block = blocks_.back();
        char* out = block.bytes.get() + block.used;
        for (QByteArrayView cell : cells) {
            out = packed::PutLength(out, cell.size());
            // An empty cell may come as a null view; memcpy must not be handed its null pointer.
            if (!cell.isEmpty()) std::memcpy(out, cell.data(), std::size_t(cell.size()));
            out += cell.size();
        }
        block.used += size;
        ++block.rows;
        ++rows_;
    }

    qint64 Rows() const { return rows_; }

    // Calls row(cells) for every row in the order they were added.
    template <class Row>
    void ForEach(Row row) const {
        std::vector<QByteArrayView> cells(columns_);
        for (const Block& block : blocks_) {
            const char* in = block.bytes.get();
            for (qint64 r = 0; r < block.rows; ++r) {
                for (QByteArrayView& cell : cells) {
                    qsizetype length = 0;
                    in = packed::GetLength(in, &length);
                    cell = QByteArrayView(in, length);
                    in += length;
                }
                row(cells);
            }
        }
    }

private:
    static constexpr qsizetype kBlockBytes = qsizetype(1) << 20;

    struct Block {
        explicit Block(qsizetype bytes) : bytes(new char[std::size_t(bytes)]), size(bytes) {}
        std::unique_ptr<char[]> bytes;
        qsizetype size;
        qsizetype used = 0;
        qint64 rows = 0;
    };

    std::size_t columns_;
    std::vector<Block> blocks_;
    qint64 rows_ = 0;
};

// Every row of the statement in one pass, or nothing when the statement cannot run or a row
// cannot be read: a workbook of titles alone, or of some rows, would say the list holds no more
// when it was not read at all. The file is held only while this runs: the statement has ended
// when it returns.
std::optional<RowBuffer> readRows(const ExportRequest& request) {
    db::Query rows = core::Conn.Prepare(request.rows.sql, request.rows.params);
    std::vector<int> fields;
    for (const ExportColumn& column : request.columns) fields.push_back(rows.ColumnIndex(column.field));

    RowBuffer buffer(fields.size());
    std::vector<QByteArrayView> cells(fields.size());
    std::vector<QByteArray> converted(fields.size());
    while (rows.Next()) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
            // A Null field and a field the statement does not give leave the cell empty.
            const int field = fields[c];
            cells[c] = field >= 0 ? rows.Utf8(field) : QByteArrayView();
            // The database's own text serves but for a number held as a fraction with nothing
            // after the point, which the list shows without its ".0" (bytes that are not UTF-8
            // are seen to when the row is written, so that the read stays short).
            if (cells[c].endsWith(".0") && rows.Value(field).typeId() == QMetaType::Double) {
                converted[c] = rows.Text(field).toUtf8();
                cells[c] = converted[c];
            }
        }
        buffer.Add(cells);
    }
    if (!rows.IsValid() || !rows.Error().isEmpty()) return std::nullopt;
    return buffer;
}

}  // namespace

ExportWritingWatch SetExportWritingWatch(ExportWritingWatch watch) {
    return std::exchange(writingWatch(), std::move(watch));
}

QString ExportList(const ExportRequest& request, QWidget* window) {
    QString path;
    QString failure;
    {
        WaitCursor wait;
        std::optional<RowBuffer> rows;
        // A user without a documents folder is told at once, not after the rows are written out
        // beside a workbook that cannot be made.
        path = NewWorkbookPath(request.listName);
        if (path.isEmpty()) failure = QString::fromLatin1(kNoDocumentsFolder);
        else rows = readRows(request);
        if (!rows && failure.isEmpty())
            failure = QStringLiteral("Data tidak bisa dibaca dari database, eksport dibatalkan.");

        if (rows) {
            const ExportWritingWatch& watch = writingWatch();
            if (watch) watch(0);
            // The read is a fraction of the work; the dialog's moment is counted from here.
            StepProgress progress(QStringLiteral("Data sedang dieksport..."), kTitle, window);
            progress.Set(0, 1);
            platform::workbook::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
            QStringList titles;
            for (const ExportColumn& column : request.columns) titles << column.title;
            writer.WriteTitles(titles);
            const qint64 total = rows->Rows();
            const qint64 steps = total * kStepsPerRow;
            qint64 written = 0;
            std::vector<QByteArrayView> mended;
            std::vector<QByteArray> mendedTexts;
            rows->ForEach([&](const std::vector<QByteArrayView>& cells) {
                if (std::all_of(cells.begin(), cells.end(),
                                [](QByteArrayView cell) { return cell.isValidUtf8(); })) {
                    writer.WriteRow(cells);
                } else {
                    // Bytes that are not UTF-8 would make the whole workbook unreadable: they
                    // are written as the list shows them, each bad byte as a replacement mark.
                    mended = cells;
                    mendedTexts.assign(cells.size(), QByteArray());
                    for (std::size_t c = 0; c < cells.size(); ++c) {
                        if (cells[c].isValidUtf8()) continue;
                        mendedTexts[c] = QString::fromUtf8(cells[c]).toUtf8();
                        mended[c] = mendedTexts[c];
                    }
                    writer.WriteRow(mended);
                }
                if (++written % kRowsPerStep == 0) {
                    progress.Set(written, steps);
                    if (watch) watch(written);
                }
            });
            progress.Dialog().setLabelText(QStringLiteral("File Excel sedang disimpan..."));
            progress.Set(total, steps);
            rows.reset();
            // What the rows took goes back to the system now, not when the heap happens to be
            // trimmed: the program is as small after the export as before it.
            releaseFreedMemory();
            failure = FinishWorkbook(writer, path);
        }
    }
    // The cursor and the dialog are gone before any message.
    if (!failure.isEmpty()) {
        platform::ShowMessage(failure, kTitle, platform::MessageIcon::Exclamation);
        return {};
    }
    return OpenWorkbook(path, kTitle);
}

}  // namespace forms
