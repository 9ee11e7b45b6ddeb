/*
 * Finds the window that shows a call and answers questions about it while it is filmed.
 * findTarget() lists the windows, lets bestWindow() score them through classify(), and adds the
 * display and, for a browser, the crop to the page. The choices themselves are static functions
 * over data already read, while the member functions do the reading off the main thread. The tasks
 * they start capture pointers to the platform services instead of the finder, so those services
 * must outlive any read in flight.
 */
#include "meetings/CallWindowFinder.h"

#include "kit/OffMainThread.h"
#include "platform/AppIds.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <cmath>

namespace vimsel {

namespace {

using Window = platform::WindowList::Window;
using Node = platform::AccessibilityTree::Node;

const QString googleMeet = QStringLiteral("Google Meet");
const QString microsoftTeams = QStringLiteral("Microsoft Teams");

bool contains(const QString& text, const char* word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

bool namesMeetingOrCall(const QString& title)
{
    return contains(title, "meeting") || contains(title, "call");
}

struct Row {
    // The service's name as bestWindow() compares it with the hint, so both must be spelled alike:
    // "Zoom", not a bundle id.
    QString app;
    int score = 0;
    bool isBrowser = false;
};

// The service a window shows and its base score; none when it shows no call.
std::optional<Row> classify(const QString& appID, const QString& title)
{
    using platform::AppIds;
    // A browser is judged by its title alone and shows no call without a match, whereas Zoom and
    // Teams windows count under any title.
    if (AppIds::isBrowser(appID)) {
        if (CallWindowFinder::isMeetTitle(title))
            return Row{googleMeet, 100, true};
        if (CallWindowFinder::isTeamsMeetingTitle(title))
            return Row{microsoftTeams, 90, true};
        return std::nullopt;
    }
    if (AppIds::matches(appID, QStringLiteral("us.zoom.xos"))) {
        const bool meeting = contains(title, "Zoom Meeting") || contains(title, "Zoom Webinar");
        // The low score is a fallback for a Zoom window that does not name a meeting. Even hinted
        // and visible it reaches 30 + 20 + 5 = 55, below the 80 of a hidden Slack huddle, the
        // lowest score a matching title gives.
        return Row{QStringLiteral("Zoom"), meeting ? 100 : 30, false};
    }
    if (AppIds::matches(appID, QStringLiteral("com.microsoft.teams2"))
        || AppIds::matches(appID, QStringLiteral("com.microsoft.teams")))
        return Row{microsoftTeams, namesMeetingOrCall(title) ? 90 : 25, false};
    // Slack gets no such fallback: its ordinary windows say nothing about a call.
    if (AppIds::matches(appID, QStringLiteral("com.tinyspeck.slackmacgap")) && contains(title, "huddle"))
        return Row{QStringLiteral("Slack"), 80, false};
    return std::nullopt;
}

// A sharing indicator's words, by the owner they belong to.
bool isSharingIndicator(const Window& window)
{
    // Lowered once here because the search below is case-sensitive and its words are all in lower
    // case.
    const QString name = window.title.toLower();
    const QString owner = window.ownerName.toLower();
    const auto has = [](const QString& text, const char* words) { return text.contains(QLatin1String(words)); };
    // A browser's title is its page's: only a small window of it (the
    // sharing bar) can be an indicator.
    const bool pageTitle = platform::AppIds::isBrowser(window.appID) && window.bounds.height() > 240;
    if (!pageTitle
        && (has(name, "is sharing your screen") || has(name, "is sharing a window") || has(name, "is sharing this tab")
            || has(name, "is sharing a tab")))
        return true;
    if (has(owner, "zoom") && (has(name, "share toolbar") || has(name, "share statusbar")))
        return true;
    return has(owner, "teams")
        && (has(name, "sharing control bar") || has(name, "you're presenting") || has(name, "you are presenting"));
}

bool isWebArea(const Node& node)
{
    // The size limits leave out small embedded pages. A node without a frame fails too, which lets
    // cropIn() use the frame unchecked.
    return node.role == QLatin1String("AXWebArea") && node.frame && node.frame->width() > 200
        && node.frame->height() > 150;
}

} // namespace

CallWindowFinder::CallWindowFinder(const Services& services)
    : m_services(services)
{
}

bool CallWindowFinder::isMeetTitle(const QString& title)
{
    // A meeting code such as "abc-defg-hij" marks a Meet tab whose title has no other sign of it.
    // Capital letters do not match.
    static const QRegularExpression code(QStringLiteral("\\b[a-z]{3}-[a-z]{4}-[a-z]{3}\\b"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return title.startsWith(QStringLiteral("Meet -")) || title.startsWith(QStringLiteral("Meet \u2013"))
        || contains(title, "Google Meet") || code.match(title).hasMatch();
}

bool CallWindowFinder::isTeamsMeetingTitle(const QString& title)
{
    return contains(title, "Microsoft Teams") && namesMeetingOrCall(title);
}

std::optional<CallWindowFinder::Choice> CallWindowFinder::bestWindow(const std::vector<Window>& windows,
                                                                     const std::optional<QString>& appHint)
{
    std::optional<Choice> best;
    for (const Window& window : windows) {
        // Drops windows outside the normal layer, small ones such as toolbars, and those without a
        // known app. A window of exactly 320 by 240 is dropped as well.
        if (window.layer != 0 || window.bounds.width() <= 320 || window.bounds.height() <= 240 || window.appID.isEmpty())
            continue;
        const std::optional<Row> row = classify(window.appID, window.title);
        if (!row)
            continue;
        // The hint can outweigh the service: a visible Meet tab has 100 + 5 = 105, a visible Teams
        // meeting that was hinted 90 + 20 + 5 = 115. Without a hint the comparison is false for
        // every row.
        const int score = row->score + (appHint == row->app ? 20 : 0) + (window.hidden ? 0 : 5);
        const auto area = [](const Window& w) { return qint64(w.bounds.width()) * w.bounds.height(); };
        // Equal scores go to the larger window, and equal areas to the one listed first. The area
        // is computed in 64 bits so that large bounds cannot overflow.
        if (!best || score > best->score || (score == best->score && area(window) > area(best->window)))
            best = Choice{window, row->isBrowser, row->app, score};
    }
    return best;
}

quint32 CallWindowFinder::displayOf(const QRect& frame, const std::vector<platform::DisplayList::Display>& displays)
{
    if (displays.empty())
        return 0;
    // The centre decides for a window across two displays: at x 1800 and 400 wide its centre is at
    // 2000, on a second display that begins at 1920. If no display holds the centre, the first one
    // is taken; 0 means there are no displays.
    const QPointF centre = QRectF(frame).center();
    for (const platform::DisplayList::Display& display : displays) {
        if (QRectF(display.bounds).contains(centre))
            return display.id;
    }
    return displays.front().id;
}

bool CallWindowFinder::presentingIn(const std::vector<Window>& windows)
{
    return std::any_of(windows.begin(), windows.end(),
                       [](const Window& window) { return !window.hidden && isSharingIndicator(window); });
}

std::optional<QRectF> CallWindowFinder::cropIn(const platform::AccessibilityTree::Walk& walk, const QRect& windowFrame)
{
    // The first web area in the walk's order is taken. Its frame is moved from screen to window
    // coordinates and cut to the window: a page at (100, 130), 1200 by 720, in a window at (100,
    // 50), 1200 by 800, gives (0, 80, 1200, 720).
    for (const Node& node : walk.nodes) {
        if (isWebArea(node))
            return node.frame->translated(-QPointF(windowFrame.topLeft()))
                .intersected(QRectF(0, 0, windowFrame.width(), windowFrame.height()));
    }
    return std::nullopt;
}

QCoro::Task<std::optional<CallWindowFinder::Target>> CallWindowFinder::findTarget(std::optional<QString> appHint)
{
    // The finder may be destroyed during the waits below, so from here on only this copy is used
    // and no member. The crop is therefore read through a temporary finder, which lives until its
    // wait is over.
    const Services services = m_services;
    platform::WindowList* list = &services.windows;
    QCoro::Task<std::vector<Window>> listing = offMainThread<std::vector<Window>>([list] { return list->allWindows(false); });
    const std::vector<Window> windows = co_await std::move(listing);
    const std::optional<Choice> best = bestWindow(windows, appHint);
    if (!best)
        co_return std::nullopt;
    Target target{best->window, best->isBrowser, std::nullopt,
                  displayOf(best->window.bounds, services.displays.displays()), best->app};
    // Only a browser has tabs and an address bar around the call to cut away. Without a process id
    // its tree cannot be walked, and the crop stays empty.
    if (best->isBrowser && best->window.pid > 0)
        target.crop = co_await CallWindowFinder(services).webAreaCrop(best->window.pid, best->window.bounds);
    co_return target;
}

QCoro::Task<std::optional<QString>> CallWindowFinder::windowTitle(quint64 id)
{
    platform::WindowList* list = &m_services.windows;
    return offMainThread<std::optional<QString>>([list, id] { return list->windowTitle(id); });
}

QCoro::Task<bool> CallWindowFinder::someoneIsPresenting()
{
    platform::WindowList* list = &m_services.windows;
    return offMainThread<bool>([list] { return presentingIn(list->allWindows(true)); });
}

QCoro::Task<std::optional<QRectF>> CallWindowFinder::webAreaCrop(qint64 pid, QRect windowFrame)
{
    platform::AccessibilityTree* tree = &m_services.accessibility;
    return offMainThread<std::optional<QRectF>>([tree, pid, windowFrame] {
        platform::AccessibilityTree::WalkLimits limits;
        limits.maxVisited = 600;
        // Role and frame are all that the two tests, atWindow and isWebArea, look at.
        limits.fields = platform::AccessibilityTree::Field::role | platform::AccessibilityTree::Field::frame;
        // A browser that stopped answering gives up the crop, not the video.
        limits.deadline = QDeadlineTimer(3000);
        // The window is recognised by its top left corner, with less than 4 of difference allowed
        // on each axis: for a window at x 100, a frame at 103 matches and one at 104 does not.
        const auto atWindow = [windowFrame](const Node& window) {
            return window.frame && std::abs(window.frame->x() - windowFrame.x()) < 4
                && std::abs(window.frame->y() - windowFrame.y()) < 4;
        };
        return cropIn(tree->walkWindow(pid, atWindow, isWebArea, limits), windowFrame);
    });
}

} // namespace vimsel
