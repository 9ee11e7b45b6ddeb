#include "screen/ElementPick.h"

#include "screen/api/ReadingOrder.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace vimsel {

namespace {

// The cell of the element's centre; outside the rectangle, the nearest edge cell.
int nearestCell(const ScreenElement& element, const QRectF& in)
{
    if (!(in.width() > 0 && in.height() > 0))
        return 0;
    const QPointF c = element.centre();
    const double x = (c.x() - in.left()) / in.width() * 4;
    const double y = (c.y() - in.top()) / in.height() * 3;
    const int column = std::isfinite(x) ? int(std::clamp(std::floor(x), 0.0, 3.0)) : 0;
    const int row = std::isfinite(y) ? int(std::clamp(std::floor(y), 0.0, 2.0)) : 0;
    return column + 4 * row;
}

QString repeatKey(const ScreenElement& element)
{
    const QStringList words = element.label.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return element.role + QLatin1Char('|') + words.mid(0, 2).join(QLatin1Char(' '));
}

bool isPriority(const ScreenElement& element)
{
    return element.state.has_value() || ScreenElement::isTextEntryRole(element.role);
}

} // namespace

void sortByRows(QList<ScreenElement>& elements)
{
    sortReadingOrder(
        elements, [](const ScreenElement& e) { return e.frame.top(); },
        [](const ScreenElement& e) { return e.frame.left(); },
        [](const ScreenElement& first, const ScreenElement& e) {
            return std::abs(first.frame.top() - e.frame.top()) <= 6;
        });
}

QList<ScreenElement> pickElements(const QList<ScreenElement>& elements, int limit, const QRectF& in)
{
    if (elements.size() <= limit)
        return elements;

    QList<ScreenElement> out;
    const qsizetype headSize = std::max(0, limit) / 3;
    for (const ScreenElement& element : elements) {
        if (out.size() >= headSize)
            break;
        if (isPriority(element))
            out.append(element);
    }
    const qsizetype head = out.size();
    const auto inHead = [&](const ScreenElement& element) {
        return std::any_of(out.begin(), out.begin() + head, [&](const ScreenElement& kept) {
            return kept.frame == element.frame && kept.label == element.label;
        });
    };

    QHash<QString, int> repeats;
    for (const ScreenElement& element : elements)
        ++repeats[repeatKey(element)];
    std::array<QList<ScreenElement>, 12> cells;
    for (const ScreenElement& element : elements)
        if (!inHead(element))
            cells[size_t(nearestCell(element, in))].append(element);
    for (QList<ScreenElement>& cell : cells)
        std::stable_partition(cell.begin(), cell.end(),
                              [&](const ScreenElement& element) { return repeats.value(repeatKey(element)) <= 2; });

    for (qsizetype round = 0; out.size() < limit; ++round) {
        bool any = false;
        for (const QList<ScreenElement>& cell : cells) {
            if (cell.size() <= round)
                continue;
            any = true;
            if (out.size() < limit)
                out.append(cell[round]);
        }
        if (!any)
            break;
    }
    sortByRows(out);
    return out;
}

} // namespace vimsel
