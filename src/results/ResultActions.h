#pragma once

#include "jobs/Job.h"
#include "kit/surface/SettingsNavigation.h"

#include <functional>

namespace vimsel {

class ResultDeckService;
class SkillResearch;

// The one main action of a finished job, shared by the job-finished
// notice, the result cards and the job page: run it again, sign in, open
// the skills or research again, or open its page or its output; then put
// the result away. Also the open button's title and the checklist text.
class ResultActions {
public:
    struct Hooks {
        // The job's page window; empty until there is one, when the job's
        // output opens instead.
        std::function<void(const QUuid& job)> openJobPage;
        std::function<void(SettingsNavigation::Tab tab)> showSettings;
        SkillResearch* research = nullptr;
    };

    ResultActions(ResultDeckService& deck, Hooks hooks);

    // The page when the folder holds "page.md", else the output; then put away.
    void openResult(const Job& job, const std::function<void()>& then = {});
    // The main action; `then` runs where it brought something up.
    void primaryAction(const Job& job, const std::function<void()>& then = {});
    // The job's page window, else its output.
    void openJobPage(const Job& job);
    QString actionTitle(const Job& job) const;
    static QString progressText(const Job& job);
    SkillResearch* research() const { return m_hooks.research; }
    void showSettings(SettingsNavigation::Tab tab) const;

private:
    ResultDeckService& m_deck;
    Hooks m_hooks;
};

} // namespace vimsel
