#pragma once
// Reading one part of a zip package (an .xlsx workbook's XML), stored or deflated.

#include <QByteArray>
#include <QString>
#include <optional>

namespace testing_support {

// The part's bytes, or nothing when the file cannot be read or holds no such part.
std::optional<QByteArray> ZipPart(const QString& zipPath, const QString& partName);

}  // namespace testing_support
