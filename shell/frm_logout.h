#pragma once
// FrmLogout: opened when the main window is closed. "Kembali" returns to work; "Logout" queues the
// user's cash report of the day, starts the backup programs and ends the program.

#include <QDateTime>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "core/read_retry.h"
#include "forms/single_window.h"
#include "platform/process/process.h"

class QLabel;
namespace controls {
class GlossButton;
}

namespace shell {

// What the logout window asks when the day's cash report could not be made, `reason` saying why:
// Yes waits for it (tries again), No logs out without it.
QString ReportUnmadeQuestion(const QString& reason);

class FrmLogout : public QWidget, public forms::SingleWindow<FrmLogout> {
    Q_OBJECT

public:
    // Loads the window anew and shows it over the main window, which owns it.
    static void Show();

    QLabel* TxtInformasi = nullptr;
    controls::GlossButton* CmdLogout = nullptr;
    controls::GlossButton* CmdKembali = nullptr;

    QString ReportHeader;
    QString ReportIntro;
    QString ReportRecipient;

    void IdentitasUsaha();
    // Builds the day's cash report and queues it; queues nothing without rows of today. Empty
    // when done so; else why the report could not be made (a read that failed, a file that could
    // not be opened, a row the queue could not write), in the user's words.
    std::optional<QString> ProsesKirimEmailLaporan();

    void CmdKembali_Click();
    void CmdLogout_Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class forms::SingleWindow<FrmLogout>;
    FrmLogout();
    void Load();

    // One go at the report once "Logout" is pressed. A report that could not be made is tried
    // again a moment later by itself (`byItself`); made or not, the user is then asked whether
    // to wait for it (try again) or to log out without it.
    void makeReportThenLeave(bool byItself);
    // The last of the logout: the main window hidden, the backup programs started, the end.
    void leave();

    core::ReadRetry reportRetry_{[this] {
        // The program ends from here: where a test stands in for its end, the end goes no
        // further than this call, not through the event loop that made it.
        try {
            makeReportThenLeave(true);
        } catch (const platform::ProcessEnded&) {
        }
    }};
    QColor backColor_;
    QPixmap picture_;
    bool leaving_ = false;
    bool reportPending_ = false;  // "Logout" pressed, the report not made yet
    QDateTime loadedAt_;          // the time the report gives as its making
    bool headerRead_ = false;     // the header row has been read
};

}  // namespace shell
