#pragma once

#include <QMargins>

#include <optional>

class QWindow;

namespace gatecalc {

// The frame an X11 window manager draws around a window, as it reports it in
// the window's _NET_FRAME_EXTENTS, in the window's logical pixels. Both wait
// for the answer a short bounded time and give nothing where no window
// manager answers. The window must have its native window already.

// Asks for the frame of a window that is not mapped yet
// (_NET_REQUEST_FRAME_EXTENTS), where the window manager offers that, and
// waits for the answer a short bounded time; nothing where none comes.
std::optional<QMargins> RequestFrameExtents(const QWindow& window);

// The frame the window manager has set on the window now, if any.
std::optional<QMargins> ReadFrameExtents(const QWindow& window);

} // namespace gatecalc
