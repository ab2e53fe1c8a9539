// .xlsx: the package's parts are read here. Every cell states its kind (t=) and its value, a
// formula cell its saved result, in the sheet's XML. liborcus's own reading of the parts gave the
// boolean and error results of formulas as no result, read an empty shared text as the text
// before it, and kept the whole grid of a sheet.

#include <QDateTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <optional>

#include "platform/workbook/readers.h"
#include "platform/workbook/xml_escapes.h"

namespace platform::workbook::detail {
namespace {

// A relationship target, relative to the folder of the part that names it, as a package path.
QString resolve(const QString& from, const QString& target) {
    // Gives a path without a leading slash, as the package's parts are named. A target that starts
    // with '/' is taken from the package root. Any other target is taken from the naming part's
    // folder, with "." and empty steps dropped and ".." stepping back. For example,
    // "xl/workbook.xml" and "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    QStringList parts = from.split(QLatin1Char('/'));
    // Drops the naming part's own file name and keeps its folder. For the empty name of the
    // package root, this leaves no steps at all.
    parts.removeLast();
    for (const QString& step : target.split(QLatin1Char('/'))) {
        if (step == QLatin1String("..")) {
            // A ".." above the root is dropped rather than refused.
            if (!parts.isEmpty()) parts.removeLast();
        } else if (!step.isEmpty() && step != QLatin1String(".")) {
            parts << step;
        }
    }
    return parts.join(QLatin1Char('/'));
}

struct Relation {
    QString type;  // the last word of the relationship type: "worksheet", "styles", ...
    QString target;
};

// The relationships of a part, by id.
std::map<QString, Relation> relations(const ZipPackage& package, const QString& part) {
    std::map<QString, Relation> found;
    // For "xl/workbook.xml", slash is 2 and the path is "xl/_rels/workbook.xml.rels". For the
    // empty root name, slash is -1 and the path is "_rels/.rels".
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    const QString path = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
                         QStringLiteral(".rels");
    const std::unique_ptr<XmlPart> relationships = package.Xml(path);
    // A part with no relationships part gives an empty map, so callers simply find no relation.
    if (!relationships) return found;
    QXmlStreamReader& reader = relationships->reader();
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString type = a.value(QStringLiteral("Type")).toString();
        // Keeps only the text after the type's last '/', so a full type URI ending in "/worksheet"
        // is stored as "worksheet". A repeated Id keeps the later entry.
        found[a.value(QStringLiteral("Id")).toString()] = {
            type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
            resolve(part, a.value(QStringLiteral("Target")).toString())};
    }
    // Runs only after the loop, because a failed or stopped read just ends the loop. Check turns
    // such an end into an exception instead of a short map.
    relationships->Check();
    return found;
}

// The characters inside the element whose start the reader stands on, those of elements within
// it too, up to kMaxText. Leaves the reader on the element's end. (Qt's readElementText calls
// itself for each element within, so a deeply nested file would run it out of stack.)
QString elementText(QXmlStreamReader& xml) {
    QString text;
    // A depth count replaces recursion. If the part ends early, the loop stops at atEnd, keeping
    // the text read so far.
    for (qint64 depth = 1; depth > 0 && !xml.atEnd();) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::Characters && text.size() < kMaxText)
            text += xml.text().left(kMaxText - text.size());
    }
    return text;
}

