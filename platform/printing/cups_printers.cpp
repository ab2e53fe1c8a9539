#include "platform/printing/cups_printers.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "platform/printing/job_watch.h"
#include "platform/printing/queue_paper.h"

namespace platform {
namespace {

// How long a job is watched after it was handed over, for the print system to say whether the
// printer printed it, holds it or threw it away. A small receipt is printed well within it by a
// printer at hand; a job still on its way then is being printed, unless its printer is not
// reached. CUPS's network backend first says it cannot reach a printer some four seconds after the
// job started.
constexpr int kWatchMilliseconds = 6000;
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

// Why the print service refused the last request, in its words: where it gave none, CUPS's
// "last error" is only the status keyword.
QString refusal() {
    const QString words = QString::fromUtf8(cupsLastErrorString()).trimmed();
    if (words.isEmpty() || words == QString::fromUtf8(ippErrorString(cupsLastError())))
        return QString::fromUtf8(kJobRefusedWords);
    return words;
}

QString option(const cups_dest_t* dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

QString text(ipp_attribute_t* attribute, int index = 0) {
    return attribute ? QString::fromUtf8(ippGetString(attribute, index, nullptr)).trimmed()
                     : QString();
}

int integer(ipp_t* collection, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return a ? ippGetInteger(a, 0) : 0;
}

const char* const kQueueAttributes[] = {"printer-state", "printer-state-message",
                                        "printer-state-reasons", "printer-is-accepting-jobs"};
const char* const kPaperAttributes[] = {"media-default", "media-col-default", "media-supported",
                                        "media-col-database"};

// A request of the local print service about one printer or job ("/printers/NAME", "/jobs/ID"),
// for the attributes wanted.
ipp_t* newRequest(ipp_op_t operation, const char* uriName, const QString& path,
                  const std::vector<const char*>& wanted) {
    ipp_t* request = ippNewRequest(operation);
    char uri[HTTP_MAX_URI];
    httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                    path.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(wanted.size()), nullptr, wanted.data());
    return request;
}

// What a queue says of itself, asked of the print service (the list of destinations leaves out
// the queue's message, such as the reason it was given for rejecting jobs, and its paper).
Ipp printerAttributes(http_t* http, const QString& name, bool withPaper) {
    std::vector<const char*> wanted(std::begin(kQueueAttributes), std::end(kQueueAttributes));
    if (withPaper)
        wanted.insert(wanted.end(), std::begin(kPaperAttributes), std::end(kPaperAttributes));
    Ipp response(cupsDoRequest(
        http, newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", "/printers/" + name, wanted),
        "/"));  // takes the request
    if (response && ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        response.reset();
    return response;
}

QueueFacts queueFacts(ipp_t* attributes) {
    QueueFacts read;
    if (!attributes) return read;
    read.known = true;
    if (ipp_attribute_t* a = ippFindAttribute(attributes, "printer-state", IPP_TAG_ENUM))
        read.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* a =
            ippFindAttribute(attributes, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        read.accepting = ippGetBoolean(a, 0) != 0;
    read.message = text(ippFindAttribute(attributes, "printer-state-message", IPP_TAG_TEXT));
    ipp_attribute_t* reasons =
        ippFindAttribute(attributes, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; i < ippGetCount(reasons); ++i)
        if (const QString reason = text(reasons, i); reason != QLatin1String("none"))
            read.reasons << reason;
    return read;
}

// A size of the queue from one of its media collections; no size for a range (custom sizes).
std::optional<OfferedPaper> offeredPaper(ipp_t* media) {
    ipp_attribute_t* sizeAttribute =
        ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* size = sizeAttribute ? ippGetCollection(sizeAttribute, 0) : nullptr;
    if (!size) return std::nullopt;
    OfferedPaper paper;
    paper.width = integer(size, "x-dimension");
    paper.length = integer(size, "y-dimension");
    if (paper.width <= 0 || paper.length <= 0) return std::nullopt;
    paper.left = integer(media, "media-left-margin");
    paper.top = integer(media, "media-top-margin");
    paper.right = integer(media, "media-right-margin");
    paper.bottom = integer(media, "media-bottom-margin");
    for (const char* name : {"media-size-name", "media-key"})
        if (const QString n = text(ippFindAttribute(media, name, IPP_TAG_ZERO)); !n.isEmpty())
            paper.names << n;
    return paper;
}

// Points, as a PPD gives them, in hundredths of a millimetre.
int fromPoints(float points) {
    return int(std::lround(points * 2540.0 / 72.0));
}

// The driver's own sizes from the queue's PPD. CUPS keeps the PPD interface only for drivers, and
// a driver's own size names are only there.
std::vector<OfferedPaper> driverSizes(http_t* http, const char* printer) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::vector<OfferedPaper> sizes;
    char file[1024] = "";
    time_t modified = 0;
    if (cupsGetPPD3(http, printer, &modified, file, sizeof file) != HTTP_STATUS_OK) {
        if (file[0]) std::remove(file);
        return sizes;
    }
    if (ppd_file_t* ppd = ppdOpenFile(file)) {
        for (int i = 0; i < ppd->num_sizes; ++i) {
            const ppd_size_t& size = ppd->sizes[i];
            if (size.width <= 0 || size.length <= 0) continue;  // the custom size's own entry
            // The printable area's corners are given from the bottom left.
            sizes.push_back({{QString::fromUtf8(size.name)}, fromPoints(size.width),
                             fromPoints(size.length), fromPoints(size.left),
                             fromPoints(size.length - size.top),
                             fromPoints(size.width - size.right), fromPoints(size.bottom)});
        }
        ppdClose(ppd);
    }
    std::remove(file);
#pragma GCC diagnostic pop
    return sizes;
}

// The queue's paper as the print service tells it, and the user's own choice for the queue from
// the destination (which carries the user's lpoptions, as `lp` reads them).
QueuePaperFacts paperFacts(http_t* http, ipp_t* attributes, const cups_dest_t* dest) {
    QueuePaperFacts facts;
    if (attributes) {
        facts.queueMedia = text(ippFindAttribute(attributes, "media-default", IPP_TAG_ZERO));
        ipp_attribute_t* mediaCol =
            ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
        const std::optional<OfferedPaper> byDefault =
            mediaCol ? offeredPaper(ippGetCollection(mediaCol, 0)) : std::nullopt;
        if (facts.queueMedia.isEmpty() && byDefault) {
            const pwg_media_t* named = pwgMediaForSize(byDefault->width, byDefault->length);
            facts.queueMedia = !byDefault->names.isEmpty() ? byDefault->names.front()
                               : named                  ? QString::fromUtf8(named->pwg)
                                                        : QString();
        }
        ipp_attribute_t* database =
            ippFindAttribute(attributes, "media-col-database", IPP_TAG_BEGIN_COLLECTION);
        for (int i = 0; i < ippGetCount(database); ++i)
            if (std::optional<OfferedPaper> paper = offeredPaper(ippGetCollection(database, i)))
                facts.offered.push_back(*paper);
        ipp_attribute_t* supported = ippFindAttribute(attributes, "media-supported", IPP_TAG_ZERO);
        for (int i = 0; i < ippGetCount(supported); ++i) facts.listed << text(supported, i);
    }
    facts.userMedia = option(dest, "media");
    // A destination may carry the queue's own default as its "media": that is no choice of the
    // user's, and a user's PageSize goes before it.
    if (facts.userMedia == facts.queueMedia) facts.userMedia.clear();
    facts.userPageSize = option(dest, "PageSize");
    if (!facts.userPageSize.isEmpty()) facts.driverSizes = driverSizes(http, dest->name);
    return facts;
}

JobFacts readJob(http_t* http, int job) {
    const Ipp response(cupsDoRequest(
        http,
        newRequest(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", QStringLiteral("/jobs/%1").arg(job),
                   {"job-state", "job-printer-state-message"}),
        "/"));  // takes the request
    JobFacts read;
    const ipp_status_t status = response ? ippGetStatusCode(response.get()) : cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        read.state = JobFacts::State::Gone;
        return read;
    }
    ipp_attribute_t* state =
        response ? ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    if (!state) return read;
    switch (ippGetInteger(state, 0)) {
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_PROCESSING:
            read.state = JobFacts::State::Waiting;
            break;
        case IPP_JSTATE_HELD:
            read.state = JobFacts::State::Held;
            break;
        case IPP_JSTATE_STOPPED:
            read.state = JobFacts::State::Stopped;
            break;
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
            read.state = JobFacts::State::Cancelled;
            break;
        case IPP_JSTATE_COMPLETED:
            read.state = JobFacts::State::Completed;
            break;
        default:
            break;
    }
    read.printerMessage =
        text(ippFindAttribute(response.get(), "job-printer-state-message", IPP_TAG_TEXT));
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
    // As `lp` finds it: LPDEST or PRINTER, the user's lpoptions, then the server's default; with
    // the user's own options for it.
    const Dest dest(cupsGetNamedDest(http.get(), nullptr, nullptr));
    if (!dest) {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(http.get(), &dests);
        found.kind = count > 0 ? DefaultPrinter::Kind::NoDefault
                     : cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
                         ? DefaultPrinter::Kind::NoService
                         : DefaultPrinter::Kind::NoPrinter;
        cupsFreeDests(count, dests);
        return found;
    }
    found.kind = DefaultPrinter::Kind::Ready;
    found.name = QString::fromUtf8(dest->name);
    const Ipp attributes = printerAttributes(http.get(), found.name, true);
    const QueueFacts queue = queueFacts(attributes.get());
    found.accepting = queue.known ? queue.accepting
                                  : option(dest.get(), "printer-is-accepting-jobs") !=
                                        QLatin1String("false");
    if (!found.accepting) found.reason = RefusalWords(queue);
    found.page = ChooseQueuePaper(paperFacts(http.get(), attributes.get(), dest.get())).page;
    return found;
}

JobAnswer CupsPrinters::Submit(const QString& printer, const QString& pdfFile, const QString& jobName,
                               const std::function<void()>& handedOver) {
    const Http http = connectToService();
    if (!http) {
        handedOver();
        return {JobAnswer::Kind::Rejected, refusal()};
    }
    // The job carries the destination's options, the user's own among them, as `lp` sends them;
    // where they name no paper, the one the document was laid out on.
    int optionCount = 0;
    cups_option_t* options = nullptr;
    if (const Dest dest{cupsGetNamedDest(http.get(), printer.toUtf8().constData(), nullptr)}) {
        for (int i = 0; i < dest->num_options; ++i)
            optionCount = cupsAddOption(dest->options[i].name, dest->options[i].value, optionCount,
                                        &options);
        if (!cupsGetOption("media", optionCount, options) &&
            !cupsGetOption("PageSize", optionCount, options)) {
            const Ipp attributes = printerAttributes(http.get(), printer, true);
            const QueuePaper paper =
                ChooseQueuePaper(paperFacts(http.get(), attributes.get(), dest.get()));
            if (!paper.name.isEmpty())
                optionCount =
                    cupsAddOption("media", paper.name.toUtf8().constData(), optionCount, &options);
        }
    }
    const int jobId = cupsPrintFile2(http.get(), printer.toUtf8().constData(),
                                     pdfFile.toUtf8().constData(), jobName.toUtf8().constData(),
                                     optionCount, options);
    // The print service has its own copy now, or refused the job.
    handedOver();
    cupsFreeOptions(optionCount, options);
    if (jobId == 0) return {JobAnswer::Kind::Rejected, refusal()};

    const QDeadlineTimer deadline(kWatchMilliseconds);
    for (;;) {
        const bool watchOver = deadline.hasExpired();
        const JobFacts job = readJob(http.get(), jobId);
        const Ipp attributes = printerAttributes(http.get(), printer, false);
        if (const std::optional<JobAnswer> answer =
                JudgeJob(job, queueFacts(attributes.get()), watchOver))
            return *answer;
        QThread::msleep(kPollMilliseconds);
    }
}

}  // namespace platform
