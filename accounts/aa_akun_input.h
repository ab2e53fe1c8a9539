#pragma once
// The cash-account add-and-edit dialog: code, name, and a category chosen from "Kas Masuk" and
// "Kas Keluar" or typed.

#include "forms/input_form.h"

namespace accounts {

forms::InputDesign CashAccountInputDesign();

class AaAkunInput : public forms::InputWindow<AaAkunInput> {
public:
    AaAkunInput() : InputWindow(CashAccountInputDesign()) {}
};

}  // namespace accounts
