/*
 * Holds the button's property setters, its stored-property reading and writing, its keyboard,
 * mouse and focus handling, and its hover tracking. Each setter stores its value, emits
 * PropertyChanged through Notice and usually calls Redraw. Redraw draws nothing until
 * ReadProperties or InitProperties has set propertiesLoaded_. Input handlers report presses and
 * releases through PressLook and ReleaseLook. enterPressed_ and leftPressed_ remember a press
 * whose release may emit Click. In Run mode a platform subclasser feeds SubclassWndProc, which
 * sets mouseOver_ and emits MouseEnter and MouseLeave.
 */
#include "controls/gloss_button.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <array>
#include <utility>

namespace controls {
namespace {

// The default caption when reading and writing properties, and InitProperties' caption when the
// object has no name.
const QString kClassName = QStringLiteral("GlossButton");
// The default for both the icon and the caption highlight colour in ReadProperties and
// WriteProperties.
constexpr Color kDefaultHighLiteColor = Color(0xFF00);

// The four face colours that one scheme sets through the colour setters.
struct ColorPreset {
    Color up, hover, down, bright;
};
// ColorScheme 1 to 6.
constexpr std::array<ColorPreset, 6> kPresets = {{
    {Color(0xD06720), Color(0xE99950), Color(0xA06710), Color(0xFFEDB0)},
    {Color(0xD09060), Color(0xE06000), Color(0xA98050), Color(0xFFFAFA)},
    {Color(0x800000), Color(0xA00000), Color(0xF00000), Color(0xFF0000)},
    {Color(0x000080), Color(0x0000A0), Color(0x0000F0), Color(0x0000FF)},
    {Color(0x008000), Color(0x00A000), Color(0x00C000), Color(0x00FF00)},
    {Color(0x008080), Color(0x00A0A0), Color(0x00C0C0), Color(0x00FFFF)},
}};

// The button masks of the mouse events: 1 left, 2 right, 4 middle.
int ButtonMask(Qt::MouseButtons buttons) {
    // The bits combine, so left and middle together give 5.
    int mask = 0;
    if (buttons & Qt::LeftButton) mask |= 1;
    if (buttons & Qt::RightButton) mask |= 2;
    if (buttons & Qt::MiddleButton) mask |= 4;
    return mask;
}

// The shift-key mask: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftMask(Qt::KeyboardModifiers modifiers) {
    // The bits combine, so Ctrl and Alt together give 6.
    int mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= 1;
    if (modifiers & Qt::ControlModifier) mask |= 2;
    if (modifiers & Qt::AltModifier) mask |= 4;
    return mask;
}

bool IsEnterKey(const QKeyEvent& event) {
    // Both the main Return key and the keypad Enter count, but the exact key code is kept, so a
    // release must match the key that was pressed.
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

GlossButton::GlossButton(QWidget* parent) : QWidget(parent) {
    // StrongFocus lets Tab and clicks give the button focus, which the Enter handling needs.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent always covers the whole widget, either with the image or with white, so Qt need
    // not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QWidget::setFont(QFont(QStringLiteral("Tahoma"), 9));
    resize(122, 89);  // the design size, 1830 x 1335 twips
}

GlossButton::~GlossButton() {
    // Removes the hooks whose callback captures this, so no hooked message reaches a destroyed
    // button.
    subclasser_.UnsubclassAll();
}

void GlossButton::SetEnabled(bool value) {
    enabled_ = value;
    // A press made before the button was disabled is not one to finish once it is enabled again:
    // its release came, or will come, while the button took none.
    if (!value) {
        enterPressed_ = 0;
        leftPressed_ = false;
    }
    Notice("Enabled");
    // Redraw turns kNormal into kChecked while the button is checked.
    Redraw(kNormal);
}

void GlossButton::SetColorScheme(int value) {
    // A scheme outside 1..6, including 0, sets no colours but is still stored.
    if (value >= 1 && value <= int(kPresets.size())) {
        const ColorPreset& preset = kPresets[value - 1];
        SetColorButtonUp(preset.up);
        SetColorButtonHover(preset.hover);
        SetColorButtonDown(preset.down);
        SetColorBright(preset.bright);
    }
    // Each colour setter above resets colorScheme_ to 0, so the value must be stored after them.
    // For example, SetColorScheme(3) clears the old scheme during the first SetColor, then stores
    // 3 here.
    colorScheme_ = value;
    Notice("m_ColorScheme");
    Redraw(kNormal);
}

void GlossButton::SetBorderBrightness(int value) {
    // For example, 150 becomes 100 and -120 becomes -100.
    borderBrightness_ = ClampValue(value, -100, 100);
    Notice("m_BorderBrightness");
    Redraw(kNormal);
}

void GlossButton::SetIconHighLite(bool value) {
    // The highlight setters do not redraw; the value shows at the next hover redraw, where
    // DrawIconWCaption reads it.
    iconHighLite_ = value;
    Notice("IconHighLite");
}

void GlossButton::SetIconHighLiteColor(Color value) {
    iconHighLiteColor_ = value;
    Notice("IconHighLiteColor");
}

void GlossButton::SetCaptionHighLite(bool value) {
    captionHighLite_ = value;
    Notice("CaptionHighLite");
}

void GlossButton::SetCaptionHighLiteColor(Color value) {
    captionHighLiteColor_ = value;
    Notice("CaptionHighLiteColor");
}

// A face colour set by hand ends the preset scheme.
void GlossButton::SetColor(Color& member, Color value, const char* notice) {
    // This is shared by the four face-colour setters.
    member = value;
    // Only a non-zero scheme is cleared and noticed, so repeated hand edits notice it once.
    if (colorScheme_ != 0) {
        colorScheme_ = 0;
        Notice("m_ColorScheme");
    }
    Notice(notice);
    Redraw(kNormal);
}

void GlossButton::SetColorBright(Color value) { SetColor(colorBright_, value, "m_ColorBright"); }
void GlossButton::SetColorButtonDown(Color value) { SetColor(colorButtonDown_, value, "m_ColorButtonDown"); }
void GlossButton::SetColorButtonUp(Color value) { SetColor(colorButtonUp_, value, "m_ColorButtonUp"); }
void GlossButton::SetColorButtonHover(Color value) { SetColor(colorButtonHover_, value, "m_ColorButtonHover"); }

void GlossButton::SetForeColor(Color value) {
    foreColor_ = value;
    // DrawIconWCaption inks the caption with foreColor_; the two palette roles are kept in step
    // with it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, value.ToQColor());
    palette.setColor(QPalette::ButtonText, value.ToQColor());
    setPalette(palette);
    Notice("ForeColor");
    Redraw(kNormal);
}

void GlossButton::SetPicture(const QPixmap& value) {
    picture_ = value;
    Notice("Picture");
    Redraw(kNormal);
}

void GlossButton::SetChecked(bool value) {
    checked_ = value;
    // A checked button shows kChecked. Otherwise it shows hover while the pointer is over it, else
    // normal.
    Redraw(value ? kChecked : mouseOver_ ? kHover : kNormal);
    Notice("Checked");
}

void GlossButton::SetStyle(int value) {
    // An unchanged value returns at once, with no notice and no redraw.
    if (value == style_) return;
    style_ = value;
    Notice("Style");
    // The region comes first because painting reads cornerRadius_ and paintRegion_, which depend
    // on the style.
    BuildWindowRegion();
    Redraw(kNormal);
}

void GlossButton::SetPictureAlignment(int value) {
    if (value == pictureAlignment_) return;
    pictureAlignment_ = value;
    Notice("PictureAlignment");
    Redraw(kNormal);
}

void GlossButton::SetCaption(const QString& value) {
    caption_ = value;
    Notice("Caption");
    Redraw(kNormal);
}

void GlossButton::SetFont(const QFont& value) {
    // The font lives in the QWidget, where Font() and DrawIconWCaption read it.
    QWidget::setFont(value);
    Notice("Font");
    Redraw(kNormal);
}

// --- stored properties ---------------------------------------------------------------------

namespace {

// The default font for Font: the parent's font, or the application font when there is no parent.
QFont HostFont(const QWidget* button) {
    return button->parentWidget() ? button->parentWidget()->font() : QApplication::font();
}

}  // namespace

void GlossButton::ReadProperties(const PropertyStore& store, HostMode mode) {
    // Members are set directly, bypassing the setters, so reading emits no PropertyChanged and no
    // per-property redraw.
    enabled_ = store.Read(QStringLiteral("Enabled"), true);
    QWidget::setFont(store.Read(QStringLiteral("Font"), HostFont(this)));
    caption_ = store.Read(QStringLiteral("Caption"), kClassName);
    captionHighLite_ = store.Read(QStringLiteral("CaptionHighLite"), false);
    captionHighLiteColor_ = store.Read(QStringLiteral("CaptionHighLiteColor"), kDefaultHighLiteColor);
    iconHighLite_ = store.Read(QStringLiteral("IconHighLite"), false);
    iconHighLiteColor_ = store.Read(QStringLiteral("IconHighLiteColor"), kDefaultHighLiteColor);
    foreColor_ = store.Read(QStringLiteral("ForeColor"), Color());
    picture_ = store.Read(QStringLiteral("Picture"), QPixmap());
    pictureAlignment_ = store.Read(QStringLiteral("PictureAlignment"), 0);
    style_ = store.Read(QStringLiteral("Style"), 0);
    // With no stored value, Checked keeps its current state.
    checked_ = store.Read(QStringLiteral("Checked"), checked_);
    colorButtonHover_ = store.Read(QStringLiteral("ColorButtonHover"), kDefaultHover);
    colorButtonUp_ = store.Read(QStringLiteral("ColorButtonUp"), kDefaultUp);
    colorButtonDown_ = store.Read(QStringLiteral("ColorButtonDown"), kDefaultDown);
    colorBright_ = store.Read(QStringLiteral("ColorBright"), kDefaultBright);
    borderBrightness_ = store.Read(QStringLiteral("BorderBrightness"), 0);  // not clamped
    displayHand_ = store.Read(QStringLiteral("DisplayHand"), false);
    colorScheme_ = store.Read(QStringLiteral("ColorScheme"), 0);  // sets no colours

    // The cursor is applied from DisplayHand here.
    setCursor(displayHand_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, foreColor_.ToQColor());
    palette.setColor(QPalette::ButtonText, foreColor_.ToQColor());
    setPalette(palette);
    // In Design mode the button gets no hover tracking.
    if (mode == HostMode::Run) SetUpHoverTracking();
    // This must precede the Redraw below, which returns early while it is false. A hidden button
    // is drawn later by showEvent.
    propertiesLoaded_ = true;
    // A button that is showing already takes its shape and look now rather than at the next
    // resize.
    if (isVisible()) {
        BuildWindowRegion();
        Redraw(kNormal);
    }
}

void GlossButton::WriteProperties(PropertyStore& store) const {
    // The keys match those ReadProperties reads, with the same defaults where a default is passed.
    store.Write(QStringLiteral("Enabled"), enabled_, true);
    store.Write(QStringLiteral("Font"), font(), HostFont(this));
    store.Write(QStringLiteral("Caption"), caption_, kClassName);
    store.Write(QStringLiteral("IconHighLite"), iconHighLite_, false);
    store.Write(QStringLiteral("IconHighLiteColor"), iconHighLiteColor_, kDefaultHighLiteColor);
    store.Write(QStringLiteral("CaptionHighLite"), captionHighLite_, false);
    store.Write(QStringLiteral("CaptionHighLiteColor"), captionHighLiteColor_, kDefaultHighLiteColor);
    store.Write(QStringLiteral("ForeColor"), foreColor_, Color());
    if (picture_.isNull()) {
        // With no picture the key is removed, so a later read falls back to an empty pixmap.
        store.Remove(QStringLiteral("Picture"));
    } else {
        store.Write(QStringLiteral("Picture"), picture_);
    }
    store.Write(QStringLiteral("PictureAlignment"), pictureAlignment_, 0);
    store.Write(QStringLiteral("Style"), style_, 0);
    store.Write(QStringLiteral("Checked"), checked_);
    store.Write(QStringLiteral("ColorButtonHover"), colorButtonHover_);
    store.Write(QStringLiteral("ColorButtonUp"), colorButtonUp_);
    store.Write(QStringLiteral("ColorButtonDown"), colorButtonDown_);
    store.Write(QStringLiteral("BorderBrightness"), borderBrightness_);
    store.Write(QStringLiteral("ColorBright"), colorBright_);
    store.Write(QStringLiteral("DisplayHand"), displayHand_);
    store.Write(QStringLiteral("ColorScheme"), colorScheme_);
}

void GlossButton::InitProperties(HostMode mode) {
    // Only a design host resets the colours and Enabled; a running host keeps the member initial
    // values.
    if (mode == HostMode::Design) {
        colorButtonUp_ = kDefaultUp;
        colorButtonDown_ = kDefaultDown;
        colorButtonHover_ = kDefaultHover;
        colorBright_ = kDefaultBright;
        enabled_ = true;
    }
    caption_ = objectName().isEmpty() ? kClassName : objectName();
    // A button the running program makes without a stored design tracks the pointer like one
    // read from its design.
    if (mode == HostMode::Run) SetUpHoverTracking();
    propertiesLoaded_ = true;
}

// --- input -----------------------------------------------------------------------------------

void GlossButton::PressLook(int button, int shift, float x, float y) {
    // Marking focus lets ReleaseLook fall back to the focused look when the pointer is not over
    // the button.
    hasFocus_ = true;
    Redraw(kPressed);
    emit MouseDown(button, shift, x, y);
}

void GlossButton::ReleaseLook(int button, int shift, float x, float y) {
    // A checked button keeps its look. If the pointer is neither over nor focused, the pressed
    // look stays until another event redraws.
    if (!checked_) {
        if (mouseOver_) Redraw(kHover);
        else if (hasFocus_) Redraw(kFocused);
    }
    emit MouseUp(button, shift, x, y);
}

void GlossButton::keyPressEvent(QKeyEvent* event) {
    if (!IsEnterKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The Enter key is accepted even while disabled, so Qt does not pass it on to the parent
    // widget.
    event->accept();
    if (!enabled_) return;
    enterPressed_ = event->key();
    // A key press is reported as a left button at 0, 0 with no shift keys.
    PressLook(1, 0, 0, 0);  // each repeated key-down presses again
}

void GlossButton::keyReleaseEvent(QKeyEvent* event) {
    if (!IsEnterKey(*event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // A held key repeats as release and press pairs; only the real release clicks.
    if (event->isAutoRepeat()) return;
    if (!enabled_) {
        enterPressed_ = 0;
        return;
    }
    // Only the release of an Enter pressed on the button clicks it. The press of a release that
    // arrives alone went elsewhere: it closed the message box or the file dialog that this
    // button's click opened, and must not click again.
    const bool pressedHere = std::exchange(enterPressed_, 0) == event->key();
    if (!pressedHere) return;
    ReleaseLook(1, 0, 0, 0);
    emit Click();
}

void GlossButton::mousePressEvent(QMouseEvent* event) {
    if (!enabled_) return;
    // Only the left button arms a click; other buttons just show the pressed look and raise
    // MouseDown.
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    const QPointF at = event->position();
    PressLook(ButtonMask(event->button()), ShiftMask(event->modifiers()), float(at.x()), float(at.y()));
}

void GlossButton::mouseMoveEvent(QMouseEvent* event) {
    if (!enabled_) return;
    const QPointF at = event->position();
    const int buttons = ButtonMask(event->buttons());
    emit MouseMove(buttons, ShiftMask(event->modifiers()), float(at.x()), float(at.y()));
    // The position is widget-relative, so on a 122-wide button x = 122 is still inside and x = 123
    // is outside.
    const bool outside = at.x() < 0 || at.x() > width() || at.y() < 0 || at.y() > height();
    // This fires only when the left button alone is held: left plus right gives 3 and does not
    // qualify.
    if (buttons == 1 && outside) {
        mouseOver_ = false;
        Redraw(kNormal);
    }
}

void GlossButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!enabled_) {
        // A left press armed while enabled cannot click after a release that came while disabled.
        if (event->button() == Qt::LeftButton) leftPressed_ = false;
        return;
    }
    const QPointF at = event->position();
    // MouseUp is raised for every button before the left-button check.
    ReleaseLook(ButtonMask(event->button()), ShiftMask(event->modifiers()), float(at.x()), float(at.y()));
    if (event->button() != Qt::LeftButton) return;
    // The left button pressed on the button and released inside it clicks.
    const bool click = leftPressed_ && rect().contains(at.toPoint());
    leftPressed_ = false;
    if (click) emit Click();
}

void GlossButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button double-clicks; a second press of another button is a press.
    if (event->button() != Qt::LeftButton) {
        // A right or middle double press runs the ordinary press path, including MouseDown.
        mousePressEvent(event);
        return;
    }
    if (!enabled_) return;
    // leftPressed_ is not set here, and the first click's release already cleared it, so the
    // release after a double-click emits no Click, only this DblClick.
    Redraw(kPressed);
    emit DblClick();
}

void GlossButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    hasFocus_ = true;
    // Hover and checked looks take precedence over the focus look.
    if (enabled_ && !checked_ && !mouseOver_) Redraw(kFocused);
}

void GlossButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    hasFocus_ = false;
    enterPressed_ = 0;  // an Enter pressed before the focus left is not this button's any more
    // A checked button keeps its look.
    if (enabled_ && !checked_) Redraw(kNormal);
}

