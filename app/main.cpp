// The program: installs the real dialogs, hands start-up the shell's windows, wires the task
// windows into the main window's menu, and runs the event loop. The program ends where its windows
// end it, never because a last window closed or was hidden.

#include <QApplication>
#include <QFileInfo>

#include "accounts/aa_akun.h"
#include "accounts/aa_akun_tagihan.h"
#include "bills/bb_tagihan.h"
#include "core/startup.h"
#include "platform/desktop/desktop.h"
#include "platform/dialogs/widgets/qt_dialogs.h"
#include "platform/files/whole_file.h"
#include "platform/printing/printing.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/workbook/writer.h"
#include "resources/pictures.h"
#include "forms/main_window.h"
#include "payments/cc_pembayaran.h"
#include "payments/dd_jurnal_kas.h"
#include "shell/frm_utama.h"
#include "shell/main_window_access.h"
#include "shell/startup_windows.h"
#include "students/aa_kelas.h"
#include "students/aa_siswa.h"

namespace {

// The menu keys and the task windows they bring up. A key whose window does not exist yet is
// left out and its button does nothing.
void WireTaskWindows() {
    shell::FrmUtama::SetTaskWindow(QStringLiteral("siswa"), [] { students::AaSiswa::SetFocus(); });
    shell::FrmUtama::SetTaskWindow(QStringLiteral("kelas"), [] { students::AaKelas::SetFocus(); });
    shell::FrmUtama::SetTaskWindow(QStringLiteral("akun"), [] { accounts::AaAkun::SetFocus(); });
    shell::FrmUtama::SetTaskWindow(QStringLiteral("akuntagihan"),
                                   [] { accounts::AaAkunTagihan::SetFocus(); });
    shell::FrmUtama::SetTaskWindow(QStringLiteral("tagihan"), [] { bills::BbTagihan::SetFocus(); });
    shell::FrmUtama::SetTaskWindow(QStringLiteral("pembayaran"),
                                   [] { payments::CcPembayaran::SetFocus(); });
    shell::FrmUtama::SetTaskWindow(QStringLiteral("kas"), [] { payments::DdJurnalKas::SetFocus(); });
}

// What an earlier run left behind when it was ended while it wrote (a receipt cut short, a print
// job's file, a settings file half written, an export's hidden folder) goes before anything is
// written anew.
void RemoveWhatEarlierRunsLeft() {
    const QString documents = platform::Desktop().DocumentsFolder();
    platform::RemoveUnfinishedDocuments(documents);
    if (!documents.isEmpty()) platform::workbook::RemoveUnfinishedWorkbooks(documents);
    platform::files::RemoveUnfinishedFiles(platform::ProgramFolder());
    platform::files::RemoveUnfinishedFiles(QFileInfo(platform::DefaultRegistryFile()).absolutePath());
}

}  // namespace

int main(int argc, char** argv) {
    platform::PrepareProcess();  // first, before the application object starts any thread
    QApplication app(argc, argv);
    platform::UseCNumberForm();  // after the application object, which set the locale
    QApplication::setQuitOnLastWindowClosed(false);
    RemoveWhatEarlierRunsLeft();
    QApplication::setWindowIcon(resources::ApplicationIcon());
    platform::InstallQtDialogs();
    shell::MainWindowAccess mainWindow;
    forms::SetMainWindow(&mainWindow);
    WireTaskWindows();
    shell::ShellStartupWindows windows;
    core::SetStartupWindows(&windows);
    QMetaObject::invokeMethod(&app, [] { core::Main(); }, Qt::QueuedConnection);
    return app.exec();
}
