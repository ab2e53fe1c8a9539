#pragma once
// AaSiswaImport: students read from a workbook sheet into MasterSiswa, in the import window design.

#include "forms/import_form.h"

namespace students {

class AaSiswaImport final : public forms::ImportWindow<AaSiswaImport> {
    Q_OBJECT

public:
    AaSiswaImport();
};

// The student import's parameters.
const forms::ImportDesign& StudentImportDesign();

}  // namespace students
