#pragma once

#include "platform/AccessibilityTree.h"
#include "platform/WindowList.h"
#include "screen/api/ScreenElement.h"

#include <QList>
#include <QRectF>
#include <QSet>

#include <functional>
#include <mutex>

namespace vimsel {

// The numbered elements of another application's focused window and the
// windows on screen. Synchronous and bounded by the budget (plus about one
// message time-out); any thread but the main one.
class ScreenElementReader {
public:
    // Waits on the calling thread (a browser's first switch-on).
    using Pause = std::function<void(double seconds)>;

    static constexpr int maxVisited = 12000;
    static constexpr double messageTimeout = 0.2;
    static constexpr double switchPause = 0.4;
    static constexpr double switchGrace = 0.5;

    ScreenElementReader(platform::AccessibilityTree& tree, platform::WindowList& windows, Pause pause = {});

    QList<ScreenElement> read(qint64 pid, int limit, const QRectF& in, double budget);
    QList<ScreenElement> windowsOnScreen(int limit, const QRectF& in);

    // Turns the desktop's accessibility switch on for a browser that needs
    // it before its pages show; true when this process was switched on just
    // now (after a pause), so that the caller grants extra time.
    bool enableBrowserAccessibility(qint64 pid);

    // The app id of the process's windows; empty when it has none.
    QString appID(qint64 pid);

    // The elements one walk gives, in walk order, before trimming.
    static QList<ScreenElement> elementsOf(const platform::AccessibilityTree::Walk& walk, const QRectF& in);

    // The browsers' ids before their Linux ids (through AppIds).
    static const QStringList& chromiumBrowsers();

private:
    platform::AccessibilityTree& m_tree;
    platform::WindowList& m_windows;
    Pause m_pause;
    std::mutex m_switchedLock;
    QSet<qint64> m_switched; // guarded by m_switchedLock
};

} // namespace vimsel
