#pragma once
// The payment receipt as lines of text placed at character columns, computed without any printer:
// the renderer supplies the widths of its font, tests a fixed-width measure.
//
// The print model: each piece of text names a target column (from 1 at the left edge, measured in
// the average character width of the current font). When the position on the line is already
// beyond that column, the text goes to that column of the next line; otherwise to that column of
// the current line. Nothing else ends a line, except the paper's edge, so that nothing is cut
// off: a text that would reach beyond the line width is broken after its last word that fits and
// goes on on the next line at the same column; a word that does not fit from its column goes on
// from column 1 of the next line, and only a word wider than the whole line is broken within it.

#include <QDateTime>
#include <QString>
#include <functional>
#include <limits>
#include <vector>

namespace core {

// What the desk shows when the receipt is printed.
struct ReceiptData {
    struct Bill {
        QString kode, nama, jumlah, akunNama;
    };
    QString studentCode, studentName, studentClass;
    QDateTime moment;
    std::vector<Bill> bills;
    QString total, paid, change;
};

struct ReceiptRun {
    int column = 1;
    QString text;
    bool bold = false;
    friend bool operator==(const ReceiptRun&, const ReceiptRun&) = default;
};
using ReceiptLine = std::vector<ReceiptRun>;

// Widths in any one unit (the renderer's device pixels, or characters).
struct ReceiptMeasure {
    std::function<double(const QString& text, bool bold)> advance;  // width of a text
    std::function<double(bool bold)> columnWidth;                   // average character width
};

// `lineWidth` is the printable area's width, in the measure's unit.
std::vector<ReceiptLine> LayoutReceipt(
    const ReceiptData& data, const ReceiptMeasure& measure,
    double lineWidth = std::numeric_limits<double>::infinity());

// The receipt's font size from the desk's size box: its leading number; 8 when that is not a
// positive number.
double ReceiptFontSize(const QString& sizeText);

inline constexpr auto kReceiptFontFamily = "Arial";

}  // namespace core
