#include "forms/list_export.h"

#include "core/globals.h"
#include "forms/new_workbook.h"
#include "platform/dialogs/dialogs.h"
#include "platform/workbook/writer.h"

namespace forms {
namespace {

const QString kTitle = QStringLiteral("Eksport ke Excel");

// A workbook of titles alone would say the list is empty when it was not read at all.
QString cannotRead() {
    platform::ShowMessage(QStringLiteral("Data tidak bisa dibaca dari database, eksport dibatalkan."),
                          kTitle, platform::MessageIcon::Exclamation);
    return {};
}

}  // namespace

QString ExportList(const ExportRequest& request) {
    db::Query rows = core::Conn.Prepare(request.rows.sql, request.rows.params);
    std::vector<int> fields;
    QStringList titles;
    for (const ExportColumn& column : request.columns) {
        titles << column.title;
        fields.push_back(rows.ColumnIndex(column.field));
    }

    // The first row is read before the file is started: a statement that cannot run leaves
    // nothing behind.
    bool more = rows.Next();
    if (!rows.IsValid() || !rows.Error().isEmpty()) return cannotRead();

    const QString path = NewWorkbookPath(request.listName);
    platform::workbook::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
    writer.WriteTitles(titles);
    QStringList values;
    for (; more; more = rows.Next()) {
        values.clear();
        // A Null field and a field the statement does not give leave the cell empty.
        for (int field : fields) values << (field >= 0 ? rows.Text(field) : QString());
        writer.WriteRow(values);
    }
    if (!rows.Error().isEmpty()) return cannotRead();
    return FinishAndOpenWorkbook(writer, path, kTitle);
}

}  // namespace forms
