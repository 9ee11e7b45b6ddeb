#pragma once

#include "connectors/api/SkillResearch.h"
#include "store/Skill.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

namespace vimsel {

class BackgroundJobs;
class CompanionCursor;
class Preferences;
class SoundCues;
class Store;
struct Job;

// Skill research: a background job reads the official documentation of an
// idea and writes output/skill.md; when the job ends, the file becomes one
// of the user's skills, switched on. Pending jobs and outcomes live in the
// preferences, so research started before a restart is settled after it.
// Main thread.
class SkillResearcher final : public QObject, public SkillResearch {
    Q_OBJECT

public:
    static constexpr qsizetype ideaLimit = 300;
    static constexpr qsizetype titleLimit = 40;
    static constexpr qsizetype bubbleLimit = 30;
    static constexpr qsizetype nameLimit = 60;
    static constexpr qsizetype instructionsLimit = 12000;
    static constexpr int maxOutcomes = 30;
    static constexpr int maxSources = 999;
    static constexpr qint64 fileLimit = 1024 * 1024;

    struct Services {
        BackgroundJobs* jobs = nullptr;
        Store* store = nullptr;
        Preferences* preferences = nullptr;
        CompanionCursor* companion = nullptr;
        SoundCues* cues = nullptr;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    explicit SkillResearcher(Services services, QObject* parent = nullptr);

    void start() override;
    bool research(const QString& idea) override;
    std::optional<Outcome> outcome(const QUuid& job) const override;
    bool researchAgain(const QUuid& job) override;
    std::optional<QString> talkShortcutCaption() const override;

    // The job's brief for an idea.
    static QString brief(const QString& idea);
    // The distinct https links of a skill file, at most 999.
    static int countSources(const QString& text);

Q_SIGNALS:
    void outcomeRecorded(const QUuid& job);

private:
    void settle();
    void settleDone(const Job& job, const QString& idea);
    // The user's skills named like `skill`, kept as skill files in the job's
    // output/ first; false when one could not be kept (nothing is removed).
    bool keepReplaced(const QString& output, const Skill& skill);
    void addSkill(const Skill& skill, const QString& output);
    void record(const QUuid& job, const QString& idea, const std::optional<QString>& skill, int sources);
    QVariantMap pending() const;
    void removePending(const QUuid& job);
    void bubble(const QString& text);

    Services m_services;
    bool m_watching = false;
};

} // namespace vimsel
