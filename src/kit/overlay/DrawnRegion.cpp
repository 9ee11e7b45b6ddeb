#include "kit/overlay/DrawnRegion.h"

#include "kit/overlay/DrawnOutline.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QTransform>

#include <vector>

namespace vimsel {

namespace {

bool axisAligned(const QTransform& transform)
{
    return transform.type() <= QTransform::TxScale;
}

// The pixels whose centres lie inside `box`.
QRect centres(const QRectF& box)
{
    return QRect(QPoint(qRound(box.left()), qRound(box.top())), QPoint(qRound(box.right()) - 1, qRound(box.bottom()) - 1));
}

// What a rectangle item draws, item-local; empty when it draws nothing.
QPainterPath rectangleOutline(const QQuickItem& item)
{
    const QRectF box = item.boundingRect();
    const double radius = std::clamp(item.property("radius").toDouble(), 0.0, std::min(box.width(), box.height()) / 2);
    const QColor fill = item.property("color").value<QColor>();
    const QVariant gradient = item.property("gradient");
    const bool filled = fill.alpha() > 0 || (gradient.isValid() && !gradient.isNull()
                                             && gradient.toString() != QLatin1String("undefined"));
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(box, radius, radius);
    if (filled)
        return path;
    const auto* border = item.property("border").value<QObject*>();
    const double width = border ? border->property("width").toDouble() : 0;
    const QColor edge = border ? border->property("color").value<QColor>() : QColor();
    if (width <= 0 || edge.alpha() == 0)
        return {};
    // A clear rectangle with a border: only the ring.
    const QRectF inner = box.adjusted(width, width, -width, -width);
    if (inner.isValid()) {
        const double innerRadius = std::max(radius - width, 0.0);
        path.addRoundedRect(inner, innerRadius, innerRadius);
    }
    return path;
}

struct Walk {
    DrawnRegion::Cache* cache;
    QRegion region;

    void addPath(const QQuickItem* item, const QPainterPath& path, const QTransform& transform, const QRect& clip)
    {
        region += cache ? cache->find(item, path, transform, clip) : DrawnRegion::ofPath(transform.map(path), clip);
    }
};

void collect(QQuickItem* item, double opacity, const QRect& clip, Walk& walk)
{
    opacity *= item->opacity();
    if (!item->isVisible() || opacity < DrawnRegion::shownOpacity)
        return;
    bool ok = false;
    const QTransform toWindow = item->itemTransform(nullptr, &ok);
    if (!ok)
        return;
    if (item->flags() & QQuickItem::ItemHasContents) {
        if (const auto* outline = dynamic_cast<const DrawnOutline*>(item)) {
            walk.addPath(item, outline->drawnOutline(), toWindow, clip);
        } else if (item->inherits("QQuickRectangle")) {
            const QPainterPath path = rectangleOutline(*item);
            // A plain square box needs no drawing to find its pixels.
            if (path.elementCount() == 5 && axisAligned(toWindow))
                walk.region += centres(toWindow.mapRect(path.boundingRect())) & clip;
            else if (!path.isEmpty())
                walk.addPath(item, path, toWindow, clip);
        } else {
            walk.region += centres(toWindow.mapRect(item->boundingRect())) & clip;
        }
    }
    QRect inner = clip;
    if (item->clip())
        inner &= centres(toWindow.mapRect(item->clipRect()));
    if (inner.isEmpty())
        return;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        collect(child, opacity, inner, walk);
}

} // namespace

QRegion DrawnRegion::Cache::find(const QQuickItem* item, const QPainterPath& path, const QTransform& transform,
                                  const QRect& clip)
{
    auto it = m_entries.find(item);
    if (it == m_entries.end() || it->path != path || it->transform != transform || it->clip != clip)
        it = m_entries.insert(item, Entry{path, transform, clip, ofPath(transform.map(path), clip)});
    it->used = true;
    return it->region;
}

void DrawnRegion::Cache::sweep()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->used) {
            it = m_entries.erase(it);
        } else {
            it->used = false;
            ++it;
        }
    }
}

QRegion DrawnRegion::of(QQuickItem* root, const QRect& window, Cache* cache)
{
    Walk walk{cache, {}};
    if (root)
        collect(root, 1.0, window, walk);
    if (cache)
        cache->sweep();
    return walk.region;
}

QRegion DrawnRegion::ofPath(const QPainterPath& path, const QRect& clip)
{
    const QRect box = path.boundingRect().toAlignedRect() & clip;
    if (box.isEmpty())
        return {};
    QImage mask(box.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.translate(-box.topLeft());
        painter.fillPath(path, Qt::black);
    }
    // Row runs, rows with the same runs as the row above join its band.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> runs, above;
    size_t band = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        runs.clear();
        for (int x = 0; x < mask.width();) {
            if (row[x] < 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < mask.width() && row[x] >= 128)
                ++x;
            runs.emplace_back(start, x);
        }
        if (!runs.empty() && runs == above) {
            for (size_t i = band; i < rects.size(); ++i)
                rects[i].setHeight(rects[i].height() + 1);
            continue;
        }
        band = rects.size();
        for (const auto& [start, end] : runs)
            rects.emplace_back(box.x() + start, box.y() + y, end - start, 1);
        above = runs;
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace vimsel
