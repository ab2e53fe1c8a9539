// The combo box event model the filters and pick lists rest on: Change on every text change by
// typing or by code, Click on a pick and no Change for it, GotFocus on entry, and a list emptied
// with its text.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "forms/combo_box.h"

namespace {

struct Events {
    explicit Events(forms::ComboBox& box)
        : change(&box, &forms::ComboBox::Change),
          click(&box, &forms::ComboBox::Click),
          focus(&box, &forms::ComboBox::GotFocus) {}
    QSignalSpy change, click, focus;
    std::tuple<int, int, int> counts() const { return {int(change.count()), int(click.count()), int(focus.count())}; }
};

// Focus events in order: true for in, false for out, with their reasons.
void focus(forms::ComboBox& box, std::initializer_list<std::pair<bool, Qt::FocusReason>> steps) {
    for (auto [in, reason] : steps) {
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, reason);
        QApplication::sendEvent(&box, &event);
    }
}

forms::ComboBox* filled(QWidget& host) {
    auto* box = new forms::ComboBox(&host);
    box->AddItem(QStringLiteral("L"));
    box->AddItem(QStringLiteral("P"));
    return box;
}

TEST(ComboBox, RaisesChangeClickAndGotFocusAsTheDesignsExpect) {
    struct Case {
        const char* what;
        std::function<void(forms::ComboBox&)> act;
        std::tuple<int, int, int> events;  // Change, Click, GotFocus
        QString text;
    } cases[] = {
        {"adding entries leaves the text alone", [](forms::ComboBox& b) { b.AddItem("X"); }, {0, 0, 0}, ""},
        {"setting a text by code", [](forms::ComboBox& b) { b.SetText("SEMUA"); }, {1, 0, 0}, "SEMUA"},
        {"setting the text it holds", [](forms::ComboBox& b) { b.SetText(""); }, {0, 0, 0}, ""},
        {"typing", [](forms::ComboBox& b) { QTest::keyClicks(&b, "ab"); }, {2, 0, 0}, "ab"},
        {"picking an entry", [](forms::ComboBox& b) { b.PickEntry(1); }, {0, 1, 0}, "P"},
        {"arrow key to the next entry",
         [](forms::ComboBox& b) { QTest::keyClick(&b, Qt::Key_Down); }, {0, 1, 0}, "L"},
        {"Enter picks nothing",
         [](forms::ComboBox& b) { QTest::keyClicks(&b, "L"); QTest::keyClick(&b, Qt::Key_Return); }, {1, 0, 0}, "L"},
        {"entering the box", [](forms::ComboBox& b) { focus(b, {{true, Qt::TabFocusReason}}); }, {0, 0, 1}, ""},
        {"entering it while its window becomes active",
         [](forms::ComboBox& b) { focus(b, {{true, Qt::ActiveWindowFocusReason}}); }, {0, 0, 1}, ""},
        {"its own list opening and closing is no entry",
         [](forms::ComboBox& b) {
             focus(b, {{true, Qt::MouseFocusReason}, {false, Qt::PopupFocusReason}, {true, Qt::PopupFocusReason}});
         },
         {0, 0, 1}, ""},
        {"its window leaving and coming back is no entry",
         [](forms::ComboBox& b) {
             focus(b, {{true, Qt::TabFocusReason}, {false, Qt::ActiveWindowFocusReason},
                       {true, Qt::ActiveWindowFocusReason}});
         },
         {0, 0, 1}, ""},
        {"leaving for another control and coming back",
         [](forms::ComboBox& b) {
             focus(b, {{true, Qt::TabFocusReason}, {false, Qt::TabFocusReason}, {true, Qt::MouseFocusReason}});
         },
         {0, 0, 2}, ""},
    };
    for (const Case& c : cases) {
        QWidget host;
        forms::ComboBox* box = filled(host);
        box->setCurrentIndex(-1);
        box->SetText(QString());
        Events events(*box);
        c.act(*box);
        EXPECT_EQ(events.counts(), c.events) << c.what;
        EXPECT_EQ(box->Text(), c.text) << c.what;
        EXPECT_EQ(box->Entries().mid(0, 2), (QStringList{"L", "P"})) << c.what;  // nothing typed was added
    }
}

