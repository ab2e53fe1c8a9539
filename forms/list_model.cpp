/*
 * Builds the notices and warnings a list shows about its reading, and adapts a core::ListReader to
 * a Qt table model. ListModel creates the reader as its own child and turns the reader's refill,
 * row-removal and row-read signals into Qt's reset, remove and dataChanged notifications. Column 0
 * is a running number, and the reader's columns follow it, shifted by one. Load and Clear raise
 * filling_ around their reader call, so only a refill the reader starts outside them emits
 * FilledByItself. ShowReading passes both texts, built from the model's reader, to a ReportView.
 */
#include "forms/list_model.h"

#include <QStringList>
#include <utility>

#include "forms/report_list.h"

namespace forms {

QString ListUnreadableText(const QString& listName, const QString& reason) {
    return QStringLiteral("Data ") + listName +
           QStringLiteral(" tidak berhasil ditampilkan, database tidak bisa dibaca   \r\n"
                          "Sebab: ") +
           reason + QStringLiteral("   ");
}

QString ListWaitingText(const QString& listName, const QString& reason) {
    return QStringLiteral("Data ") + listName +
           QStringLiteral(" belum bisa ditampilkan, dibaca lagi otomatis sebentar lagi.   \r\n"
                          "Sebab: ") +
           reason + QStringLiteral("   ");
}

QString UnreadRowsText(const QString& listName, const QString& reason) {
    return QStringLiteral("Data ") + listName +
           QStringLiteral(" pada baris yang kosong tidak bisa dibaca. Sebab: ") + reason +
           QStringLiteral("   ");
}

QString LeftOutRowsText(const QString& listName, const QString& reason) {
    return QStringLiteral("Sebagian data ") + listName +
           QStringLiteral(" tidak bisa dibaca dan tidak ditampilkan. Sebab: ") + reason +
           QStringLiteral("   ");
}

QString WaitingRowsText(const QString& listName, const QString& reason) {
    return QStringLiteral("Data ") + listName +
           QStringLiteral(" pada baris yang kosong belum bisa dibaca, dibaca lagi otomatis "
                          "sebentar lagi. Sebab: ") +
           reason + QStringLiteral("   ");
}

// rowsShown picks the longer text, which says the previous list is still on screen while the
// search runs.
QString SearchingText(const QString& listName, bool rowsShown) {
    return QStringLiteral("Data ") + listName +
           (rowsShown ? QStringLiteral(" sedang dicari, yang tampil masih daftar sebelumnya...   ")
                      : QStringLiteral(" sedang dicari...   "));
}

QString ReadingApartText(const QString& listName, bool rowsShown) {
    return QStringLiteral("Data ") + listName +
           (rowsShown ? QStringLiteral(" sedang dibaca, yang tampil masih daftar sebelumnya...   ")
                      : QStringLiteral(" sedang dibaca...   "));
}

// The result is empty once the fill was read. Otherwise it is the waiting text when the reader
// will try again, or else the unreadable text, each carrying the reader's reason.
QString ReadingNotice(const core::ListReader& reading, const QString& listName) {
    if (reading.FillRead()) return QString();
    return reading.FillWaiting() ? ListWaitingText(listName, reading.FillTrouble())
                                 : ListUnreadableText(listName, reading.FillTrouble());
}

// There is one line for each kind of row trouble that is set, in a fixed order: left out, lasting,
// then waiting. The result is empty when none is set, so the view shows no warning.
QString ReadingWarning(const core::ListReader& reading, const QString& listName) {
    QStringList lines;
    if (!reading.LeftOutTrouble().isEmpty())
        lines << LeftOutRowsText(listName, reading.LeftOutTrouble());
    if (!reading.LastingTrouble().isEmpty())
        lines << UnreadRowsText(listName, reading.LastingTrouble());
    if (!reading.WaitingTrouble().isEmpty())
        lines << WaitingRowsText(listName, reading.WaitingTrouble());
    return lines.join(QLatin1Char('\n'));
}

void ShowReading(ReportView& view, const ListModel& model, const QString& listName) {
    view.SetNotice(ReadingNotice(model.Reading(), listName));
    view.SetWarning(ReadingWarning(model.Reading(), listName));
}

ListModel::ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent)
    : QAbstractTableModel(parent),
      reader_(new core::ListReader(std::move(columns), std::move(keyColumn), this)) {
    // The reset begins before the reader changes its rows and ends after, so a view never asks for
    // a row that is gone.
    connect(reader_, &core::ListReader::AboutToRefill, this, [this] { beginResetModel(); });
    connect(reader_, &core::ListReader::Refilled, this, [this] {
        endResetModel();
        // A refill that failed, or one that came from Load or Clear, is not announced.
        if (!filling_ && reader_->FillRead()) emit FilledByItself();
    });
    connect(reader_, &core::ListReader::RowsAboutToLeave, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(reader_, &core::ListReader::RowsLeft, this, [this] { endRemoveRows(); });
    connect(reader_, &core::ListReader::RowsRead, this, [this](int first, int last) {
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    });
    connect(reader_, &core::ListReader::ReadingChanged, this, &ListModel::ReadingChanged);
}

// filling_ stays raised only for the duration of the reader's Fill call, whose result is returned
// unchanged.
bool ListModel::Load(core::ConnectionAccess connection, core::ListFill fill) {
    filling_ = true;
    const bool read = reader_->Fill(std::move(connection), std::move(fill));
    filling_ = false;
    return read;
}

void ListModel::Clear() {
    filling_ = true;
    reader_->Clear();
    filling_ = false;
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : reader_->RowCount();
}

int ListModel::columnCount(const QModelIndex& parent) const {
    // The model has one column more than the reader: 3 reader columns give 4, with column 0 as
    // "NO".
    return parent.isValid() ? 0 : int(reader_->Columns().size()) + 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // Only display text is served, and a row past the reader's count gives an empty variant.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= reader_->RowCount()) return {};
    // Column 0 shows the number the reader holds for the row, not the row's index.
    if (index.column() == 0) return QString::number(reader_->NumberAt(index.row()));
    // Model column c maps to the cell at c-1. A row with fewer cells gives an empty text for a
    // missing cell.
    if (const ListRow* row = reader_->Held(index.row())) return row->cells.value(index.column() - 1);
    // Not read yet: nothing is read while a view asks for cells; its window is read once the
    // program is idle, and the view told.
    reader_->ReadLater(index.row());
    return QString();
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("NO");
    const auto& columns = reader_->Columns();
    // Sections past the last column give an empty variant: with 3 columns, section 4 shows
    // nothing.
    return section <= int(columns.size()) ? columns[size_t(section - 1)].title : QVariant();
}

}  // namespace forms
