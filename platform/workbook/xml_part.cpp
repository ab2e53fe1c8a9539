// The XML parts of .xlsx and .ods packages, as the readers take them.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {

namespace {

constexpr const char* kDoctype = "an XML part declares a DOCTYPE";
constexpr const char* kAttributes = "an XML element with more than 256 attributes";
constexpr const char* kNamespaces = "more than 256 XML namespaces declared at once";
constexpr const char* kDepth = "XML elements nested more than 1000 deep";
static_assert(kMaxAttributes == 256 && kMaxNamespaces == 256 && kMaxDepth == 1000,
              "the refusals name the bounds");

bool blank(char32_t u) { return u == ' ' || u == '\t' || u == '\n' || u == '\r'; }

// Whether `name` (an XML declaration's encoding) names what the guard reads the part as: `width`
// bytes a unit, with a byte order mark or without. Names compare as Qt's do: letter case,
// '-' and '_' ignored.
bool encodingReadAs(QByteArray name, int width, bool bigEndian, bool byteOrderMark) {
    name = name.toLower().replace('-', "").replace('_', "");
    switch (width) {
        case 1: {
            // Bytes below 0x80 are ASCII in each of these, whatever the rest mean.
            static const QByteArray same[] = {"utf8", "usascii", "ascii", "latin1"};
            for (const QByteArray& known : same)
                if (name == known) return true;
            auto numbered = [&](const char* prefix, int low, int high) {
                if (!name.startsWith(prefix)) return false;
                bool ok = false;
                const int number = name.mid(qsizetype(std::strlen(prefix))).toInt(&ok);
                return ok && number >= low && number <= high;
            };
            return numbered("iso8859", 1, 16) || numbered("windows", 1250, 1258);
        }
        case 2:
        case 4: {
            const QByteArray generic = width == 2 ? "utf16" : "utf32";
            return (name == generic && byteOrderMark) ||
                   name == generic + (bigEndian ? "be" : "le");
        }
        default: return false;
    }
}

}  // namespace

