#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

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

} // namespace vimsel::test
