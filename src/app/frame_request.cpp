#include "frame_request.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace gatecalc {

namespace {

// A window manager that says it answers does so at once; this bounds how long
// the window waits before it is mapped. An answer that comes later still
// places the window: FramePlacement watches the frame while it is shown.
constexpr std::chrono::milliseconds kPatience{1000};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool RootSupports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t supported, xcb_atom_t wanted)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom, in device pixels.
std::optional<QMargins> ReadExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL
        || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(
        static_cast<int>(value[0]), static_cast<int>(value[2]), static_cast<int>(value[1]), static_cast<int>(value[3]));
}

// Waits for the window manager to set the property; false when the time is up.
bool WaitForProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->window == window && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE)
                return true;
        }
        if (xcb_connection_has_error(c) != 0)
            return false;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (poll(&descriptor, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            return false;
    }
}

// Makes sure the server has every request Qt has made on its own connection
// so far, its window's properties among them, which may still wait in Qt's
// buffer: a round trip there.
void SyncApplicationConnection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return;
    xcb_connection_t* application = x11->connection();
    const Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(application, xcb_get_input_focus(application), nullptr));
}

QMargins ToLogical(const QMargins& device, qreal ratio)
{
    const auto logical = [ratio](int value) { return static_cast<int>(std::lround(value / ratio)); };
    return {logical(device.left()), logical(device.top()), logical(device.right()), logical(device.bottom())};
}

// With `ask`, asks for the frame the window manager would give the window
// and waits for the answer; without, reads the frame it has set.
std::optional<QMargins> FrameExtents(const QWindow& window, bool ask)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    // A connection of its own: its events are read here, while the
    // application's connection goes on as before.
    const std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c) != 0)
        return std::nullopt;
    const auto target = static_cast<xcb_window_t>(window.winId());
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, target), nullptr));
    if (!geometry)
        return std::nullopt;
    const xcb_window_t root = geometry->root;
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (ask) {
        // Without a window manager that answers there is nothing to wait for.
        if (!RootSupports(c, root, Atom(c, "_NET_SUPPORTED"), request))
            return std::nullopt;
        // Listen before asking, so the answer cannot slip past.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, target, XCB_CW_EVENT_MASK, &mask);
        // The window manager frames the window as its properties stand when
        // the request comes: one of fixed size (its size hints) gets no
        // resize handle. Qt may not have sent the hints it just set yet.
        SyncApplicationConnection();
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = request;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        if (!WaitForProperty(c, target, extents))
            return std::nullopt;
    }
    const std::optional<QMargins> device = ReadExtents(c, target, extents);
    if (!device)
        return std::nullopt;
    return ToLogical(*device, window.devicePixelRatio());
}

} // namespace

std::optional<QMargins> RequestFrameExtents(const QWindow& window)
{
    return FrameExtents(window, true);
}

std::optional<QMargins> ReadFrameExtents(const QWindow& window)
{
    return FrameExtents(window, false);
}

} // namespace gatecalc
