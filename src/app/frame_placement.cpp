#include "frame_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace gatecalc {

namespace {

constexpr int kMaxCorrections = 3;

} // namespace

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
    QSize inside = window_.size();
    if (outerSize_)
        inside = (*outerSize_ - frameSize).expandedTo(window_.minimumSize()).boundedTo(window_.maximumSize());
    const QSize outer = inside + frameSize;
    const QScreen* screen = window_.screen();
    const QRect area = area_ == Area::Screen ? screen->geometry() : screen->availableGeometry();
    const QPoint corner(
        area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    // The inside is placed from the frame just read: the frame offset that
    // move() would use can still be the one from before the frame appeared.
    placedAt_ = QRect(corner + QPoint(frame.left(), frame.top()), inside);
    window_.setGeometry(placedAt_);
}

bool FramePlacement::NeedsPlacing()
{
    if (!placedWith_)
        return false; // not shown yet
    if (Frame() != *placedWith_)
        return true;
    if (placedWith_->isNull())
        return false; // no frame yet, or none ever on a bare server
    // Placed with the frame. A window manager still busy taking the window on
    // may put it elsewhere once more: that is set right a few times at most,
    // right after the window opened, so a window the user moves stays put.
    if (window_.geometry() == placedAt_ || corrections_ >= kMaxCorrections) {
        window_.removeEventFilter(this);
        return false;
    }
    ++corrections_;
    return true;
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
        if (watched == &window_ && !queued_ && NeedsPlacing()) {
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
