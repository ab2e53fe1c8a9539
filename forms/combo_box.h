#pragma once
// A combo box with an editable text that raises its events the way the windows' designs expect:
//   Change   whenever the text changes, typed or set by the program (setting the text it already
//            holds is no change);
//   Click    when the user picks an entry from the list (mouse, arrow keys, wheel), and no Change
//            for the text the pick puts in the box;
//   GotFocus when the focus moves into the box from another control (not when its own list
//            closes, nor when its window becomes active again with the focus still in it).
// Emptying the list also empties the text. Adding entries never changes the text. Enter in the
// box picks nothing. Windows work through Text/SetText/Clear/AddItem, not QComboBox's own calls.

#include <QComboBox>

namespace forms {

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    // Empties the list and the text.
    void Clear();
    void AddItem(const QString& text);
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    QStringList Entries() const;

    // Picks entry `index` as a user would (tests, and keyboard stand-ins): Click, no Change.
    void PickEntry(int index);
    // Gives the box the focus as a user entering it would, with one GotFocus. A window that is
    // not active yet (just shown, or offscreen) hands the focus over only when it becomes active,
    // which is no entry; GotFocus then runs here and now, and once.
    void Enter();

signals:
    void Change();
    void Click();
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited(const QString& text);
    void picked();

    QString lastText_;
    bool quiet_ = false;    // the program is reshaping the list; the text is put back
    bool picking_ = false;  // the user is picking an entry
    bool entered_ = false;  // holds the focus, or had it when its list opened or its window left
};

}  // namespace forms
