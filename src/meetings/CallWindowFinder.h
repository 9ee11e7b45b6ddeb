#pragma once

#include "platform/AccessibilityTree.h"
#include "platform/DisplayList.h"
#include "platform/WindowList.h"

#include <QCoroTask>
#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace vimsel {

// The look-ups the meeting video follows: which window is the call (by its
// application, title and size, scored), the display it sits on, the web
// page's part of a browser window, one window's current title, and whether
// a sharing indicator is on screen. Keeps no state; the reads run off the
// main thread.
class CallWindowFinder {
public:
    struct Services {
        platform::WindowList& windows;
        platform::DisplayList& displays;
        platform::AccessibilityTree& accessibility;
    };

    // The call's window.
    struct Target {
        platform::WindowList::Window window;
        // The call runs in a browser tab.
        bool isBrowser = false;
        // The web page inside the window, relative to its top-left corner.
        std::optional<QRectF> crop;
        quint32 displayID = 0;
        // "Google Meet", "Microsoft Teams", "Zoom" or "Slack".
        QString app;
        bool operator==(const Target&) const = default;
    };

    // A window that qualifies, before its display and crop are known.
    struct Choice {
        platform::WindowList::Window window;
        bool isBrowser = false;
        QString app;
        int score = 0;
        bool operator==(const Choice&) const = default;
    };

    explicit CallWindowFinder(const Services& services);

    // The best call window, or none.
    QCoro::Task<std::optional<Target>> findTarget(std::optional<QString> appHint);
    // The window's current title; none when it is gone or untitled.
    QCoro::Task<std::optional<QString>> windowTitle(quint64 id);
    // True while a sharing indicator is on screen.
    QCoro::Task<bool> someoneIsPresenting();
    // The web area of the process's window at `windowFrame`, relative to it.
    QCoro::Task<std::optional<QRectF>> webAreaCrop(qint64 pid, QRect windowFrame);

    // The rules, over what was read.
    static std::optional<Choice> bestWindow(const std::vector<platform::WindowList::Window>& windows,
                                            const std::optional<QString>& appHint);
    static quint32 displayOf(const QRect& frame, const std::vector<platform::DisplayList::Display>& displays);
    static bool presentingIn(const std::vector<platform::WindowList::Window>& windows);
    static std::optional<QRectF> cropIn(const platform::AccessibilityTree::Walk& walk, const QRect& windowFrame);
    static bool isMeetTitle(const QString& title);
    static bool isTeamsMeetingTitle(const QString& title);

private:
    Services m_services;
};

} // namespace vimsel
