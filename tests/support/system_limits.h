#pragma once
// The limits of the system a test puts a write against, each in a process of its own so that the
// test's own process keeps its room, its descriptors and its limits: a folder with little room
// (a file system of its own), a file-size limit, a descriptor table nearly full.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace testing_support {

// How a process run apart ended: what its work returned, or the signal that ended it.
struct ApartEnd {
    bool returned = false;  // the work returned, and `said` is what it returned
    int signal = 0;         // else the signal that ended the process (0: it ended otherwise)
    QByteArray said;
};

// Runs `work` in a forked process and waits for it. The process ends at once after the work,
// without the exit's clean-up of the test's own objects.
ApartEnd RunApart(const std::function<QByteArray()>& work);

// In a process run apart only: makes `folder` a file system of its own of `bytes` (a folder on a
// nearly full disk) seen by this process alone, in a user and mount namespace of its own, so no
// root is needed; this user stays itself inside. False where the system allows no such
// namespace.
bool MakeSmallFolder(const QString& folder, qint64 bytes);

// The room left for this user in the file system of `folder`, in bytes; -1 when unknown.
qint64 FreeRoom(const QString& folder);

// In a process run apart only: lowers the descriptor limit and opens descriptors until only
// `free` numbers are left below it. False when that could not be done.
bool FillDescriptorTable(int free);

// How many descriptors this process has open, counted without opening one.
int OpenDescriptors();
// What each open descriptor of this process is open on ("7 -> /tmp/x"), read without opening one:
// for saying which descriptor a count found too many.
QStringList OpenDescriptorTargets();

// In a process run apart only: no file of this process grows past `bytes` from now on, the
// signal the limit raises left as the process has it.
bool LimitFileSize(qint64 bytes);

}  // namespace testing_support
