/*
 * Reads a workbook file whole into memory and tells its format from its first bytes. It hands the
 * bytes to the xls, xlsx or ods reader, trims every sheet, and shares the result through a shared
 * pointer. Connection::Open holds that result; Execute then parses a SELECT * FROM query and finds
 * the sheet. It places the table at the first filled row and column, names the fields from that
 * header row, and returns a Recordset. The Recordset keeps the workbook alive and starts before
 * its first record, so Next must be called before Value gives anything.
 */
#include "platform/workbook/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "platform/workbook/readers.h"

namespace platform::workbook {
namespace {

// Only a null value or a zero-length QString counts as empty; 0.0, false and unreadable cells are
// filled.
bool isEmpty(const QVariant& cell) {
    return cell.isNull() || (cell.typeId() == QMetaType::QString && cell.toString().isEmpty());
}

// Trailing empty cells and trailing empty rows carry nothing; an empty row between filled ones
// stays, since it is a record of the sheet.
void trim(Sheet& sheet) {
    for (Row& row : sheet.rows) {
        while (!row.empty() && isEmpty(row.back())) row.pop_back();
        // Empty texts inside a row become null, so Execute's isNull test and the "empty cell is
        // null" rule hold for them too.
        for (QVariant& cell : row)
            if (isEmpty(cell)) cell = QVariant();
    }
    while (!sheet.rows.empty() && sheet.rows.back().empty()) sheet.rows.pop_back();
}

// A field name from a header cell; an empty one takes the position's name, F1, F2, ...
QString fieldName(const QVariant& cell, int position) {
    // Position is 0-based, so the table's first column is F1; an unreadable header also takes the
    // position's name.
    if (cell.isNull() || IsUnreadable(cell)) return QStringLiteral("F%1").arg(position + 1);
    switch (cell.typeId()) {
        // Fifteen significant digits in 'g' form: 2024.0 gives "2024" and 0.1 gives "0.1", not a
        // run of trailing zeros.
        case QMetaType::Double: return QString::number(cell.toDouble(), 'g', 15);
        case QMetaType::Bool: return cell.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDate: return cell.toDate().toString(Qt::ISODate);
        case QMetaType::QDateTime: return cell.toDateTime().toString(Qt::ISODate);
        case QMetaType::QTime: return cell.toTime().toString(Qt::ISODate);
        default: return cell.toString();
    }
}

// An exact name is tried before any '$' is removed, and only one '$' goes per call: "Data$"
// matches a sheet named "Data$" first, else "Data".
const Sheet* findSheet(const Workbook& workbook, const QString& requested) {
    for (const Sheet& sheet : workbook.sheets)
        if (sheet.name.compare(requested, Qt::CaseInsensitive) == 0) return &sheet;
    if (requested.endsWith(QLatin1Char('$'))) return findSheet(workbook, requested.chopped(1));
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

namespace {

// `refusal`, when given, takes the message of a package refused for a reason the user can act on
// (a part too large) while its format was looked for.
Format formatOf(const QByteArray& bytes, QString* refusal = nullptr) {
    // A compound file's signature marks .xls; a zip local header leads to the package check, which
    // decides between xlsx and ods.
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (bytes.startsWith(ole2)) return Format::Xls;
    if (!bytes.startsWith("PK\x03\x04")) return Format::Unknown;
    try {
        // A Refusal's message is passed back for the user; any other exception only makes the
        // format Unknown.
        return detail::DetectZipFormat(bytes);
    } catch (const detail::Refusal& e) {
        if (refusal) *refusal = QString::fromUtf8(e.what());
        return Format::Unknown;
    } catch (...) {
        return Format::Unknown;
    }
}

// A zip file whose directory cannot be read (cut short, damaged) is a damaged workbook rather
// than a file of some other kind.
bool isDamagedZip(const QByteArray& bytes) {
    // This is consulted only after formatOf gave Unknown without a refusal.
    return bytes.startsWith("PK\x03\x04") && !detail::ZipDirectoryReadable(bytes);
}

}  // namespace

// The whole file is read with no size limit here, and any refusal message is dropped.
Format DetectFormat(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Format::Unknown;
    return formatOf(file.readAll());
}

ReadResult ReadWorkbook(const QString& path, ReadControl* control) {
    ReadResult result;
    // Returns a copy of result carrying kStopped, so every stop path reports the same error.
    const auto stopped = [&result] {
        result.error = kStopped;
        result.message = QStringLiteral("the read was stopped");
        return result;
    };
    const QFileInfo info(path);
    if (path.isEmpty()) {
        result.error = kNoFileNamed;
        result.message = QStringLiteral("no workbook named");
        return result;
    }
    if (!info.isFile()) {
        result.error = kFileNotFound;
        result.message = QStringLiteral("no such workbook: %1").arg(path);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = kUnreadable;
        result.message = QStringLiteral("the workbook could not be read: %1").arg(file.errorString());
        return result;
    }
    // Never more than the largest workbook read; a byte more than the file holds is asked for, to
    // see whether it grew.
    const qint64 size = file.size();
    // A file past kMaxFile is refused before any byte of it is read.
    const bool tooLarge = quint64(size) > detail::kMaxFile;
    QByteArray bytes;
    if (!tooLarge) {
        // In pieces, so that a read from a slow disk can be stopped between them.
        constexpr qint64 kPiece = qint64(4) << 20;
        // The extra byte shows growth: a file of exactly kMaxFile bytes that grows reads kMaxFile
        // + 1 bytes and is refused by the check below.
        bytes.resize(size + 1);
        qint64 got = 0;
        while (got < bytes.size()) {
            if (control && control->Stopped()) return stopped();
            // Pieces of 4 MB: a 10 MB file is read as 4 MB, 4 MB and 2 MB plus one byte, with the
            // stop checked before each piece.
            const qint64 count = file.read(bytes.data() + got, std::min(kPiece, bytes.size() - got));
            // End of file or a read error ends the loop; truncate keeps only what was read, so a
            // short read gives fewer bytes rather than an error.
            if (count <= 0) break;
            got += count;
        }
        bytes.truncate(got);
    }
    file.close();
    if (tooLarge || quint64(bytes.size()) > detail::kMaxFile) {
        result.error = kUnreadable;
        result.message = QString::fromUtf8(detail::kFileTooLarge);
        result.forTheUser = true;
        return result;
    }
    QString refusal;
    const Format format = formatOf(bytes, &refusal);
    if (format == Format::Unknown) {
        // A refusal the user can act on comes first, then a damaged zip, and only then "not a
        // workbook".
        if (!refusal.isEmpty()) {
            result.error = kUnreadable;
            result.message = refusal;
            result.forTheUser = true;
        } else if (isDamagedZip(bytes)) {
            result.error = kUnreadable;
            result.message = QStringLiteral("the workbook is damaged: %1").arg(path);
        } else {
            result.error = kNotAWorkbook;
            result.message = QStringLiteral("not a workbook: %1").arg(path);
        }
        return result;
    }
    try {
        // Ods is the remaining case, since Unknown has already returned.
        Workbook workbook = format == Format::Xls    ? detail::ReadXls(bytes, control)
                            : format == Format::Xlsx ? detail::ReadXlsx(bytes, control)
                                                     : detail::ReadOds(bytes, control);
        for (Sheet& sheet : workbook.sheets) {
            // Stopping is checked before each sheet is trimmed.
            detail::CheckStopped(control);
            trim(sheet);
        }
        // The workbook is set only when reading and trimming all succeeded; every catch below
        // leaves it null.
        result.workbook = std::make_shared<const Workbook>(std::move(workbook));
    } catch (const detail::Stopped&) {
        return stopped();
    } catch (const detail::Refusal& e) {
        result.error = kUnreadable;
        result.message = QString::fromUtf8(e.what());
        result.forTheUser = true;
    } catch (const std::exception& e) {
        result.error = kUnreadable;
        result.message = QStringLiteral("the workbook could not be read: %1")
                             .arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        result.error = kUnreadable;
        result.message = QStringLiteral("the workbook could not be read");
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

bool IsUnreadable(const QVariant& cell) { return cell.typeId() == qMetaTypeId<UnreadableCell>(); }

QString UnreadableReason(const QVariant& cell) {
    return IsUnreadable(cell) ? cell.value<UnreadableCell>().reason : QString();
}

// Letters are built in a base 26 without zero: for column 27, c = 28 gives 'B', then c = 1 gives
// 'A', so the result is "AB"; row 0 gives "1".
QString CellAddress(int row, int column) {
    if (row < 0 || column < 0) return {};
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// ---------------------------------------------------------------------------------------------

QString Recordset::FieldName(int index) const {
    return index >= 0 && index < fields_.size() ? fields_[index] : QString();
}

int Recordset::FieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// With recordCount_ 2, calls move current_ from -1 to 0 (true), to 1 (true), then to 2 (false);
// later calls stay at 2 and return false.
bool Recordset::Next() {
    if (!sheet_ || current_ >= recordCount_) return false;
    ++current_;
    return current_ < recordCount_;
}

QVariant Recordset::Value(int index) const {
    if (!sheet_ || index < 0 || index >= fields_.size() || current_ < 0 ||
        current_ >= recordCount_)
        return {};
    // This index stays inside rows, since recordCount_ is the row count minus top minus 1 and
    // firstRecord_ is top + 1.
    const Row& row = sheet_->rows[std::size_t(firstRecord_ + current_)];
    const std::size_t column = std::size_t(firstColumn_ + index);
    // A row shorter than the fields gives null for the columns it lacks.
    return column < row.size() ? row[column] : QVariant();
}

QString Recordset::CellAddress(int index) const {
    if (!sheet_ || index < 0 || index >= fields_.size() || current_ < 0 || current_ >= recordCount_)
        return {};
    return workbook::CellAddress(firstRecord_ + current_, firstColumn_ + index);
}

int Recordset::SheetRow() const {
    if (!sheet_ || current_ < 0 || current_ >= recordCount_) return 0;
    // The number is 1-based: with the header in sheet row 1, the first record gives 2.
    return firstRecord_ + current_ + 1;
}

Recordset Recordset::Failed(int error, const QString& message) {
    Recordset recordset;
    recordset.error_ = error;
    recordset.message_ = message;
    return recordset;
}

// ---------------------------------------------------------------------------------------------

QString Connection::FileFromConnectionString(const QString& connectionString) {
    static const QString key = QStringLiteral("DBQ=");
    const int start = int(connectionString.indexOf(key, 0, Qt::CaseInsensitive));
    // The first "DBQ=" in any case is used: "Driver=x;DBQ=/a/b.xlsx" gives "/a/b.xlsx". Without
    // one the path is empty, and ReadWorkbook reports kNoFileNamed.
    return start < 0 ? QString() : connectionString.mid(start + key.size());
}

int Connection::Open(const QString& connectionString, ReadControl* control) {
    connectionString_ = connectionString;
    // The old workbook is dropped before the read, so a failed Open leaves the connection not
    // open; earlier recordsets keep their own shared pointer.
    workbook_.reset();
    ReadResult result = ReadWorkbook(FileFromConnectionString(connectionString), control);
    workbook_ = std::move(result.workbook);
    error_ = result.error;
    message_ = result.message;
    forTheUser_ = result.forTheUser;
    return error_;
}

QStringList Connection::Tables() const {
    QStringList names;
    if (workbook_)
        for (const Sheet& sheet : workbook_->sheets) names << sheet.name;
    return names;
}

Recordset Connection::Execute(const QString& query) const {
    if (!workbook_) return Recordset::Failed(kNotOpen, QStringLiteral("the workbook is not open"));
    // The sheet may be written in brackets, in backticks, or bare up to a blank or ';', with one
    // optional trailing ';'.
    static const QRegularExpression select(
        QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+(?:\\[([^\\]]*)\\]|`([^`]*)`|([^\\s;]+))"
                       "\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = select.match(query);
    if (!match.hasMatch())
        return Recordset::Failed(kBadQuery, QStringLiteral("unsupported query: %1").arg(query));
    QString name;
    // The first alternative that took part in the match supplies the name.
    for (int group = 1; group <= 3 && name.isNull(); ++group)
        if (match.capturedStart(group) >= 0) name = match.captured(group);

    const Sheet* sheet = findSheet(*workbook_, name);
    if (!sheet)
        return Recordset::Failed(kNoSuchSheet, QStringLiteral("no sheet named %1").arg(name));
    // A sheet refused while it was read still appears in Tables but cannot be queried.
    if (!sheet->refusal.isEmpty()) return Recordset::Failed(kSheetTooLarge, sheet->refusal);

    Recordset recordset;
    recordset.workbook_ = workbook_;
    recordset.sheet_ = sheet;
    // The table starts at the first filled row and column, as the used part of the sheet does.
    int top = -1;
    int left = -1;
    int width = 0;
    for (int r = 0; r < int(sheet->rows.size()); ++r) {
        const Row& row = sheet->rows[std::size_t(r)];
        if (row.empty()) continue;
        if (top < 0) top = r;
        width = std::max(width, int(row.size()));
        for (int c = 0; c < int(row.size()); ++c) {
            // After trim, a non-empty row ends in a filled cell, so this loop always finds one and
            // breaks.
            if (row[std::size_t(c)].isNull()) continue;
            if (left < 0 || c < left) left = c;
            break;
        }
    }
    if (top < 0) return recordset;  // an empty sheet: no fields, no records
    recordset.firstColumn_ = left;
    recordset.firstRecord_ = top + 1;
    // Empty rows between filled ones are counted as records and give null values.
    recordset.recordCount_ = int(sheet->rows.size()) - top - 1;
    const Row& header = sheet->rows[std::size_t(top)];
    for (int c = left; c < width; ++c)
        recordset.fields_ << fieldName(std::size_t(c) < header.size() ? header[std::size_t(c)]
                                                                      : QVariant(),
                                       c - left);
    return recordset;
}

}  // namespace platform::workbook
