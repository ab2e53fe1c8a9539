#pragma once
// FrmLokasiDatabase: shown at start when the database cannot be opened. The user types or browses
// for the database file; "Ok" tests it, opens the login window and remembers the path in
// database.ini (saying so when it cannot be remembered); a failed test reports it and restarts the
// program. "Cancel" ends the program.

#include <QWidget>

#include "forms/single_window.h"

class QLabel;
class QLineEdit;
namespace controls {
class GlossButton;
}

namespace core {
struct ReadFailure;
}

namespace shell {

// What the window says when the file chosen is held by another program, `failure` giving the
// cause.
QString FileInUseMessage(const core::ReadFailure& failure);

// What the window says when the good file's location could not be remembered in database.ini
// (`why`: the cause); the file chosen is used all the same.
QString LocationNotSavedMessage(const QString& why);
inline constexpr auto kLocationNotSavedTitle = "Lokasi Database Tidak Tersimpan";

class FrmLokasiDatabase : public QWidget, public forms::SingleWindow<FrmLokasiDatabase> {
    Q_OBJECT

public:
    static void Show();

    QWidget* vdFrames1 = nullptr;
    QLineEdit* TxtLokasi = nullptr;
    controls::GlossButton* CmdCari = nullptr;
    controls::GlossButton* CmdKeluar = nullptr;
    controls::GlossButton* CmdOK = nullptr;

    void CmdCari_Click();
    void CmdOK_Click();
    void CmdKeluar_Click();
    // The connection test, under the wait cursor: a path that cannot be opened restarts the
    // program; a file another program holds is said so, with the cause, and the window stays
    // (false).
    bool TesKon();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class forms::SingleWindow<FrmLokasiDatabase>;
    FrmLokasiDatabase();
    void Load();

    QString lastChosenFile_;
    bool closingByProgram_ = false;
};

}  // namespace shell
