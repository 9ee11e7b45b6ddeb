#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace vimsel {

// The fixed drawings of the mark: the tray images, one per state, and the
// whole mark as one vector path.
class OrbMark {
public:
    enum class MenuBarState { Ready, Dictating, Writing, Recording, Permission };

    static constexpr int menuBarSize = 18; // points

    // "Vimsel", or "Vimsel, " and the state's words.
    static QString accessibilityDescription(MenuBarState state);

    // An 18 x 18 point image at the given device pixel ratio: the state
    // drawn into (1, 1, 16, 16) in `ink` on a transparent ground. Black ink
    // gives the template form that a panel tints.
    static QImage menuBarImage(MenuBarState state, qreal devicePixelRatio = 1,
                               const QColor& ink = Qt::black);

    // Draws one state into `rect` on a 20 x 20 grid scaled to fit.
    static void drawMenuBar(QPainter& painter, MenuBarState state, const QRectF& rect,
                            const QColor& ink = Qt::black);

    // The same drawing as filled outlines (winding fill), each with its
    // opacity: what vector icons of a state are made of.
    struct Shape {
        QPainterPath outline;
        double opacity = 1;
    };
    static QList<Shape> menuBarShapes(MenuBarState state, const QRectF& rect);

    // The ring and caret fitted into `rect`, with the stroke width to draw
    // them at (round caps).
    struct Path {
        QPainterPath path;
        double lineWidth = 0;
    };
    static Path path(const QRectF& rect);
};

} // namespace vimsel
