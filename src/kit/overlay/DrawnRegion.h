#pragma once

#include <QHash>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

class QQuickItem;

namespace vimsel {

// Where a window's items draw, in whole window pixels (a pixel counts when
// its centre is covered). Shown items only: an item or subtree at under
// half opacity draws nothing worth keeping, clipping items cut their
// children. An item says what it draws by its kind: a `DrawnOutline` by
// that outline, a rectangle by its rounded fill (or its border ring when
// clear), any other item with content by its box.
class DrawnRegion {
public:
    static constexpr double shownOpacity = 0.5;

    // Regions of outlines already found, kept from one frame to the next
    // while an item's outline, place and clip stay the same.
    class Cache {
    public:
        QRegion find(const QQuickItem* item, const QPainterPath& path, const QTransform& transform, const QRect& clip);
        // Forgets the items not asked about since the last sweep.
        void sweep();

    private:
        struct Entry {
            QPainterPath path;
            QTransform transform;
            QRect clip;
            QRegion region;
            bool used = true;
        };
        QHash<const QQuickItem*, Entry> m_entries;
    };

    static QRegion of(QQuickItem* root, const QRect& window, Cache* cache = nullptr);
    // The pixels whose centres `path` covers, inside `clip`.
    static QRegion ofPath(const QPainterPath& path, const QRect& clip);
};

} // namespace vimsel
