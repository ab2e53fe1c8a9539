#pragma once
// Starting other programs, the program's own location, and ending the process at once.
// Tests install a ProcessHost that records the calls; its EndNow throws ProcessEnded so that a
// routine that "does not return" hands control back to the test instead of killing it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform {

class ProcessHost {
public:
    virtual ~ProcessHost() = default;
    // Full path of the running executable.
    virtual QString ExecutablePath() const = 0;
    // Starts a program without waiting for it; false when it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
    // Ends the process at once: no window's close handling runs.
    [[noreturn]] virtual void EndNow(int exitCode) = 0;
};

// Thrown by a test host's EndNow.
struct ProcessEnded : std::runtime_error {
    explicit ProcessEnded(int code) : std::runtime_error("process ended"), exitCode(code) {}
    int exitCode;
};

// What the process sets for itself first, before any thread starts (the program's and the
// tools' first call): a write past the largest file this user may write (the file-size limit,
// RLIMIT_FSIZE) fails like a write on a full disk (EFBIG) and is said as one, instead of ending
// the process on the spot (SIGXFSZ).
void PrepareProcess();

ProcessHost& Process();
// Installs a host; returns the one it replaces. Null puts the real one back.
std::unique_ptr<ProcessHost> SetProcessHost(std::unique_ptr<ProcessHost> host);

// The folder of the running executable, with no trailing separator.
QString ProgramFolder();
// A file in the program's folder.
QString ProgramFile(const QString& fileName);

// The whole content of a file that is a regular file of at most `maxBytes`; nothing when it is
// missing or cannot be read, and nothing either when it is something else under that name (a
// FIFO, which would wait for a writer for good; a device such as /dev/zero, which never ends) or
// bigger than any real one: such a file counts as unreadable. A link is followed.
std::optional<QByteArray> ReadSmallFile(const QString& path, qint64 maxBytes);

// Called first on a thread that works apart from the window's (a read or a write of many rows):
// it gives way to the window's thread whenever both want a processor. On a busy machine the
// window's thread, idle between its events, otherwise waits behind a thread of its own program
// that reads or writes without pause (by the processor share the two hold together, under the
// scheduler's grouping of a program's threads), and stood still 60-150 ms at times during a long
// read; the work takes the processors no one else wants.
void GiveWayToTheWindow();

}  // namespace platform
