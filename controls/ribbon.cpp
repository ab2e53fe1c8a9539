/*
 * OKVRibbon draws a ribbon of tabs, categories and buttons from pieces. pieces_ holds template
 * pieces and numbered copies placed in twips, and paintEvent draws the visible ones in stack
 * order, converted to pixels. The host fills model_ through AddTab, AddCat and AddButton, then
 * Refresh fixes the height and runs the tab and category layout. Pointer events find the topmost
 * piece and toggle the hover and pressed-look pieces that share its element number. A left release
 * over the piece that took the press becomes a TabClick, CatClick or ButtonClick signal.
 */
#include "controls/ribbon.h"

#include "controls/property_store.h"
#include "controls/theme_pictures.h"
#include "core/numbers.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace controls {

namespace {

using A = PieceArrayId;

// The system's colour for button text (index 18 of the system colours).
constexpr int kColorButtonText = 18;

// The bar's upper part lies above the ribbon's top edge.
constexpr double kBarHiddenTwips = 390;

// The skin whose pictures the pieces show until the host chooses one.
constexpr int kDesignSkin = 1;

// Error numbers of the image-list look-up.
constexpr int kNoImageList = 91;
constexpr int kNoSuchImage = 35600;

// Which template (or single piece) shows which picture of a skin, in the order they are applied.
struct PictureSlot {
    int number;
    PieceArrayId piece;
};
// Walked in this order both by the constructor and by ApplyTheme; each slot puts one picture
// number of a skin on one template.
constexpr PictureSlot kPictureSlots[] = {
    {101, A::Barra2},           {102, A::BarraLeft},        {103, A::BarraRight},
    {118, A::Cat_Dlg},          {119, A::Cat_Dlg_on},       {120, A::Cat_Dlg_over},
    {121, A::Cat_Left_off},     {122, A::Cat_Center_off},   {123, A::Cat_Right_off},
    {124, A::Cat_Left_on},      {125, A::Cat_Center_on},    {126, A::Cat_Right_on},
    {127, A::Tab_left},         {128, A::Tab_center},       {129, A::Tab_right},
    {130, A::Tab_left_over},    {131, A::Tab_center_over},  {132, A::Tab_right_over},
    {133, A::Glip_off},         {134, A::Glip_on},          {135, A::Button_left_over},
    {136, A::Button_center_over}, {137, A::Button_right_over}, {138, A::Button_left},
    {139, A::Button_center},    {140, A::Button_right},
};

int ToPixels(double twips) { return TwipsToPixels(twips); }

// Each edge is converted on its own and the size is taken as the difference, so pieces that meet
// in twips also meet in pixels.
QRect PixelRect(const Piece& piece) {
    const int left = ToPixels(piece.left), top = ToPixels(piece.top);
    return QRect(left, top, ToPixels(piece.left + piece.width) - left,
                 ToPixels(piece.top + piece.height) - top);
}

}  // namespace

// Hover needs mouse tracking, which delivers moves without a pressed button. The paint event fills
// the whole widget, hence the opaque attribute. The height rule runs last because it reads the bar
// template set up above.
OKVRibbon::OKVRibbon(QWidget* parent)
    : QWidget(parent),
      backColor_(kWhite),
      foreColor_(SystemColor(kColorButtonText)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The bar's upper part lies above the ribbon; its background is stretched wider than any
    // host window.
    Piece& bar = pieces_.Template(A::Barra2);
    // With a bar 1890 twips tall, for example, the upper 390 lie above the widget and
    // ApplyHeightRule makes the widget ToPixels(1500) high.
    bar.top = -kBarHiddenTwips;
    bar.width = 30720;
    // The side pieces share the bar's top so all three stay aligned.
    pieces_.Template(A::BarraLeft).top = bar.top;
    pieces_.Template(A::BarraRight).top = bar.top;
    // The design pictures, until the host applies a skin.
    for (const PictureSlot& slot : kPictureSlots)
        pieces_.SetPicture(pieces_.Template(slot.piece), ThemePicture(kDesignSkin, slot.number));
    ApplyHeightRule();
}

