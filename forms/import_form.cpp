#include "forms/import_form.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <utility>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/text_functions.h"
#include "core/workbook_connection.h"
#include "forms/busy.h"
#include "forms/child_window.h"
#include "forms/design.h"
#include "forms/design_buttons.h"
#include "forms/ignore_failures.h"
#include "forms/line_box.h"
#include "forms/main_window.h"
#include "forms/new_workbook.h"
#include "forms/report_list.h"
#include "forms/run_apart.h"
#include "platform/dialogs/dialogs.h"
#include "platform/workbook/writer.h"

namespace forms {

// The preview: "NO" (the running number), then the cells of each row in field order.
class ImportPreviewModel final : public QAbstractTableModel {
public:
    ImportPreviewModel(QStringList titles, QObject* parent)
        : QAbstractTableModel(parent), titles_(std::move(titles)) {}

    void SetRows(std::vector<core::ImportRow> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const std::vector<core::ImportRow>& Rows() const { return rows_; }
    // Empties the preview, handing over the rows it held.
    std::vector<core::ImportRow> TakeRows() {
        beginResetModel();
        std::vector<core::ImportRow> rows = std::exchange(rows_, {});
        endResetModel();
        return rows;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(titles_.size()) + 1;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        if (index.column() == 0) return index.row() + 1;
        const QStringList& cells = rows_[std::size_t(index.row())].cells;
        return index.column() - 1 < cells.size() ? cells[index.column() - 1] : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section == 0 ? QStringLiteral("NO") : titles_.value(section - 1);
    }

private:
    QStringList titles_;
    std::vector<core::ImportRow> rows_;
};

namespace {

const QString kImportTitle = QStringLiteral("Status Import");

WorkbookReadingWatch& readingWatch() {
    static WorkbookReadingWatch watch;
    return watch;
}

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, const QFont& font,
                  quint32 color) {
    auto* label = PlainLabel(parent, text);
    label->setFont(font);
    SetTextColor(label, WinColor(color));
    label->move(Px(left), Px(top));
    label->adjustSize();
    return label;
}

QLabel* stepNumber(QWidget* parent, const QString& number, int left, int top) {
    return makeLabel(parent, number, left, top, DesignFont(QStringLiteral("Arial Black"), 21.75, true),
                     0x00FF0000);
}

// Why a chosen file could not be opened as a workbook, for the user.
QString openFailure(int error, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    if (core::ExcelConn.LastErrorIsForTheUser())
        return core::ExcelConn.LastError() + QStringLiteral("\r\n") + shown;
    switch (error) {
        case platform::workbook::kFileNotFound:
            return QStringLiteral("File tidak ditemukan:\r\n") + shown;
        case platform::workbook::kNotAWorkbook:
            return QStringLiteral("File ini bukan file Excel (.xlsx, .xls) atau .ods, tidak bisa diimport:\r\n") +
                   shown;
        default:
            return QStringLiteral("File Excel ini rusak atau tidak bisa dibaca, tidak bisa diimport:\r\n") +
                   shown;
    }
}

}  // namespace

WorkbookReadingWatch SetWorkbookReadingWatch(WorkbookReadingWatch watch) {
    return std::exchange(readingWatch(), std::move(watch));
}

ImportForm::ImportForm(ImportDesign design) : design_(std::move(design)) {
    resize(Px(15240), Px(4080));
    SetBackground(this, WinColor(0x00FFFFFF));

    TxtJudul = makeLabel(this, QStringLiteral("IMPORT "), 120, 0,
                         DesignFont(QStringLiteral("Arial Black"), 26.25, true), 0x00C00000);

    const ButtonDesign look{DesignFont(QStringLiteral("Tahoma"), 9), 0x00000000, 0};
    stepNumber(this, QStringLiteral("1"), 6360, 915);
    CmdTemplate = MakeDesignButton(this, QStringLiteral("Buat Tempate"), PxRect(6720, 1080, 1575, 375), look);

    stepNumber(this, QStringLiteral("2"), 240, 960);
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(PxRect(720, 960, 5205, 615));
    Frame1->setFont(DesignFont(QStringLiteral("Tahoma"), 8.25, true));
    txtExcelFile = new LineBox(Frame1);
    txtExcelFile->setGeometry(PxRect(120, 120, 2715, 405));
    CmdCari = MakeDesignButton(Frame1, QStringLiteral("Cari File Excel (*.xls)"),
                               PxRect(2880, 120, 2175, 375), look);

    stepNumber(this, QStringLiteral("3"), 240, 1560);
    cmbSheets = new QComboBox(this);
    cmbSheets->setGeometry(PxRect(720, 1680, 5235, 480));
    cmbSheets->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 13.5));
    cmdNext = new QPushButton(QStringLiteral("Next >"), this);
    cmdNext->setGeometry(PxRect(4200, 1560, 645, 345));
    cmdNext->hide();

    stepNumber(this, QStringLiteral("4"), 240, 2280);
    LV1 = new QTreeView(this);
    LV1->setGeometry(PxRect(720, 2325, 10095, 330));
    LV1->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    LV1->setRootIsDecorated(false);
    LV1->setUniformRowHeights(true);
    LV1->setAllColumnsShowFocus(true);
    LV1->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A cell read with a line break in it is shown on its row's one line, as in every list;
    // otherwise a break in the first row would make every row as high as that one.
    ShowOnOneLine(LV1);
    QStringList titles;
    for (const core::ImportField& field : design_.table.fields) titles << field.name;
    model_ = new ImportPreviewModel(titles, this);
    LV1->setModel(model_);

    Txt4 = stepNumber(this, QStringLiteral("5"), 240, 2880);
    CmdProses = MakeDesignButton(this, QStringLiteral("------ PROSES --->>"), PxRect(720, 3000, 2415, 375), look);
    TxtMode = new QComboBox(this);
    TxtMode->setEditable(true);
    TxtMode->setLineEdit(new LineBox(TxtMode));  // a paste keeps its first line, as in every box
    TxtMode->setInsertPolicy(QComboBox::NoInsert);
    TxtMode->addItems(core::ImportModeTexts());
    TxtMode->setEditText(QStringLiteral("normal"));
    TxtMode->setGeometry(PxRect(3720, 3000, 2655, 315));
    CmdKeluar = MakeDesignButton(this, QStringLiteral("Keluar"), PxRect(6000, 3360, 1095, 375), look);

    const QFont stepFont = DesignFont(QStringLiteral("Verdana"), 8.25);
    const char* steps[] = {
        "PROSES IMPORT DATA EXCEL:",
        "1. Buat dan simpanlah template file Excel untuk di copy paste data anda",
        "2. Buka file excel anda yang sudah ada data yang akan diimport",
        "3. Pilih Sheet yang berisi data anda",
        "4. Pastikan semua data berada pada field atau urutan yang benar",
        "5. Klik Proses untuk memulai Import data.",
    };
    for (int i = 0; i < 6; ++i)
        makeLabel(this, QString::fromUtf8(steps[i]), 8640, 840 + 240 * i, stepFont, 0x00FF0000);

    setTabOrder(cmbSheets, LV1);
    setTabOrder(LV1, txtExcelFile);
    setTabOrder(txtExcelFile, CmdCari);
    setTabOrder(CmdCari, CmdKeluar);
    setTabOrder(CmdKeluar, CmdProses);
    setTabOrder(CmdProses, CmdTemplate);
    setTabOrder(CmdTemplate, TxtMode);

    connect(CmdTemplate, &controls::GlossButton::Click, this, [this] { IgnoringFailures([this] { TEMPLATE(); }); });
    connect(CmdCari, &controls::GlossButton::Click, this, [this] { IgnoringFailures([this] { CmdCari_Click(); }); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { IgnoringFailures([this] { cmdNext_Click(); }); });
    connect(cmbSheets, &QComboBox::currentTextChanged, this,
            [this] { IgnoringFailures([this] { ShowExcelFields(); }); });
    connect(CmdProses, &controls::GlossButton::Click, this, [this] { IgnoringFailures([this] { IMPORT(); }); });
    connect(CmdKeluar, &controls::GlossButton::Click, this, [this] { CmdKeluar_Click(); });
}

