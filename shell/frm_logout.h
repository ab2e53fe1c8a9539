#pragma once
// FrmLogout: opened when the main window is closed. "Kembali" returns to work; "Logout" queues the
// user's cash report of the day, starts the backup programs and ends the program.

#include <QDateTime>
#include <QPixmap>
#include <QWidget>

#include "forms/single_window.h"

class QLabel;
namespace controls {
class GlossButton;
}

namespace shell {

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
    // Builds the day's cash report and queues it; queues nothing without rows of today.
    void ProsesKirimEmailLaporan();

    void CmdKembali_Click();
    void CmdLogout_Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class forms::SingleWindow<FrmLogout>;
    FrmLogout();
    void Load();

    QColor backColor_;
    QPixmap picture_;
    bool leaving_ = false;
    QDateTime loadedAt_;         // the time the report gives as its making
    bool headerUnread_ = false;  // the header row could not be read as the window loaded
};

}  // namespace shell
