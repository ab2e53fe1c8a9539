#pragma once
// FrmLokasiDatabase: shown at start when the database cannot be opened. The user types or browses
// for the database file; "Ok" tests it, opens the login window and remembers the path in
// database.ini; a failed test reports it and restarts the program. "Cancel" ends the program.

#include <QWidget>

#include "forms/single_window.h"

class QLabel;
class QLineEdit;
namespace controls {
class GlossButton;
}

namespace shell {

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
    // The connection test: a path that cannot be opened restarts the program.
    void TesKon();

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
