#pragma once
// The class add-and-edit dialog: the input dialog over MasterKelas with its code and name.

#include "forms/input_form.h"

namespace students {

forms::InputDesign ClassInputDesign();

class AaKelasInput : public forms::InputWindow<AaKelasInput> {
public:
    AaKelasInput() : InputWindow(ClassInputDesign()) {}
};

}  // namespace students
