#include "core/receipt.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/text_functions.h"

namespace core {
namespace {

class ColumnPrinter {
public:
    explicit ColumnPrinter(const ReceiptMeasure& measure) : measure_(measure) {}

    void setBold(bool bold) { bold_ = bold; }

    void print(int column, const QString& text) {
        column = std::max(column, 1);
        const double columnWidth = measure_.columnWidth(bold_);
        const double target = (column - 1) * columnWidth;
        // A position that only rounding puts past the column is not beyond it.
        if (lines_.empty() || position_ > target + columnWidth * 1e-6) {
            lines_.emplace_back();
            position_ = 0;
        }
        lines_.back().push_back({column, text, bold_});
        position_ = std::max(position_, target) + measure_.advance(text, bold_);
    }

    std::vector<ReceiptLine> take() { return std::move(lines_); }

private:
    const ReceiptMeasure& measure_;
    std::vector<ReceiptLine> lines_;
    double position_ = 0;
    bool bold_ = false;
};

}  // namespace

std::vector<ReceiptLine> LayoutReceipt(const ReceiptData& data, const ReceiptMeasure& measure) {
    const QString blanks = QStringLiteral("   ");
    const QString rule(20, QLatin1Char('-'));
    const QString colon = QStringLiteral(":");
    ColumnPrinter out(measure);
    auto field = [&](const char* label, int valueColumn, const QString& value) {
        out.print(0, QString::fromLatin1(label));
        out.print(12, colon);
        out.print(valueColumn, value);
    };

    out.setBold(true);
    out.print(0, blanks);
    out.print(0, QStringLiteral("----PEMBAYARAN SISWA----"));
    out.print(0, blanks);
    field("No Induk", 15, data.studentCode);
    field("Nama", 15, data.studentName);
    field("Kelas", 15, data.studentClass);
    field("Tanggal", 15, DayDateTimeText(data.moment));
    out.setBold(false);
    out.print(0, rule);
    for (const ReceiptData::Bill& bill : data.bills) {
        out.print(0, bill.kode + QLatin1Char(' ') + bill.nama);
        out.print(4, FormatRupiah(bill.jumlah) + QLatin1Char(' ') + bill.akunNama);
    }
    out.print(0, rule);
    out.print(0, QStringLiteral("Total"));
    out.print(12, colon);
    out.setBold(true);
    out.print(14, FormatRupiah(data.total));
    out.setBold(false);
    field("Terbilang", 15, Terbilang(ReadAmount(data.total)));
    field("Bayar", 15, data.paid);
    field("Kembali", 15, data.change);
    return out.take();
}

double ReceiptFontSize(const QString& sizeText) {
    const Currency size = ReadAmount(sizeText);
    return size.scaled > 0 ? size.ToDouble() : 8.0;
}

}  // namespace core
