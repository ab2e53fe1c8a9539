#pragma once
// FrmUtama: the main window. The ribbon menu across the top, and below it the document area that
// holds the home screen and the task windows as maximised child windows. Closing it does not end
// the program: the logout window opens in its place.

#include <QMainWindow>
#include <QPixmap>
#include <functional>

#include "controls/ribbon.h"
#include "core/read_retry.h"
#include "forms/single_window.h"

class QMdiArea;
class QMdiSubWindow;

namespace shell {

class PictureArea;

// 1: closing the main window is refused and the logout window opens; 0: the close goes ahead.
inline qint16 LogoutOnClose = 0;

class FrmUtama : public QMainWindow, public forms::SingleWindow<FrmUtama> {
    Q_OBJECT

public:
    // Brings up a task window: creates and loads it on first use, else brings it to the front.
    using TaskWindowFocus = std::function<void()>;
    // The menu keys lead here; a key without a window does nothing. The program fills this table
    // once at start, before the menu can be used.
    static void SetTaskWindow(const QString& key, TaskWindowFocus setFocus);
    static void ClearTaskWindows();

    // Creates and loads the window on first use and shows it maximised.
    static void Show();

    controls::OKVRibbon* OKVRibbon1 = nullptr;

    // Puts a window into the document area as a maximised child window without a frame.
    QMdiSubWindow* AddChildWindow(QWidget* window);
    QMdiArea* DocumentArea() const;

    // Disabling locks the ribbon and the document area, and the window refuses to close, while
    // the windows it owns (dialogs, the logout window) stay usable.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // The look copied from the ribbon at load, which the logout window copies in turn.
    QColor BackColor() const { return backColor_; }
    QPixmap Picture() const { return picture_; }

    // The title rule applied to the caption, waiting only a moment for a file another program
    // holds: then the caption stays, the tooltip says why, and the rule runs again by itself.
    void MenampilkanTitleBar();
    // The caption from judul.ini, or AppTitle.
    void bacaJUDULini();

    // The ribbon's ButtonClick: the caption is not used.
    void OKVRibbon1_ButtonClick(const QString& ID, const QString& Caption);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class forms::SingleWindow<FrmUtama>;
    FrmUtama();
    void Load();
    void BuildMenu();
    void readMenuAgain();
    void Activate();

    PictureArea* documentArea_ = nullptr;
    core::ReadRetry titleRetry_{[this] { MenampilkanTitleBar(); }};  // while the file is held
    // The menu's rights, read again while they cannot be read.
    core::ReadRetry menuRetry_{[this] { readMenuAgain(); }};
    bool enabled_ = true;
    bool activatedBefore_ = false;
    bool backFromOtherProgram_ = false;  // the program was just made active from outside
    QColor backColor_ = Qt::white;
    QPixmap picture_;
};

}  // namespace shell
