#pragma once
// The single-line entry box every window makes in place of a plain QLineEdit (and puts into its
// editable combo boxes). A text pasted into it (Ctrl+V, Shift+Insert, its menu's "Paste", a drop,
// the middle button) is kept up to its first line break, as single-line boxes do on the desktop
// the office is used to: one spreadsheet cell copied with its line end pastes as the cell's text
// alone. A tab pasted stays; whether a code may hold one is for the save to say.
//
// What the user types, pastes, drops or copies within it makes the text no longer than a column
// holds (core::kMaxTextLength characters, an emoji counting one): a key past it is not taken, a
// paste or a drop is cut there, never between the two halves of a character. Text the program
// sets is not cut: a text stored longer before stays whole until the user edits it, and an edit
// may then shorten it, never lengthen it.

#include <QClipboard>
#include <QLineEdit>

namespace forms {

// The part of a pasted text a single-line box keeps: everything before its first line break
// (LF, CR, VT, FF, NEL, the Unicode line and paragraph separators); tabs are no line break.
QString FirstLine(const QString& text);

class LineBox : public QLineEdit {
    Q_OBJECT

public:
    explicit LineBox(QWidget* parent = nullptr);
    LineBox(const QString& text, QWidget* parent);

    // Pastes the first line of a clipboard's text in place of the selection.
    void PasteFirstLine(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Whether a drop comes from a drag out of this very box (tests stand in for a drag, which
    // their window system cannot make).
    virtual bool draggedFromHere(const QDropEvent& event) const;

private:
    // How many characters the text may hold after an edit: a column's, or more when it was
    // set longer.
    int bound() const;
    // How many characters the user may put in place of the selection.
    int room() const;
};

}  // namespace forms
