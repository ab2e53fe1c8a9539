#pragma once
// The student add-and-edit dialog: the input dialog over MasterSiswa with five pick lists, each
// with a lookup button, and the birth date on a date picker.

#include "forms/input_form.h"

namespace students {

forms::InputDesign StudentInputDesign();

class AaSiswaInput : public forms::InputWindow<AaSiswaInput> {
public:
    AaSiswaInput();
};

}  // namespace students
