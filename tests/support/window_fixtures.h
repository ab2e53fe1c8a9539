#pragma once
// What the tests of the task windows share: a main window that records what the windows ask of
// it, the texts of one column of a list window, and a box entered as by the keyboard. Header
// only: the test programs that include it link the designs in forms/ through their task folder.

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QThread>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <vector>

#include "core/list_reader.h"
#include "forms/input_form.h"
#include "forms/list_form.h"
#include "forms/main_window.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_main_window.h"

namespace testing_support {

// The texts of one column of a list window, top to bottom, each row read as a view shows it.
inline QStringList ColumnTexts(const forms::ListForm& list, int column) {
    QStringList texts;
    for (int r = 0; r < list.Model()->rowCount(); ++r) {
        list.Model()->ReadRows(r, r);
        texts << list.Model()->index(r, column).data().toString();
    }
    return texts;
}

// Waits, the event loop turning, until the fill a list reads apart from the window's thread (a
// search, the fill after a bill run) has come and the list shows it; ten seconds at most.
inline void WaitForReadApart(const forms::ListForm& list) {
    QElapsedTimer waited;
    waited.start();
    while (list.Model()->ReadingApart() && waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_FALSE(list.Model()->ReadingApart()) << "the read apart never came";
    // What the list says of it is told once the program is idle.
    QCoreApplication::processEvents();
}

// Holds the first fill a list reads apart from the window's thread (a fill, a search) on its
// thread until the list asks for another or goes: a read that takes long at a big school. The
// reads after it run as they come.
class HeldReadApart {
public:
    HeldReadApart()
        : before_(core::SetApartFillWatch([this](const std::atomic<bool>& stopped) {
              if (reads_++ > 0) return;  // only the first read is held
              held_ = true;
              while (!stopped) QThread::msleep(1);
          })) {}
    ~HeldReadApart() { core::SetApartFillWatch(std::move(before_)); }
    HeldReadApart(const HeldReadApart&) = delete;
    HeldReadApart& operator=(const HeldReadApart&) = delete;
    // Waits until the first read is held on its thread; false when none came within ten seconds.
    bool WaitHeld() {
        QElapsedTimer waited;
        waited.start();
        while (!held_ && waited.elapsed() < 10000) QThread::msleep(1);
        return held_;
    }

private:
    core::ApartFillWatch before_;
    std::atomic<int> reads_{0};
    std::atomic<bool> held_{false};
};

// Every row's cell in one column of a list window once a fill it reads apart has come, the rows
// not read yet read first.
inline QStringList AllColumnTexts(const forms::ListForm& list, int column) {
    WaitForReadApart(list);
    list.Model()->FetchAll();
    return ColumnTexts(list, column);
}

// A list's delete refused at either of its two questions: No to the first, then Yes and No. The
// list keeps its `rows` rows; both questions are titled "Hapus" with Yes and No, No the default;
// the first lists `listing`, the second asks again.
inline void ExpectDeleteAskedTwiceAndRefused(forms::ListForm& list, RecordedDialogs& dialogs,
                                             const QString& listing, int rows) {
    using platform::MessageAnswer;
    const size_t before = dialogs.messages().size();
    for (const std::vector<MessageAnswer>& answers :
         {std::vector<MessageAnswer>{MessageAnswer::No},
          std::vector<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::No}}) {
        for (MessageAnswer answer : answers) dialogs.answerNext(answer);
        list.Hapus();
        EXPECT_EQ(AllColumnTexts(list, 1).size(), rows);
    }
    ASSERT_EQ(dialogs.messages().size(), before + 3);
    for (size_t i : {before, before + 2}) {
        EXPECT_EQ(dialogs.messages()[i].title, QStringLiteral("Hapus"));
        EXPECT_EQ(dialogs.messages()[i].icon, platform::MessageIcon::Question);
        EXPECT_EQ(dialogs.messages()[i].buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(dialogs.messages()[i].defaultButton, MessageAnswer::No);
    }
    EXPECT_EQ(dialogs.messages()[before].text, listing);
    EXPECT_EQ(dialogs.messages()[before + 2].text,
              QStringLiteral("Jika anda betul-betul yakin hapus, silakan klik Yes"));
}

// Puts a text into a dialog's text box or combo box, as typed.
inline void Type(forms::InputForm* dialog, const QString& column, const QString& text) {
    if (QLineEdit* box = dialog->TextBox(column))
        box->setText(text);
    else
        dialog->Combo(column)->SetText(text);
}

// Types a text into a dialog's box key by key over what the box holds (selected first, as
// tabbing into a box selects it); an empty text empties the box with Backspace.
inline void TypeKeys(forms::InputForm* dialog, const QString& column, const QString& text) {
    QLineEdit* edit = dialog->TextBox(column);
    if (!edit)
        if (forms::ComboBox* box = dialog->Combo(column)) edit = box->lineEdit();
    ASSERT_NE(edit, nullptr) << column.toStdString();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// A new record's save refused for what is typed as its code and name: each time the message
// (untitled, OK only, no icon) is shown and the dialog, as `loaded` finds it, stays open.
struct RefusedSave {
    QString code, name, message;
};
inline void ExpectNewRecordRefused(forms::InputForm* dialog, RecordedDialogs& dialogs,
                                   const std::function<forms::InputForm*()>& loaded,
                                   const std::vector<RefusedSave>& saves) {
    for (const RefusedSave& save : saves) {
        SCOPED_TRACE(save.message.toStdString());
        Type(dialog, QStringLiteral("Kode"), save.code);
        Type(dialog, QStringLiteral("Nama"), save.name);
        dialog->CmdSimpan->Click();
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back().text, save.message);
        EXPECT_EQ(dialogs.messages().back().title, QString());
        EXPECT_EQ(dialogs.messages().back().buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(dialogs.messages().back().icon, platform::MessageIcon::None);
        EXPECT_EQ(loaded(), dialog);
    }
}

// The controls the Tab key reaches from `from`, one press at a time, in the window made
// active as the user's window is.
inline std::vector<QWidget*> TabFrom(QWidget* from, int presses) {
    QWidget* window = from->window();
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    from->setFocus(Qt::OtherFocusReason);
    std::vector<QWidget*> reached;
    for (int i = 0; i < presses; ++i) {
        QWidget* now = QApplication::focusWidget();
        if (!now) break;
        QTest::keyClick(now, Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    return reached;
}

// The focus arriving in a control from another one, as by the Tab key.
inline void Enter(QWidget* widget) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &in);
}

}  // namespace testing_support
