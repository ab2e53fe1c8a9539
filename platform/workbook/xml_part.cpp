// The XML parts of .xlsx and .ods packages, as the readers take them.

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {

XmlPart::XmlPart(std::unique_ptr<PartStream> stream) : stream_(std::move(stream)) {
    xml_.setDevice(stream_.get());
    // Qt's reader hands the DOCTYPE over as one token once it has read the declarations, and
    // expands an entity only where the content uses it: refused here, none ever is.
    while (!xml_.atEnd()) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::DTD) throw ReadFailure("an XML part declares a DOCTYPE");
        if (token == QXmlStreamReader::StartElement) break;
    }
}

void XmlPart::Check() const {
    if (stream_->PackageTooLarge()) throw Refusal(kPackageTooLarge);
    if (!stream_->Failure().empty()) throw ReadFailure(stream_->Failure());
    if (xml_.hasError()) throw ReadFailure(xml_.errorString().toStdString());
}

}  // namespace platform::workbook::detail
