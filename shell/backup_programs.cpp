#include "shell/backup_programs.h"

#include <QFileInfo>

#include "platform/process/process.h"

namespace shell {

const QStringList& LoginBackupPrograms() {
    static const QStringList programs = {QStringLiteral("AutoBackupD.exe"),
                                         QStringLiteral("AutoBackupE.exe")};
    return programs;
}

const QStringList& LogoutBackupPrograms() {
    static const QStringList programs = {
        QStringLiteral("AutoBackupD.exe"), QStringLiteral("AutoBackupE.exe"),
        QStringLiteral("AutoBackupF.exe"), QStringLiteral("AutoBackupG.exe"),
        QStringLiteral("AutoBackupH.exe"), QStringLiteral("AutoBackupI.exe"),
        QStringLiteral("AutoBackupJ.exe")};
    return programs;
}

void StartBackupPrograms(const QStringList& programs) {
    for (const QString& name : programs) {
        // Only our own folder is looked in: a bare name would start whatever the search path
        // happens to hold under that name.
        const QString path = platform::ProgramFile(name);
        if (QFileInfo(path).isFile()) platform::Process().StartDetached(path, {});
    }
}

}  // namespace shell
