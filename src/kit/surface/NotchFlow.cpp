/*
 * A Qt Quick item that positions its visible children with FlowRows. Whatever can alter the rows
 * only calls polish(), and Qt then runs updatePolish() once before the next frame, however many
 * changes came in. That pass measures the children, publishes the implicit size and sets each
 * child's frame.
 */
#include "kit/surface/NotchFlow.h"

#include "kit/surface/FlowRows.h"

#include <limits>

namespace vimsel {

NotchFlow::NotchFlow(QQuickItem* parent)
    : QQuickItem(parent)
{
}

void NotchFlow::setSpacing(double spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    polish();
}

void NotchFlow::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange) {
        // The layout rests on the children's implicit sizes, so each child's changes have to ask
        // for a new pass.
        connect(data.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    }
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
}

void NotchFlow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height has no part in the wrapping. Ignoring it also keeps the implicit height set by
    // updatePolish() from asking for another pass.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void NotchFlow::updatePolish()
{
    QList<QQuickItem*> items;
    QList<QSizeF> sizes;
    for (QQuickItem* child : childItems()) {
        // Hidden children take neither room nor spacing; visibleChanged brings them back in.
        if (!child->isVisible())
            continue;
        items.append(child);
        // The implicit size is read because the actual one is overwritten at the end of this pass.
        sizes.append(QSizeF(child->implicitWidth(), child->implicitHeight()));
    }
    const bool open = !widthValid() && width() <= 0;
    const double proposed = open ? std::numeric_limits<double>::infinity() : width();
    const QSizeF measured = FlowRows::measure(sizes, m_spacing, proposed);
    setImplicitSize(measured.width(), measured.height());
    // The bounds have no height, since place() uses only their top left corner and width.
    const QList<QRectF> frames =
        FlowRows::place(sizes, m_spacing, QRectF(0, 0, open ? measured.width() : width(), 0));
    // Both lists hold only the visible children, in the same order, so one index serves both.
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i]->setPosition(frames[i].topLeft());
        items[i]->setSize(frames[i].size());
    }
}

} // namespace vimsel
