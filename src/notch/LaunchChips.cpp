/*
 * Runs a chip's whole life from `show`: it finds the screen under the pointer, places a window
 * there, then chains a fade-in and a flight, the second started when the first finishes. `m_chips`
 * owns each window until its flight ends, which frees the window and traces the rim. Chips share
 * only that list, so several can be under way at once.
 */
#include "notch/LaunchChips.h"

#include "kit/surface/NotchCardPanel.h"
#include "notch/NotchGeometry.h"
#include "notch/NotchMarkMotion.h"
#include "notch/NotchRim.h"
#include "notch/PixelRect.h"
#include "store/DiagnosticLog.h"

#include <QCursor>
#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWindow>

namespace vimsel {

namespace {

const QUrl chipView(QStringLiteral("qrc:/qt/qml/Vimsel/Notch/qml/LaunchChip.qml"));

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
}

} // namespace

LaunchChips::LaunchChips(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // The caller may have passed an empty function over the default.
    if (!m_deps.screens)
        m_deps.screens = &ScreenSpace::current;
    if (!m_deps.makeWindow && hookFilled(bool(m_deps.engine), "notch: launch chips", "engine")) {
        // The lambda keeps the plain engine pointer, so the engine must outlive every later
        // `show`.
        QQmlEngine* engine = m_deps.engine;
        m_deps.makeWindow = [engine](const QString& title) -> std::unique_ptr<QWindow> {
            auto panel = std::make_unique<NotchCardPanel>(*engine, chipView,
                                                          QVariantMap{{QStringLiteral("title"), title}});
            panel->presenter().setClicks(OverlayPresenter::Clicks::none);
            return panel;
        };
    }
}

LaunchChips::~LaunchChips() = default;

void LaunchChips::show(const QString& title)
{
    const ScreenSpace space = m_deps.screens();
    const QPointF pointer = m_deps.pointer ? m_deps.pointer() : QPointF(QCursor::pos());
    const QPointF up = space.toYUp(pointer);
    const auto index = space.screenAt(up);
    // With the pointer on no screen there is no chip and no launch sound.
    if (!index || !hookFilled(bool(m_deps.makeWindow), "notch: launch chips", "make window"))
        return;
    const ScreenFrames screen = space.frames(*index);
    // The notch geometry is worked out with y going up, while windows are placed with y going
    // down, so both ends of the flight are turned over here.
    const QRectF start = space.toYDown(launchChipStart(up, launchChipSize(title), screen));
    const QRectF end = space.toYDown(launchChipEnd(notchRect(screen)));
    const bool reduce = m_deps.reduceMotion && m_deps.reduceMotion();

    std::unique_ptr<QWindow> owned = m_deps.makeWindow(title);
    QWindow* chip = owned.get();
    m_chips.push_back(std::move(owned));
    chip->setGeometry(pixels(start));
    // Made transparent before it is shown, or it would flash at full strength before the fade.
    chip->setOpacity(0);
    chip->show();
    chip->raise();
    if (hookFilled(bool(m_deps.playLaunch), "notch: launch chips", "launch sound"))
        m_deps.playLaunch();

    auto* fadeIn = new QVariantAnimation(this);
    fadeIn->setDuration(fadeInMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    // With the chip as context, the connection goes when the window does, so no later step touches
    // a deleted window.
    connect(fadeIn, &QVariantAnimation::valueChanged, chip,
            [chip](const QVariant& value) { chip->setOpacity(value.toDouble()); });
    connect(fadeIn, &QVariantAnimation::finished, this, [this, chip, start, end, reduce] {
        auto* flight = new QVariantAnimation(this);
        flight->setDuration(reduce ? reducedFlightMs : flightMs);
        flight->setStartValue(0.0);
        flight->setEndValue(1.0);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.55, 0), QPointF(0.3, 1), QPointF(1, 1));
        flight->setEasingCurve(curve);
        connect(flight, &QVariantAnimation::valueChanged, chip, [chip, start, end, reduce](const QVariant& v) {
            const double t = v.toDouble();
            if (!reduce)
                chip->setGeometry(pixels(lerp(start, end, t)));
            // Half-way through a normal flight the opacity is 1 - 0.5 * 0.8 = 0.6, and it ends at
            // 0.2. With reduced motion the chip stays in place and fades to 0.
            chip->setOpacity(1 - t * (reduce ? 1 : 0.8));
        });
        connect(flight, &QVariantAnimation::finished, this, [this, chip] {
            chip->hide();
            // Removing the entry deletes the window, so `chip` must not be used after this.
            m_chips.remove_if([chip](const std::unique_ptr<QWindow>& w) { return w.get() == chip; });
            if (hookFilled(m_deps.rim, "notch: launch chips", "rim"))
                m_deps.rim->trace(1);
        });
        flight->start(QAbstractAnimation::DeleteWhenStopped);
    });
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vimsel
