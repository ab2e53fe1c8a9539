/*
 * Lets the user pick the database file when the current one cannot be opened, in a fixed-size
 * window whose controls sit on a panel with no caption. Load unloads the main and login windows
 * and shows the remembered path. Browse fills the box from a file dialog. Ok trims the path, tests
 * the opening under the wait cursor, opens the connection, loads the login window anew and only
 * then tries to save the location. Cancel, and any close not started by Ok or Cancel, ends the
 * process; closingByProgram_ tells closeEvent which kind of close it is.
 */
#include "shell/frm_lokasi_database.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/read_outcome.h"
#include "core/startup.h"
#include "core/text_functions.h"
#include "platform/dialogs/dialogs.h"
#include "platform/process/process.h"
#include "resources/pictures.h"
#include "controls/frames.h"
#include "controls/property_store.h"
#include "forms/busy.h"
#include "forms/design.h"
#include "forms/design_buttons.h"
#include "forms/line_box.h"
#include "shell/frm_login.h"
#include "shell/frm_utama.h"

namespace shell {
namespace {

const QString kExplanationIndonesian = QStringLiteral(
    "Software ini menggunakan file database Access sebagai media penyimpanan datanya. File "
    "database bisa berupa file database Access 2003 ke bawah dengan ekstensi *.mdb atau file "
    "database access 2007 ke atas dengan ekstensi *.accdb. Lokasi database bisa anda tentukan di "
    "dalam komputer ini sendiri atau di drive atau folder di jaringan yang di sharing secara penuh "
    "(boleh baca dan modifikasi).");
const QString kExplanationEnglish = QStringLiteral(
    "This software uses the Access database file as a data storage medium. Database files can be "
    "a file under the Access 2003 database with the extension *. Mdb database or file access 2007 "
    "to the top with the extension *. Accdb. You can specify the database location within the "
    "computer itself or on the drive or folder on the network in sharing in full (may read and "
    "modify).");
// Our database files are SQLite files, made as .db by the preparing tool; the dialog offers them
// beside the extensions its caption names.
const QString kFileFilter = QStringLiteral(
    "File Database Access 2000-2007  (*.mdb, * accdb) (*.mdb *.accdb *.db)");

// Word wrap inside a fixed rectangle, anchored top-left: a text longer than the rectangle's height
// is not given more room.
QLabel* wrappedLabel(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = forms::PlainLabel(parent, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

// The line under the Indonesian explanation.
class Line final : public QWidget {
public:
    // The line is drawn in this colour along the widget's top edge, so a widget one pixel high is
    // enough.
    Line(QWidget* parent, const QColor& colour) : QWidget(parent), colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(colour_);
        painter.drawLine(0, 0, width(), 0);
    }

private:
    QColor colour_;
};

// The panel: no caption, a caption bar 100 pixels high in style 1, both gradient colours black.
QWidget* MakeLocationPanel(QWidget* parent, const QRect& geometry) {
    // Its object name and only the properties written below set it apart from a default panel.
    auto* panel = new controls::vdFrames(parent);
    panel->setObjectName(QStringLiteral("vdFrames1"));
    panel->setGeometry(geometry);
    // The panel's stored design: what differs from a new panel.
    controls::PropertyStore design;
    design.Write(QStringLiteral("Caption"), QString());
    design.Write(QStringLiteral("TextBoxHeight"), 100);
    design.Write(QStringLiteral("ColorFrom"), controls::Color(0));
    design.Write(QStringLiteral("ColorTo"), controls::Color(0));
    design.Write(QStringLiteral("Font"), forms::DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
    panel->ReadProperties(design);
    return panel;
}

}  // namespace

QString FileInUseMessage(const core::ReadFailure& failure) {
    return QStringLiteral("    Database sedang dipakai program lain, jadi belum bisa dibuka.   \r\n"
                          "    Sebab: ") +
           failure.Reason() +
           QStringLiteral("   \r\n    Tunggu sebentar lalu klik Ok lagi, atau pilih lokasi database "
                          "yang lain.   ");
}

// The file named in the message is database.ini's full path beside the program, so the user can
// see where the save was tried.
QString LocationNotSavedMessage(const QString& why) {
    return QStringLiteral("    Lokasi database tidak bisa disimpan di ") +
           platform::ProgramFile(QString::fromLatin1(core::kDatabaseIniName)) +
           QStringLiteral(".   \r\n    Sebab: ") + why +
           QStringLiteral("   \r\n    Database ini tetap dipakai sekarang, tetapi saat program dijalankan "
                          "lagi lokasi database akan ditanyakan lagi.   ");
}

void FrmLokasiDatabase::Show() {
    FrmLokasiDatabase* window = Instance();
    window->show();
    forms::CentreOnScreen(window);
    window->activateWindow();
}

FrmLokasiDatabase::FrmLokasiDatabase() {
    setWindowTitle(QStringLiteral("Select Database Location"));
    setWindowIcon(resources::ApplicationIcon());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Sizes and positions throughout are design units turned into pixels by forms::Px.
    setFixedSize(forms::Px(11205), forms::Px(3510));
    forms::SetBackground(this, forms::WinColor(0x00DAB08E));
    setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 8.25));

    vdFrames1 = MakeLocationPanel(this, forms::PxRect(20, 0, 11175, 3495));
    QWidget* panel = vdFrames1;

