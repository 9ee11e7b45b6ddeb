#include "notch/NotchGeometry.h"

#include "kit/BrandFonts.h"
#include "kit/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {
constexpr double notchWidth = 185;
constexpr double cycleSeconds = 0.9;
} // namespace

QRectF notchRect(const ScreenFrames& screen)
{
    const double strip = screen.topStrip();
    const double height = (strip >= 20 && strip <= 44) ? strip : 24;
    const QRectF& frame = screen.frame;
    return QRectF(frame.center().x() - notchWidth / 2, frame.bottom() - height, notchWidth, height);
}

QPainterPath notchRimPath(const QRectF& rect, double r)
{
    QPainterPath path;
    path.moveTo(rect.left(), rect.top());
    path.lineTo(rect.left(), rect.bottom() - r);
    path.quadTo(QPointF(rect.left(), rect.bottom()), QPointF(rect.left() + r, rect.bottom()));
    path.lineTo(rect.right() - r, rect.bottom());
    path.quadTo(QPointF(rect.right(), rect.bottom()), QPointF(rect.right(), rect.bottom() - r));
    path.lineTo(rect.right(), rect.top());
    return path;
}

RimTrace RimTrace::of(const QRectF& notch, int times, bool reduceMotion)
{
    RimTrace trace;
    trace.rect = notch.adjusted(-1.5, 0, 1.5, 0);
    trace.radius = std::min(notch.height() / 2, 12.0);
    const int n = std::clamp(times, 1, 3);
    trace.cycles = n;
    trace.duration = cycleSeconds * n;
    for (int i = 0; i < n; ++i) {
        trace.opacity << Key{i / double(n), 0} << Key{(i + 0.08) / n, 1} << Key{(i + 0.6) / n, 1}
                      << Key{(i + 1.0) / n, 0};
        if (!reduceMotion)
            trace.strokeEnd << Key{i / double(n), 0} << Key{(i + 0.45) / n, 1} << Key{(i + 1.0) / n, 1};
    }
    return trace;
}

double RimTrace::valueAt(const QList<Key>& track, double time)
{
    if (track.isEmpty())
        return 1;
    if (time <= track.first().time)
        return track.first().value;
    for (qsizetype i = 1; i < track.size(); ++i) {
        const Key& a = track[i - 1];
        const Key& b = track[i];
        if (time <= b.time)
            return b.time > a.time ? a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time) : b.value;
    }
    return track.last().value;
}

QSizeF launchChipSize(double titleWidth)
{
    return QSizeF(std::min(std::ceil(titleWidth) + 12 + 15 + 10 + 18 + 2, 300.0), 40);
}

QSizeF launchChipSize(const QString& title)
{
    return launchChipSize(TextMeasure::width(title, systemFont(13, FontWeight::Semibold)));
}

} // namespace vimsel