// The characters a text's escapes name (xml_escapes.h), back in their places.
QString withEscapesRead(const QString& text) {
    // Text without "_x" cannot hold an escape, so it is returned as it is.
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (EscapeStartsAt(QStringView(text), i)) {
            // The four hex digits after "_x" give one UTF-16 unit. For example, "_x0041_" gives
            // 'A' and "_x005F_" gives '_'. Adding 6 here, plus the loop's own step, passes over
            // all seven characters.
            out += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 6;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The text of a shared-text entry or an inline text: its <t> parts, phonetic guides left out.
// Leaves the reader on the end of the element it started on.
QString richText(QXmlStreamReader& xml) {
    QString text;
    // Counts only the elements that are walked into. rPh and t are each consumed up to their own
    // end tag, so they leave the count unchanged.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("t")) {
                // Keeps the running total within kMaxText across all the t parts. Escapes are read
                // only after this cut.
                text += elementText(xml).left(std::max<qsizetype>(0, kMaxText - text.size()));
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return withEscapesRead(text);
}

// Each si's place in the list is the index that a cell of type "s" gives.
std::vector<QString> sharedTexts(const ZipPackage& package, const QString& part) {
    std::vector<QString> texts;
    const std::unique_ptr<XmlPart> xmlPart = package.Xml(part);
    if (!xmlPart) return texts;
    QXmlStreamReader& xml = xmlPart->reader();
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("si"))
            continue;
        // Each text stands for a cell at least: a list longer than a workbook's cells would
        // take far more room than its bytes.
        if (texts.size() >= kMaxCells) throw Refusal(TooManyCells());
        texts.push_back(richText(xml));  // an empty entry counts like any other
    }
    xmlPart->Check();
    return texts;
}

// What each cell format (by its place in cellXfs) shows of a number.
std::vector<NumberKind> numberKinds(const ZipPackage& package, const QString& part) {
    std::vector<NumberKind> kinds;
    const std::unique_ptr<XmlPart> xmlPart = package.Xml(part);
    if (!xmlPart) return kinds;
    std::map<qint64, QString> patterns;
    QXmlStreamReader& xml = xmlPart->reader();
    bool cellFormats = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // This is checked before non-start tokens are skipped. Otherwise the end of cellXfs would
        // go unseen, and later xf entries would be counted as cell formats.
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
            cellFormats = false;
        if (token != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("numFmt")) {
            patterns[a.value(QStringLiteral("numFmtId")).toLongLong()] =
                a.value(QStringLiteral("formatCode")).toString();
        } else if (xml.name() == QLatin1String("cellXfs")) {
            cellFormats = true;
        } else if (cellFormats && xml.name() == QLatin1String("xf")) {
            const qint64 id = a.value(QStringLiteral("numFmtId")).toLongLong();
            auto found = patterns.find(id);
            kinds.push_back(KindOfNumberFormat(found == patterns.end() ? QString() : found->second,
                                               std::size_t(std::max<qint64>(id, 0))));
        }
    }
    xmlPart->Check();
    return kinds;
}

// "BC12" as 0-based row and column; false when it is no cell reference.
bool parseReference(QStringView text, qint64* row, qint64* column) {
    // Column letters count from A=1. "BC12" gives B=2, then 2×26+3=55, so column 54; the row is
    // 12, so 11. Both values are capped at 2^40 so long digit runs cannot overflow. Only ASCII
    // letters and digits count, and lowercase letters are read as uppercase.
    qint64 c = 0;
    qint64 r = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i].isLetter() && text[i].unicode() < 128; ++i)
        c = std::min<qint64>(c * 26 + (text[i].toUpper().unicode() - 'A' + 1), qint64(1) << 40);
    const qsizetype letters = i;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        r = std::min<qint64>(r * 10 + (text[i].unicode() - '0'), qint64(1) << 40);
    // Refuses a reference with no letters or no digits, anything after the digits, or row 0.
    if (letters == 0 || i == letters || i != text.size() || r == 0) return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

// Holds references to the shared texts and formats, so both must outlive every readSheet call.
// origin is the date that serial numbers count from.
struct Context {
    const std::vector<QString>& texts;
    const std::vector<NumberKind>& kinds;
    QDate origin;
};

// Filled from the c element's attributes and children before any value is chosen.
struct Cell {
    QString type;
    qint64 format = 0;
    bool formula = false;
    std::optional<QString> saved;  // the <v> element
    QString inlineText;
};

