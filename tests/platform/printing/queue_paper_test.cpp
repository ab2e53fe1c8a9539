// The paper a receipt goes out on, chosen from what CUPS reports of a queue: a table of queue
// set-ups as an office makes them and the size that must go out. No print service is asked.

#include <QRectF>
#include <gtest/gtest.h>

#include "platform/printing/queue_paper.h"
#include "tests/support/qstring_print.h"

using platform::ChooseQueuePaper;
using platform::OfferedPaper;
using platform::QueuePaperFacts;

namespace {

// A size as a driver lists it (hundredths of a millimetre, as IPP gives them), margins left, top,
// right, bottom.
OfferedPaper size(QStringList names, int width, int length, int side, int edge) {
    // Side and edge are repeated for right and bottom, so every size built here has equal left and
    // right margins and equal top and bottom ones. For example, 423 gives 4.23 mm on all four
    // sides.
    return {std::move(names), width, length, side, edge, side, edge};
}

// A laser printer's driver: Letter first, A4 also borderless, A5, A6 (4.23 mm margins).
std::vector<OfferedPaper> laser() {
    // Letter comes first, which lets a case show that A4 is chosen over list order. The borderless
    // A4 has A4's size with no margins, and every case expecting A4 expects 4.23 mm margins, so
    // the pick must not fall on it.
    return {size({"na_letter_8.5x11in"}, 21590, 27940, 423, 423),
            size({"iso_a4_210x297mm"}, 21000, 29700, 423, 423),
            size({"iso_a4_210x297mm_borderless"}, 21000, 29700, 0, 0),
            size({"iso_a5_148x210mm"}, 14800, 21000, 423, 423),
            size({"iso_a6_105x148mm"}, 10500, 14800, 423, 423)};
}

// A receipt printer's driver with rolls only, as the print service lists its sizes: by their
// width and length alone. The driver's own names for them are in its PPD only.
std::vector<OfferedPaper> rollsOnly() {
    // 8008 and 5800 hundredths are 80.08 and 58 mm wide. Margins of 282 and 200 give 2.82 and 2 mm
    // at the sides and none at the top or bottom.
    return {size({"custom_80.08x297.04mm_80.08x297.04mm"}, 8008, 29704, 282, 0),
            size({"custom_58x210mm_58x210mm"}, 5800, 21000, 200, 0)};
}
// The same two rolls under the driver's names, plus a 58 x 100 mm size with 2.5 and 1 mm margins
// that the print service does not list. The cases expect the listed name when a driver name's size
// is listed, and an empty name when it is not.
std::vector<OfferedPaper> rollDriverSizes() {
    return {size({"X80MMY297MM"}, 8008, 29704, 282, 0), size({"X58MMY210MM"}, 5800, 21000, 200, 0),
            size({"X58MMY100MM"}, 5800, 10000, 250, 100)};
}

// What CUPS reports of a queue: the user's media and PageSize, the queue's media-default, its sizes
// and its list of size names.
QueuePaperFacts facts(const char* userMedia, const char* userPageSize, const char* queueMedia,
                      std::vector<OfferedPaper> offered, QStringList listed = {},
                      std::vector<OfferedPaper> driverSizes = {}) {
    // Fields in the struct's order: user media, user PageSize, queue media-default, offered sizes,
    // listed names, driver sizes.
    return {QString::fromLatin1(userMedia), QString::fromLatin1(userPageSize),
            QString::fromLatin1(queueMedia), std::move(offered), std::move(listed),
            std::move(driverSizes)};
}

}  // namespace