ImportForm::~ImportForm() = default;

void ImportForm::Load() {
    TxtJudul->setText(design_.titleText.toUpper());
    TxtJudul->adjustSize();
    IgnoringFailures([this] { picture_ = Main().RibbonBackground(); });
    IgnoringFailures([this] { backColor_ = Main().RibbonBackColor(); });
    // The window reads nothing of the file as it opens: a file another program holds is waited
    // for a moment only, and the import the user presses opens it again with the whole wait.
    IgnoringFailures([] { core::OpenConnectionUnlessOpen(core::OpeningWait::Moment); });
    IgnoringFailures([this] { Header(); });
    OpenAsChild(this);
    cmbSheets->setFocus();
}

void ImportForm::BringToFront() {
    BringChildToFront(this);
    cmbSheets->setFocus();
}

void ImportForm::Header() {
    // "NO" is there but not seen; the field columns keep the view's own width.
    LV1->header()->resizeSection(0, 0);
    LV1->header()->setMinimumSectionSize(0);
    LV1->setColumnHidden(0, true);
}

const std::vector<core::ImportRow>& ImportForm::PreviewRows() const { return model_->Rows(); }

void ImportForm::ClearPreview() {
    model_->SetRows({});
    previewSheet_.clear();
    columnNames_.clear();
}

