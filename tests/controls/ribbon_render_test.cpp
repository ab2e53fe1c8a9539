// The main window's menu drawn in every skin, written as PNG for people to look at, and checked
// for what a reader needs: every caption's pixels stand out from what lies under them.

#include "controls/ribbon.h"
#include "controls/theme_pictures.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using controls::OKVRibbon;
using A = controls::PieceArrayId;

// Menu icons of the main window's sizes (32 x 32, two of 33 x 33, one of 32 x 31).
QList<QPixmap> MenuIcons() {
    QList<QPixmap> icons;
    const QSize sizes[] = {{32, 32}, {32, 32}, {33, 33}, {33, 33}, {32, 32}, {32, 31}, {32, 32}};
    const QColor colours[] = {Qt::darkGreen, Qt::darkCyan, Qt::darkBlue, Qt::darkMagenta,
                              Qt::darkRed, QColor(200, 120, 0), Qt::darkGray};
    for (int i = 0; i < 29; ++i) icons.append(QPixmap(16, 16));
    for (int i = 0; i < 7; ++i) {
        QPixmap icon(sizes[i]);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colours[i]);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(2, 2, sizes[i].width() - 4, sizes[i].height() - 4), 6, 6);
        icons.append(icon);
    }
    return icons;
}

// How many pixels of a piece's box are close to a colour.
int PixelsNear(const QImage& image, const controls::Piece& piece, QColor colour) {
    int count = 0;
    const QRect box = QRect(int(piece.left / 15), int(piece.top / 15), int(piece.width / 15) + 1,
                            int(piece.height / 15) + 1)
                          .intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 90)
                ++count;
        }
    return count;
}

// The menu exactly as the main window builds it.
void FillAsMainWindow(OKVRibbon& ribbon, int theme) {
    ribbon.SetTheme(theme);
    ribbon.SetImageList(MenuIcons());
    ribbon.SetButtonCenter(false);
    ribbon.AddTab("1", "MENU");
    ribbon.AddCat("1", "1", "DATA", false);
    ribbon.AddCat("2", "1", "PEMBAYARAN", false);
    ribbon.AddCat("3", "1", "KAS", false);
    ribbon.AddButton("siswa", "1", "DATA SISWA", 30);
    ribbon.AddButton("kelas", "1", "DATA KELAS", 31);
    ribbon.AddButton("akun", "1", "DATA AKUN", 32);
    ribbon.AddButton("akuntagihan", "1", "AKUN TAGIHAN", 33);
    ribbon.AddButton("tagihan", "2", "DAFTAR TAGIHAN", 34);
    ribbon.AddButton("pembayaran", "2", "PEMBAYARAN", 35);
    ribbon.AddButton("kas", "3", "JURNAL KAS", 36);
    ribbon.Refresh();
}

TEST(RibbonRender, MainWindowMenuInEverySkin) {
    const QString folder = testing_support::TestOutputFolder("ribbon");
    for (int theme = 0; theme < controls::kSkinCount; ++theme) {
        OKVRibbon ribbon;
        ribbon.resize(900, 116);
        FillAsMainWindow(ribbon, theme);
        const QImage image = ribbon.grab().toImage();
        const QString name = controls::SkinOf(theme)->name.toLower();
        ASSERT_TRUE(image.save(QDir(folder).filePath("menu-" + name + ".png")));
        EXPECT_EQ(image.height(), 116);
        // Every caption is drawn: its box holds pixels of the caption's own colour.
        for (A array : {A::Tab_caption, A::Cat_Caption, A::Button_Caption}) {
            for (const auto& [element, piece] : ribbon.Pieces().All(array)) {
                if (!piece.visible) continue;
                EXPECT_GT(PixelsNear(image, piece, piece.textColor.ToQColor()), 3)
                    << name.toStdString() << " " << piece.text.toStdString();
            }
        }
    }
}

// The looks under the pointer: a hovered button in its lit category, a hovered second tab, and
// a category's dialog launcher.
TEST(RibbonRender, HoverLooksInEverySkin) {
    const QString folder = testing_support::TestOutputFolder("ribbon");
    for (int theme = 0; theme < controls::kSkinCount; ++theme) {
        OKVRibbon ribbon;
        ribbon.resize(900, 116);
        FillAsMainWindow(ribbon, theme);
        ribbon.AddTab("2", "LAPORAN");
        ribbon.AddCat("4", "1", "PENGATURAN", true);
        ribbon.Refresh();
        auto moveTo = [&](A array, int element) {
            const controls::Piece& piece = *ribbon.Pieces().Find(array, element);
            const QPointF at((piece.left + piece.width / 2) / 15, (piece.top + piece.height / 2) / 15);
            QMouseEvent move(QEvent::MouseMove, at, ribbon.mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&ribbon, &move);
        };
        moveTo(A::TabMouse, 1);
        QImage tabs = ribbon.grab().toImage();
        moveTo(A::ButMouse, 2);
        QImage button = ribbon.grab().toImage();
        moveTo(A::Cat_Dlg, 3);
        moveTo(A::Cat_Dlg_on, 3);
        QImage launcher = ribbon.grab().toImage();
        QImage sheet(900, 3 * 116, QImage::Format_RGB32);
        QPainter painter(&sheet);
        painter.drawImage(0, 0, tabs);
        painter.drawImage(0, 116, button);
        painter.drawImage(0, 232, launcher);
        painter.end();
        const QString name = controls::SkinOf(theme)->name.toLower();
        ASSERT_TRUE(sheet.save(QDir(folder).filePath("hover-" + name + ".png")));
    }
}

}  // namespace
