/*
 * Keeps the ribbon's pieces as one map of elements per array, with element 0 of each array as its
 * template. The constructor builds every template from a fixed design table and gives each one a
 * stack position. Create copies a template, Remove deletes elements, and BringToFront restacks
 * them. Hit testing and painting then read the stack position that all of these share through one
 * counter. SetPicture and SetText resize a piece when its kind takes its size from its content.
 */
#include "controls/ribbon_pieces.h"

#include "controls/paint_helpers.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace controls {

namespace {

// Turns CRLF into LF first so that a Windows line break counts as one break. Empty text still
// yields one empty line, so it measures one line high.
QStringList CaptionLines(const QString& text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return unified.split(QLatin1Char('\n'));
}

// The captions' font at a fixed pixel size, so that twips stay 15 to a pixel on any screen.
QFont CaptionFont(double points) {
    QFont font = InstalledFont(QFont(QStringLiteral("Verdana")));
    // Adding 0.5 before truncating rounds a positive size to the nearest pixel.
    font.setPixelSize(int(points * kControlDpi / 72.0 + 0.5));
    return font;
}

// One row of the template table: the array, its kind and its starting box in twips. The top comes
// from Piece's default of 0.
struct TemplateDesign {
    PieceArrayId array;
    PieceKind kind;
    double left, width, height;
};

}  // namespace

QSizeF MeasureWithFontMetrics(const QString& text, const QFont& font) {
    QFontMetrics metrics(font);
    const QStringList lines = CaptionLines(text);
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    return QSizeF(width * kTwipsPerPixel, metrics.height() * lines.size() * kTwipsPerPixel);
}

RibbonPieces::RibbonPieces() {
    using A = PieceArrayId;
    using K = PieceKind;
    // The bar's background lies under everything, so it is stacked first.
    static const TemplateDesign designs[] = {
        {A::Barra2, K::StretchedPicture, 0, 405, 2130},
        {A::BarraLeft, K::NaturalPicture, 0, 165, 2130},
        {A::BarraRight, K::StretchedPicture, 480, 165, 2130},
        {A::Tab_left, K::StretchedPicture, 0, 150, 360},
        {A::Tab_center, K::StretchedPicture, 0, 270, 360},
        {A::Tab_right, K::StretchedPicture, 0, 150, 360},
        {A::Tab_left_over, K::StretchedPicture, 0, 150, 360},
        {A::Tab_center_over, K::StretchedPicture, 0, 270, 360},
        {A::Tab_right_over, K::StretchedPicture, 0, 150, 360},
        {A::Tab_caption, K::AutoSizeLabel, 0, 690, 240},
        {A::TabMouse, K::HitZone, 0, 735, 360},
        {A::Cat_Left_off, K::StretchedPicture, 0, 60, 1335},
        {A::Cat_Center_off, K::StretchedPicture, 0, 75, 1335},
        {A::Cat_Right_off, K::StretchedPicture, 0, 75, 1335},
        {A::Cat_Left_on, K::StretchedPicture, 0, 60, 1335},
        {A::Cat_Center_on, K::StretchedPicture, 0, 60, 1335},
        {A::Cat_Right_on, K::StretchedPicture, 0, 75, 1335},
        {A::Cat_Caption, K::AutoSizeLabel, 0, 630, 240},
        {A::CatMouse, K::HitZone, 0, 375, 1350},
        {A::Cat_Dlg, K::NaturalPicture, 0, 225, 210},
        {A::Cat_Dlg_on, K::NaturalPicture, 0, 225, 210},
        {A::Cat_Dlg_over, K::NaturalPicture, 0, 225, 210},
        {A::Button_left, K::NaturalPicture, 0, 45, 990},
        {A::Button_center, K::StretchedPicture, 0, 735, 990},
        {A::Button_right, K::NaturalPicture, 0, 45, 990},
        {A::Button_left_over, K::NaturalPicture, 0, 45, 990},
        {A::Button_center_over, K::StretchedPicture, 0, 735, 990},
        {A::Button_right_over, K::NaturalPicture, 0, 45, 990},
        {A::Button_Caption, K::AutoSizeLabel, 0, 510, 180},
        {A::Button_Icon, K::NaturalPicture, 0, 615, 495},
        {A::Glip_on, K::NaturalPicture, 0, 75, 60},
        {A::Glip_off, K::NaturalPicture, 0, 75, 60},
        {A::ButMouse, K::HitZone, 0, 375, 990},
    };
    // Table order becomes stack order: the first row gets 1 and each later row lies above the ones
    // before it. Because no piece ever gets 0, TopmostAt can use 0 to mean nothing was found.
    for (const TemplateDesign& design : designs) {
        Piece piece;
        piece.kind = design.kind;
        piece.left = design.left;
        piece.width = design.width;
        piece.height = design.height;
        piece.stackOrder = nextStackOrder_++;
        // Only the three bar-background templates start out visible; every other template stays
        // hidden.
        const bool bar = design.array == A::Barra2 || design.array == A::BarraLeft ||
                         design.array == A::BarraRight;
        piece.visible = bar;
        arrays_[Index(design.array)].emplace(0, piece);
    }
    // Fonts are set after the loop because Template reads element 0, which exists only once it has
    // been emplaced.
    Template(A::Tab_caption).font = CaptionFont(9.75);
    Template(A::Cat_Caption).font = CaptionFont(9.75);
    Template(A::Button_Caption).font = CaptionFont(6.75);
}

