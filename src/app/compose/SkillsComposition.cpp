#include "app/compose/SkillsComposition.h"

#include "connectors/SkillGuidance.h"
#include "connectors/SkillResearcher.h"
#include "store/Preferences.h"
#include "store/Store.h"

namespace vimsel {

SkillsComposition::SkillsComposition(const Needs& needs)
    : m_guidance(std::make_unique<SkillGuidance>(needs.accessibility, needs.frontApps))
{
    SkillResearcher::Services research;
    research.jobs = &needs.jobs;
    research.store = &Store::shared();
    research.preferences = &Preferences::shared();
    research.companion = &needs.companion;
    research.cues = &needs.cues;
    m_research = std::make_unique<SkillResearcher>(research);
}

SkillsComposition::~SkillsComposition() = default;

QCoro::Task<QString> SkillsComposition::guidance(Skill::Use use, std::optional<QString> appID) const
{
    return m_guidance->guidance(use, std::move(appID), Store::shared().settings());
}

SkillResearch& SkillsComposition::research()
{
    return *m_research;
}

void SkillsComposition::provide(AppServices& s)
{
    s.connectors.skillResearch = m_research.get();
}

} // namespace vimsel
