#include "forms/combo_box.h"

#include "core/text_rule.h"

#include "forms/design.h"
#include "forms/line_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace forms {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setLineEdit(new LineBox(this));  // editable; a paste keeps its first line
    setInsertPolicy(QComboBox::NoInsert);  // Enter must not add the typed text to the list
    setCompleter(nullptr);                 // nor complete it from the list as the user types
    connect(this, &QComboBox::editTextChanged, this, &ComboBox::textEdited);
    connect(this, &QComboBox::activated, this, [this](int) { picked(); });
    // A pick from the open list arrives as a mouse release or a key on the list's view; both are
    // seen here before the combo box acts on them and sets the text.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

QString ComboBox::Text() const { return lineEdit()->text(); }

void ComboBox::SetText(const QString& text) { lineEdit()->setText(text); }

void ComboBox::Clear() {
    {
        const bool wasQuiet = std::exchange(quiet_, true);
        clear();
        quiet_ = wasQuiet;
    }
    lineEdit()->clear();  // Change when there was a text
    if (!lastText_.isEmpty()) textEdited(QString());
}

void ComboBox::AddItem(const QString& text) {
    const QString kept = Text();
    const bool wasQuiet = std::exchange(quiet_, true);
    addItem(text);
    if (lineEdit()->text() != kept) lineEdit()->setText(kept);  // the first entry would take the box
    quiet_ = wasQuiet;
}

QStringList ComboBox::Entries() const {
    QStringList entries;
    for (int i = 0; i < count(); ++i) entries << itemText(i);
    return entries;
}

void ComboBox::PickEntry(int index) {
    if (index < 0 || index >= count()) return;
    const bool wasPicking = std::exchange(picking_, true);
    setCurrentIndex(index);
    if (lineEdit()->text() != itemText(index)) lineEdit()->setText(itemText(index));
    picking_ = wasPicking;
    lastText_ = Text();
    emit Click();
}

void ComboBox::Enter() {
    entered_ = false;
    setFocus(Qt::OtherFocusReason);
    // Without an active window no focus event arrives; the box is entered all the same, once.
    if (!entered_) {
        entered_ = true;
        emit GotFocus();
    }
}

void ComboBox::textEdited(const QString& text) {
    if (quiet_) return;
    if (picking_) {  // the pick's own text: Click follows, Change does not
        // An entry is taken as far as the box takes a paste: up to a column's length, or the
        // length of a longer text the box held.
        const int bound = std::max(core::kMaxTextLength, core::CharacterCount(lastText_));
        if (core::CharacterCount(text) > bound) {
            lineEdit()->setText(core::FirstCharacters(text, bound));  // comes back here
            return;
        }
        lastText_ = text;
        return;
    }
    if (text == lastText_) return;
    lastText_ = text;
    emit Change();
}

void ComboBox::picked() {
    picking_ = false;
    lastText_ = Text();
    emit Click();
}

void ComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // Entered only when the focus comes from another control: its own list closing, or its
    // window becoming active again, hands back a focus it never lost to another control.
    if (entered_) return;
    entered_ = true;
    emit GotFocus();
}

void ComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // The focus going to the box's own list is not leaving the box.
    const QWidget* now = QApplication::focusWidget();
    if (now && (now == view() || view()->window()->isAncestorOf(now))) return;
    entered_ = false;
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
    if (IsEnterPress(event)) {
        event->ignore();
        return;
    }
    const bool moves = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                       event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    const bool wasPicking = std::exchange(picking_, picking_ || moves);
    QComboBox::keyPressEvent(event);  // the arrow keys move to another entry: a pick
    picking_ = wasPicking;
}

void ComboBox::wheelEvent(QWheelEvent* event) {
    const bool wasPicking = std::exchange(picking_, true);
    QComboBox::wheelEvent(event);
    picking_ = wasPicking;
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event) {
    const bool pickEvent =
        (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) ||
        (watched == view() && event->type() == QEvent::KeyPress &&
         (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space));
    if (pickEvent) {
        picking_ = true;
        // A release that picks nothing leaves no pick behind.
        QTimer::singleShot(0, this, [this] { picking_ = false; });
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace forms
