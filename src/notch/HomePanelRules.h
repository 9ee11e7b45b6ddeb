#pragma once

#include "jobs/api/JobSnapshot.h"
#include "notch/api/HomePanel.h"
#include "store/HistoryEntry.h"

#include <QList>
#include <QRectF>

namespace vimsel {

// One screen as the home panel sees it, y-down global coordinates.
struct HomeScreen {
    QRectF frame;
    QRectF available;
    QRectF notch;
    // A camera housing; Linux screens have none.
    bool housing = false;
    bool operator==(const HomeScreen&) const = default;
};

// Sizes, places and lists of the home panel, from the values they read.
class HomePanelRules {
public:
    // Two columns while results wait (no brief showing) or jobs run.
    static bool wantsWide(HomePanel::Page page, bool morningShown, int deckCards, int runningJobs);
    static double width(HomePanel::Page page, bool wide, const HomeScreen& screen);
    // Hung from the screen's top edge, centred, at most 30 above the
    // bottom of the visible area.
    static QRectF frame(const HomeScreen& screen, double width, double height);
    // The first screen containing the point, else the first (main) one.
    static std::optional<HomeScreen> screenAt(const QList<HomeScreen>& screens, QPointF point);

    // The running jobs shown: at most three.
    static QList<JobSnapshot> shownWorkingJobs(const QList<JobSnapshot>& running);
    // The recently finished jobs not on the deck that finished within the
    // last 86,400 s, in their order.
    static QList<JobSnapshot> earlierJobs(const QList<JobSnapshot>& recentlyFinished, const QList<JobSnapshot>& deck,
                                          const QDateTime& now);
    // Fewer than 8 dictations in the history.
    static bool showsStarterHints(const QList<HistoryEntry>& history);
    // A done job with no "page.md" and at least one output opens its output;
    // every other job opens its page.
    static bool opensOutput(const JobSnapshot& job, bool hasPage);
};

} // namespace vimsel
