#pragma once
// The windows start-up shows: the login window after a good connection, the database-location
// window after a failed one, and the held-file window while it waits for a file another program
// holds.

#include <memory>

#include "core/startup.h"

namespace shell {

class HeldFileWindow;

class ShellStartupWindows final : public core::StartupWindows {
public:
    ShellStartupWindows();
    ~ShellStartupWindows() override;
    bool LoadLogin(core::ReadFailure* held) override;
    void ShowLogin() override;
    void ShowDatabaseLocation() override;
    void ShowWaitingForFile(const QString& cause) override;
    void CloseWaitingForFile() override;
    // The held-file window while it is up; null otherwise.
    HeldFileWindow* WaitingWindow() const { return waiting_.get(); }

private:
    std::unique_ptr<HeldFileWindow> waiting_;
};

}  // namespace shell
