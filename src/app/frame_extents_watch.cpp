/*
 * Filters the application's native X11 events for new values of one window's _NET_FRAME_EXTENTS
 * property and reports them through a callback. The constructor installs the filter only after
 * resolving the atom, so on another platform, or without a reply, the object stays idle.
 */
#include "frame_extents_watch.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace gatecalc {

FrameExtentsWatch::FrameExtentsWatch(const QWindow& window, std::function<void()> changed, QObject* parent)
    : QObject(parent)
    , window_(static_cast<std::uint32_t>(window.winId()))
    , changed_(std::move(changed))
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return;
    xcb_connection_t* c = x11->connection();
    constexpr std::string_view name = "_NET_FRAME_EXTENTS";
    // xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr),
        &std::free);
    if (!reply)
        return;
    extents_ = reply->atom;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameExtentsWatch::~FrameExtentsWatch()
{
    // Removing a filter that was never installed does nothing, so the idle case needs no check.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameExtentsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it lets those count too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // Queued on this object, so a call still pending is dropped when the watch is destroyed.
    if (notify->window == window_ && notify->atom == extents_ && notify->state == XCB_PROPERTY_NEW_VALUE)
        QMetaObject::invokeMethod(this, changed_, Qt::QueuedConnection);
    return false; // Qt goes on to handle the event itself
}

} // namespace gatecalc
