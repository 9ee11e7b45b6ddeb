#pragma once

#include "platform/DisplayList.h"
#include "platform/FrontApps.h"
#include "platform/WindowList.h"
#include "screen/api/ScreenElement.h"

#include <QList>
#include <QPointF>
#include <QRect>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace vimsel {

// Which application and display a turn looks at, read from the window and
// display lists: plain functions of the lists they are given.
class ScreenTargets {
public:
    using App = platform::FrontApps::App;
    using Window = platform::WindowList::Window;
    using Display = platform::DisplayList::Display;

    // This program: its process, its app id and its real windows (job
    // pages, settings), which count where its panels never do.
    struct Own {
        qint64 pid = 0;
        QString appID;
        QSet<quint64> realWindows;
    };

    // The window's bounds when it is a normal window of `app`: its process,
    // layer 0, wider than 100.
    static std::optional<QRect> isNormalWindow(const Window& window, const App& app);
    static bool isWindow(const Window& window, const App& app, const QRect& within);

    static std::optional<App> frontAppOnDisplay(const QRect& display, const std::vector<Window>& windows,
                                                const Own& own);
    static std::optional<App> targetAppOnDisplay(const std::optional<App>& front, const QRect& display,
                                                 const std::vector<Window>& windows, const Own& own);
    static std::optional<QRect> displayShowingApp(const App& app, const std::vector<Window>& windows,
                                                  const std::vector<Display>& displays);
    // The bounds of the display holding `point`, else the main display's.
    static QRect displayAt(const std::optional<QPoint>& point, const std::vector<Display>& displays);

    // Which process a point of a reply belongs to: the first window entry
    // holding it, the default process just under the display's top edge,
    // the file manager when its element is under the point.
    static std::optional<qint64> windowOwnerAt(const QList<ScreenElement>& elements,
                                               const std::optional<QRectF>& display,
                                               std::optional<qint64> defaultPid, const QPointF& point,
                                               const std::function<std::optional<qint64>(QPointF)>& fileManagerAt);

private:
    static bool sameApp(const App& a, const App& b) { return a.appID == b.appID; }
};

} // namespace vimsel