QVariant cellValue(const Cell& cell, const Context& context) {
    const QString& type = cell.type;
    // Checked before the saved value, because inline text is never in a v element. Empty text
    // gives an empty cell.
    if (type == QLatin1String("inlineStr"))
        return cell.inlineText.isEmpty() ? QVariant() : QVariant(cell.inlineText);
    // A formula cell without v is marked as having no saved result. Any other cell without v is
    // empty.
    if (!cell.saved) return cell.formula ? NoSavedResult() : QVariant();
    const QString& saved = *cell.saved;
    if (type == QLatin1String("s")) {
        bool ok = false;
        const qint64 index = saved.trimmed().toLongLong(&ok);
        // A non-numeric, negative or too large index makes the cell unreadable, but does not stop
        // the read.
        if (!ok || index < 0 || std::size_t(index) >= context.texts.size())
            return QVariant::fromValue(
                UnreadableCell{QStringLiteral("teksnya tidak ditemukan di berkas")});
        const QString& text = context.texts[std::size_t(index)];
        // An empty shared text gives an empty cell, not the text of a neighbouring entry.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (type == QLatin1String("str"))
        return saved.isEmpty() ? QVariant() : QVariant(withEscapesRead(saved.left(kMaxText)));
    // Any value but "1" reads as false.
    if (type == QLatin1String("b")) return saved.trimmed() == QLatin1String("1");
    if (type == QLatin1String("e")) return ErrorResult(saved.trimmed().left(20));
    if (type == QLatin1String("d")) return IsoDateValue(saved.trimmed());
    // A blank v on a formula cell counts as no saved result, the same as a missing v.
    if (saved.trimmed().isEmpty()) return cell.formula ? NoSavedResult() : QVariant();
    const QVariant number = NumberFromText(QStringView(saved).trimmed());
    // Only a double is passed through the cell's format; any other value from NumberFromText is
    // returned as it is.
    if (number.typeId() != QMetaType::Double) return number;
    // A format index outside the cellXfs list, including a negative one, shows the number as
    // Plain.
    const NumberKind kind = cell.format >= 0 && std::size_t(cell.format) < context.kinds.size()
                                ? context.kinds[std::size_t(cell.format)]
                                : NumberKind::Plain;
    return SerialToValue(number.toDouble(), kind, context.origin);
}

Sheet readSheet(XmlPart& xmlPart, SheetBuilder& sheet, const Context& context) {
    QXmlStreamReader& xml = xmlPart.reader();
    // Starts at -1, so that a first row without r becomes row 0.
    qint64 row = -1;
    qint64 column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("row")) {
            const qint64 number = a.value(QStringLiteral("r")).toLongLong();
            // A missing, zero or negative r puts this row right after the previous one.
            row = number > 0 ? number - 1 : row + 1;
            // Reset so that the row's first cell without r goes to column 0.
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            qint64 r = row;
            qint64 c = column + 1;
            // A cell's r sets its own row and column. Only the column carries on to the next
            // unreferenced cell; the row comes from the row element.
            if (a.hasAttribute(QStringLiteral("r")) &&
                !parseReference(a.value(QStringLiteral("r")), &r, &c))
                throw ReadFailure("bad cell reference");
            column = c;
            Cell cell;
            cell.type = a.value(QStringLiteral("t")).toString();
            cell.format = a.value(QStringLiteral("s")).toLongLong();
            // The child readers each stop on their own end tag, so the only end tag this loop
            // counts is the one that closes c.
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::EndElement) {
                    --depth;
                } else if (token == QXmlStreamReader::StartElement) {
                    if (xml.name() == QLatin1String("f")) {
                        cell.formula = true;
                        xml.skipCurrentElement();
                    } else if (xml.name() == QLatin1String("v")) {
                        // If v appears more than once, the last one read is kept.
                        cell.saved = elementText(xml);
                    } else if (xml.name() == QLatin1String("is")) {
                        cell.inlineText = richText(xml);
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            }
            // The cell's value is only worked out once all its children have been read. A blank
            // cell is passed as an empty QVariant.
            sheet.Put(r, c, cellValue(cell, context));
        }
    }
    xmlPart.Check();
    // Runs Check before Finish, so a read that failed partway throws rather than giving a cut-off
    // sheet.
    return sheet.Finish();
}

}  // namespace

