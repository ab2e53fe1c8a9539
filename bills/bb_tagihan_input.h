#pragma once
// The bill add-and-edit dialog: the input dialog over TrsTagihan with four pick lists, the account
// and student names looked up from their codes, three amounts of whole rupiah (Jumlah filled,
// Dibayar and Kurang perhaps empty), and three dates that may stay empty.

#include "forms/input_form.h"

namespace bills {

forms::InputDesign BillInputDesign();

class BbTagihanInput : public forms::InputWindow<BbTagihanInput> {
public:
    BbTagihanInput() : InputWindow(BillInputDesign()) {}

    // A new bill is dated today; its due and paid dates stay empty until the user sets them.
    void OpenForAdd(forms::ListForm& list) override;

    // The names of the codes in the code boxes, from MasterAkun and MasterSiswa (the input
    // dialog's code look-ups).
    void TampilkanAkun();
    void TampilkanSiswa();
};

}  // namespace bills
