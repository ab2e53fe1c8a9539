/*
 * Draws every picture in code with QPainter: each design function paints in a 32-unit grid, and
 * drawn() scales that grid onto a transparent pixmap of the wanted size. Most helper shapes leave
 * their pen, brush and font set on the painter, so each shape sets what it needs before it draws.
 * A table pairs menu numbers 30 to 36 with a pixel size and a design. MenuPicture searches that
 * table, and MenuImageList asks for numbers 1 to 36, so the unlisted numbers come back as null
 * pixmaps. The decorative mark is drawn straight in pixels, without the grid.
 */
#include "resources/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace resources {
namespace {

using Drawing = std::function<void(QPainter&)>;

// Draws on a transparent picture whose painter works in a 32 x 32 design grid, whatever the size.
QPixmap drawn(int width, int height, const Drawing& draw) {
    QPixmap picture(width, height);
    // A new QPixmap's contents are undefined, so it is cleared first; otherwise whatever lay in
    // its memory would show around the shapes.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Sizes other than 32 stretch the grid: 33 x 33 scales both axes by 1.03125, while 32 x 31
    // keeps x at 1 and squeezes y to 0.96875.
    painter.scale(width / 32.0, height / 32.0);
    draw(painter);
    return picture;
}

// The gradient runs down the y axis in the painter's current coordinates, so top and bottom use
// the units of the shape it fills and follow that shape's translation and scale.
QLinearGradient vertical(qreal top, qreal bottom, const QColor& light, const QColor& dark) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    return gradient;
}

QPen outline(const QColor& color, qreal width = 1.0) {
    QPen pen(color, width);
    // Round caps also make drawPoint paint a round dot as wide as the pen, which the bill list
    // uses for its bullets.
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void person(QPainter& p, qreal x, qreal y, qreal scale, const QColor& light, const QColor& dark) {
    // save and restore keep the translation and scale local, so the caller's later shapes stay in
    // the plain grid; at scale 0.8 the 32-unit figure covers 25.6 units.
    p.save();
    p.translate(x, y);
    p.scale(scale, scale);
    p.setPen(outline(dark.darker(130)));
    p.setBrush(vertical(0, 30, light, dark));
    QPainterPath body;
    body.moveTo(4, 30);
    body.cubicTo(4, 20, 9, 17, 16, 17);
    body.cubicTo(23, 17, 28, 20, 28, 30);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(vertical(3, 16, QColor(255, 224, 189), QColor(226, 170, 120)));
    p.setPen(outline(QColor(150, 100, 60)));
    p.drawEllipse(QRectF(10, 3, 12, 13));
    p.restore();
}

// Draws count horizontal rules, step apart, and leaves the 1.5-wide pen set; top 8, step 4 and
// count 4 give rules at y 8, 12, 16 and 20.
void textLines(QPainter& p, qreal left, qreal right, qreal top, qreal step, int count,
               const QColor& color) {
    p.setPen(outline(color, 1.5));
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

void coin(QPainter& p, const QRectF& box) {
    p.setPen(outline(QColor(160, 110, 0)));
    p.setBrush(vertical(box.top(), box.bottom(), QColor(255, 236, 120), QColor(230, 160, 20)));
    p.drawEllipse(box);
    QFont font(QStringLiteral("DejaVu Sans"));
    // The text follows the coin's size: a box 14 high gives int(6.3) = 6 pixels in grid units,
    // which the painter's scale then enlarges.
    font.setPixelSize(int(box.height() * 0.45));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(140, 90, 0));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("Rp"));
}

// A sheet of paper with a folded corner.
void sheet(QPainter& p, const QRectF& box, const QColor& paper) {
    // The top-right corner is cut 6 units each way, and the triangle below fills that cut as the
    // fold, drawn with the same pen.
    QPainterPath path;
    path.moveTo(box.left(), box.top());
    path.lineTo(box.right() - 6, box.top());
    path.lineTo(box.right(), box.top() + 6);
    path.lineTo(box.right(), box.bottom());
    path.lineTo(box.left(), box.bottom());
    path.closeSubpath();
    p.setPen(outline(QColor(110, 120, 140)));
    p.setBrush(vertical(box.top(), box.bottom(), Qt::white, paper));
    p.drawPath(path);
    p.setBrush(QColor(200, 205, 215));
    QPainterPath fold;
    fold.moveTo(box.right() - 6, box.top());
    fold.lineTo(box.right() - 6, box.top() + 6);
    fold.lineTo(box.right(), box.top() + 6);
    fold.closeSubpath();
    p.drawPath(fold);
}

void studentPicture(QPainter& p) {
    // The green figure is drawn second, lower and further left, so it covers part of the blue one.
    person(p, 6, 2, 0.8, QColor(120, 170, 240), QColor(30, 80, 170));
    person(p, 0, 6, 0.8, QColor(110, 200, 120), QColor(30, 120, 50));
}

void classPicture(QPainter& p) {
    p.setPen(outline(QColor(110, 70, 30), 1.5));
    p.setBrush(vertical(3, 22, QColor(60, 130, 80), QColor(20, 80, 45)));
    p.drawRoundedRect(QRectF(2, 3, 28, 19), 1.5, 1.5);
    p.setPen(outline(QColor(235, 245, 235), 1.2));
    p.drawLine(QPointF(6, 8), QPointF(19, 8));
    p.drawLine(QPointF(6, 12), QPointF(24, 12));
    p.drawLine(QPointF(6, 16), QPointF(15, 16));
    p.setPen(outline(QColor(110, 70, 30), 2));
    p.drawLine(QPointF(9, 22), QPointF(6, 30));
    p.drawLine(QPointF(23, 22), QPointF(26, 30));
}