QSize OKVRibbon::sizeHint() const { return QSize(ToPixels(13080), height()); }

// Compares first, so the call from resizeEvent does not set the same fixed height again on every
// resize.
void OKVRibbon::ApplyHeightRule() {
    const int pixels = ToPixels(pieces_.Template(A::Barra2).height - kBarHiddenTwips);
    if (minimumHeight() != pixels || maximumHeight() != pixels) setFixedHeight(pixels);
}

void OKVRibbon::Resize() { ApplyHeightRule(); }

// update only schedules the repaint, so both layouts are finished before the next paint.
void OKVRibbon::Refresh() {
    ApplyHeightRule();
    DrawTabs();
    DrawCategories();
    update();
}

void OKVRibbon::AddTab(const QString& zID, const QString& zCaption) {
    model_.AddTab(zID, zCaption);
}

void OKVRibbon::AddCat(const QString& zID, const QString& zTab, const QString& zCaption,
                       bool zDlgButton) {
    model_.AddCat(zID, zTab, zCaption, zDlgButton);
}

void OKVRibbon::AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption,
                          int zPicture, bool zMore, const QString& zToolTip) {
    const int index = model_.AddButton(zID, zSubCat, zCaption, zToolTip);
    // The button stays stored when its icon cannot be found; it is shown without one.
    if (!imageList_)
        throw RibbonError(kNoImageList, QStringLiteral("OKVRibbon"),
                          QStringLiteral("Object variable or With block variable not set"));
    // zPicture counts from 1. With three images, 1 to 3 map to at(0) to at(2), while 0 or 4 throw
    // kNoSuchImage after the button is already in the model.
    if (zPicture < 1 || zPicture > imageList_->size())
        throw RibbonError(kNoSuchImage, QStringLiteral("ImageList"),
                          QStringLiteral("Index out of bounds"));
    RibbonButton& button = model_.Button(index);
    button.ButPicture = imageList_->at(zPicture - 1);
    button.ButMore = zMore;
}

void OKVRibbon::SetTheme(int New_Theme) {
    // Any value outside 0 to 2 falls back to 0, and the signal is emitted before the skin is
    // applied.
    theme_ = New_Theme < 0 || New_Theme > 2 ? 0 : New_Theme;
    emit PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme(theme_);
}

// Only stored and signalled; nothing is laid out or repainted here.
void OKVRibbon::SetButtonCenter(bool New_BC) {
    buttonCenter_ = New_BC;
    emit PropertyChanged(QStringLiteral("ButtonCenter"));
}

void OKVRibbon::ApplyTheme(int theme) {
    const RibbonSkin* skin = SkinOf(theme);
    // A theme without a skin leaves colours and pictures as they were. The tab colours are kept in
    // members because SelectTabElement applies them to each tab caption; the category and button
    // caption colours go on their templates.
    if (!skin) return;
    pieces_.Template(A::Cat_Caption).textColor = skin->categoryCaptionColor;
    tabForeColor_ = skin->tabForeColor;
    selectedTabForeColor_ = skin->selectedTabForeColor;
    pieces_.Template(A::Button_Caption).textColor = skin->buttonCaptionColor;
    backColor_ = skin->backColor;
    foreColor_ = skin->foreColor;
    // Only the templates take the pictures; their copies get them at the next layout.
    for (const PictureSlot& slot : kPictureSlots)
        pieces_.SetPicture(pieces_.Template(slot.piece), ThemePicture(theme, slot.number));
    update();
}

QPixmap OKVRibbon::LoadBackground() const {
    // Reads theme_, so a number set by ReadProperties is used even though no skin was applied for
    // it.
    return QPixmap::fromImage(ThemePicture(theme_, kBackgroundPicture));
}

void OKVRibbon::ReadProperties(const PropertyStore& store) {
    // As stored: no range check and no skin applied.
    theme_ = store.Read<int>(QStringLiteral("Theme"), 0);
    buttonCenter_ = store.Read<bool>(QStringLiteral("ButtonCenter"), false);
}

