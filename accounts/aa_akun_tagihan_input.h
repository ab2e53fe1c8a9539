#pragma once
// The fee-account add-and-edit dialog. The user picks the account code, the class, the period kind
// and the school year and types the amount; the dialog derives the fee account's code and name
// from the four choices and looks the account's name up. The combo boxes' events decide when:
//
//   box         Change                  Click                   GotFocus
//   AkunKode    account name, derive    account name, derive    its pick list
//   Kelas       derive                  derive                  its pick list
//   Kategori    -                       derive                  derive
//   TA          -                       derive                  its pick list, derive
//
// A pick list put back after its refill is a change, so entering the account box also looks the
// name up and derives; the dialog opens with the focus there. Both saves derive once more, so
// what is stored always contains what the four boxes hold, and refuse an amount that is not
// whole rupiah typed as plain digits.

#include "forms/input_form.h"

namespace accounts {

forms::InputDesign FeeAccountInputDesign();

class AaAkunTagihanInput : public forms::InputWindow<AaAkunTagihanInput> {
public:
    AaAkunTagihanInput();

    // The pick lists, refilled on entry; the period kind's list is the designed one.
    void TampilkanAkunKode();
    void TampilkanKelas();
    void TampilkanKategori() {}
    void TampilkanTA();
    // The account name of the account code, from MasterAkun, and the code and name derived. While
    // the name cannot be read the dialog says so, reads it again by itself, and a save reads it
    // once more or refuses: a code is never stored with another code's name.
    void TampilkanAkun();
    // The code and name from the four choices.
    void TampilkanKodeNama();
};

}  // namespace accounts