void accountPicture(QPainter& p) {
    p.setPen(outline(QColor(90, 20, 20)));
    p.setBrush(vertical(2, 30, QColor(200, 70, 60), QColor(120, 25, 25)));
    p.drawRoundedRect(QRectF(6, 2, 21, 28), 2, 2);
    p.setBrush(QColor(90, 20, 20));
    p.drawRect(QRectF(6, 2, 4, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 235, 210));
    p.drawRect(QRectF(13, 7, 11, 6));
    coin(p, QRectF(15, 17, 15, 14));
}

void feeAccountPicture(QPainter& p) {
    sheet(p, QRectF(3, 1, 22, 29), QColor(225, 232, 245));
    textLines(p, 7, 20, 8, 4, 4, QColor(90, 120, 180));
    coin(p, QRectF(16, 17, 15, 14));
}

void billListPicture(QPainter& p) {
    p.setPen(outline(QColor(110, 75, 40)));
    p.setBrush(vertical(2, 31, QColor(205, 160, 100), QColor(150, 100, 50)));
    p.drawRoundedRect(QRectF(4, 3, 25, 29), 2, 2);
    sheet(p, QRectF(7, 6, 19, 23), QColor(240, 240, 240));
    p.setPen(outline(QColor(120, 120, 130)));
    p.setBrush(vertical(0, 6, QColor(230, 230, 235), QColor(150, 150, 160)));
    p.drawRoundedRect(QRectF(11, 1, 11, 6), 1.5, 1.5);
    for (int i = 0; i < 4; ++i) {
        qreal y = 12 + i * 4.5;
        // Rows fall at y 12, 16.5, 21 and 25.5; only the first bullet is green.
        p.setPen(outline(i == 0 ? QColor(40, 150, 60) : QColor(200, 60, 50), 1.6));
        p.drawPoint(QPointF(11, y));
        p.setPen(outline(QColor(90, 90, 110), 1.3));
        p.drawLine(QPointF(14, y), QPointF(23, y));
    }
}

void paymentPicture(QPainter& p) {
    p.save();
    // The note is drawn centred on the origin and turned 12 degrees about (16, 14); restoring
    // before the coins keeps them upright.
    p.translate(16, 14);
    p.rotate(-12);
    p.setPen(outline(QColor(30, 100, 50)));
    p.setBrush(vertical(-8, 8, QColor(150, 220, 150), QColor(60, 160, 80)));
    p.drawRoundedRect(QRectF(-15, -8, 30, 16), 2, 2);
    p.setBrush(QColor(225, 245, 225));
    p.drawEllipse(QRectF(-5, -5, 10, 10));
    p.restore();
    coin(p, QRectF(1, 16, 14, 14));
    coin(p, QRectF(10, 18, 13, 13));
}

void cashJournalPicture(QPainter& p) {
    p.setPen(outline(QColor(40, 60, 110)));
    p.setBrush(vertical(4, 30, QColor(110, 150, 220), QColor(40, 70, 150)));
    p.drawRoundedRect(QRectF(1, 4, 30, 25), 2, 2);
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(3, 6, 12.5, 21));
    // The pages leave a 1-unit gap from x 15.5 to 16.5, where the cover shows between them.
    p.drawRect(QRectF(16.5, 6, 12.5, 21));
    textLines(p, 5, 13.5, 10, 3.5, 5, QColor(40, 150, 60));
    textLines(p, 18.5, 27, 10, 3.5, 5, QColor(200, 60, 50));
}

void applicationPicture(QPainter& p) {
    p.setPen(outline(QColor(20, 50, 110)));
    p.setBrush(vertical(1, 31, QColor(120, 165, 230), QColor(30, 70, 150)));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(3, 3, 26, 12), 5, 5);
    coin(p, QRectF(6, 6, 20, 20));
}

// Pairs a menu number with the pixel size it is drawn at and the design function that paints it.
struct MenuPictureDesign {
    int number;
    int width;
    int height;
    void (*draw)(QPainter&);
};

constexpr MenuPictureDesign kMenuPictures[] = {
    {30, 32, 32, studentPicture},   {31, 32, 32, classPicture},
    {32, 33, 33, accountPicture},   {33, 33, 33, feeAccountPicture},
    {34, 32, 32, billListPicture},  {35, 32, 31, paymentPicture},
    {36, 32, 32, cashJournalPicture},
};

// The length of the menu image list; numbers 1 to 29 have no design and give null pixmaps.
constexpr int kImageListSize = 36;

}  // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    // Each size is a separate rendering, so QIcon can use the closest one instead of scaling a
    // single pixmap.
    for (int size : {16, 32, 48, 64}) icon.addPixmap(drawn(size, size, applicationPicture));
    return icon;
}

QPixmap MenuPicture(int number) {
    for (const MenuPictureDesign& design : kMenuPictures)
        if (design.number == number) return drawn(design.width, design.height, design.draw);
    return {};
}

QList<QPixmap> MenuImageList() {
    QList<QPixmap> list;
    // List position i holds number i + 1, so position 29 holds the student picture.
    for (int number = 1; number <= kImageListSize; ++number) list << MenuPicture(number);
    return list;
}

QPixmap DecorativeMark() {
    // Drawn at the mark's size on screen (2535 x 2415 twips), so stretching changes nothing.
    QPixmap picture(169, 161);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(231, 120, 23));
    // The orange square is painted first, so the yellow one, drawn second and offset up and to the
    // left, covers their overlap.
    painter.drawRect(QRect(44, 40, 110, 110));
    painter.setBrush(QColor(255, 245, 0));
    painter.drawRect(QRect(15, 11, 100, 100));
    return picture;
}

}  // namespace resources