TEST(ComboBox, AClickOnAnEntryOfTheOpenListIsAClickAndNoChange) {
    QWidget host;
    forms::ComboBox* box = filled(host);
    host.show();
    box->SetText(QStringLiteral("ketik"));
    Events events(*box);
    box->showPopup();
    QAbstractItemView* list = box->view();
    const QRect entry = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(box->Text(), QStringLiteral("P"));
    EXPECT_EQ(events.counts(), std::make_tuple(0, 1, 0));
    QTest::keyClicks(box, "x");  // typing afterwards is a change again
    EXPECT_EQ(events.counts(), std::make_tuple(1, 1, 0));
}

// An entry picked from the list (one stored past 250 characters by an earlier version) is taken
// as far as a paste is: 250 characters, an emoji counting one and none cut in half; or as many as
// a longer text the box held, never more. The pick is a click, and its text no change.
TEST(ComboBox, APickedEntryIsTakenUpTo250CharactersCountingEmojiAsOne) {
    const QString emoji = QString::fromUtf8("😀");
    struct Case {
        const char* name;
        int held;     // emoji in the box before the pick
        int entry;    // emoji in the entry picked
        int taken;
    } cases[] = {
        {"200 of 200", 0, 200, 200},
        {"251 of 251", 0, 251, 250},
        {"300 of 300 over a text of 280 stored before", 280, 300, 280},
        {"260 of 260 over a text of 280 stored before", 280, 260, 260},
    };
    using Pick = std::function<void(forms::ComboBox&)>;
    const std::pair<const char*, Pick> picks[] = {
        {"picked", [](forms::ComboBox& box) { box.PickEntry(1); }},
        {"the down arrow", [](forms::ComboBox& box) { QTest::keyClick(&box, Qt::Key_Down); }},
        {"clicked in the open list", [](forms::ComboBox& box) {
             box.showPopup();
             QAbstractItemView* list = box.view();
             const QRect entry = list->visualRect(list->model()->index(1, 0));
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(entry.left() + 5, entry.center().y()));
         }},
    };
    for (const auto& [how, pick] : picks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(how) + ": " + c.name);
            QWidget host;
            auto* box = new forms::ComboBox(&host);
            box->AddItem(QStringLiteral("L"));
            box->AddItem(emoji.repeated(c.entry));
            host.show();
            box->setCurrentIndex(0);
            box->SetText(c.held ? emoji.repeated(c.held) : QStringLiteral("L"));
            Events events(*box);
            pick(*box);
            EXPECT_EQ(box->Text(), emoji.repeated(c.taken));
            EXPECT_EQ(events.counts(), std::make_tuple(0, 1, 0));
        }
    }
}

TEST(ComboBox, EnteredByTheProgramRaisesGotFocusOnceWhetherItsWindowIsActiveOrNot) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "window shown" : "window not shown");
        QWidget host;
        forms::ComboBox* box = filled(host);
        if (shown) {
            host.show();
            host.activateWindow();
            QApplication::processEvents();
        }
        Events events(*box);
        box->Enter();
        EXPECT_EQ(events.counts(), std::make_tuple(0, 0, 1));
        // The window becoming active later hands the focus over: that is no second entry.
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box, &in);
        EXPECT_EQ(events.counts(), std::make_tuple(0, 0, 1));
        box->Enter();  // entering again is another entry
        EXPECT_EQ(events.counts(), std::make_tuple(0, 0, 2));
    }
}

TEST(ComboBox, EmptyingTheListEmptiesTheText) {
    QWidget host;
    forms::ComboBox* box = filled(host);
    box->SetText(QStringLiteral("ketik"));
    Events events(*box);
    box->Clear();
    EXPECT_EQ(box->ListCount(), 0);
    EXPECT_EQ(box->Text(), QString());
    EXPECT_EQ(events.counts(), std::make_tuple(1, 0, 0));
    box->Clear();  // already empty: no change
    EXPECT_EQ(events.counts(), std::make_tuple(1, 0, 0));
}

TEST(ComboBox, RefillingKeepsTheTextAsTheProgramPutsItBack) {
    // The pick lists remember the text, rebuild the list and put the text back: the one Change is
    // the emptying, and the text put back is the other; no entry is picked.
    QWidget host;
    forms::ComboBox* box = filled(host);
    box->SetText(QStringLiteral("Islam"));
    Events events(*box);
    const QString kept = box->Text();
    box->Clear();
    box->AddItem(QStringLiteral("Hindu"));
    box->AddItem(QStringLiteral("Islam"));
    box->SetText(kept);
    EXPECT_EQ(box->Text(), QStringLiteral("Islam"));
    EXPECT_EQ(events.counts(), std::make_tuple(2, 0, 0));
    EXPECT_EQ(box->currentIndex() == -1 || box->currentText() == QStringLiteral("Islam"), true);
}

}  // namespace
