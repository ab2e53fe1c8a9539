#pragma once
// The fee-account list: the list window over MasterAkunTagihan, filtered by class, account, period
// kind and school year, without import.

#include "forms/list_form.h"

namespace accounts {

// The fee-account list's parameters, as its instance table has them.
forms::ListDesign FeeAccountListDesign();

class AaAkunTagihan : public forms::ListWindow<AaAkunTagihan> {
public:
    AaAkunTagihan() : ListWindow(FeeAccountListDesign()) {}
};

}  // namespace accounts
