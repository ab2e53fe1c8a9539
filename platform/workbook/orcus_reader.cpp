// .xlsx and .ods through liborcus's spreadsheet model.

#include <ixion/address.hpp>
#include <ixion/cell_access.hpp>
#include <ixion/model_context.hpp>
#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/types.hpp>

#include <cmath>
#include <map>
#include <optional>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {
namespace {

namespace ss = orcus::spreadsheet;

// What one cell format (xf) shows of a number, worked out once per format.
class NumberKinds {
public:
    // Keeps a reference to the styles, so the document that owns them must outlive this object, as
    // it does in ReadWithOrcus.
    explicit NumberKinds(const ss::styles& styles) : styles_(styles) {}

    // Works out each format index once and keeps the result in known_. For example, a first call
    // with xf 5 grows known_ to 6 empty slots and fills only slot 5. A format index the styles do
    // not hold reads as Plain.
    NumberKind Of(std::size_t xf) {
        if (xf < known_.size() && known_[xf]) return *known_[xf];
        NumberKind kind = NumberKind::Plain;
        if (const ss::cell_format_t* format = styles_.get_cell_format(xf)) {
            // When the file defines no pattern under this number, the empty pattern makes
            // KindOfNumberFormat go by the number as a built-in format.
            kind = KindOfNumberFormat(patternOf(format->number_format), format->number_format);
        }
        if (xf >= known_.size()) known_.resize(xf + 1);
        known_[xf] = kind;
        return kind;
    }

private:
    // A cell format names its number format by the file's own number (numFmtId); the formats the
    // file defines carry that number, the built-in ones are known by it alone.
    QString patternOf(std::size_t id) {
        // The map is built on the first lookup and kept for every later one. Null formats are
        // skipped, and for a number defined twice emplace keeps the first pattern.
        if (!patterns_) {
            patterns_.emplace();
            for (std::size_t i = 0; i < styles_.get_number_format_count(); ++i) {
                const ss::number_format_t* number = styles_.get_number_format(i);
                if (!number) continue;
                patterns_->emplace(number->identifier,
                                   QString::fromUtf8(number->format_string.data(),
                                                     qsizetype(number->format_string.size())));
            }
        }
        auto found = patterns_->find(id);
        // An empty pattern means the file defines no format under this number.
        return found == patterns_->end() ? QString() : found->second;
    }

    const ss::styles& styles_;
    // Empty until the first lookup, so that a file with no number formats is still told apart from
    // one not looked at yet.
    std::optional<std::map<std::size_t, QString>> patterns_;
    // An empty slot is a format index not worked out yet.
    std::vector<std::optional<NumberKind>> known_;
};

}  // namespace

// Any format liborcus detects other than the two zip workbooks reads as Unknown.
Format DetectZipFormat(const QByteArray& bytes) {
    switch (orcus::detect(reinterpret_cast<const unsigned char*>(bytes.constData()),
                          std::size_t(bytes.size()))) {
        case orcus::format_t::xlsx: return Format::Xlsx;
        case orcus::format_t::ods: return Format::Ods;
        default: return Format::Unknown;
    }
}

Workbook ReadWithOrcus(const QByteArray& bytes, Format format) {
    // The document's sheets are sized to 1048576 rows by 16384 columns.
    ss::document document({1048576, 16384});
    ss::import_factory factory(document);
    const std::string_view stream(bytes.constData(), std::size_t(bytes.size()));
    if (format == Format::Xlsx) {
        orcus::orcus_xlsx filter(&factory);
        filter.read_stream(stream);
    } else {
        orcus::orcus_ods filter(&factory);
        filter.read_stream(stream);
    }

    const orcus::date_time_t originDay = document.get_origin_date();
    // Serial day numbers are counted from this day, which the document gives for the file.
    const QDate origin(originDay.year, originDay.month, originDay.day);
    const ixion::model_context& model = document.get_model_context();
    NumberKinds kinds(document.get_styles());

    Workbook workbook;
    for (std::size_t index = 0; index < document.get_sheet_count(); ++index) {
        const ss::sheet* source = document.get_sheet(ss::sheet_t(index));
        const std::string_view name = document.get_sheet_name(ss::sheet_t(index));
        Sheet sheet;
        sheet.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        const ixion::abs_range_t range = source->get_data_range();
        if (range.valid()) {
            // Rows are laid out from row 0 of the sheet, so a row's index matches its place in the
            // sheet even when the data range starts lower. Each row is as long as the range's last
            // column; columns before the range's first column stay null.
            sheet.rows.resize(std::size_t(range.last.row) + 1);
            for (ss::row_t r = 0; r <= range.last.row; ++r) {
                Row& row = sheet.rows[std::size_t(r)];
                row.resize(std::size_t(range.last.column) + 1);
                for (ss::col_t c = range.first.column; c <= range.last.column; ++c) {
                    const ixion::cell_access cell =
                        model.get_cell_access(ixion::abs_address_t(ss::sheet_t(index), r, c));
                    QVariant& value = row[std::size_t(c)];
                    switch (cell.get_value_type()) {
                        case ixion::cell_value_t::string: {
                            const std::string_view text = cell.get_string_value();
                            value = QString::fromUtf8(text.data(), qsizetype(text.size()));
                            break;
                        }
                        case ixion::cell_value_t::numeric: {
                            // A formula saved without its result reads as NaN: no value.
                            const double number = cell.get_numeric_value();
                            // Infinities fail this test too and leave the cell empty.
                            if (std::isfinite(number))
                                value = SerialToValue(number, kinds.Of(source->get_cell_format(r, c)),
                                                      origin);
                            break;
                        }
                        // A true boolean stays in the cell as a bool. For .ods such cells are
                        // filled afterwards from content.xml.
                        case ixion::cell_value_t::boolean: value = cell.get_boolean_value(); break;
                        default: break;  // empty, or a formula whose result is an error
                    }
                }
            }
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    // This must come after the sheets are filled, because ApplyOdsValueTypes writes into them by
    // sheet index and overwrites the date, time and boolean cells read above.
    if (format == Format::Ods) ApplyOdsValueTypes(bytes, workbook);
    return workbook;
}

}  // namespace platform::workbook::detail
