#include "platform/printing/job_watch.h"

namespace platform {
namespace {

// A state reason without its severity ("offline-error" is "offline" at its worst).
QString withoutSeverity(const QString& reason) {
    for (const char* suffix : {"-error", "-warning", "-report"})
        if (reason.endsWith(QLatin1String(suffix)))
            return reason.left(reason.size() - qsizetype(qstrlen(suffix)));
    return reason;
}

QString wordsOr(const JobFacts& job, const QueueFacts& queue, const char* ours) {
    if (!job.printerMessage.trimmed().isEmpty()) return job.printerMessage.trimmed();
    if (!queue.message.trimmed().isEmpty()) return queue.message.trimmed();
    return QString::fromUtf8(ours);
}

// The messages of CUPS's network backends while the printer does not answer; a printer reached
// says what it is doing instead ("Sending data to printer.", "Printing.").
const char* const kNotReachedMessages[] = {
    "Connecting to printer.",
    "Waiting for printer to become available.",
    "The printer may not exist or is unavailable at this time.",
    "The printer is unreachable at this time.",
    "The printer is not responding.",
    "The printer is in use.",
    "Unable to locate printer.",
};

bool notReached(const JobFacts& job, const QueueFacts& queue) {
    for (const QString& reason : queue.reasons) {
        const QString bareReason = withoutSeverity(reason);
        if (bareReason == QLatin1String("connecting-to-device") ||
            bareReason == QLatin1String("offline") || bareReason == QLatin1String("timed-out"))
            return true;
    }
    for (const QString& message : {job.printerMessage.trimmed(), queue.message.trimmed()})
        for (const char* notReachedMessage : kNotReachedMessages)
            if (message == QLatin1String(notReachedMessage)) return true;
    return false;
}

}  // namespace

std::optional<JobAnswer> JudgeJob(const JobFacts& job, const QueueFacts& queue, bool watchOver) {
    using State = JobFacts::State;
    switch (job.state) {
        case State::Completed:
        case State::Gone:
            return JobAnswer{JobAnswer::Kind::Completed, QString()};
        case State::Cancelled:
            return JobAnswer{JobAnswer::Kind::Rejected, wordsOr(job, queue, kJobCancelledWords)};
        case State::Held:
            return JobAnswer{JobAnswer::Kind::Held, wordsOr(job, queue, kJobHeldWords)};
        case State::Stopped:
            return JobAnswer{JobAnswer::Kind::Held, wordsOr(job, queue, kQueueStoppedWords)};
        case State::Waiting:
        case State::Unknown:
            break;
    }
    if (queue.stopped)
        return JobAnswer{JobAnswer::Kind::Held, wordsOr(job, queue, kQueueStoppedWords)};
    if (!watchOver) return std::nullopt;
    // A printer that is still being reached when the watch ends is not printing; a slow one is.
    if (notReached(job, queue))
        return JobAnswer{JobAnswer::Kind::Held, wordsOr(job, queue, kPrinterUnreachableWords)};
    return JobAnswer{JobAnswer::Kind::Printing, QString()};
}

QString RefusalWords(const QueueFacts& queue) {
    const QString message = queue.message.trimmed();
    return message.isEmpty() ? QString::fromUtf8(kNotAcceptingWords) : message;
}

}  // namespace platform
