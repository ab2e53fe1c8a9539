#pragma once
// The rows of a record list on Qt's model/view. The reading of the list (its fill, its windows of
// rows, the rows that wait for the file or cannot be read) is core::ListReader's; the model only
// asks it for rows and passes on to the views what changed. Column 0 is "NO", the row's running
// number in the fill; the other columns are the list's columns. A cell a view asks for that is
// not read yet shows nothing and its window is read once the program is idle; a ReportView reads
// the rows it is about to show before it paints them.

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "core/list_reader.h"

namespace forms {

class ReportView;

using ListRow = core::ListRow;

// What a list shows in place of its rows when its fill cannot be read; `listName` names the list
// as its window does, `reason` says why.
QString ListUnreadableText(const QString& listName, const QString& reason);
// What a list shows in place of its rows while another program holds the file: the fill is read
// again by itself.
QString ListWaitingText(const QString& listName, const QString& reason);
// The lasting line of a list some of whose rows cannot be read before the next fill, `reason`
// saying why (a damaged file).
QString UnreadRowsText(const QString& listName, const QString& reason);
// The lasting line of a list that lacks rows damaged beyond reading (both the table's page and
// its code index's), `reason` saying why; until the next fill.
QString LeftOutRowsText(const QString& listName, const QString& reason);
// The line of a list some of whose rows cannot be read just now, `reason` saying why (a file in
// use): they are read again by themselves.
QString WaitingRowsText(const QString& listName, const QString& reason);

// The line of a list whose rows are being searched apart from the window's thread, and of one
// whose fill is being read so; `rowsShown`: the rows shown meanwhile are those it showed before.
QString SearchingText(const QString& listName, bool rowsShown = true);
QString ReadingApartText(const QString& listName, bool rowsShown = true);

class ListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The titles are those of the columns after "NO".
    ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent = nullptr);

    // Replaces every row by the rows the fill selects (see core::ListReader::Fill). False when it
    // cannot be read now: the list is empty, and is filled by itself once a file another program
    // holds is free.
    bool Load(core::ConnectionAccess connection, core::ListFill fill);
    // A fill whose rows need no check of their own (a table's every row, or a list that is not
    // read from the key's index when a page is damaged).
    bool Load(core::ConnectionAccess connection, const QString& table, const core::Statement& rowIds) {
        return Load(std::move(connection), core::ListFill{table, rowIds, {}});
    }
    // The same fill read apart from the window's thread (core::ListReader::FillApart): the rows
    // shown stay until the new ones replace them, and FilledByItself() says when they have.
    void LoadApart(core::ConnectionAccess connection, core::ListFill fill) {
        reader_->FillApart(std::move(connection), std::move(fill));
    }
    bool ReadingApart() const { return reader_->ReadingApart(); }
    // Empties the list.
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Reads every row not read yet, and leaves out those whose records are gone (tests, exports
    // of what is shown, small lists).
    void FetchAll() { reader_->ReadAll(); }
    // Reads the rows from `first` to `last` not read yet (a view about to show them).
    void ReadRows(int first, int last) { reader_->ReadRows(first, last); }
    // A row, its window read first when it has not been (core::ListReader::Row).
    const ListRow& Row(int row) { return reader_->Row(row); }
    // Takes the rows whose records were found gone out of the list now.
    void LeaveOutGoneRows() { reader_->LeaveOutGoneRows(); }

    void RemoveRow(int row) { reader_->RemoveRow(row); }
    // Rewrites a row in place; it keeps its number and its place, and is its record by the new key.
    void RewriteRow(int row, const QStringList& cells, const QString& storedKey) {
        reader_->RewriteRow(row, cells, storedKey);
    }

    const core::ListReader& Reading() const { return *reader_; }
    bool FillRead() const { return reader_->FillRead(); }
    const QString& LastingTrouble() const { return reader_->LastingTrouble(); }
    const QString& WaitingTrouble() const { return reader_->WaitingTrouble(); }
    const std::vector<core::ListColumn>& Columns() const { return reader_->Columns(); }
    int RowsHeld() const { return reader_->RowsHeld(); }
    static constexpr int kWindow = core::ListReader::kWindow;
    static constexpr int kWindowsKept = core::ListReader::kWindowsKept;

signals:
    // What the reading says changed without a call from outside: the fill was read again by
    // itself, rows were found that cannot be read, rows that waited were read. Sent once the
    // program is idle, never while a view reads cells.
    void ReadingChanged();
    // The list was filled anew by itself: a fill read apart came, or the file another program
    // held came free.
    void FilledByItself();

private:
    core::ListReader* reader_;
    bool filling_ = false;  // a fill asked for from outside, not one read again by itself
};

// What a list's reading says: the notice of a fill that could not be read, shown in place of the
// rows (empty once it is read), and the line below the rows, which names the rows left out, those
// that cannot be read lastingly, and those that cannot be read just now (empty when none).
QString ReadingNotice(const core::ListReader& reading, const QString& listName);
QString ReadingWarning(const core::ListReader& reading, const QString& listName);

// Shows in `view` what the model's reading says: the notice of a fill that could not be read in
// place of the rows, and on the line below them the rows that cannot be read, lastingly or just
// now.
void ShowReading(ReportView& view, const ListModel& model, const QString& listName);

}  // namespace forms
