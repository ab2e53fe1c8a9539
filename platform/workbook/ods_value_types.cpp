// liborcus reads an .ods file's texts and numbers, but gives its date and time cells as bare day
// numbers with no sign that they are dates, and its boolean cells as empty. The kind of such a
// cell is written plainly in content.xml (office:value-type), so that file is walked here and the
// dates, times and booleans are put in place.

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <vector>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {
namespace {

const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
// Beyond the largest sheet a spreadsheet program makes; guards against absurd repeat counts.
constexpr qint64 kMaxRows = 1048576;
constexpr qint64 kMaxColumns = 16384;

QVariant dateValue(const QString& text) {
    if (text.size() <= 10) return QDate::fromString(text, Qt::ISODate);
    QDateTime moment = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!moment.isValid()) return {};
    if (moment.time() == QTime(0, 0)) return moment.date();
    return moment;
}

// "PT12H30M05S" (fractions of a second dropped); nothing when the duration is a day or more.
QVariant timeValue(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^-?P(?:(\\d+)D)?T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:[.,]\\d+)?S)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return {};
    const qint64 seconds = match.captured(1).toLongLong() * 86400 +
                           match.captured(2).toLongLong() * 3600 +
                           match.captured(3).toLongLong() * 60 + match.captured(4).toLongLong();
    if (seconds >= 86400) return {};
    return QTime(0, 0).addSecs(int(seconds));
}

// The typed value of a cell, or nothing when liborcus's reading of it stands.
QVariant typedValue(const QXmlStreamAttributes& attributes) {
    const QStringView type = attributes.value(kOfficeNs, QStringLiteral("value-type"));
    if (type == QLatin1String("date"))
        return dateValue(attributes.value(kOfficeNs, QStringLiteral("date-value")).toString());
    if (type == QLatin1String("time"))
        return timeValue(attributes.value(kOfficeNs, QStringLiteral("time-value")).toString());
    if (type == QLatin1String("boolean"))
        return attributes.value(kOfficeNs, QStringLiteral("boolean-value")) ==
               QLatin1String("true");
    return {};
}

qint64 repeat(const QXmlStreamAttributes& attributes, const QString& name) {
    const qint64 count = attributes.value(kTableNs, name).toLongLong();
    return count > 1 ? count : 1;
}

void put(Sheet& sheet, qint64 row, qint64 column, const QVariant& value) {
    if (row >= qint64(sheet.rows.size())) sheet.rows.resize(std::size_t(row) + 1);
    Row& cells = sheet.rows[std::size_t(row)];
    if (column >= qint64(cells.size())) cells.resize(std::size_t(column) + 1);
    cells[std::size_t(column)] = value;
}

QByteArray contentXml(const QByteArray& bytes) {
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                          std::size_t(bytes.size()));
    orcus::zip_archive archive(&stream);
    archive.load();
    std::vector<unsigned char> buffer;
    if (!archive.read_file_entry("content.xml", buffer)) throw ReadFailure("no content.xml");
    // The buffer comes with a terminating zero, which is no part of the XML.
    while (!buffer.empty() && buffer.back() == 0) buffer.pop_back();
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size()));
}

}  // namespace

void ApplyOdsValueTypes(const QByteArray& bytes, Workbook& workbook) {
    QXmlStreamReader xml(contentXml(bytes));
    int sheetIndex = -1;
    int tableDepth = 0;  // tables inside cells are not sheets
    qint64 row = 0;
    qint64 rowRepeat = 1;
    qint64 column = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.namespaceUri() == kTableNs) {
            if (xml.name() == QLatin1String("table")) --tableDepth;
            if (xml.name() == QLatin1String("table-row") && tableDepth == 1) row += rowRepeat;
            continue;
        }
        if (token != QXmlStreamReader::StartElement || xml.namespaceUri() != kTableNs) continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("table")) {
            if (++tableDepth == 1) {
                ++sheetIndex;
                row = 0;
            }
        } else if (tableDepth != 1 || sheetIndex >= int(workbook.sheets.size())) {
            continue;
        } else if (xml.name() == QLatin1String("table-row")) {
            rowRepeat = repeat(attributes, QStringLiteral("number-rows-repeated"));
            column = 0;
        } else if (xml.name() == QLatin1String("table-cell") ||
                   xml.name() == QLatin1String("covered-table-cell")) {
            const qint64 columns = repeat(attributes, QStringLiteral("number-columns-repeated"));
            const QVariant value = typedValue(attributes);
            if (!value.isNull()) {
                Sheet& sheet = workbook.sheets[std::size_t(sheetIndex)];
                for (qint64 r = row; r < std::min(row + rowRepeat, kMaxRows); ++r)
                    for (qint64 c = column; c < std::min(column + columns, kMaxColumns); ++c)
                        put(sheet, r, c, value);
            }
            column += columns;
        }
    }
    if (xml.hasError()) throw ReadFailure(xml.errorString().toStdString());
}

}  // namespace platform::workbook::detail
