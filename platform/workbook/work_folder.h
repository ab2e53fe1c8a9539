#pragma once
// The hidden folder a workbook is written in until it is whole, beside the file it becomes: the
// workbook under a name of its own and the library's temporary files. The folder is made for its
// owner alone, held locked while in use (so no other writer's clean-up removes it), and removed
// with what a writer made in it when the work ends; RemoveUnfinishedWorkbooks (writer.h) removes
// those a killed program left.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace platform::workbook::detail {

class WorkFolder {
public:
    WorkFolder() = default;
    ~WorkFolder() { Remove(); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Makes a work folder in `folder`, locks it and says so inside. 0, or the errno value that
    // says why it could not be made (ENAMETOOLONG when the folder's path leaves no room for the
    // names a writer makes in it); nothing is left in `folder` then.
    //
    // Everything its removal needs is opened here, so that a descriptor table full by then does
    // not keep the folder: the folder it is in and the folder itself.
    int Make(const QString& folder);
    // The workbook's name inside the folder.
    static constexpr char kWorkbookName[] = "workbook.xlsx";
    bool Made() const { return fd_ >= 0; }

    // The workbook's path inside the folder, through the path `folder` was given by: what the
    // library is handed.
    const QByteArray& WorkbookPath() const { return workbook_; }
    const QByteArray& Path() const { return path_; }
    // The folder's path as the system names it, links resolved, taken once it was made; and the
    // device it is on. A file the library holds open in it is known by these, whatever path the
    // folder was reached by.
    const QByteArray& RealPath() const { return realPath_; }
    dev_t Device() const { return device_; }
    // The folder itself, open; and the folder it is in, where the workbook takes its name.
    int Fd() const { return fd_; }
    int ParentFd() const { return parent_; }

    // Removes the folder with every file a writer makes in it, never through a link; anything
    // else inside keeps it as it is. Then lets it go.
    void Remove();

private:
    QByteArray path_;
    QByteArray name_;
    QByteArray workbook_;
    QByteArray realPath_;
    dev_t device_ = 0;
    int parent_ = -1;
    int fd_ = -1;  // holds the lock
};

}  // namespace platform::workbook::detail
