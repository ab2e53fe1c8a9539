#include "forms/report_list.h"

#include "forms/list_model.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>

#include "forms/design.h"

namespace forms {

namespace {

// The line below a list's rows that says which rows could not be read, the same in every list.
QLabel* MakeWarningLine(QWidget* list) {
    auto* warning = PlainLabel(list);
    warning->setAutoFillBackground(true);
    warning->setWordWrap(true);
    warning->setContentsMargins(4, 1, 4, 1);
    QPalette palette = warning->palette();
    palette.setColor(QPalette::WindowText, WinColor(0x0000C0));
    palette.setColor(QPalette::Window, WinColor(0xC0FFFF));
    warning->setPalette(palette);
    return warning;
}

}  // namespace

namespace {

// Draws (and measures) a cell's text on one line.
class OneLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        // A text is taken as it is: the base class would already have turned its line feeds
        // into line separators, and a CR LF would show as two marks.
        if (value.typeId() == QMetaType::QString) return OneLineText(value.toString());
        return OneLineText(QStyledItemDelegate::displayText(value, locale));
    }
};

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
        case u'\n': case u'\r': case u'\v': case u'\f': case 0x0085: case 0x2028: case 0x2029:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString OneLineText(const QString& text) {
    // What no line shows is not turned into anything: drawing a cell lays out the whole text it
    // is given, and a cell of thousands of characters would hold the window for seconds.
    QStringView kept(text);
    const bool cut = kept.size() > kMaxShownCharacters;
    if (cut) kept = kept.left(kMaxShownCharacters - (kept[kMaxShownCharacters - 1].isHighSurrogate() ? 1 : 0));
    qsizetype i = 0;
    while (i < kept.size() && !isLineBreak(kept[i]) && kept[i] != u'\t') ++i;
    if (!cut && i == kept.size()) return text;  // the common cell: nothing to change, nothing copied
    QString shown = kept.left(i).toString();
    shown.reserve(kept.size() + 1);
    for (; i < kept.size(); ++i) {
        const QChar c = kept[i];
        if (c == u'\t') {
            shown += QLatin1Char(' ');
        } else if (isLineBreak(c)) {
            shown += QChar(0x21B5);  // ↵
            if (c == u'\r' && i + 1 < kept.size() && kept[i + 1] == u'\n') ++i;
        } else {
            shown += c;
        }
    }
    if (cut) shown += QChar(0x2026);  // …
    return shown;
}

void ShowOnOneLine(QAbstractItemView* view) {
    view->setItemDelegate(new OneLineDelegate(view));
}

ReportView::ReportView(QWidget* parent) : QTableView(parent) {
    ShowOnOneLine(this);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Every row as high as one line of the list's font: the view then needs no row's cells to
    // place any row, and a list of any length scrolls at once to any of them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    fitRowHeight();
}

QHeaderView* ReportView::header() const { return horizontalHeader(); }

void ReportView::SetNotice(const QString& text) {
    if (text == notice_) return;
    notice_ = text;
    viewport()->update();
}

void ReportView::SetWarning(const QString& text) {
    if (text == Warning()) return;
    if (!warning_) warning_ = MakeWarningLine(this);
    // The current row the user sees stays in sight when the line takes the bottom of the rows
    // (it comes by itself, often just after End), and a list scrolled to its end stays there,
    // its last row whole above the line: the table's own range at the end may leave the last
    // row only partly shown.
    const QModelIndex current = currentIndex();
    const bool currentInSight = current.isValid() && viewport()->rect().intersects(visualRect(current));
    const QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
    warning_->setText(text);
    warning_->setVisible(!text.isEmpty());
    updateGeometries();
    if (atEnd) {
        verticalScrollBar()->setValue(bar->maximum());
        alignLastRow();
    }
    if (currentInSight) scrollTo(current, EnsureVisible);
}

QString ReportView::Warning() const { return warning_ ? warning_->text() : QString(); }

void ReportView::updateGeometries() {
    // The table sets the viewport's margins for its headers and leaves none below the rows; the
    // warning's line is taken from the bottom after it, and the scroll range counts the rows that
    // still fit, so that End shows the last row above the line.
    if (placingWarning_) return;
    placingWarning_ = true;
    // The table's own range, counted without the line, would cut the place scrolled to.
    const int scrolledTo = verticalScrollBar()->value();
    QTableView::updateGeometries();
    if (warning_ && !warning_->isHidden()) {
        const QMargins margins = viewportMargins();
        const int height =
            std::min(warning_->heightForWidth(viewport()->width()), viewport()->height() / 2);
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
        const QRect rows = viewport()->geometry();
        warning_->setGeometry(rows.left(), rows.bottom() + 1, rows.width(), height);
        const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
        const int count = model() ? model()->rowCount(rootIndex()) : 0;
        if (verticalScrollMode() == ScrollPerItem) {
            const int fits = std::max(1, rows.height() / rowHeight);
            verticalScrollBar()->setPageStep(fits);
            verticalScrollBar()->setRange(0, std::max(0, count - fits));
        } else {
            verticalScrollBar()->setPageStep(rows.height());
            verticalScrollBar()->setRange(0, std::max(0, count * rowHeight - rows.height()));
        }
        verticalScrollBar()->setValue(scrolledTo);
        alignLastRow();
    }
    placingWarning_ = false;
}

