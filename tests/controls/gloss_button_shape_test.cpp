/*
 * Checks the geometry helpers behind shaped buttons: the per-pixel InRoundedRect test, the region
 * built by BuildRoundedRegion, which must agree with that test pixel for pixel, and InRoundRect
 * with elliptical corners and exclusive right and bottom edges.
 */
#include <gtest/gtest.h>

#include "controls/gloss_button_shape.h"

namespace controls {
namespace {

// Every pixel on or beyond an edge (u ≤ 0, v ≤ 0, u ≥ w or v ≥ h) is outside, and every interior
// pixel matches its mirror image across both axes.
TEST(RoundedShape, SpansOneInFromEachEdgeAndIsSymmetric) {
    struct Case {
        int w, h, r;
    };
    for (const Case& c : {Case{81, 25, 7}, Case{81, 25, 13}, Case{120, 32, 9}, Case{30, 30, 12},
                          Case{79, 23, 7}, Case{10, 4, 1}}) {
        for (int v = -1; v <= c.h + 1; ++v) {
            for (int u = -1; u <= c.w + 1; ++u) {
                const bool inside = InRoundedRect(u, v, 0, 0, c.w, c.h, c.r);
                if (u <= 0 || v <= 0 || u >= c.w || v >= c.h) {
                    EXPECT_FALSE(inside) << c.w << "x" << c.h << " at " << u << "," << v;
                    continue;
                }
                // Mirroring uses w - u and h - v, which fits with both 0 and w being excluded.
                EXPECT_EQ(inside, InRoundedRect(c.w - u, v, 0, 0, c.w, c.h, c.r)) << u << "," << v;
                EXPECT_EQ(inside, InRoundedRect(u, c.h - v, 0, 0, c.w, c.h, c.r)) << u << "," << v;
            }
        }
    }
    // A Style 7 button of 81 x 25: the middle of the left edge is in, the corner pixel is out, and
    // the arc reaches row 1 from column 5 (|1 - 7| < nearest(sqrt(49 - 2²)) = 7, but not
    // nearest(sqrt(49 - 3²)) = 6).
    EXPECT_TRUE(InRoundedRect(5, 1, 0, 0, 81, 25, 7));
    EXPECT_FALSE(InRoundedRect(4, 1, 0, 0, 81, 25, 7));
    EXPECT_TRUE(InRoundedRect(1, 12, 0, 0, 81, 25, 7));
    EXPECT_FALSE(InRoundedRect(1, 1, 0, 0, 81, 25, 7));
    EXPECT_FALSE(InRoundedRect(40, 0, 0, 0, 81, 25, 7));
    EXPECT_TRUE(InRoundedRect(40, 1, 0, 0, 81, 25, 7));
}

// The region holds exactly the pixels inside the rectangle that pass InRoundedRect with the radius
// raised to at least 1, so a radius of 0 gives the same region as a radius of 1.
TEST(RoundedShape, TheRegionHoldsExactlyThePixelsThatPassTheTest) {
    struct Case {
        int x, y, w, h, r;
    };
    for (const Case& c : {Case{0, 0, 81, 25, 7}, Case{1, 1, 79, 23, 7}, Case{0, 0, 81, 25, 13},
                          Case{1, 1, 118, 30, 9}, Case{0, 0, 5, 4, 12}, Case{0, 0, 3, 3, 0}}) {
        const QRegion region = BuildRoundedRegion(c.x, c.y, c.w, c.h, c.r);
        const int r = std::max(c.r, 1);
        for (int py = -1; py <= c.y + c.h + 1; ++py)
            for (int px = -1; px <= c.x + c.w + 1; ++px) {
                const bool inRect = px < c.x + c.w && py < c.y + c.h && px >= 0 && py >= 0;
                EXPECT_EQ(region.contains(QPoint(px, py)),
                          inRect && InRoundedRect(px, py, c.x, c.y, c.w, c.h, r))
                    << c.w << "x" << c.h << " r" << c.r << " at " << px << "," << py;
            }
    }
}

// The arguments after the point are the rectangle's left, top, right and bottom, then the corner
// ellipse's width and height. Column 73 and row 7 are the last ones inside, 74 and 8 are out, and
// the corner cuts off (4, 2) and (5, 2) but not (6, 2).
TEST(RoundRect, CornersAreQuarterEllipsesAndRightAndBottomAreExcluded) {
    // The shine of a Style 7 button of 81 x 25: (4, 2)-(74, 8) with corners of 8 x 8.
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {40, 2, true}, {40, 7, true}, {40, 8, false}, {73, 5, true}, {74, 5, false},
        {4, 5, true},  {3, 5, false}, {4, 2, false},  {6, 2, true},  {5, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InRoundRect(c.x, c.y, 4, 2, 74, 8, 8, 8), c.inside) << c.x << "," << c.y;
    EXPECT_TRUE(InRoundRect(0, 0, 0, 0, 3, 3, 0, 0));  // no corners: the plain rectangle
    EXPECT_FALSE(InRoundRect(0, 0, 0, 0, 0, 3, 4, 4));  // empty
}

}  // namespace
}  // namespace controls
