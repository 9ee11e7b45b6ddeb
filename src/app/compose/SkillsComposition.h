#pragma once

#include "app/AppServices.h"
#include "store/Skill.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vimsel {

class BackgroundJobs;
class CompanionCursor;
class SkillGuidance;
class SkillResearcher;

namespace platform {
class AccessibilityTree;
class FrontApps;
} // namespace platform

// Skills: the guidance of the skills that fit the app and site in front,
// for Talk, agent and dictation prompts, and skill research through a
// background job. Built after the jobs, before the results that show the
// research outcomes.
class SkillsComposition {
public:
    struct Needs {
        platform::AccessibilityTree& accessibility;
        platform::FrontApps& frontApps;
        BackgroundJobs& jobs;
        CompanionCursor& companion;
        SoundCues& cues;
    };

    explicit SkillsComposition(const Needs& needs);
    ~SkillsComposition();

    // The guidance for a use in the app (the front one when none), over the
    // current settings.
    QCoro::Task<QString> guidance(Skill::Use use, std::optional<QString> appID) const;
    SkillResearch& research();

    // connectors.skillResearch
    void provide(AppServices& services);

private:
    std::unique_ptr<SkillGuidance> m_guidance;
    std::unique_ptr<SkillResearcher> m_research;
};

} // namespace vimsel
