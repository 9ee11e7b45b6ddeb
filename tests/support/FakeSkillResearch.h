#pragma once

#include "connectors/api/SkillResearch.h"

#include <QHash>
#include <QList>

namespace vimsel::test {

// Research jobs the test names, and whether a new research may start.
class FakeSkillResearch final : public SkillResearch {
public:
    QHash<QUuid, Outcome> outcomes;
    bool starts = true;
    QList<QUuid> researched;
    QStringList ideas;
    std::optional<QString> caption;

    void start() override {}
    bool research(const QString& idea) override
    {
        ideas.append(idea);
        return starts;
    }
    std::optional<Outcome> outcome(const QUuid& job) const override
    {
        return outcomes.contains(job) ? std::optional(outcomes.value(job)) : std::nullopt;
    }
    bool researchAgain(const QUuid& job) override
    {
        researched.append(job);
        return starts;
    }
    std::optional<QString> talkShortcutCaption() const override { return caption; }
};

} // namespace vimsel::test