// Looks at a part's characters as they pass on to Qt's reader and stops them at the first
// "<!" that opens neither a comment nor a CDATA section: a DOCTYPE, or a declaration of one,
// wherever it stands (Qt reads one after the root element too). The part ends there for the
// reader, so no declaration of it is ever read, however long the DTD. The characters are read
// as Qt reads them: their width and byte order from the first bytes, then, when the XML
// declaration names an encoding, that encoding, which must be one read the same way (an
// encoding in which "<!" may be written otherwise, such as UTF-7, is refused). Counts, as the
// characters pass, the attributes of each start tag (a quote outside a value opens one), the
// namespace declarations among them and the elements open, and stops the part at the first
// character past kMaxAttributes, kMaxNamespaces or kMaxDepth: the reader never sees the element
// that would cost it more. Takes no memory beyond the XML declaration and a count for each
// element open.
class XmlPart::Guard final : public QIODevice {
public:
    explicit Guard(QIODevice* source) : source_(source) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    // Why the part was stopped, in a few words of English; null while it has not been.
    const char* Refusal() const { return refusal_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (refusal_) return -1;
        qint64 count = source_->read(data, maxSize);
        // The first bytes tell the characters' width, as they tell Qt's reader.
        while (width_ == 0 && count > 0 && count < std::min<qint64>(4, maxSize)) {
            const qint64 more = source_->read(data + count, maxSize - count);
            if (more <= 0) break;
            count += more;
        }
        if (count <= 0) return count;
        const auto* bytes = reinterpret_cast<const uchar*>(data);
        qint64 at = 0;
        if (width_ == 0) at = settleWidth(bytes, count);
        if (!look(bytes + at, count - at)) return -1;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class State { Text, Open, Bang, BangDash, CDataOpen, Comment, CData, Instruction, Tag, Value, EndTag };

    // The width and byte order of the characters, as Qt's reader takes them from the first
    // bytes; returns how many bytes of them are a byte order mark.
    qint64 settleWidth(const uchar* b, qint64 count) {
        width_ = 1;
        auto starts = [&](std::initializer_list<uchar> head) {
            if (count < qint64(head.size())) return false;
            return std::equal(head.begin(), head.end(), b);
        };
        if (starts({0x00, 0x00, 0xFE, 0xFF})) return set(4, true, true);
        if (starts({0xFF, 0xFE, 0x00, 0x00})) return set(4, false, true);
        if (starts({'<', 0x00, 0x00, 0x00})) return set(4, false, false);
        if (starts({0x00, 0x00, 0x00, '<'})) return set(4, true, false);
        if (starts({0xEF, 0xBB, 0xBF})) {
            set(1, false, true);
            return 3;
        }
        if (starts({0xFE, 0xFF})) return set(2, true, true);
        if (starts({0xFF, 0xFE})) return set(2, false, true);
        if (starts({'<', 0x00})) return set(2, false, false);
        if (starts({0x00, '<'})) return set(2, true, false);
        return 0;
    }
    qint64 set(int width, bool bigEndian, bool byteOrderMark) {
        width_ = width;
        bigEndian_ = bigEndian;
        byteOrderMark_ = byteOrderMark;
        return byteOrderMark ? width : 0;
    }

    bool look(const uchar* b, qint64 count) {
        for (qint64 i = 0; i < count; ++i) {
            if (width_ == 1 && state_ == State::Text && pending_ == 0) {
                // Between markup only a '<' matters.
                const void* next = std::memchr(b + i, '<', std::size_t(count - i));
                const qint64 at = next ? static_cast<const uchar*>(next) - b : count;
                units_ += at - i;
                i = at;
                if (i == count) break;
            } else if (width_ == 1 && state_ == State::Value && pending_ == 0) {
                // Inside an attribute's value only its closing quote matters.
                const void* next = std::memchr(b + i, int(quote_), std::size_t(count - i));
                const qint64 at = next ? static_cast<const uchar*>(next) - b : count;
                units_ += at - i;
                i = at;
                if (i == count) break;
            }
            unit_ = bigEndian_ ? unit_ << 8 | b[i] : unit_ | char32_t(b[i]) << (8 * pending_);
            if (++pending_ < width_) continue;
            const char32_t unit = unit_;
            unit_ = 0;
            pending_ = 0;
            if (!take(unit)) return false;
        }
        return true;
    }

    bool refuse(const char* why) {
        refusal_ = why;
        return false;
    }

    bool take(char32_t u) {
        ++units_;
        if (declaration_) {
            // The declaration is the instruction the part starts with; its words are kept to
            // read its encoding.
            if (declarationText_.size() > 1024) return refuse("an XML declaration too long");
            declarationText_ += u < 0x80 ? char(u) : '?';
        }
        switch (state_) {
            case State::Text:
                if (u == '<') state_ = State::Open;
                break;
            case State::Open:
                if (u == '!') {
                    state_ = State::Bang;
                } else if (u == '?') {
                    state_ = State::Instruction;
                    declaration_ = units_ == 2;
                    if (declaration_) declarationText_ = "<?";
                } else if (u == '/') {
                    state_ = State::EndTag;
                } else if (u != '<') {
                    // A start tag, its element's name first.
                    state_ = State::Tag;
                    attributes_ = 0;
                    declarations_ = 0;
                    slash_ = false;
                    nameStarts_ = false;
                    collecting_ = false;
                    nameLength_ = -1;
                }
                break;
            case State::Tag: return inTag(u);
            case State::Value:
                if (u == quote_) {
                    state_ = State::Tag;
                    nameStarts_ = true;
                }
                break;
            case State::EndTag:
                if (u == '>') {
                    if (!open_.empty()) {
                        inScope_ -= open_.back();
                        open_.pop_back();
                    }
                    state_ = State::Text;
                }
                break;
            case State::Bang:
                if (u == '-') state_ = State::BangDash;
                else if (u == '[') state_ = State::CDataOpen, run_ = 0;
                else return refuse(kDoctype);
                break;
            case State::BangDash:
                if (u != '-') return refuse(kDoctype);
                state_ = State::Comment;
                run_ = 0;
                break;
            case State::CDataOpen:
                if (u != char32_t("CDATA["[run_])) return refuse(kDoctype);
                if (++run_ == 6) state_ = State::CData, run_ = 0;
                break;
            case State::Comment:
            case State::CData: {
                const char32_t closing = state_ == State::Comment ? '-' : ']';
                if (u == '>' && run_ >= 2) state_ = State::Text;
                run_ = u == closing ? run_ + 1 : 0;
                break;
            }
            case State::Instruction:
                if (u == '>' && run_ == 1) {
                    state_ = State::Text;
                    if (declaration_ && !declarationRead()) return false;
                    declaration_ = false;
                }
                run_ = u == '?' ? 1 : 0;
                break;
        }
        return true;
    }

    // A character of a start tag outside its values: names, blanks, '=', the quote that opens a
    // value (an attribute, counted) and the '>' that ends the tag (an element opened, unless
    // "/>" ends it). The first letters of each attribute's name tell a namespace declaration
    // ("xmlns", "xmlns:p").
    bool inTag(char32_t u) {
        if (u == '"' || u == '\'') {
            if (++attributes_ > kMaxAttributes) return refuse(kAttributes);
            const bool declaration =
                (nameLength_ == 5 || (nameLength_ > 5 && name_[5] == ':')) &&
                std::equal(name_, name_ + 5, U"xmlns");
            if (declaration && inScope_ + ++declarations_ > kMaxNamespaces) return refuse(kNamespaces);
            quote_ = u;
            state_ = State::Value;
            slash_ = false;
            collecting_ = false;
            nameLength_ = -1;
        } else if (u == '>') {
            state_ = State::Text;
            if (slash_) return true;
            if (open_.size() >= std::size_t(kMaxDepth)) return refuse(kDepth);
            open_.push_back(declarations_);
            inScope_ += declarations_;
        } else if (u == '/') {
            slash_ = true;
        } else if (blank(u)) {
            slash_ = false;
            nameStarts_ = true;
            collecting_ = false;
        } else if (u == '=') {
            slash_ = false;
            nameStarts_ = false;
            collecting_ = false;
        } else {
            slash_ = false;
            if (nameStarts_) {
                nameStarts_ = false;
                collecting_ = true;
                nameLength_ = 0;
            }
            if (collecting_ && nameLength_ >= 0) {
                if (nameLength_ < 6) name_[nameLength_] = u;
                nameLength_ = std::min(nameLength_ + 1, 6);
            }
        }
        return true;
    }

    // At the end of the instruction the part starts with: when it is the XML declaration and
    // names an encoding, the encoding must be read as the characters have been.
    bool declarationRead() {
        const QByteArray& text = declarationText_;
        if (text.size() < 6 || text.left(5).toLower() != "<?xml" || !QChar::isSpace(uchar(text[5])))
            return true;
        const qsizetype at = text.indexOf("encoding");
        if (at < 0) return true;
        if (text.indexOf("encoding", at + 1) >= 0) return refuse("an XML declaration names two encodings");
        qsizetype i = at + 8;
        auto blanks = [&] {
            while (i < text.size() && QChar::isSpace(uchar(text[i]))) ++i;
        };
        blanks();
        if (i >= text.size() || text[i] != '=') return refuse("an XML declaration unread");
        ++i;
        blanks();
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return refuse("an XML declaration unread");
        const qsizetype end = text.indexOf(text[i], i + 1);
        if (end < 0) return refuse("an XML declaration unread");
        if (!encodingReadAs(text.mid(i + 1, end - i - 1), width_, bigEndian_, byteOrderMark_))
            return refuse("an XML part in an encoding no workbook is written in");
        return true;
    }

    QIODevice* source_;
    const char* refusal_ = nullptr;
    int width_ = 0;  // bytes a character unit; 0 until the first bytes are seen
    bool bigEndian_ = false;
    bool byteOrderMark_ = false;
    char32_t unit_ = 0;  // the unit being put together
    int pending_ = 0;    // of its bytes
    qint64 units_ = 0;   // units seen, a byte order mark left out
    State state_ = State::Text;
    int run_ = 0;  // closing characters seen in a row, or of "CDATA[" matched
    bool declaration_ = false;
    QByteArray declarationText_;
    // Of the start tag being read:
    int attributes_ = 0;
    int declarations_ = 0;        // namespaces it declares
    char32_t quote_ = 0;          // that opened the value being read
    bool slash_ = false;          // the character before was a '/' outside a value
    bool nameStarts_ = false;     // the next name character starts an attribute's name
    bool collecting_ = false;     // an attribute's name is being read
    int nameLength_ = -1;         // of that name, up to 6; -1 before its first character
    char32_t name_[6] = {};       // its first characters
    std::vector<int> open_;       // the namespaces each open element declares, outermost first
    int inScope_ = 0;             // their sum
};

XmlPart::XmlPart(std::unique_ptr<PartStream> stream)
    : stream_(std::move(stream)), guard_(std::make_unique<Guard>(stream_.get())) {
    xml_.setDevice(guard_.get());
}

XmlPart::~XmlPart() = default;

void XmlPart::Check() const {
    if (stream_->Stopped()) throw Stopped();
    if (stream_->PackageTooLarge()) throw Refusal(kPackageTooLarge);
    if (!stream_->Failure().empty()) throw ReadFailure(stream_->Failure());
    if (guard_->Refusal()) throw ReadFailure(guard_->Refusal());
    if (xml_.hasError()) throw ReadFailure(xml_.errorString().toStdString());
}

}  // namespace platform::workbook::detail
