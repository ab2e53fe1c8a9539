#include "core/receipt.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/text_functions.h"

namespace core {
namespace {

class ColumnPrinter {
public:
    ColumnPrinter(const ReceiptMeasure& measure, double lineWidth)
        : measure_(measure), lineWidth_(lineWidth) {}

    void setBold(bool bold) { bold_ = bold; }

    void print(int column, const QString& text) {
        column = std::max(column, 1);
        const double columnWidth = measure_.columnWidth(bold_);
        // A position that only rounding puts past a column or an edge is not beyond it.
        const double slack = columnWidth * 1e-6;
        if (lines_.empty() || position_ > (column - 1) * columnWidth + slack) newLine();
        QString rest = text;
        for (;;) {
            const double target = (column - 1) * columnWidth;
            const qsizetype fits = fittingLength(rest, lineWidth_ - target + slack);
            if (fits == rest.size()) {
                place(column, rest, target);
                return;
            }
            const qsizetype blank = rest.left(fits + 1).lastIndexOf(QLatin1Char(' '));
            if (blank > 0) {
                // Broken after the last word that fits; the blank is not carried over.
                place(column, rest.left(blank), target);
                rest.remove(0, blank + 1);
            } else if (column > 1) {
                // Its first word does not fit from this column: from column 1, with the whole
                // line's room, rather than chopped into pieces a few characters wide.
                column = 1;
                if (!lines_.back().empty()) newLine();
                continue;
            } else {
                // A word wider than the whole line is broken within it.
                const qsizetype cut = std::max<qsizetype>(fits, 1);
                place(1, rest.left(cut), 0);
                rest.remove(0, cut);
            }
            newLine();
            if (rest.isEmpty()) return;
        }
    }

    std::vector<ReceiptLine> take() { return std::move(lines_); }

private:
    void newLine() {
        lines_.emplace_back();
        position_ = 0;
    }

    void place(int column, const QString& text, double target) {
        lines_.back().push_back({column, text, bold_});
        position_ = std::max(position_, target) + measure_.advance(text, bold_);
    }

    // How many leading characters of the text fit in the room.
    qsizetype fittingLength(const QString& text, double room) const {
        if (measure_.advance(text, bold_) <= room) return text.size();
        qsizetype low = 0, high = text.size();  // low fits, high does not
        while (high - low > 1) {
            const qsizetype middle = (low + high) / 2;
            (measure_.advance(text.left(middle), bold_) <= room ? low : high) = middle;
        }
        return low;
    }

    const ReceiptMeasure& measure_;
    double lineWidth_;
    std::vector<ReceiptLine> lines_;
    double position_ = 0;
    bool bold_ = false;
};

}  // namespace

std::vector<ReceiptLine> LayoutReceipt(const ReceiptData& data, const ReceiptMeasure& measure,
                                       double lineWidth) {
    const QString blanks = QStringLiteral("   ");
    const QString rule(20, QLatin1Char('-'));
    const QString colon = QStringLiteral(":");
    ColumnPrinter out(measure, lineWidth);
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
