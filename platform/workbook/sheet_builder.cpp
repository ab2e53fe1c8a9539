// Collecting a sheet's filled cells, within the limits an import can hold.

#include <algorithm>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {

QVariant NoSavedResult() {
    return QVariant::fromValue(
        UnreadableCell{QStringLiteral("hasil rumusnya tidak tersimpan di berkas")});
}

QVariant ErrorResult(const QString& errorText) {
    return QVariant::fromValue(
        UnreadableCell{QStringLiteral("isinya nilai kesalahan %1").arg(errorText)});
}

SheetBuilder::SheetBuilder(QString name, std::size_t* cellBudget)
    : name_(std::move(name)), budget_(cellBudget) {}

void SheetBuilder::Put(qint64 row, qint64 column, QVariant value) {
    if (row < 0 || column < 0) return;
    if (row >= kMaxRows || column >= kMaxColumns) {
        if (!value.isNull() && farRow_ < 0) {
            farRow_ = row;
            farColumn_ = column;
        }
        return;
    }
    if (*budget_ == 0)
        throw Refusal(QStringLiteral("Buku kerja ini terlalu besar untuk diimpor: lebih dari "
                                     "%1 sel berisi.")
                          .arg(kMaxCells)
                          .toStdString());
    --*budget_;
    entries_.push_back(Entry{qint32(row), qint32(column), std::move(value)});
}

Sheet SheetBuilder::Finish() {
    Sheet sheet;
    sheet.name = name_;
    if (farRow_ >= 0) {
        // The cell is named as the user would find it; past the largest sheet it is only "far".
        const QString where = farRow_ < (qint64(1) << 30) && farColumn_ < (qint64(1) << 20)
                                  ? CellAddress(int(farRow_), int(farColumn_))
                                  : QStringLiteral("yang sangat jauh");
        sheet.refusal =
            QStringLiteral("Lembar \"%1\" terlalu besar untuk diimpor: ada isi di sel %2, "
                           "sedangkan yang dapat diimpor paling banyak %3 baris dan %4 kolom "
                           "(sampai sel %5).")
                .arg(name_, where)
                .arg(kMaxRows)
                .arg(kMaxColumns)
                .arg(CellAddress(kMaxRows - 1, kMaxColumns - 1));
        entries_.clear();
        return sheet;
    }
    // Later entries for the same cell win: a stable sort keeps their order of arrival.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        const bool replaced = i + 1 < entries_.size() && entries_[i + 1].row == entry.row &&
                              entries_[i + 1].column == entry.column;
        if (replaced || entry.value.isNull()) continue;
        if (std::size_t(entry.row) >= sheet.rows.size()) sheet.rows.resize(std::size_t(entry.row) + 1);
        Row& row = sheet.rows[std::size_t(entry.row)];
        if (std::size_t(entry.column) >= row.size()) row.resize(std::size_t(entry.column) + 1);
        row[std::size_t(entry.column)] = std::move(entry.value);
    }
    entries_.clear();
    entries_.shrink_to_fit();
    return sheet;
}

}  // namespace platform::workbook::detail
