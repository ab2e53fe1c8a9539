#include "shell/frm_utama.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <map>
#include <utility>

#include "core/connection.h"
#include "core/globals.h"
#include "core/regional_settings.h"
#include "core/title_rule.h"
#include "resources/pictures.h"
#include "shell/frm_login.h"
#include "shell/frm_logout.h"
#include "shell/frm_muka.h"
#include "forms/ignore_failures.h"
#include "shell/menu.h"

namespace shell {
namespace {

std::map<QString, FrmUtama::TaskWindowFocus>& taskWindows() {
    static std::map<QString, FrmUtama::TaskWindowFocus> table;
    return table;
}

bool isMenuKey(const QString& key) {
    for (const MenuButton& button : kMenuButtons)
        if (key == QLatin1String(button.key)) return true;
    return false;
}

}  // namespace

// The document area: the main window's picture, centred on its back colour, behind the child
// windows, as a multiple-document window shows its picture.
class PictureArea final : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    void SetPicture(const QPixmap& picture) {
        picture_ = picture;
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QMdiArea::paintEvent(event);
        if (picture_.isNull()) return;
        const QSize size = picture_.deviceIndependentSize().toSize();
        QPainter painter(viewport());
        painter.drawPixmap(QRect(QPoint((viewport()->width() - size.width()) / 2,
                                        (viewport()->height() - size.height()) / 2),
                                 size),
                           picture_);
    }

private:
    QPixmap picture_;
};

void FrmUtama::SetTaskWindow(const QString& key, TaskWindowFocus setFocus) {
    taskWindows()[key] = std::move(setFocus);
}

void FrmUtama::ClearTaskWindows() { taskWindows().clear(); }

void FrmUtama::Show() {
    FrmUtama* window = Instance();
    // Without a window manager to maximise it, the window still covers the screen.
    if (!window->isVisible()) window->setGeometry(window->screen()->availableGeometry());
    window->showMaximized();
    window->activateWindow();
}

FrmUtama::FrmUtama() {
    setWindowTitle(QStringLiteral("-"));
    setWindowIcon(resources::ApplicationIcon());
    OKVRibbon1 = new controls::OKVRibbon(this);
    setMenuWidget(OKVRibbon1);
    documentArea_ = new PictureArea(this);
    documentArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    documentArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    documentArea_->setBackground(backColor_);
    setCentralWidget(documentArea_);
    connect(OKVRibbon1, &controls::OKVRibbon::ButtonClick, this, &FrmUtama::OKVRibbon1_ButtonClick);
    // The program becomes active again when the user comes back from another program; the
    // window that gets the focus then is told after this, and the focus moving on ends it.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { backFromOtherProgram_ = state == Qt::ApplicationActive; });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { backFromOtherProgram_ = false; });
}

void FrmUtama::Load() {
    LogoutOnClose = 1;
    // What follows reads on its own and reads again by itself (the rights, the title): the
    // opening waits only a moment for a file another program holds, and keeps the connection
    // open before it, or leaves none; either way no right is read, so none is granted.
    core::OpenConnection(core::OpeningWait::Moment);
    forms::IgnoringFailures([] { core::ForceEnglishUS(); });
    forms::IgnoringFailures([this] { OKVRibbon1->SetTheme(1); });
    forms::IgnoringFailures([this] {
        picture_ = OKVRibbon1->LoadBackground();
        documentArea_->SetPicture(picture_);
    });
    forms::IgnoringFailures([this] {
        backColor_ = OKVRibbon1->BackColor().ToQColor();
        documentArea_->setBackground(backColor_);
    });
    OKVRibbon1->SetImageList(resources::MenuImageList());
    OKVRibbon1->SetButtonCenter(false);
    forms::IgnoringFailures([this] {
        OKVRibbon1->AddTab(QString::fromLatin1(kMenuTabKey), QString::fromLatin1(kMenuTabCaption));
    });
    for (const MenuCategory& category : kMenuCategories) {
        forms::IgnoringFailures([&] {
            OKVRibbon1->AddCat(QString::fromLatin1(category.key), QString::fromLatin1(kMenuTabKey),
                               QString::fromLatin1(category.caption), false);
        });
    }
    BuildMenu();
    forms::IgnoringFailures([this] { OKVRibbon1->Refresh(); });
    if (FrmLogin* login = FrmLogin::IfLoaded()) login->hide();
    forms::IgnoringFailures([] { FrmMuka::SetFocus(); });
}

