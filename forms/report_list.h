#pragma once
// The report-style list of the window designs: column headers, whole rows selected one at a time,
// no tree lines; a row's first column is its own text and the others its sub-items. Every row is
// one line high whatever its cells hold: a line break or a tab in a value is shown on that one
// line (OneLineText), the same in every list.

#include <QElapsedTimer>
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QTableView>
#include <QTreeWidget>
#include <vector>

class QAbstractItemView;
class QHeaderView;
class QLabel;
class QWidget;

namespace forms {

// How a cell's text is shown on its one line: each line break (CR LF counted once) as "↵", each
// tab as a blank, and a text longer than any line shows cut after kMaxShownCharacters (never
// within a character) and ended with "…". For display only: what the list holds and hands on is
// the text as stored.
inline constexpr qsizetype kMaxShownCharacters = 1000;
QString OneLineText(const QString& text);
// Draws every cell of the view through OneLineText.
void ShowOnOneLine(QAbstractItemView* view);

// The report list over a model (a ListModel): rows of one line, fixed in height, so that a list
// of any length costs only the rows shown; Home and End go to the first and the last row, with
// or without Ctrl. A notice, when set, is shown across the empty list in place of its rows; a
// warning, when set, stands on a line of its own below the rows for as long as it is set.
class ReportView : public QTableView {
    Q_OBJECT

public:
    explicit ReportView(QWidget* parent = nullptr);

    // The column headers.
    QHeaderView* header() const;

    void SetNotice(const QString& text);
    QString Notice() const { return notice_; }
    void SetWarning(const QString& text);
    QString Warning() const;
    // The line that shows the warning (hidden while there is none).
    QLabel* WarningLine() const { return warning_; }

    // Typing finds a row by its own text, the running number "NO", whichever cell is current:
    // no other cell of the rows passed over is read for it.
    void keyboardSearch(const QString& search) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void fitRowHeight();
    void alignLastRow();
    QString notice_;
    QLabel* warning_ = nullptr;
    bool placingWarning_ = false;
    QString typed_;
    QElapsedTimer typedAt_;
};

// The report list of the small windows (the desk's grids, the pickers), its rows items. Like
// ReportView it shows a notice, when set, across the list in place of the rows it could not read.
class ReportTree : public QTreeWidget {
    Q_OBJECT

public:
    using QTreeWidget::QTreeWidget;

    // A notice shown across the list in place of its rows (rows that could not be read); an
    // empty text takes it away.
    void SetNotice(const QString& text);
    QString Notice() const { return notice_; }
    // A line below the rows (rows that could not be read, and why); an empty text takes it away.
    void SetWarning(const QString& text);
    QString Warning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

private:
    QString notice_;
    QLabel* warning_ = nullptr;
    bool placingWarning_ = false;
};

struct ReportColumn {
    const char* title;
    int widthTwips;
};

// A new list at a design geometry (in pixels) with the design's font.
ReportTree* MakeReportList(QWidget* parent, const QRect& geometry, const QFont& font);
// Adds the columns in order, with their titles and widths.
void AddReportColumns(QTreeWidget* list, const std::vector<ReportColumn>& columns);
// Appends one row: its cells in column order.
void AddReportRow(QTreeWidget* list, const QStringList& cells);
// The cells of one row in column order; empty for a row that is not there.
QStringList ReportRow(const QTreeWidget* list, int row);

}  // namespace forms
