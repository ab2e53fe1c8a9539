// The zip packages of .xlsx and .ods: the directory read and checked here, the parts inflated
// with zlib, their bytes counted as they come.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {
namespace {

// Deflate gives at most about 1032 bytes for one.
constexpr quint64 kMaxInflation = 1100;

quint32 le(const QByteArray& bytes, qsizetype at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// A part's name as the package's readers take it: ZIP names and the package names of .xlsx
// ignore letter case, and readers take a backslash for a slash, pass over a leading "/", "./"
// and empty steps and go back a step for "..", so names that differ only so name one part.
std::string partKey(const char* name, std::size_t length) {
    std::vector<std::string> steps;
    std::string step;
    for (std::size_t i = 0; i <= length; ++i) {
        const char c = i < length ? name[i] : '/';
        if (c != '/' && c != '\\') {
            step += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
            continue;
        }
        if (step == "..") {
            if (!steps.empty()) steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(std::move(step));
        }
        step.clear();
    }
    std::string key;
    for (const std::string& kept : steps) key += (key.empty() ? "" : "/") + kept;
    return key;
}

// The directory at the end of a zip, each of its entries checked. Its records are read once
// each, in order: the end record is looked for in the last 64 KB (its comment can be no longer)
// and gives its entries' count in 16 bits, and each entry, its name, extra field and comment
// skipped whole, must end before the end record, so the directory costs no more than its bytes.
// A package that names one part twice, however the names are written (partKey), is damaged:
// readers differ on which of the two they take, so the import would read rows other than a
// spreadsheet program shows. So is an entry whose own header names another part than the
// directory does.
std::vector<ZipPackage::Entry> zipDirectory(const QByteArray& zip) {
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
    std::vector<ZipPackage::Entry> found;
    std::unordered_set<std::string> keys;
    for (quint32 n = 0; n < entries; ++n) {
        if (at + 46 > quint64(end) || le(zip, qsizetype(at), 4) != 0x02014b50)
            throw ReadFailure("damaged zip directory");
        const quint32 method = le(zip, qsizetype(at + 10), 2);
        const quint64 packed = le(zip, qsizetype(at + 20), 4);
        const quint64 unpacked = le(zip, qsizetype(at + 24), 4);
        const quint64 nameLength = le(zip, qsizetype(at + 28), 2);
        const quint64 names =
            nameLength + le(zip, qsizetype(at + 30), 2) + le(zip, qsizetype(at + 32), 2);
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
        const char* name = zip.constData() + at + 46;
        if (le(zip, qsizetype(local + 26), 2) != nameLength ||
            std::memcmp(zip.constData() + local + 30, name, std::size_t(nameLength)) != 0)
            throw ReadFailure("zip entry named otherwise in its own header");
        if (!keys.insert(partKey(name, std::size_t(nameLength))).second)
            throw ReadFailure("zip names one part twice");
        found.push_back({std::string(name, std::size_t(nameLength)), method, packed, unpacked, data});
        at += 46 + names;
    }
    return found;
}

}  // namespace

struct PartStream::Inflater {
    z_stream stream{};
    bool started = false;
    ~Inflater() {
        if (started) inflateEnd(&stream);
    }
};

PartStream::PartStream(const char* bytes, quint64 packed, quint64 unpacked, bool deflated,
                       quint64* left, ReadControl* control)
    : bytes_(bytes), packed_(packed), unpacked_(unpacked), left_(left), control_(control) {
    if (deflated) {
        inflater_ = std::make_unique<Inflater>();
        inflater_->started = inflateInit2(&inflater_->stream, -MAX_WBITS) == Z_OK;
        if (!inflater_->started) failure_ = "inflate could not start";
        inflater_->stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        inflater_->stream.avail_in = uInt(packed);
    }
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

PartStream::~PartStream() = default;

qint64 PartStream::readData(char* data, qint64 maxSize) {
    if (!failure_.empty() || ended_) return -1;
    if (control_ && control_->Stopped()) {
        stopped_ = true;
        failure_ = "the read was stopped";
        return -1;
    }
    // Never more at once than the package may still give, and a byte to see whether there is
    // more than that.
    const qint64 asked = qint64(std::min<quint64>(quint64(maxSize), *left_ + 1));
    if (!inflater_) {
        const qint64 count = qint64(std::min<quint64>(quint64(asked), packed_ - given_));
        if (quint64(count) > *left_) {
            packageTooLarge_ = true;
            failure_ = "workbook too large";
            return -1;
        }
        std::memcpy(data, bytes_ + given_, std::size_t(count));
        given_ += quint64(count);
        *left_ -= quint64(count);
        ended_ = given_ == packed_;
        if (control_) control_->Read(quint64(count));
        return count;
    }
    z_stream& stream = inflater_->stream;
    stream.next_out = reinterpret_cast<Bytef*>(data);
    stream.avail_out = uInt(std::min<qint64>(asked, qint64(1) << 30));
    const uInt room = stream.avail_out;
    const int status = inflate(&stream, Z_NO_FLUSH);
    const quint64 count = room - stream.avail_out;
    given_ += count;
    if (given_ > unpacked_) {
        failure_ = "zip entry larger than its directory says";
        return -1;
    }
    if (count > *left_) {
        packageTooLarge_ = true;
        failure_ = "workbook too large";
        return -1;
    }
    *left_ -= count;
    if (control_) control_->Read(count);
    if (status == Z_STREAM_END) {
        ended_ = true;
    } else if (status != Z_OK && !(status == Z_BUF_ERROR && count > 0)) {
        failure_ = "damaged zip entry";  // cut short, or not deflate at all
        return -1;
    }
    return qint64(count);
}

ZipPackage::ZipPackage(const QByteArray& bytes, ReadControl* control)
    : zip_(bytes), entries_(zipDirectory(bytes)), control_(control) {
    for (std::size_t n = 0; n < entries_.size(); ++n) byName_.emplace(entries_[n].name, n);
    if (!control_) return;
    // What the readers will read is about the XML parts whole: those they pass over (a theme, a
    // package's properties) are small beside its sheets, and pictures are never read.
    quint64 expected = 0;
    for (const Entry& entry : entries_) {
        const std::string& name = entry.name;
        const auto endsWith = [&name](const char* end) {
            const std::size_t length = std::strlen(end);
            return name.size() >= length && name.compare(name.size() - length, length, end) == 0;
        };
        if (endsWith(".xml") || endsWith(".rels")) expected += std::min(entry.unpacked, kMaxPart);
    }
    control_->Expect(std::min(expected, kMaxPackage));
}

const ZipPackage::Entry* ZipPackage::find(const QString& path) const {
    const std::string name = (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path).toStdString();
    const auto found = byName_.find(name);
    if (found == byName_.end()) return nullptr;
    const Entry& entry = entries_[found->second];
    if (entry.unpacked > kMaxPart) throw Refusal(kPartTooLarge);
    return &entry;
}

std::optional<QByteArray> ZipPackage::Part(const QString& path) const {
    const Entry* entry = find(path);
    if (!entry) return std::nullopt;
    PartStream stream(zip_.constData() + entry->data, entry->packed, entry->unpacked,
                      entry->method == 8, &left_, control_);
    // Room for what the directory says, and a byte to see whether it holds more.
    QByteArray bytes(qsizetype(entry->unpacked) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const qint64 count = stream.read(bytes.data() + got, bytes.size() - got);
        if (count <= 0) break;
        got += qsizetype(count);
    }
    if (stream.Stopped()) throw Stopped();
    if (stream.PackageTooLarge()) throw Refusal(kPackageTooLarge);
    if (!stream.Failure().empty()) throw ReadFailure(stream.Failure());
    bytes.truncate(got);
    return bytes;
}

std::unique_ptr<XmlPart> ZipPackage::Xml(const QString& path) const {
    const Entry* entry = find(path);
    if (!entry) return nullptr;
    return std::make_unique<XmlPart>(std::make_unique<PartStream>(
        zip_.constData() + entry->data, entry->packed, entry->unpacked, entry->method == 8, &left_,
        control_));
}

bool ZipDirectoryReadable(const QByteArray& bytes) {
    try {
        ZipPackage package(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

QByteArray ZipPart(const QByteArray& package, const std::string& name) {
    std::optional<QByteArray> part = ZipPackage(package).Part(QString::fromStdString(name));
    if (!part) throw ReadFailure("no " + name);
    return *part;
}

}  // namespace platform::workbook::detail
