#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace vimsel::test {

// Whether the controls a user clicks (buttons, switches, pickers, spin
// boxes, click areas) are where the user can reach them: inside the window,
// inside every filled shape around them (a card, a row's block) and every
// clipping ancestor, and under nothing else that draws or takes clicks.
class ControlsInView {
public:
    // True for the items a user clicks.
    static bool isControl(const QQuickItem* item)
    {
        if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox")
            || item->inherits("QQuickSpinBox") || item->inherits("QQuickSlider"))
            return true;
        return item->inherits("QQuickMouseArea") && item->isEnabled();
    }

    // Drawn: visible all the way up, at some opacity, of some size.
    static bool isShown(const QQuickItem* item)
    {
        for (const QQuickItem* at = item; at; at = at->parentItem()) {
            if (!at->isVisible() || at->opacity() <= 0.01)
                return false;
        }
        return item->width() > 0 && item->height() > 0;
    }

    // Every shown control under `root`, in paint order; a control inside
    // another (a switch's handle) counts as part of that one.
    static QList<QQuickItem*> controls(QQuickItem* root)
    {
        QList<QQuickItem*> found;
        collect(root, found);
        return found;
    }

    // The rectangle of `item` in the window.
    static QRectF sceneRect(const QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // The part of the scene `item` can show itself in: the window cut by
    // every clipping ancestor.
    static QRectF visibleArea(const QQuickItem* item)
    {
        const QQuickWindow* window = item->window();
        QRectF area(0, 0, window->width(), window->height());
        for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
            if (at->clip())
                area &= sceneRect(at);
        }
        return area;
    }

    // What is wrong with where `control` is; empty when nothing is. Checked
    // while the control is meant to be in view (scrolled to).
    static QString problem(QQuickItem* control)
    {
        const QRectF rect = sceneRect(control).adjusted(0.5, 0.5, -0.5, -0.5);
        const QRectF window(0, 0, control->window()->width(), control->window()->height());
        if (!window.contains(rect))
            return QStringLiteral("outside the window");
        if (!visibleArea(control).contains(rect))
            return QStringLiteral("cut off by a clipping item");
        for (const QQuickItem* at = control->parentItem(); at; at = at->parentItem()) {
            if (isFilledShape(at) && !sceneRect(at).adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect))
                return QStringLiteral("sticks out of its ") + describe(at);
        }
        // The middle and the points halfway to the corners.
        const QList<QPointF> points{rect.center(),
                                    (rect.center() + rect.topLeft()) / 2,
                                    (rect.center() + rect.topRight()) / 2,
                                    (rect.center() + rect.bottomLeft()) / 2,
                                    (rect.center() + rect.bottomRight()) / 2};
        for (const QPointF& point : points) {
            if (const QQuickItem* over = coverAt(control, point))
                return QStringLiteral("covered by ") + describe(over);
        }
        return {};
    }

    // The control and the items around it, for a failure message.
    static QString describe(const QQuickItem* item)
    {
        QStringList names;
        for (const QQuickItem* at = item; at && names.size() < 4; at = at->parentItem()) {
            const QString name = at->objectName();
            names << (name.isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : name);
        }
        const QRectF rect = sceneRect(item);
        return names.join(QStringLiteral(" in ")) + QStringLiteral(" at %1,%2 %3×%4")
                                                         .arg(rect.x())
                                                         .arg(rect.y())
                                                         .arg(rect.width())
                                                         .arg(rect.height());
    }

private:
    static void collect(QQuickItem* item, QList<QQuickItem*>& found)
    {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        if (isControl(item) && isShown(item)) {
            found << item;
            return;
        }
        for (QQuickItem* child : paintOrder(item))
            collect(child, found);
    }

    static QList<QQuickItem*> paintOrder(const QQuickItem* item)
    {
        QList<QQuickItem*> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
        return children;
    }

    // A card, block or row background: a rectangle that is drawn filled or
    // framed, holding other items.
    static bool isFilledShape(const QQuickItem* item)
    {
        if (!item->inherits("QQuickRectangle") || item->childItems().isEmpty())
            return false;
        const QColor fill = item->property("color").value<QColor>();
        return fill.alpha() > 0;
    }

    // A rectangle with neither fill nor frame.
    static bool drawsNothing(const QQuickItem* item)
    {
        if (!item->inherits("QQuickRectangle") || item->property("color").value<QColor>().alpha() > 0)
            return false;
        const QObject* border = item->property("border").value<QObject*>();
        return !border || border->property("width").toReal() <= 0;
    }

    static bool inside(const QQuickItem* item, const QQuickItem* ancestor)
    {
        for (const QQuickItem* at = item; at; at = at->parentItem()) {
            if (at == ancestor)
                return true;
        }
        return false;
    }

    // The last item painted at `point` that draws or takes clicks, when it
    // is neither the control, in it, nor around it.
    static const QQuickItem* coverAt(const QQuickItem* control, QPointF point)
    {
        const QQuickItem* top = nullptr;
        bool past = false;
        walk(control->window()->contentItem(), control, point, past, top);
        return top;
    }

    static void walk(const QQuickItem* item, const QQuickItem* control, QPointF point, bool& past,
                     const QQuickItem*& top)
    {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        if (item->clip() && !sceneRect(item).contains(point))
            return;
        if (item == control) {
            past = true;
            return;
        }
        const bool drawsOrClicks =
            item->flags().testFlag(QQuickItem::ItemHasContents) || item->acceptedMouseButtons() != Qt::NoButton;
        if (past && drawsOrClicks && !drawsNothing(item) && !inside(control, item) && sceneRect(item).contains(point))
            top = item;
        for (const QQuickItem* child : paintOrder(item))
            walk(child, control, point, past, top);
    }
};

} // namespace vimsel::test
