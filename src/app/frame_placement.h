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
// size. A window manager reports the frame only after it has taken the
// window on, which is after the window was shown: the placement is made
// again when the frame appears, and again if the window manager then puts
// the window elsewhere on its own. On a screen without a window manager the
// frame stays empty and the first placement stands.
class FramePlacement : public QObject {
public:
    enum class Area { Screen, AvailableArea };

    FramePlacement(QWidget& window, Area area, std::optional<QSize> outerSize = std::nullopt);

    // Places the window for the frame known now; call it when the window is shown.
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins Frame() const;
    bool NeedsPlacing();

    QWidget& window_;
    Area area_;
    std::optional<QSize> outerSize_;
    std::optional<QMargins> placedWith_; // empty until the first placement
    QRect placedAt_; // the inside, where it was put
    int corrections_ = 0;
    bool queued_ = false;
};

} // namespace gatecalc
