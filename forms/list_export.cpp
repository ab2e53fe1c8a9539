#include "forms/list_export.h"

namespace forms {

QString ExportList(const ExportRequest&) { return {}; }

}  // namespace forms
