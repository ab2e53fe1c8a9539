// The XML parts of .xlsx and .ods packages, as the readers take them.

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {

XmlPart::XmlPart(QByteArray bytes) : bytes_(std::move(bytes)) {
    buffer_.setBuffer(&bytes_);
    buffer_.open(QIODevice::ReadOnly);
    xml_.setDevice(&buffer_);
    // Qt's reader hands the DOCTYPE over as one token once it has read the declarations, and
    // expands an entity only where the content uses it: refused here, none ever is.
    while (!xml_.atEnd()) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::DTD)
            throw ReadFailure("an XML part declares a DOCTYPE");
        if (token == QXmlStreamReader::StartElement) break;
    }
}

}  // namespace platform::workbook::detail
