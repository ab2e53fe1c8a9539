#pragma once
// BbTagihanImport: bills read from a workbook sheet into TrsTagihan, in the import window design.

#include "forms/import_form.h"

namespace bills {

class BbTagihanImport final : public forms::ImportWindow<BbTagihanImport> {
    Q_OBJECT

public:
    BbTagihanImport();
};

// The bill import's parameters: the sixteen columns of a bill, the three dates read as dates.
const forms::ImportDesign& BillImportDesign();

}  // namespace bills
