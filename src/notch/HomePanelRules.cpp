#include "notch/HomePanelRules.h"

#include <QSet>

#include <algorithm>

namespace vimsel {

bool HomePanelRules::wantsWide(HomePanel::Page page, bool morningShown, int deckCards, int runningJobs)
{
    if (page == HomePanel::Page::Settings)
        return false;
    if (!morningShown && deckCards > 0)
        return true;
    return runningJobs > 0;
}

double HomePanelRules::width(HomePanel::Page page, bool wide, const HomeScreen& screen)
{
    if (page == HomePanel::Page::Settings)
        return 560;
    if (wide)
        return 800;
    return screen.housing ? std::max(screen.notch.width() + 224, 480.0) : 480;
}

QRectF HomePanelRules::frame(const HomeScreen& screen, double width, double height)
{
    const double h = std::clamp(height, 0.0, std::max(0.0, screen.available.height() - 30));
    return {screen.frame.center().x() - width / 2, screen.frame.top(), width, h};
}

std::optional<HomeScreen> HomePanelRules::screenAt(const QList<HomeScreen>& screens, QPointF point)
{
    for (const HomeScreen& screen : screens) {
        if (screen.frame.contains(point))
            return screen;
    }
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

QList<JobSnapshot> HomePanelRules::shownWorkingJobs(const QList<JobSnapshot>& running)
{
    return running.size() >= 4 ? running.mid(0, 3) : running;
}

QList<JobSnapshot> HomePanelRules::earlierJobs(const QList<JobSnapshot>& recentlyFinished,
                                               const QList<JobSnapshot>& deck, const QDateTime& now)
{
    QSet<QUuid> onDeck;
    for (const JobSnapshot& job : deck)
        onDeck.insert(job.id);
    // Local time is converted once: each conversion reads the zone's rules.
    const qint64 since = now.toMSecsSinceEpoch() - 86'400'000;
    QList<JobSnapshot> earlier;
    for (const JobSnapshot& job : recentlyFinished) {
        const bool recent = job.finishedAt && job.finishedAt->toMSecsSinceEpoch() >= since;
        if (!onDeck.contains(job.id) && recent)
            earlier.append(job);
    }
    return earlier;
}

bool HomePanelRules::showsStarterHints(const QList<HistoryEntry>& history)
{
    const auto dictations =
        std::count_if(history.cbegin(), history.cend(),
                      [](const HistoryEntry& entry) { return entry.mode == DictationMode::dictation; });
    return dictations < 8;
}

bool HomePanelRules::opensOutput(const JobSnapshot& job, bool hasPage)
{
    return job.status == JobSnapshot::Status::done && !hasPage && !job.outputs.isEmpty();
}

} // namespace vimsel
