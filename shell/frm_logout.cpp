#include "shell/frm_logout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

#include "controls/gloss_button.h"
#include "core/cash_report.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/read_outcome.h"
#include "core/mail_queue.h"
#include "platform/clock/clock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/process/process.h"
#include "resources/pictures.h"
#include "shell/backup_programs.h"
#include "forms/design.h"
#include "forms/busy.h"
#include "forms/design_buttons.h"
#include "shell/frm_muka.h"
#include "shell/frm_utama.h"
#include "forms/ignore_failures.h"

namespace shell {

QString ReportUnmadeQuestion(const QString& reason) {
    return QStringLiteral("    Laporan kas hari ini tidak bisa dibuat   \r\n    Sebab: ") + reason +
           QStringLiteral("   \r\n\r\n    Klik YES untuk menunggu lalu mencoba lagi, klik NO untuk "
                          "logout tanpa laporan   ");
}

void FrmLogout::Show() {
    FrmUtama* main = FrmUtama::Instance();
    FrmLogout* logout = Instance();
    if (logout->parentWidget() != main) {
        logout->setParent(main, logout->windowFlags());
    }
    logout->show();
    forms::CentreOnScreen(logout);
    logout->raise();
    logout->activateWindow();
}

FrmLogout::FrmLogout() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Logout"));
    setWindowIcon(resources::ApplicationIcon());
    setFixedSize(forms::Px(6420), forms::Px(2295));

    TxtInformasi = forms::PlainLabel(this, QStringLiteral("--"));
    TxtInformasi->setFont(forms::DesignFont(QStringLiteral("Arial Narrow"), 14.25));
    forms::SetTextColor(TxtInformasi, forms::WinColor(0x00C00000));
    TxtInformasi->move(forms::Px(720), forms::Px(240));
    TxtInformasi->adjustSize();

    const forms::ButtonDesign look{forms::DesignFont(QStringLiteral("Verdana"), 14.25, true), 0x00C00000, 1};
    CmdLogout = forms::MakeDesignButton(this, QStringLiteral("Logout"), forms::PxRect(720, 1200, 2415, 615), look);
    CmdKembali =
        forms::MakeDesignButton(this, QStringLiteral("Kembali"), forms::PxRect(3240, 1200, 2415, 615), look);
    setTabOrder(CmdLogout, CmdKembali);
    connect(CmdLogout, &controls::GlossButton::Click, this, &FrmLogout::CmdLogout_Click);
    connect(CmdKembali, &controls::GlossButton::Click, this, &FrmLogout::CmdKembali_Click);
}

void FrmLogout::Load() {
    if (FrmUtama* main = FrmUtama::IfLoaded()) {
        backColor_ = main->BackColor();
        picture_ = main->Picture();
    }
    // The flat buttons show the window's own background colour, which is the main window's.
    if (backColor_.isValid()) forms::SetBackground(this, backColor_);
    TxtInformasi->setText(core::UserName + QStringLiteral(", apakah anda ingin logout ?"));
    TxtInformasi->adjustSize();
    // The window opens as the main window closes: a file another program holds is waited for
    // only a moment here, in the opening (when the file open is no longer the one at the path)
    // as in the read. A header not read then is read at "Logout", which waits for it.
    forms::IgnoringFailures([this] {
        core::OpenConnectionUnlessOpen(core::OpeningWait::Moment);
        const core::OwnReadWait moment(core::Conn);
        IdentitasUsaha();
    });
}

void FrmLogout::IdentitasUsaha() {
    loadedAt_ = platform::Now();
    const core::ReadOutcome<QString> header = core::ReadReportHeader();
    headerRead_ = header.Found();
    // Held: the reads right after (the titles, back from this window) need not wait again.
    if (header.Failed() && header.Failure().Busy()) core::OwnReads().FoundHeld();
    ReportHeader = headerRead_ ? *header : QString();
    ReportIntro = core::BuildReportIntro(ReportHeader, loadedAt_);
}

