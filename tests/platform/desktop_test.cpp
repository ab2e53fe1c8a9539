// The real desktop: new workbooks go into the user's XDG documents folder when there is one, else
// the home folder; a file is opened through xdg-open, whose failure says that no program opened it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/desktop/desktop.h"

#include <pwd.h>
#include <unistd.h>

namespace {

class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvironmentValue() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(DocumentsFolder, IsTheXdgDocumentsFolderWhenItExistsElseHome) {
    QTemporaryDir home;
    const QString config = QDir(home.path()).filePath(QStringLiteral(".config"));
    ASSERT_TRUE(QDir().mkpath(config));
    EnvironmentValue homeVar("HOME", QFile::encodeName(home.path()));
    EnvironmentValue configVar("XDG_CONFIG_HOME", QFile::encodeName(config));
    QFile dirs(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumen\"\n");
    dirs.close();

    // Named but not made: no place to write into.
    EXPECT_EQ(platform::UserDocumentsFolder(), home.path());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Dokumen")));
    EXPECT_EQ(platform::UserDocumentsFolder(), QDir(home.path()).filePath(QStringLiteral("Dokumen")));
}

// Started without HOME (by a service or a scheduler), Qt would name "/" as the home folder.
TEST(DocumentsFolder, WithoutHomeIsTheAccountsOwnHomeNeverTheRootOfTheDisk) {
    const QByteArray home = qgetenv("HOME");
    qunsetenv("HOME");
    const QString folder = platform::UserDocumentsFolder();
    qputenv("HOME", home);
    EXPECT_NE(folder, QDir::rootPath());
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(folder, QFileInfo(QFile::decodeName(account->pw_dir)).isDir() &&
                              QFile::decodeName(account->pw_dir) != QDir::rootPath()
                          ? QFile::decodeName(account->pw_dir)
                          : QString());
}

// xdg-open stands in here as a script that records what it was asked and ends with a code.
TEST(OpenFile, NoProgramIsSaidOnlyWhenTheOpenerFails) {
    QTemporaryDir bin;
    const QString asked = QDir(bin.path()).filePath(QStringLiteral("asked.txt"));
    EnvironmentValue path("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    for (const int code : {0, 3}) {
        SCOPED_TRACE(code);
        QFile::remove(asked);
        QFile script(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written aside and moved in place, so the file is whole once it exists.
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1.part' && mv '%1.part' '%1'\nexit %2\n")
                         .arg(asked)
                         .arg(code)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        int noProgram = 0;
        platform::Desktop().OpenFile(QStringLiteral("/tmp/Siswa 2024.xlsx"), [&] { ++noProgram; });
        // The opener runs apart from the caller; its end arrives through the event loop.
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && (code == 0 ? !QFile::exists(asked) : noProgram == 0))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(noProgram, code == 0 ? 0 : 1);
        QFile record(asked);
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        EXPECT_EQ(record.readAll().trimmed(), QByteArray("/tmp/Siswa 2024.xlsx"));
    }
}

}  // namespace
