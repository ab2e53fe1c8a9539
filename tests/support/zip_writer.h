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

// A part deflated as it lies in a package, with the size and check sum of what it inflates to.
// A test may change `size` to make the package's directory lie about it.
struct DeflatedPart {
    QString name;
    QByteArray deflated;
    quint32 crc = 0;
    quint64 size = 0;
};
// The part holding `head`, then `repeats` copies of `piece`, then `tail`, deflated a piece at a
// time: a part of hundreds of megabytes takes no more memory to make than its deflated bytes.
DeflatedPart DeflateRepeated(const QString& name, const QByteArray& head, const QByteArray& piece,
                             qint64 repeats, const QByteArray& tail);
// A part whose first `packedBytes` bytes are deflated at the best level and whose rest lies in
// deflate's own stored blocks, each inflating to itself: where the packed bytes end, and so
// where an inflater's piece of input ends its output, is set byte by byte by `packedBytes`.
DeflatedPart DeflateHeadOnly(const QString& name, const QByteArray& data, qsizetype packedBytes);
// A zip file holding the stored entries, then the deflated parts.
QByteArray ZipWithDeflatedParts(const ZipEntries& stored, const std::vector<DeflatedPart>& deflated);

// The parts of a one-sheet .xlsx whose sheet XML is `sheetData` (the <sheetData> element with
// its rows) and whose shared texts are `sharedStrings` (the <si> elements), for changing and
// zipping with StoredZip.
ZipEntries XlsxParts(const QByteArray& sheetData, const QByteArray& sharedStrings = {});

// Writes the one-sheet .xlsx of `sheetData` (see XlsxParts) to `path`; false when it cannot.
bool WriteXlsx(const QString& path, const QByteArray& sheetData);

}  // namespace testing_support
