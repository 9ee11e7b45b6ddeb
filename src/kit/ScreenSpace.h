#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vimsel {

// One screen in y-up global coordinates: origin at the bottom-left corner of
// the primary screen, y growing upward. `visibleFrame` leaves out the top
// panel and any docked bars.
struct ScreenFrames {
    QRectF frame;
    QRectF visibleFrame;

    // Top of `frame` minus top of `visibleFrame`: the strip the top panel takes.
    double topStrip() const { return frame.bottom() - visibleFrame.bottom(); }
    bool operator==(const ScreenFrames&) const = default;
};

// Qt's y-down screens seen y-up, and rectangles mapped back. The first
// screen is the primary one; its bottom edge is the flip line.
class ScreenSpace {
public:
    struct Screen {
        QRect geometry;          // y-down, as QScreen::geometry()
        QRect availableGeometry; // y-down, as QScreen::availableGeometry()
    };

    ScreenSpace() = default;
    explicit ScreenSpace(QList<Screen> screens);
    // The application's screens now, primary first.
    static ScreenSpace current();

    qsizetype count() const { return m_screens.size(); }
    bool isEmpty() const { return m_screens.isEmpty(); }
    ScreenFrames frames(qsizetype index) const;
    QList<ScreenFrames> allFrames() const;

    // The first screen whose frame contains the y-up point, else the
    // primary one; none without screens.
    std::optional<qsizetype> screenAt(QPointF yUp) const;

    // The bottom-left corner of a y-up frame, from which a frame is placed.
    // QRectF names its corners y-down: this is its topLeft(), and its
    // bottomLeft() is the frame's upper left corner.
    static QPointF originOf(const QRectF& yUp) { return yUp.topLeft(); }
    // The y-down position of a window of `size` whose y-up frame has its
    // bottom-left corner at `origin`.
    QPoint windowPosition(QPointF origin, QSizeF size) const;
    // A window's frame y-up, from its y-down position and size.
    QRectF frameOf(QPoint position, QSizeF size) const { return toYUp(QRectF(position, size)); }

    QRectF toYUp(const QRectF& yDown) const;
    QRectF toYDown(const QRectF& yUp) const { return toYUp(yUp); }
    QPointF toYUp(QPointF yDown) const { return {yDown.x(), m_flip - yDown.y()}; }
    QPointF toYDown(QPointF yUp) const { return toYUp(yUp); }

private:
    QList<Screen> m_screens;
    double m_flip = 0;
};

} // namespace vimsel
