#pragma once
// The single-line entry box every window makes in place of a plain QLineEdit (and puts into its
// editable combo boxes). A text pasted into it (Ctrl+V, Shift+Insert, its menu's "Paste", a drop,
// the middle button) is kept up to its first line break, as single-line boxes do on the desktop
// the office is used to: one spreadsheet cell copied with its line end pastes as the cell's text
// alone. A tab pasted stays; whether a code may hold one is for the save to say. Text the program
// sets is not cut.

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
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace forms
