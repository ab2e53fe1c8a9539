#pragma once
// vdFrames: a decorated container, a frame with a caption drawn in one of five styles
//   0 group box (caption in the top border)     1 themed gradient header
//   2 rounded caption box                       3 full-width caption bar
//   4 themed header with a grip
// with optional rounded corners, colour themes, caption font and colour, and an icon beside the
// caption. Child widgets placed in it are kept and drawn above its painting. It has properties
// only; every change repaints it, and the painting stays in an image shown on demand.

#include "controls/color.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace controls {

class PropertyStore;

class vdFrames : public QWidget {
    Q_OBJECT

public:
    // A new object: its own font, IconSize 16, ThemeColor 0 (applied), TextBoxHeight 22,
    // Alignment 2, IconAlignment 0. The host then either places it for the first time
    // (InitProperties) or loads it from its design (ReadProperties).
    explicit vdFrames(QWidget* parent = nullptr);

    // The defaults of a panel placed on a design for the first time; the caption is the
    // instance's object name.
    void InitProperties();
    // Reads the stored keys (a missing key reads as its default), then applies the font and the
    // theme and paints. Styles keep their stored colours: no style preset is applied here.
    void ReadProperties(const PropertyStore& store);
    // Writes every key whose value differs from its default.
    void WriteProperties(PropertyStore& store) const;

    Color FrameColor() const { return frameColor_; }
    void SetFrameColor(Color value);
    Color FillColor() const { return fillColor_; }
    void SetFillColor(Color value);
    bool RoundedCornerTxtBox() const { return roundedCornerTxtBox_; }
    void SetRoundedCornerTxtBox(bool value);
    bool RoundedCorner() const { return roundedCorner_; }
    void SetRoundedCorner(bool value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    // 0 left, 1 right, any other value centred.
    int Alignment() const { return alignment_; }
    void SetAlignment(int value);
    // Assigning a style 0 to 4 applies its preset of colours and sizes.
    int Style() const { return style_; }
    void SetStyle(int value);
    int TextBoxHeight() const { return textBoxHeight_; }
    void SetTextBoxHeight(int value);
    Color TextColor() const { return textColor_; }
    void SetTextColor(Color value);
    Color TextBoxColor() const { return textBoxColor_; }
    void SetTextBoxColor(Color value);
    Color BackColor() const { return backColor_; }
    void SetBackColor(Color value);
    // The caption font: bold, italic, name and size are copied from the given font.
    QFont Font() const { return font_; }
    void SetFont(const QFont& value);
    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& value);
    int IconSize() const { return iconSize_; }
    void SetIconSize(int value);
    // 0 left of the caption area, 1 right of it; other values leave the caption area alone.
    int IconAlignment() const { return iconAlignment_; }
    void SetIconAlignment(int value);
    // 0 blue, 2 green, 3 olive, 4 gold, 5 ColorFrom/ColorTo/FrameColor, others lavender.
    int ThemeColor() const { return themeColor_; }
    void SetThemeColor(int value);
    Color ColorFrom() const { return colorFrom_; }
    void SetColorFrom(Color value);
    Color ColorTo() const { return colorTo_; }
    void SetColorTo(Color value);

    // The theme colours in effect.
    Color ThemeFrom() const { return themeFrom_; }
    Color ThemeTo() const { return themeTo_; }
    Color ThemeBorder() const { return themeBorder_; }

    // The last painting, in pixels of the client area.
    const QImage& Painting() const { return painting_; }

signals:
    // A stored property changed, so the design holding the panel is to be saved.
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetTextAlignFlags();
    // The control's own back colour, shown where its children leave it uncovered.
    void UseBackColor();
    void ApplyFont(const QFont& font);
    void ApplyThemeColors();
    void ApplyStylePreset();
    void PaintFrame();
    // Tells that a stored property changed, then repaints.
    void Changed(const QString& name);
    template <typename T>
    void Store(T& field, const T& value, const char* name);

    Color ContainerBackColor() const;
    QFont ContainerFont() const;

    Color frameColor_;
    Color fillColor_;
    bool roundedCornerTxtBox_ = false;
    bool roundedCorner_ = false;
    QString caption_;
    int alignment_ = 2;
    int style_ = 0;
    int textBoxHeight_ = 22;
    Color textColor_;
    Color textBoxColor_;
    Color backColor_;
    QFont font_;
    QPixmap picture_;
    int iconSize_ = 16;
    int iconAlignment_ = 0;
    int themeColor_ = 0;
    Color colorFrom_;
    Color colorTo_;

    Color themeFrom_;
    Color themeTo_;
    Color themeBorder_;
    int textFlags_ = 37;
    QImage painting_;
};

}  // namespace controls
