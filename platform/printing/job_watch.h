#pragma once
// What a watched job's answer is, judged from what the print system says of the job and of its
// queue. Nothing here asks the print system: the facts are given, so the tests need none. The
// answer's words are the printer's own message; where it gave none, a word of ours, never one of
// the print system's keywords.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/printing/printing.h"

namespace platform {

// The words for a job or queue that gave no message of its own.
inline constexpr auto kJobHeldWords = "pekerjaan cetak ditahan di antrean";
inline constexpr auto kQueueStoppedWords = "printer sedang dihentikan";
inline constexpr auto kPrinterUnreachableWords = "printer tidak bisa dihubungi";
inline constexpr auto kJobCancelledWords = "pekerjaan cetak dibatalkan";
inline constexpr auto kNotAcceptingWords = "printer tidak menerima pekerjaan cetak";
inline constexpr auto kJobRefusedWords = "layanan cetak menolak pekerjaan cetak";

// What the print system says of a queue.
struct QueueFacts {
    bool known = false;  // it answered at all
    bool stopped = false;
    bool accepting = true;
    QString message;      // printer-state-message
    QStringList reasons;  // printer-state-reasons, "none" left out
};

// What the print system says of a job.
struct JobFacts {
    enum class State {
        Unknown,     // the print system did not answer
        Gone,        // no longer listed: finished and forgotten
        Waiting,     // pending, or being processed
        Held,        // held in the queue
        Stopped,     // stopped with its queue
        Cancelled,   // cancelled or aborted
        Completed,
    };
    State state = State::Unknown;
    QString printerMessage;  // job-printer-state-message
};

// The answer once the print system has said enough; nothing while the job is on its way and the
// watch goes on. At the end of the watch a job on its way is printing, unless its printer is not
// reached: the queue still connecting to it, the printer offline or timed out, or the printer's
// message one of those CUPS's backends give while they try to reach it (the only sign there is
// of a printer that refuses the connection).
std::optional<JobAnswer> JudgeJob(const JobFacts& job, const QueueFacts& queue, bool watchOver);

// The words of a queue that takes no jobs.
QString RefusalWords(const QueueFacts& queue);

}  // namespace platform
