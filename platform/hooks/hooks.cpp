/*
 * Turns Qt events on a widget into the platform's window messages and runs an owner's callback
 * before and/or after the widget's own event() handling of the messages it subscribed. Subclasser
 * keeps a table from each window to a Hook, an event filter on that window holding its callback,
 * user value and before and after message tables. sc_Subclass must come first; AddWindowMessage
 * then fills the tables. sc_UnSubclass, UnsubclassAll, the window's destruction or the
 * Subclasser's destructor take the record out and release the hook, which is deleted later once no
 * call through its filter is running.
 */
#include "platform/hooks/hooks.h"

#include <QEvent>
#include <QMouseEvent>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace platform::hooks {
namespace {

// Builds the wParam key-state word from Qt's flags; for example, the left button held with Control
// gives 0x01 | 0x08 = 0x09.
quintptr MouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    quintptr state = 0;
    if (buttons & Qt::LeftButton) state |= kLeftButtonHeld;
    if (buttons & Qt::RightButton) state |= kRightButtonHeld;
    if (buttons & Qt::MiddleButton) state |= kMiddleButtonHeld;
    if (modifiers & Qt::ShiftModifier) state |= kShiftHeld;
    if (modifiers & Qt::ControlModifier) state |= kControlHeld;
    return state;
}

// Only the left, right and middle buttons have message numbers; any other button gives 0, which
// the filter lets pass untouched.
unsigned ButtonMessage(Qt::MouseButton button, bool down) {
    switch (button) {
    case Qt::LeftButton: return down ? kLeftButtonDown : kLeftButtonUp;
    case Qt::RightButton: return down ? kRightButtonDown : kRightButtonUp;
    case Qt::MiddleButton: return down ? kMiddleButtonDown : kMiddleButtonUp;
    default: return 0;
    }
}

}  // namespace

// The position is rounded to whole pixels and packed by PointParameter, so (3, -1) becomes
// 0xFFFF0003. A double click of any button but the left one gives message 0. Every event type not
// listed here, Leave included, also gives message 0.
WindowMessage MessageOfEvent(const QEvent& event) {
    switch (event.type()) {
    case QEvent::Paint: return {kPaint, 0, 0};
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        const QPoint at = mouse.position().toPoint();
        unsigned message = kMouseMove;
        if (event.type() == QEvent::MouseButtonPress) message = ButtonMessage(mouse.button(), true);
        if (event.type() == QEvent::MouseButtonRelease) message = ButtonMessage(mouse.button(), false);
        if (event.type() == QEvent::MouseButtonDblClick)
            message = mouse.button() == Qt::LeftButton ? kLeftButtonDoubleClick : 0;
        return {message, MouseKeyState(mouse.buttons(), mouse.modifiers()), PointParameter(at.x(), at.y())};
    }
    default: return {};
    }
}

// The stand-in of one window's replaced procedure: the owner's callback, the user value and the
// two message tables of that window.
class Subclasser::Hook : public QObject {
public:
    Hook(QWidget* window, qintptr userValue, Callback callback)
        : window_(window), userValue_(userValue), callback_(std::move(callback)) {
        // The filter sees each of the window's events before the window's own event() does; the
        // hook has no parent, so only Finish ends it.
        window->installEventFilter(this);
    }

    std::vector<unsigned>& Table(bool before) { return before ? before_ : after_; }
    QWidget* Window() const { return window_; }

    void RequestLeave() { leaveRequested_ = true; }

    // Ends the subclassing: the tables empty at once; while a call is running the hook lets the
    // window go when the outermost call returns.
    void Release() {
        // The owner may be gone before this hook is: the window's end must not reach it.
        if (window_) QObject::disconnect(window_, nullptr, this, nullptr);
        before_.clear();
        after_.clear();
        leaveRequested_ = false;
        // From here on eventFilter passes every event by, even before the deferred deletion has
        // run.
        released_ = true;
        if (depth_ == 0) Finish();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || released_) return false;
        WindowMessage message = MessageOfEvent(*event);
        // A Leave becomes kMouseLeave only once per RequestMouseLeave, because the request is
        // cleared as it is used.
        if (event->type() == QEvent::Leave && leaveRequested_) {
            leaveRequested_ = false;
            message = {kMouseLeave, 0, 0};
        }
        if (message.message == 0) return false;
        const bool callBefore = Holds(before_, message.message);
        const bool callAfter = Holds(after_, message.message);
        if (!callBefore && !callAfter) return false;

        // The callback or the window's own handling may send events that come back through this
        // filter, so depth_ counts nested calls. Finish is put off until the outermost call
        // returns.
        ++depth_;
        bool stop = false;
        qintptr result = 0;
        if (callBefore) stop = Call(true, message, result);
        if (!stop && callAfter) {
            // The window's own handling first, then the after-call; the event stops here so the
            // window does not handle it twice.
            QPointer<QWidget> window = window_;
            // The window may be destroyed or released during its own handling. The QPointer and
            // the second Holds check (Release empties after_) skip the after-call then.
            static_cast<QObject*>(window)->event(event);
            if (window && !released_ && Holds(after_, message.message)) Call(false, message, result);
            stop = true;
        }
        --depth_;
        if (released_ && depth_ == 0) Finish();
        return stop;
    }

