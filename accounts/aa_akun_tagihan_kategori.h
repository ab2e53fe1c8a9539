#pragma once
// The lookup-list editor of the fee-account dialog: its classes and school years, one table at a
// time, named by the word its caption shows.

#include "forms/lookup_editor_form.h"

namespace accounts {

class AaAkunTagihanKategori : public forms::LookupEditorWindow<AaAkunTagihanKategori> {};

}  // namespace accounts
