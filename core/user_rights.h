#pragma once
// A user's rights, read from the user's MASTERUSER row: the menu buttons and the add, edit and
// delete buttons of the list windows all follow the same rule.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "core/read_outcome.h"

namespace core {

// Whether a stored Yes/No value says Yes: a non-zero number, or the texts True, Yes, -1 or 1.
bool HoldsYes(const QVariant& value);

// For each rights column asked, whether the user has it. A right is withheld only when the
// user's row is found and its column holds something other than Yes; a missing row, table or
// column of a file that was read (a file made without them) grants it. A read that fails
// otherwise (another program holds the file, a damaged page, no database open) grants nothing
// and is told as a failure: the rights are then not known, and the caller shows none until they
// are read. The name is matched without regard to letter case.
ReadOutcome<std::vector<bool>> ReadUserRights(const QString& userName, const QStringList& columns);

}  // namespace core
