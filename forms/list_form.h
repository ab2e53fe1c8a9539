#pragma once
// The record list window, built once and set per entity by a ListDesign: a title, filter combos,
// the list, a search box, add/edit/delete through the paired dialog, a status line, export and
// import buttons. An instance is a table of data plus, where it must, a hook:
//
//   class AaSiswa : public forms::ListWindow<AaSiswa> {
//   public:
//       AaSiswa() : ListWindow(StudentListDesign()) {}
//   };
//
// and the menu key calls AaSiswa::SetFocus().

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/list_query.h"
#include "core/read_retry.h"
#include "core/records.h"
#include "forms/child_window.h"
#include "forms/combo_box.h"
#include "forms/ignore_failures.h"
#include "forms/list_export.h"
#include "forms/list_model.h"
#include "forms/report_list.h"
#include "forms/single_window.h"
#include "forms/window_timer.h"


namespace controls {
class GlossButton;
}

namespace forms {

class ListForm;

// The paired add-and-edit dialog as its list sees it. The dialog loads itself, takes the record
// (edit), sets its mode, shows itself owned by the main window and holds the main window's lock.
class ListDialog {
public:
    virtual ~ListDialog() = default;
    virtual void OpenForAdd(ListForm& list) = 0;
    // `record` is empty when the key found none: the dialog opens in edit mode as loaded.
    virtual void OpenForEdit(ListForm& list, const std::optional<core::Record>& record) = 0;
};

struct ListDesign {
    QString titleWord;           // shown in capitals
    core::ListEntity entity;     // table, columns, filters, search, key, order
    QString rightsPrefix;        // MASTERUSER columns <prefix>A, B, C
    std::vector<int> deleteListing;  // sub-items listed by the first delete confirmation
    int deleteListingBreaks = 2;     // further line breaks between the listing and the question

    // The paired dialog's one instance, loaded; null or empty for none.
    std::function<ListDialog*()> inputDialog;

    // The export's workbook columns; none hides "Eksport ke Excel".
    std::vector<ExportColumn> exportColumns;
    // Shown at design: "Import dari Excel", and what its click does (may be left empty).
    bool importShown = false;
    std::function<void()> openImport;

    // Hooks of an instance that has more than the design:
    // further controls, placed after the design's (a refresh button, a date range);
    std::function<void(ListForm&)> addControls;
    // further conditions of the fill and the export, read at each fill (the date range).
    std::function<std::vector<core::Condition>(const ListForm&)> extraConditions;
};

class ListForm : public QWidget {
    Q_OBJECT

public:
    explicit ListForm(ListDesign design, QWidget* parent = nullptr);
    ~ListForm() override;

    const ListDesign& Design() const { return design_; }

    // The window's operations.
    void Header();
    // The fill, read apart from the window's thread (at a big school it takes longer than a
    // moment): the list says that it reads and shows, and scrolls, the rows it showed until the
    // new ones replace them, the first row then selected. Another fill, a search or closing the
    // list drops a fill still running.
    void IsiLV1();
    // The search, read apart as the fill is: the list says that it searches meanwhile.
    void LakukanPencarian();
    // The filter combo's entries, read as the box is entered: an own read, which waits only a
    // moment for a file another program holds. Entries that cannot be read are not "no
    // entries": the box keeps those it offered, the line below the rows and the box's tip say
    // why, and a file held is read again by itself (the box then keeps the text it shows). A
    // damaged page costs the box only the values of its rows, and the box says so.
    void Tampilkan(int filterIndex);
    void AturKetersediaanTombol();
    void Form_Activate();
    void Form_Resize();

    // What the paired dialog uses: the status line and its timer, the selected row, the fill.
    void ShowStatus(const QString& text);  // timer on, label shown with the text
    void HideStatus();                     // label hidden, timer off
    // A status the user must be able to read whole (where a file was saved): it stands in front
    // of the other controls, as wide as its text, and stays until the user's next click or key
    // in this window.
    void ShowLastingStatus(const QString& text);
    std::optional<int> SelectedRow() const;
    const ListRow* SelectedListRow() const;
    void RewriteSelectedRow(const QStringList& cells, const QString& storedKey);
    // After the paired dialog saved the record now stored under `storedKey`: the list shows it
    // selected. A new record comes with the fill the list reads again (IsiLV1); an edited row was
    // rewritten in place, and a fill being read meanwhile, which may have read the rows before the
    // save, is read again. The row is selected once the rows come (the first row when the fill
    // does not hold it).
    void AfterSave(const QString& storedKey, bool newRecord);

