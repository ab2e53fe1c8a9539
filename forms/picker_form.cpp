#include "forms/picker_form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTreeWidget>

#include "controls/gloss_button.h"
#include "forms/design.h"
#include "forms/design_buttons.h"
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

void PickerForm::FillRows(const std::optional<std::vector<QStringList>>& rows) {
    LV1->clear();
    // An unread list is said to be one, never shown as a list with nothing in it.
    LV1->SetNotice(rows ? QString() : ListUnreadableText(listName_));
    if (!rows) return;
    int number = 0;
    for (const QStringList& cells : *rows)
        AddReportRow(LV1, QStringList{QString::number(++number)} + cells);
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
}

QString PickerForm::SelectedCode() const {
    const QTreeWidgetItem* item = LV1->currentItem();
    return item ? item->text(1) : QString();
}

void PickerForm::Pick() {
    if (LV1->currentItem()) WriteCode(SelectedCode());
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
