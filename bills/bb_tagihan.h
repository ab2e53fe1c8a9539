#pragma once
// The bill list: the list window over TrsTagihan with six filters and the button that raises the
// missing bills of the school year.

#include "forms/list_form.h"

namespace controls {
class GlossButton;
}

namespace bills {

// The bill list's parameters, as its instance table has them.
forms::ListDesign BillListDesign();

// Raises the missing bills of every fee account in the file `Conn` has open, with the hourglass,
// and a progress dialog when the run lasts longer than a moment; then says which bills could not
// be raised, or why the run failed, and fills the list again. The run and the fill are read and
// written apart from the window's thread, which stays painted; the user's input waits until the
// run has ended. `Conn` is opened anew first when the file at the database path is no longer the
// one it holds open.
void TautkanTagihan(forms::ListForm& list);

class BbTagihan : public forms::ListWindow<BbTagihan> {
public:
    BbTagihan() : ListWindow(BillListDesign()) {}

    // "Refresh" beside the title.
    controls::GlossButton* CmdTautkanTagihan() const;
};

}  // namespace bills
