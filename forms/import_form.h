#pragma once
// ImportForm: the spreadsheet import window, built once and set per entity by a table of data.
// The user makes a template workbook, chooses a workbook and one of its sheets, checks the
// preview (one row per sheet row, one column per field) and imports it in one of three modes:
// a row whose record is found updates it, any other row is added.
//
// An instance is an ImportDesign plus its window class:
//   class AaSiswaImport final : public forms::ImportWindow<AaSiswaImport> { ... };
// and the list's import button calls AaSiswaImport::SetFocus().

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/import_rows.h"
#include "forms/child_window.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
namespace controls {
class GlossButton;
}

namespace forms {

// The instance parameters of an import window.
struct ImportDesign {
    QString titleText;     // shown upper-cased: "IMPORT DATA Siswa"
    QString templateName;  // names the template workbook file: "Template Siswa"
    core::ImportTable table;  // the table written and its fields, key first, second lookup next
};

class ImportPreviewModel;

// Called on the window's thread while a workbook chosen for an import is read apart from it:
// with the bytes of its parts read so far and what they come to (0 while not yet known), each
// time the progress moves on (ended false), and once more when the read has ended (ended true).
// Null removes it; returns the one it replaces.
using WorkbookReadingWatch = std::function<void(quint64 done, quint64 total, bool ended)>;
WorkbookReadingWatch SetWorkbookReadingWatch(WorkbookReadingWatch watch);

class ImportForm : public QWidget {
    Q_OBJECT

public:
    explicit ImportForm(ImportDesign design);
    ~ImportForm() override;

    const ImportDesign& Design() const { return design_; }

    QLabel* TxtJudul = nullptr;
    controls::GlossButton* CmdTemplate = nullptr;
    QFrame* Frame1 = nullptr;
    QLineEdit* txtExcelFile = nullptr;
    controls::GlossButton* CmdCari = nullptr;
    QComboBox* cmbSheets = nullptr;
    QPushButton* cmdNext = nullptr;
    QTreeView* LV1 = nullptr;
    QLabel* Txt4 = nullptr;
    controls::GlossButton* CmdProses = nullptr;
    QComboBox* TxtMode = nullptr;
    controls::GlossButton* CmdKeluar = nullptr;

    // Writes the template workbook (the field names in row 1) and opens it.
    void TEMPLATE();
    // Fills the preview from the sheet chosen in cmbSheets.
    void ShowExcelFields();
    // Writes the preview's rows into the table, after the confirmation.
    void IMPORT();
    // The preview's columns: the hidden "NO", then one per field.
    void Header();

    void CmdCari_Click();
    void cmdNext_Click();
    void CmdKeluar_Click();

    // The rows the preview holds, as the import will write them.
    const std::vector<core::ImportRow>& PreviewRows() const;

    // Loads the window: title, look, connection, columns.
    void Load();
    // Shows it as a child window of the main window when it is not one yet, and brings it to
    // the front.
    void BringToFront();

protected:
    virtual void UnloadWindow() = 0;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Replaces ExcelConn with a connection on the workbook at `path`, as OpenExcelConnection
    // does, the workbook read apart from the window's thread: the window stays painted, past a
    // moment a progress dialog follows the read, and its Batal stops it (kStopped). Returns 0 or
    // the number of the error that stopped it.
    int OpenExcelConnectionApart(const QString& path);
    void ShowExcelSheets();
    void ClearPreview();

    ImportDesign design_;
    ImportPreviewModel* model_ = nullptr;
    QString previewSheet_;     // the sheet read into the preview; empty when none is
    QStringList columnNames_;  // the first row of the sheet in the preview
    QPixmap picture_;
    QColor backColor_;
};

// The import window class of one instance: one window, loaded on first use.
template <class Window>
class ImportWindow : public SingleChildWindow<ImportForm, Window> {
public:
    using SingleChildWindow<ImportForm, Window>::SingleChildWindow;
};

}  // namespace forms
