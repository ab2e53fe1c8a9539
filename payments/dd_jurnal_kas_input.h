#pragma once
// The cash entry dialog: the input dialog over TrsKas, for an entry typed by hand and for editing
// any entry of the journal, a payment's among them. The amounts are whole rupiah, either perhaps
// empty; account and party are free text.

#include "forms/input_form.h"

namespace payments {

forms::InputDesign CashEntryDesign();

class DdJurnalKasInput : public forms::InputWindow<DdJurnalKasInput> {
public:
    DdJurnalKasInput() : InputWindow(CashEntryDesign()) {}
};

}  // namespace payments
