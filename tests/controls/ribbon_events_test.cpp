// The ribbon's mouse handling: hover looks, the pressed look, and the events raised by clicks,
// driven by synthetic mouse events at the pieces' places.

#include "controls/ribbon.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

using controls::OKVRibbon;
using A = controls::PieceArrayId;

// Records the key and caption of every event of one kind.
struct Recorded {
    QList<QStringList> calls;
    int count() const { return int(calls.size()); }
    const QStringList& operator[](int i) const { return calls[i]; }
};

template <typename Signal>
std::shared_ptr<Recorded> Record(OKVRibbon& ribbon, Signal signal) {
    auto recorded = std::make_shared<Recorded>();
    QObject::connect(&ribbon, signal, [recorded](const QString& id, const QString& caption) {
        recorded->calls.append({id, caption});
    });
    return recorded;
}

class RibbonEvents : public ::testing::Test {
protected:
    void SetUp() override {
        QList<QPixmap> icons;
        for (int i = 0; i < 3; ++i) {
            QPixmap icon(32, 32);
            icon.fill(Qt::darkBlue);
            icons.append(icon);
        }
        ribbon.resize(900, 116);
        ribbon.SetTheme(1);
        ribbon.SetImageList(icons);
        ribbon.AddTab("1", "MENU");
        ribbon.AddTab("2", "LAPORAN");
        ribbon.AddCat("data", "1", "DATA", true);
        ribbon.AddCat("kas", "1", "KAS", false);
        ribbon.AddCat("lap", "2", "HARIAN", false);
        ribbon.AddButton("siswa", "data", "DATA\r\nSISWA", 1, true);
        ribbon.AddButton("kelas", "data", "DATA KELAS", 2);
        ribbon.AddButton("kas", "kas", "JURNAL KAS", 3);
        ribbon.AddButton("harian", "lap", "LAPORAN HARIAN", 1);
        ribbon.Refresh();
    }

    // The centre of a piece, in the ribbon's pixels.
    QPointF Centre(A array, int element) {
        const controls::Piece* piece = ribbon.Pieces().Find(array, element);
        EXPECT_NE(piece, nullptr);
        if (!piece) return {};
        return QPointF((piece->left + piece->width / 2) / 15, (piece->top + piece->height / 2) / 15);
    }
    void Send(QEvent::Type type, QPointF at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                ? Qt::LeftButton
                : Qt::NoButton;
        QMouseEvent event(type, at, ribbon.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&ribbon, &event);
    }
    void MoveTo(A array, int element) { Send(QEvent::MouseMove, Centre(array, element)); }
    void Click(A array, int element) {
        const QPointF at = Centre(array, element);
        Send(QEvent::MouseButtonPress, at);
        Send(QEvent::MouseButtonRelease, at);
    }
    bool Visible(A array, int element) {
        const controls::Piece* piece = ribbon.Pieces().Find(array, element);
        return piece && piece->visible;
    }

    OKVRibbon ribbon;
};

TEST_F(RibbonEvents, AButtonClickPassesTheKeyAndTheCaptionAsLaidOut) {
    const auto clicks = Record(ribbon, &OKVRibbon::ButtonClick);
    Click(A::ButMouse, 1);
    Click(A::ButMouse, 3);
    ASSERT_EQ(clicks->count(), 2);
    EXPECT_EQ((*clicks)[0][0], "siswa");
    EXPECT_EQ((*clicks)[0][1], "DATA\r\nSISWA");
    EXPECT_EQ((*clicks)[1][0], "kas");
    EXPECT_EQ((*clicks)[1][1], "JURNAL KAS");
}

// A host may lay the ribbon out again while it handles a click; every receiver of the event still
// gets the clicked button's key and caption, not those of whatever now lies at its place.
TEST_F(RibbonEvents, ClickArgumentsOutliveALayoutRunByTheHandler) {
    QObject::connect(&ribbon, &OKVRibbon::ButtonClick, [&](const QString&, const QString&) {
        // A new button of the first category takes the element of the clicked one.
        ribbon.AddButton("baru", "data", "TOMBOL BARU", 1);
        ribbon.Refresh();
    });
    const auto clicks = Record(ribbon, &OKVRibbon::ButtonClick);
    Click(A::ButMouse, 3);
    ASSERT_EQ(clicks->count(), 1);
    EXPECT_EQ((*clicks)[0], QStringList({"kas", "JURNAL KAS"}));
    EXPECT_EQ(ribbon.Pieces().Find(A::ButMouse, 3)->tag, "baru");
}

TEST_F(RibbonEvents, ADoubleClickIsOneClick) {
    const auto buttons = Record(ribbon, &OKVRibbon::ButtonClick);
    const auto tabs = Record(ribbon, &OKVRibbon::TabClick);
    for (auto [array, element] : {std::pair{A::ButMouse, 2}, std::pair{A::TabMouse, 0}}) {
        const QPointF at = Centre(array, element);
        Send(QEvent::MouseButtonPress, at);
        Send(QEvent::MouseButtonRelease, at);
        Send(QEvent::MouseButtonDblClick, at);
        EXPECT_FALSE(Visible(A::Button_center_over, 2));
        Send(QEvent::MouseButtonRelease, at);
    }
    EXPECT_EQ(buttons->count(), 1);
    EXPECT_EQ(tabs->count(), 1);
}

