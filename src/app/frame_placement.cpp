#include "frame_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace gatecalc {

FramePlacement::FramePlacement(QWidget& window, Area area, std::optional<QSize> outerSize)
    : QObject(&window)
    , window_(window)
    , area_(area)
    , outerSize_(outerSize)
{
    window_.installEventFilter(this);
}

QMargins FramePlacement::Frame() const
{
    const QWindow* handle = window_.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

void FramePlacement::Place()
{
    const QMargins frame = Frame();
    placedWith_ = frame;
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (outerSize_)
        window_.resize(*outerSize_ - frameSize);
    // The inside may not shrink below its minimum, so centre what it became.
    const QSize outer = window_.size() + frameSize;
    const QScreen* screen = window_.screen();
    const QRect area = area_ == Area::Screen ? screen->geometry() : screen->availableGeometry();
    // move() positions the frame's top left corner.
    window_.move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    if (!frame.isNull())
        window_.removeEventFilter(this);
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event)
{
    // The frame shows up with one of these once the window manager has
    // reparented the window; which one depends on the window manager.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::Paint:
    case QEvent::WindowActivate:
        // Placed from the event loop: not from inside a paint or a resize.
        if (watched == &window_ && placedWith_ && !queued_ && Frame() != *placedWith_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    queued_ = false;
                    Place();
                },
                Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gatecalc
