#pragma once

#include <QGuiApplication>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <functional>

namespace vimsel::test {

// Items by name in the visual tree, the delegates of views and repeaters
// included (they are not QObject children of the view).
inline QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* item : root->childItems()) {
        if (item->objectName() == name)
            found << item;
        found << itemsNamed(item, name);
    }
    return found;
}

// The first item of that name in the visual tree, `root` included.
inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root || root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The first shown item named `objectName`, in any shown window of the
// application, for which `fits` holds (any, when it is not given).
inline QQuickItem* shownItem(const QString& objectName, const std::function<bool(QQuickItem&)>& fits = {})
{
    std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
        if (!item->isVisible())
            return nullptr;
        if (item->objectName() == objectName && (!fits || fits(*item)))
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = search(child))
                return found;
        return nullptr;
    };
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->isVisible())
            if (QQuickItem* found = search(quick->contentItem()))
                return found;
    }
    return nullptr;
}

} // namespace vimsel::test
