#pragma once
// The lookup-list editor of the student dialog: genders, religions, classes, categories and
// school years, one table at a time, named by the word its caption shows.

#include "forms/lookup_editor_form.h"

namespace students {

class AaSiswaKategori : public forms::LookupEditorWindow<AaSiswaKategori> {};

}  // namespace students
