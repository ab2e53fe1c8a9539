#include "forms/line_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

#include "core/text_rule.h"

namespace forms {

QString FirstLine(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text.at(i).unicode()) {
            case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
                return text.left(i);
            default:
                break;
        }
    }
    return text;
}

LineBox::LineBox(QWidget* parent) : QLineEdit(parent) {}

LineBox::LineBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

int LineBox::room() const {
    const int length = int(text().size());
    const int bound = std::max(core::kMaxTextLength, length);
    return std::max(0, bound - length + selectionLength());
}

void LineBox::PasteFirstLine(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString pasted = FirstLine(QGuiApplication::clipboard()->text(mode)).left(room());
    // As the box's own paste: an empty clipboard still replaces a selection with nothing.
    if (!pasted.isEmpty() || hasSelectedText()) insert(pasted);
}

void LineBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        // Ctrl+Shift+Insert pastes the selection where the desktop keeps one.
        const bool selection = event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        PasteFirstLine(selection ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return;
    }
    // A key that would type its text past the bound types nothing; keys held with Ctrl or Alt
    // are shortcuts, left to the box.
    const QString typed = event->text();
    const bool typing = !typed.isEmpty() && typed.at(0).isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing && !isReadOnly() && typed.size() > room()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineBox::inputMethodEvent(QInputMethodEvent* event) {
    const int left = room() + event->replacementLength();
    if (isReadOnly() || event->commitString().size() <= left) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(left), event->replacementStart(),
                        event->replacementLength());
    QLineEdit::inputMethodEvent(&cut);
    event->setAccepted(cut.isAccepted());
}

void LineBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // The box's own "Paste" (named so by newer Qt; found by its words, before the shortcut's
    // tab, by older ones) pastes the first line instead.
    for (QAction* action : menu->actions()) {
        const bool paste = action->objectName() == QLatin1String("edit-paste") ||
                           action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste");
        if (!paste) continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setObjectName(QStringLiteral("edit-paste"));
        connect(action, &QAction::triggered, this, [this] { PasteFirstLine(); });
        break;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LineBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        PasteFirstLine(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LineBox::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    if (!dropped || !dropped->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // A text dragged within the box moves and makes it no longer; one from elsewhere is added,
    // up to the bound.
    const int length = int(text().size());
    const int space = event->source() == this ? int(dropped->text().size())
                                              : std::max(core::kMaxTextLength, length) - length;
    const QString kept = FirstLine(dropped->text()).left(std::max(0, space));
    if (kept == dropped->text()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData firstLine;
    firstLine.setText(kept);
    QDropEvent cut(event->position(), event->possibleActions(), &firstLine, event->buttons(),
                   event->modifiers());
    cut.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&cut);
    event->setDropAction(cut.dropAction());
    event->setAccepted(cut.isAccepted());
}

}  // namespace forms
