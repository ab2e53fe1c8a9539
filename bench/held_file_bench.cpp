// The reads the program makes on its own, each run while another program holds the database file
// past the busy timeout: the start-up's opening, the main window's title, the main window coming
// back from another window of the program and from the logout window (its home screen loaded
// anew), the payment desk's look-up, a list's fill, a window of a list's rows, the student
// picker's fill, the lookup editor's fill, a dialog's pick list (the student dialog's Kelas box
// entered), a burst of scrolling over a big bill list, a filter box's entries and the closing of
// a list (whose focus passes through a filter box). Each is called through the window's own
// interface; a ticking timer (every 10 ms) measures the longest time the event loop stood still
// while the read ran and for a retry after it. The figure printed at
// the end is the longest of them all.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "bench/older_bill_file.h"
#include "bills/bb_tagihan.h"
#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/read_outcome.h"
#include "core/startup.h"
#include "forms/combo_box.h"
#include "forms/list_model.h"
#include "forms/main_window.h"
#include "forms/single_window.h"
#include "payments/cc_pembayaran.h"
#include "payments/pickers.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "shell/frm_logout.h"
#include "shell/frm_utama.h"
#include "shell/main_window_access.h"
#include "shell/startup_windows.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_input.h"
#include "students/aa_siswa_kategori.h"
#include "tests/support/still_watch.h"
#include "tools/newdb/prepare_database.h"