void OKVRibbon::WriteProperties(PropertyStore& store) const {
    // Theme and ButtonCenter are omitted at their defaults. Only these two are read back by
    // ReadProperties; the colours are only written.
    store.Write(QStringLiteral("Theme"), theme_, 0);
    store.Write(QStringLiteral("ButtonCenter"), buttonCenter_, false);
    store.Write(QStringLiteral("BackColor"), backColor_, RGB(70, 70, 70));
    store.Write(QStringLiteral("ForeColor"), foreColor_, RGB(255, 255, 255));
}

// --- Hover, press and click ---------------------------------------------------------------
// Element numbers come from the pieces and from tags; every look-up tolerates an element that
// no longer exists (a layout may have run in between).

namespace {

bool IsVisible(const RibbonPieces& pieces, A array, int element) {
    const Piece* piece = pieces.Find(array, element);
    return piece && piece->visible;
}

}  // namespace

// Passing -1 only clears. Every other tab showing the over-look loses it, then tab i gains it only
// when it has a hidden Tab_center.
void OKVRibbon::ShowTabHover(int i) {
    auto setOver = [&](int element, bool visible) {
        for (A array : {A::Tab_center_over, A::Tab_left_over, A::Tab_right_over})
            if (Piece* piece = pieces_.Find(array, element)) piece->visible = visible;
    };
    for (const auto& entry : pieces_.All(A::TabMouse)) {
        const int j = entry.first;
        if (j != i && IsVisible(pieces_, A::Tab_center_over, j)) setOver(j, false);
    }
    // A tab in the selected look never gets the hover look.
    if (i != -1 && pieces_.Find(A::Tab_center, i) && !IsVisible(pieces_, A::Tab_center, i))
        setOver(i, true);
}

// Clears the on-look from every other category showing it, including the launcher's on and over
// pieces when that category has a launcher. For i, the launcher's on piece is shown and its over
// piece hidden; PointerMovedOver shows the over piece only while the pointer is on the launcher
// itself.
void OKVRibbon::ShowCatHover(int i) {
    auto setOn = [&](int element, bool visible) {
        for (A array : {A::Cat_Center_on, A::Cat_Left_on, A::Cat_Right_on})
            if (Piece* piece = pieces_.Find(array, element)) piece->visible = visible;
    };
    auto setLauncher = [&](A array, int element, bool visible) {
        if (Piece* piece = pieces_.Find(array, element)) piece->visible = visible;
    };
    for (const auto& entry : pieces_.All(A::CatMouse)) {
        const int j = entry.first;
        if (j == i || !IsVisible(pieces_, A::Cat_Center_on, j)) continue;
        setOn(j, false);
        if (IsVisible(pieces_, A::Cat_Dlg, j)) {
            setLauncher(A::Cat_Dlg_on, j, false);
            setLauncher(A::Cat_Dlg_over, j, false);
        }
    }
    if (i == -1 || !pieces_.Find(A::CatMouse, i)) return;
    setOn(i, true);
    if (IsVisible(pieces_, A::Cat_Dlg, i)) {
        setLauncher(A::Cat_Dlg_on, i, true);
        setLauncher(A::Cat_Dlg_over, i, false);
    }
}

// Button i's hover background is shown only when its Button_left exists and is hidden, so a button
// already highlighted is not set again. The Glip_on piece follows only for buttons whose Glip_off
// is visible.
void OKVRibbon::ShowButtonHover(int i) {
    auto setBackground = [&](int element, bool visible) {
        for (A array : {A::Button_left, A::Button_center, A::Button_right})
            if (Piece* piece = pieces_.Find(array, element)) piece->visible = visible;
    };
    auto setMarker = [&](int element, bool visible) {
        if (Piece* piece = pieces_.Find(A::Glip_on, element)) piece->visible = visible;
    };
    for (const auto& entry : pieces_.All(A::ButMouse)) {
        const int j = entry.first;
        if (j == i || !IsVisible(pieces_, A::Button_center, j)) continue;
        setBackground(j, false);
        if (IsVisible(pieces_, A::Glip_off, j)) setMarker(j, false);
    }
    if (i == -1 || !pieces_.Find(A::Button_left, i) || IsVisible(pieces_, A::Button_left, i))
        return;
    setBackground(i, true);
    if (IsVisible(pieces_, A::Glip_off, i)) setMarker(i, true);
}

