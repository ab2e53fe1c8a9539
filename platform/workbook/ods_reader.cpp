// .ods from its content.xml. Every cell states its kind and value plainly there
// (office:value-type with office:value, office:date-value, ...), formula cells their saved result
// too, so the file is walked here directly. liborcus's reading of .ods gave currency and
// percentage cells as empty, dates as bare day numbers, booleans as empty, and texts without
// their line breaks and runs of blanks.

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {
namespace {

const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kCalcExtNs =
    QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");
// Repeat counts beyond any sheet are cut here, so that sums of them stay small.
constexpr qint64 kMaxRepeat = qint64(1) << 31;

// "PT12H30M05S" (fractions of a second dropped); nothing when the duration is a day or more.
QVariant timeValue(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^-?P(?:(\\d{1,9})D)?T(?:(\\d{1,9})H)?(?:(\\d{1,9})M)?(?:(\\d{1,9})(?:[.,]\\d+)?S)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return {};
    const qint64 seconds = match.captured(1).toLongLong() * 86400 +
                           match.captured(2).toLongLong() * 3600 +
                           match.captured(3).toLongLong() * 60 + match.captured(4).toLongLong();
    if (seconds >= 86400) return {};
    return QTime(0, 0).addSecs(int(seconds));
}

qint64 repeat(const QXmlStreamAttributes& attributes, const QString& name) {
    const qint64 count = attributes.value(kTableNs, name).toLongLong();
    return count > 1 ? std::min(count, kMaxRepeat) : 1;
}

void append(QString& text, QStringView more) {
    text += more.left(std::max<qsizetype>(0, kMaxText - text.size()));
}

// The text of the cell whose start the reader stands on, as the cell shows it: paragraphs on
// lines of their own, runs of blanks (text:s) and tabs kept, notes left out. Leaves the reader
// on the cell's end.
QString cellText(QXmlStreamReader& xml) {
    QString text;
    int paragraphs = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            append(text, xml.text());
        } else if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (xml.namespaceUri() == kOfficeNs && name == QLatin1String("annotation")) {
                xml.skipCurrentElement();  // a note, not the cell's text
                continue;
            }
            if (xml.namespaceUri() == kTableNs) {
                xml.skipCurrentElement();  // a table inside the cell
                continue;
            }
            ++depth;
            if (xml.namespaceUri() != kTextNs) continue;
            if (name == QLatin1String("p") || name == QLatin1String("h")) {
                if (depth == 2 && paragraphs++ > 0) append(text, u"\n");
            } else if (name == QLatin1String("s")) {
                const qint64 count = xml.attributes().value(kTextNs, QStringLiteral("c")).toLongLong();
                const qsizetype blanks =
                    qsizetype(std::clamp<qint64>(count, 1, kMaxText - text.size()));
                if (text.size() < kMaxText) text += QString(blanks, QLatin1Char(' '));
            } else if (name == QLatin1String("tab")) {
                append(text, u"\t");
            } else if (name == QLatin1String("line-break")) {
                append(text, u"\n");
            }
        }
    }
    return text;
}

// The value of the cell whose start the reader stands on; may read on to the cell's end.
QVariant cellValue(QXmlStreamReader& xml) {
    const QXmlStreamAttributes attributes = xml.attributes();
    // A formula whose result is an error is saved as an empty text, marked as an error only in
    // an extension of the format, and shows the error's name.
    if (attributes.value(kCalcExtNs, QStringLiteral("value-type")) == QLatin1String("error"))
        return ErrorResult(cellText(xml).left(20));
    const QStringView type = attributes.value(kOfficeNs, QStringLiteral("value-type"));
    if (type == QLatin1String("float") || type == QLatin1String("currency") ||
        type == QLatin1String("percentage")) {
        return NumberFromText(attributes.value(kOfficeNs, QStringLiteral("value")));
    }
    if (type == QLatin1String("date"))
        return IsoDateValue(attributes.value(kOfficeNs, QStringLiteral("date-value")).toString());
    if (type == QLatin1String("time"))
        return timeValue(attributes.value(kOfficeNs, QStringLiteral("time-value")).toString());
    if (type == QLatin1String("boolean"))
        return attributes.value(kOfficeNs, QStringLiteral("boolean-value")) ==
               QLatin1String("true");
    if (type == QLatin1String("string") &&
        attributes.hasAttribute(kOfficeNs, QStringLiteral("string-value"))) {
        const QString text =
            attributes.value(kOfficeNs, QStringLiteral("string-value")).left(kMaxText).toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    // A text, or a cell of no kind: empty, or a formula whose result is the empty text.
    const QString text = cellText(xml);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

}  // namespace

Workbook ReadOds(const QByteArray& bytes, ReadControl* control) {
    const ZipPackage package(bytes, control);
    const std::unique_ptr<XmlPart> content = package.Xml(QStringLiteral("content.xml"));
    if (!content) throw ReadFailure("no content.xml");
    QXmlStreamReader& xml = content->reader();
    WorkbookBudget budget;
    std::vector<std::unique_ptr<SheetBuilder>> sheets;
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
        if (xml.name() == QLatin1String("table")) {
            if (++tableDepth == 1) {
                sheets.push_back(std::make_unique<SheetBuilder>(
                    xml.attributes().value(kTableNs, QStringLiteral("name")).toString(), &budget));
                row = 0;
            }
        } else if (tableDepth != 1) {
            continue;
        } else if (xml.name() == QLatin1String("table-row")) {
            rowRepeat = repeat(xml.attributes(), QStringLiteral("number-rows-repeated"));
            column = 0;
        } else if (xml.name() == QLatin1String("table-cell") ||
                   xml.name() == QLatin1String("covered-table-cell")) {
            const qint64 columns =
                repeat(xml.attributes(), QStringLiteral("number-columns-repeated"));
            // A repeated cell stands for as many cells as it makes, each counted; a repeated
            // empty one makes none.
            sheets.back()->PutRepeated(row, column, rowRepeat, columns, cellValue(xml));
            column += columns;
        }
    }
    content->Check();
    Workbook workbook;
    for (auto& sheet : sheets) workbook.sheets.push_back(sheet->Finish());
    if (workbook.sheets.empty())
        throw Refusal(kNoSheets);
    return workbook;
}

}  // namespace platform::workbook::detail
