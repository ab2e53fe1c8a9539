/*
 * Turns the upgrade's steps into one progress window. Progress hands the upgrade a callback bound
 * to this object. The first step creates and shows the progress, and each later step changes its
 * label and position. The progress lives as long as this object.
 */
#include "shell/upgrade_window.h"

#include "forms/busy.h"

namespace shell {
namespace {

const QString kTitle = QStringLiteral("Persiapan Database");
const QString kIntroduction =
    QStringLiteral("Silakan tunggu, database sedang disiapkan untuk program versi ini.");

}  // namespace

UpgradeWindow::UpgradeWindow() = default;
UpgradeWindow::~UpgradeWindow() = default;

core::UpgradeProgress UpgradeWindow::Progress() {
    // The callback holds this, so the UpgradeWindow must outlive the upgrade that calls it.
    return [this](const core::UpgradeStep& step) { show(step); };
}

QString UpgradeWindow::StepText(const core::UpgradeStep& step) {
    const QString what =
        step.kind == core::UpgradeStep::Kind::GiveKey
            ? QStringLiteral("memberi kunci Kode pada tabel %1").arg(step.table)
            : QStringLiteral("membuat indeks %1 (%2)").arg(step.table, step.columns);
    // For example, step 2 of 5 making an index reads "Langkah 2 dari 5: membuat indeks …".
    return QStringLiteral("Langkah %1 dari %2: %3...").arg(step.number).arg(step.count).arg(what);
}

void UpgradeWindow::show(const core::UpgradeStep& step) {
    const QString label = kIntroduction + QLatin1Char('\n') + StepText(step);
    if (!progress_) {
        // No owner: at start nothing else of the program is on screen yet.
        progress_ = std::make_unique<forms::StepProgress>(label, kTitle, nullptr);
        // Steps count from 1, so at step 3 of 4 the bar shows 2 of 4 done.
        progress_->Set(step.number - 1, step.count);
        progress_->ShowNow();
        return;
    }
    progress_->SetLabel(label);
    progress_->Set(step.number - 1, step.count);
}

}  // namespace shell
