/*
 * Converts between Qt's y-down desktop coordinates and y-up ones by mirroring about the primary
 * screen's bottom edge, m_flip. The constructor fixes that line from the first screen in the list,
 * so current() must put the primary first.
 */
#include "kit/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace vimsel {

ScreenSpace::ScreenSpace(QList<Screen> screens)
    : m_screens(std::move(screens))
{
    if (!m_screens.isEmpty()) {
        const QRect primary = m_screens.first().geometry;
        // Not QRect::bottom(), which is y + height - 1: a primary at y 0, 1080 high, must flip at
        // 1080.
        m_flip = double(primary.y()) + primary.height();
    }
}

ScreenSpace ScreenSpace::current()
{
    QList<Screen> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.append({primary->geometry(), primary->availableGeometry()});
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return ScreenSpace(std::move(screens));
}

QPoint ScreenSpace::windowPosition(QPointF origin, QSizeF size) const
{
    // The top edge lies a height above the origin: with the flip at 1080, origin y 100 and height
    // 300 give 1080 - 400 = 680.
    const QPointF topLeft = toYDown(QPointF(origin.x(), origin.y() + size.height()));
    return QPoint(int(std::round(topLeft.x())), int(std::round(topLeft.y())));
}

QRectF ScreenSpace::toYUp(const QRectF& yDown) const
{
    // The far edge becomes the new y: y 30, height 1050 gives 1080 - 30 - 1050 = 0. The formula is
    // its own inverse, so toYDown() reuses it.
    return QRectF(yDown.x(), m_flip - yDown.y() - yDown.height(), yDown.width(), yDown.height());
}

ScreenFrames ScreenSpace::frames(qsizetype index) const
{
    // `index` must be within count(); at() does not allow for others.
    const Screen& screen = m_screens.at(index);
    return {toYUp(QRectF(screen.geometry)), toYUp(QRectF(screen.availableGeometry))};
}

QList<ScreenFrames> ScreenSpace::allFrames() const
{
    QList<ScreenFrames> all;
    for (qsizetype i = 0; i < m_screens.size(); ++i)
        all.append(frames(i));
    return all;
}

std::optional<qsizetype> ScreenSpace::screenAt(QPointF yUp) const
{
    if (m_screens.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < m_screens.size(); ++i) {
        if (frames(i).frame.contains(yUp))
            return i;
    }
    return 0;
}

} // namespace vimsel
