// The single-line entry box: a text pasted into it, by any road a person takes, keeps only what
// comes before its first line break; tabs stay, and text the program sets is not cut.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "core/text_rule.h"
#include "forms/combo_box.h"
#include "forms/line_box.h"

namespace {

// A drop arrives only with a drag under way, and an input method's text only with one at work;
// the box's handlers are what they run.
struct DropBox : forms::LineBox {
    using forms::LineBox::LineBox;
    using forms::LineBox::dropEvent;
    using forms::LineBox::inputMethodEvent;
    // Whether the drop stands for one dragged out of this box.
    bool draggedFromHere(const QDropEvent&) const override { return fromHere; }
    bool fromHere = false;
};

TEST(FirstLine, EndsAtTheFirstLineBreakOfAnyKindAndKeepsTabs) {
    struct Case {
        QString text, kept;
    } cases[] = {
        {"Q03", "Q03"},
        {"Q03\r\n", "Q03"},
        {"Q03\nQ04\n", "Q03"},
        {"Q03\rQ04", "Q03"},
        {QStringLiteral("Q03\u2028Q04"), "Q03"},
        {QStringLiteral("Q03\u0085"), "Q03"},
        {"Q03\vx", "Q03"},
        {"Q03\fx", "Q03"},
        {"Q\t03\t", "Q\t03\t"},
        {"\nQ03", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(forms::FirstLine(c.text), c.kept) << c.text.toStdString();
}

// The box before the paste (with the cursor at '|' and a selection between '[' and ']'), the
// clipboard, and what the box then holds.
struct PasteCase {
    QString before, clipboard, after;
};
const PasteCase kPastes[] = {
    {"|", "Q03\r\n", "Q03"},
    {"|", "Q03\tKelas X\r\nQ04\tKelas XI\r\n", "Q03\tKelas X"},  // two rows of two cells
    {"ab|cd", "Q03\nrest", "abQ03cd"},
    {"a[bc]d", "Q03\r\n", "aQ03d"},
    {"a[bc]d", "\r\n", "ad"},  // the selection goes, nothing comes
    {"ab|", "", "ab"},
};

// Puts `before` into the box with its cursor and selection.
void prepare(QLineEdit* box, const QString& before) {
    QString text = before;
    const qsizetype open = text.indexOf(QLatin1Char('[')), cursor = text.indexOf(QLatin1Char('|'));
    text.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('|'));
    box->setText(text);
    if (open >= 0)
        box->setSelection(int(open), int(before.indexOf(QLatin1Char(']')) - open - 1));
    else
        box->setCursorPosition(int(cursor));
}

TEST(LineBox, CtrlVAndShiftInsertPasteTheClipboardUpToItsFirstLineBreak) {
    QWidget host;
    auto* box = new forms::LineBox(&host);
    for (const QKeyCombination keys : {QKeyCombination(Qt::ControlModifier, Qt::Key_V),
                                       QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert)}) {
        for (const PasteCase& c : kPastes) {
            prepare(box, c.before);
            QApplication::clipboard()->setText(c.clipboard);
            QTest::keyClick(box, keys.key(), keys.keyboardModifiers());
            EXPECT_EQ(box->text(), c.after) << c.before.toStdString() << " + " << c.clipboard.toStdString();
        }
    }
    box->setReadOnly(true);
    box->setText(QStringLiteral("tetap"));
    QApplication::clipboard()->setText(QStringLiteral("Q03"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("tetap"));
}

TEST(LineBox, TheComboBoxesTypedTextTakesAPasteTheSameWay) {
    QWidget host;
    auto* combo = new forms::ComboBox(&host);
    for (const PasteCase& c : kPastes) {
        prepare(combo->lineEdit(), c.before);
        QApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(combo->Text(), c.after) << c.before.toStdString() << " + " << c.clipboard.toStdString();
    }
}

TEST(LineBox, TheMenusPasteAndADropAreCutAlike) {
    QWidget host;
    host.resize(300, 100);
    auto* box = new DropBox(&host);
    box->setGeometry(0, 0, 200, 30);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    QApplication::clipboard()->setText(QStringLiteral("Q03\r\nQ04"));
    box->setText(QStringLiteral("ab"));
    box->setCursorPosition(1);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(box->text(), QStringLiteral("aQ03b"));

    box->clear();
    QMimeData dropped;
    dropped.setText(QStringLiteral("X01\nX02"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    box->dropEvent(&drop);
    EXPECT_EQ(box->text(), QStringLiteral("X01"));
}

// Every road a person's text takes into the box stops at 250 characters, counted as a person
// counts them: an emoji (two UTF-16 units) is one, and none is cut in half. A longer text the
// program set (one stored before the bound) stays whole, and an edit may shorten it, never
// lengthen it. Each case runs with letters and with emoji.
TEST(LineBox, WhatIsTypedPastedOrDroppedStopsAt250CharactersAndAStoredLongerTextStays) {
    // Each character its own key press, as a keyboard or an emoji picker sends it.
    const auto typeKeys = [](DropBox& box, const QString& text) {
        for (const char32_t c : text.toUcs4())
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    };
    const auto pasteText = [](DropBox& box, const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    };
    const auto drop = [](DropBox& box, const QString& text, Qt::DropAction action, bool fromHere) {
        box.fromHere = fromHere;
        QMimeData dropped;
        dropped.setText(text);
        QDropEvent event(QPointF(150, 5), action, &dropped, Qt::LeftButton,
                         action == Qt::CopyAction && fromHere ? Qt::ControlModifier : Qt::NoModifier);
        box.dropEvent(&event);
        box.fromHere = false;
    };
    const auto dropText = [drop](DropBox& box, const QString& text) { drop(box, text, Qt::CopyAction, false); };
    // Ctrl held while dragging a text within the box copies it: the selection stays.
    const auto copyWithin = [drop](DropBox& box, const QString& text) { drop(box, text, Qt::CopyAction, true); };
    const auto inputMethod = [](DropBox& box, const QString& text) {
        QInputMethodEvent composed;
        composed.setCommitString(text);
        box.inputMethodEvent(&composed);
    };
    struct Case {
        const char* name;
        int before;    // characters the program set
        int selected;  // of them, selected at the end
        std::function<void(DropBox&, const QString&)> enter;
        int entered;
        int after;     // characters the box then holds
        bool replaces = true;  // the entered text takes the selection's place
    };
    const Case cases[] = {
        {"250 typed", 0, 0, typeKeys, 250, 250},
        {"251 typed", 0, 0, typeKeys, 251, 250},
        {"32,767 pasted", 0, 0, pasteText, 32767, 250},
        {"251 dropped", 0, 0, dropText, 251, 250},
        {"251 from an input method", 0, 0, inputMethod, 251, 250},
        {"20 pasted after 240", 240, 0, pasteText, 20, 250},
        {"20 pasted over 10 of 250", 250, 10, pasteText, 20, 250},
        {"20 copied within after 240 with Ctrl", 240, 20, copyWithin, 20, 250, false},
        {"20 dropped from elsewhere onto 20 selected of 240", 240, 20, dropText, 20, 250, false},
        {"a key after 300 stored", 300, 0, typeKeys, 1, 300},
        {"10 pasted over 5 of 300 stored", 300, 5, pasteText, 10, 300},
        {"a key over 1 of 300 stored", 300, 1, typeKeys, 1, 300},
    };
    const struct {
        const char* name;
        QString stored, entered;
    } alphabets[] = {{"letters", "s", "k"}, {"emoji", QString::fromUtf8("🌱"), QString::fromUtf8("😀")}};
    for (const auto& alphabet : alphabets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(alphabet.name) + ": " + c.name);
            const int unit = int(alphabet.stored.size());  // UTF-16 units a character takes
            QWidget host;
            host.resize(400, 40);
            DropBox box(&host);
            box.setGeometry(0, 0, 400, 30);
            box.setText(alphabet.stored.repeated(c.before));
            ASSERT_EQ(core::CharacterCount(box.text()), c.before) << "text the program sets is not cut";
            box.setSelection(c.before * unit, -c.selected * unit);
            c.enter(box, alphabet.entered.repeated(c.entered));
            EXPECT_EQ(core::CharacterCount(box.text()), c.after);
            EXPECT_FALSE(core::HoldsHiddenCharacter(box.text())) << "no character cut in half";
            EXPECT_EQ(box.text().count(alphabet.entered), c.after - c.before + (c.replaces ? c.selected : 0));
        }
    }
}

// A text dragged within the box leaves its old place when it lands (the drag's own end takes it
// away): it is never cut, or what did not fit would be lost.
TEST(LineBox, ATextMovedWithinAFullBoxIsNotCut) {
    QWidget host;
    host.resize(400, 40);
    DropBox box(&host);
    box.setGeometry(0, 0, 400, 30);
    const QString emoji = QString::fromUtf8("😀");
    box.setText(emoji.repeated(250));
    box.setSelection(0, 20 * 2);
    box.fromHere = true;
    QMimeData dragged;
    dragged.setText(box.selectedText());
    QDropEvent move(QPointF(150, 5), Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    box.dropEvent(&move);
    // Here no drag runs to take the twenty from their old place: they stand twice.
    EXPECT_EQ(core::CharacterCount(box.text()), 270);
}

TEST(LineBox, TextTheProgramSetsKeepsItsLineBreaks) {
    forms::LineBox box;
    box.setText(QStringLiteral("Jl. Mawar\r\nNo. 5"));
    EXPECT_EQ(box.text(), QStringLiteral("Jl. Mawar\r\nNo. 5"));
}

}  // namespace
