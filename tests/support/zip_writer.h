#pragma once
// Zip packages made by hand, for workbooks that no spreadsheet program writes: a part missing,
// a part cut short, a sheet out of bounds.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace testing_support {

using ZipEntries = std::vector<std::pair<QString, QByteArray>>;

// A zip file holding the entries as they stand (stored, not compressed), in the order given.
QByteArray StoredZip(const ZipEntries& entries);

// The parts of a one-sheet .xlsx whose sheet XML is `sheetData` (the <sheetData> element with
// its rows) and whose shared texts are `sharedStrings` (the <si> elements), for changing and
// zipping with StoredZip.
ZipEntries XlsxParts(const QByteArray& sheetData, const QByteArray& sharedStrings = {});

// Writes the one-sheet .xlsx of `sheetData` (see XlsxParts) to `path`; false when it cannot.
bool WriteXlsx(const QString& path, const QByteArray& sheetData);

}  // namespace testing_support
