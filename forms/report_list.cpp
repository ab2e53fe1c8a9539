#include "forms/report_list.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "forms/design.h"

namespace forms {

QTreeWidget* MakeReportList(QWidget* parent, const QRect& geometry, const QFont& font) {
    auto* list = new QTreeWidget(parent);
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
