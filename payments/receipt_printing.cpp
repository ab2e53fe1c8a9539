/*
 * Prints a payment receipt. PrintReceipt makes a file-safe name and hands a painting job to the
 * platform's printer. That job measures the receipt font on the page device through
 * ReceiptMeasureOn, lets core lay out the lines within the printable width, and draws them with
 * DrawReceiptLines. Measuring and drawing use the same font, so the widths used for layout are the
 * ones drawn.
 */
#include "payments/receipt_printing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include "controls/paint_helpers.h"

namespace payments {
namespace {

QFont boldOf(const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

}  // namespace

QFont ReceiptFont(double pointSize) {
    QFont font(controls::InstalledFontFamily(QString::fromLatin1(core::kReceiptFontFamily)));
    font.setPointSizeF(pointSize);
    return font;
}

core::ReceiptMeasure ReceiptMeasureOn(const QFont& font, const QPaintDevice* device) {
    // The two metrics sit in one shared pair, so that both returned functions keep them alive
    // after this call returns.
    auto metrics = std::make_shared<std::pair<QFontMetricsF, QFontMetricsF>>(
        QFontMetricsF(font, device), QFontMetricsF(boldOf(font), device));
    return {[metrics](const QString& text, bool bold) {
                return (bold ? metrics->second : metrics->first).horizontalAdvance(text);
            },
            [metrics](bool bold) {
                return (bold ? metrics->second : metrics->first).averageCharWidth();
            }};
}

void DrawReceiptLines(QPainter& painter, const std::vector<core::ReceiptLine>& lines,
                      const QFont& font, double pageHeight, const std::function<bool()>& newPage) {
    const QFont bold = boldOf(font);
    const QFontMetricsF regularMetrics(font, painter.device());
    const QFontMetricsF boldMetrics(bold, painter.device());
    // The larger spacing and ascent of regular and bold are taken, so every line has the same
    // height whichever runs it holds.
    const double lineHeight = std::max(regularMetrics.lineSpacing(), boldMetrics.lineSpacing());
    const double ascent = std::max(regularMetrics.ascent(), boldMetrics.ascent());
    double top = 0;
    for (const core::ReceiptLine& line : lines) {
        // A line is never moved when it is first on its page (top is 0), even if it is taller than
        // the page. When newPage returns false, the line is drawn further down the same page.
        if (top > 0 && top + lineHeight > pageHeight && newPage()) top = 0;
        for (const core::ReceiptRun& run : line) {
            const QFontMetricsF& metrics = run.bold ? boldMetrics : regularMetrics;
            painter.setFont(run.bold ? bold : font);
            // Columns are 1-based character positions: column 1 starts at x = 0, and column 5 with
            // an average width of 7.5 px starts at 4 × 7.5 = 30 px.
            painter.drawText(QPointF((run.column - 1) * metrics.averageCharWidth(), top + ascent),
                             run.text);
        }
        top += lineHeight;
    }
}

QFuture<platform::PrintOutcome> PrintReceipt(const core::ReceiptData& data, double pointSize) {
    // A student code may hold what a file name cannot.
    QString student = data.studentCode.trimmed();
    // Every character that is not a letter, digit or '-' becomes '_', so " A/12 " gives "A_12".
    for (QChar& c : student)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-')) c = QLatin1Char('_');
    const QString baseName =
        QStringLiteral("Struk Pembayaran %1 %2")
            .arg(student, data.moment.toString(QStringLiteral("yyyy-MM-dd HHmmss")));
    // The font is found here; the receipt is painted on the print's own thread with copies.
    return platform::PrintDocument(
        QStringLiteral("PEMBAYARAN SISWA"), baseName,
        [data, font = ReceiptFont(pointSize)](QPainter& painter, QPdfWriter& page) {
            // The columns count from the printable area's left edge (the painter's origin), and
            // a line goes no further than its right edge.
            const QRectF printable = page.pageLayout().paintRectPixels(page.resolution());
            const auto lines =
                core::LayoutReceipt(data, ReceiptMeasureOn(font, &page), printable.width());
            DrawReceiptLines(painter, lines, font, printable.height(),
                             [&] { return page.newPage(); });
        });
}

}  // namespace payments
