#pragma once
// The student list: the list window over MasterSiswa with five filters.

#include "forms/list_form.h"

namespace students {

// The student list's parameters, as its instance table has them.
forms::ListDesign StudentListDesign();

class AaSiswa : public forms::ListWindow<AaSiswa> {
public:
    AaSiswa() : ListWindow(StudentListDesign()) {}
};

}  // namespace students
