#pragma once

#include "kit/StartableService.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// Watches the skill-research jobs it started, and tells what each added.
class SkillResearch : public StartableService {
public:
    // What one research job gave: the skill it added, if any, and how many
    // pages it was built from.
    struct Outcome {
        std::optional<QString> skill;
        int sources = 0;
        bool operator==(const Outcome&) const = default;
    };

    // Starts a background job that researches the idea into a skill; false
    // when it could not (the caller says why).
    virtual bool research(const QString& idea)
    {
        (void)idea;
        return false;
    }
    // None when the job is not a research job.
    virtual std::optional<Outcome> outcome(const QUuid& job) const
    {
        (void)job;
        return std::nullopt;
    }
    // Starts a new research job for the same idea; false when it could not
    // (it tells the user itself).
    virtual bool researchAgain(const QUuid& job)
    {
        (void)job;
        return false;
    }
    // The caption of the first Talk shortcut, none without one.
    virtual std::optional<QString> talkShortcutCaption() const { return std::nullopt; }

    // "<skill> is now a skill, and it's on.", or that none came of it.
    static QString headline(const Outcome& outcome);
    // What it was built from and how to try it, or why nothing came of it.
    QString detail(const Outcome& outcome) const;
};

} // namespace vimsel
