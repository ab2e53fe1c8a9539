#pragma once
// The windows start-up shows: the login window after a good connection, the database-location
// window after a failed one.

#include "core/startup.h"

namespace shell {

class ShellStartupWindows final : public core::StartupWindows {
public:
    void ShowLogin() override;
    void ShowDatabaseLocation() override;
};

}  // namespace shell
