#pragma once
// The ribbon's skins: their colours and their pictures. Every picture is drawn here, in memory,
// at the size the ribbon's layout expects, from a palette per skin chosen so that the captions
// the ribbon draws over a picture stay readable in that skin's caption colours.

#include "controls/color.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace controls {

inline constexpr int kSkinCount = 3;
inline constexpr int kFirstThemePicture = 101;
inline constexpr int kLastThemePicture = 141;
inline constexpr int kBackgroundPicture = 141;

// The colours a skin puts into effect.
struct RibbonSkin {
    QString name;                // "BLACK", "BLUE", "SILVER"
    Color backColor;             // the control's background colour
    Color foreColor;             // the control's foreground colour
    Color tabForeColor;          // captions of unselected tabs
    Color selectedTabForeColor;  // caption of the selected tab
    Color categoryCaptionColor;  // category captions
    Color buttonCaptionColor;    // button captions
};

// The skin of a Theme value 0, 1 or 2; nullptr for any other value.
const RibbonSkin* SkinOf(int theme);

// The natural size of a picture, in pixels; an empty size for a number outside 101 to 141.
QSize ThemePictureSize(int theme, int number);

// Whether a picture has see-through pixels (the rounded edges and markers).
bool ThemePictureIsTransparent(int number);

// Draws picture `number` of skin `theme`: a new image at every call. Raises RibbonError
// (kInvalidPicture) for a skin or a number that has no picture.
QImage ThemePicture(int theme, int number);

}  // namespace controls
