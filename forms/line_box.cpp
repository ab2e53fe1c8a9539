#include "forms/line_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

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

void LineBox::PasteFirstLine(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString pasted = FirstLine(QGuiApplication::clipboard()->text(mode));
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
    QLineEdit::keyPressEvent(event);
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
    if (!dropped || !dropped->hasText() || FirstLine(dropped->text()) == dropped->text()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData firstLine;
    firstLine.setText(FirstLine(dropped->text()));
    QDropEvent cut(event->position(), event->possibleActions(), &firstLine, event->buttons(),
                   event->modifiers());
    cut.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&cut);
    event->setDropAction(cut.dropAction());
    event->setAccepted(cut.isAccepted());
}

}  // namespace forms
