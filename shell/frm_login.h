#pragma once
// frmLogin: the door to the program. Lists the users, checks a name and password against
// MASTERUSER and opens the main window; with no users at all the login is skipped.

#include <QWidget>
#include <optional>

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
    // What the load found when the file was held by another program (its opening, the users'
    // read or a step of the schema's upgrade); nothing when it was not. The load ran nothing that
    // would wait after that.
    const std::optional<core::ReadFailure>& FileHeldAtLoad() const { return heldAtLoad_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class forms::SingleWindow<FrmLogin>;
    FrmLogin();
    void Load();

    bool loginSkipped_ = false;
    std::optional<core::ReadFailure> heldAtLoad_;
    // The users, read again while another program holds the file.
    void readUsersAgain();
    core::ReadRetry usersRetry_{[this] { readUsersAgain(); }};
};

}  // namespace shell
