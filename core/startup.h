#pragma once
// The program's entry road: default title, database location, first connection, then the login
// window or, when the database cannot be opened, the database-location window.

#include <QString>

namespace core {

inline constexpr auto kDefaultAppTitle = "TARVELO (BOLVE)";
inline constexpr auto kConnectionFailedText =
    "Lokasi database yang anda pilih tidak bisa diakses, koneksi gagal !         ";
inline constexpr auto kConnectionFailedTitle = "Koneksi Gagal";

// The two windows start-up may show. The shell provides them; tests answer in their place.
class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    virtual void ShowLogin() = 0;             // not modal
    virtual void ShowDatabaseLocation() = 0;  // not modal
};
void SetStartupWindows(StartupWindows* windows);

void Main();
void SetApplicationIdentity();
void StartApplication();
// Shows the connection failure, starts a new copy of this program and ends this one at once.
[[noreturn]] void ReportConnectionFailed();

}  // namespace core
