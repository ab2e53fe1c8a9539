#include "shell/frm_login.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/connection.h"
#include "core/globals.h"
#include "core/records.h"
#include "core/regional_settings.h"
#include "core/schema.h"
#include "core/text_functions.h"
#include "platform/dialogs/dialogs.h"
#include "platform/process/process.h"
#include "resources/pictures.h"
#include "shell/backup_programs.h"
#include "forms/busy.h"
#include "forms/design.h"
#include "shell/frm_muka.h"
#include "shell/frm_utama.h"
#include "shell/upgrade_window.h"
#include "forms/ignore_failures.h"
#include "forms/line_box.h"

namespace shell {
namespace {

const QString kEnterUserName = QStringLiteral("        Isikan Username Anda         ");
const QString kWrongCombination =
    QStringLiteral("         Kombinasi Nama dan Password Salah        ");

// Why the name and password typed could not be checked: the user's row could not be read.
QString userUnreadMessage(const core::ReadFailure& failure) {
    return QStringLiteral("    Nama dan Password ") +
           (failure.Busy() ? QStringLiteral("belum") : QStringLiteral("tidak")) +
           QStringLiteral(" bisa diperiksa   \r\n    Sebab: ") + failure.Reason() +
           QStringLiteral("   ");
}

QWidget* panel(QWidget* parent, const QRect& geometry, quint32 colour) {
    auto* widget = new QFrame(parent);
    widget->setGeometry(geometry);
    forms::SetBackground(widget, forms::WinColor(colour));
    return widget;
}

QLabel* fieldLabel(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = forms::PlainLabel(parent, text);
    label->setGeometry(geometry);
    label->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    forms::SetTextColor(label, forms::WinColor(0x00800000));
    return label;
}

QPushButton* colouredButton(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setFont(forms::DesignFont(QStringLiteral("Arial"), 12));
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid "
                                         "#3c783c; border-radius: 3px; }"
                                         "QPushButton:pressed { background-color: #60d060; }")
                              .arg(forms::WinColor(0x0080FF80).name()));
    return button;
}

}  // namespace

void FrmLogin::Show() {
    FrmLogin* login = Instance();
    // A load that skipped the login opened the main window, which may have unloaded this one
    // already: the upgrade's window lets the main window come up while the load goes on.
    if (!login || login->loginSkipped_) return;
    login->show();
    forms::CentreOnScreen(login);
    login->activateWindow();
}

FrmLogin::FrmLogin() {
    setWindowTitle(QStringLiteral("Login User"));
    setWindowIcon(resources::ApplicationIcon());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(forms::Px(6870), forms::Px(2790));
    forms::SetBackground(this, forms::WinColor(0x00C0FFC0));

    QWidget* outer = panel(this, forms::PxRect(120, 120, 6615, 2535), 0x000080FF);
    QWidget* buttons = panel(outer, forms::PxRect(120, 120, 6405, 2295), 0x0000C000);
    QWidget* fields = panel(buttons, forms::PxRect(0, 240, 6375, 1335), 0x00C0FFC0);

    fieldLabel(fields, QStringLiteral("User Name"), forms::PxRect(480, 240, 1335, 375));
    TxtNama = new QComboBox(fields);
    TxtNama->setLineEdit(new forms::LineBox(TxtNama));
    TxtNama->setInsertPolicy(QComboBox::NoInsert);
    TxtNama->setGeometry(forms::PxRect(1920, 120, 2775, 420));
    TxtNama->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));

    fieldLabel(fields, QStringLiteral("Password"), forms::PxRect(480, 720, 1215, 375));
    TxtPassword = new forms::LineBox(fields);
    TxtPassword->setGeometry(forms::PxRect(1920, 720, 2775, 400));
    TxtPassword->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 13.5));
    TxtPassword->setEchoMode(QLineEdit::Password);
    TxtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    CmdLogin = colouredButton(buttons, QStringLiteral("Login"), forms::PxRect(1920, 1680, 1215, 495));
    CmdBatal = colouredButton(buttons, QStringLiteral("Keluar"), forms::PxRect(3360, 1680, 1215, 495));

    setTabOrder(TxtNama, TxtPassword);
    setTabOrder(TxtPassword, CmdLogin);
    setTabOrder(CmdLogin, CmdBatal);

    connect(TxtNama, &QComboBox::activated, this, [this] { TxtPassword->setFocus(); });
    connect(TxtPassword, &QLineEdit::returnPressed, this, &FrmLogin::CekNamaDanPassword);
    connect(CmdLogin, &QPushButton::clicked, this, &FrmLogin::CekNamaDanPassword);
    connect(CmdBatal, &QPushButton::clicked, this, &FrmLogin::CmdBatal_Click);
}