void FrmUtama::BuildMenu() {
    // A read the program makes on its own: a file another program holds is waited for a moment.
    const core::ReadOutcome<std::vector<MenuButton>> granted =
        core::ReadOwn(core::Conn, [] { return GrantedMenuButtons(core::UserName); });
    if (granted.Failed()) {
        // Rights that could not be read grant no button: the menu reads them again by itself,
        // each time waiting only a moment for the file, and gets its buttons once it can.
        menuRetry_.Start();
        return;
    }
    for (const MenuButton& button : *granted) {
        forms::IgnoringFailures([&] {
            OKVRibbon1->AddButton(QString::fromLatin1(button.key),
                                  QString::fromLatin1(button.category),
                                  QString::fromLatin1(button.caption), button.picture);
        });
    }
}

void FrmUtama::readMenuAgain() {
    forms::IgnoringFailures([] { core::OpenConnectionUnlessOpen(core::OpeningWait::Moment); });
    BuildMenu();
    forms::IgnoringFailures([this] { OKVRibbon1->Refresh(); });
}

QMdiArea* FrmUtama::DocumentArea() const { return documentArea_; }

QMdiSubWindow* FrmUtama::AddChildWindow(QWidget* window) {
    QMdiSubWindow* child = documentArea_->addSubWindow(window, Qt::FramelessWindowHint);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->showMaximized();
    return child;
}

void FrmUtama::SetEnabled(bool enabled) {
    enabled_ = enabled;
    OKVRibbon1->setEnabled(enabled);
    documentArea_->setEnabled(enabled);
}

void FrmUtama::MenampilkanTitleBar() {
    forms::IgnoringFailures([this] {
        // A connection left closed by an opening that met a held file is opened again first.
        core::OpenConnectionUnlessOpen(core::OpeningWait::Moment);
        const core::TitleReading read = core::ReadTitle(windowTitle());
        setWindowTitle(read.title);
        // A title not read stays as it stands; the window says why, and a file another program
        // holds is read again by itself.
        setToolTip(read.unread ? core::TitleUnreadText(*read.unread) : QString());
        if (read.unread && read.unread->Busy()) titleRetry_.Start();
    });
}

void FrmUtama::bacaJUDULini() { setWindowTitle(core::TitleFromTitleFile()); }

void FrmUtama::OKVRibbon1_ButtonClick(const QString& ID, const QString& /*Caption*/) {
    if (!isMenuKey(ID)) return;
    auto found = taskWindows().find(ID);
    if (found == taskWindows().end() || !found->second) return;
    forms::IgnoringFailures(found->second);
}

void FrmUtama::Activate() {
    FrmLogin::Unload();
    MenampilkanTitleBar();
}

void FrmUtama::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // The title is read when the window becomes the program's active window: first shown, or back
    // from another of its windows (the logout window, a dialog). Coming back from another program
    // reads nothing: that program may be holding the file, and the click would wait for it.
    const bool first = !activatedBefore_;
    activatedBefore_ = true;
    if (first || !std::exchange(backFromOtherProgram_, false)) Activate();
}

void FrmUtama::closeEvent(QCloseEvent* event) {
    // While a dialog or the logout window is open the window stays as it is.
    if (!enabled_) {
        event->ignore();
        return;
    }
    documentArea_->closeAllSubWindows();
    if (LogoutOnClose == 0) {
        event->accept();
        return;
    }
    event->ignore();
    FrmLogout::Show();
    SetEnabled(false);
}

}  // namespace shell
