#pragma once
// What the shell's window tests share: a program folder with a database and database.ini, recorded
// dialogs and started programs, a fixed clock, a settings store of their own, and windows that
// are all gone again after each test.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "core/connection.h"
#include "core/globals.h"
#include "forms/single_window.h"
#include "platform/registry/registry.h"
#include "shell/frm_login.h"
#include "shell/frm_lokasi_database.h"
#include "shell/frm_logout.h"
#include "shell/frm_muka.h"
#include "shell/frm_utama.h"
#include "tests/support/fixtures.h"

namespace ts = testing_support;

namespace shell_testing {

inline void UnloadAllWindows() {
    shell::LogoutOnClose = 0;
    forms::UnloadAllWindows();
    shell::FrmUtama::ClearTaskWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Another program that takes the database file whole at one of the program's openings, and holds
// it until Release():
// - OnceOpened: each opening finds the file free (as a program starting between two holds does)
//   and the holder takes it right after, so the program's connection opens and every read on it
//   then meets a held file, after a short wait (the tests measure no wait);
// - AtTheOpening: the holder takes it at the very moment of the first opening from now, so that
//   the opening itself meets the held file.
// `opening`: the openings before the `opening`-th from now are let be, the file free.
// Each opening goes on to the opener installed before this one (ts::ShortWaits keeps its waits
// short).
class HeldAtOpening {
public:
    enum class Takes { OnceOpened, AtTheOpening };
    explicit HeldAtOpening(Takes takes, int opening = 1) : takes_(takes), opening_(opening) {
        previous_ = db::SetOpener([this](const db::OpenRequest& request, QString* error) {
            const QString path = db::FileFromConnectionString(request.connectionString);
            if (++openings_ < opening_) return open(request, error);
            if (takes_ == Takes::AtTheOpening) {
                if (!released_ && !holder_.IsOpen()) take(path);
                return open(request, error);
            }
            const bool holding = holder_.IsOpen() || !released_;
            holder_ = db::Connection();
            std::shared_ptr<db::Handle> handle = open(request, error);
            if (!handle || !holding) return handle;
            db::Connection::FromHandle(handle).Execute(QStringLiteral("PRAGMA busy_timeout = 50"));
            take(path);
            return handle;
        });
    }
    ~HeldAtOpening() { db::SetOpener(std::move(previous_)); }
    HeldAtOpening(const HeldAtOpening&) = delete;
    HeldAtOpening& operator=(const HeldAtOpening&) = delete;
    bool Holds() const { return holder_.IsOpen(); }
    void Release() {
        holder_ = db::Connection();
        released_ = true;
    }

private:
    std::shared_ptr<db::Handle> open(const db::OpenRequest& request, QString* error) const {
        return previous_ ? previous_(request, error) : db::DefaultOpener(request, error);
    }
    void take(const QString& path) {
        holder_ = ts::OpenFile(path);
        EXPECT_TRUE(holder_.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    }

    db::Opener previous_;
    db::Connection holder_;
    Takes takes_;
    int opening_ = 1;
    int openings_ = 0;
    bool released_ = false;
};

// Lets queued window events (activation, deferred deletes, timers due) run until `done` holds, or
// for at most `mostMs`; whether it holds.
inline bool SettleUntil(const std::function<bool()>& done, int mostMs = 3000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < mostMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return done();
}

// Lets queued window events (activation, deferred deletes, timers due) run.
inline void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class ShellTest : public ::testing::Test {
protected:
    ShellTest()
        : clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))),
          previousStore(platform::SetRegistryStore(std::make_unique<platform::FileRegistryStore>(
              QDir(registryDir.path()).filePath(QStringLiteral("current-user.json"))))) {
        // United States settings: the regional check and enforcement stay quiet.
        platform::Registry().WriteString(QString::fromLatin1(platform::kInternationalKey),
                                         QString::fromLatin1(platform::kLocaleValue),
                                         QStringLiteral("00000409"));
        core::AppTitle = QStringLiteral("TARVELO (BOLVE)");
    }
    ~ShellTest() override {
        UnloadAllWindows();
        platform::SetRegistryStore(std::move(previousStore));
    }

    // A database in the program's folder with one user, chosen in database.ini.
    QString PrepareDatabase(const ts::DatabaseOptions& options = {}) {
        databasePath = ts::MakeDatabase(process.file(QStringLiteral("school.db")), options);
        WriteProgramFile(QStringLiteral("database.ini"), databasePath + QStringLiteral("\r\n"));
        core::DatabasePath = databasePath;
        return databasePath;
    }
    // Runs statements on the database file directly, each with its values.
    void Run(const QString& sql, const QVariantList& values = {}) { ts::RunOn(databasePath, sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {}) {
        return ts::OpenFile(databasePath).Scalar(sql, values);
    }
    void WriteProgramFile(const QString& name, const QByteArray& content) {
        process.writeFile(name, content);
    }
    void WriteProgramFile(const QString& name, const QString& content) {
        WriteProgramFile(name, content.toUtf8());
    }
    QStringList StartedPrograms() const {
        QStringList names;
        for (const auto& started : process.started()) names << QFileInfo(started.program).fileName();
        return names;
    }
    // Opens the main window as a login does, with the user already known.
    shell::FrmUtama* OpenMainWindowAs(const QString& user) {
        core::UserName = user;
        shell::FrmUtama::Show();
        Settle();
        return shell::FrmUtama::IfLoaded();
    }

    ts::CleanGlobals globals;
    ts::RecordedProcess process;
    ts::RecordedDialogs dialogs;
    ts::FixedClock clock;
    QTemporaryDir registryDir;
    std::unique_ptr<platform::RegistryStore> previousStore;
    QString databasePath;
};

}  // namespace shell_testing
