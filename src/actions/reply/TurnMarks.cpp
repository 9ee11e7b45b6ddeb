#include "actions/reply/TurnMarks.h"

#include "kit/Graphemes.h"

#include <cmath>

namespace vimsel {

TurnMarks::TurnMarks(ScreenShot shot, QList<ScreenElement> elements, Snap snap, Log log)
    : m_shot(std::move(shot)), m_elements(std::move(elements)), m_snap(std::move(snap)), m_log(std::move(log))
{
}

QPointF TurnMarks::percentOf(double x, double y) const
{
    if ((x > 100 || y > 100) && m_shot.pixelSize.width() > 0 && m_shot.pixelSize.height() > 0)
        return {x / m_shot.pixelSize.width() * 100, y / m_shot.pixelSize.height() * 100};
    return {x, y};
}

std::optional<QPointF> TurnMarks::screenPoint(const TalkLine::Target& target) const
{
    const auto* point = target.as<TalkLine::Target::Point>();
    if (!point || m_shot.displayBounds.isEmpty())
        return std::nullopt;
    const QPointF percent = percentOf(point->x, point->y);
    if (!std::isfinite(percent.x()) || !std::isfinite(percent.y()) || percent.x() < 0 || percent.x() > 100
        || percent.y() < 0 || percent.y() > 100)
        return std::nullopt;
    const QRectF display(m_shot.displayBounds);
    return QPointF(display.left() + percent.x() / 100 * display.width(),
                   display.top() + percent.y() / 100 * display.height());
}

std::optional<TurnMark> TurnMarks::clippedMark(const QRectF& rect, const QRectF& display, const QString& shape,
                                               const QString& label, const Log& log)
{
    const QRectF cut = rect.intersected(display);
    if (cut.isEmpty() || cut.width() <= 0 || cut.height() <= 0 || display.width() <= 0 || display.height() <= 0)
        return std::nullopt;
    if (cut.width() * cut.height() > mostOfTheScreen * display.width() * display.height()) {
        if (log)
            log(QStringLiteral("talk mark skipped: covers most of the screen"));
        return std::nullopt;
    }
    TurnMark mark;
    mark.point.x = (cut.center().x() - display.left()) / display.width();
    mark.point.y = (cut.center().y() - display.top()) / display.height();
    mark.point.width = cut.width() / display.width();
    mark.point.height = cut.height() / display.height();
    mark.point.label = label;
    mark.point.shape = shape;
    mark.frame = cut;
    return mark;
}

std::optional<TurnMark> TurnMarks::mark(const std::optional<TalkLine::Target>& target, const QString& shape,
                                        const QString& label) const
{
    if (!target || m_shot.displayBounds.isEmpty())
        return std::nullopt;
    const QRectF display(m_shot.displayBounds);
    if (const auto* element = target->as<TalkLine::Target::Element>()) {
        for (const ScreenElement& candidate : m_elements)
            if (candidate.id == element->number)
                return clippedMark(candidate.frame, display, shape, label, m_log);
        return std::nullopt;
    }
    if (const auto* range = target->as<TalkLine::Target::Elements>()) {
        QRectF united;
        bool any = false;
        for (const ScreenElement& candidate : m_elements) {
            if (candidate.id < range->low || candidate.id > range->high)
                continue;
            united = any ? united.united(candidate.frame) : candidate.frame;
            any = true;
        }
        if (!any)
            return std::nullopt;
        return clippedMark(united, display, shape, label, m_log);
    }
    if (target->as<TalkLine::Target::Point>()) {
        const std::optional<QPointF> at = screenPoint(*target);
        if (!at)
            return std::nullopt;
        if (const std::optional<ScreenElement> snapped = m_snap ? m_snap(*at, m_elements) : std::nullopt)
            return clippedMark(snapped->frame, display, shape, label, m_log);
        TurnMark mark;
        mark.point.x = (at->x() - display.left()) / display.width();
        mark.point.y = (at->y() - display.top()) / display.height();
        mark.point.label = label;
        mark.point.shape = shape;
        mark.frame = QRectF(*at, QSizeF(0, 0));
        return mark;
    }
    const auto* rect = target->as<TalkLine::Target::Rect>();
    if (!rect)
        return std::nullopt;
    double x1 = rect->minX, y1 = rect->minY, x2 = rect->maxX, y2 = rect->maxY;
    if ((x1 > 100 || y1 > 100 || x2 > 100 || y2 > 100) && m_shot.pixelSize.width() > 0
        && m_shot.pixelSize.height() > 0) {
        const double w = m_shot.pixelSize.width(), h = m_shot.pixelSize.height();
        x1 = x1 / w * 100, x2 = x2 / w * 100, y1 = y1 / h * 100, y2 = y2 / h * 100;
    }
    const QPointF from(display.left() + x1 / 100 * display.width(), display.top() + y1 / 100 * display.height());
    const QPointF to(display.left() + x2 / 100 * display.width(), display.top() + y2 / 100 * display.height());
    return clippedMark(QRectF(from, to).normalized(), display, shape, label, m_log);
}

QString TurnMarks::elementLogText(const ScreenElement& element)
{
    return QStringLiteral(" ") + element.role + QStringLiteral(" \"") + Graphemes::left(element.label, 40)
        + QStringLiteral("\"");
}

QString TurnMarks::logLine(const TalkLine::Target& target, const std::optional<TurnMark>& mark) const
{
    // Appended in one pass: a reply marks many times a turn.
    QString text = QStringLiteral("talk mark: ");
    const auto numbers = [&text](const char* name, std::initializer_list<double> values) {
        text += QLatin1String(name);
        text += u'(';
        for (const double value : values) {
            if (text.back() != u'(')
                text += QLatin1String(", ");
            text += QString::number(value);
        }
        text += u')';
    };
    if (const auto* element = target.as<TalkLine::Target::Element>()) {
        text += QLatin1String("element(") + QString::number(element->number) + u')';
        const auto found = std::find_if(m_elements.begin(), m_elements.end(),
                                        [&](const ScreenElement& e) { return e.id == element->number; });
        text += found != m_elements.end() ? elementLogText(*found) : QStringLiteral(" (no such element)");
    } else if (const auto* range = target.as<TalkLine::Target::Elements>()) {
        text += QLatin1String("elements(") + QString::number(range->low) + QLatin1String(", ")
            + QString::number(range->high) + u')';
    } else if (const auto* point = target.as<TalkLine::Target::Point>()) {
        numbers("point", {point->x, point->y});
    } else if (const auto* rect = target.as<TalkLine::Target::Rect>()) {
        numbers("rect", {rect->minX, rect->minY, rect->maxX, rect->maxY});
    }
    text += QStringLiteral(" → ");
    if (!mark)
        return text + QStringLiteral("not found");
    const QRect frame = mark->frame.toAlignedRect();
    text += u'(' + QString::number(frame.x()) + QLatin1String(", ") + QString::number(frame.y())
        + QLatin1String(", ") + QString::number(frame.width()) + QLatin1String(", ") + QString::number(frame.height())
        + u')';
    return text;
}

QString TurnMarks::connectLabel(const MarkPoint& point)
{
    return QString::asprintf("%.4f,%.4f,%.4f,%.4f", point.x, point.y, point.width, point.height);
}

} // namespace vimsel