private:
    static bool Holds(const std::vector<unsigned>& table, unsigned message) {
        return std::find(table.begin(), table.end(), message) != table.end();
    }

    // Calls the owner; true when a before-call marked the message handled.
    bool Call(bool before, const WindowMessage& message, qintptr& result) {
        if (!window_ || !callback_) return false;
        HookCall call{before, false, result, window_, message.message, message.wParam,
                      message.lParam, userValue_};
        Callback callback = callback_;  // the owner may end the subclassing inside the call
        callback(call);
        // The result is written back after every call, but only a before-call's handled flag stops
        // the message.
        result = call.result;
        return before && call.handled;
    }

    // Removing the filter first stops any further events; deleteLater leaves the actual deletion
    // to the event loop, after the current call has unwound.
    void Finish() {
        if (window_) window_->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> window_;
    qintptr userValue_;
    Callback callback_;
    std::vector<unsigned> before_;
    std::vector<unsigned> after_;
    int depth_ = 0;
    bool released_ = false;
    bool leaveRequested_ = false;
};

Subclasser::Subclasser(QString ownerClassName) : ownerClassName_(std::move(ownerClassName)) {}

Subclasser::~Subclasser() { UnsubclassAll(); }

bool Subclasser::sc_Subclass(QWidget* window, qintptr userValue, Callback callback) {
    const QString routine = QStringLiteral("sc_Subclass");
    if (!window) {
        ReportSubclassError(routine, QStringLiteral("Invalid window handle"));
        return false;
    }
    if (window->thread() != QThread::currentThread()) {
        ReportSubclassError(routine, QStringLiteral("Window handle belongs to another process"));
        return false;
    }
    if (!callback) {
        ReportSubclassError(routine, QStringLiteral("Callback method not found"));
        return false;
    }
    // The table is made on the first subclassing. IsSubclassed and RequestMouseLeave treat a
    // missing table as nothing subclassed.
    if (!table_) table_ = std::make_unique<QHash<QWidget*, Hook*>>();
    if (table_->contains(window)) {
        ReportSubclassError(routine, QStringLiteral("Window handle is already subclassed"));
        return false;
    }
    auto* hook = new Hook(window, userValue, std::move(callback));
    table_->insert(window, hook);
    // A window that goes away takes its record with it; no call reaches it afterwards.
    QObject::connect(window, &QObject::destroyed, hook, [this, window] { Forget(window); });
    return true;
}

// An unknown window is reported by zMap_hWnd. A when value with neither kBefore nor kAfter adds
// nothing and leaves mouse tracking as it is.
void Subclasser::AddWindowMessage(QWidget* window, unsigned message, int when) {
    Hook* hook = zMap_hWnd(window);
    if (!hook) return;
    if (when & kBefore) zAddMsg(*hook, true, message);
    if (when & kAfter) zAddMsg(*hook, false, message);
    // Pointer motion reaches a widget without a held button only while it tracks the mouse.
    if (message == kMouseMove && (when & (kBefore | kAfter))) window->setMouseTracking(true);
}

void Subclasser::zAddMsg(Hook& hook, bool before, unsigned message) {
    std::vector<unsigned>& table = hook.Table(before);
    // The size is checked before duplicates, so with 32 entries even a message already in the
    // table brings the overflow report.
    if (int(table.size()) >= kMessageEntries) {
        ReportSubclassError(QStringLiteral("zAddMsg"),
                            QStringLiteral("Message table overflow. Either increase the value of "
                                           "Const MSG_ENTRIES or use ALL_MESSAGES instead of "
                                           "specific message values"));
        return;
    }
    if (std::find(table.begin(), table.end(), message) == table.end()) table.push_back(message);
}

// A window that is not in the table is reported by zMap_hWnd, and nothing else happens.
void Subclasser::sc_UnSubclass(QWidget* window) {
    if (!table_) {
        ReportSubclassError(QStringLiteral("sc_UnSubclass"), QStringLiteral("Window handle isn't subclassed"));
        return;
    }
    if (Hook* hook = zMap_hWnd(window)) {
        table_->remove(window);
        hook->Release();
    }
}

void Subclasser::UnsubclassAll() {
    if (!table_) return;
    // The keys are copied first because sc_UnSubclass removes entries from the table while the
    // loop runs.
    const QList<QWidget*> windows = table_->keys();
    for (QWidget* window : windows) sc_UnSubclass(window);
    table_.reset();
}

bool Subclasser::IsSubclassed(QWidget* window) const { return table_ && table_->contains(window); }

void Subclasser::RequestMouseLeave(QWidget* window) {
    if (table_) {
        if (Hook* hook = table_->value(window)) hook->RequestLeave();
    }
}

Subclasser::Hook* Subclasser::zMap_hWnd(QWidget* window) {
    const QString routine = QStringLiteral("zMap_hWnd");
    if (!table_) {
        ReportSubclassError(routine, QStringLiteral("Subclassing hasn't been started"));
        return nullptr;
    }
    Hook* hook = table_->value(window);
    if (!hook) ReportSubclassError(routine, QStringLiteral("Window handle isn't subclassed"));
    return hook;
}

// Called when a window is destroyed; unlike sc_UnSubclass it reports nothing when the window is
// not found.
void Subclasser::Forget(QWidget* window) {
    if (!table_) return;
    if (Hook* hook = table_->take(window)) hook->Release();
}

// Each report goes both to standard error, as "Owner.routine: text", and to an exclamation dialog
// with an Ok button.
void Subclasser::ReportSubclassError(const QString& routine, const QString& text) const {
    // Standard error stands where the application event log was.
    std::fprintf(stderr, "%s\n", qPrintable(ownerClassName_ + '.' + routine + QStringLiteral(": ") + text));
    ShowMessage(text + '.', QStringLiteral("Error in ") + ownerClassName_ + '.' + routine,
                MessageIcon::Exclamation, MessageButtons::Ok);
}

}  // namespace platform::hooks
