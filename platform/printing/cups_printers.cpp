#include "platform/printing/cups_printers.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QPageSize>
#include <QPrinterInfo>
#include <QThread>
#include <memory>

namespace platform {
namespace {

// How long a job is watched after it was handed over, for the print system to say whether the
// printer took it, holds it or threw it away. A job still on its way then counts as taken.
constexpr int kWatchMilliseconds = 2000;
constexpr int kPollMilliseconds = 100;

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

struct IppFree {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppFree>;

// A connection to the local print service, or null when it does not answer.
Http connectToService() {
    return Http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             5000, nullptr));
}

QString option(const cups_dest_t* dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

// The queue's own words on its state: its message, else its reasons ("none" says nothing).
QString stateWords(const cups_dest_t* dest) {
    const QString message = option(dest, "printer-state-message").trimmed();
    if (!message.isEmpty()) return message;
    const QString reasons = option(dest, "printer-state-reasons").trimmed();
    return reasons == QLatin1String("none") ? QString() : reasons;
}

// The queue's default paper and margins (the queue's or the user's "media" setting). Where the
// print system gives none, Qt's idea of the printer's default paper.
QPageLayout defaultPaper(http_t* http, cups_dest_t* dest, QByteArray* mediaName) {
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    cups_size_t size{};
    const bool known = info && cupsGetDestMediaDefault(http, dest, info, 0, &size) != 0 &&
                       size.width > 0 && size.length > 0;
    if (info) cupsFreeDestInfo(info);
    if (known) {
        if (mediaName) *mediaName = QByteArray(size.media);
        const QPageSize paper(QSizeF(size.width / 100.0, size.length / 100.0),
                              QPageSize::Millimeter, QString::fromUtf8(size.media),
                              QPageSize::ExactMatch);
        return QPageLayout(paper, QPageLayout::Portrait,
                           QMarginsF(size.left / 100.0, size.top / 100.0, size.right / 100.0,
                                     size.bottom / 100.0),
                           QPageLayout::Millimeter);
    }
    const QPrinterInfo printer = QPrinterInfo::printerInfo(QString::fromUtf8(dest->name));
    const QPageSize paper =
        printer.isNull() ? QPageSize(QPageSize::A4) : printer.defaultPageSize();
    return QPageLayout(paper.isValid() ? paper : QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
}

Dest namedDest(http_t* http, const QString& name) {
    return Dest(cupsGetNamedDest(http, name.toUtf8().constData(), nullptr));
}

struct JobState {
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QString reasons;
    bool known = false;
};

JobState readJob(http_t* http, int job) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    const Ipp response(cupsDoRequest(http, request, "/"));  // takes the request
    JobState read;
    if (!response) return read;
    if (ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM)) {
        read.state = static_cast<ipp_jstate_t>(ippGetInteger(state, 0));
        read.known = true;
    }
    if (ipp_attribute_t* reasons =
            ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD)) {
        QStringList words;
        for (int i = 0; i < ippGetCount(reasons); ++i)
            words << QString::fromUtf8(ippGetString(reasons, i, nullptr));
        read.reasons = words.join(QLatin1String(", "));
    }
    return read;
}

// A printer the queue cannot reach: its backend says it is still trying, or that it is offline.
bool unreachable(const cups_dest_t* dest) {
    const QString reasons = option(dest, "printer-state-reasons");
    return reasons.contains(QLatin1String("connecting-to-device")) ||
           reasons.contains(QLatin1String("offline")) ||
           reasons.contains(QLatin1String("timed-out"));
}

constexpr auto kPrinterStopped = "5";  // IPP printer-state "stopped"

}  // namespace

DefaultPrinter CupsPrinters::Default() {
    DefaultPrinter found;
    const Http http = connectToService();
    if (!http) {
        found.kind = DefaultPrinter::Kind::NoService;
        return found;
    }
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    if (count == 0) {
        found.kind = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
                         ? DefaultPrinter::Kind::NoService
                         : DefaultPrinter::Kind::NoPrinter;
        cupsFreeDests(count, dests);
        return found;
    }
    cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
    if (!dest) {
        found.kind = DefaultPrinter::Kind::NoDefault;
    } else {
        found.kind = DefaultPrinter::Kind::Ready;
        found.name = QString::fromUtf8(dest->name);
        found.accepting = option(dest, "printer-is-accepting-jobs") != QLatin1String("false");
        if (!found.accepting) found.reason = stateWords(dest);
        found.page = defaultPaper(http.get(), dest, nullptr);
    }
    cupsFreeDests(count, dests);
    return found;
}

JobAnswer CupsPrinters::Submit(const QString& printer, const QString& pdfFile,
                               const QString& jobName) {
    const Http http = connectToService();
    if (!http) return {JobAnswer::Kind::Rejected, QString::fromUtf8(cupsLastErrorString())};
    // The job asks for the paper it was laid out on, whether the default came from the queue or
    // from the user's own settings.
    int optionCount = 0;
    cups_option_t* options = nullptr;
    if (const Dest dest = namedDest(http.get(), printer)) {
        QByteArray media;
        defaultPaper(http.get(), dest.get(), &media);
        if (!media.isEmpty())
            optionCount = cupsAddOption("media", media.constData(), optionCount, &options);
    }
    const int job = cupsPrintFile2(http.get(), printer.toUtf8().constData(),
                                   pdfFile.toUtf8().constData(), jobName.toUtf8().constData(),
                                   optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job == 0) return {JobAnswer::Kind::Rejected, QString::fromUtf8(cupsLastErrorString())};

    const QDeadlineTimer deadline(kWatchMilliseconds);
    for (;;) {
        const JobState state = readJob(http.get(), job);
        const Dest dest = namedDest(http.get(), printer);
        const QString words = dest ? stateWords(dest.get()) : QString();
        switch (state.state) {
            case IPP_JSTATE_COMPLETED:
                return {JobAnswer::Kind::Accepted, QString()};
            case IPP_JSTATE_CANCELED:
            case IPP_JSTATE_ABORTED:
                return {JobAnswer::Kind::Rejected, words.isEmpty() ? state.reasons : words};
            case IPP_JSTATE_HELD:
            case IPP_JSTATE_STOPPED:
                return {JobAnswer::Kind::Held, words.isEmpty() ? state.reasons : words};
            default:
                break;
        }
        if (dest && (option(dest.get(), "printer-state") == QLatin1String(kPrinterStopped) ||
                     unreachable(dest.get())))
            return {JobAnswer::Kind::Held, words};
        if (deadline.hasExpired()) return {JobAnswer::Kind::Accepted, QString()};
        QThread::msleep(kPollMilliseconds);
    }
}

}  // namespace platform