    // Shows the window in front, inside the main window when it is there, the list focused.
    void BringToFront();

    // The texts of the filter combos, in the design's order.
    QStringList FilterTexts() const;
    ComboBox* Filter(int index) const { return filters_.at(size_t(index)); }
    int FilterCount() const { return int(filters_.size()); }
    ListModel* Model() const { return model_; }

    // The design's controls, named as designed.
    QLabel* TxtJudul = nullptr;
    QWidget* Line1 = nullptr;
    QWidget* Line2 = nullptr;
    QLabel* TxtInformasi = nullptr;
    WindowTimer* TimerInformasi = nullptr;
    WindowTimer* TimerIsiLV1Load = nullptr;
    controls::GlossButton* CmdEksport = nullptr;
    controls::GlossButton* CmdImport = nullptr;
    ReportView* LV1 = nullptr;
    controls::GlossButton* CmdTambah = nullptr;
    controls::GlossButton* CmdRubah = nullptr;
    controls::GlossButton* CmdHapus = nullptr;
    controls::GlossButton* CmdKeluar = nullptr;
    QLineEdit* TxtCari = nullptr;

    // The click actions.
    void Tambah();
    void Rubah();
    void Hapus();
    void Keluar();
    void Eksport();
    void Import();

    // Opening: title, connection, rights, headers, the ribbon's look; shows it in the main window.
    void Load();

protected:
    virtual void UnloadWindow() = 0;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What a fill reads: the ids and keys of its rows, the condition they meet, and whether it is
    // a search (the line below the rows says so while it is read).
    struct AskedFill {
        core::Statement rowIds;
        core::Statement condition;
        bool search = false;
    };
    // Fills the list, read apart, with the rows whose ids and keys the statement selects, which
    // meet the condition; a statement that cannot be read leaves the list empty with a notice
    // naming it and why (and the list fills by itself once a file another program holds is free).
    void fillApart(AskedFill asked);
    // The rows of a fill have come: the row of a save selected, or else the first row.
    void selectArrived();
    // Shows what the model's reading says in the list: a fill not read, rows that cannot be; and
    // filter boxes whose entries are not all there.
    void showReading();
    // The selected row's record, or null: no row selected, its record gone, or the row not read
    // (then a message box says why `refused`, the action's "Data tidak bisa ...", is so).
    const ListRow* rowToActOn(const QString& refused) const;
    // Reads the entries of a filter; `entered`: as the box is entered, its text back to "SEMUA".
    void readEntries(int filterIndex, bool entered);
    // Says why the entries of a filter are not all there (empty: they are), in the box's tip and
    // on the line below the rows.
    void sayEntriesTrouble(int filterIndex, const QString& text);
    void placeStatus(const QString& text);
    void stopLasting();
    bool isActionHere(QObject* watched, QEvent* event) const;

    ListDesign design_;
    int statusHomeX_ = -1;        // where the instance placed the status line
    bool statusLasting_ = false;  // hidden at the next action, not by the timer
    ListModel* model_ = nullptr;
    std::vector<ComboBox*> filters_;
    std::vector<QLabel*> filterLabels_;
    QPixmap picture_;
    QColor backColor_;
    // Reads the rights again while they could not be read.
    core::ReadRetry rightsRetry_{[this] { IgnoringFailures([this] { AturKetersediaanTombol(); }); }};
    // Each filter's entries read again while another program holds the file, and why they are
    // not all there (empty: they are).
    std::vector<std::unique_ptr<core::ReadRetry>> entriesRetry_;
    std::vector<QString> entriesTrouble_;
    // The fill asked for last, and the key of the row to select once its rows come (after a save;
    // empty for the first row).
    AskedFill asked_;
    QString selectOnArrival_;
    // The window was put out of sight (closed, or another window in front): a filter box the
    // focus passes through meanwhile is not being used, and reads nothing.
    bool outOfSight_ = false;
};

// The list window class of one instance: one window, loaded on first use.
template <class Window>
class ListWindow : public SingleChildWindow<ListForm, Window> {
public:
    using SingleChildWindow<ListForm, Window>::SingleChildWindow;
};

}  // namespace forms