    auto* label1 = forms::PlainLabel(panel, QStringLiteral("Database location"));
    label1->move(forms::Px(120), forms::Px(120));
    label1->adjustSize();

    TxtLokasi = new forms::LineBox(panel);
    TxtLokasi->setGeometry(forms::PxRect(120, 360, 9855, 360));
    TxtLokasi->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));

    const forms::ButtonDesign look{forms::DesignFont(QStringLiteral("Tahoma"), 9), 0x00000000, 0};
    CmdCari = forms::MakeDesignButton(panel, QStringLiteral("Browse"), forms::PxRect(10080, 360, 975, 345), look);
    CmdKeluar = forms::MakeDesignButton(panel, QStringLiteral("Cancel"), forms::PxRect(7200, 960, 1215, 375), look);
    CmdOK = forms::MakeDesignButton(panel, QStringLiteral("Ok"), forms::PxRect(8760, 960, 1215, 375), look);

    wrappedLabel(panel, kExplanationIndonesian, forms::PxRect(120, 1920, 10695, 615));
    auto* line1 = new Line(panel, forms::WinColor(0x00FF8080));
    // The height is one device pixel, not a converted design unit, so the line stays one pixel
    // thick at any scale.
    line1->setGeometry(forms::Px(120), forms::Px(2640), forms::Px(10920 - 120), 1);
    wrappedLabel(panel, kExplanationEnglish, forms::PxRect(120, 2760, 10695, 615));

    // Only the box and Browse are ordered here; the other buttons keep their creation order for
    // tabbing.
    setTabOrder(TxtLokasi, CmdCari);
    connect(CmdCari, &controls::GlossButton::Click, this, &FrmLokasiDatabase::CmdCari_Click);
    connect(CmdOK, &controls::GlossButton::Click, this, &FrmLokasiDatabase::CmdOK_Click);
    connect(CmdKeluar, &controls::GlossButton::Click, this, &FrmLokasiDatabase::CmdKeluar_Click);
}

void FrmLokasiDatabase::Load() {
    // The location window takes over from the main and login windows, which are unloaded before
    // the remembered path is read.
    LogoutOnClose = 0;
    FrmUtama::Unload();
    FrmLogin::Unload();
    core::LoadDatabaseLocation();
    // The box starts with the path as loaded, so Ok on an unchanged box tests that same file
    // again.
    TxtLokasi->setText(core::DatabasePath);
}

void FrmLokasiDatabase::CmdCari_Click() {
    platform::OpenFileRequest request;
    request.title = QStringLiteral("Lokasi File Database");
    request.initialPath = platform::ProgramFolder();
    request.filter = kFileFilter;
    const QString chosen = platform::GetOpenFileName(request);
    // A cancelled dialog still hands back its file name: the one chosen last, or none.
    if (!chosen.isEmpty()) lastChosenFile_ = chosen;
    TxtLokasi->setText(lastChosenFile_);
}

void FrmLokasiDatabase::CmdOK_Click() {
    // The check is on the text as typed; the blanks are trimmed only on the next line.
    if (TxtLokasi->text().isEmpty()) {
        platform::ShowMessage(QStringLiteral("Please select the database location"), QString());
        TxtLokasi->setFocus();
        return;
    }
    core::DatabasePath = core::TrimBlanks(TxtLokasi->text());
    // A failed test leaves the window open with the box focused, and nothing is saved.
    if (!TesKon()) return;
    // The connection is opened again after the test succeeds, and before the login window loads,
    // so that its load reads the users from the new file.
    core::OpenConnection();
    // Unloading first makes Show load the login window anew instead of reusing one loaded against
    // the earlier database.
    FrmLogin::Unload();
    FrmLogin::Show();
    // Set before Unload so that closeEvent does not end the program.
    closingByProgram_ = true;
    Unload();
    QString why;
    // The save comes after the switch: a failure only warns, and the chosen file stays in use for
    // this run.
    if (!core::SaveDatabaseLocation(&why))
        platform::ShowMessage(LocationNotSavedMessage(why), QString::fromUtf8(kLocationNotSavedTitle),
                              platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

bool FrmLokasiDatabase::TesKon() {
    core::ReadFailure failure;
    const bool opened = [&] {
        // The opening waits for a file another program holds as long as a save would.
        const forms::WaitCursor wait;
        return core::OpenConnection(core::OpeningWait::BusyTimeout, &failure);
    }();
    if (opened) return true;
    // Only a failure that is not Busy goes to ReportConnectionFailed.
    if (!failure.Busy()) core::ReportConnectionFailed();
    // The file is there and is a database: another program holds it. Trying it again later is
    // what helps, not another start on the file remembered before.
    platform::ShowMessage(FileInUseMessage(failure), QString::fromUtf8(core::kFileStillHeldTitle),
                          platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
    TxtLokasi->setFocus();
    return false;
}

void FrmLokasiDatabase::CmdKeluar_Click() {
    closingByProgram_ = true;
    // The flag is set first so that closeEvent does not end the process as well; EndNow then ends
    // it here.
    Unload();
    platform::Process().EndNow(0);
}

void FrmLokasiDatabase::closeEvent(QCloseEvent* event) {
    // Closed any other way, it leaves no window open: the program ends.
    QWidget::closeEvent(event);
    // closingByProgram_ is set only by Ok and Cancel, so closing by the frame ends the program.
    if (!closingByProgram_) platform::Process().EndNow(0);
}

}  // namespace shell
