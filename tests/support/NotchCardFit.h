#pragma once

#include "kit/surface/NotchCardPanel.h"

#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace vimsel::test {

// Whether `item` or one below it is a card of the notch card kit.
inline bool drawsNotchCard(const QQuickItem* item)
{
    if (QByteArray(item->metaObject()->className()).startsWith("NotchCard_QMLTYPE"))
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem* child) { return drawsNotchCard(child); });
}

// The box of what `item`'s shown children draw, in `item`'s coordinates.
inline QRectF shownChildrenBox(const QQuickItem* item)
{
    QRectF box;
    for (const QQuickItem* child : item->childItems())
        if (child->isVisible() && child->opacity() > 0)
            box |= QRectF(child->position(), child->size());
    return box;
}

// A card panel is exactly as large as what its view draws, and that is a
// card of the kit: the view gives its size implicitly, so the stack's
// fitting size is the card's.
inline void verifyPanelFitsItsCard(NotchCardPanel& panel)
{
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    QQuickItem* root = panel.card();
    QVERIFY(root);
    QVERIFY2(drawsNotchCard(root), "the view draws no card of the kit");
    const QSizeF fit = panel.fittingSize();
    QVERIFY2(!fit.isEmpty(), "the view has no implicit size");
    panel.resize(fit.toSize());
    QCOMPARE(QSizeF(panel.size()), fit);
    const QRectF drawn = shownChildrenBox(root);
    QCOMPARE(QSizeF(std::ceil(drawn.right()), std::ceil(drawn.bottom())), fit);
}

} // namespace vimsel::test