std::optional<QString> FrmLogout::ProsesKirimEmailLaporan() {
    // Each read that fails ends the go: the reads after it would meet the same file.
    core::ReadFailure unopened;
    if (!core::OpenConnectionUnlessOpen(core::OpeningWait::BusyTimeout, &unopened))
        return unopened.Reason();
    const auto rows = core::ReadCashRowsOfDay(core::UserName, platform::Today());
    if (rows.Failed()) return rows.Failure().Reason();
    if (!rows.Found() || rows->empty()) return std::nullopt;
    if (!headerRead_) {
        const core::ReadOutcome<QString> header = core::ReadReportHeader();
        if (header.Failed()) return header.Failure().Reason();
        // The report keeps the time the window opened.
        headerRead_ = true;
        ReportHeader = *header;
        ReportIntro = core::BuildReportIntro(ReportHeader, loadedAt_);
    }
    const core::ReadOutcome<QString> recipient = core::ReadReportRecipient();
    if (recipient.Failed()) return recipient.Failure().Reason();
    ReportRecipient = *recipient;
    const core::CashReportMail mail = core::BuildCashReport(ReportIntro, *rows, platform::Now(), core::UserName);
    core::WriteFailure unqueued;
    if (!core::QueueOutboxMail(ReportRecipient, mail.subject, mail.body,
                               QString::fromLatin1(core::kReportSenderName), &unqueued))
        return unqueued.reason;
    return std::nullopt;
}

void FrmLogout::CmdKembali_Click() {
    leaving_ = true;
    if (FrmUtama* main = FrmUtama::IfLoaded()) {
        main->show();
        main->SetEnabled(true);
        // The user goes back to the main window: it becomes the active window from this one.
        main->activateWindow();
    }
    forms::IgnoringFailures([] { FrmMuka::SetFocus(); });
    Unload();
}

void FrmLogout::CmdLogout_Click() {
    leaving_ = true;
    reportPending_ = true;
    CmdLogout->SetEnabled(false);
    CmdKembali->SetEnabled(false);
    setWindowTitle(QStringLiteral("Silakan tunggu, proses logout. Membackup dan merapikan database..."));
    TxtInformasi->hide();
    makeReportThenLeave(false);
}

void FrmLogout::makeReportThenLeave(bool byItself) {
    for (;;) {
        std::optional<QString> unmade;
        try {
            const forms::WaitCursor wait;
            unmade = ProsesKirimEmailLaporan();
        } catch (const platform::ProcessEnded&) {
            throw;
        } catch (const std::exception& failure) {
            unmade = QString::fromLocal8Bit(failure.what());
        }
        if (!unmade) break;
        if (!byItself) {
            // Another program's save, or a backup, often holds the file only a little longer.
            reportRetry_.Start();
            return;
        }
        // Never a report dropped without a word: the user waits for it or leaves without it.
        if (platform::ShowMessage(ReportUnmadeQuestion(*unmade), QStringLiteral("Logout"),
                                  platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                  platform::MessageAnswer::Yes) != platform::MessageAnswer::Yes)
            break;
    }
    leave();
}

void FrmLogout::leave() {
    reportPending_ = false;
    CmdLogout->SetEnabled(true);
    CmdKembali->SetEnabled(true);
    setWindowTitle(QStringLiteral("Logout"));
    core::UserName.clear();
    if (FrmUtama* main = FrmUtama::IfLoaded()) main->setVisible(false);
    StartBackupPrograms(LogoutBackupPrograms());
    platform::Process().EndNow(0);
}

void FrmLogout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColor_.isValid() ? backColor_ : palette().window().color());
    if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
}

void FrmLogout::closeEvent(QCloseEvent* event) {
    // Logging out, it stays until the program ends.
    if (reportPending_) {
        event->ignore();
        return;
    }
    // Closed by its frame, the window would leave the main window locked: it counts as "Kembali".
    if (!leaving_) {
        event->ignore();
        CmdKembali_Click();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace shell
