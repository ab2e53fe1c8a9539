#pragma once
// frmLogin: the door to the program. Lists the users, checks a name and password against
// MASTERUSER and opens the main window; with no users at all the login is skipped.

#include <QWidget>

#include "core/read_retry.h"
#include "forms/single_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shell {

class FrmLogin : public QWidget, public forms::SingleWindow<FrmLogin> {
    Q_OBJECT

public:
    // Creates and loads the window when needed and shows it, unless its load skipped the login.
    static void Show();

    QComboBox* TxtNama = nullptr;
    QLineEdit* TxtPassword = nullptr;
    QPushButton* CmdLogin = nullptr;
    QPushButton* CmdBatal = nullptr;

    // Fills the user list, or skips the login when there are no users.
    void TampilkanUserName();
    // Checks the typed name and password and logs in.
    void CekNamaDanPassword();
    // "Keluar": starts the login's backup programs and ends the program.
    void CmdBatal_Click();

    bool LoginSkipped() const { return loginSkipped_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class forms::SingleWindow<FrmLogin>;
    FrmLogin();
    void Load();

    bool loginSkipped_ = false;
    // The users, read again while another program holds the file.
    void readUsersAgain();
    core::ReadRetry usersRetry_{[this] { readUsersAgain(); }};
};

}  // namespace shell
