#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace gatecalc {

// Centres a top-level window with its frame on its screen and, when given an
// outer size, sizes it so that the frame and the inside together have that
// size. On X11 the frame is the one the window manager reports itself
// (_NET_FRAME_EXTENTS); Qt's own idea of it and of the window's position can
// lag behind while the window manager frames the window. Other platforms
// know their frame from the start. The window manager
// is asked for the frame before the window is mapped, so the window is mapped
// where it belongs, its position given as the user's (USPosition) with static
// gravity: the window manager keeps the inside there and draws the frame
// around it. A window manager that cannot tell in advance is waited for once
// the window is mapped: whenever the window manager sets or changes the
// frame, the window is placed again for it, unless it is maximised, minimised
// or full screen. On a screen without a window manager the frame stays empty
// and the first placement stands.
class FramePlacement : public QObject {
public:
    enum class Area { Screen, AvailableArea };

    FramePlacement(QWidget& window, Area area, std::optional<QSize> outerSize = std::nullopt);

    // Places the window; call it from the window's show event, before the
    // window is mapped.
    void Place();
    // Gives the placed window a new inside size, centred for its frame; before
    // the first placement it does nothing.
    void Resize(QSize inside);

private:
    void PlaceForNewFrame();
    void PlaceFor(QSize inside);

    QWidget& window_;
    Area area_;
    std::optional<QSize> outerSize_;
    QMargins frame_; // the frame the window is placed for
    bool placed_ = false;
};

} // namespace gatecalc
