// The real desktop: new workbooks go into the user's XDG documents folder when there is one, else
// the home folder; a file is opened through xdg-open once xdg-mime has named a program for its
// kind, and without one the caller is told at once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <optional>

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

// xdg-mime and xdg-open stand in here as scripts: the first names the desktop's program for the
// kind of file (or none), the second records what it was asked to open.
TEST(OpenFile, NoProgramIsSaidAtOnceAndNothingIsStarted) {
    // The real desktop in place of the one the test main installs, with the scripts below.
    struct RealDesktop {
        std::shared_ptr<platform::DesktopHost> standIn = platform::SetDesktopHost(nullptr);
        ~RealDesktop() { platform::SetDesktopHost(std::move(standIn)); }
    } real;
    QTemporaryDir bin;
    const QString asked = QDir(bin.path()).filePath(QStringLiteral("asked.txt"));
    EnvironmentValue path("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    const auto script = [&](const char* name, const QString& body) {
        QFile file(QDir(bin.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((QStringLiteral("#!/bin/sh\n") + body).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // Written aside and moved in place, so the record is whole once it exists.
    script("xdg-open", QStringLiteral("echo \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(asked));
    struct Case {
        const char* name;
        QString program;  // what xdg-mime answers
        bool opened;
    };
    const Case cases[] = {
        {"a program for the kind", QStringLiteral("calc.desktop"), true},
        {"no program for the kind", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(asked);
        script("xdg-mime", QStringLiteral("[ \"$1 $2 $3\" = 'query default "
                                          "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet' ] "
                                          "&& echo '%1'\nexit 0\n")
                               .arg(c.program));
        EXPECT_EQ(platform::Desktop().OpenFile(QStringLiteral("/tmp/Siswa 2024.xlsx")), c.opened);
        // The opener runs apart from the caller.
        QDeadlineTimer deadline(c.opened ? 5000 : 500);
        while (!deadline.hasExpired() && !QFile::exists(asked)) QThread::msleep(20);
        EXPECT_EQ(QFile::exists(asked), c.opened);
        if (!c.opened) continue;
        QFile record(asked);
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        EXPECT_EQ(record.readAll().trimmed(), QByteArray("/tmp/Siswa 2024.xlsx"));
    }
}

// A desktop that takes its time: the caller's thread is back at once and its event loop goes on
// turning while the desktop holds its answer; the answer, a program or none, arrives on the
// caller's thread once given. The stand-in holds its answer until the test lets it go.
TEST(OpenFileApart, TheCallerGoesOnWhileTheDesktopAnswersAndTheAnswerArrives) {
    struct SlowDesktop final : platform::DesktopHost {
        bool answer = true;
        QSemaphore letGo;
        QMutex mutex;
        QStringList asked;
        QThread* askedOn = nullptr;
        QString DocumentsFolder() const override { return {}; }
        bool OpenFile(const QString& path) override {
            {
                const QMutexLocker lock(&mutex);
                asked << path;
                askedOn = QThread::currentThread();
            }
            // Asked on the caller's thread, it would wait for itself.
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) letGo.acquire();
            return answer;
        }
    };
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "a program opens it" : "no program for it");
        auto slow = std::make_shared<SlowDesktop>();
        slow->answer = answer;
        const std::shared_ptr<platform::DesktopHost> before = platform::SetDesktopHost(slow);
        QObject receiver;
        std::optional<bool> arrived;
        QThread* arrivedOn = nullptr;

        platform::OpenFileApart(QStringLiteral("/tmp/Struk 2024.pdf"), &receiver, [&](bool opened) {
            EXPECT_FALSE(arrived.has_value()) << "the answer arrives once";
            arrived = opened;
            arrivedOn = QThread::currentThread();
        });

        // Back before the desktop has answered, and the loop turns while it holds its answer.
        bool turned = false;
        QTimer::singleShot(0, [&] { turned = true; });
        while (!turned) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_FALSE(arrived.has_value());

        slow->letGo.release();
        platform::WaitForDesktopAnswers();
        QCoreApplication::sendPostedEvents();
        platform::SetDesktopHost(before);
        EXPECT_EQ(slow->asked, QStringList{QStringLiteral("/tmp/Struk 2024.pdf")});
        EXPECT_NE(slow->askedOn, QThread::currentThread());
        ASSERT_TRUE(arrived.has_value());
        EXPECT_EQ(*arrived, answer);
        EXPECT_EQ(arrivedOn, QThread::currentThread());
    }
}

}  // namespace
