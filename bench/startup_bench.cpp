// The first start of a new version on a big school's older file (400,000 bills without the bill
// list's indexes): how long after start-up begins the upgrade's window is on screen and painted,
// and how long until the login window shows. Each run starts from a fresh copy of the older
// file, through the program's own start-up road (database.ini, the connection, the login window's
// load). Run it on a screen of its own (QT_QPA_PLATFORM=xcb under Xvfb) for a window system's
// timing; it runs on the offscreen platform by default.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <stdexcept>

#include "bench/bench_support.h"
#include "bench/older_bill_file.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/startup.h"
#include "forms/single_window.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "shell/frm_login.h"
#include "shell/startup_windows.h"
#include "tools/newdb/prepare_database.h"

namespace {

// The program's folder is the run's own, where database.ini names the copy; nothing is started.
class BenchProcess final : public platform::ProcessHost {
public:
    explicit BenchProcess(QString folder) : folder_(std::move(folder)) {}
    QString ExecutablePath() const override { return QDir(folder_).filePath(QStringLiteral("tarvelo")); }
    bool StartDetached(const QString&, const QStringList&) override { return false; }
    [[noreturn]] void EndNow(int code) override { throw platform::ProcessEnded(code); }

private:
    QString folder_;
};

// When the first progress window was painted while on screen, on the run's clock.
class FirstWindowPainted final : public QObject {
public:
    explicit FirstWindowPainted(const QElapsedTimer& clock) : clock_(clock) { qApp->installEventFilter(this); }
    ~FirstWindowPainted() override { qApp->removeEventFilter(this); }
    double ms = -1;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (ms < 0 && event->type() == QEvent::Paint) {
            auto* dialog = qobject_cast<QProgressDialog*>(object);
            if (dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed())
                ms = clock_.nsecsElapsed() / 1e6;
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
};

struct Figures {
    double windowMs = 0, loginMs = 0;
    int runs = 0;
};
Figures figures;

struct OlderFile {
    QTemporaryDir dir;
    QString original = dir.filePath(QStringLiteral("lama.db"));
    OlderFile() {
        // A school's file with its user, as the preparing tool makes it, then made older.
        newdb::Options options;
        options.user = QStringLiteral("admin");
        options.password = QStringLiteral("rahasia");
        QString error;
        newdb::PrepareDatabase(original, options, &error);
        db::Connection connection = db::Connection::FromHandle(db::OpenExistingFile(original, &error));
        bench_support::MakeOlderBillFile(connection);
    }
};

void BM_FirstStartOfAnOlderFile(benchmark::State& state) {
    static OlderFile older;
    const QString copy = older.dir.filePath(QStringLiteral("sekolah.db"));
    QFile ini(older.dir.filePath(QStringLiteral("database.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write((copy + QStringLiteral("\r\n")).toUtf8());
    ini.close();
    platform::SetProcessHost(std::make_unique<BenchProcess>(older.dir.path()));
    platform::SetRegistryStore(std::make_unique<platform::FileRegistryStore>(
        older.dir.filePath(QStringLiteral("current-user.json"))));
    platform::Registry().WriteString(QString::fromLatin1(platform::kInternationalKey),
                                     QString::fromLatin1(platform::kLocaleValue), QStringLiteral("00000409"));
    shell::ShellStartupWindows windows;
    core::SetStartupWindows(&windows);

    for (auto _ : state) {
        state.PauseTiming();
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::Conn = db::Connection();
        QFile::remove(copy);
        QFile::copy(older.original, copy);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        FirstWindowPainted painted(clock);
        core::Main();
        const double loginMs = clock.nsecsElapsed() / 1e6;
        if (!shell::FrmLogin::IfLoaded() || !shell::FrmLogin::IfLoaded()->isVisible()) {
            state.SkipWithError("the login did not show");
            break;
        }
        figures.windowMs += painted.ms;
        figures.loginMs += loginMs;
        ++figures.runs;
        state.counters["window_ms"] = painted.ms;
        state.counters["login_ms"] = loginMs;
    }
    core::SetStartupWindows(nullptr);
    forms::UnloadAllWindows();
    platform::SetProcessHost(nullptr);
    platform::SetRegistryStore(nullptr);
}
BENCHMARK(BM_FirstStartOfAnOlderFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::UseCNumberForm();  // as the program does, after the application object
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.runs > 0)
        std::printf("first start of an older %d-bill file (%s): the upgrade's window on screen after "
                    "%.0f ms, the login after %.0f ms (mean of %d)\n",
                    bench_support::kOlderFileBills, qPrintable(QGuiApplication::platformName()),
                    figures.windowMs / figures.runs, figures.loginMs / figures.runs, figures.runs);
    return 0;
}
