#pragma once
// The payment receipt on paper: its lines laid out with the widths of the receipt font on the
// printer, then drawn line under line, a new page whenever one is full.

#include <QFont>
#include <vector>

#include "core/receipt.h"
#include "platform/printing/printing.h"

class QPainter;
class QPaintDevice;

namespace payments {

// The receipt font (the family standing in for Arial) at a size in points, not bold.
QFont ReceiptFont(double pointSize);

// Widths in the device's pixels: a text's advance and the average character width, regular or
// bold.
core::ReceiptMeasure ReceiptMeasureOn(const QFont& font, const QPaintDevice* device);

// Draws the lines from the painter's origin downwards; `pageHeight` in device pixels, and
// `newPage` called before a line that would not fit (false: go on without a new page).
void DrawReceiptLines(QPainter& painter, const std::vector<core::ReceiptLine>& lines,
                      const QFont& font, double pageHeight, const std::function<bool()>& newPage);

// Lays the receipt out on the printable area of the paper and prints it (on the default printer,
// on its own paper; else as an A4 PDF), apart from the calling thread: the outcome comes in the
// future.
QFuture<platform::PrintOutcome> PrintReceipt(const core::ReceiptData& data, double pointSize);

}  // namespace payments
