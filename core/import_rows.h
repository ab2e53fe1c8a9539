#pragma once
// Importing the rows of a workbook sheet into one table: reading the sheet by the names of its
// first row, and writing each row as a new record or into the record its lookup finds. An import
// window sets which table and fields; everything here is the same for every import.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/connection.h"

namespace platform::workbook {
class Recordset;
}

namespace core {

// How a cell's text becomes the column's value.
enum class ImportFieldKind {
    Text,  // the text, trimmed
    Date,  // a date (M/d/yyyy, optionally with a time, or ISO), kept as ISO text; a cell that is
           // not a date leaves the column as it was
    Money,  // an amount of whole rupiah (core::ReadMoney), kept as its plain digits; a cell that
            // breaks the rule refuses its row (ReadImportRows), naming the cell
    RequiredMoney,  // as Money, and a new record must have it: an empty cell refuses the row
                    // when it would add a record, and leaves the column of a record found as
                    // it is
};

struct ImportField {
    QString name;  // the template's title, the preview's title, the sheet column read and the
                   // table column written
    ImportFieldKind kind = ImportFieldKind::Text;
};

// What an import writes. The first field is the table's key, the second the other lookup.
struct ImportTable {
    QString table;
    std::vector<ImportField> fields;
};

// How each row finds its record: by the first field (the first two) or by the second.
enum class ImportMode { Normal, UpdateColumn1Based, UpdateColumn2Based };

// The texts of the mode box, in the order it lists them: "NORMAL", "UPDATE COLOM 1 BASED",
// "UPDATE COLOM 2 BASED".
const QStringList& ImportModeTexts();
// The mode a typed text names, trimmed and in any letter case; none for any other text.
std::optional<ImportMode> ImportModeFromText(const QString& text);

// The names of a sheet's first row, in the sheet's order.
QStringList ImportColumnNames(const platform::workbook::Recordset& sheet);

// A sheet's first row held against the fields of an import, before anything is written. The
// names are matched as the sheet is read: letter case ignored.
struct ImportHeader {
    QString refusal;      // why the sheet is not imported (no name is a field, a field's name
                          // stands twice); empty when it can be
    QStringList leftOut;  // the columns whose names are no field, each once, as the user is
                          // told of them: "Catatan" in quotes, or the place of one without a name
                          // (kolom ke-3 (tanpa nama)); they are not imported
};
// A sheet without any name (none read, or an empty one) has nothing to refuse.
ImportHeader CheckImportHeader(const QStringList& columnNames, const ImportTable& table);
// The confirmation asked before an import: "Apakah anda yakin akan melakukan proses import
// data ?  ", after the columns that will be left out when there are any.
QString ImportConfirmation(const ImportHeader& header);

// One record of a sheet as the preview shows it.
struct ImportRow {
    QStringList cells;  // the text of each field's cell in field order; empty when the sheet has
                        // no such column or the cell is empty
    int sheetRow = 0;   // the row number the spreadsheet shows for it
    QString refusal;    // why the row cannot be imported (a cell that cannot be read, a text
                        // longer than a column holds or holding a character no list shows, a
                        // key holding an invisible character), naming the cell; empty when it can
    QString refusalIfNew;  // why the row cannot add a record (an empty cell that a new record
                           // needs), naming the cell; empty when it can
};
// The records of a sheet, from the first on.
std::vector<ImportRow> ReadImportRows(platform::workbook::Recordset& sheet,
                                      const ImportTable& table);

struct RefusedRow {
    int sheetRow = 0;
    QString reason;   // "Kode kosong", ...
};

// A cell of a written row that its column did not take: a date column's cell that is no date.
struct UnchangedCell {
    int sheetRow = 0;
    QString field;
};

struct ImportResult {
    bool saved = false;  // false: nothing was written (`error` says why)
    QString error;       // the database's words, or ours
    int errorCode = 0;   // SQLite's extended result code of the failure; 0 when none
    int added = 0;
    int changed = 0;
    std::vector<RefusedRow> refused;
    std::vector<UnchangedCell> notDates;  // in the rows written, in sheet order
};

// Writes the rows in one transaction. Each row is looked up by its trimmed key (the whole of
// it); an empty key finds nothing. A row with a refusal of its own is refused with it, and so
// is a row whose key cell holds a tab or a line break. A row whose record is found overwrites
// the fields whose cells are not empty; any other row is added, unless a field a new record
// needs is empty. A row that the table's rules refuse (no key for a new record, a value another
// record holds in a column that takes each value once, an empty column that must be filled) is
// refused, naming the column, and the rest go on. The run takes the database file whole as it
// begins: while another program reads the file it waits at most the busy timeout and then ends
// with nothing written. Any other failure of the database (a full disk, a file that cannot be
// written, a transaction that ended) ends the run at once with nothing written, and the file is
// as it was before the run when this returns. A row without
// any value is no record and is passed over. `progress` hears how many rows are done, now and
// then.
ImportResult ImportRows(const db::Connection& connection, const ImportTable& table,
                        ImportMode mode, const std::vector<ImportRow>& rows,
                        const std::function<void(int done)>& progress = {});

// What the import window says when it is done: "Import sudah dilakukan    " and the counts, with
// the refused rows named; or why nothing was written.
QString ImportReport(const ImportResult& result);

}  // namespace core
