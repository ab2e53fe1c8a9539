#pragma once
// The payment desk's two pickers: students (searchable), and the unpaid bills of the desk's
// student. A pick writes the code into the desk, which reacts as to a typed code; a desk locked
// after its save takes no pick.

#include "core/read_retry.h"
#include "forms/ignore_failures.h"
#include "forms/picker_form.h"
#include "forms/single_window.h"

class QLabel;
class QLineEdit;

namespace payments {

class CcPembayaranSiswa : public forms::PickerForm, public forms::SingleWindow<CcPembayaranSiswa> {
    Q_OBJECT

public:
    QLabel* Label2 = nullptr;
    QLineEdit* TxtCari = nullptr;
    controls::GlossButton* CmdTagihanCari = nullptr;  // "Cari"
    controls::GlossButton* GlossButton1 = nullptr;    // "Tampilkan Semua"

    // Every student.
    void IsiLV1();
    // The students matching the search box; the focus goes to the list when any is found, else
    // back to the search box.
    void LakukanPencarian();

protected:
    void WriteCode(const QString& code) override;
    void UnloadPicker() override { Unload(); }
    bool EnterIn(QWidget* control) override;
    void changeEvent(QEvent* event) override;

private:
    friend class forms::SingleWindow<CcPembayaranSiswa>;
    CcPembayaranSiswa();
    void Load();
};

class CcPembayaranTagihan : public forms::PickerForm,
                            public forms::SingleWindow<CcPembayaranTagihan> {
    Q_OBJECT

public:
    QLineEdit* TxtSiswaKode = nullptr;
    QLineEdit* TxtSiswaNama = nullptr;
    QLineEdit* TxtSiswaKelas = nullptr;

    // The unpaid bills of the student in TxtSiswaKode (blanks around it ignored). While another
    // program holds the file the list says so and is read again by itself.
    void IsiLV1();

protected:
    void WriteCode(const QString& code) override;
    void UnloadPicker() override { Unload(); }

private:
    friend class forms::SingleWindow<CcPembayaranTagihan>;
    CcPembayaranTagihan();
    void Load();
    // Reads the bills again while the file is held.
    core::ReadRetry retry_{[this] { forms::IgnoringFailures([this] { IsiLV1(); }); }};
};

}  // namespace payments
