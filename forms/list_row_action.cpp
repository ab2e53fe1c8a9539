/*
 * Both functions end in sayUnread, so a row that cannot be read and a failed record read are told
 * in one message box worded alike in every list window: what is refused, the state of the data,
 * then the cause.
 */
#include "forms/list_row_action.h"

#include "forms/list_model.h"
#include "platform/dialogs/dialogs.h"

namespace forms {

namespace {
void sayUnread(const QString& refused, const QString& state, const QString& reason) {
    platform::ShowMessage(QStringLiteral("    ") + refused + QStringLiteral(", data ini ") + state +
                              QStringLiteral("   \r\n    Sebab: ") + reason + QStringLiteral("   "),
                          QString());
}
}  // namespace

bool IsRecordToActOn(const ListRow& row, const QString& refused) {
    if (row.present) return true;
    // A row neither present nor carrying a reason is a record found gone since the fill; it
    // returns false with no message.
    if (!row.unreadReason.isEmpty())
        sayUnread(refused, QStringLiteral("tidak bisa dibaca"), row.unreadReason);
    return false;
}

void SayRecordUnread(const QString& refused, const core::ReadFailure& failure) {
    sayUnread(refused,
              failure.Busy() ? QStringLiteral("belum bisa dibaca") : QStringLiteral("tidak bisa dibaca"),
              failure.Reason());
}

}  // namespace forms