// The rows show the order of preference: the user's media, then the user's PageSize, then the
// queue's media-default, then A4 if offered, then the first offered size. With nothing offered, A4
// with 6.35 mm margins is used. A name that names no size is passed over to the next step.
TEST(QueuePaper, TheUsersChoiceElseTheQueuesDefaultAmongTheSizesTheQueueOffers) {
    struct Case {
        const char* setUp;
        QueuePaperFacts facts;
        double width, length;                  // millimetres, upright
        double left, top, right, bottom;       // millimetres
        const char* name;                      // the queue's keyword for it
    } cases[] = {
        {"the driver's default A4", facts("", "", "iso_a4_210x297mm", laser()), 210, 297, 4.23,
         4.23, 4.23, 4.23, "iso_a4_210x297mm"},
        {"lpadmin -o PageSize=A5 (the server's default shows as media-default)",
         facts("", "", "iso_a5_148x210mm", laser()), 148, 210, 4.23, 4.23, 4.23, 4.23,
         "iso_a5_148x210mm"},
        {"lpadmin -o media=iso_a5_148x210mm on a queue that names its sizes only in its list",
         facts("", "", "iso_a5_148x210mm",
               {size({}, 21000, 29700, 500, 500), size({}, 14800, 21000, 500, 500)},
               {"iso_a4_210x297mm", "iso_a5_148x210mm"}),
         148, 210, 5, 5, 5, 5, "iso_a5_148x210mm"},
        {"the user's lpoptions -o media=iso_a6_105x148mm over the queue's A5",
         facts("iso_a6_105x148mm", "", "iso_a5_148x210mm", laser()), 105, 148, 4.23, 4.23, 4.23,
         4.23, "iso_a6_105x148mm"},
        {"the user's Dest line PageSize=A6 over the queue's A4",
         facts("", "A6", "iso_a4_210x297mm", laser()), 105, 148, 4.23, 4.23, 4.23, 4.23,
         "iso_a6_105x148mm"},
        {"the user's media before the user's PageSize",
         facts("iso_a5_148x210mm", "A6", "iso_a4_210x297mm", laser()), 148, 210, 4.23, 4.23,
         4.23, 4.23, "iso_a5_148x210mm"},
        {"the user's roll by the name the queue lists it under",
         facts("custom_80.08x297.04mm_80.08x297.04mm", "", "custom_58x210mm_58x210mm",
               rollsOnly()),
         80.08, 297.04, 2.82, 0, 2.82, 0, "custom_80.08x297.04mm_80.08x297.04mm"},
        {"the user's roll by the driver's name",
         facts("", "X58MMY210MM", "custom_80.08x297.04mm_80.08x297.04mm", rollsOnly(), {},
               rollDriverSizes()),
         58, 210, 2, 0, 2, 0, "custom_58x210mm_58x210mm"},
        {"the user's size by a driver's name the print service does not list",
         facts("", "X58MMY100MM", "custom_80.08x297.04mm_80.08x297.04mm", rollsOnly(), {},
               rollDriverSizes()),
         58, 100, 2.5, 1, 2.5, 1, ""},
        {"a driver's name not known without the driver's sizes falls to the queue's default",
         facts("", "X58MMY210MM", "custom_80.08x297.04mm_80.08x297.04mm", rollsOnly()), 80.08,
         297.04, 2.82, 0, 2.82, 0, "custom_80.08x297.04mm_80.08x297.04mm"},
        {"the user's custom size by the driver's name, margins of the roll of its width",
         facts("", "Custom.58x150mm", "custom_80.08x297.04mm_80.08x297.04mm", rollsOnly()), 58,
         150, 2, 0, 2, 0, ""},
        {"a roll-only driver's own default",
         facts("", "", "custom_80.08x297.04mm_80.08x297.04mm", rollsOnly()), 80.08, 297.04, 2.82,
         0, 2.82, 0, "custom_80.08x297.04mm_80.08x297.04mm"},
        {"a user's name that names no size falls to the queue's default",
         facts("bukan-kertas", "Kertas", "iso_a5_148x210mm", laser()), 148, 210, 4.23, 4.23,
         4.23, 4.23, "iso_a5_148x210mm"},
        {"Letter on purpose", facts("", "", "na_letter_8.5x11in", laser()), 215.9, 279.4, 4.23,
         4.23, 4.23, 4.23, "na_letter_8.5x11in"},
        {"no default said: A4 though Letter is listed first", facts("", "", "", laser()), 210,
         297, 4.23, 4.23, 4.23, 4.23, "iso_a4_210x297mm"},
        {"no default said and no A4: the queue's first size", facts("", "", "", rollsOnly()),
         80.08, 297.04, 2.82, 0, 2.82, 0, "custom_80.08x297.04mm_80.08x297.04mm"},
        {"a queue that tells nothing of its paper", facts("", "", "", {}), 210, 297, 6.35, 6.35,
         6.35, 6.35, "iso_a4_210x297mm"},
        {"a size listed lying down goes out upright",
         facts("", "A5Rotated", "iso_a4_210x297mm",
               {size({"oe_a5rotated_210x148mm"}, 21000, 14800, 0, 0),
                size({"iso_a4_210x297mm"}, 21000, 29700, 500, 500)},
               {}, {size({"A5Rotated"}, 21000, 14800, 0, 0)}),
         148, 210, 0, 0, 0, 0, "oe_a5rotated_210x148mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setUp);
        const platform::QueuePaper paper = ChooseQueuePaper(c.facts);
        // The full rect ignores margins. With portrait checked on the next line, the width is the
        // shorter side, e.g. 148 by 210 for A5.
        const QSizeF mm = paper.page.fullRect(QPageLayout::Millimeter).size();
        EXPECT_EQ(paper.page.orientation(), QPageLayout::Portrait);
        // A tolerance of 0.05 mm covers rounding between hundredths of a millimetre and the
        // layout's millimetres, e.g. 21590 becomes 215.9.
        EXPECT_NEAR(mm.width(), c.width, 0.05);
        EXPECT_NEAR(mm.height(), c.length, 0.05);
        const QMarginsF margins = paper.page.margins(QPageLayout::Millimeter);
        EXPECT_NEAR(margins.left(), c.left, 0.05);
        EXPECT_NEAR(margins.top(), c.top, 0.05);
        EXPECT_NEAR(margins.right(), c.right, 0.05);
        EXPECT_NEAR(margins.bottom(), c.bottom, 0.05);
        // An empty expected name marks a size found only through a driver's PageSize or a custom
        // size. The chosen page then carries no keyword of the queue.
        EXPECT_EQ(paper.name, QString::fromLatin1(c.name));
    }
}

// A 297 x 210 size is turned upright by a quarter turn, and its margins go with it. The old bottom
// 4 becomes left, left 1 becomes top, top 2 becomes right, and right 3 becomes bottom.
TEST(QueuePaper, TheTurnedMarginsFollowThePaper) {
    // A4 lying down, margins left 1, top 2, right 3, bottom 4 mm: upright its bottom edge was the
    // left one.
    const platform::QueuePaper paper =
        ChooseQueuePaper(facts("", "", "oe_a4turned_297x210mm",
                               {{{"oe_a4turned_297x210mm"}, 29700, 21000, 100, 200, 300, 400}}));
    const QMarginsF margins = paper.page.margins(QPageLayout::Millimeter);
    EXPECT_NEAR(margins.left(), 4, 0.05);
    EXPECT_NEAR(margins.top(), 1, 0.05);
    EXPECT_NEAR(margins.right(), 2, 0.05);
    EXPECT_NEAR(margins.bottom(), 3, 0.05);
}

// The size is read from the name alone: a PWG name, a PPD name, Custom.WxHmm or a custom_ name. A
// driver-only name like X80MMY297MM, or an empty one, gives 0 x 0.
TEST(QueuePaper, SizeNamesInEveryFormCupsKnows) {
    struct Case {
        const char* name;
        int width, length;
    } cases[] = {
        {"iso_a5_148x210mm", 14800, 21000},   {"A5", 14800, 21000},
        {"Custom.80x200mm", 8000, 20000},     {"custom_80.08x297.04mm_80.08x297.04mm", 8008, 29704},
        {"Letter", 21590, 27940},
        {"X80MMY297MM", 0, 0},                {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Results are in hundredths of a millimetre. For example, Custom.80x200mm gives 8000 x
        // 20000, and Letter gives 8.5 x 11 inches at 2540 per inch.
        const QSize size = platform::SizeOfPaperName(QString::fromLatin1(c.name));
        EXPECT_EQ(size.width(), c.width);
        EXPECT_EQ(size.height(), c.length);
    }
}
