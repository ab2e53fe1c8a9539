#include "core/import_rows.h"

#include "core/cell_text.h"
#include "core/money.h"
#include "core/records.h"
#include "core/text_functions.h"
#include "platform/workbook/workbook.h"

namespace core {
namespace {

constexpr int kProgressStep = 250;
constexpr int kNamedRefusals = 10;  // more than this are counted, not named

// The value a cell gives its column: null leaves the column as it is (unset in a new record).
QVariant columnValue(const ImportField& field, const QString& cell) {
    const QString text = TrimBlanks(cell);
    if (text.isEmpty()) return {};
    switch (field.kind) {
        case ImportFieldKind::Text: return text;
        case ImportFieldKind::Date: return DateColumnValue(text).value_or(QVariant());
        case ImportFieldKind::Money: {
            // ReadImportRows has refused the row of an amount that breaks the rule.
            const MoneyReading amount = ReadMoney(text);
            return amount.Ok() ? QVariant(amount.digits) : QVariant();
        }
    }
    return {};
}

QString refusalOf(const QString& error, const ImportTable& table) {
    if (error.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive))
        return table.fields.front().name + QStringLiteral(" sudah dipakai data lain");
    if (error.contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive))
        return table.fields.front().name + QStringLiteral(" kosong");
    return QStringLiteral("tidak bisa disimpan");
}

}  // namespace

const QStringList& ImportModeTexts() {
    static const QStringList texts = {QStringLiteral("NORMAL"),
                                      QStringLiteral("UPDATE COLOM 1 BASED"),
                                      QStringLiteral("UPDATE COLOM 2 BASED")};
    return texts;
}

std::optional<ImportMode> ImportModeFromText(const QString& text) {
    const QString wanted = TrimBlanks(text);
    const ImportMode modes[] = {ImportMode::Normal, ImportMode::UpdateColumn1Based,
                                ImportMode::UpdateColumn2Based};
    for (int i = 0; i < ImportModeTexts().size(); ++i)
        if (wanted.compare(ImportModeTexts()[i], Qt::CaseInsensitive) == 0) return modes[i];
    return std::nullopt;
}

std::vector<ImportRow> ReadImportRows(platform::workbook::Recordset& sheet,
                                      const ImportTable& table) {
    std::vector<int> columns;
    for (const ImportField& field : table.fields) columns.push_back(sheet.FieldIndex(field.name));
    std::vector<ImportRow> rows;
    rows.reserve(std::size_t(std::max(0, sheet.RecordCount())));
    while (sheet.Next()) {
        ImportRow row;
        row.sheetRow = sheet.SheetRow();
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int column = columns[k];
            if (row.refusal.isEmpty() && column >= 0) row.refusal = UnreadableCellMessage(sheet, column);
            row.cells << (column >= 0 ? CellText(sheet.Value(column)) : QString());
            if (row.refusal.isEmpty() && table.fields[k].kind == ImportFieldKind::Money) {
                // An empty amount leaves the column as it is; any other must be whole rupiah.
                const MoneyReading amount = ReadMoney(row.cells.back(), EmptyMoney::Empty);
                if (!amount.Ok())
                    row.refusal = MoneyCellRefusedMessage(sheet.CellAddress(column),
                                                          table.fields[k].name, amount.fault);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

ImportResult ImportRows(const db::Connection& connection, const ImportTable& table,
                        ImportMode mode, const std::vector<ImportRow>& rows,
                        const std::function<void(int done)>& progress) {
    ImportResult result;
    const std::vector<ImportField>& fields = table.fields;
    const int lookupField = mode == ImportMode::UpdateColumn2Based ? 1 : 0;

    QStringList names, marks, overwrites;
    for (int k = 0; k < int(fields.size()); ++k) {
        names << fields[k].name;
        marks << QStringLiteral("?");
        // An empty cell binds Null and keeps what the record holds.
        overwrites << QStringLiteral("%1 = COALESCE(?%2, %1)").arg(fields[k].name).arg(k + 1);
    }
    db::Transaction transaction(connection);
    if (!transaction.IsActive()) {
        result.error = connection.LastError();
        return result;
    }
    // The first record the database holds wins when several share the looked-up value.
    db::Query lookup = connection.Prepare(
        QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
            .arg(table.table, fields[std::size_t(lookupField)].name));
    db::Query insert = connection.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(table.table, names.join(QStringLiteral(", ")),
                                                   marks.join(QStringLiteral(", "))));
    db::Query update = connection.Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                              .arg(table.table, overwrites.join(QStringLiteral(", ")))
                                              .arg(fields.size() + 1));
    for (const db::Query* statement : {&lookup, &insert, &update}) {
        if (!statement->IsValid()) {
            result.error = statement->Error();
            return result;
        }
    }

    QVariantList values;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (progress && i % kProgressStep == 0) progress(i);
        const ImportRow& row = rows[std::size_t(i)];
        if (!row.refusal.isEmpty()) {
            result.refused.push_back({row.sheetRow, row.refusal});
            continue;
        }
        values.clear();
        bool anyValue = false;
        for (int k = 0; k < int(fields.size()); ++k) {
            const QString cell = k < row.cells.size() ? row.cells[k] : QString();
            anyValue = anyValue || !TrimBlanks(cell).isEmpty();
            values << columnValue(fields[std::size_t(k)], cell);
        }
        if (!anyValue) continue;  // an empty line of the sheet is no record

        std::optional<qint64> found;
        const QVariant key = values[lookupField];
        if (!key.isNull()) {  // an empty key never matches a record
            lookup.Rebind({key});
            if (lookup.Next()) {
                found = lookup.Value(0).toLongLong();
                lookup.Next();  // done with it before the record is written
            }
            if (!lookup.Error().isEmpty()) {
                result.refused.push_back({row.sheetRow, QStringLiteral("tidak bisa dicari")});
                continue;
            }
        }
        if (found) {
            update.Rebind(values + QVariantList{*found});
            if (update.Exec()) ++result.changed;
            else result.refused.push_back({row.sheetRow, refusalOf(update.Error(), table)});
        } else if (values.front().isNull()) {
            result.refused.push_back({row.sheetRow, fields.front().name + QStringLiteral(" kosong")});
        } else {
            insert.Rebind(values);
            if (insert.Exec()) ++result.added;
            else result.refused.push_back({row.sheetRow, refusalOf(insert.Error(), table)});
        }
    }
    if (progress) progress(int(rows.size()));
    lookup = db::Query();
    insert = db::Query();
    update = db::Query();
    if (!transaction.Commit()) {
        ImportResult failed;
        failed.error = connection.LastError();
        return failed;
    }
    result.saved = true;
    return result;
}

QString ImportReport(const ImportResult& result) {
    if (!result.saved)
        return QStringLiteral("Import gagal, tidak ada data yang disimpan.\r\n") + result.error;
    QString text = QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: %1\r\nDiubah: %2\r\nDitolak: %3")
                       .arg(result.added)
                       .arg(result.changed)
                       .arg(result.refused.size());
    if (result.refused.empty()) return text;
    text += QStringLiteral("\r\n");
    const int named = std::min<int>(kNamedRefusals, int(result.refused.size()));
    for (int i = 0; i < named; ++i)
        text += QStringLiteral("\r\nBaris %1: %2").arg(result.refused[std::size_t(i)].sheetRow)
                    .arg(result.refused[std::size_t(i)].reason);
    if (int(result.refused.size()) > named)
        text += QStringLiteral("\r\n... dan %1 baris lainnya").arg(int(result.refused.size()) - named);
    return text;
}

}  // namespace core
