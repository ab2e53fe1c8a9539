// What a watched job's answer is, from what CUPS says of the job and of its queue: a table of job
// outcomes and their words. No print service is asked.

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "platform/printing/job_watch.h"
#include "tests/support/qstring_print.h"

using platform::JobAnswer;
using platform::JobFacts;
using platform::QueueFacts;
using State = JobFacts::State;
using Kind = JobAnswer::Kind;

namespace {

// Builds queue facts marked known, so the cases differ only in reasons, message and the stopped
// flag. With no arguments it gives a known, running queue with no reasons and no message.
QueueFacts queue(QStringList reasons = {}, QString message = {}, bool stopped = false) {
    QueueFacts facts;
    facts.known = true;
    facts.stopped = stopped;
    facts.message = std::move(message);
    facts.reasons = std::move(reasons);
    return facts;
}

}  // namespace

// Each row gives the job's state and message, the queue's facts and whether the watch is over.
// JudgeJob must give the expected kind and reason, or no answer while the job is still to be
// watched.
TEST(JobWatch, EachOutcomeInItsOwnWords) {
    struct Case {
        const char* outcome;
        JobFacts job;
        QueueFacts queue;
        // Several rows differ only in this flag. A printer still being reached gets no answer
        // while watched, but once the watch is over it is held with the queue's message.
        bool watchOver;
        std::optional<JobAnswer> answer;  // none: watched on
    } cases[] = {
        {"completed", {State::Completed, {}}, queue(), false, JobAnswer{Kind::Completed, {}}},
        {"finished and forgotten", {State::Gone, {}}, queue(), false,
         JobAnswer{Kind::Completed, {}}},
        {"on its way", {State::Waiting, {}}, queue({"cups-waiting-for-job-completed"}), false,
         std::nullopt},
        {"a slow printer still printing when the watch ends",
         {State::Waiting, "Sending data to printer."}, queue({"cups-waiting-for-job-completed"}),
         true,
         JobAnswer{Kind::Printing, {}}},
        {"no answer about the job when the watch ends", {State::Unknown, {}}, queue(), true,
         JobAnswer{Kind::Printing, {}}},
        {"held, with no message", {State::Held, {}}, queue(), false,
         JobAnswer{Kind::Held, "pekerjaan cetak ditahan di antrean"}},
        {"held, with the printer's message", {State::Held, "Job held for authentication."},
         queue(), false, JobAnswer{Kind::Held, "Job held for authentication."}},
        {"stopped with its queue", {State::Stopped, {}}, queue({}, "Paused", true), false,
         JobAnswer{Kind::Held, "Paused"}},
        {"a stopped queue, no message", {State::Waiting, {}}, queue({"paused"}, {}, true), false,
         JobAnswer{Kind::Held, "printer sedang dihentikan"}},
        {"a printer being reached is watched on", {State::Waiting, {}},
         queue({"connecting-to-device"}, "Waiting for printer to become available."), false,
         std::nullopt},
        {"unreachable when the watch ends", {State::Waiting, {}},
         queue({"connecting-to-device"}, "Waiting for printer to become available."), true,
         JobAnswer{Kind::Held, "Waiting for printer to become available."}},
        {"unreachable, the job's own message first",
         {State::Waiting, "The printer is not responding."},
         queue({"offline-error"}, "Waiting for printer to become available."), true,
         JobAnswer{Kind::Held, "The printer is not responding."}},
        {"offline with no message", {State::Waiting, {}}, queue({"timed-out-warning"}), true,
         JobAnswer{Kind::Held, "printer tidak bisa dihubungi"}},
        {"offline as the backend reports it", {State::Waiting, {}}, queue({"offline-report"}),
         true, JobAnswer{Kind::Held, "printer tidak bisa dihubungi"}},
        {"a printer refusing the connection: only its message tells",
         {State::Waiting, "The printer may not exist or is unavailable at this time."},
         queue({}, "The printer may not exist or is unavailable at this time."), true,
         JobAnswer{Kind::Held, "The printer may not exist or is unavailable at this time."}},
        {"refused by a filter", {State::Cancelled, "Filter failed"}, queue(), false,
         JobAnswer{Kind::Rejected, "Filter failed"}},
        {"cancelled with no message", {State::Cancelled, {}}, queue(), false,
         JobAnswer{Kind::Rejected, "pekerjaan cetak dibatalkan"}},
    };
    // Matches a lowercase, hyphen-joined word such as "offline-report", the form of the queue
    // reasons in the table. The loop uses it to check that no reason given to the user is one of
    // those raw words.
    static const QRegularExpression keyword(QStringLiteral("^[a-z]+(-[a-z]+)+$"));
    for (const Case& c : cases) {
        // Puts the row's outcome into any failure message raised in this pass of the loop.
        SCOPED_TRACE(c.outcome);
        const std::optional<JobAnswer> answer = platform::JudgeJob(c.job, c.queue, c.watchOver);
        // An ASSERT returns from the whole test function, so a row that answers when none is
        // expected, or the reverse, ends the test there. Otherwise the missing answer would be
        // read below.
        ASSERT_EQ(answer.has_value(), c.answer.has_value());
        if (!answer) continue;
        // The kinds are compared as ints, which gtest can print when they differ.
        EXPECT_EQ(int(answer->kind), int(c.answer->kind));
        EXPECT_EQ(answer->reason, c.answer->reason);
        EXPECT_FALSE(keyword.match(answer->reason).hasMatch()) << "no keyword of the system";
    }
}

// A queue's own message is given as it stands. With none, the program's own words are used, and
// the "paused" reason is never shown as text.
TEST(JobWatch, AQueueThatTakesNoJobsSaysSoInWords) {
    EXPECT_EQ(platform::RefusalWords(queue({"paused"}, "Rejecting Jobs")),
              QStringLiteral("Rejecting Jobs"));
    EXPECT_EQ(platform::RefusalWords(queue({"paused"})),
              QStringLiteral("printer tidak menerima pekerjaan cetak"));
}
