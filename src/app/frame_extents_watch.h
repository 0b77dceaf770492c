#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <functional>

class QWindow;

namespace gatecalc {

// Tells whenever the X11 window manager sets or changes the frame of a window:
// a PropertyNotify of _NET_FRAME_EXTENTS on it, which Qt's own connection
// receives, as Qt selects property changes on its windows. The call comes
// from the event loop once Qt has handled the event. Only for the xcb
// platform; the window must have its native window already.
class FrameExtentsWatch : public QObject, public QAbstractNativeEventFilter {
public:
    FrameExtentsWatch(const QWindow& window, std::function<void()> changed, QObject* parent);
    ~FrameExtentsWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t window_;
    std::uint32_t extents_ = 0; // the atom _NET_FRAME_EXTENTS
    std::function<void()> changed_;
};

} // namespace gatecalc
