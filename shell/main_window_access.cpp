/*
 * Passes each call to the main window's single instance, or, for the home screen, to
 * FrmMuka::SetFocus, so the task windows reach both only through forms::MainWindow.
 */
#include "shell/main_window_access.h"

#include "core/globals.h"
#include "shell/frm_muka.h"
#include "shell/frm_utama.h"

namespace shell {

// Locking is disabling: the ribbon and the document area lock, and the main window refuses to
// close.
void MainWindowAccess::SetLocked(bool locked) { FrmUtama::Instance()->SetEnabled(!locked); }

void MainWindowAccess::ShowHome() { FrmMuka::SetFocus(); }

QString MainWindowAccess::UserName() const { return core::UserName; }

void MainWindowAccess::OpenChild(QWidget* window) { FrmUtama::Instance()->AddChildWindow(window); }

QWidget* MainWindowAccess::Owner() { return FrmUtama::Instance(); }

QPixmap MainWindowAccess::RibbonBackground() const { return FrmUtama::Instance()->Picture(); }

QColor MainWindowAccess::RibbonBackColor() const { return FrmUtama::Instance()->BackColor(); }

}  // namespace shell
