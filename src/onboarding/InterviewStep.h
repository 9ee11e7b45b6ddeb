#pragma once

#include "cloud/CloudResult.h"
#include "cloud/CompletionRequest.h"
#include "onboarding/StarterPlan.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

// The setup interview page: four answers about the user's work, the
// starter plan the AI makes from them, the ticks on that plan and the step
// that adds what is ticked. Nothing is saved; the state lasts as long as
// the page. Main thread.
class InterviewStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the interview window")
    Q_PROPERTY(QStringList questions READ questions CONSTANT)
    Q_PROPERTY(QStringList examples READ examples CONSTANT)
    Q_PROPERTY(QStringList answers READ answers NOTIFY changed)
    Q_PROPERTY(bool planning READ planning NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString sentence READ sentence NOTIFY changed)
    Q_PROPERTY(QStringList caps READ caps NOTIFY changed)
    Q_PROPERTY(QString sentenceEnd READ sentenceEnd NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString editLink READ editLink NOTIFY changed)
    Q_PROPERTY(QString planButton READ planButtonName NOTIFY changed)
    Q_PROPERTY(QString planButtonTitle READ planButtonTitle NOTIFY changed)
    Q_PROPERTY(bool planButtonEnabled READ planButtonEnabled NOTIFY changed)
    Q_PROPERTY(QString footNote READ footNote NOTIFY changed)
    Q_PROPERTY(bool hasHelper READ hasHelper NOTIFY changed)
    Q_PROPERTY(QString helperTitle READ helperTitle NOTIFY changed)
    Q_PROPERTY(QString helperRole READ helperRole NOTIFY changed)
    Q_PROPERTY(bool helperOn READ helperOn NOTIFY changed)
    Q_PROPERTY(QVariantList skillRows READ skillRows NOTIFY changed)
    Q_PROPERTY(QStringList tasks READ tasks NOTIFY changed)
    Q_PROPERTY(bool showsTasks READ showsTasks NOTIFY changed)
    Q_PROPERTY(bool hasAdded READ hasAdded NOTIFY changed)
    Q_PROPERTY(QString addedLead READ addedLead NOTIFY changed)
    Q_PROPERTY(QString addedRest READ addedRest NOTIFY changed)
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY changed)
    Q_PROPERTY(QString failureLead READ failureLead CONSTANT)
    Q_PROPERTY(QString failureDetail READ failureDetail CONSTANT)

public:
    struct Services {
        std::function<QCoro::Task<CloudResult<QString>>(CompletionRequest)> complete;
        std::function<bool()> canUseAI;
        // True when the helper was saved.
        std::function<bool(const StarterPlan::NewHelper&)> addHelper;
        // True when a research job started.
        std::function<bool(const QString& skill)> researchSkill;
        std::function<void()> markInterviewDone;
        std::function<bool()> memoryEnabled;
        std::function<void(QString)> addProfileNote;
        // The key caps of the dictation trigger.
        std::function<QStringList()> triggerCaps;
    };

    struct Added {
        QString lead;
        QString rest;
        bool operator==(const Added&) const = default;
    };

    // What stands at the right of the bottom bar.
    enum class PlanButton { working, make, add };

    static constexpr int answerCount = 4;
    static constexpr int maxTokens = 1200;

    explicit InterviewStep(Services services, QObject* parent = nullptr);

    const Services& services() const { return m_services; }
    static QStringList questions();
    static QStringList examples();
    static QString failureLead() { return QStringLiteral("I couldn't make a plan just now."); }
    static QString failureDetail()
    {
        return QStringLiteral("Your answers are kept. Try again in a minute, or set this up later in Settings.");
    }

    const QStringList& answers() const { return m_answers; }
    Q_INVOKABLE void setAnswer(int index, const QString& text);
    bool planning() const { return m_planning; }
    const std::optional<StarterPlan>& plan() const { return m_plan; }
    bool hasPlan() const { return m_plan.has_value(); }
    const QSet<QString>& chosen() const { return m_chosen; }
    Q_INVOKABLE void setChosen(const QString& key, bool on);
    const std::optional<Added>& added() const { return m_added; }
    bool failed() const { return m_failed; }
    bool editing() const { return m_editing; }
    const QStringList& madeFrom() const { return m_madeFrom; }

    bool canMakePlan() const;
    // Starts a request; its answer lands here on the main thread.
    Q_INVOKABLE void makePlan();
    Q_INVOKABLE void addChosen();
    Q_INVOKABLE void toggleEditing();
    // The account may have signed in or out.
    void refresh() { Q_EMIT changed(); }

    QString title() const;
    // Without a plan the sentence goes on with the trigger's key caps and
    // its end: "… hold", the caps, "to say it.".
    QString sentence() const;
    QStringList caps() const;
    QString sentenceEnd() const;
    QString summary() const { return answersSummary(m_answers); }
    QString editLink() const;
    PlanButton planButton() const;
    QString planButtonTitle() const;
    bool planButtonEnabled() const;
    QString footNote() const;
    bool hasHelper() const { return m_plan && m_plan->helper; }
    QString helperTitle() const;
    QString helperRole() const;
    bool helperOn() const { return m_chosen.contains(StarterPlan::helperKey); }
    QVariantList skillRows() const;
    QStringList tasks() const { return m_plan ? m_plan->tasks : QStringList(); }
    bool showsTasks() const { return m_plan && !m_plan->tasks.isEmpty() && !m_editing; }
    bool hasAdded() const { return m_added.has_value(); }
    QString addedLead() const { return m_added ? m_added->lead : QString(); }
    QString addedRest() const { return m_added ? m_added->rest : QString(); }
    // "Couldn't save <name> to your helpers." after a save that failed.
    const QString& saveFailure() const { return m_saveFailure; }

    // The question and answer pairs sent for a plan.
    static QString userText(const QStringList& answers);
    static QString addButtonTitle(const StarterPlan& plan, const QSet<QString>& chosen);
    static std::optional<Added> addedMessage(const std::optional<QString>& helperName, int skills);
    static QString answersSummary(const QStringList& answers);
    // The first character upper-cased when it is a lower-case letter.
    static QString capitalizedFirst(const QString& text);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> request(QStringList answers);
    void fail();
    // The ticked skills, counted over the plan's list.
    int tickedSkills() const;
    bool helperTicked() const { return hasHelper() && helperOn(); }
    QString planButtonName() const;

    Services m_services;
    QStringList m_answers;
    bool m_planning = false;
    std::optional<StarterPlan> m_plan;
    QSet<QString> m_chosen;
    std::optional<Added> m_added;
    bool m_failed = false;
    bool m_editing = false;
    QStringList m_madeFrom;
    QString m_saveFailure;
};

} // namespace vimsel
