#pragma once
// What a record list is, as far as its statements go, and the one builder that turns it and the
// texts a user typed or chose into statements. Table and column names come only from these
// descriptions, which the program's own instance tables fill; every typed or chosen text is a
// bound value. A name that is not a plain identifier is refused (std::invalid_argument), so a
// mistake in an instance table can never become SQL.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "core/statement.h"
#include "platform/db/connection.h"

namespace core {

// How a list cell shows the value of its field.
enum class CellDisplay {
    AsStored,    // the stored text unchanged
    Trimmed,     // blanks at either end removed
    ProperCase,  // first letter of every word capital, the rest small
    UsDate,      // a stored date as M/d/yyyy, with the time when it has one
};

struct ListColumn {
    QString title;
    int widthTwips = 1200;
    // The field that fills the cell; several fields are joined by one blank, an empty or missing
    // value counting as the empty text (the blank stays).
    QStringList fields;
    CellDisplay display = CellDisplay::AsStored;
};

// A filter combo: its control name, its label, where it stands, and the column it compares.
// Its entries are the distinct values of that column in the list's table.
struct ListFilter {
    QString control;
    QString label;
    int leftTwips = 0;
    QString column;
};

enum class Comparison { Equal, AtLeast, AtMost };

// A further condition an instance adds to its fill and export (the cash journal's date range).
struct Condition {
    QString column;
    Comparison comparison = Comparison::Equal;
    QVariant value;
    // The column holds dates: both sides are compared as moments, whichever ISO form the stored
    // text has ("2020-06-04", "2020-06-04 10:30:00"); a date alone is its midnight, and a value
    // that is no date at all satisfies no comparison.
    bool asMoment = false;
};

struct ListEntity {
    QString table;                   // as the statements write it: "MASTERSiswa"
    QString keyColumn = QStringLiteral("Kode");
    QString listedWhenFilled;        // the fill lists the rows where this column is not ''
    QString orderBy = QStringLiteral("Kode");
    std::vector<ListColumn> columns; // after "NO"; the first is the key, trimmed
    std::vector<ListFilter> filters; // in the order the fill applies them
    QStringList searchColumns;       // joined with nothing between them
    QString exportedWhenFilled;      // the export's own condition column
    bool exportFilters = true;       // whether the export applies the filter texts
};

// What a list statement selects: the whole rows, or only the ids (SQLite's rowid) and keys of
// the same rows in the same order (columns "rowid" and the key column), which is what a list keeps
// of its fill. The key goes with the id because a table with a text key hands a deleted row's id
// to the next record added, and a file dumped and loaded again numbers its rows anew.
enum class Selecting { Rows, RowIds };

// Whether a filter text filters: anything but "semua" once trimmed and in lower case.
bool FilterApplies(const QString& text);

// A name from an instance table, checked: letters, digits and underscores only.
const QString& CheckedName(const QString& name);

// The fill: the rows the filters select, in order. filterTexts go with entity.filters, one each.
Statement FillStatement(const ListEntity& entity, const QStringList& filterTexts,
                        const std::vector<Condition>& extra = {},
                        Selecting selecting = Selecting::Rows);
// The search: every row whose joined search columns hold the text anywhere, letter case ignored,
// "%" and "_" acting as wildcards; an empty column joins as "". No filter, no order: the rows
// come in the table's own order. An empty text finds every row, with no condition to test.
Statement SearchStatement(const ListEntity& entity, const QString& searchText,
                          Selecting selecting = Selecting::Rows);
// What a row of the fill meets (the conditions of FillStatement), and what a row found by the
// search meets, each as an expression with its values; a fill with no condition, and a search for
// the empty text, have an empty one.
Statement FillCondition(const ListEntity& entity, const QStringList& filterTexts,
                        const std::vector<Condition>& extra = {});
Statement SearchCondition(const ListEntity& entity, const QString& searchText);
// The entries of one filter combo: the distinct values of its column.
Statement FilterEntriesStatement(const ListEntity& entity, int filterIndex);
// The export: the fill's statement on the export's own condition.
Statement ExportStatement(const ListEntity& entity, const QStringList& filterTexts,
                          const std::vector<Condition>& extra = {});
// The one record whose key is exactly the stored key.
Statement KeyStatement(const ListEntity& entity, const QString& storedKey);

// The rows of a table whose ids are among `ids`, each with its id first (column "rowid"), in no
// particular order. A null id stands for none, so that one text serves windows of any size.
Statement RowsByIdStatement(const QString& table, const QVariantList& ids);
// The rows of a table whose ids lie from `first` to `last`, each with its id first, in id order.
Statement RowsInIdRangeStatement(const QString& table, qint64 first, qint64 last);
// The rows of a table whose key is among `keys` as the key column compares (letter case ignored
// where it is declared so), each with its id first (column "rowid"), in no particular order;
// served by the key's index. A key is a text or its bytes as stored (UTF-8, not checked: a key
// another program wrote with a stray byte is found as it is). A null key stands for none, so
// that one text serves any number.
Statement RowsByKeyStatement(const QString& table, const QString& keyColumn, const QVariantList& keys);

// The text a cell shows for a value.
QString DisplayText(const QVariant& value, CellDisplay display);

class Record;
// The cells a list row shows for a record, as a fill shows them.
QStringList CellsOf(const Record& record, const std::vector<ListColumn>& columns);

// Reads the cells of list rows from a statement's rows, each field found by its column's name.
// The names are looked up in the first statement read, and again in each statement given to
// Resolve: a statement of "SELECT *" prepared after another program dropped or added a column
// has its columns in other places, and a cell is never read from another column's place.
class RowReader {
public:
    explicit RowReader(const std::vector<ListColumn>& columns, const QString& keyColumn);
    // Looks the fields up in the rows of `statement`, once it has stepped to its first row.
    void Resolve(const db::Query& statement);
    // The cells of the current row, in column order; a field the statement lacks is empty.
    QStringList Cells(const db::Query& row);
    // The key exactly as stored.
    QString StoredKey(const db::Query& row);

private:
    QString dateCell(const db::Query& row, int index);
    const std::vector<ListColumn>& columns_;
    QString keyColumn_;
    bool resolved_ = false;
    std::vector<std::vector<int>> fieldIndexes_;
    int keyIndex_ = -1;
    db::MomentReader moments_;
};

}  // namespace core
