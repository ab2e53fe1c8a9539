#pragma once
// GlossButton: the owner-drawn push button of the program's windows. It keeps a look state
// (normal, pressed, focused, hover, checked), paints each look into its own image in one of eight
// styles, tracks the pointer entering and leaving through window subclassing, and keeps its
// designed properties in a PropertyStore.
//
// The button's `Enabled` is its own flag: the Qt widget stays enabled, so a disabled button still
// takes the focus and still shows the hover look; it only ignores keys and mouse buttons and
// raises none of its input events.

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QString>
#include <QWidget>

#include "controls/color.h"
#include "controls/property_store.h"
#include "platform/hooks/hooks.h"

namespace controls {

class PixelCanvas;

class GlossButton : public QWidget {
    Q_OBJECT

public:
    // Draw states.
    enum DrawState { kNormal = 0, kPressed = 1, kFocused = 2, kHover = 3, kChecked = 4 };
    // Whether the host is a window designer (no hover tracking) or the running program.
    enum class HostMode { Run, Design };

    static constexpr Color kDefaultUp = Color(0xE99950);
    static constexpr Color kDefaultDown = Color(0xE99950);
    static constexpr Color kDefaultHover = Color(0xFFC090);
    static constexpr Color kDefaultBright = Color(0xFFEDB0);

    explicit GlossButton(QWidget* parent = nullptr);
    ~GlossButton() override;

    // Properties. Each Set stores, tells the host (PropertyChanged) and redraws as the property
    // requires.
    bool DisplayHand() const { return displayHand_; }
    void SetDisplayHand(bool value) { displayHand_ = value; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    int ColorScheme() const { return colorScheme_; }
    void SetColorScheme(int value);
    int BorderBrightness() const { return borderBrightness_; }
    void SetBorderBrightness(int value);
    bool IconHighLite() const { return iconHighLite_; }
    void SetIconHighLite(bool value);
    Color IconHighLiteColor() const { return iconHighLiteColor_; }
    void SetIconHighLiteColor(Color value);
    bool CaptionHighLite() const { return captionHighLite_; }
    void SetCaptionHighLite(bool value);
    Color CaptionHighLiteColor() const { return captionHighLiteColor_; }
    void SetCaptionHighLiteColor(Color value);
    Color ColorBright() const { return colorBright_; }
    void SetColorBright(Color value);
    Color ColorButtonDown() const { return colorButtonDown_; }
    void SetColorButtonDown(Color value);
    Color ColorButtonUp() const { return colorButtonUp_; }
    void SetColorButtonUp(Color value);
    Color ColorButtonHover() const { return colorButtonHover_; }
    void SetColorButtonHover(Color value);
    Color ForeColor() const { return foreColor_; }
    void SetForeColor(Color value);
    const QPixmap& Picture() const { return picture_; }
    void SetPicture(const QPixmap& value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    int Style() const { return style_; }
    void SetStyle(int value);
    int PictureAlignment() const { return pictureAlignment_; }
    void SetPictureAlignment(int value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    QFont Font() const { return font(); }
    void SetFont(const QFont& value);

    // Draws the picture and the caption for a draw state over the painted face, then shows the
    // image.
    void DrawIconWCaption(int& vState);
    // The colour `percentage` per cent of the way from color1 to color2 (percentage clamped to
    // 0..100 in the caller's variable).
    Color BlendColors(Color color1, Color color2, int& percentage) const;
    // The red, green and blue parts of a colour, a system colour translated first.
    void GetRGB(int& r, int& g, int& b, Color color) const;

    // The stored properties. Reading sets up hover tracking when the host runs and allows drawing;
    // InitProperties does the same for a button that has no stored properties yet.
    void ReadProperties(const PropertyStore& store, HostMode mode = HostMode::Run);
    void WriteProperties(PropertyStore& store) const;
    void InitProperties(HostMode mode);

    // Run-time state.
    bool MouseOver() const { return mouseOver_; }
    bool HasFocus() const { return hasFocus_; }
    bool PropertiesLoaded() const { return propertiesLoaded_; }
    bool TrackLeave() const { return trackLeave_; }
    int CornerRadius() const { return cornerRadius_; }
    const QRegion& PaintRegion() const { return paintRegion_; }
    // The finished image of the last redraw, and the state it was drawn in (-1 before any).
    const QImage& Image() const { return image_; }
    int DrawnState() const { return drawnState_; }

signals:
    void Status(const QString& sStatus);  // declared for hosts; never raised
    void Click();
    void DblClick();
    void MouseEnter();
    void MouseLeave();
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void MouseDown(int Button, int Shift, float X, float Y);
    // A stored property changed (the host's design is out of date).
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct GelLayout;

    void SetColor(Color& member, Color value, const char* notice);
    void Notice(const char* name) { emit PropertyChanged(QString::fromLatin1(name)); }
    void PressLook(int button, int shift, float x, float y);
    void ReleaseLook(int button, int shift, float x, float y);
    void SetUpHoverTracking();
    void SubclassWndProc(platform::hooks::HookCall& call);

    // Painting.
    void Redraw(int state);
    void BuildWindowRegion();
    void FillContainerBack(PixelCanvas& canvas) const;
    void PaintRaisedStyle(int state);
    void PaintFlatStyle(int state);
    void PaintGelStyle(int state);
    void PaintGel(Color base, const GelLayout& layout);
    void PaintGlow(Color base, Color shine, const GelLayout& layout);
    void PaintRoundStyle(int state);
    void PaintRoundPixels(Color base);
    bool FaceColorFor(int state, Color* color) const;

    bool displayHand_ = false;
    bool enabled_ = true;
    int colorScheme_ = 0;
    int borderBrightness_ = 0;
    bool iconHighLite_ = false;
    Color iconHighLiteColor_;
    bool captionHighLite_ = false;
    Color captionHighLiteColor_;
    Color colorBright_ = kDefaultBright;
    Color colorButtonDown_ = kDefaultDown;
    Color colorButtonUp_ = kDefaultUp;
    Color colorButtonHover_ = kDefaultHover;
    Color foreColor_;
    QPixmap picture_;
    bool checked_ = false;
    int style_ = 0;
    int pictureAlignment_ = 0;
    QString caption_;

    bool mouseOver_ = false;
    bool hasFocus_ = false;
    bool propertiesLoaded_ = false;
    bool trackLeave_ = false;
    bool leftPressed_ = false;  // a left press on the button that its release may turn into a click
    int enterPressed_ = 0;      // the Enter key pressed on the button, whose release clicks it
    int cornerRadius_ = 0;
    QRegion paintRegion_;
    QImage image_;
    int drawnState_ = -1;
    platform::hooks::Subclasser subclasser_{QStringLiteral("GlossButton")};
};

}  // namespace controls
