// A bounded, seeded fuzz test of the workbook reader and of the cell-to-text step an import uses.
//
//   workbook_fuzz [--cases N] [--seed S] [--jobs J] [--time-limit SECONDS] [--memory-limit MB]
//                 [--keep DIR] [--only CASE] [--wrap "COMMAND ARGS"] FILE...
//
// Each case takes one of the FILEs (workbooks that read), damages a copy of it (bytes flipped,
// cut, zip parts removed or doubled, sheet XML cut short, huge repeats and cell references, very
// long texts, deep nesting, extreme numbers) and reads it in a child process of its own under a
// processor-time and memory limit. A case passes when the workbook opens and every sheet reads,
// or when the open fails with a message. A crash, a sanitizer report, a hang, running out of
// memory or a failure without a message fails the case; its input and its output are kept in
// the --keep folder. The cases follow from the seed alone: "--seed S --only K" runs case K again.
// --wrap runs each child under another program, such as "valgrind -q --error-exitcode=99", to
// see into the libraries the sanitizers do not cover (no memory limit is set then).
//
//   workbook_fuzz --replay [--time-limit SECONDS] [--memory-limit MB] [--keep DIR] FILE...
// reads each FILE as a case, undamaged: the inputs that once failed, kept as fixtures.
//
//   workbook_fuzz --read FILE
// reads one file as a case does and exits 0 (opened), 10 (refused with a message), 20 (refused
// without one) or 30 (out of memory).

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/cell_text.h"
#include "core/workbook_connection.h"
#include "platform/workbook/workbook.h"
#include "tests/support/zip_writer.h"

#if defined(__SANITIZE_ADDRESS__)
#define WORKBOOK_FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WORKBOOK_FUZZ_SANITIZED 1
#endif
#endif

#ifdef WORKBOOK_FUZZ_SANITIZED
constexpr bool kSanitized = true;
// Full stacks on every allocation: a leak inside the readers' libraries is told apart by their
// frames (tests/support/lsan.supp), and glib and libgsf keep no frame pointers for the fast
// unwinder to follow. ASAN_OPTIONS, read after this, may still say otherwise.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#else
constexpr bool kSanitized = false;
#endif

namespace {

namespace wb = platform::workbook;
using Random = std::mt19937_64;

enum Outcome { kOpened = 0, kRefused = 10, kSilentFailure = 20, kOutOfMemory = 30 };

// ---- one case, in the child ------------------------------------------------------------------

int readOne(const QString& path) {
    const qint32 error = core::OpenExcelConnection(path);
    if (error != 0) {
        const QString message = core::ExcelConn.LastError();
        if (message.contains(QLatin1String("bad_alloc"))) return kOutOfMemory;
        return message.trimmed().isEmpty() ? kSilentFailure : kRefused;
    }
    // Every sheet, every record, every cell, as an import would take them.
    std::size_t characters = 0;
    for (const QString& sheet : core::ExcelConn.Tables()) {
        wb::Recordset rows = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [") + sheet +
                                                      QStringLiteral("]"));
        if (!rows.IsOpen()) {
            if (rows.Error().trimmed().isEmpty()) return kSilentFailure;
            continue;
        }
        for (int field = 0; field < rows.FieldCount(); ++field)
            characters += std::size_t(rows.FieldName(field).size());
        while (rows.Next()) {
            for (int field = 0; field < rows.FieldCount(); ++field) {
                characters += std::size_t(core::CellText(rows.Value(field)).size());
                characters += std::size_t(core::UnreadableCellMessage(rows, field).size());
            }
        }
    }
    std::printf("read %zu characters\n", characters);
    return kOpened;
}

// ---- damaging a workbook ---------------------------------------------------------------------

std::size_t below(Random& random, std::size_t bound) {
    return bound == 0 ? 0 : std::size_t(random() % bound);
}

bool isZip(const QByteArray& bytes) { return bytes.startsWith("PK\x03\x04"); }

testing_support::ZipEntries unzip(const QByteArray& bytes) {
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                          std::size_t(bytes.size()));
    orcus::zip_archive archive(&stream);
    archive.load();
    testing_support::ZipEntries entries;
    for (std::size_t i = 0; i < archive.get_file_entry_count(); ++i) {
        const std::string name(archive.get_file_entry_name(i));
        std::vector<unsigned char> buffer;
        archive.read_file_entry(name, buffer);
        while (!buffer.empty() && buffer.back() == 0) buffer.pop_back();
        entries.push_back({QString::fromStdString(name),
                           QByteArray(reinterpret_cast<const char*>(buffer.data()),
                                      qsizetype(buffer.size()))});
    }
    return entries;
}

