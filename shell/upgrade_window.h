#pragma once
// The window a start shows while the schema upgrade does what takes more than a moment on a big
// file (making an index, giving a table its key): up and painted before the first such step
// begins, naming each step and how far the upgrade is, and gone when the upgrade is over. An
// upgrade without such a step shows nothing.

#include <QString>
#include <memory>

#include "core/schema.h"

namespace forms {
class StepProgress;
}

namespace shell {

class UpgradeWindow {
public:
    UpgradeWindow();
    ~UpgradeWindow();
    UpgradeWindow(const UpgradeWindow&) = delete;
    UpgradeWindow& operator=(const UpgradeWindow&) = delete;

    // What the upgrade tells of its steps, for core::AddTableColumns.
    core::UpgradeProgress Progress();

    // The line that names a step and how far the upgrade is.
    static QString StepText(const core::UpgradeStep& step);

private:
    void show(const core::UpgradeStep& step);

    std::unique_ptr<forms::StepProgress> progress_;
};

}  // namespace shell
