#pragma once
// The format readers behind ReadWorkbook. Each fills a Workbook from one file or throws
// ReadFailure; cells keep their kinds as workbook.h describes.

#include <QByteArray>
#include <QDate>
#include <stdexcept>
#include <string>

#include "platform/workbook/workbook.h"

namespace platform::workbook::detail {

struct ReadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Which zip-packaged workbook the bytes hold: Xlsx, Ods or Unknown.
Format DetectZipFormat(const QByteArray& bytes);
// .xlsx and .ods from the file's bytes.
Workbook ReadWithOrcus(const QByteArray& bytes, Format format);
// Puts the date, time and boolean cells of an .ods file (its bytes) into what liborcus read.
void ApplyOdsValueTypes(const QByteArray& bytes, Workbook& workbook);
// .xls from the file.
Workbook ReadWithFreeXL(const QString& path);

// What a number format shows of a number.
enum class NumberKind { Plain, Date, Time, DateTime };
// Reads a number format's pattern ("m/d/yyyy", "[h]:mm", "#,##0") or, when the pattern is empty,
// the built-in format number.
NumberKind KindOfNumberFormat(const QString& pattern, std::size_t builtinId);
// A spreadsheet serial day number as the kind of cell it shows, counted from the origin day.
QVariant SerialToValue(double serial, NumberKind kind, const QDate& origin);

}  // namespace platform::workbook::detail
