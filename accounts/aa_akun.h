#pragma once
// The cash-account list: the list window over MasterAkun, filtered by category, without import.

#include "forms/list_form.h"

namespace accounts {

// The cash-account list's parameters, as its instance table has them.
forms::ListDesign CashAccountListDesign();

class AaAkun : public forms::ListWindow<AaAkun> {
public:
    AaAkun() : ListWindow(CashAccountListDesign()) {}
};

}  // namespace accounts