void GlossButton::resizeEvent(QResizeEvent*) {
    // image_ is made at widget size, so the mask and image are rebuilt for the new size.
    BuildWindowRegion();
    Redraw(kNormal);
}

void GlossButton::showEvent(QShowEvent*) {
    // Rebuilding on show draws a button whose properties were read while it was hidden.
    BuildWindowRegion();
    Redraw(kNormal);
}

// --- hover -----------------------------------------------------------------------------------

void GlossButton::SetUpHoverTracking() {
    using namespace platform::hooks;
    if (subclasser_.IsSubclassed(this)) return;  // properties read again: tracking runs already
    // This is the only place trackLeave_ is set.
    trackLeave_ = true;
    // The lambda captures this; the destructor's UnsubclassAll removes it.
    subclasser_.sc_Subclass(this, 0, [this](HookCall& call) { SubclassWndProc(call); });
    subclasser_.AddWindowMessage(this, kPaint, kBefore);
    subclasser_.AddWindowMessage(this, kMouseMove, kAfter);
    subclasser_.AddWindowMessage(this, kMouseLeave, kAfter);
}

// Turns the first qualifying move inside the button into an entry and the leave message into an
// exit. It tests neither Enabled nor the before flag.
void GlossButton::SubclassWndProc(platform::hooks::HookCall& call) {
    using namespace platform::hooks;
    if (call.message == kMouseMove) {
        // Once mouseOver_ is set, later moves return here, so only the first qualifying move
        // enters.
        if (call.wParam == kLeftButtonHeld || mouseOver_) return;
        // x comes from the low word of lParam and y from the high word. The strict tests below
        // exclude the edge pixels at 0 and at the width or height.
        const int x = LoWordOf(call.lParam);
        const int y = HiWordOf(call.lParam);
        if (0 < x && x < width() && 0 < y && y < height()) {
            mouseOver_ = true;
            // Leave notification is requested anew on each entry, to end this hover.
            subclasser_.RequestMouseLeave(call.window);
            emit MouseEnter();
            Redraw(kHover);
        }
    } else if (call.message == kMouseLeave) {
        mouseOver_ = false;
        emit MouseLeave();
        // After leaving, a checked button keeps its look; otherwise it falls back to the focused
        // or normal look.
        if (!checked_) Redraw(hasFocus_ ? kFocused : kNormal);
    }
}

}  // namespace controls