void OKVRibbon::PointerMovedOver(const Located& piece) {
    const int i = piece.element;
    // Each case passes -1 to the groups the pointer has left, so at most one tab, one category and
    // one button show hover; the bar clears all three. Pieces outside these cases return before
    // update, keeping the current hover.
    switch (piece.array) {
        case A::Barra2: case A::BarraLeft: case A::BarraRight:
            ShowTabHover(-1);
            ShowCatHover(-1);
            ShowButtonHover(-1);
            break;
        case A::TabMouse:
            ShowTabHover(i);
            ShowCatHover(-1);
            ShowButtonHover(-1);
            break;
        case A::CatMouse: case A::Cat_Dlg:
            ShowTabHover(-1);
            ShowCatHover(i);
            ShowButtonHover(-1);
            break;
        case A::Cat_Dlg_on:
            ShowTabHover(-1);
            ShowCatHover(i);
            // ShowCatHover(i) hides the launcher's over piece, so it has to run before the over
            // piece is shown again.
            if (Piece* over = pieces_.Find(A::Cat_Dlg_over, i)) over->visible = true;
            ShowButtonHover(-1);
            break;
        case A::ButMouse: {
            // The button's middle piece names the element of its category.
            const Piece* center = pieces_.Find(A::Button_center, i);
            // A tag that is not a number, or that names no category element, clears the category
            // hover instead.
            bool isNumber = false;
            const int category = center ? center->tag.toInt(&isNumber) : -1;
            ShowTabHover(-1);
            ShowCatHover(isNumber && pieces_.Find(A::CatMouse, category) ? category : -1);
            ShowButtonHover(i);
            break;
        }
        default:
            return;  // pieces without a mouse role change nothing
    }
    update();
}

void OKVRibbon::SelectTabElement(int i) {
    // Element numbers are taken as tab indices of model_, so out-of-range values are ignored.
    // Hover is cleared first so the new selection never keeps an over-look.
    if (i < 0 || i >= model_.TabCount()) return;
    ShowTabHover(-1);
    for (const auto& entry : pieces_.All(A::TabMouse)) {
        const int j = entry.first;
        if (j == i) continue;
        for (A array : {A::Tab_center, A::Tab_left, A::Tab_right})
            if (Piece* piece = pieces_.Find(array, j)) piece->visible = false;
        if (Piece* caption = pieces_.Find(A::Tab_caption, j)) caption->textColor = tabForeColor_;
    }
    if (Piece* caption = pieces_.Find(A::Tab_caption, i))
        caption->textColor = selectedTabForeColor_;
    for (A array : {A::Tab_center, A::Tab_left, A::Tab_right})
        if (Piece* piece = pieces_.Find(array, i)) piece->visible = true;
    // The model changes before DrawCategories lays out the categories, and the signal goes last,
    // so its receivers see the ribbon already switched.
    model_.SelectTab(model_.Tab(i).TabID);
    DrawCategories();
    update();
    emit TabClick(model_.Tab(i).TabID, model_.Tab(i).TabCaption);
}

void OKVRibbon::ClickOn(const Located& piece) {
    // The events carry copies: a receiver may lay the ribbon out again, which destroys the
    // pieces the key and caption were read from before later receivers see them.
    switch (piece.array) {
        case A::ButMouse: {
            const Piece* mouse = pieces_.Find(A::ButMouse, piece.element);
            const Piece* caption = pieces_.Find(A::Button_Caption, piece.element);
            // Both pieces must still exist; a button missing either one sends nothing.
            if (mouse && caption) {
                const QString key = mouse->tag, text = caption->text;
                emit ButtonClick(key, text);
            }
            break;
        }
        // Only the launcher's over piece clicks, and it shows only while the pointer is on the
        // launcher. The key is the category caption's tag.
        case A::Cat_Dlg_over:
            if (const Piece* caption = pieces_.Find(A::Cat_Caption, piece.element)) {
                const QString key = caption->tag, text = caption->text;
                emit CatClick(key, text);
            }
            break;
        case A::TabMouse:
            SelectTabElement(piece.element);
            break;
        default:
            break;
    }
}