namespace {

constexpr int kStudents = 3000;
constexpr int kBills = 30000;

// The program's folder is the run's own, where database.ini names the file; nothing is started.
class BenchProcess final : public platform::ProcessHost {
public:
    explicit BenchProcess(QString folder) : folder_(std::move(folder)) {}
    QString ExecutablePath() const override { return QDir(folder_).filePath(QStringLiteral("tarvelo")); }
    bool StartDetached(const QString&, const QStringList&) override { return false; }
    [[noreturn]] void EndNow(int code) override { throw platform::ProcessEnded(code); }

private:
    QString folder_;
};

// A school's file with its user, students, bills and a title, named in database.ini.
struct SchoolFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("sekolah.db"));
    SchoolFile() {
        newdb::Options options;
        options.user = QStringLiteral("admin");
        options.password = QStringLiteral("rahasia");
        QString error;
        newdb::PrepareDatabase(path, options, &error);
        db::Connection file = db::Connection::FromHandle(db::OpenExistingFile(path, &error));
        db::Transaction transaction(file);
        db::Query student = file.Prepare(QStringLiteral(
            "INSERT INTO MasterSiswa (Kode, Nama, Kelas, Agama, Kategori, TA) VALUES (?,?,?,?,?,?)"));
        for (int i = 0; i < kStudents; ++i) {
            student.Rebind({QStringLiteral("26%1").arg(i, 5, 10, QLatin1Char('0')),
                            QStringLiteral("Siswa %1").arg(i), i % 3 ? "X-A" : "XI-B", "Islam",
                            "Reguler", "2026/2027"});
            student.Exec();
        }
        db::Query bill = file.Prepare(QStringLiteral(
            "INSERT INTO TrsTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, Kategori, SiswaKode, "
            "SiswaNama, Jumlah, Status, TA, Tanggal) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kBills; ++i) {
            bill.Rebind({QStringLiteral("TG%1").arg(i, 7, 10, QLatin1Char('0')),
                         QStringLiteral("SPP Juli 2026"), "X-A", "4101", "SPP", "Perbulan",
                         QStringLiteral("26%1").arg(i % kStudents, 5, 10, QLatin1Char('0')),
                         "Siswa", "250000", "belum lunas", "2026/2027", "2026-07-01"});
            bill.Exec();
        }
        for (const char* religion : {"Islam", "Kristen", "Katolik", "Hindu", "Buddha"})
            file.Execute(QStringLiteral("INSERT INTO MasterAgama (Kode) VALUES (?)"),
                         {QString::fromLatin1(religion)});
        file.Execute(QStringLiteral("UPDATE Pengaturan SET Nilai01 = 'SMA Harapan Bangsa' "
                                    "WHERE Jenis = 'TitleBar'"));
        transaction.Commit();
        QFile ini(dir.filePath(QStringLiteral("database.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write((path + QStringLiteral("\r\n")).toUtf8());
    }
};

SchoolFile& File() {
    static SchoolFile file;
    return file;
}

void runEvents(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Turns the event loop until the fill a list reads apart from the window's thread has come.
void waitForFill(const forms::ListForm& list) {
    while (list.Model()->ReadingApart()) runEvents(1);
    QCoreApplication::processEvents();
}

void unloadWindows() {
    core::SetStartupWindows(nullptr);
    forms::UnloadAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::Conn = db::Connection();
}

// The longest each read stood still, by its name.
std::map<std::string, double>& figures() {
    static std::map<std::string, double> table;
    return table;
}

// One read: `before` sets its windows up on the free file, `read` runs while another connection
// holds the file; the watch goes on for a retry after it.
// `path` is the file's, the school's file when empty.
void heldRead(benchmark::State& state, const char* name, const std::function<void()>& before,
              const std::function<void()>& read, const QString& path = {}) {
    const QString file = path.isEmpty() ? File().path : path;
    core::DatabasePath = file;
    core::UserName = QStringLiteral("admin");
    for (auto _ : state) {
        state.PauseTiming();
        unloadWindows();
        before();
        // Past any quiet stretch a read before left (core::OwnReads): the read is given its moment.
        runEvents(core::kOwnReadQuietMs);
        db::Connection otherProgram = db::Connection::FromHandle(db::OpenExistingFile(file, nullptr));
        otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        state.ResumeTiming();

        testing_support::StillWatch still;
        read();
        runEvents(core::kOwnReadRetryMs + 300);
        const double longest = still.LongestMs();

        state.PauseTiming();
        otherProgram = db::Connection();
        runEvents(50);
        unloadWindows();
        state.ResumeTiming();
        double& figure = figures()[name];
        figure = std::max(figure, longest);
        state.counters["stood_still_ms"] = longest;
    }
}

shell::ShellStartupWindows& startupWindows() {
    static shell::ShellStartupWindows windows;
    return windows;
}

void BM_StartUpOpening(benchmark::State& state) {
    heldRead(
        state, "start-up opening", [] { core::SetStartupWindows(&startupWindows()); }, [] { core::Main(); });
}
BENCHMARK(BM_StartUpOpening)->Unit(benchmark::kMillisecond)->Iterations(1);

void openMainWindow() {
    core::OpenConnection();
    shell::FrmUtama::Show();
}

void BM_Title(benchmark::State& state) {
    heldRead(state, "title", openMainWindow, [] { shell::FrmUtama::Instance()->MenampilkanTitleBar(); });
}
BENCHMARK(BM_Title)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MainWindowComesBack(benchmark::State& state) {
    heldRead(state, "main window come-back", openMainWindow, [] {
        shell::FrmUtama* main = shell::FrmUtama::Instance();
        {
            QWidget box;  // another window of the program, as a message box
            box.show();
            box.activateWindow();
            QCoreApplication::processEvents();
        }
        main->activateWindow();
        QCoreApplication::processEvents();
    });
}
BENCHMARK(BM_MainWindowComesBack)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LogoutKembali(benchmark::State& state) {
    heldRead(
        state, "logout window's Kembali",
        [] {
            openMainWindow();
            runEvents(50);
            shell::FrmUtama::Instance()->close();  // the logout window opens instead
        },
        [] {
            if (shell::FrmLogout* logout = shell::FrmLogout::IfLoaded()) logout->CmdKembali_Click();
            QCoreApplication::processEvents();
        });
}
BENCHMARK(BM_LogoutKembali)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DeskLookUp(benchmark::State& state) {
    heldRead(
        state, "desk look-up",
        [] {
            core::OpenConnection();
            payments::CcPembayaran::SetFocus();
        },
        [] { payments::CcPembayaran::Instance()->TxtSiswaKode->setText(QStringLiteral("2600012")); });
}
BENCHMARK(BM_DeskLookUp)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListFill(benchmark::State& state) {
    heldRead(
        state, "list fill", [] { core::OpenConnection(); },
        [] {
            students::AaSiswa* list = students::AaSiswa::Instance();
            list->TimerIsiLV1Load->Fire();
        });
}
BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WindowOfRows(benchmark::State& state) {
    heldRead(
        state, "window of rows",
        [] {
            core::OpenConnection();
            students::AaSiswa::Instance()->TimerIsiLV1Load->Fire();
            waitForFill(*students::AaSiswa::Instance());
        },
        [] {
            // A row far down the list, whose window of rows has not been read yet.
            QAbstractItemModel* model = students::AaSiswa::Instance()->Model();
            benchmark::DoNotOptimize(model->index(model->rowCount() - 1, 1).data());
        });
}
BENCHMARK(BM_WindowOfRows)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PickerFill(benchmark::State& state) {
    heldRead(
        state, "picker fill", [] { core::OpenConnection(); },
        [] { payments::CcPembayaranSiswa::Instance()->IsiLV1(); });
}
BENCHMARK(BM_PickerFill)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FilterEntries(benchmark::State& state) {
    heldRead(
        state, "a filter's entries",
        [] {
            core::OpenConnection();
            students::AaSiswa::Instance()->TimerIsiLV1Load->Fire();
            waitForFill(*students::AaSiswa::Instance());
        },
        [] { students::AaSiswa::Instance()->Filter(2)->Enter(); });  // Kelas
}
BENCHMARK(BM_FilterEntries)->Unit(benchmark::kMillisecond)->Iterations(1);

// The task windows reach the main window as the program's own do, so that closing one brings the
// home screen to the front.
shell::MainWindowAccess& mainWindowAccess() {
    static shell::MainWindowAccess access;
    return access;
}

void BM_ClosingAList(benchmark::State& state) {
    heldRead(
        state, "closing a list",
        [] {
            forms::SetMainWindow(&mainWindowAccess());
            openMainWindow();
            students::AaSiswa::SetFocus();
            students::AaSiswa::Instance()->TimerIsiLV1Load->Fire();
            waitForFill(*students::AaSiswa::Instance());
        },
        [] {
            // Tutup as the mouse presses it: the button takes the focus, and the window goes as
            // the home screen comes in front.
            controls::GlossButton* tutup = students::AaSiswa::Instance()->CmdKeluar;
            tutup->setFocus(Qt::MouseFocusReason);
            tutup->Click();
            QCoreApplication::processEvents();
            forms::SetMainWindow(nullptr);
        });
}
BENCHMARK(BM_ClosingAList)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window the lookup editor is opened from; made with the application, gone before it.
std::unique_ptr<QWidget>& editorOwner() {
    static std::unique_ptr<QWidget> owner;
    return owner;
}

void BM_LookupEditorFill(benchmark::State& state) {
    heldRead(
        state, "lookup editor fill", [] { core::OpenConnection(); },
        [] { students::AaSiswaKategori::Open(*editorOwner(), QStringLiteral("Agama")); });
}
BENCHMARK(BM_LookupEditorFill)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DialogPickList(benchmark::State& state) {
    heldRead(
        state, "a dialog's pick list",
        [] {
            core::OpenConnection();
            students::AaSiswa* list = students::AaSiswa::Instance();
            list->TimerIsiLV1Load->Fire();
            waitForFill(*list);
            list->Tambah();
        },
        [] {
            if (students::AaSiswaInput* dialog = students::AaSiswaInput::IfLoaded())
                dialog->Combo(QStringLiteral("Kelas"))->Enter();
        });
}
BENCHMARK(BM_DialogPickList)->Unit(benchmark::kMillisecond)->Iterations(1);

// A big school's bill list (400,000 bills), filled on the free file and shown at its top. With
// the file held, Ctrl+End, then PageUp held down (30 keys a second, 250 keys): every window
// passed cannot be read and waits, and the reads of the list wait one moment in all, not each
// window its own; the retry reads only the windows in sight.
bench_support::SchemaFile& bigBillFile() {
    static bench_support::SchemaFile file = [] {
        bench_support::SchemaFile made(QStringLiteral("tagihan.db"));
        bench_support::MakeOlderBillFile(made.connection);
        core::DatabasePath = made.path;
        core::CreateTables();  // the bills' indexes, as the login gives them
        core::AddTableColumns();
        core::Conn = db::Connection();
        return made;
    }();
    return file;
}

void postKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

void BM_ScrollingBurst(benchmark::State& state) {
    constexpr int kKeys = 250;
    constexpr int kKeyMs = 33;
    const int movedBefore = core::OwnReads().MomentsWaited();
    heldRead(
        state, "a burst of scrolling",
        [] {
            core::OpenConnection();
            bills::BbTagihan::SetFocus();
            bills::BbTagihan* list = bills::BbTagihan::Instance();
            list->TimerIsiLV1Load->Fire();
            waitForFill(*list);
            list->show();
            list->resize(1200, 800);
            list->LV1->setFocus();
            list->LV1->grab();
        },
        [] {
            QWidget* view = bills::BbTagihan::Instance()->LV1;
            postKey(view, Qt::Key_End, Qt::ControlModifier);
            int sent = 0;
            QTimer keys;
            keys.setInterval(kKeyMs);
            QObject::connect(&keys, &QTimer::timeout, [&] {
                if (sent < kKeys) postKey(view, Qt::Key_PageUp);
                ++sent;
            });
            keys.start();
            while (sent < kKeys) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        },
        bigBillFile().path);
    state.counters["moments_waited"] = core::OwnReads().MomentsWaited() - movedBefore;
}
BENCHMARK(BM_ScrollingBurst)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::UseCNumberForm();  // as the program does, after the application object
    QApplication::setQuitOnLastWindowClosed(false);
    platform::SetProcessHost(std::make_unique<BenchProcess>(File().dir.path()));
    platform::SetRegistryStore(std::make_unique<platform::FileRegistryStore>(
        File().dir.filePath(QStringLiteral("current-user.json"))));
    platform::Registry().WriteString(QString::fromLatin1(platform::kInternationalKey),
                                     QString::fromLatin1(platform::kLocaleValue), QStringLiteral("00000409"));
    editorOwner() = std::make_unique<QWidget>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unloadWindows();
    editorOwner().reset();
    platform::SetProcessHost(nullptr);
    platform::SetRegistryStore(nullptr);
    if (figures().empty()) return 0;
    double longest = 0;
    for (const auto& [name, ms] : figures()) {
        std::printf("held file: %s stood still %.0f ms\n", name.c_str(), ms);
        longest = std::max(longest, ms);
    }
    std::printf("held file: the longest the program stood still %.0f ms\n", longest);
    return 0;
}
