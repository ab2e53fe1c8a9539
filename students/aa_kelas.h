#pragma once
// The class list: the list window over MasterKelas, without filters or import. Classes added in a
// lookup-list editor have a code only; the list shows them, the export leaves them out.

#include "forms/list_form.h"

namespace students {

// The class list's parameters, as its instance table has them.
forms::ListDesign ClassListDesign();

class AaKelas : public forms::ListWindow<AaKelas> {
public:
    AaKelas() : ListWindow(ClassListDesign()) {}
};

}  // namespace students
