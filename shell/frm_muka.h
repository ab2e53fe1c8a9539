#pragma once
// FrmMuka: the home screen inside the main window. The application title with a decorative mark
// on the ribbon theme's background, an optional wallpaper over them, and a clock at the top right.

#include <QPixmap>
#include <QWidget>

#include "core/read_retry.h"
#include "forms/single_window.h"

class QLabel;
class QTimer;

namespace shell {

inline constexpr auto kWallpaperFileName = "wallpaper.jpg";
// A wallpaper bigger than this (none is; a photograph from a camera is a few megabytes) is left
// out, as one that is no regular file is.
inline constexpr qint64 kMaxWallpaperBytes = qint64(32) << 20;

// Where the home screen's elements go, in twips, for a window of `width` x `height`.
struct HomeScreenLayout {
    float titleLeft, titleTop;
    float markLeft, markTop;
    float clockLeft, clockTop;
};
struct HomeScreenSizes {
    float width, height;            // the window
    float titleWidth, titleHeight;  // the title label, sized to its text
    float markWidth, markHeight;
    float clockWidth;
};
// The title's centre at five twelfths of the width and half the height, the mark's middle on the
// title's left edge, the clock's right edge on the window's right edge, 240 twips from the top.
HomeScreenLayout LayOutHomeScreen(const HomeScreenSizes& sizes);

class FrmMuka : public QWidget, public forms::SingleWindow<FrmMuka> {
    Q_OBJECT

public:
    // Brings the home screen to the front with the focus, creating and loading it first when it
    // is not open.
    static void SetFocus();

    QLabel* LblLihatSekarang = nullptr;  // the clock
    QLabel* Image1 = nullptr;            // the wallpaper
    QLabel* TxtJudul = nullptr;          // the title
    QLabel* imgKotak = nullptr;          // the decorative mark
    QTimer* TimerJam = nullptr;

    // The title rule applied to the title, waiting only a moment for a file another program
    // holds: then the title stays as it was (as the home screen last read it, when loaded anew),
    // its tooltip says why, and the rule runs again by itself.
    void MenampilkanTitleBar();
    void bacaJUDULini();
    void AturBackground();
    void AturPenampilanJam();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class forms::SingleWindow<FrmMuka>;
    FrmMuka();
    void Load();
    void Form_Activate();
    void PlaceClock();
    // The layout of a resize: the clock, the wallpaper, the title and its mark.
    void LayOut();

    core::ReadRetry titleRetry_{[this] { MenampilkanTitleBar(); }};  // while the file is held
    QColor backColor_;
    QPixmap picture_;
};

}  // namespace shell