void ImportForm::TEMPLATE() {
    WaitCursor wait;
    QStringList names;
    for (const core::ImportField& field : design_.table.fields) names << field.name;
    const QString path = NewWorkbookPath(design_.templateName);
    platform::workbook::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
    writer.WriteTitles(names);
    FinishAndOpenWorkbook(writer, path, QStringLiteral("Buat Tempate"));
}

void ImportForm::CmdCari_Click() {
    platform::OpenFileRequest request;
    request.filter = QStringLiteral("Excel file (*.xlsx *.xls *.ods *.XLSX *.XLS *.ODS)");
    const QString path = platform::GetOpenFileName(request);
    if (path.isEmpty()) return;  // cancelled: everything stays as it was
    txtExcelFile->setText(path);
    cmdNext_Click();
    ShowExcelSheets();
}

void ImportForm::cmdNext_Click() {
    if (core::TrimBlanks(txtExcelFile->text()).isEmpty()) {
        platform::ShowMessage(QStringLiteral("Please specify Excel source file"),
                              QStringLiteral("Error occured"));
        return;
    }
    core::ExcelFilePath = txtExcelFile->text();
    const int error = OpenExcelConnectionApart(core::ExcelFilePath);
    // Batal leaves no workbook open and says nothing: the user knows why.
    if (error != 0 && error != platform::workbook::kStopped)
        platform::ShowMessage(openFailure(error, core::ExcelFilePath), kImportTitle,
                              platform::MessageIcon::Exclamation);
}

int ImportForm::OpenExcelConnectionApart(const QString& path) {
    // The earlier workbook and the preview of its sheet are let go before the next is read, as
    // every connect does, so that the two never take room together; the rows the import would
    // have written are gone with them. They are freed apart too: a big sheet takes a while.
    platform::workbook::Connection earlier = std::exchange(core::ExcelConn, {});
    std::vector<core::ImportRow> earlierRows = model_->TakeRows();
    previewSheet_.clear();
    columnNames_.clear();

    platform::workbook::ReadControl control;
    platform::workbook::Connection read;
    const WorkbookReadingWatch watch = readingWatch();
    StoppableProgress progress(QStringLiteral("File Excel sedang dibaca..."), QStringLiteral("Import"), this);
    const auto moveOn = [&](bool ended) {
        const quint64 done = control.Done();
        const quint64 total = control.Total();
        progress.Set(done, total);
        if (watch) watch(done, total, ended);
    };
    progress.RunApart(
        [&] {
            earlier = {};
            earlierRows = {};
            read = core::ReadExcelConnection(path, &control);
        },
        [&] { moveOn(false); }, [&] { control.Stop(); });
    moveOn(true);
    core::ExcelConn = std::move(read);
    return core::ExcelConn.LastErrorNumber();
}

void ImportForm::ShowExcelSheets() {
    // The list holds the sheets of the workbook just chosen, and none is chosen yet: the preview
    // is empty until the user picks one, so no import can write rows of an earlier file.
    {
        const QSignalBlocker quiet(cmbSheets);
        cmbSheets->clear();
        if (core::ExcelConn.IsOpen()) cmbSheets->addItems(core::ExcelConn.Tables());
        cmbSheets->setCurrentIndex(-1);
    }
    ClearPreview();
}

