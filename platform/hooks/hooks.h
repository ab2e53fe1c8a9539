#pragma once
// Window subclassing on Qt: an owner object subscribes messages of a window and has its callback
// run before and/or after the window's own handling of them. The window's own handling is its
// event() function; an event filter stands where the replaced window procedure stood.
//
// Messages carry the numbers and parameter words of the original platform: WM_MOUSEMOVE (512)
// for every pointer motion over the window (also while a mouse button is held), with the key
// state in wParam and the position in lParam (x in the low 16 bits, y in the high 16 bits, each
// signed); the mouse-button messages (513 to 520) with the same words; paint (15); and
// WM_MOUSELEAVE (675), sent once per RequestMouseLeave when the pointer leaves. Events without a
// message number pass by untouched. A message with after-calls is handed to the window's event()
// by the hook itself and stops there (it is not offered to the parent widget afterwards).
//
// Failures are reported (platform/dialogs and standard error) and the operation goes on as
// step says; nothing is thrown.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <memory>

class QEvent;

namespace platform::hooks {

// Window message numbers.
inline constexpr unsigned kPaint = 15;
inline constexpr unsigned kMouseMove = 512;
inline constexpr unsigned kLeftButtonDown = 513;
inline constexpr unsigned kLeftButtonUp = 514;
inline constexpr unsigned kLeftButtonDoubleClick = 515;
inline constexpr unsigned kRightButtonDown = 516;
inline constexpr unsigned kRightButtonUp = 517;
inline constexpr unsigned kMiddleButtonDown = 519;
inline constexpr unsigned kMiddleButtonUp = 520;
inline constexpr unsigned kMouseLeave = 675;

// Key-state bits of a mouse message's wParam.
inline constexpr quintptr kLeftButtonHeld = 0x01;
inline constexpr quintptr kRightButtonHeld = 0x02;
inline constexpr quintptr kShiftHeld = 0x04;
inline constexpr quintptr kControlHeld = 0x08;
inline constexpr quintptr kMiddleButtonHeld = 0x10;

// When a subscribed message reaches the owner (bits may be combined).
inline constexpr int kBefore = 1;
inline constexpr int kAfter = 2;

// Messages a table holds at most.
inline constexpr int kMessageEntries = 32;

// The low and the high 16 bits of a 32-bit parameter as signed 16-bit numbers.
constexpr int LoWordOf(qint64 value) { return qint16(quint16(quint64(value) & 0xFFFF)); }
constexpr int HiWordOf(qint64 value) { return qint16(quint16((quint64(value) >> 16) & 0xFFFF)); }
// The lParam of a mouse message at (x, y).
constexpr qintptr PointParameter(int x, int y) {
    return qintptr(quint32(quint16(x)) | (quint32(quint16(y)) << 16));
}

// The message number and parameter words of a Qt event, or message 0 for an event that has none.
struct WindowMessage {
    unsigned message = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
};
WindowMessage MessageOfEvent(const QEvent& event);

// One call of the owner's callback. `handled` and `result` start false and 0; setting `handled`
// in a before-call stops the message: the window's own handling and the after-calls do not run.
struct HookCall {
    bool before = false;
    bool handled = false;
    qintptr result = 0;
    QWidget* window = nullptr;
    unsigned message = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
    qintptr& userValue;
};
using Callback = std::function<void(HookCall&)>;

// The subclassing engine of one owner. The owner's class name heads its failure reports.
class Subclasser {
public:
    explicit Subclasser(QString ownerClassName);
    ~Subclasser();  // ends every subclassing still running
    Subclasser(const Subclasser&) = delete;
    Subclasser& operator=(const Subclasser&) = delete;

    // Starts passing the window's subscribed messages to the callback. False (and a report) for
    // no window, a window of another thread, no callback, or a window this owner subclasses
    // already.
    bool sc_Subclass(QWidget* window, qintptr userValue, Callback callback);
    // Subscribes a message before (kBefore) and/or after (kAfter) the window's own handling. A
    // message already in a table is kept once; a full table refuses with a report.
    void AddWindowMessage(QWidget* window, unsigned message, int when);
    // Ends the subclassing of the window: its tables are emptied at once; a call of the window's
    // own handling now running finishes before the window is let go.
    void sc_UnSubclass(QWidget* window);
    void UnsubclassAll();

    bool IsSubclassed(QWidget* window) const;

    // Asks for one WM_MOUSELEAVE: the window gets it the next time the pointer leaves it.
    void RequestMouseLeave(QWidget* window);

private:
    class Hook;
    Hook* zMap_hWnd(QWidget* window);
    void zAddMsg(Hook& hook, bool before, unsigned message);
    void ReportSubclassError(const QString& routine, const QString& text) const;
    void Forget(QWidget* window);

    QString ownerClassName_;
    std::unique_ptr<QHash<QWidget*, Hook*>> table_;  // none until the first subclassing
};

}  // namespace platform::hooks
