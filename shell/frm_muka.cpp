/*
 * Draws the home screen shown as a child window of the main window's document area. It fills with
 * a background colour and the ribbon's picture, covers itself with a scaled wallpaper, centres a
 * title with a mark to its left, and keeps a clock at the top right that is updated every 500 ms.
 * Load copies the picture and colour from the main window's ribbon, reads the title and wallpaper,
 * starts the clock and registers as a child. Resizes and activations then re-place the title, mark
 * and clock through LayOutHomeScreen and PlaceClock.
 */
#include "shell/frm_muka.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>

#include "core/text_functions.h"
#include "core/title_rule.h"
#include "platform/clock/clock.h"
#include "platform/process/process.h"
#include "resources/pictures.h"
#include "forms/design.h"
#include "shell/frm_utama.h"
#include "forms/ignore_failures.h"

namespace shell {
namespace {

constexpr int kClockWidth = 3615;
constexpr int kClockHeight = 375;
constexpr int kClockTop = 240;
constexpr int kMarkWidth = 2535;
constexpr int kMarkHeight = 2415;
constexpr int kClockInterval = 500;

QLabel* transparentLabel(QWidget* parent) {
    auto* label = forms::PlainLabel(parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    return label;
}

}  // namespace

// All values are in design units. Example: width 12000, height 9000, a title 2000×400, a mark
// 2535×2415 and a clock width of 3615 give clockLeft 8385, titleLeft (12000−4000)/2 = 4000,
// titleTop 4300, markTop 3292.5 and markLeft 4000−1267.5 = 2732.5. The width/6 term puts the title
// width/12 to the left of true centre.
HomeScreenLayout LayOutHomeScreen(const HomeScreenSizes& s) {
    HomeScreenLayout layout{};
    layout.clockLeft = s.width - s.clockWidth;
    layout.clockTop = float(kClockTop);
    layout.titleLeft = (s.width - (s.width / 6 + s.titleWidth)) / 2;
    layout.titleTop = (s.height - s.titleHeight) / 2;
    layout.markTop = (s.height - s.markHeight) / 2;
    layout.markLeft = layout.titleLeft - s.markWidth / 2;
    return layout;
}

void FrmMuka::SetFocus() {
    FrmMuka* home = Instance();
    // The parent is a QMdiSubWindow only after Load has added the window to the main window;
    // before that, only focus and clock placement happen.
    QMdiSubWindow* child = qobject_cast<QMdiSubWindow*>(home->parentWidget());
    if (child) {
        child->showMaximized();
        if (QMdiArea* area = child->mdiArea()) area->setActiveSubWindow(child);
        child->raise();
    }
    home->setFocus();
    home->Form_Activate();
}

FrmMuka::FrmMuka() {
    setWindowIcon(resources::ApplicationIcon());
    backColor_ = QColor(142, 176, 218);
    setFocusPolicy(Qt::StrongFocus);

    // Stacked from the bottom up: the mark, the title, the wallpaper, the clock.
    imgKotak = forms::PlainLabel(this);
    imgKotak->setPixmap(resources::DecorativeMark());
    imgKotak->setScaledContents(true);
    imgKotak->setFixedSize(forms::Px(kMarkWidth), forms::Px(kMarkHeight));
    imgKotak->setAttribute(Qt::WA_TranslucentBackground);
    // The mark and title stay hidden until LayOut has placed them.
    imgKotak->hide();

    TxtJudul = transparentLabel(this);
    TxtJudul->setText(QStringLiteral("SOFTWARE"));
    TxtJudul->setFont(forms::DesignFont(QStringLiteral("Arial"), 14.25, true));
    forms::SetTextColor(TxtJudul, Qt::white);
    TxtJudul->adjustSize();
    TxtJudul->hide();

    Image1 = transparentLabel(this);
    Image1->setScaledContents(true);

    LblLihatSekarang = transparentLabel(this);
    LblLihatSekarang->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 13.5));
    forms::SetTextColor(LblLihatSekarang, Qt::white);
    LblLihatSekarang->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblLihatSekarang->setFixedSize(forms::Px(kClockWidth), forms::Px(kClockHeight));
    // The clock shows only from the first timer tick, half a second after Load starts the timer.
    LblLihatSekarang->hide();