Format DetectZipFormat(const QByteArray& bytes) {
    // Constructing the package reads and checks the zip directory, so a damaged zip throws here
    // rather than returning Unknown.
    ZipPackage package(bytes);
    // mimetype is tested first, so an .ods that also has a content-types part is still taken as
    // .ods.
    if (const std::optional<QByteArray> type = package.Part(QStringLiteral("mimetype")))
        if (type->startsWith("application/vnd.oasis.opendocument.spreadsheet")) return Format::Ods;
    if (const std::optional<QByteArray> types = package.Part(QStringLiteral("[Content_Types].xml")))
        if (types->contains("spreadsheetml.sheet.main+xml") || types->contains("ms-excel.sheet."))
            return Format::Xlsx;
    return Format::Unknown;
}

Workbook ReadXlsx(const QByteArray& bytes, ReadControl* control) {
    ZipPackage package(bytes, control);
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // The package root's relationships may name another workbook part. If several are of type
    // officeDocument, the one whose id sorts last wins.
    for (const auto& [id, relation] : relations(package, QString()))
        if (relation.type == QLatin1String("officeDocument")) workbookPart = relation.target;
    const std::unique_ptr<XmlPart> workbookXml = package.Xml(workbookPart);
    if (!workbookXml) throw Refusal(kNoSheets);

    const std::map<QString, Relation> parts = relations(package, workbookPart);
    std::vector<QString> texts;
    std::vector<NumberKind> kinds;
    // The shared texts and formats are read before any sheet, because every cell looks them up by
    // index.
    for (const auto& [id, relation] : parts) {
        if (relation.type == QLatin1String("sharedStrings"))
            texts = sharedTexts(package, relation.target);
        else if (relation.type == QLatin1String("styles"))
            kinds = numberKinds(package, relation.target);
    }

    struct SheetEntry {
        QString name;
        QString part;
    };
    std::vector<SheetEntry> entries;
    // Serial numbers count from 1899-12-30 unless workbookPr sets date1904.
    QDate origin(1899, 12, 30);
    QXmlStreamReader& xml = workbookXml->reader();
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView date1904 = a.value(QStringLiteral("date1904"));
            if (date1904 == QLatin1String("1") || date1904 == QLatin1String("true"))
                origin = QDate(1904, 1, 1);
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            // The relationship id is matched by its namespace, not by its prefix, so a prefix
            // other than "r" still works.
            for (const QXmlStreamAttribute& attribute : a)
                if (attribute.name() == QLatin1String("id") &&
                    attribute.namespaceUri().endsWith(QLatin1String("/relationships")))
                    id = attribute.value().toString();
            auto found = parts.find(id);
            // Chart sheets hold no table.
            if (found != parts.end() && found->second.type == QLatin1String("worksheet"))
                entries.push_back({a.value(QStringLiteral("name")).toString(), found->second.target});
        }
    }
    workbookXml->Check();
    // A workbook with only chart sheets, or none, is refused.
    if (entries.empty()) throw Refusal(kNoSheets);

    // Every sheet is counted before any is read.
    WorkbookBudget budget;
    std::vector<SheetBuilder> sheets;
    // Each builder gets a pointer to the one shared budget, which holds for all sheets together.
    for (const SheetEntry& entry : entries) sheets.emplace_back(entry.name, &budget);
    const Context context{texts, kinds, origin};
    Workbook workbook;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const std::unique_ptr<XmlPart> data = package.Xml(entries[n].part);
        // A worksheet the workbook names but the package lacks fails the whole read; it is not
        // skipped.
        if (!data) throw ReadFailure("a sheet part is missing");
        workbook.sheets.push_back(readSheet(*data, sheets[n], context));
    }
    return workbook;
}

}  // namespace platform::workbook::detail