namespace {

QPointF ToTwips(QPointF pixels) { return pixels * kTwipsPerPixel; }

void SetPressedLook(RibbonPieces& pieces, int element, bool visible) {
    for (A array : {A::Button_left_over, A::Button_center_over, A::Button_right_over})
        if (Piece* piece = pieces.Find(array, element)) piece->visible = visible;
}

}  // namespace

void OKVRibbon::mouseMoveEvent(QMouseEvent* event) {
    // With no piece under the pointer, the hover state is left unchanged.
    Located piece;
    if (pieces_.TopmostAt(ToTwips(event->position()), &piece)) PointerMovedOver(piece);
}

void OKVRibbon::mousePressEvent(QMouseEvent* event) {
    Located piece;
    if (!pieces_.TopmostAt(ToTwips(event->position()), &piece)) return;
    // Any mouse button records the press, but only a button piece shows the pressed look.
    pressed_ = piece;
    if (piece.array == A::ButMouse) {
        SetPressedLook(pieces_, piece.element, true);
        update();
    }
}

void OKVRibbon::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a recorded press does nothing. For example, a press on button 3 released
    // over button 4 removes the pressed look from 3 and clicks nothing, and a right-button release
    // never clicks.
    if (!pressed_) return;
    const Located pressed = *pressed_;
    pressed_.reset();
    // The release goes to the piece that took the press; it is a click when the pointer is
    // still over that piece.
    if (pressed.array == A::ButMouse) {
        SetPressedLook(pieces_, pressed.element, false);
        update();
    }
    Located under;
    if (event->button() == Qt::LeftButton &&
        pieces_.TopmostAt(ToTwips(event->position()), &under) && under.array == pressed.array &&
        under.element == pressed.element)
        ClickOn(pressed);
}

void OKVRibbon::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a left double-click is a double-click, which the ribbon does not
    // handle: it neither shows the pressed look nor clicks again. Other buttons press as usual.
    if (event->button() != Qt::LeftButton) mousePressEvent(event);
}

bool OKVRibbon::event(QEvent* event) {
    // Tooltips are answered here and the event is consumed. The tip is hidden when the piece under
    // the pointer has no text, so a tip from a previous piece does not stay.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        Located piece;
        const Piece* found = nullptr;
        if (pieces_.TopmostAt(ToTwips(help->pos()), &piece))
            found = pieces_.Find(piece.array, piece.element);
        if (found && !found->toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), found->toolTip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void OKVRibbon::resizeEvent(QResizeEvent* event) {
    // The base handler runs first; the height rule then reapplies the fixed height in case the
    // size limits were changed.
    QWidget::resizeEvent(event);
    ApplyHeightRule();
}

void OKVRibbon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColor_.ToQColor());
    // Pieces are drawn bottom first, so each one covers those below it.
    for (const auto& [where, piece] : pieces_.VisibleInStackOrder()) {
        const QRect box = PixelRect(*piece);
        switch (piece->kind) {
            case PieceKind::StretchedPicture:
                if (!piece->picture.isNull()) painter.drawImage(box, piece->picture);
                break;
            case PieceKind::NaturalPicture:
                if (!piece->picture.isNull()) painter.drawImage(box.topLeft(), piece->picture);
                break;
            // CR LF pairs become single newlines, so each makes one line break; TextDontClip lets
            // a label run past its box.
            case PieceKind::AutoSizeLabel: {
                QString text = piece->text;
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                painter.setFont(piece->font);
                painter.setPen(piece->textColor.ToQColor());
                painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
                break;
            }
            case PieceKind::HitZone:
                break;
        }
    }
}

}  // namespace controls
