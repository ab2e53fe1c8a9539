#pragma once
// The program's entry road: default title, database location, first connection, then the login
// window or, when the database cannot be opened, the database-location window.

#include <QString>

namespace core {

struct ReadFailure;

inline constexpr auto kDefaultAppTitle = "TARVELO (BOLVE)";
inline constexpr auto kConnectionFailedText =
    "Lokasi database yang anda pilih tidak bisa diakses, koneksi gagal !         ";
inline constexpr auto kConnectionFailedTitle = "Koneksi Gagal";

// Start-up on a file another program holds: the opening waits only a moment (kOwnReadWaitMs),
// and start-up tries it again by itself (ReadRetry), going on to the login by itself once the
// file is free. So it does when the file is found held at any step of its opening (the login's
// own opening, the users' read, a step of the schema's upgrade): the waiting window is up at
// once, and each try makes the steps again. Held this long, the user is told so (below) and the database-location window
// opens, as after any opening that fails.
inline constexpr int kHeldFileWaitSeconds = 30;
inline constexpr auto kFileStillHeldText =
    "    Database masih dipakai program lain, jadi belum bisa dibuka.   \r\n"
    "    Tutup dulu program lain itu lalu jalankan program ini lagi, atau pilih lokasi database "
    "yang lain.   ";
inline constexpr auto kFileStillHeldTitle = "Database Dipakai";

// The windows start-up may show. The shell provides them; tests answer in their place.
class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    // Loads the login window without showing it; its load opens the file again, reads the users
    // and runs the schema's upgrade, each waiting only a moment for a file another program holds.
    // False when the load found the file held (`held` says why): the window is let go again and
    // start-up waits for the file, loading it anew once the file is free.
    virtual bool LoadLogin(ReadFailure* held) = 0;
    virtual void ShowLogin() = 0;             // not modal; after LoadLogin
    virtual void ShowDatabaseLocation() = 0;  // not modal
    // While start-up waits for a file another program holds: shown at once, not modal, with the
    // cause in the database's words (core::ReadFailure::Reason), and told the cause again at
    // each try; closed when the wait ends, whichever way.
    virtual void ShowWaitingForFile(const QString& cause) = 0;
    virtual void CloseWaitingForFile() = 0;
};
// Also ends a wait for a held file that is under way, closing its window.
void SetStartupWindows(StartupWindows* windows);
// Whether start-up is waiting for a file another program holds.
bool WaitingForHeldFile();

void Main();
void SetApplicationIdentity();
void StartApplication();
// Shows the connection failure, starts a new copy of this program and ends this one at once.
[[noreturn]] void ReportConnectionFailed();

}  // namespace core
