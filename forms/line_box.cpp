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

int LineBox::bound() const { return std::max(core::kMaxTextLength, core::CharacterCount(text())); }

int LineBox::room() const {
    return std::max(0, bound() - core::CharacterCount(text()) + core::CharacterCount(selectedText()));
}

void LineBox::PasteFirstLine(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString pasted = core::FirstCharacters(FirstLine(QGuiApplication::clipboard()->text(mode)), room());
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
    const QList<uint> characters = typed.toUcs4();  // an emoji is printable, its halves are not
    const bool typing = !characters.isEmpty() && QChar::isPrint(characters.front()) &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing && !isReadOnly() && core::CharacterCount(typed) > room()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineBox::inputMethodEvent(QInputMethodEvent* event) {
    // The characters the commit replaces around the cursor make room too.
    const QString replaced = event->replacementLength() > 0
                                 ? text().mid(cursorPosition() + event->replacementStart(),
                                              event->replacementLength())
                                 : QString();
    const int left = room() + core::CharacterCount(replaced);
    if (isReadOnly() || core::CharacterCount(event->commitString()) <= left) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(core::FirstCharacters(event->commitString(), left), event->replacementStart(),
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

bool LineBox::draggedFromHere(const QDropEvent& event) const { return event.source() == this; }

void LineBox::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    if (!dropped || !dropped->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // A text moved within the box leaves its place as it takes the new one, so the box grows
    // no longer, and cutting it would lose what did not fit. One copied within it (Ctrl held)
    // or brought from elsewhere is added, the box's selection staying, up to the bound.
    const bool moved = draggedFromHere(*event) && event->dropAction() == Qt::MoveAction;
    const int space = moved ? core::CharacterCount(dropped->text())
                            : bound() - core::CharacterCount(text());
    const QString kept = core::FirstCharacters(FirstLine(dropped->text()), std::max(0, space));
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