void ReportView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dy) alignLastRow();
}

void ReportView::alignLastRow() {
    // Scrolled to the end, the table puts the last row at the bottom of its (hidden) row header,
    // whose height knows nothing of the warning's line: the rows are placed above the line here.
    if (!warning_ || warning_->isHidden() || verticalScrollMode() != ScrollPerItem) return;
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() <= 0 || bar->value() != bar->maximum()) return;
    const int offset = std::max(0, verticalHeader()->length() - viewport()->height());
    if (verticalHeader()->offset() == offset) return;
    verticalHeader()->setOffset(offset);
    viewport()->update();
}

void ReportView::fitRowHeight() {
    const int height = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

QModelIndex ReportView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // A report list moves by rows: Home and End are its first and last row.
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && model() &&
        model()->rowCount(rootIndex()) > 0) {
        const int row = cursorAction == MoveHome ? 0 : model()->rowCount(rootIndex()) - 1;
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        return model()->index(row, column, rootIndex());
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void ReportView::keyboardSearch(const QString& search) {
    if (!model() || search.isEmpty()) return;
    const int rows = model()->rowCount(rootIndex());
    if (rows == 0) return;
    // Keys typed in quick succession make one text, as in every list of the platform.
    const bool goOn = typedAt_.isValid() && typedAt_.elapsed() <= QApplication::keyboardInputInterval();
    typed_ = goOn ? typed_ + search : search;
    typedAt_.start();
    const QModelIndex current = currentIndex();
    // A new text looks from the row after the current one; a text typed on, from the current.
    const int from = current.isValid() ? (current.row() + (goOn ? 0 : 1)) % rows : 0;
    const QModelIndexList found =
        model()->match(model()->index(from, 0, rootIndex()), Qt::DisplayRole, typed_, 1,
                       Qt::MatchStartsWith | Qt::MatchWrap);
    if (!found.isEmpty())
        setCurrentIndex(found.first().siblingAtColumn(current.isValid() ? current.column() : 0));
}

void ReportView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitRowHeight();
}

namespace {

// A notice across a list's rows, the same in every list.
void paintNotice(QAbstractItemView* view, const QString& notice) {
    if (notice.isEmpty()) return;
    QPainter painter(view->viewport());
    painter.setPen(view->palette().color(QPalette::WindowText));
    painter.drawText(view->viewport()->rect().adjusted(8, 8, -8, -8),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, notice);
}

}  // namespace

void ReportTree::SetNotice(const QString& text) {
    if (text == notice_) return;
    notice_ = text;
    viewport()->update();
}

void ReportTree::SetWarning(const QString& text) {
    if (text == Warning()) return;
    if (!warning_) warning_ = MakeWarningLine(this);
    warning_->setText(text);
    warning_->setVisible(!text.isEmpty());
    updateGeometries();
}

QString ReportTree::Warning() const { return warning_ ? warning_->text() : QString(); }

void ReportTree::updateGeometries() {
    if (placingWarning_) return;
    placingWarning_ = true;
    QTreeWidget::updateGeometries();
    const QMargins margins = viewportMargins();
    const int height = warning_ && !warning_->isHidden()
                           ? std::min(warning_->heightForWidth(viewport()->width()), viewport()->height() / 2)
                           : 0;
    if (margins.bottom() != height) setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    if (height > 0) {
        const QRect rows = viewport()->geometry();
        warning_->setGeometry(rows.left(), rows.bottom() + 1, rows.width(), height);
    }
    placingWarning_ = false;
}

void ReportTree::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    paintNotice(this, notice_);
}

void ReportView::paintEvent(QPaintEvent* event) {
    // The rows about to be shown are read first: the model reads nothing while it is asked for
    // cells.
    if (auto* list = qobject_cast<ListModel*>(model()); list && list->rowCount() > 0) {
        const int first = rowAt(0);
        const int last = rowAt(viewport()->height() - 1);
        if (first >= 0) list->ReadRows(first, last >= 0 ? last : list->rowCount() - 1);
    }
    QTableView::paintEvent(event);
    paintNotice(this, notice_);
}

ReportTree* MakeReportList(QWidget* parent, const QRect& geometry, const QFont& font) {
    auto* list = new ReportTree(parent);
    list->setGeometry(geometry);
    list->setFont(font);
    list->setRootIsDecorated(false);
    list->setIndentation(0);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->setColumnCount(0);
    ShowOnOneLine(list);
    return list;
}

void AddReportColumns(QTreeWidget* list, const std::vector<ReportColumn>& columns) {
    QStringList titles;
    for (const ReportColumn& column : columns) titles << QString::fromLatin1(column.title);
    list->setColumnCount(int(titles.size()));
    list->setHeaderLabels(titles);
    for (int i = 0; i < int(columns.size()); ++i)
        list->setColumnWidth(i, Px(columns[i].widthTwips));
}

void AddReportRow(QTreeWidget* list, const QStringList& cells) {
    auto* item = new QTreeWidgetItem(list);
    for (int i = 0; i < cells.size(); ++i) item->setText(i, cells[i]);
}

QStringList ReportRow(const QTreeWidget* list, int row) {
    QStringList cells;
    if (const QTreeWidgetItem* item = list->topLevelItem(row))
        for (int i = 0; i < list->columnCount(); ++i) cells << item->text(i);
    return cells;
}

}  // namespace forms
