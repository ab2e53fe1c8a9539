#include "core/import_rows.h"

#include <algorithm>

#include "core/cell_text.h"
#include "core/code_rule.h"
#include "core/money.h"
#include "core/records.h"
#include "core/text_functions.h"
#include "core/text_rule.h"
#include "core/write_failure.h"
#include "platform/workbook/workbook.h"

namespace core {
namespace {

constexpr int kProgressStep = 250;
constexpr int kNamedRefusals = 10;  // more than this are counted, not named (rows and cells)
constexpr int kNamedColumns = 10;   // columns left out, named in the confirmation

// The value a cell gives its column: null leaves the column as it is (unset in a new record).
QVariant columnValue(const ImportField& field, const QString& cell) {
    const QString text = TrimBlanks(cell);
    if (text.isEmpty()) return {};
    switch (field.kind) {
        case ImportFieldKind::Text: return text;
        case ImportFieldKind::Date: return DateColumnValue(text).value_or(QVariant());
        case ImportFieldKind::Money:
        case ImportFieldKind::RequiredMoney: {
            // ReadImportRows has refused the row of an amount that breaks the rule.
            const MoneyReading amount = ReadMoney(text);
            return amount.Ok() ? QVariant(amount.digits) : QVariant();
        }
    }
    return {};
}

bool isMoney(ImportFieldKind kind) {
    return kind == ImportFieldKind::Money || kind == ImportFieldKind::RequiredMoney;
}

// Why a row cannot add a record without the amount of `field`: its cell (an address such as
// "I3") is empty, or the sheet has no such column (no address).
QString emptyAmountRefusal(const QString& cell, const QString& field) {
    const QString where =
        cell.isEmpty() ? field : QStringLiteral("Sel %1 (%2)").arg(cell, field);
    return where + QStringLiteral(" kosong, data baru harus diisi angka saja, contoh 150000.");
}

// The columns of `table` that a constraint's words name, as the table declares them
// ("UNIQUE constraint failed: MasterSiswa.NISN" names NISN); none when they name no column of it
// (a CHECK constraint, an index on an expression).
QStringList constrainedColumns(const QString& words, const QString& table) {
    const qsizetype colon = words.indexOf(QStringLiteral(": "));
    if (colon < 0) return {};
    QStringList columns;
    const QString prefix = table + QLatin1Char('.');
    for (const QString& part : words.mid(colon + 2).split(QStringLiteral(", "))) {
        if (!part.startsWith(prefix, Qt::CaseInsensitive) || part.size() == prefix.size())
            return {};
        columns << part.mid(prefix.size());
    }
    return columns;
}

// Why a rule of the table refused a row's write: the column the rule names, or, when the
// database names none, its own words.
QString refusalOf(const db::Query& write, const ImportTable& table) {
    const QStringList columns = constrainedColumns(write.Error(), table.table);
    const QString named = columns.join(QStringLiteral(", "));
    if (!named.isEmpty() && db::IsKeyTakenError(write.ErrorCode()))
        return named + QStringLiteral(" sudah dipakai data lain");
    if (!named.isEmpty() && db::IsMissingValueError(write.ErrorCode()))
        return named + QStringLiteral(" kosong");
    return QStringLiteral("tidak bisa disimpan (%1)").arg(write.Error());
}

// Why a row would not be a whole new record: the refusal the sheet gave it, or the first field a
// new record needs that it leaves empty.
QString refusalAsNew(const ImportRow& row, const std::vector<ImportField>& fields,
                     const QVariantList& values) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].kind != ImportFieldKind::RequiredMoney || !values[qsizetype(k)].isNull())
            continue;
        return row.refusalIfNew.isEmpty() ? emptyAmountRefusal({}, fields[k].name)
                                          : row.refusalIfNew;
    }
    return {};
}

// a, b and c joined, the first `limit` of them, with how many more there are.
QString namesList(const QStringList& names, int limit) {
    QString text = names.mid(0, limit).join(QStringLiteral(", "));
    if (names.size() > limit)
        text += QStringLiteral(" dan %1 kolom lainnya").arg(names.size() - limit);
    return text;
}