void FrmLogin::Load() {
    forms::IgnoringFailures([] { core::CheckRegionalSettings(); });
    // The users are read again by themselves while another program holds the file, so the
    // opening and the first read, too, wait for it only a moment. A file held through the
    // opening keeps the connection open before it, or leaves none: either way the users are
    // not read, and the login stays up.
    core::ReadFailure why;
    if (!core::OpenConnection(core::OpeningWait::Moment, &why) && why.Busy()) heldAtLoad_ = why;
    forms::IgnoringFailures([this] { TampilkanUserName(); });
    if (heldAtLoad_) return;
    // Found held just now, the file would hold up each step of the upgrade in turn: the steps
    // wait a moment each, stop at the first hold, and are made by the next run (the start-up's,
    // which waits for the file in its own window and loads the login again once it is free).
    // The first start of a new version on a big file makes its indexes: seconds, once, under
    // the wait cursor and with a window saying so, since the login is not up yet.
    forms::WaitCursor wait;
    UpgradeWindow upgrade;
    std::optional<core::ReadFailure> held = core::CreateTables(core::OpeningWait::Moment);
    if (!held) held = core::AddTableColumns(upgrade.Progress(), core::OpeningWait::Moment);
    if (held) heldAtLoad_ = held;
}

void FrmLogin::TampilkanUserName() {
    const core::ReadOutcome<core::UserList> read =
        core::ReadOwn(core::Conn, [] { return core::ReadUserList(); });
    if (read.Failed()) {
        // Users that could not be read are not "no users": the login stays, offering no name
        // (the user may type one), and a file another program holds is read again by itself.
        if (read.Failure().Busy()) {
            usersRetry_.Start();
            // The load's read (the window is not up yet): the load runs nothing more.
            if (!heldAtLoad_ && !isVisible()) heldAtLoad_ = read.Failure();
        }
        return;
    }
    // No table of users at all in a file that was read is a file made without one: no users, as
    // an empty table. Only then, or with the table read and found empty, is the login skipped.
    const core::UserList users = read.Found() ? *read : core::UserList{};
    if (users.count == 0) {
        core::UserName.clear();
        loginSkipped_ = true;
        hide();
        FrmUtama::Show();
        return;
    }
    TxtNama->addItems(users.names);
    // The last user is offered, when every row gave a name.
    if (users.names.size() == users.count) TxtNama->setCurrentIndex(users.count - 1);
    else TxtNama->setEditText(QString());
}

void FrmLogin::readUsersAgain() {
    forms::IgnoringFailures([this] {
        core::OpenConnectionUnlessOpen(core::OpeningWait::Moment);
        TampilkanUserName();
    });
}

void FrmLogin::CekNamaDanPassword() {
    const QString typedName = TxtNama->currentText();
    if (core::TrimBlanks(typedName).isEmpty()) {
        platform::ShowMessage(kEnterUserName, QString());
        return;
    }
    bool right = false;
    QString storedName;
    const core::ReadOutcome<core::Record> user = [&] {
        const forms::WaitCursor wait;
        // A connection left closed by an opening that met a held file is opened again first.
        core::OpenConnectionUnlessOpen();
        return core::ReadUserRow(typedName);
    }();
    if (user.Failed() && !core::ReadsAsMissing(user.Failure())) {
        // A user row that could not be read says nothing of the name and password typed.
        platform::ShowMessage(userUnreadMessage(user.Failure()), QString());
        TxtPassword->setFocus();
        return;
    }
    if (user.Found()) {
        storedName = user->Text(QStringLiteral("Nama"));
        const QString password = core::DecryptPassword(user->Text(QStringLiteral("Password")));
        right = storedName.toLower() == typedName.toLower() && TxtPassword->text() == password;
    }
    if (!right) {
        platform::ShowMessage(kWrongCombination, QString());
        TxtPassword->setFocus();
        return;
    }
    core::UserName = storedName;
    FrmUtama::Show();
    FrmUtama::Instance()->SetEnabled(true);
    forms::IgnoringFailures([] { FrmMuka::SetFocus(); });
    Unload();
}

void FrmLogin::CmdBatal_Click() {
    StartBackupPrograms(LoginBackupPrograms());
    platform::Process().EndNow(0);
}

void FrmLogin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The password is what the user types first: the name is offered already.
    QTimer::singleShot(0, this, [this] { TxtPassword->setFocus(); });
}

void FrmLogin::closeEvent(QCloseEvent* event) {
    // Closed by the user before anything else is open, it leaves no window: the program ends,
    // as it would once its last window had gone.
    if (!FrmUtama::IfLoaded() && IfLoaded() == this) platform::Process().EndNow(0);
    QWidget::closeEvent(event);
}

}  // namespace shell
