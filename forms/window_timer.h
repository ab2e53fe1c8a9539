#pragma once
// A window's timer as its design has it: an interval, an enabled flag and a Timer event. It runs
// on a QTimer; a test fires it at once with Fire() instead of waiting for it.

#include <QObject>
#include <QTimer>

namespace forms {

class WindowTimer : public QObject {
    Q_OBJECT

public:
    WindowTimer(QObject* parent, int intervalMs, bool enabled);

    int Interval() const { return timer_.interval(); }
    void SetInterval(int intervalMs);
    bool Enabled() const { return timer_.isActive(); }
    // Enabling starts a new interval; disabling stops it.
    void SetEnabled(bool enabled);

    // Raises Timer now, as if the interval had run out (tests).
    void Fire() { emit Timer(); }

signals:
    void Timer();

private:
    QTimer timer_;
};

}  // namespace forms
