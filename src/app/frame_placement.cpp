#include "frame_placement.h"

#include "frame_extents_watch.h"
#include "frame_request.h"

#include <QGuiApplication>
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
}

void FramePlacement::Place()
{
    const QWindow* handle = window_.windowHandle();
    if (!placed_ && handle != nullptr) {
        // Platforms other than X11 know their frame from the start.
        frame_ = RequestFrameExtents(*handle).value_or(handle->frameMargins());
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            new FrameExtentsWatch(
                *handle, [this] { PlaceForNewFrame(); }, this);
    }
    placed_ = true;
    PlaceFor(window_.size());
}

void FramePlacement::Resize(QSize inside)
{
    if (placed_)
        PlaceFor(inside);
}

void FramePlacement::PlaceForNewFrame()
{
    const QWindow* handle = window_.windowHandle();
    if (handle == nullptr || !window_.isVisible() || window_.windowState() != Qt::WindowNoState)
        return;
    const std::optional<QMargins> drawn = ReadFrameExtents(*handle);
    if (drawn && *drawn != frame_) {
        frame_ = *drawn;
        PlaceFor(window_.size());
    }
}

void FramePlacement::PlaceFor(QSize inside)
{
    const QSize frameSize(frame_.left() + frame_.right(), frame_.top() + frame_.bottom());
    if (outerSize_)
        inside = (*outerSize_ - frameSize).expandedTo(window_.minimumSize()).boundedTo(window_.maximumSize());
    const QSize outer = inside + frameSize;
    const QScreen* screen = window_.screen();
    const QRect area = area_ == Area::Screen ? screen->geometry() : screen->availableGeometry();
    const QPoint corner(
        area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    // The inside is placed, not the frame: move() and resize() would start
    // from the position Qt last heard of, which can be one from before the
    // window manager framed the window.
    const QRect placed(corner + QPoint(frame_.left(), frame_.top()), inside);
    window_.setGeometry(placed);
    // The widget passes on only what differs from what it believes, and a
    // dialog Qt centred itself can already be there: the window is given the
    // place too, so it is mapped with a position of its own (USPosition), not
    // one left to the window manager, which put such a box in the corner.
    if (QWindow* handle = window_.windowHandle())
        handle->setGeometry(placed);
}

} // namespace gatecalc
