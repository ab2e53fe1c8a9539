// Collecting a sheet's filled cells, within the limits an import can hold.

#include <algorithm>
#include <cmath>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {

QVariant NoSavedResult() {
    return QVariant::fromValue(
        UnreadableCell{QStringLiteral("hasil rumusnya tidak tersimpan di berkas")});
}

QVariant TooLargeNumber() {
    return QVariant::fromValue(
        UnreadableCell{QStringLiteral("angkanya terlalu besar untuk disimpan")});
}

QVariant UnreadableNumber() {
    return QVariant::fromValue(UnreadableCell{QStringLiteral("angkanya tidak bisa dibaca")});
}

QVariant NumberValue(double value) {
    if (std::isfinite(value)) return value;
    return std::isinf(value) ? TooLargeNumber() : UnreadableNumber();
}

QVariant NumberFromText(QStringView text) {
    bool ok = false;
    const double number = text.toDouble(&ok);
    // Qt gives an infinity, and no success, for a number past the largest double; other text
    // (a decimal comma, a number too small to hold but zero) gives zero and no success. A cell
    // marked as a number whose text is none is not a formula's missing result: it says so.
    if (!ok) return std::isinf(number) ? TooLargeNumber() : UnreadableNumber();
    if (std::isnan(number)) return UnreadableNumber();
    return NumberValue(number);
}

QVariant ErrorResult(const QString& errorText) {
    return QVariant::fromValue(
        UnreadableCell{QStringLiteral("isinya nilai kesalahan %1").arg(errorText)});
}

std::string TooManyCells() {
    return QStringLiteral("Buku kerja ini terlalu besar untuk diimpor: lebih dari %1 sel berisi.")
        .arg(kMaxCells)
        .toStdString();
}

SheetBuilder::SheetBuilder(QString name, WorkbookBudget* budget)
    : name_(std::move(name)), budget_(budget) {
    if (budget_->sheets == 0)
        throw Refusal(QStringLiteral("Buku kerja ini terlalu besar untuk diimpor: lebih dari %1 lembar.")
                          .arg(kMaxSheets)
                          .toStdString());
    --budget_->sheets;
}

void SheetBuilder::take(quint64 copies, const QVariant& value) {
    if (copies > budget_->cells) throw Refusal(TooManyCells());
    const quint64 length =
        value.typeId() == QMetaType::QString ? quint64(value.toString().size()) : 0;
    if (length > 0 && copies > budget_->characters / length)
        throw Refusal(QStringLiteral("Buku kerja ini terlalu besar untuk diimpor: sel-selnya berisi "
                                     "lebih dari %1 juta karakter teks.")
                          .arg(kMaxCharacters / 1000000)
                          .toStdString());
    budget_->cells -= copies;
    budget_->characters -= copies * length;
}

void SheetBuilder::Put(qint64 row, qint64 column, QVariant value) {
    if (row < 0 || column < 0) return;
    if (row >= kMaxRows || column >= kMaxColumns) {
        if (!value.isNull() && farRow_ < 0) {
            farRow_ = row;
            farColumn_ = column;
        }
        return;
    }
    take(1, value);
    entries_.push_back(Entry{qint32(row), qint32(column), std::move(value)});
}

void SheetBuilder::PutRepeated(qint64 row, qint64 column, qint64 rows, qint64 columns,
                               const QVariant& value) {
    if (rows <= 0 || columns <= 0 || value.isNull()) return;
    const qint64 lastRow = row + rows - 1;
    const qint64 lastColumn = column + columns - 1;
    if (lastRow >= kMaxRows || lastColumn >= kMaxColumns) {
        Put(lastRow, lastColumn, value);  // refuses the sheet: no need of the rest
        return;
    }
    take(quint64(rows) * quint64(columns), value);
    for (qint64 r = row; r <= lastRow; ++r)
        for (qint64 c = column; c <= lastColumn; ++c)
            entries_.push_back(Entry{qint32(r), qint32(c), value});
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
