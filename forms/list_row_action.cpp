#include "forms/list_row_action.h"

#include "forms/list_model.h"
#include "platform/dialogs/dialogs.h"

namespace forms {

bool IsRecordToActOn(const ListRow& row, const QString& refused) {
    if (row.present) return true;
    if (!row.unreadReason.isEmpty())
        platform::ShowMessage(QStringLiteral("    ") + refused +
                                  QStringLiteral(", data ini tidak bisa dibaca   \r\n    Sebab: ") +
                                  row.unreadReason + QStringLiteral("   "),
                              QString());
    return false;
}

}  // namespace forms
