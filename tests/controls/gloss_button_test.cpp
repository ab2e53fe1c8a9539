/*
 * Tests GlossButton through a ButtonHost. They cover Enter and mouse clicks and how a release is
 * matched to its press, hover entry and leave, the drawn state under focus, check and disable,
 * colour-scheme presets and their change notices, and the border clamp. They also cover writing to
 * and reading from a PropertyStore. In each fixture test, input goes through the host and an
 * EventLog turns every signal into a string in arrival order. TearDown then fails the test if any
 * message box was recorded. The store tests build their own hosts, some read from a filled store
 * and one in design mode.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "button_host.h"
#include "tests/support/fixtures.h"

namespace controls {
namespace {

using test_host::ButtonHost;

// Records the button's events and change notices in the order they come.
struct EventLog {
    // Connects every button signal. The mouse signals are formatted as "Name(button,shift,x,y)" so
    // a whole run of events can be compared as one string list; for example, a left press at (5,6)
    // with no modifiers becomes "MouseDown(1,0,5,6)".
    explicit EventLog(GlossButton& button) {
        auto args = [](const char* name, int b, int s, float x, float y) {
            return QStringLiteral("%1(%2,%3,%4,%5)").arg(name).arg(b).arg(s).arg(x).arg(y);
        };
        QObject::connect(&button, &GlossButton::Click, [this] { events << "Click"; });
        QObject::connect(&button, &GlossButton::DblClick, [this] { events << "DblClick"; });
        QObject::connect(&button, &GlossButton::MouseEnter, [this] { events << "MouseEnter"; });
        QObject::connect(&button, &GlossButton::MouseLeave, [this] { events << "MouseLeave"; });
        QObject::connect(&button, &GlossButton::MouseDown, [this, args](int b, int s, float x, float y) {
            events << args("MouseDown", b, s, x, y);
        });
        QObject::connect(&button, &GlossButton::MouseUp, [this, args](int b, int s, float x, float y) {
            events << args("MouseUp", b, s, x, y);
        });
        QObject::connect(&button, &GlossButton::MouseMove, [this, args](int b, int s, float x, float y) {
            events << args("MouseMove", b, s, x, y);
        });
        QObject::connect(&button, &GlossButton::PropertyChanged,
                         [this](const QString& name) { notices << name; });
    }
    // Input events in the order they were raised; cleared by tests that only check part of a run.
    QStringList events;
    // Property names from PropertyChanged, kept apart so setter tests can check their own notices
    // without input events in the way.
    QStringList notices;
};

// Members are built in declaration order. The dialog recorder exists before the host creates the
// button, the button reference needs host, and the log needs button.
class GlossButtonTest : public ::testing::Test {
protected:
    testing_support::RecordedDialogs dialogs;  // any subclassing report would land here
    ButtonHost host;
    // Bound once to the host's button; valid for the whole test because host is declared earlier
    // and destroyed later.
    GlossButton& button = *host.button;
    EventLog log{button};

    // Any message box shown during the test, such as a subclassing report, fails it here.
    void TearDown() override { EXPECT_TRUE(dialogs.messages().empty()); }
};

// The third Key argument marks a repeated key. The repeat presses each give another MouseDown and
// the repeat releases give nothing, so three downs lead to one MouseUp and one Click on the only
// real release.
TEST_F(GlossButtonTest, EnterPressesAndItsReleaseClicksOnceDespiteKeyRepeat) {
    host.Key(QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(button.DrawnState(), GlossButton::kPressed);
    EXPECT_TRUE(button.HasFocus());
    // A held key repeats as release and press pairs.
    host.Key(QEvent::KeyRelease, Qt::Key_Return, true);
    host.Key(QEvent::KeyPress, Qt::Key_Return, true);
    host.Key(QEvent::KeyRelease, Qt::Key_Return, true);
    host.Key(QEvent::KeyPress, Qt::Key_Return, true);
    // The only release without the repeat flag: it alone gives MouseUp and Click.
    host.Key(QEvent::KeyRelease, Qt::Key_Return);
    // Keyboard presses report button 1, no shift and position (0,0), as they have no pointer
    // place.
    EXPECT_EQ(log.events, (QStringList{"MouseDown(1,0,0,0)", "MouseDown(1,0,0,0)", "MouseDown(1,0,0,0)",
                                       "MouseUp(1,0,0,0)", "Click"}));
    EXPECT_EQ(button.DrawnState(), GlossButton::kFocused);  // released with the focus, pointer away
}

// Qt::Key_Enter, the keypad key, follows the same path as Qt::Key_Return.
TEST_F(GlossButtonTest, TheKeypadEnterClicksToo) {
    host.Key(QEvent::KeyPress, Qt::Key_Enter);
    host.Key(QEvent::KeyRelease, Qt::Key_Enter);
    EXPECT_EQ(log.events, (QStringList{"MouseDown(1,0,0,0)", "MouseUp(1,0,0,0)", "Click"}));
}

// Only the release of an Enter pressed on the button clicks it. A release whose press went
// elsewhere (it closed the message box or the file dialog the click opened, or went down on
// another control), or whose press was on the button before the focus left it, raises nothing.
TEST_F(GlossButtonTest, AnEnterReleaseClicksOnlyAfterItsPressOnTheButton) {
    // Each case is a key sequence and the events it must raise; the button is not reset between
    // cases, only the log.
    struct Case {
        const char* what;
        std::vector<std::pair<QEvent::Type, int>> keys;  // a FocusOut in between as type None
        QStringList events;
    } cases[] = {
        {"a release alone", {{QEvent::KeyRelease, Qt::Key_Return}}, {}},
        {"a click, then the release of the Enter that closed its message",
         {{QEvent::KeyPress, Qt::Key_Return},
          {QEvent::KeyRelease, Qt::Key_Return},
          {QEvent::KeyRelease, Qt::Key_Return}},
         {"MouseDown(1,0,0,0)", "MouseUp(1,0,0,0)", "Click"}},
        {"the press of one Enter key, the release of the other",
         {{QEvent::KeyPress, Qt::Key_Enter}, {QEvent::KeyRelease, Qt::Key_Return}},
         {"MouseDown(1,0,0,0)"}},
        {"the focus gone between press and release",
         {{QEvent::KeyPress, Qt::Key_Return}, {QEvent::None, 0}, {QEvent::KeyRelease, Qt::Key_Return}},
         {"MouseDown(1,0,0,0)"}},
    };
    // Cases run in order on one button, so each starts from the state the previous case left.
    for (const Case& c : cases) {
        log.events.clear();
        for (const auto& [type, key] : c.keys) {
            // A focus loss is simulated by taking the focus away and giving it back, so the
            // release reaches a focused button whose recorded press the focus-out dropped.
            if (type == QEvent::None) {
                host.Focus(false);
                host.Focus(true);
            } else {
                host.Key(type, key);
            }
        }
        EXPECT_EQ(log.events, c.events) << c.what;
    }
}

// A press whose button was disabled before its release is forgotten: a lone release after the
// button is enabled again (the Enter that closed a message the click's work showed) clicks nothing.
TEST_F(GlossButtonTest, APressMadeBeforeTheButtonWasDisabledNeverClicksIt) {
    // Enter and the left mouse button share the rule, so each case gives its own press and
    // release.
    struct Case {
        const char* what;
        std::function<void()> press, release;
    } cases[] = {
        {"Enter", [&] { host.Key(QEvent::KeyPress, Qt::Key_Return); },
         [&] { host.Key(QEvent::KeyRelease, Qt::Key_Return); }},
        {"the left mouse button", [&] { host.Press({5, 6}); }, [&] { host.Release({5, 6}); }},
    };
    for (const Case& c : cases) {
        // Checks both orders: a release while disabled and then another after enabling, or only a
        // release after re-enabling.
        for (bool releasedWhileDisabled : {true, false}) {
            log.events.clear();
            c.press();
            button.SetEnabled(false);
            if (releasedWhileDisabled) c.release();
            button.SetEnabled(true);
            c.release();
            // Only Click is checked; the press may have raised MouseDown before the button was
            // disabled.
            EXPECT_FALSE(log.events.contains("Click"))
                << c.what << (releasedWhileDisabled ? ", released while disabled" : ", disabled between");
        }
    }
}

// Space, which clicks a standard Qt push button, is ignored like any key other than the two
// Enters, and the drawn state never leaves kNormal.
TEST_F(GlossButtonTest, OtherKeysRaiseNothing) {
    for (int key : {int(Qt::Key_Space), int(Qt::Key_A), int(Qt::Key_Escape)}) {
        host.Key(QEvent::KeyPress, key);
        host.Key(QEvent::KeyRelease, key);
    }
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(button.DrawnState(), GlossButton::kNormal);
}

// A left press at (5,6) shows kPressed while held; the release inside raises MouseUp and then
// Click with the same position.
TEST_F(GlossButtonTest, AMouseClickIsPressReleaseClick) {
    host.Press({5, 6});
    EXPECT_EQ(button.DrawnState(), GlossButton::kPressed);
    host.Release({5, 6});
    EXPECT_EQ(log.events, (QStringList{"MouseDown(1,0,5,6)", "MouseUp(1,0,5,6)", "Click"}));
}

// A release at x 200 lies outside the button and a right-button release is not a click; both still
// raise their MouseUp, the right button as 2.
TEST_F(GlossButtonTest, OnlyTheLeftButtonReleasedInsideClicks) {
    host.Press({5, 6});
    host.Release({200, 6});  // released outside
    host.Press({5, 6}, Qt::RightButton);
    host.Release({5, 6}, Qt::RightButton);
    EXPECT_FALSE(log.events.contains("Click"));
    EXPECT_EQ(log.events.last(), "MouseUp(2,0,5,6)");
}

// Press and Release default to (10,10), as the last MouseUp shows. DoubleClick sends the second
// press as a double-click event, which raises DblClick and shows kPressed. Its release gives
// MouseUp but no second Click.
TEST_F(GlossButtonTest, ADoubleClickGivesOneClickAndOneDoubleClick) {
    host.Press();
    host.Release();
    host.DoubleClick();
    EXPECT_EQ(button.DrawnState(), GlossButton::kPressed);
    host.Release();
    EXPECT_EQ(log.events.count("Click"), 1);
    EXPECT_EQ(log.events.count("DblClick"), 1);
    EXPECT_EQ(log.events.last(), "MouseUp(1,0,10,10)");

    // The right button's second press is only a press.
    log.events.clear();
    // The right button's double-click event is reported as a second MouseDown only.
    host.Press({10, 10}, Qt::RightButton);
    host.Release({10, 10}, Qt::RightButton);
    host.Mouse(QEvent::MouseButtonDblClick, {10, 10}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(log.events.count("MouseDown(2,0,10,10)"), 2);
    EXPECT_FALSE(log.events.contains("DblClick"));
}

// The first move inside raises MouseMove, then MouseEnter. Later moves raise only MouseMove until
// a leave, after which the next move enters again.
TEST_F(GlossButtonTest, TheFirstMoveInsideGivesTheMoveBeforeTheEntry) {
    host.Move({5, 5});
    host.Move({6, 5});
    EXPECT_EQ(log.events, (QStringList{"MouseMove(0,0,5,5)", "MouseEnter", "MouseMove(0,0,6,5)"}));
    EXPECT_TRUE(button.MouseOver());
    EXPECT_EQ(button.DrawnState(), GlossButton::kHover);

    host.Leave();
    EXPECT_EQ(log.events.last(), "MouseLeave");
    EXPECT_FALSE(button.MouseOver());
    EXPECT_EQ(button.DrawnState(), GlossButton::kNormal);
    // Entry is tracked, so a leave without a new entry raises nothing.
    host.Leave();  // one leave per entry
    EXPECT_EQ(log.events.count("MouseLeave"), 1);

    host.Move({7, 7});
    EXPECT_EQ(log.events.count("MouseEnter"), 2);
}

// Moves at x 0 or y 0, or at x 81 or y 25, do not count as entering, nor does a move with only the
// left button held. With left and right held the key state differs, so the move enters.
TEST_F(GlossButtonTest, EdgesAndALeftDragDoNotCountAsEntering) {
    host.Move({0, 5});
    host.Move({5, 0});
    host.Move({81, 5});
    host.Move({5, 25});
    host.Move({5, 5}, Qt::LeftButton);
    EXPECT_FALSE(log.events.contains("MouseEnter"));
    host.Move({5, 5}, Qt::LeftButton | Qt::RightButton);  // another key state counts
    EXPECT_TRUE(log.events.contains("MouseEnter"));
}

// Focus alone draws kFocused, the pointer over the button draws kHover even with focus, and
// focus-out goes back to kNormal.
TEST_F(GlossButtonTest, LeavingAFocusedButtonShowsTheFocus) {
    host.Focus(true);
    EXPECT_EQ(button.DrawnState(), GlossButton::kFocused);
    host.Move({5, 5});
    host.Focus(true);  // focus with the pointer over: the hover look stays
    EXPECT_EQ(button.DrawnState(), GlossButton::kHover);
    host.Leave();
    EXPECT_EQ(button.DrawnState(), GlossButton::kFocused);
    host.Focus(false);
    EXPECT_EQ(button.DrawnState(), GlossButton::kNormal);
    EXPECT_FALSE(button.HasFocus());
}

// A left drag to x -1 clears MouseOver and draws kNormal. The release outside then draws kFocused
// and raises no Click.
TEST_F(GlossButtonTest, DraggingOutWithTheLeftButtonDropsTheHoverAndReleaseShowsTheFocus) {
    host.Move({5, 5});
    host.Press({5, 5});
    host.Move({-1, 5}, Qt::LeftButton);
    EXPECT_FALSE(button.MouseOver());
    EXPECT_EQ(button.DrawnState(), GlossButton::kNormal);
    host.Release({-1, 5});
    EXPECT_EQ(button.DrawnState(), GlossButton::kFocused);
    EXPECT_FALSE(log.events.contains("Click"));

    // On the right or bottom edge the pointer is still inside.
    host.Move({5, 5}, Qt::RightButton);
    host.Press({5, 5});
    // Dragging to (81,25) keeps MouseOver, although the same point does not count as entering.
    host.Move({81, 25}, Qt::LeftButton);
    EXPECT_TRUE(button.MouseOver());
}

// SetEnabled(false) sets the control's own flag, so the widget still gets events. Clicks, keys and
// focus-in raise nothing and redraw nothing, but HasFocus still follows the focus and hover still
// enters and leaves.
TEST_F(GlossButtonTest, ADisabledButtonIgnoresInputButStillHoversAndTracksFocus) {
    button.SetEnabled(false);
    EXPECT_TRUE(button.isEnabled());  // the widget itself stays enabled
    log.events.clear();
    host.Key(QEvent::KeyPress, Qt::Key_Return);
    host.Key(QEvent::KeyRelease, Qt::Key_Return);
    host.Press();
    host.Release();
    host.DoubleClick();
    host.Focus(true);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(button.DrawnState(), GlossButton::kNormal);
    EXPECT_TRUE(button.HasFocus());

    host.Move({5, 5});
    EXPECT_EQ(log.events, (QStringList{"MouseEnter"}));  // no MouseMove while disabled
    EXPECT_EQ(button.DrawnState(), GlossButton::kHover);
    host.Leave();
    EXPECT_EQ(log.events.last(), "MouseLeave");
    EXPECT_EQ(button.DrawnState(), GlossButton::kFocused);  // the leave asks for the focus it recorded
    host.Focus(false);
    EXPECT_FALSE(button.HasFocus());
    EXPECT_EQ(button.DrawnState(), GlossButton::kFocused);  // focus-out redraws nothing while disabled
}

// Once checked, the button draws kChecked through hover, press, release, focus and leave. The
// unchanged image after the leave shows that nothing else was painted over it.
TEST_F(GlossButtonTest, ACheckedButtonAlwaysShowsTheCheckedLook) {
    button.SetChecked(true);
    EXPECT_EQ(log.notices.last(), "Checked");
    EXPECT_EQ(button.DrawnState(), GlossButton::kChecked);
    host.Move({5, 5});
    EXPECT_EQ(log.events.count("MouseEnter"), 1);
    host.Press();
    host.Release();
    host.Focus(true);
    EXPECT_EQ(button.DrawnState(), GlossButton::kChecked);
    const QImage checkedLook = button.Image();
    host.Leave();
    EXPECT_EQ(log.events.last(), "MouseLeave");
    EXPECT_EQ(button.Image(), checkedLook);
    host.Move({5, 5});
    // Unchecking while MouseOver is true draws the hover look at once, without waiting for another
    // move.
    button.SetChecked(false);  // with the pointer over it: the hover look at once
    EXPECT_EQ(button.DrawnState(), GlossButton::kHover);
}

// Schemes 1 to 6 each set the four colours and then store their number. The table is compared
// exactly after every call, so any preset colour change shows here.
TEST_F(GlossButtonTest, ColorSchemePresetsSetTheFourColoursThenStoreTheNumber) {
    struct Preset {
        int scheme;
        quint32 up, hover, down, bright;
    };
    const Preset presets[] = {
        {1, 0xD06720, 0xE99950, 0xA06710, 0xFFEDB0}, {2, 0xD09060, 0xE06000, 0xA98050, 0xFFFAFA},
        {3, 0x800000, 0xA00000, 0xF00000, 0xFF0000}, {4, 0x000080, 0x0000A0, 0x0000F0, 0x0000FF},
        {5, 0x008000, 0x00A000, 0x00C000, 0x00FF00}, {6, 0x008080, 0x00A0A0, 0x00C0C0, 0x00FFFF},
    };
    for (const Preset& p : presets) {
        button.SetColorScheme(p.scheme);
        EXPECT_EQ(button.ColorScheme(), p.scheme);
        EXPECT_EQ(button.ColorButtonUp(), Color(p.up)) << p.scheme;
        EXPECT_EQ(button.ColorButtonHover(), Color(p.hover)) << p.scheme;
        EXPECT_EQ(button.ColorButtonDown(), Color(p.down)) << p.scheme;
        EXPECT_EQ(button.ColorBright(), Color(p.bright)) << p.scheme;
    }
    log.notices.clear();
    button.SetColorScheme(1);  // from scheme 6: the first colour resets it to 0 on the way
    // Six notices: the scheme dropping to 0 on the first colour, the four colours, then the scheme
    // stored.
    EXPECT_EQ(log.notices, (QStringList{"m_ColorScheme", "m_ColorButtonUp", "m_ColorButtonHover",
                                        "m_ColorButtonDown", "m_ColorBright", "m_ColorScheme"}));
    // Numbers outside 1 to 6 are stored as given and leave the colours of the last preset, scheme
    // 1, in place.
    for (int other : {0, 7, -1}) {
        button.SetColorScheme(other);
        EXPECT_EQ(button.ColorScheme(), other);
        EXPECT_EQ(button.ColorButtonUp(), Color(0xD06720));  // no colour changed
    }
}

TEST_F(GlossButtonTest, AColourSetAfterASchemeResetsItToOwnColours) {
    // Plain functions rather than member pointers: a call through a member pointer on the
    // fixture's button is taken for a bad object by GCC 12's UndefinedBehaviorSanitizer.
    const struct {
        const char* colour;
        void (*set)(GlossButton&, Color);
    } setters[] = {
        {"ColorButtonUp", [](GlossButton& b, Color c) { b.SetColorButtonUp(c); }},
        {"ColorButtonDown", [](GlossButton& b, Color c) { b.SetColorButtonDown(c); }},
        {"ColorButtonHover", [](GlossButton& b, Color c) { b.SetColorButtonHover(c); }},
        {"ColorBright", [](GlossButton& b, Color c) { b.SetColorBright(c); }},
    };
    // For each colour setter, the first set after scheme 4 drops the scheme to 0 and gives that
    // notice first. The second set finds it already 0 and gives no scheme notice, so a notice only
    // comes with a real change.
    for (const auto& [colour, set] : setters) {
        SCOPED_TRACE(colour);
        button.SetColorScheme(4);
        log.notices.clear();
        set(button, Color(0x123456));
        EXPECT_EQ(button.ColorScheme(), 0);
        EXPECT_EQ(log.notices.first(), "m_ColorScheme");
        log.notices.clear();
        set(button, Color(0x654321));  // already 0: no scheme notice
        EXPECT_FALSE(log.notices.contains("m_ColorScheme"));
    }
}

// Values are clamped to -100..100: 250 reads 100, -250 reads -100, and 40 is kept.
TEST_F(GlossButtonTest, BorderBrightnessIsKeptWithinAHundred) {
    for (auto [set, read] : {std::pair{250, 100}, {-250, -100}, {40, 40}}) {
        button.SetBorderBrightness(set);
        EXPECT_EQ(button.BorderBrightness(), read);
    }
    EXPECT_EQ(log.notices.last(), "m_BorderBrightness");
}

// Setting a style or alignment to the value it already holds raises no notice and leaves the image
// the same.
TEST_F(GlossButtonTest, StyleAndAlignmentSetToTheirValueDoNothing) {
    button.SetStyle(7);
    button.SetPictureAlignment(2);
    log.notices.clear();
    const QImage before = button.Image();
    button.SetStyle(7);
    button.SetPictureAlignment(2);
    EXPECT_TRUE(log.notices.isEmpty());
    EXPECT_EQ(button.Image(), before);
}

// A button read from an empty store writes only the keys that have no default or always get
// written, in the order WriteProperties writes them; the list is compared exactly.
TEST(GlossButtonStore, WritingLeavesOutDefaultsAndAlwaysWritesTheColours) {
    ButtonHost host;
    PropertyStore store;
    host.button->WriteProperties(store);
    EXPECT_EQ(store.Keys(), (QStringList{"Checked", "ColorButtonHover", "ColorButtonUp", "ColorButtonDown",
                                         "BorderBrightness", "ColorBright", "DisplayHand", "ColorScheme"}));
}

// A host built without a store reads every property from its default; the font comes from the host
// window.
TEST(GlossButtonStore, AMissingKeyReadsAsItsDefault) {
    ButtonHost host;  // read from an empty design
    const GlossButton& b = *host.button;
    EXPECT_TRUE(b.Enabled());
    EXPECT_EQ(b.Caption(), QStringLiteral("GlossButton"));
    EXPECT_EQ(b.Font(), host.window.font());
    EXPECT_EQ(b.ColorButtonUp(), Color(0xE99950));
    EXPECT_EQ(b.ColorButtonDown(), Color(0xE99950));
    EXPECT_EQ(b.ColorButtonHover(), Color(0xFFC090));
    EXPECT_EQ(b.ColorBright(), Color(0xFFEDB0));
    EXPECT_EQ(b.CaptionHighLiteColor(), Color(0xFF00));
    EXPECT_EQ(b.IconHighLiteColor(), Color(0xFF00));
    EXPECT_EQ(b.ForeColor(), Color(0));
    EXPECT_EQ(b.Style(), 0);
    EXPECT_TRUE(b.Picture().isNull());
    EXPECT_TRUE(b.PropertiesLoaded());
    EXPECT_TRUE(b.TrackLeave());
}

// Properties set on one button, written to a store and read into a second host come back equal.
// The scheme's hover colour comes back because colours are always written, and DisplayHand also
// sets the pointing-hand cursor on read.
TEST(GlossButtonStore, ValuesGoThroughTheStoreUnchanged) {
    ButtonHost first;
    GlossButton& a = *first.button;
    QFont verdana(QStringLiteral("Verdana"), 14);
    verdana.setBold(true);
    a.SetFont(verdana);
    a.SetCaption(QStringLiteral("&Simpan  "));
    a.SetStyle(7);
    a.SetForeColor(Color(0xC00000));
    a.SetEnabled(false);
    a.SetColorScheme(2);
    a.SetDisplayHand(true);
    a.SetPicture(QPixmap(16, 16));
    PropertyStore store;
    a.WriteProperties(store);
    // Picture is not written by default, but is written once a picture is set.
    EXPECT_TRUE(store.Contains(QStringLiteral("Picture")));

    ButtonHost second(store);
    const GlossButton& b = *second.button;
    EXPECT_EQ(b.Font(), verdana);
    EXPECT_EQ(b.Caption(), QStringLiteral("&Simpan  "));
    EXPECT_EQ(b.Style(), 7);
    EXPECT_EQ(b.ForeColor(), Color(0xC00000));
    EXPECT_FALSE(b.Enabled());
    EXPECT_EQ(b.ColorScheme(), 2);
    EXPECT_EQ(b.ColorButtonHover(), Color(0xE06000));
    EXPECT_TRUE(b.DisplayHand());
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(b.Picture().size(), QSize(16, 16));
}

// Reading applies no rules: 250 is not clamped, and scheme 3 sets no colours, so the stored
// ColorButtonUp stays.
TEST(GlossButtonStore, StoredValuesAreTakenAsTheyAre) {
    PropertyStore store;
    store.Write(QStringLiteral("BorderBrightness"), 250);
    store.Write(QStringLiteral("ColorScheme"), 3);
    store.Write(QStringLiteral("ColorButtonUp"), Color(0x111111));
    ButtonHost host(store);
    EXPECT_EQ(host.button->BorderBrightness(), 250);  // only the gel painting lowers it
    EXPECT_EQ(host.button->ColorScheme(), 3);
    EXPECT_EQ(host.button->ColorButtonUp(), Color(0x111111));  // a stored scheme sets no colour
}

// In design mode a move does not enter, even with mouse tracking turned on, and TrackLeave is
// false.
TEST(GlossButtonStore, AButtonReadInTheDesignerNeverHovers) {
    ButtonHost host(PropertyStore(), QSize(81, 25), GlossButton::HostMode::Design);
    EventLog log(*host.button);
    host.button->setMouseTracking(true);
    host.Move({5, 5});
    EXPECT_FALSE(log.events.contains("MouseEnter"));
    EXPECT_FALSE(host.button->MouseOver());
    EXPECT_FALSE(host.button->TrackLeave());
}

// A button not read from a store reports PropertiesLoaded false until InitProperties runs;
// InitProperties then takes the caption from the object name and sets the default colours.
TEST(GlossButtonStore, ANewButtonTakesItsInstanceName) {
    QWidget window;
    GlossButton button(&window);
    button.setObjectName(QStringLiteral("CmdSimpan"));
    EXPECT_FALSE(button.PropertiesLoaded());
    button.InitProperties(GlossButton::HostMode::Design);
    EXPECT_EQ(button.Caption(), QStringLiteral("CmdSimpan"));
    EXPECT_TRUE(button.PropertiesLoaded());
    EXPECT_EQ(button.ColorButtonUp(), Color(0xE99950));
}

// Without a fixture, each mode gets its own window and a dialog recorder for the whole loop. The
// window is the button's parent and deletes it when it goes out of scope at the end of each pass.
TEST(GlossButtonStore, ANewButtonHoversOnlyWhenTheHostRuns) {
    testing_support::RecordedDialogs dialogs;
    for (auto [mode, hovers] : {std::pair{GlossButton::HostMode::Run, true},
                                std::pair{GlossButton::HostMode::Design, false}}) {
        QWidget window;
        window.resize(200, 60);
        auto* button = new GlossButton(&window);
        button->InitProperties(mode);
        button->setGeometry(10, 10, 81, 25);
        window.show();
        EventLog log(*button);
        // The move is sent straight to the button at (5,5), inside the 81 by 25 geometry and away
        // from the edges that do not count.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        EXPECT_EQ(log.events.contains("MouseEnter"), hovers) << hovers;
        EXPECT_EQ(button->MouseOver(), hovers) << hovers;
        EXPECT_EQ(button->DrawnState(), hovers ? GlossButton::kHover : GlossButton::kNormal) << hovers;
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

}  // namespace
}  // namespace controls