// The lines "Baris N: ..." of a report, the first kNamedRefusals of them, then how many more.
template <typename Items, typename Line>
QString namedLines(const Items& items, const QString& more, Line line) {
    QString text;
    const int named = std::min<int>(kNamedRefusals, int(items.size()));
    for (int i = 0; i < named; ++i) text += QStringLiteral("\r\n") + line(items[std::size_t(i)]);
    if (int(items.size()) > named) text += QStringLiteral("\r\n... dan %1 ").arg(int(items.size()) - named) + more;
    return text;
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

QStringList ImportColumnNames(const platform::workbook::Recordset& sheet) {
    QStringList names;
    for (int i = 0; i < sheet.FieldCount(); ++i) names << sheet.FieldName(i);
    return names;
}

ImportHeader CheckImportHeader(const QStringList& columnNames, const ImportTable& table) {
    ImportHeader header;
    if (columnNames.isEmpty()) return header;
    // How each field is spelt in the sheet, once per time it stands there.
    std::vector<QStringList> spellings(table.fields.size());
    QStringList unknown;  // each once, letter case ignored
    for (int i = 0; i < columnNames.size(); ++i) {
        const QString& name = columnNames[i];
        bool known = false;
        for (std::size_t f = 0; f < table.fields.size() && !known; ++f) {
            if (name.compare(table.fields[f].name, Qt::CaseInsensitive) != 0) continue;
            spellings[f] << name;
            known = true;
        }
        if (known || unknown.contains(name, Qt::CaseInsensitive)) continue;
        unknown << name;
        // A column without a name in the first row is read as "F" and its place; told so, the
        // user would look for cell F3.
        header.leftOut << (name == QStringLiteral("F%1").arg(i + 1)
                               ? QStringLiteral("kolom ke-%1 (tanpa nama)").arg(i + 1)
                               : QLatin1Char('"') + name + QLatin1Char('"'));
    }
    QStringList twice, fieldNames;
    bool anyField = false;
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
        fieldNames << table.fields[f].name;
        anyField = anyField || !spellings[f].isEmpty();
        if (spellings[f].size() > 1) twice << QLatin1Char('"') + spellings[f].front() + QLatin1Char('"');
    }
    if (!anyField)
        header.refusal = QStringLiteral(
                             "Baris pertama lembar ini tidak berisi nama field, tidak ada data yang "
                             "diimport.\r\nBaris pertama harus berisi nama-nama field seperti pada "
                             "template:\r\n") +
                         fieldNames.join(QStringLiteral(", "));
    else if (!twice.isEmpty())
        header.refusal = QStringLiteral("Kolom %1 ada lebih dari satu kali di baris pertama, tidak ada "
                                        "data yang diimport.\r\nSetiap nama field hanya boleh ada "
                                        "satu kali, seperti pada template.")
                             .arg(namesList(twice, int(twice.size())));
    return header;
}

