#include "platform/printing/cups_printers.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QPageSize>
#include <QPrinterInfo>
#include <QThread>
#include <iterator>
#include <memory>

namespace platform {
namespace {

// How long a job is watched after it was handed over, for the print system to say whether the
// printer took it, holds it or threw it away. A small receipt is sent to a printer that answers
// well within it; a job still in the queue then (a printer the queue keeps trying to reach) is
// waiting there.
constexpr int kWatchMilliseconds = 4000;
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

// What a queue says of itself, asked of the print service (the list of destinations leaves out
// the queue's message, such as the reason it was given for rejecting jobs).
struct QueueState {
    bool known = false;
    int state = IPP_PSTATE_IDLE;
    bool accepting = true;
    QString message;
    QStringList reasons;  // without "none"

    // The queue's own words: its message, else its reasons.
    QString words() const {
        return message.isEmpty() ? reasons.join(QLatin1String(", ")) : message;
    }
    // A printer the queue cannot reach: its backend says it is still trying, or offline.
    bool unreachable() const {
        for (const QString& reason : reasons)
            if (reason.startsWith(QLatin1String("connecting-to-device")) ||
                reason.startsWith(QLatin1String("offline")) ||
                reason.startsWith(QLatin1String("timed-out")))
                return true;
        return false;
    }
};

QueueState readQueue(http_t* http, const QString& name) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-message",
                                         "printer-state-reasons", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(wanted)), nullptr, wanted);
    const Ipp response(cupsDoRequest(http, request, "/"));  // takes the request
    QueueState read;
    if (!response) return read;
    read.known = true;
    if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
        read.state = ippGetInteger(a, 0);
    if (ipp_attribute_t* a =
            ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        read.accepting = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
        read.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    if (ipp_attribute_t* a =
            ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(a); ++i) {
            const QString reason = QString::fromUtf8(ippGetString(a, i, nullptr));
            if (reason != QLatin1String("none")) read.reasons << reason;
        }
    return read;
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
        const QueueState queue = readQueue(http.get(), found.name);
        found.accepting = queue.known
                              ? queue.accepting
                              : option(dest, "printer-is-accepting-jobs") != QLatin1String("false");
        if (!found.accepting) found.reason = queue.words();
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
    const int jobId = cupsPrintFile2(http.get(), printer.toUtf8().constData(),
                                   pdfFile.toUtf8().constData(), jobName.toUtf8().constData(),
                                   optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (jobId == 0) return {JobAnswer::Kind::Rejected, QString::fromUtf8(cupsLastErrorString())};

    const QDeadlineTimer deadline(kWatchMilliseconds);
    for (;;) {
        const JobState job = readJob(http.get(), jobId);
        const QueueState queue = readQueue(http.get(), printer);
        const QString words = queue.words().isEmpty() ? job.reasons : queue.words();
        switch (job.state) {
            case IPP_JSTATE_COMPLETED:
                return {JobAnswer::Kind::Accepted, QString()};
            case IPP_JSTATE_CANCELED:
            case IPP_JSTATE_ABORTED:
                return {JobAnswer::Kind::Rejected, words};
            case IPP_JSTATE_HELD:
            case IPP_JSTATE_STOPPED:
                return {JobAnswer::Kind::Held, words};
            default:
                break;
        }
        if (queue.state == IPP_PSTATE_STOPPED || queue.unreachable())
            return {JobAnswer::Kind::Held, words};
        if (deadline.hasExpired()) return {JobAnswer::Kind::Held, words};
        QThread::msleep(kPollMilliseconds);
    }
}

}  // namespace platform
