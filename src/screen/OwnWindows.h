#pragma once

#include <QList>
#include <QRectF>
#include <QSet>

class QWindow;

namespace vimsel {

// Which of our own windows are real content the user may be looking at:
// every normal window, and raised ones only with the property
// "vimsel.realWindow" set. Overlays, cards and panels are not. Main thread.
class OwnWindows {
public:
    // The X window ids of those windows (created ones only).
    static QSet<quint64> numbers(const QList<QWindow*>& windows);
    static QSet<quint64> numbers();
    // Whether a visible window marked real lies over `in`.
    static bool realWindowVisible(const QList<QWindow*>& windows, const QRectF& in);
    static bool realWindowVisible(const QRectF& in);

    static bool isReal(const QWindow& window);
    static bool isNormalLevel(const QWindow& window);
};

} // namespace vimsel