void ImportForm::ShowExcelFields() {
    std::vector<core::ImportRow> earlierRows = model_->TakeRows();
    previewSheet_.clear();
    columnNames_.clear();
    const QString sheet = cmbSheets->currentText();
    platform::workbook::Recordset records;
    if (!sheet.isEmpty())
        records = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [") + sheet + QStringLiteral("]"));
    std::vector<core::ImportRow> rows;
    if (records.IsOpen() || !earlierRows.empty()) {
        // A sheet of a hundred thousand rows takes a while to read into the preview, and the rows
        // it replaces a while to free: both apart from the window, which stays painted.
        WaitCursor wait;
        const auto readPreview = [&] {
            earlierRows = {};
            if (records.IsOpen()) rows = core::ReadImportRows(records, design_.table);
        };
        // With no thread to be had, the preview is read here, the window standing still.
        if (!RunApart([&](QObject&) { readPreview(); })) readPreview();
    }
    if (sheet.isEmpty()) return;
    if (!records.IsOpen()) {
        // A sheet too large to import says so; a name that is no sheet of this workbook leaves
        // the preview empty.
        if (records.ErrorNumber() == platform::workbook::kSheetTooLarge)
            platform::ShowMessage(records.Error(), kImportTitle, platform::MessageIcon::Exclamation);
        return;
    }
    columnNames_ = core::ImportColumnNames(records);
    model_->SetRows(std::move(rows));
    previewSheet_ = sheet;
}

void ImportForm::IMPORT() {
    // Without a sheet (none chosen yet, a workbook refused, a sheet that could not be read) there
    // is nothing to import, and a question and a count of nothing would tell of an import.
    if (previewSheet_.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Belum ada sheet yang dipilih, tidak ada data yang "
                                             "diimport.\r\nPilih dulu sheet yang berisi data anda."),
                              kImportTitle, platform::MessageIcon::Exclamation);
        return;
    }
    const QString modeText = TxtMode->currentText();
    const std::optional<core::ImportMode> mode = core::ImportModeFromText(modeText);
    if (!mode) {
        platform::ShowMessage(QStringLiteral("Mode import \"%1\" tidak dikenal. Pilih NORMAL, UPDATE "
                                             "COLOM 1 BASED atau UPDATE COLOM 2 BASED.")
                                  .arg(modeText),
                              kImportTitle, platform::MessageIcon::Exclamation);
        return;
    }
    // A first row that is no header, or that names a field twice, would import the wrong
    // columns or none: it is refused before anything is asked or written.
    const core::ImportHeader header = core::CheckImportHeader(columnNames_, design_.table);
    if (!header.refusal.isEmpty()) {
        platform::ShowMessage(header.refusal, kImportTitle, platform::MessageIcon::Exclamation);
        return;
    }
    if (platform::ShowMessage(core::ImportConfirmation(header), QStringLiteral("Konfirmasi"), platform::MessageIcon::Question,
                              platform::MessageButtons::YesNo,
                              platform::MessageAnswer::No) != platform::MessageAnswer::Yes)
        return;

    const std::vector<core::ImportRow>& rows = model_->Rows();
    core::ImportResult result;
    {
        WaitCursor wait;
        // The window may have stood open for long: a backup put back by hand since it opened is
        // the database now, and the rows go there, not into the file it replaced.
        core::OpenConnectionUnlessOpen();
        StepProgress progress(QStringLiteral("Data sedang diimport..."), QStringLiteral("Import"), this);
        const qint64 total = qint64(rows.size());
        result = core::ImportRows(core::Conn, design_.table, *mode, rows,
                                  [&progress, total](int done) { progress.Set(done, total); });
    }
    platform::ShowMessage(core::ImportReport(result), kImportTitle,
                          result.saved ? platform::MessageIcon::Information
                                       : platform::MessageIcon::Exclamation);
}

void ImportForm::CmdKeluar_Click() {
    IgnoringFailures([] { Main().ShowHome(); });
    UnloadWindow();
}

void ImportForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A size that would come out negative (a very small window) is skipped.
    const double h = Twips(height());
    const double w = Twips(width());
    if (h - 3500 >= 0) LV1->resize(LV1->width(), Px(h - 3500));
    if (w - 1100 >= 0) LV1->resize(Px(w - 1100), LV1->height());
    if (h - 1000 >= 0) {
        CmdKeluar->move(CmdKeluar->x(), Px(h - 1000));
        CmdProses->move(CmdProses->x(), Px(h - 1000));
        TxtMode->move(TxtMode->x(), CmdKeluar->y());
    }
    if (w - 1600 >= 0) CmdKeluar->move(Px(w - 1600), CmdKeluar->y());
    if (h - 1100 >= 0) Txt4->move(Txt4->x(), Px(h - 1100));
}

void ImportForm::paintEvent(QPaintEvent*) { PaintBackground(this, backColor_, picture_); }

}  // namespace forms