const Piece* RibbonPieces::Find(PieceArrayId array, int element) const {
    const Elements& elements = arrays_[Index(array)];
    auto it = elements.find(element);
    return it == elements.end() ? nullptr : &it->second;
}

Piece* RibbonPieces::Find(PieceArrayId array, int element) {
    Elements& elements = arrays_[Index(array)];
    auto it = elements.find(element);
    return it == elements.end() ? nullptr : &it->second;
}

Piece& RibbonPieces::Create(PieceArrayId array, int element) {
    Elements& elements = arrays_[Index(array)];
    // Element 0 is always present, because Remove refuses it. The copy carries the template's
    // picture, text, font and box.
    Piece copy = elements.at(0);
    copy.visible = false;
    copy.stackOrder = nextStackOrder_++;
    // An element already stored under this number is replaced, and the replacement is put at the
    // top of the stack.
    return elements.insert_or_assign(element, copy).first->second;
}

void RibbonPieces::Remove(PieceArrayId array, int element) {
    // Erasing a number that has no element does nothing.
    if (element != 0) arrays_[Index(array)].erase(element);
}

void RibbonPieces::BringToFront(PieceArrayId array, int element) {
    if (Piece* piece = Find(array, element)) piece->stackOrder = nextStackOrder_++;
}

void RibbonPieces::SetPicture(Piece& piece, const QImage& picture) const {
    piece.picture = picture;
    // A null picture leaves the box as it is, and stretched pictures keep their box in every case.
    if (piece.kind == PieceKind::NaturalPicture && !picture.isNull()) {
        piece.width = picture.width() * kTwipsPerPixel;
        piece.height = picture.height() * kTwipsPerPixel;
    }
}

void RibbonPieces::SetText(Piece& piece, const QString& text) const {
    piece.text = text;
    if (piece.kind == PieceKind::AutoSizeLabel) {
        // Measuring goes through measure_, which is MeasureWithFontMetrics unless SetTextMeasure
        // replaced it.
        const QSizeF size = measure_(text, piece.font);
        piece.width = size.width();
        piece.height = size.height();
    }
}

bool RibbonPieces::TopmostAt(QPointF twips, Located* found) const {
    // Stack orders are never reused, so the strict comparison picks exactly one piece. When no
    // piece matches, `found` is left untouched.
    quint64 best = 0;
    for (int a = 0; a < kPieceArrayCount; ++a) {
        for (const auto& [element, piece] : arrays_[a]) {
            if (piece.visible && piece.stackOrder > best && piece.Contains(twips)) {
                best = piece.stackOrder;
                *found = Located{PieceArrayId(a), element};
            }
        }
    }
    return best != 0;
}

std::vector<std::pair<RibbonPieces::Located, const Piece*>> RibbonPieces::VisibleInStackOrder()
    const {
    std::vector<std::pair<Located, const Piece*>> visible;
    for (int a = 0; a < kPieceArrayCount; ++a)
        for (const auto& [element, piece] : arrays_[a])
            if (piece.visible) visible.push_back({Located{PieceArrayId(a), element}, &piece});
    // Every stack order is distinct, so the sorted result never depends on which array a piece
    // came from.
    std::sort(visible.begin(), visible.end(), [](const auto& x, const auto& y) {
        return x.second->stackOrder < y.second->stackOrder;
    });
    return visible;
}

}  // namespace controls
