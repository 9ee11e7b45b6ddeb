#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

namespace vimsel::test {

// Items of a drawn page by object name, through the visual tree (a
// repeater's items are not its QObject children).
inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

inline QList<QQuickItem*> findItems(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> out;
    if (!root)
        return out;
    if (root->objectName() == name)
        out.append(root);
    for (QQuickItem* child : root->childItems())
        out.append(findItems(child, name));
    return out;
}

inline bool shows(QQuickItem* item)
{
    for (QQuickItem* at = item; at; at = at->parentItem())
        if (!at->isVisible())
            return false;
    return item != nullptr;
}

inline QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

// The item's top-left in window coordinates.
inline QPointF windowPos(QQuickItem* item)
{
    return item->mapToScene(QPointF(0, 0));
}

inline QImage grab(QQuickWindow& window)
{
    QTest::qWait(1);
    return window.grabWindow();
}

// Whether two colours are within `tolerance` on every channel.
inline bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace vimsel::test
