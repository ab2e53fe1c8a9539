#pragma once
// What the program asks of the user's desktop: where the user keeps documents, and opening a file
// with the program the desktop chooses for its kind. The program uses the real desktop; tests
// install a host that gives a folder of their own and records what was opened.

#include <QString>
#include <memory>

namespace platform {

class DesktopHost {
public:
    virtual ~DesktopHost() = default;
    // The folder new workbooks are written into; empty when the user has none.
    virtual QString DocumentsFolder() const = 0;
    // Opens the file with the desktop's program for its kind, without waiting for it. False, at
    // once, when the desktop has no program for that kind (nothing is started then).
    virtual bool OpenFile(const QString& path) = 0;
};

DesktopHost& Desktop();
// Installs a host; returns the one it replaces. Null puts the real one back.
std::unique_ptr<DesktopHost> SetDesktopHost(std::unique_ptr<DesktopHost> host);

// The real rule: the XDG documents folder when it exists, else the home folder (HOME, else the
// account's home); empty when there is no home folder at all.
QString UserDocumentsFolder();

}  // namespace platform
