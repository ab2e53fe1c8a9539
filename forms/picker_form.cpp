#include "forms/picker_form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTreeWidget>
#include <algorithm>

#include "controls/gloss_button.h"
#include "forms/design.h"
#include "forms/design_buttons.h"
#include "core/globals.h"
#include "forms/list_model.h"
#include "forms/main_window.h"

namespace forms {
namespace {

constexpr quint32 kBackColor = 0x00FFE2C8;  // red 200, green 226, blue 255

// Exactly Ctrl or exactly Alt held, whatever the keypad says.
bool exactlyCtrlOrAlt(const QKeyEvent* key) {
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    return held == Qt::ControlModifier || held == Qt::AltModifier;
}

}  // namespace

PickerForm::PickerForm(QString listName, std::vector<ReportColumn> columns,
                       const QRect& listTwips)
    : listName_(std::move(listName)), columns_(std::move(columns)) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QString());
    setFixedSize(Px(13185), Px(6255));
    SetBackground(this, WinColor(kBackColor));

    LV1 = MakeReportList(
        this, PxRect(listTwips.x(), listTwips.y(), listTwips.width(), listTwips.height()),
        DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    const ButtonDesign look{DesignFont(QStringLiteral("Tahoma"), 9), 0, 0};
    CmdPilih = MakeDesignButton(this, QStringLiteral("Pilih"), PxRect(6600, 5760, 1335, 375), look);
    CmdKeluar =
        MakeDesignButton(this, QStringLiteral("Keluar (Esc)"), PxRect(8160, 5760, 1215, 375), look);
    connect(CmdPilih, &controls::GlossButton::Click, this, &PickerForm::Pick);
    connect(CmdKeluar, &controls::GlossButton::Click, this, &PickerForm::Keluar);
    connect(LV1, &QTreeWidget::itemDoubleClicked, this, [this] { Pick(); });
}

void PickerForm::Header() {
    AddReportColumns(LV1, columns_);
}

void PickerForm::FillRows(const std::optional<std::vector<QStringList>>& rows, const QString& failure) {
    LV1->clear();
    LV1->SetWarning(QString());
    // An unread list is said to be one, never shown as a list with nothing in it.
    LV1->SetNotice(rows ? QString() : ListUnreadableText(listName_, failure));
    if (!rows) return;
    int number = 0;
    for (const QStringList& cells : *rows)
        AddReportRow(LV1, QStringList{QString::number(++number)} + cells);
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
}

void PickerForm::ShowFillWaiting(const QString& reason) {
    LV1->clear();
    LV1->SetWarning(QString());
    LV1->SetNotice(ListWaitingText(listName_, reason));
}

void PickerForm::ReadWith(std::vector<core::ListColumn> columns, const QString& keyColumn) {
    delete reader_;
    reader_ = new core::ListReader(std::move(columns), keyColumn, this);
    // A fill or rows that waited for the file, read by themselves, are shown as they come.
    connect(reader_, &core::ListReader::ReadingChanged, this, [this] { showReaderRowsWhenIdle(); });
}

void PickerForm::FillFrom(core::ListFill fill) {
    if (!reader_) return;
    reader_->Fill(core::Conn, std::move(fill));
    showReaderRows();
}

void PickerForm::showReaderRowsWhenIdle() {
    if (showPending_) return;
    showPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            showPending_ = false;
            // What the list found as it was shown is shown already; only news is shown anew (a
            // fill or rows read once the file came free), each row read again for it.
            if (readingState() != shownState_) showReaderRows();
        },
        Qt::QueuedConnection);
}

void PickerForm::showReaderRows() {
    const int selected = std::max(0, LV1->currentIndex().row());
    LV1->clear();
    const core::ListReader& reading = *reader_;
    LV1->SetNotice(ReadingNotice(reading, listName_));
    const int columns = int(reading.Columns().size());
    // Every row is shown: read in one pass, which waits for a file another program holds one
    // moment in all, and whose rows that wait are read again by themselves.
    reader_->ReadRows(0, reader_->RowCount() - 1);
    for (int r = 0; r < reader_->RowCount(); ++r) {
        const core::ListRow& row = reader_->Row(r);
        // A record gone since the fill is not offered.
        if (!row.present && row.unreadReason.isEmpty()) continue;
        QStringList cells{QString::number(row.number)};
        if (row.present)
            cells += row.cells;
        else
            for (int c = 0; c < columns; ++c) cells << QString();
        AddReportRow(LV1, cells);
        if (!row.present) LV1->topLevelItem(LV1->topLevelItemCount() - 1)->setData(0, Qt::UserRole, true);
    }
    LV1->SetWarning(ReadingWarning(reading, listName_));
    if (LV1->topLevelItemCount() > 0)
        LV1->setCurrentItem(LV1->topLevelItem(std::clamp(selected, 0, LV1->topLevelItemCount() - 1)));
    shownState_ = readingState();
}

QString PickerForm::readingState() const {
    const core::ListReader& reading = *reader_;
    return QString::number(reading.RowCount()) + QLatin1Char('|') + reading.FillTrouble() +
           QLatin1Char('|') + QString::number(reading.FillWaiting()) + QLatin1Char('|') +
           reading.LastingTrouble() + QLatin1Char('|') + reading.WaitingTrouble() + QLatin1Char('|') +
           reading.LeftOutTrouble() + QLatin1Char('|') + QString::number(reading.NewFileReads());
}

QString PickerForm::SelectedCode() const {
    const QTreeWidgetItem* item = LV1->currentItem();
    // A row that could not be read names no student.
    return item && !item->data(0, Qt::UserRole).toBool() ? item->text(1) : QString();
}

void PickerForm::Pick() {
    const QTreeWidgetItem* item = LV1->currentItem();
    if (item && !item->data(0, Qt::UserRole).toBool()) WriteCode(SelectedCode());
    UnloadPicker();
}

void PickerForm::Keluar() {
    hide();
}

void PickerForm::ShowOwned() {
    if (QWidget* owner = Main().Owner(); owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    show();
    CentreOnScreen(this);
    raise();
    activateWindow();
}

bool PickerForm::EnterIn(QWidget*) {
    return false;
}

void PickerForm::PreviewKeys() {
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
}

bool PickerForm::HandleKey(QWidget* control, QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Escape:
            UnloadPicker();
            return true;
        case Qt::Key_K:
            if (!exactlyCtrlOrAlt(key)) return false;
            Keluar();
            return true;
        case Qt::Key_P:
            if (!exactlyCtrlOrAlt(key)) return false;
            LV1->setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (control == LV1 || control == LV1->viewport()) {
                Pick();
                return true;
            }
            return EnterIn(control);
        default:
            return false;
    }
}

bool PickerForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        if (auto* control = qobject_cast<QWidget*>(watched))
            if (HandleKey(control, static_cast<QKeyEvent*>(event))) return true;
    return QWidget::eventFilter(watched, event);
}

void PickerForm::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(this, event)) QWidget::keyPressEvent(event);
}

void PickerForm::closeEvent(QCloseEvent* event) {
    // Closed by its frame, the picker unloads like after Escape.
    if (!unloading_) {
        unloading_ = true;
        UnloadPicker();
    }
    QWidget::closeEvent(event);
}

}  // namespace forms
