/*
 * Computes resting places for a window and animates it to one. The two placement helpers return a
 * rectangle without moving anything; glideWindow() takes such a rectangle and does the moving.
 */
#include "onboarding/WindowGlide.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariantAnimation>
#include <QWindow>

namespace vimsel {

namespace {

QRect within(const QRect& target, const QRect& area)
{
    QRect kept = target;
    // The + 1 is there because QRect::right() is left + width - 1: in an area 1920 wide from 0, a
    // 400 wide target may start at 1520 at most. The inner max keeps the clamp's bounds in order
    // when the target is wider than the area, which pins it to the left edge.
    kept.moveLeft(std::clamp(target.left(), area.left(), std::max(area.left(), area.right() - target.width() + 1)));
    kept.moveTop(std::clamp(target.top(), area.top(), std::max(area.top(), area.bottom() - target.height() + 1)));
    return kept;
}

} // namespace

QRect verticallyCentred(const QWindow& window)
{
    QRect frame = window.geometry();
    if (const QScreen* screen = window.screen())
        frame.moveTop(screen->availableGeometry().center().y() - frame.height() / 2);
    return frame;
}

QRect loweredToBottom(const QWindow& window)
{
    QRect frame = window.geometry();
    if (const QScreen* screen = window.screen())
        frame.moveBottom(screen->availableGeometry().bottom() - 16);
    return frame;
}

void glideWindow(QWindow* window, QRect target)
{
    if (!window || QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    if (const QScreen* screen = window->screen())
        target = within(target, screen->availableGeometry());
    // As a child of the window, the animation goes with it if the window is destroyed in
    // mid-glide; otherwise it deletes itself on stopping.
    auto* glide = new QVariantAnimation(window);
    glide->setDuration(350);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    glide->setEasingCurve(curve);
    glide->setStartValue(window->geometry());
    glide->setEndValue(target);
    QPointer<QWindow> moving(window);
    QObject::connect(glide, &QVariantAnimation::valueChanged, window, [moving](const QVariant& value) {
        if (moving)
            moving->setGeometry(value.toRect());
    });
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vimsel
