#pragma once
// The windows' designs are in twips: 15 to a pixel on a 96-dpi screen. Every control and window
// turns twips into pixels by this one rule, halves to even, so that a design shows alike wherever
// it is drawn.

#include "core/numbers.h"

namespace controls {

inline constexpr double kTwipsPerPixel = 15.0;

inline int TwipsToPixels(double twips) { return int(core::RoundHalfEven(twips / kTwipsPerPixel)); }
inline double PixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }

}  // namespace controls