void flipBytes(QByteArray& bytes, Random& random, std::size_t from = 0) {
    if (bytes.size() <= qsizetype(from)) return;
    const std::size_t count = 1 + below(random, 16);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = from + below(random, std::size_t(bytes.size()) - from);
        bytes[qsizetype(at)] = random() % 2 ? char(bytes[qsizetype(at)] ^ char(1 << below(random, 8)))
                                            : char(random());
    }
}

void cut(QByteArray& bytes, Random& random) { bytes.truncate(qsizetype(below(random, std::size_t(bytes.size())))); }

// Counts, lengths and offsets of a binary file set to values at the edges of their range.
void extremeIntegers(QByteArray& bytes, Random& random) {
    static const quint32 values[] = {0, 1, 0x7F, 0xFF, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF,
                                     0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    const std::size_t count = 1 + below(random, 4);
    for (std::size_t i = 0; i < count && bytes.size() >= 4; ++i) {
        const std::size_t at = below(random, std::size_t(bytes.size()) - 3);
        const quint32 value = values[below(random, std::size(values))];
        const std::size_t width = random() % 2 ? 2 : 4;
        for (std::size_t b = 0; b < width; ++b) bytes[qsizetype(at + b)] = char(value >> (8 * b));
    }
}

void duplicateRange(QByteArray& bytes, Random& random) {
    if (bytes.isEmpty()) return;
    const std::size_t from = below(random, std::size_t(bytes.size()));
    const std::size_t length = 1 + below(random, std::min<std::size_t>(4096, std::size_t(bytes.size()) - from));
    bytes.insert(qsizetype(below(random, std::size_t(bytes.size()))), bytes.mid(qsizetype(from), qsizetype(length)));
}

// A random position just after a '>' of an XML part, where an element may start.
qsizetype afterATag(const QByteArray& xml, Random& random) {
    if (xml.isEmpty()) return 0;
    const qsizetype at = xml.indexOf('>', qsizetype(below(random, std::size_t(xml.size()))));
    return at < 0 ? xml.size() : at + 1;
}

QByteArray extremeNumber(Random& random) {
    static const char* values[] = {"0",          "-1",         "2147483647", "2147483648",
                                   "4294967296", "9223372036854775807", "99999999999999999999",
                                   "1e308",      "-1e308",     "NaN",       "INF",  "",
                                   "1048576",    "16384",      "65536",     "0.5"};
    return values[below(random, std::size(values))];
}

QByteArray farReference(Random& random) {
    static const char* values[] = {"XFD1048576", "IW1", "A200001", "XFE1", "A1048577", "ZZZZZZZZ1",
                                   "A99999999999999999999", "A0", "1A", "", "$A$1", "a1"};
    return values[below(random, std::size(values))];
}

// Damage to one XML part of a package.
void damagePart(QByteArray& xml, Random& random) {
    switch (below(random, 8)) {
        case 0: xml.truncate(qsizetype(below(random, std::size_t(xml.size()) + 1))); break;
        case 1: flipBytes(xml, random); break;
        case 2: {  // numbers in attributes and values at the edges
            static const QRegularExpression number(QStringLiteral("\"-?[0-9][0-9.]*\"|>-?[0-9][0-9.]*<"));
            QString text = QString::fromUtf8(xml);
            const auto matches = number.globalMatch(text);
            std::vector<QRegularExpressionMatch> found;
            for (auto it = matches; it.hasNext();) found.push_back(it.next());
            if (found.empty()) break;
            const auto& match = found[below(random, found.size())];
            text.replace(match.capturedStart(), match.capturedLength(),
                         match.captured().left(1) + QString::fromLatin1(extremeNumber(random)) +
                             match.captured().right(1));
            xml = text.toUtf8();
            break;
        }
        case 3: {  // cell references far out
            const qsizetype at = xml.indexOf(" r=\"", qsizetype(below(random, std::size_t(xml.size()))));
            if (at < 0) break;
            const qsizetype close = xml.indexOf('"', at + 4);
            if (close < 0) break;
            xml.replace(at + 4, close - at - 4, farReference(random));
            break;
        }
        case 4: {  // repeats as long as a sheet, or longer
            static const char* names[] = {"table:number-rows-repeated=\"", "table:number-columns-repeated=\""};
            const qsizetype at = xml.indexOf("<table:table-cell", qsizetype(below(random, std::size_t(xml.size()))));
            if (at < 0) break;
            xml.insert(at + 17, QByteArray(" ") + names[below(random, 2)] + extremeNumber(random) + "\"");
            break;
        }
        case 5: {  // a very long text
            const QByteArray text(qsizetype(1000 + below(random, 2000000)), 'x');
            const qsizetype at = xml.indexOf("</", qsizetype(below(random, std::size_t(xml.size()))));
            xml.insert(at < 0 ? xml.size() : at, text);
            break;
        }
        case 6: {  // deep nesting
            const std::size_t depth = 100 + below(random, 200000);
            QByteArray nested;
            for (std::size_t i = 0; i < depth; ++i) nested += "<a>";
            if (random() % 2)
                for (std::size_t i = 0; i < depth; ++i) nested += "</a>";
            xml.insert(afterATag(xml, random), nested);
            break;
        }
        default: {  // a run of the part doubled in place
            duplicateRange(xml, random);
            break;
        }
    }
}

QByteArray damageZip(const QByteArray& bytes, Random& random) {
    testing_support::ZipEntries parts = unzip(bytes);
    if (parts.empty()) return bytes;
    const std::size_t changes = 1 + below(random, 3);
    for (std::size_t n = 0; n < changes; ++n) {
        const std::size_t index = below(random, parts.size());
        switch (below(random, 6)) {
            case 0: parts.erase(parts.begin() + qsizetype(index)); break;
            case 1: parts.insert(parts.begin() + qsizetype(below(random, parts.size())), parts[index]); break;
            default: {
                // The sheets more often than the rest: they hold the cells.
                std::size_t chosen = index;
                for (std::size_t i = 0; i < parts.size(); ++i)
                    if ((parts[i].first.contains(QLatin1String("sheet")) ||
                         parts[i].first == QLatin1String("content.xml")) && random() % 2)
                        chosen = i;
                damagePart(parts[chosen].second, random);
                break;
            }
        }
        if (parts.empty()) break;
    }
    return testing_support::StoredZip(parts);
}

QByteArray damage(const QByteArray& original, Random& random) {
    QByteArray bytes = original;
    const std::size_t kind = below(random, isZip(bytes) ? 10 : 6);
    // A compound file's header and directory take the first sectors; its records lie past them.
    const std::size_t body = isZip(bytes) ? 0 : std::min<std::size_t>(512, std::size_t(bytes.size()));
    switch (kind) {
        case 0: flipBytes(bytes, random); break;
        case 1: cut(bytes, random); break;
        case 2: extremeIntegers(bytes, random); break;
        case 3: duplicateRange(bytes, random); break;
        case 4:
        case 5: flipBytes(bytes, random, random() % 4 ? body : 0); extremeIntegers(bytes, random); break;
        default: bytes = damageZip(bytes, random); break;
    }
    return bytes;
}

// ---- running the cases -----------------------------------------------------------------------

struct Options {
    std::size_t cases = 200;
    quint64 seed = 1;
    std::size_t jobs = 4;
    int timeLimit = 10;     // processor seconds per case
    int memoryLimit = 1024; // megabytes per case (address space; without a sanitizer)
    QString keep = QDir::temp().filePath(QStringLiteral("workbook-fuzz"));
    long only = -1;
    bool replay = false;
    QStringList wrapper;
    QStringList files;
};

struct Running {
    std::size_t index;
    pid_t pid;
    std::chrono::steady_clock::time_point started;
    QString input;
    QString output;
};

pid_t start(const Options& options, const QString& input, const QString& output) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int log = ::open(QFile::encodeName(output).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    const rlimit cpu{rlim_t(options.timeLimit), rlim_t(options.timeLimit + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
    // The sanitizer reserves far more address space than it uses; it holds to its own limit
    // (ASAN_OPTIONS, set by the script).
    if (!kSanitized && options.wrapper.isEmpty()) {
        const rlimit memory{rlim_t(options.memoryLimit) << 20, rlim_t(options.memoryLimit) << 20};
        setrlimit(RLIMIT_AS, &memory);
    }
    const QByteArray self = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    std::vector<QByteArray> words;
    for (const QString& word : options.wrapper) words.push_back(QFile::encodeName(word));
    words.push_back(self);
    words.push_back("--read");
    words.push_back(QFile::encodeName(input));
    std::vector<char*> arguments;
    for (QByteArray& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
}

QString describe(int status, bool timedOut, const QString& output) {
    if (timedOut) return QStringLiteral("hang (killed after the wall-clock limit)");
    QFile file(output);
    const QByteArray log = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (log.contains("hard rss limit") || log.contains("allocation-size-too-big") ||
        log.contains("malloc limit") || log.contains("out-of-memory"))
        return QStringLiteral("out of memory");
    if (log.contains("runtime error:")) return QStringLiteral("undefined behaviour");
    if (log.contains("LeakSanitizer")) return QStringLiteral("memory leak");
    if (log.contains("ERROR: AddressSanitizer")) return QStringLiteral("memory fault");
    if (log.contains("ERROR SUMMARY: ") && !log.contains("ERROR SUMMARY: 0 errors"))
        return QStringLiteral("memory fault (seen by the wrapper)");
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU) return QStringLiteral("hang (processor-time limit)");
        return QStringLiteral("crash (signal %1)").arg(signal);
    }
    switch (WEXITSTATUS(status)) {
        case kSilentFailure: return QStringLiteral("failure without a message");
        case kOutOfMemory: return QStringLiteral("out of memory");
        default: return QStringLiteral("exit %1").arg(WEXITSTATUS(status));
    }
}

int run(const Options& options) {
    std::vector<QByteArray> originals;
    for (const QString& name : options.files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 2;
        }
        originals.push_back(file.readAll());
    }
    if (originals.empty()) {
        std::fprintf(stderr, "no workbooks to start from\n");
        return 2;
    }
    QDir().mkpath(options.keep);
    const QString work = QDir(options.keep).filePath(QStringLiteral("work"));
    QDir().mkpath(work);

    std::map<int, std::size_t> outcomes;
    std::vector<QString> failures;
    std::vector<Running> running;
    std::size_t next = options.only >= 0 ? std::size_t(options.only) : 0;
    const std::size_t end = options.replay ? originals.size() : options.only >= 0 ? next + 1 : options.cases;
    const auto wallLimit = std::chrono::seconds(options.timeLimit * 3 + 5);
    while (next < end || !running.empty()) {
        while (next < end && running.size() < options.jobs) {
            Random random(options.seed * 0x9E3779B97F4A7C15ull + next);
            const std::size_t source = below(random, originals.size());
            const QByteArray bytes = options.replay ? originals[next] : damage(originals[source], random);
            const QString input = QDir(work).filePath(QStringLiteral("case-%1.bin").arg(next));
            QFile file(input);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
                return 2;
            }
            file.close();
            const QString output = QDir(work).filePath(QStringLiteral("case-%1.log").arg(next));
            running.push_back({next, start(options, input, output), std::chrono::steady_clock::now(), input, output});
            ++next;
        }
        bool finished = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            bool timedOut = false;
            pid_t done = waitpid(it->pid, &status, WNOHANG);
            if (done == 0 && std::chrono::steady_clock::now() - it->started > wallLimit) {
                kill(it->pid, SIGKILL);
                done = waitpid(it->pid, &status, 0);
                timedOut = true;
            }
            if (done == 0) {
                ++it;
                continue;
            }
            finished = true;
            const bool passed = !timedOut && WIFEXITED(status) &&
                                (WEXITSTATUS(status) == kOpened || WEXITSTATUS(status) == kRefused);
            if (passed) {
                ++outcomes[WEXITSTATUS(status)];
                QFile::remove(it->input);
                QFile::remove(it->output);
            } else {
                const QString kept = QDir(options.keep).filePath(
                    options.replay ? QStringLiteral("failed-") + QFileInfo(options.files[qsizetype(it->index)]).completeBaseName()
                                   : QStringLiteral("failed-seed%1-case%2").arg(options.seed).arg(it->index));
                QFile::remove(kept + QStringLiteral(".bin"));
                QFile::remove(kept + QStringLiteral(".log"));
                QFile::rename(it->input, kept + QStringLiteral(".bin"));
                QFile::rename(it->output, kept + QStringLiteral(".log"));
                failures.push_back(QStringLiteral("case %1: %2, kept as %3.bin")
                                       .arg(it->index)
                                       .arg(describe(status, timedOut, it->output), kept));
                std::fprintf(stderr, "%s\n", qPrintable(failures.back()));
            }
            it = running.erase(it);
        }
        if (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QDir(work).removeRecursively();
    const std::size_t ran = outcomes[kOpened] + outcomes[kRefused] + failures.size();
    std::printf("%zu cases (%s%s): %zu opened and read, %zu refused with a message, %zu failed\n",
                ran, options.replay ? "kept inputs" : qPrintable(QStringLiteral("seed %1").arg(options.seed)),
                kSanitized ? ", sanitized" : "",
                outcomes[kOpened], outcomes[kRefused], failures.size());
    return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--read" && hasValue) return readOne(QFile::decodeName(argv[i + 1]));
        if (arg == "--cases" && hasValue) options.cases = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--seed" && hasValue) options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--jobs" && hasValue) options.jobs = std::max<std::size_t>(1, std::strtoull(argv[++i], nullptr, 10));
        else if (arg == "--time-limit" && hasValue) options.timeLimit = std::atoi(argv[++i]);
        else if (arg == "--memory-limit" && hasValue) options.memoryLimit = std::atoi(argv[++i]);
        else if (arg == "--keep" && hasValue) options.keep = QFile::decodeName(argv[++i]);
        else if (arg == "--only" && hasValue) options.only = std::atol(argv[++i]);
        else if (arg == "--replay") options.replay = true;
        else if (arg == "--wrap" && hasValue)
            options.wrapper = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        else if (!arg.starts_with("--")) options.files << QFile::decodeName(argv[i]);
        else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    return run(options);
}
