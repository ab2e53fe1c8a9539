// The ribbon's layout: the tab row, the selected tab's categories and each category's buttons,
// all placed in twips from the ribbon's top-left corner. Every pass removes the pieces of the
// pass before and creates them anew from the templates, so a new skin reaches them all.

#include "controls/ribbon.h"

#include "core/numbers.h"

#include <vector>

namespace controls {

namespace {

using A = PieceArrayId;

// The eight piece arrays that make up one tab. Element 0 of each array is the template and serves
// as the first tab itself; copies 1 and up are made for the later tabs.
constexpr A kTabArrays[] = {A::Tab_caption,   A::Tab_left,        A::Tab_center,
                            A::Tab_right,     A::Tab_left_over,   A::Tab_center_over,
                            A::Tab_right_over, A::TabMouse};
// The eleven piece arrays of one category: frame pieces off and on, caption, hit zone, and the
// launcher with its two looks.
constexpr A kCategoryArrays[] = {A::Cat_Left_off, A::Cat_Left_on,   A::Cat_Right_off,
                                 A::Cat_Right_on, A::Cat_Center_off, A::Cat_Center_on,
                                 A::Cat_Caption,  A::CatMouse,      A::Cat_Dlg,
                                 A::Cat_Dlg_on,   A::Cat_Dlg_over};
// The eleven piece arrays of one button: frame pieces plain and hovered, caption, icon, the two
// marker looks and the hit zone.
constexpr A kButtonArrays[] = {A::Button_left,        A::Button_center,     A::Button_right,
                               A::Button_left_over,   A::Button_center_over, A::Button_right_over,
                               A::Button_Caption,     A::Button_Icon,       A::Glip_on,
                               A::Glip_off,           A::ButMouse};

// Positions and margins in twips, measured from the ribbon's top-left corner or from the piece
// named.
constexpr double kFirstTabLeft = 90;
constexpr double kTabCaptionTop = 60;
constexpr double kFirstCategoryLeft = 120;
constexpr double kCategoryTop = 360;
constexpr double kCategoryCaptionTop = 1400;
constexpr double kLauncherInset = 15;
constexpr double kLauncherBottomMargin = 60;
constexpr double kButtonTopMargin = 60;
constexpr double kButtonGap = 30;
constexpr double kIconTopMargin = 90;

// A whole number of twips, to the nearest (halves to even). Not held to 16 bits: a row of many
// wide categories may reach past 32767 twips and must still be placed there.
int WholeTwips(double twips) { return int(core::RoundHalfEven(twips)); }

// Removes the copies (elements 1 to `highest`) of every array of one level.
template <std::size_t N>
void RemoveCopies(RibbonPieces& pieces, const A (&arrays)[N], int highest) {
    // The loop starts at 1, so element 0 of each array, the template, is never removed.
    for (int element = 1; element <= highest; ++element)
        for (A array : arrays) pieces.Remove(array, element);
}

// One category of the selected tab, copied for this pass. Its key becomes the caption's tag and
// selects the buttons whose ButSubCat matches it.
struct ShownCategory {
    QString key;
    QString caption;
    bool dlgButton;
};

}  // namespace

// Lays tabs out left to right in table order. Each tab's pieces are placed relative to its own
// left piece, and the tab's hit zone spans all three frame pieces.
void OKVRibbon::DrawTabs() {
    RibbonPieces& p = pieces_;
    // Tabs are never removed from the table, so every copy an earlier pass made is removed here.
    RemoveCopies(p, kTabArrays, p.HighestElement(A::TabMouse));

    for (int i = 0; i < model_.TabCount(); ++i) {
        if (i >= 1)
            for (A array : kTabArrays) p.Create(array, i);
        Piece& left = *p.Find(A::Tab_left, i);
        Piece& center = *p.Find(A::Tab_center, i);
        Piece& right = *p.Find(A::Tab_right, i);
        Piece& leftOver = *p.Find(A::Tab_left_over, i);
        Piece& centerOver = *p.Find(A::Tab_center_over, i);
        Piece& rightOver = *p.Find(A::Tab_right_over, i);
        Piece& caption = *p.Find(A::Tab_caption, i);
        Piece& mouse = *p.Find(A::TabMouse, i);

        if (i >= 1) {
            // Tabs touch: no gap between one tab's right edge and the next one's left edge.
            const Piece& previousRight = *p.Find(A::Tab_right, i - 1);
            // The new tab's own right-piece width stands in for the previous tab's, because every
            // copy comes from the same template. Example: previous right piece at 1000, width 60,
            // gives a new left edge of 1060.
            left.left = previousRight.left + right.width;
        } else {
            left.left = kFirstTabLeft;
        }
        mouse.left = left.left;
        caption.top = kTabCaptionTop;
        for (Piece* piece : {&center, &left, &right, &centerOver, &leftOver, &rightOver, &mouse})
            piece->top = 0;
        // The middle piece takes the caption's width as SetText leaves it, so the tab grows with
        // its text.
        p.SetText(caption, model_.Tab(i).TabCaption);
        center.width = caption.width;
        center.left = left.left + left.width;
        caption.left = center.left;
        right.left = center.left + center.width;
        centerOver.width = center.width;
        centerOver.left = center.left;
        leftOver.left = left.left;
        rightOver.left = right.left;
        // Example: 60 + 600 + 60 gives a hit zone 720 twips wide, starting at the left piece.
        mouse.width = left.width + right.width + center.width;
        caption.textColor = tabForeColor_;
        caption.visible = true;
        if (i == 0) {
            // The first tab always shows the selected look after a layout.
            center.visible = left.visible = right.visible = true;
            caption.textColor = selectedTabForeColor_;
        }
        mouse.visible = true;
        // Each call puts that piece above the ones before it. The caption therefore lies over the
        // frame, and the hit zone is topmost so it receives the pointer.
        for (A array : {A::Tab_center, A::Tab_left, A::Tab_right, A::Tab_center_over,
                        A::Tab_left_over, A::Tab_right_over, A::Tab_caption, A::TabMouse})
            p.BringToFront(array, i);
    }
}

void OKVRibbon::DrawCategories() {
    RibbonPieces& p = pieces_;
    // Setting the template tops first matters: element 0 is the template itself, and copies
    // created below take their tops from it.
    for (A array : {A::Cat_Center_off, A::Cat_Center_on, A::Cat_Left_off, A::Cat_Left_on,
                    A::Cat_Right_off, A::Cat_Right_on, A::CatMouse})
        p.Template(array).top = kCategoryTop;
    p.Template(A::Cat_Caption).top = kCategoryCaptionTop;

    // The selected tab's categories, in the order they were added; keys match exactly.
    std::vector<ShownCategory> shown;
    const QString& selected = model_.SelectedTab();
    for (int c = 0; c < model_.CatCount(); ++c) {
        const RibbonCategory& category = model_.Category(c);
        // With no selected tab, or a category with no tab key, no category is shown.
        if (!selected.isEmpty() && !category.CatTab.isEmpty() && category.CatTab == selected)
            shown.push_back({category.CatID, category.CatCaption, category.CatDlgButton});
    }

    // Button copies are removed here too, because buttons are recreated per shown category during
    // this pass.
    RemoveCopies(p, kCategoryArrays, p.HighestElement(A::CatMouse));
    RemoveCopies(p, kButtonArrays, p.HighestElement(A::Button_center));
    // Templates are hidden so element 0 stays out of sight unless this pass shows it, for example
    // when the selected tab has no categories.
    for (A array : {A::Button_left, A::Button_center, A::Button_right, A::Button_Caption,
                    A::Button_Icon, A::ButMouse, A::Cat_Left_off, A::Cat_Left_on,
                    A::Cat_Right_off, A::Cat_Right_on, A::Cat_Center_off, A::Cat_Center_on,
                    A::Cat_Caption, A::CatMouse, A::Cat_Dlg, A::Cat_Dlg_on, A::Cat_Dlg_over})
        p.Template(array).visible = false;

    for (int k = 0; k < int(shown.size()); ++k) {
        if (k >= 1)
            for (A array : kCategoryArrays) p.Create(array, k);
        Piece& leftOff = *p.Find(A::Cat_Left_off, k);
        Piece& centerOff = *p.Find(A::Cat_Center_off, k);
        Piece& rightOff = *p.Find(A::Cat_Right_off, k);
        Piece& leftOn = *p.Find(A::Cat_Left_on, k);
        Piece& centerOn = *p.Find(A::Cat_Center_on, k);
        Piece& rightOn = *p.Find(A::Cat_Right_on, k);
        Piece& caption = *p.Find(A::Cat_Caption, k);
        Piece& mouse = *p.Find(A::CatMouse, k);

        if (k >= 1) {
            // Categories touch, like tabs.
            leftOff.left = p.Find(A::Cat_Right_off, k - 1)->left + rightOff.width;
        } else {
            leftOff.left = kFirstCategoryLeft;
        }
        mouse.left = leftOff.left;
        p.SetText(caption, shown[k].caption);
        caption.tag = shown[k].key;
        centerOff.left = leftOff.left + leftOff.width;

        // The buttons start at the middle piece's left edge; the middle piece is widened to hold
        // them when the caption (and launcher) need less, and the caption is then centred.
        const int row = DrawCategoryButtons(shown[k].key, WholeTwips(centerOff.left), k);
        centerOff.width = caption.width;
        if (shown[k].dlgButton) centerOff.width += p.Find(A::Cat_Dlg, k)->width;
        // Example: caption 500 plus launcher 150 gives 650. A row of 900 widens the middle piece
        // to 900 and puts the caption at 200 twips from its left edge. A row of 600 keeps 650 with
        // the caption flush left.
        if (centerOff.width < row) {
            centerOff.width = row;
            caption.left = (centerOff.width - caption.width) / 2 + centerOff.left;
        } else {
            caption.left = centerOff.left;
        }
        rightOff.left = centerOff.left + centerOff.width;
        centerOn.width = centerOff.width;
        centerOn.left = centerOff.left;
        leftOn.left = leftOff.left;
        rightOn.left = rightOff.left;
        mouse.width = leftOff.width + rightOff.width + centerOff.width;
        caption.visible = centerOff.visible = leftOff.visible = rightOff.visible = true;
        mouse.visible = true;
        for (A array : {A::Cat_Center_off, A::Cat_Left_off, A::Cat_Right_off, A::Cat_Center_on,
                        A::Cat_Left_on, A::Cat_Right_on, A::Cat_Caption, A::CatMouse})
            p.BringToFront(array, k);

        // The launcher reaches one pixel into the right edge and sits above the frame's foot.
        Piece& launcher = *p.Find(A::Cat_Dlg, k);
        launcher.left = rightOff.left - launcher.width + kLauncherInset;
        // Example: right piece at top 360, height 1300, ends at 1660. A launcher 200 high then
        // gets top 1660 − 260 = 1400.
        launcher.top = (rightOff.top + rightOff.height) - (launcher.height + kLauncherBottomMargin);
        // The pressed and hover looks share the launcher's place and stay hidden until a pointer
        // event shows them.
        for (A array : {A::Cat_Dlg_on, A::Cat_Dlg_over}) {
            Piece& look = *p.Find(array, k);
            look.left = launcher.left;
            look.top = launcher.top;
            look.visible = false;
        }
        if (shown[k].dlgButton) launcher.visible = true;
        for (A array : {A::Cat_Dlg, A::Cat_Dlg_on, A::Cat_Dlg_over}) p.BringToFront(array, k);
    }

    // Every button piece ends above every category piece, each button's hit zone on top of it.
    for (int j = 0; j <= p.HighestElement(A::ButMouse); ++j) {
        for (A array : {A::Button_left, A::Button_right, A::Button_center, A::Button_left_over,
                        A::Button_right_over, A::Button_center_over}) {
            if (Piece* piece = p.Find(array, j)) piece->visible = false;
            p.BringToFront(array, j);
        }
        for (A array : {A::Button_Icon, A::Button_Caption, A::Glip_off, A::Glip_on, A::ButMouse})
            p.BringToFront(array, j);
    }
}

// Places the buttons of one category in the order they were added, each with fresh pieces, left to
// right from `left` with a 30-twip gap. Returns the row's width, rounded.
int OKVRibbon::DrawCategoryButtons(const QString& categoryKey, int left, int categoryIndex) {
    RibbonPieces& p = pieces_;
    std::vector<const RibbonButton*> buttons;
    for (int b = 0; b < model_.ButtonCount(); ++b)
        if (model_.Button(b).ButSubCat == categoryKey) buttons.push_back(&model_.Button(b));

    // Numbering continues after the highest existing hit zone, so buttons of all categories shown
    // in one pass get distinct elements.
    const int first = p.HighestElement(A::ButMouse) + 1;
    // The category top set on the template (360) plus 60 puts every button row at 420.
    const double top = p.Template(A::Cat_Left_off).top + kButtonTopMargin;
    double rowWidth = 0;
    for (int k = 0; k < int(buttons.size()); ++k) {
        const RibbonButton& button = *buttons[k];
        const int j = first + k;
        for (A array : kButtonArrays) p.Create(array, j);
        Piece& bLeft = *p.Find(A::Button_left, j);
        Piece& bCenter = *p.Find(A::Button_center, j);
        Piece& bRight = *p.Find(A::Button_right, j);
        Piece& bLeftOver = *p.Find(A::Button_left_over, j);
        Piece& bCenterOver = *p.Find(A::Button_center_over, j);
        Piece& bRightOver = *p.Find(A::Button_right_over, j);
        Piece& caption = *p.Find(A::Button_Caption, j);
        Piece& icon = *p.Find(A::Button_Icon, j);
        Piece& markerOn = *p.Find(A::Glip_on, j);
        Piece& markerOff = *p.Find(A::Glip_off, j);
        Piece& mouse = *p.Find(A::ButMouse, j);

        mouse.tag = button.ButID;
        // The category's index, stored as text, on the middle piece.
        bCenter.tag = QString::number(categoryIndex);
        mouse.top = top;
        for (Piece* piece : {&bLeft, &bCenter, &bRight, &bLeftOver, &bCenterOver, &bRightOver})
            piece->top = top;
        if (k == 0) {
            mouse.left = left;
        } else {
            const Piece& previous = *p.Find(A::ButMouse, j - 1);
            mouse.left = previous.left + previous.width + kButtonGap;
        }
        bLeft.left = bLeftOver.left = mouse.left;
        bCenter.left = bCenterOver.left = bLeft.left + bLeft.width;

        p.SetText(caption, button.ButCaption);
        // Without a picture the icon keeps the template's size.
        if (!button.ButPicture.isNull()) p.SetPicture(icon, button.ButPicture.toImage());

        if (!buttonCenter_) {
            icon.top = bCenter.top + kIconTopMargin;
        } else {
            // Example: height 1000, icon 480, caption 200 leaves 320 free. Without a more-marker
            // the icon sits 160 down; with one it sits (320 − 100) / 2 = 110 down, leaving room
            // for the marker.
            const double free = bCenter.height - (icon.height + caption.height);
            icon.top = button.ButMore ? bCenter.top + (free - caption.height / 2) / 2
                                      : bCenter.top + free / 2;
        }
        caption.top = icon.top + icon.height;
        // The marker sits one caption height below the caption, centred in that band. Example:
        // caption 200, marker 60 puts it 270 below caption.top.
        markerOff.top = caption.top + caption.height + (caption.height - markerOff.height) / 2;
        markerOn.top = markerOff.top;

        double content;
        // The wider of caption and icon sets the content width, and the narrower one is centred on
        // it.
        if (caption.width > icon.width) {
            caption.left = bCenter.left;
            icon.left = caption.left + (caption.width - icon.width) / 2;
            content = caption.width;
        } else {
            icon.left = bCenter.left;
            caption.left = icon.left + (icon.width - caption.width) / 2;
            content = icon.width;
        }
        markerOff.left = caption.left + (caption.width - markerOn.width) / 2;
        markerOn.left = markerOff.left;

        bCenter.width = bCenterOver.width = content;
        bRight.left = bRightOver.left = bCenter.left + bCenter.width;
        mouse.width = bLeft.width + bCenter.width + bRight.width;
        mouse.toolTip = button.ButToolTip;

        icon.visible = caption.visible = mouse.visible = true;
        if (button.ButMore) {
            markerOff.visible = true;
            p.BringToFront(A::Glip_off, j);
            p.BringToFront(A::Glip_on, j);
        }
        // Example: hit zones of 600 and 400 give 630 + 430 − 30 = 1030, so only the gaps between
        // buttons count.
        rowWidth += mouse.width + kButtonGap;
    }
    return WholeTwips(rowWidth - kButtonGap);
}

}  // namespace controls
