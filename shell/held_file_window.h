#pragma once
// The window a start shows while it waits for a database file another program holds: up at once,
// saying so with the cause in the database's words, and gone when the wait ends (the file came
// free, or the wait was given up). It has no buttons: the wait ends by itself either way.

#include <QString>
#include <QWidget>

class QLabel;

namespace shell {

inline constexpr auto kHeldFileWindowTitle = "Menunggu Database";
inline constexpr auto kHeldFileWindowText =
    "Database sedang dipakai program lain. Program menunggu sampai database bisa dibuka, lalu "
    "masuk sendiri.\nSebab: %1";

class HeldFileWindow : public QWidget {
    Q_OBJECT

public:
    HeldFileWindow();
    // Says the cause, shows the window when it is not up yet, and returns once it is painted.
    void ShowCause(const QString& cause);
    QString Text() const;

protected:
    // Closing it would hide only the news that the program waits: it stays.
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* text_ = nullptr;
};

}  // namespace shell
