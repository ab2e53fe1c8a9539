/*
 * Forwards a QTimer's timeouts as the Timer signal, keeping its interval and enabled state.
 */
#include "forms/window_timer.h"

namespace forms {

WindowTimer::WindowTimer(QObject* parent, int intervalMs, bool enabled) : QObject(parent) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &WindowTimer::Timer);
    if (enabled) timer_.start();
}

void WindowTimer::SetInterval(int intervalMs) {
    timer_.setInterval(intervalMs);
    // A running timer is started again, so the new interval counts from now.
    if (timer_.isActive()) timer_.start();
}

// Enabling a timer that is already running starts its interval over.
void WindowTimer::SetEnabled(bool enabled) {
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

}  // namespace forms
