#include "forms/list_export_engine.h"

#include <QByteArray>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/packed_texts.h"
#include "platform/db/connection.h"

namespace forms {
namespace {

constexpr qsizetype kBlockBytes = qsizetype(1) << 20;

// Asked of every cell while the file is held: two bytes compared in place, not a call.
bool endsInPointZero(QByteArrayView cell) {
    const qsizetype size = cell.size();
    return size >= 2 && cell[size - 1] == '0' && cell[size - 2] == '.';
}

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

struct ExportRows::Block {
    explicit Block(qsizetype bytes) : bytes(new char[std::size_t(bytes)]), size(bytes) {}
    std::unique_ptr<char[]> bytes;
    qsizetype size;
    qsizetype used = 0;
    qint64 rows = 0;
};

ExportRows::ExportRows(std::size_t columns) : columns_(columns) {}
ExportRows::ExportRows(ExportRows&&) noexcept = default;
ExportRows& ExportRows::operator=(ExportRows&&) noexcept = default;
ExportRows::~ExportRows() = default;

void ExportRows::Add(const std::vector<QByteArrayView>& cells) {
    qsizetype size = 0;
    for (QByteArrayView cell : cells) size += core::packed::LengthBytes(cell.size()) + cell.size();
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size)
        blocks_.emplace_back(std::max(size, kBlockBytes));
    Block& block = blocks_.back();
    char* out = block.bytes.get() + block.used;
    for (QByteArrayView cell : cells) {
        out = core::packed::PutLength(out, cell.size());
        // An empty cell may come as a null view; memcpy must not be handed its null pointer.
        if (!cell.isEmpty()) std::memcpy(out, cell.data(), std::size_t(cell.size()));
        out += cell.size();
    }
    block.used += size;
    ++block.rows;
    ++rows_;
}

void ExportRows::ForEach(const std::function<void(const std::vector<QByteArrayView>&)>& row) const {
    std::vector<QByteArrayView> cells(columns_);
    for (const Block& block : blocks_) {
        const char* in = block.bytes.get();
        for (qint64 r = 0; r < block.rows; ++r) {
            for (QByteArrayView& cell : cells) {
                qsizetype length = 0;
                in = core::packed::GetLength(in, &length);
                cell = QByteArrayView(in, length);
                in += length;
            }
            row(cells);
        }
    }
}

std::optional<ExportRows> ReadExportRows(db::Connection& connection, const ExportRequest& request,
                                         core::ReadFailure* failure) {
    db::Query rows = connection.Prepare(request.rows.sql, request.rows.params);
    std::vector<int> fields;
    for (const ExportColumn& column : request.columns) fields.push_back(rows.ColumnIndex(column.field));

    ExportRows buffer(fields.size());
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
            if (endsInPointZero(cells[c]) && rows.Value(field).typeId() == QMetaType::Double) {
                converted[c] = rows.Text(field).toUtf8();
                cells[c] = converted[c];
            }
        }
        buffer.Add(cells);
    }
    if (rows.IsValid() && rows.Error().isEmpty()) return buffer;
    if (failure) {
        *failure = core::ReadFailure::Of(rows);
        // A statement that could not even be prepared leaves its cause on the connection.
        if (failure->code == 0 && failure->words.isEmpty()) *failure = core::ReadFailure::Of(connection);
    }
    return std::nullopt;
}

bool WriteExportWorkbook(const QString& path, const std::vector<ExportColumn>& columns,
                         ExportRows rows, const std::function<void(qint64)>& progress,
                         platform::workbook::SaveFailure* failure) {
    platform::workbook::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
    QStringList titles;
    for (const ExportColumn& column : columns) titles << column.title;
    writer.WriteTitles(titles);
    qint64 written = 0;
    std::vector<QByteArrayView> mended;
    std::vector<QByteArray> mendedTexts;
    rows.ForEach([&](const std::vector<QByteArrayView>& cells) {
        if (std::all_of(cells.begin(), cells.end(), [](QByteArrayView cell) { return cell.isValidUtf8(); })) {
            writer.WriteRow(cells);
        } else {
            // Bytes that are not UTF-8 would make the whole workbook unreadable: they are
            // written as the list shows them, each bad byte as a replacement mark.
            mended = cells;
            mendedTexts.assign(cells.size(), QByteArray());
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (cells[c].isValidUtf8()) continue;
                mendedTexts[c] = QString::fromUtf8(cells[c]).toUtf8();
                mended[c] = mendedTexts[c];
            }
            writer.WriteRow(mended);
        }
        if (++written % kExportRowsPerStep == 0 && progress) progress(written);
    });
    // The last part, and the sign that every row is handed over.
    if (progress && (written == 0 || written % kExportRowsPerStep != 0)) progress(written);
    // What the rows took goes back to the system now, not when the heap happens to be trimmed:
    // the program is as small after the export as before it, and the saving has the room.
    { ExportRows gone = std::move(rows); }
    releaseFreedMemory();
    return writer.Finish(failure);
}

}  // namespace forms
