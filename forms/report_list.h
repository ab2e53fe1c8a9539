#pragma once
// The report-style list of the window designs: column headers, whole rows selected one at a time,
// no tree lines; a row's first column is its own text and the others its sub-items.

#include <QFont>
#include <QRect>
#include <QStringList>
#include <vector>

class QTreeWidget;
class QWidget;

namespace forms {

struct ReportColumn {
    const char* title;
    int widthTwips;
};

// A new list at a design geometry (in pixels) with the design's font.
QTreeWidget* MakeReportList(QWidget* parent, const QRect& geometry, const QFont& font);
// Adds the columns in order, with their titles and widths.
void AddReportColumns(QTreeWidget* list, const std::vector<ReportColumn>& columns);
// Appends one row: its cells in column order.
void AddReportRow(QTreeWidget* list, const QStringList& cells);
// The cells of one row in column order; empty for a row that is not there.
QStringList ReportRow(const QTreeWidget* list, int row);

}  // namespace forms
