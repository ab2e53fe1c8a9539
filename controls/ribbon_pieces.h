#pragma once
// Everything the ribbon shows is a piece: a picture or a transparent text label, placed in twips
// from the ribbon's top-left corner. Pieces of one kind form an array indexed by element number;
// element 0 is the array's template, and new elements start as hidden copies of it. The pieces are
// stacked: bringing one to the front puts it above every other piece of the ribbon.

#include "controls/color.h"
#include "controls/twips.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace controls {

// Measures a label's text in its font, in twips (one line per line of the text). Tests put their
// own in place of the font's so that layout figures are exact.
using TextMeasure = std::function<QSizeF(const QString& text, const QFont& font)>;
QSizeF MeasureWithFontMetrics(const QString& text, const QFont& font);

enum class PieceArrayId {
    // a tab
    Tab_left, Tab_center, Tab_right, Tab_left_over, Tab_center_over, Tab_right_over, Tab_caption,
    TabMouse,
    // a category
    Cat_Left_off, Cat_Center_off, Cat_Right_off, Cat_Left_on, Cat_Center_on, Cat_Right_on,
    Cat_Caption, CatMouse, Cat_Dlg, Cat_Dlg_on, Cat_Dlg_over,
    // a button
    Button_left, Button_center, Button_right, Button_left_over, Button_center_over,
    Button_right_over, Button_Caption, Button_Icon, Glip_on, Glip_off, ButMouse,
    // the bar's background: single pieces
    Barra2, BarraLeft, BarraRight,
};
inline constexpr int kPieceArrayCount = int(PieceArrayId::BarraRight) + 1;

enum class PieceKind {
    StretchedPicture,  // the picture fills the piece's box
    NaturalPicture,    // the box takes the picture's size
    AutoSizeLabel,     // the box takes the text's size
    HitZone,           // a label without text: receives the mouse, shows nothing
};

struct Piece {
    PieceKind kind = PieceKind::HitZone;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    QImage picture;
    QString text;
    Color textColor = kBlack;
    QFont font;
    QString tag;
    QString toolTip;
    quint64 stackOrder = 0;  // higher lies above

    bool Contains(QPointF twips) const {
        return twips.x() >= left && twips.x() < left + width && twips.y() >= top &&
               twips.y() < top + height;
    }
};

class RibbonPieces {
public:
    using Elements = std::map<int, Piece>;

    RibbonPieces();

    // Element 0 of every array exists from the start; a single piece is element 0 of its array.
    Piece& Template(PieceArrayId array) { return arrays_[Index(array)].at(0); }
    const Piece* Find(PieceArrayId array, int element) const;
    Piece* Find(PieceArrayId array, int element);
    const Elements& All(PieceArrayId array) const { return arrays_[Index(array)]; }
    int HighestElement(PieceArrayId array) const { return arrays_[Index(array)].rbegin()->first; }

    // A hidden copy of the template, above every piece.
    Piece& Create(PieceArrayId array, int element);
    // Removing element 0, or one that does not exist, does nothing.
    void Remove(PieceArrayId array, int element);
    void BringToFront(PieceArrayId array, int element);

    // Setting a piece's picture or text resizes it when its kind says so.
    void SetPicture(Piece& piece, const QImage& picture) const;
    void SetText(Piece& piece, const QString& text) const;
    void SetTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }

    struct Located {
        PieceArrayId array;
        int element;
    };
    // The topmost visible piece under a point in twips, if any.
    bool TopmostAt(QPointF twips, Located* found) const;
    // Every visible piece, from the bottom of the stack to the top.
    std::vector<std::pair<Located, const Piece*>> VisibleInStackOrder() const;

private:
    static int Index(PieceArrayId array) { return int(array); }
    std::array<Elements, kPieceArrayCount> arrays_;
    quint64 nextStackOrder_ = 1;
    TextMeasure measure_ = MeasureWithFontMetrics;
};

}  // namespace controls
