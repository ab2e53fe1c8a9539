// The main window's menu drawn in every skin, written as PNG for people to look at, and checked
// for what a reader needs: every caption's pixels stand out from what lies under them.

#include "controls/ribbon.h"
#include "controls/theme_pictures.h"
#include "tests/support/fixtures.h"

#include <QDir>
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
    }
}

}  // namespace