    TimerJam = new QTimer(this);
    TimerJam->setInterval(kClockInterval);
    // Failures in a tick are ignored, so a failed update skips that tick and the timer keeps
    // running.
    connect(TimerJam, &QTimer::timeout, this, [this] { forms::IgnoringFailures([this] { AturPenampilanJam(); }); });
}

void FrmMuka::Load() {
    FrmUtama* main = FrmUtama::Instance();
    // If either read fails, the window keeps its constructor colour and an empty picture.
    forms::IgnoringFailures([&] { picture_ = main->OKVRibbon1->LoadBackground(); });
    forms::IgnoringFailures([&] { backColor_ = main->OKVRibbon1->BackColor().ToQColor(); });
    MenampilkanTitleBar();
    AturBackground();
    TimerJam->start();
    main->AddChildWindow(this);
    // After AddChildWindow the parent is the subwindow, so activating it re-places the clock.
    if (QWidget* child = parentWidget()) {
        connect(main->DocumentArea(), &QMdiArea::subWindowActivated, this,
                [this, child](QMdiSubWindow* active) {
                    if (active == child) Form_Activate();
                });
    }
}

namespace {
// The title the home screen last read, for a home screen loaded anew while the file is held: the
// title it showed before stays, rather than its design text.
QString& lastTitleRead() {
    static QString title;
    return title;
}
}  // namespace

void FrmMuka::MenampilkanTitleBar() {
    forms::IgnoringFailures([this] {
        const core::TitleReading read = core::ReadTitle(TxtJudul->text());
        if (!read.unread) lastTitleRead() = read.title;
        // The cause where the title is; a file another program holds is read again by itself.
        TxtJudul->setToolTip(read.unread ? core::TitleUnreadText(*read.unread) : QString());
        if (read.unread && read.unread->Busy()) titleRetry_.Start();
        const QString title =
            read.unread && !lastTitleRead().isNull() ? lastTitleRead() : read.title;
        // An unchanged title skips the resize and the relayout.
        if (title == TxtJudul->text()) return;
        TxtJudul->setText(title);
        TxtJudul->adjustSize();
        // A title read later than the load is centred again, as a resize centres it.
        if (isVisible()) LayOut();
    });
}

void FrmMuka::bacaJUDULini() {
    // The title is set without LayOut, so it is centred only at the next resize or relayout.
    TxtJudul->setText(core::TitleFromTitleFile());
    TxtJudul->adjustSize();
}

void FrmMuka::AturBackground() {
    const std::optional<QByteArray> bytes = platform::ReadSmallFile(
        platform::ProgramFile(QString::fromLatin1(kWallpaperFileName)), kMaxWallpaperBytes);
    QPixmap wallpaper;
    // When no bytes come back or they don't decode, Image1 keeps whatever pixmap it had.
    if (bytes && wallpaper.loadFromData(*bytes)) Image1->setPixmap(wallpaper);
}

void FrmMuka::AturPenampilanJam() {
    LblLihatSekarang->setText(core::DayDateTimeText(platform::Now()));
    LblLihatSekarang->show();
}

void FrmMuka::PlaceClock() {
    // The same placement as LayOutHomeScreen's clockLeft and clockTop: the widget width minus the
    // clock width, converted through design units and back.
    LblLihatSekarang->move(forms::Px(forms::Twips(width()) - kClockWidth), forms::Px(kClockTop));
}

void FrmMuka::Form_Activate() { PlaceClock(); }

void FrmMuka::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColor_);
    // The picture is drawn at its own size from the top-left corner, not scaled.
    if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
}

void FrmMuka::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void FrmMuka::LayOut() {
    // The mark and title are hidden while they move and shown again at their new places.
    imgKotak->hide();
    TxtJudul->hide();
    Image1->setGeometry(0, 0, width(), height());
    const HomeScreenLayout layout = LayOutHomeScreen(
        {float(forms::Twips(width())), float(forms::Twips(height())), float(forms::Twips(TxtJudul->width())),
         float(forms::Twips(TxtJudul->height())), float(kMarkWidth), float(kMarkHeight),
         float(kClockWidth)});
    PlaceClock();
    TxtJudul->move(forms::Px(layout.titleLeft), forms::Px(layout.titleTop));
    imgKotak->move(forms::Px(layout.markLeft), forms::Px(layout.markTop));
    imgKotak->show();
    TxtJudul->show();
}

}  // namespace shell
