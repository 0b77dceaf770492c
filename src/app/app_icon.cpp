#include "app_icon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace gatecalc {

QIcon ApplicationIcon()
{
    // Drawn here rather than through an icon engine plugin, so the icon does
    // not depend on which Qt plugins are installed.
    QSvgRenderer renderer(QStringLiteral(":/gatecalc/gatecalc.svg"));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void SetUpApplicationIdentity()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("gatecalc"));
    QGuiApplication::setWindowIcon(ApplicationIcon());
}

} // namespace gatecalc
