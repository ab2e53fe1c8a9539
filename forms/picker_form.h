#pragma once
// PickerForm: a small window that lists rows whose second column holds a code. "Pilih", a
// double-click or Enter on the list writes the selected row's code where the instance says and
// unloads the window. The window sees every key before the focused control: Escape unloads it,
// Ctrl+K or Alt+K hides it ("Keluar"), Ctrl+P or Alt+P puts the focus on the list. It opens
// without a modal loop, owned by the main window, and locks nothing.

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/list_reader.h"
#include "forms/report_list.h"

class QTreeWidget;
namespace controls {
class GlossButton;
}

namespace forms {

class PickerForm : public QWidget {
    Q_OBJECT

public:
    ReportTree* LV1 = nullptr;
    controls::GlossButton* CmdPilih = nullptr;
    controls::GlossButton* CmdKeluar = nullptr;

    // Adds the instance's columns.
    void Header();
    // Empties the list and adds one row per entry, numbered from 1 in the hidden first column;
    // the first row is then the selected one. No rows (a failed query) leaves the list empty
    // with a notice, naming the list, that it could not be read and why (`failure`).
    void FillRows(const std::optional<std::vector<QStringList>>& rows, const QString& failure = {});
    // Fills the list with the rows of `fill`, every row read (core::ListReader, its columns
    // those of ReadWith): a row that cannot be read stands blank, and the line below the rows says
    // why; a fill or rows that wait for a file another program holds come by themselves.
    void FillFrom(core::ListFill fill);
    // Empties the list, which says that another program holds the file (`reason`) and that it is
    // read again by itself.
    void ShowFillWaiting(const QString& reason);
    // The code of the selected row; empty when the list is empty or the row could not be read.
    QString SelectedCode() const;

    // Writes the selected row's code (when there is one) and unloads the picker.
    void Pick();
    // Hides the picker; it stays loaded with its list.
    void Keluar();
    // Shows the picker over the main window, which owns it, in the middle of the screen.
    void ShowOwned();

protected:
    // `listName` names the list in what the picker says of it ("SISWA").
    PickerForm(QString listName, std::vector<ReportColumn> columns, const QRect& listTwips);

    // Where a picked code goes.
    virtual void WriteCode(const QString& code) = 0;
    // Unloads this picker's one instance.
    virtual void UnloadPicker() = 0;
    // Enter in a control other than the list; true when the instance handled it.
    virtual bool EnterIn(QWidget* control);
    // Every control made so far sees its keys pass through the window first.
    void PreviewKeys();
    // The columns after "NO" that FillFrom reads, and the key column its rows are found by.
    void ReadWith(std::vector<core::ListColumn> columns, const QString& keyColumn);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool HandleKey(QWidget* control, QKeyEvent* key);
    // Shows every row of the reader, each read as it is reached.
    void showReaderRows();
    void showReaderRowsWhenIdle();
    // What the reader says of its fill and its rows, to tell news from what is shown.
    QString readingState() const;

    QString listName_;
    std::vector<ReportColumn> columns_;
    bool unloading_ = false;
    core::ListReader* reader_ = nullptr;
    bool showPending_ = false;
    QString shownState_;
};

}  // namespace forms