QString ImportConfirmation(const ImportHeader& header) {
    const QString question = QStringLiteral("Apakah anda yakin akan melakukan proses import data ?  ");
    if (header.leftOut.isEmpty()) return question;
    return QStringLiteral("Kolom berikut tidak dikenal dan tidak akan diimport: ") +
           namesList(header.leftOut, kNamedColumns) + QStringLiteral("\r\n\r\n") + question;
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
            const ImportField& field = table.fields[k];
            // What the column would store: the text trimmed, no longer than a column holds.
            if (row.refusal.isEmpty() && column >= 0) {
                if (HoldsHiddenCharacter(row.cells.back()))
                    row.refusal = HiddenCharacterCellRefusedMessage(sheet.CellAddress(column), field.name);
                else if (k == 0 && CodeHoldsInvisibleCharacter(row.cells.back()))  // the key
                    row.refusal = CodeInvisibleCellRefusedMessage(sheet.CellAddress(column), field.name);
                else if (field.kind == ImportFieldKind::Text &&
                         CharacterCount(TrimBlanks(row.cells.back())) > kMaxTextLength)
                    row.refusal = LongCellRefusedMessage(sheet.CellAddress(column), field.name);
            }
            if (row.refusal.isEmpty() && isMoney(field.kind)) {
                // An empty amount leaves the column of a record found as it is; any other must
                // be whole rupiah.
                MoneyReading amount = ReadMoney(row.cells.back(), EmptyMoney::Empty);
                // A number cell past fifteen digits is written in E notation, which is no
                // digits; what is wrong with it is its size, as with one of thirteen digits.
                if (amount.fault == MoneyFault::NotDigits && IsLargeNumberInENotation(sheet.Value(column)))
                    amount.fault = MoneyFault::TooManyDigits;
                if (!amount.Ok())
                    row.refusal = MoneyCellRefusedMessage(sheet.CellAddress(column), field.name,
                                                          amount.fault);
                else if (amount.digits.isEmpty() && field.kind == ImportFieldKind::RequiredMoney &&
                         row.refusalIfNew.isEmpty())
                    row.refusalIfNew = emptyAmountRefusal(
                        column >= 0 ? sheet.CellAddress(column) : QString(), field.name);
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
    // The run ends with nothing written: the transaction is rolled back as this returns.
    const auto failed = [](const QString& why, int code) {
        ImportResult none;
        none.error = why;
        none.errorCode = code;
        return none;
    };

    QStringList names, marks, overwrites;
    for (int k = 0; k < int(fields.size()); ++k) {
        names << fields[k].name;
        marks << QStringLiteral("?");
        // An empty cell binds Null and keeps what the record holds.
        overwrites << QStringLiteral("%1 = COALESCE(?%2, %1)").arg(fields[k].name).arg(k + 1);
    }
    // Taken whole up front: a run writes beyond SQLite's page cache, and a transaction that
    // only takes the right to write would wait for every reader at each spill of the cache.
    db::Transaction transaction(connection, db::Transaction::Takes::WholeFile);
    if (!transaction.IsActive()) return failed(connection.LastError(), connection.ErrorCode());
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
    for (const db::Query* statement : {&lookup, &insert, &update})
        if (!statement->IsValid()) return failed(statement->Error(), statement->ErrorCode());

    // A write that failed: a rule of the table refuses the row, and the rest go on; any other
    // failure is the database's (a full disk, a lock held too long, a file that cannot be
    // written) and so is one after which SQLite has ended the transaction.
    const auto refusesRow = [&connection](const db::Query& write) {
        return db::IsConstraintError(write.ErrorCode()) && connection.InTransaction();
    };

    QVariantList values;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (progress && i % kProgressStep == 0) progress(i);
        const ImportRow& row = rows[std::size_t(i)];
        if (!row.refusal.isEmpty()) {
            result.refused.push_back({row.sheetRow, row.refusal});
            continue;
        }
        // A key cell copied with a tab or a line break would store a code that looks like
        // another but is not found as it.
        if (!row.cells.isEmpty() && CodeHoldsBreak(row.cells.front())) {
            result.refused.push_back({row.sheetRow, CodeBreakRefusedReason(fields.front().name)});
            continue;
        }
        values.clear();
        bool anyValue = false;
        const std::size_t notDatesBefore = result.notDates.size();
        for (int k = 0; k < int(fields.size()); ++k) {
            const QString cell = k < row.cells.size() ? row.cells[k] : QString();
            const bool filled = !TrimBlanks(cell).isEmpty();
            anyValue = anyValue || filled;
            values << columnValue(fields[std::size_t(k)], cell);
            if (filled && values.back().isNull() && fields[std::size_t(k)].kind == ImportFieldKind::Date)
                result.notDates.push_back({row.sheetRow, fields[std::size_t(k)].name});
        }
        if (!anyValue) continue;  // an empty line of the sheet is no record
        // Nothing is ever written outside the import's own transaction.
        if (!connection.InTransaction())
            return failed(QStringLiteral("Transaksi database sudah berakhir sebelum import selesai."), 0);

        std::optional<qint64> found;
        const QVariant key = values[lookupField];
        if (!key.isNull()) {  // an empty key never matches a record
            lookup.Rebind({key});
            if (lookup.Next()) {
                found = lookup.Value(0).toLongLong();
                lookup.Next();  // done with it before the record is written
            }
            if (!lookup.Error().isEmpty()) return failed(lookup.Error(), lookup.ErrorCode());
        }
        QString refusal;
        if (found) {
            update.Rebind(values + QVariantList{*found});
            if (update.Exec()) ++result.changed;
            else if (refusesRow(update)) refusal = refusalOf(update, table);
            else return failed(update.Error(), update.ErrorCode());
        } else if (values.front().isNull()) {
            refusal = fields.front().name + QStringLiteral(" kosong");
        } else if (refusal = refusalAsNew(row, fields, values); refusal.isEmpty()) {
            insert.Rebind(values);
            if (insert.Exec()) ++result.added;
            else if (refusesRow(insert)) refusal = refusalOf(insert, table);
            else return failed(insert.Error(), insert.ErrorCode());
        }
        if (!refusal.isEmpty()) {
            result.refused.push_back({row.sheetRow, refusal});
            result.notDates.resize(notDatesBefore);  // the row's cells were not written at all
        }
    }
    if (progress) progress(int(rows.size()));
    lookup = db::Query();
    insert = db::Query();
    update = db::Query();
    if (!transaction.Commit()) return failed(connection.LastError(), connection.ErrorCode());
    result.saved = true;
    return result;
}

QString ImportReport(const ImportResult& result) {
    if (!result.saved)
        return QStringLiteral("Import gagal, tidak ada data yang disimpan.\r\nSebab: ") +
               DatabaseFailureReason(result.errorCode, result.error);
    QString text = QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: %1\r\nDiubah: %2\r\nDitolak: %3")
                       .arg(result.added)
                       .arg(result.changed)
                       .arg(result.refused.size());
    if (!result.refused.empty())
        text += QStringLiteral("\r\n") +
                namedLines(result.refused, QStringLiteral("baris lainnya"), [](const RefusedRow& row) {
                    return QStringLiteral("Baris %1: %2").arg(row.sheetRow).arg(row.reason);
                });
    // The cells the rows written left out, so that no one believes their dates were written.
    if (!result.notDates.empty())
        text += QStringLiteral("\r\n") +
                namedLines(result.notDates, QStringLiteral("sel lainnya"), [](const UnchangedCell& cell) {
                    return QStringLiteral("Baris %1: %2 bukan tanggal, tidak diubah").arg(cell.sheetRow).arg(cell.field);
                });
    return text;
}

}  // namespace core
