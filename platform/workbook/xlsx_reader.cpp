// .xlsx: the package's parts are read here. Every cell states its kind (t=) and its value, a
// formula cell its saved result, in the sheet's XML. liborcus's own reading of the parts gave the
// boolean and error results of formulas as no result, read an empty shared text as the text
// before it, and kept the whole grid of a sheet.

#include <zlib.h>

#include <QDateTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <optional>

#include "platform/workbook/readers.h"
#include "platform/workbook/xml_escapes.h"

namespace platform::workbook::detail {
namespace {

// Deflate gives at most about 1032 bytes for one.
constexpr quint64 kMaxInflation = 1100;

quint32 le(const QByteArray& bytes, qsizetype at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | quint8(bytes[at + i]);
    return value;
}

struct ZipEntry {
    std::string name;
    quint32 method;    // 0 stored, 8 deflated
    quint64 packed;    // bytes in the file
    quint64 unpacked;  // bytes the directory says it holds
    quint64 data;      // where its bytes begin in the file
};

// The entries of a zip's directory, checked before any is read: every entry stored or deflated,
// lying inside the file, and claiming no more than its compressed bytes can give. (A zip reader
// that makes room for the size an entry claims before inflating it lets a few changed bytes in a
// small file ask for gigabytes.)
std::vector<ZipEntry> zipDirectory(const QByteArray& zip) {
    const qsizetype size = zip.size();
    qsizetype end = -1;
    for (qsizetype at = size - 22; at >= std::max<qsizetype>(0, size - 22 - 65535); --at)
        if (le(zip, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0) throw ReadFailure("no zip directory");
    const quint32 entries = le(zip, end + 10, 2);
    const quint64 directorySize = le(zip, end + 12, 4);
    quint64 at = le(zip, end + 16, 4);
    if (at + directorySize > quint64(end)) throw ReadFailure("zip directory out of the file");
    std::vector<ZipEntry> found;
    for (quint32 n = 0; n < entries; ++n) {
        if (at + 46 > quint64(end) || le(zip, qsizetype(at), 4) != 0x02014b50)
            throw ReadFailure("damaged zip directory");
        const quint32 method = le(zip, qsizetype(at + 10), 2);
        const quint64 packed = le(zip, qsizetype(at + 20), 4);
        const quint64 unpacked = le(zip, qsizetype(at + 24), 4);
        const quint64 nameLength = le(zip, qsizetype(at + 28), 2);
        const quint64 names = nameLength + le(zip, qsizetype(at + 30), 2) + le(zip, qsizetype(at + 32), 2);
        const quint64 local = le(zip, qsizetype(at + 42), 4);
        if (at + 46 + names > quint64(end)) throw ReadFailure("damaged zip directory");
        if (method != 0 && method != 8) throw ReadFailure("zip entry packed in an unknown way");
        if ((method == 0 && unpacked != packed) ||
            (method == 8 && unpacked > packed * kMaxInflation + 1024))
            throw ReadFailure("zip entry of an impossible size");
        if (local + 30 > quint64(end)) throw ReadFailure("zip entry out of the file");
        if (le(zip, qsizetype(local), 4) != 0x04034b50) throw ReadFailure("damaged zip entry");
        const quint64 data = local + 30 + le(zip, qsizetype(local + 26), 2) +
                             le(zip, qsizetype(local + 28), 2);
        if (data + packed > quint64(end)) throw ReadFailure("zip entry out of the file");
        found.push_back({std::string(zip.constData() + at + 46, std::size_t(nameLength)), method,
                         packed, unpacked, data});
        at += 46 + names;
    }
    return found;
}

// An entry's bytes. The bytes are counted as they inflate: a part holding more than kMaxPart is
// refused before any of it is inflated, and an entry that inflates past the size its directory
// gives (never more than kMaxPart) stops there, so a part takes no more memory than the cap.
QByteArray unpack(const QByteArray& zip, const ZipEntry& entry) {
    if (entry.unpacked > kMaxPart) throw Refusal(kPartTooLarge);
    const char* packed = zip.constData() + entry.data;
    if (entry.method == 0) return QByteArray(packed, qsizetype(entry.packed));
    // One byte more than the entry says it holds, to see whether it holds more.
    QByteArray bytes(qsizetype(entry.unpacked) + 1, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw ReadFailure("inflate could not start");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
    stream.avail_in = uInt(entry.packed);
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = uInt(bytes.size());
    const int status = inflate(&stream, Z_FINISH);
    const quint64 inflated = stream.total_out;
    inflateEnd(&stream);
    if (inflated > entry.unpacked) throw ReadFailure("zip entry larger than its directory says");
    if (status != Z_STREAM_END) throw ReadFailure("damaged zip entry");
    bytes.truncate(qsizetype(inflated));
    return bytes;
}

class Package {
public:
    // Keeps a reference to the bytes: they must outlive the package.
    explicit Package(const QByteArray& bytes) : zip_(bytes), entries_(zipDirectory(bytes)) {}
    // A part by its path in the package; nothing when the package has no such part.
    std::optional<QByteArray> Part(const QString& path) const {
        const std::string name = (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path).toStdString();
        for (const ZipEntry& entry : entries_)
            if (entry.name == name) return unpack(zip_, entry);
        return std::nullopt;
    }

private:
    const QByteArray& zip_;
    std::vector<ZipEntry> entries_;
};

void check(const QXmlStreamReader& xml) {
    if (xml.hasError()) throw ReadFailure(xml.errorString().toStdString());
}

// A relationship target, relative to the folder of the part that names it, as a package path.
QString resolve(const QString& from, const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    QStringList parts = from.split(QLatin1Char('/'));
    parts.removeLast();
    for (const QString& step : target.split(QLatin1Char('/'))) {
        if (step == QLatin1String("..")) {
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
std::map<QString, Relation> relations(const Package& package, const QString& part) {
    std::map<QString, Relation> found;
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    const QString path = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
                         QStringLiteral(".rels");
    const std::optional<QByteArray> xml = package.Part(path);
    if (!xml) return found;
    XmlPart relationships(*xml);
    QXmlStreamReader& reader = relationships.reader();
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString type = a.value(QStringLiteral("Type")).toString();
        found[a.value(QStringLiteral("Id")).toString()] = {
            type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
            resolve(part, a.value(QStringLiteral("Target")).toString())};
    }
    check(reader);
    return found;
}

// The characters inside the element whose start the reader stands on, those of elements within
// it too, up to kMaxText. Leaves the reader on the element's end. (Qt's readElementText calls
// itself for each element within, so a deeply nested file would run it out of stack.)
QString elementText(QXmlStreamReader& xml) {
    QString text;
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
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (EscapeStartsAt(QStringView(text), i)) {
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
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("t")) {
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

std::vector<QString> sharedTexts(const Package& package, const QString& part) {
    std::vector<QString> texts;
    const std::optional<QByteArray> data = package.Part(part);
    if (!data) return texts;
    XmlPart xmlPart(*data);
    QXmlStreamReader& xml = xmlPart.reader();
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            texts.push_back(richText(xml));  // an empty entry counts like any other
    }
    check(xml);
    return texts;
}

// What each cell format (by its place in cellXfs) shows of a number.
std::vector<NumberKind> numberKinds(const Package& package, const QString& part) {
    std::vector<NumberKind> kinds;
    const std::optional<QByteArray> data = package.Part(part);
    if (!data) return kinds;
    std::map<qint64, QString> patterns;
    XmlPart xmlPart(*data);
    QXmlStreamReader& xml = xmlPart.reader();
    bool cellFormats = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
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
    check(xml);
    return kinds;
}

// "BC12" as 0-based row and column; false when it is no cell reference.
bool parseReference(QStringView text, qint64* row, qint64* column) {
    qint64 c = 0;
    qint64 r = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i].isLetter() && text[i].unicode() < 128; ++i)
        c = std::min<qint64>(c * 26 + (text[i].toUpper().unicode() - 'A' + 1), qint64(1) << 40);
    const qsizetype letters = i;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        r = std::min<qint64>(r * 10 + (text[i].unicode() - '0'), qint64(1) << 40);
    if (letters == 0 || i == letters || i != text.size() || r == 0) return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

struct Context {
    const std::vector<QString>& texts;
    const std::vector<NumberKind>& kinds;
    QDate origin;
    std::size_t* budget;
};

struct Cell {
    QString type;
    qint64 format = 0;
    bool formula = false;
    std::optional<QString> saved;  // the <v> element
    QString inlineText;
};

QVariant cellValue(const Cell& cell, const Context& context) {
    const QString& type = cell.type;
    if (type == QLatin1String("inlineStr"))
        return cell.inlineText.isEmpty() ? QVariant() : QVariant(cell.inlineText);
    if (!cell.saved) return cell.formula ? NoSavedResult() : QVariant();
    const QString& saved = *cell.saved;
    if (type == QLatin1String("s")) {
        bool ok = false;
        const qint64 index = saved.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || std::size_t(index) >= context.texts.size())
            return QVariant::fromValue(
                UnreadableCell{QStringLiteral("teksnya tidak ditemukan di berkas")});
        const QString& text = context.texts[std::size_t(index)];
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (type == QLatin1String("str"))
        return saved.isEmpty() ? QVariant() : QVariant(withEscapesRead(saved.left(kMaxText)));
    if (type == QLatin1String("b")) return saved.trimmed() == QLatin1String("1");
    if (type == QLatin1String("e")) return ErrorResult(saved.trimmed().left(20));
    if (type == QLatin1String("d")) return IsoDateValue(saved.trimmed());
    if (saved.trimmed().isEmpty()) return cell.formula ? NoSavedResult() : QVariant();
    bool ok = false;
    const double number = saved.trimmed().toDouble(&ok);
    if (!ok) return NoSavedResult();
    const NumberKind kind = cell.format >= 0 && std::size_t(cell.format) < context.kinds.size()
                                ? context.kinds[std::size_t(cell.format)]
                                : NumberKind::Plain;
    return SerialToValue(number, kind, context.origin);
}

Sheet readSheet(const QByteArray& data, const QString& name, const Context& context) {
    SheetBuilder sheet(name, context.budget);
    XmlPart xmlPart(data);
    QXmlStreamReader& xml = xmlPart.reader();
    qint64 row = -1;
    qint64 column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("row")) {
            const qint64 number = a.value(QStringLiteral("r")).toLongLong();
            row = number > 0 ? number - 1 : row + 1;
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            qint64 r = row;
            qint64 c = column + 1;
            if (a.hasAttribute(QStringLiteral("r")) &&
                !parseReference(a.value(QStringLiteral("r")), &r, &c))
                throw ReadFailure("bad cell reference");
            column = c;
            Cell cell;
            cell.type = a.value(QStringLiteral("t")).toString();
            cell.format = a.value(QStringLiteral("s")).toLongLong();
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
                        cell.saved = elementText(xml);
                    } else if (xml.name() == QLatin1String("is")) {
                        cell.inlineText = richText(xml);
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            }
            sheet.Put(r, c, cellValue(cell, context));
        }
    }
    check(xml);
    return sheet.Finish();
}

}  // namespace

Format DetectZipFormat(const QByteArray& bytes) {
    Package package(bytes);
    if (const std::optional<QByteArray> type = package.Part(QStringLiteral("mimetype")))
        if (type->startsWith("application/vnd.oasis.opendocument.spreadsheet")) return Format::Ods;
    if (const std::optional<QByteArray> types = package.Part(QStringLiteral("[Content_Types].xml")))
        if (types->contains("spreadsheetml.sheet.main+xml") || types->contains("ms-excel.sheet."))
            return Format::Xlsx;
    return Format::Unknown;
}

bool ZipDirectoryReadable(const QByteArray& bytes) {
    try {
        Package package(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

QByteArray ZipPart(const QByteArray& package, const std::string& name) {
    Package zip(package);
    std::optional<QByteArray> part = zip.Part(QString::fromStdString(name));
    if (!part) throw ReadFailure("no " + name);
    return *part;
}

Workbook ReadXlsx(const QByteArray& bytes) {
    Package package(bytes);
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const auto& [id, relation] : relations(package, QString()))
        if (relation.type == QLatin1String("officeDocument")) workbookPart = relation.target;
    const std::optional<QByteArray> workbookXml = package.Part(workbookPart);
    if (!workbookXml) throw Refusal(kNoSheets);

    const std::map<QString, Relation> parts = relations(package, workbookPart);
    std::vector<QString> texts;
    std::vector<NumberKind> kinds;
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
    QDate origin(1899, 12, 30);
    XmlPart xmlPart(*workbookXml);
    QXmlStreamReader& xml = xmlPart.reader();
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView date1904 = a.value(QStringLiteral("date1904"));
            if (date1904 == QLatin1String("1") || date1904 == QLatin1String("true"))
                origin = QDate(1904, 1, 1);
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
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
    check(xml);
    if (entries.empty()) throw Refusal(kNoSheets);

    std::size_t budget = kMaxCells;
    const Context context{texts, kinds, origin, &budget};
    Workbook workbook;
    for (const SheetEntry& entry : entries) {
        const std::optional<QByteArray> data = package.Part(entry.part);
        if (!data) throw ReadFailure("a sheet part is missing");
        workbook.sheets.push_back(readSheet(*data, entry.name, context));
    }
    return workbook;
}

}  // namespace platform::workbook::detail