TEST_F(RibbonEvents, PressShowsThePressedLookAndReleaseElsewhereIsNoClick) {
    const auto clicks = Record(ribbon, &OKVRibbon::ButtonClick);
    Send(QEvent::MouseButtonPress, Centre(A::ButMouse, 2));
    EXPECT_TRUE(Visible(A::Button_center_over, 2));
    Send(QEvent::MouseButtonRelease, Centre(A::ButMouse, 1));
    EXPECT_FALSE(Visible(A::Button_center_over, 2));
    EXPECT_EQ(clicks->count(), 0);
}

TEST_F(RibbonEvents, ATabClickSelectsTheTabLaysOutItsCategoriesThenRaisesTabClick) {
    QStringList shownWhenRaised;
    QObject::connect(&ribbon, &OKVRibbon::TabClick, [&](const QString& id, const QString& caption) {
        shownWhenRaised << id << caption
                        << ribbon.Pieces().Find(A::Cat_Caption, 0)->tag;
    });
    Click(A::TabMouse, 1);
    EXPECT_EQ(shownWhenRaised, QStringList({"2", "LAPORAN", "lap"}));
    EXPECT_EQ(ribbon.Model().SelectedTab(), "2");
    EXPECT_TRUE(Visible(A::Tab_center, 1));
    EXPECT_FALSE(Visible(A::Tab_center, 0));
    EXPECT_EQ(ribbon.Pieces().HighestElement(A::ButMouse), 1);

    // The selected tab again: laid out and raised again.
    Click(A::TabMouse, 1);
    EXPECT_EQ(shownWhenRaised.size(), 6);

    // Refresh gives the first tab the selected look but keeps the clicked tab's categories.
    ribbon.Refresh();
    EXPECT_TRUE(Visible(A::Tab_center, 0));
    EXPECT_EQ(ribbon.Pieces().Find(A::Cat_Caption, 0)->tag, "lap");
}

TEST_F(RibbonEvents, TheLauncherRaisesCatClickOnceItShowsItsPointerLook) {
    const auto clicks = Record(ribbon, &OKVRibbon::CatClick);
    Click(A::Cat_Dlg, 0);  // the resting look takes no click
    EXPECT_EQ(clicks->count(), 0);
    MoveTo(A::Cat_Dlg, 0);
    EXPECT_TRUE(Visible(A::Cat_Dlg_on, 0));
    MoveTo(A::Cat_Dlg_on, 0);
    EXPECT_TRUE(Visible(A::Cat_Dlg_over, 0));
    Click(A::Cat_Dlg_over, 0);
    ASSERT_EQ(clicks->count(), 1);
    EXPECT_EQ((*clicks)[0][0], "data");
    EXPECT_EQ((*clicks)[0][1], "DATA");
}

TEST_F(RibbonEvents, HoverLooksFollowThePointerAndStayWhenItLeaves) {
    // Over a button: the button and its category light up, the marker too.
    MoveTo(A::ButMouse, 1);
    EXPECT_TRUE(Visible(A::Button_center, 1));
    EXPECT_TRUE(Visible(A::Glip_on, 1));
    EXPECT_TRUE(Visible(A::Cat_Center_on, 0));
    EXPECT_FALSE(Visible(A::Cat_Center_on, 1));

    // To a button of the next category: the first button and category go dark.
    MoveTo(A::ButMouse, 3);
    EXPECT_FALSE(Visible(A::Button_center, 1));
    EXPECT_FALSE(Visible(A::Glip_on, 1));
    EXPECT_FALSE(Visible(A::Cat_Center_on, 0));
    EXPECT_TRUE(Visible(A::Cat_Center_on, 1));

    // Leaving the ribbon changes nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&ribbon, &leave);
    EXPECT_TRUE(Visible(A::Button_center, 3));

    // The selected tab gets no hover look; another tab does, and every other look goes.
    MoveTo(A::TabMouse, 0);
    EXPECT_FALSE(Visible(A::Tab_center_over, 0));
    EXPECT_FALSE(Visible(A::Button_center, 3));
    EXPECT_FALSE(Visible(A::Cat_Center_on, 1));
    MoveTo(A::TabMouse, 1);
    EXPECT_TRUE(Visible(A::Tab_center_over, 1));

    // The bar's own background takes every hover look away.
    Send(QEvent::MouseMove, QPointF(880, 110));
    EXPECT_FALSE(Visible(A::Tab_center_over, 1));
}

TEST_F(RibbonEvents, AButtonsTooltipIsItsCaptionOnOneLine) {
    ribbon.show();
    const QPointF at = Centre(A::ButMouse, 1);
    QHelpEvent help(QEvent::ToolTip, at.toPoint(), ribbon.mapToGlobal(at.toPoint()));
    QApplication::sendEvent(&ribbon, &help);
    EXPECT_EQ(QToolTip::text(), "DATA SISWA");
}

TEST_F(RibbonEvents, HoverAfterALayoutWithFewerPiecesTouchesOnlyPiecesThatExist) {
    MoveTo(A::ButMouse, 3);
    Send(QEvent::MouseButtonPress, Centre(A::TabMouse, 1));
    Send(QEvent::MouseButtonRelease, Centre(A::TabMouse, 1));
    ASSERT_EQ(ribbon.Pieces().HighestElement(A::ButMouse), 1);
    MoveTo(A::ButMouse, 1);
    EXPECT_TRUE(Visible(A::Button_center, 1));
    EXPECT_TRUE(Visible(A::Cat_Center_on, 0));
}

}  // namespace
