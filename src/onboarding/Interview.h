#pragma once

#include "cloud/CloudResult.h"
#include "cloud/CompletionRequest.h"
#include "onboarding/HeardWordsSlot.h"
#include "onboarding/StarterPlan.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class AssistantController;

namespace platform {
class Clock;
}

// The welcome interview: the assistant introduces itself and asks up to
// four questions, the AI's follow-ups or three fixed ones, then saves the
// answers as a memory line and asks for a starter plan. Main thread.
class Interview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the welcome flow")
    Q_PROPERTY(QVariantList bubbles READ bubbleList NOTIFY bubblesChanged)
    Q_PROPERTY(QVariantList visibleBubbles READ visibleBubbleList NOTIFY bubblesChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(QString savedMemory READ savedMemoryText NOTIFY savedMemoryChanged)
    Q_PROPERTY(bool planning READ planning NOTIFY planChanged)
    Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY typedChanged)

public:
    enum class Phase { setup, speaking, listening, thinking, done };
    Q_ENUM(Phase)

    struct Bubble {
        QUuid id;
        QString text;
        qsizetype revealed = 0; // characters of `text` shown
        bool mine = false;
        bool operator==(const Bubble&) const = default;
    };

    struct Exchange {
        QString question;
        QString answer;
    };

    struct Services {
        platform::Clock* clock = nullptr;
        std::function<QCoro::Task<CloudResult<QString>>(CompletionRequest)> complete;
        std::function<bool()> canUseAI;
        // The live assistant, none before it exists.
        std::function<AssistantController*()> assistant;
        HeardWordsSlot heard;
        std::function<bool()> memoryEnabled;
        std::function<void()> markInterviewDone;
        std::function<void(QString)> addProfileNote;
        std::function<void(QString)> log;
    };

    static constexpr int questionCount = 4;

    explicit Interview(Services services, QObject* parent = nullptr);
    ~Interview() override;

    // Begins once; later calls resume listening, or fetch again what a
    // halt interrupted.
    Q_INVOKABLE void start();
    // One answer, taken only while listening.
    void answer(const QString& words);
    Q_INVOKABLE void submitTyped();
    QCoro::Task<> makePlan();
    // The page was left: what runs stops, and nothing it finishes later
    // takes the heard words or moves the phase.
    void halt();
    // The answers and plan of a welcome closed before it was finished: an
    // interview with answers is over, its questions and answers shown.
    void restore(const QList<Exchange>& exchanges, const std::optional<StarterPlan>& plan);

    QString contextForAssistant() const;

    const QList<Bubble>& bubbles() const { return m_bubbles; }
    QList<Bubble> visibleBubbles() const;
    Phase phase() const { return m_phase; }
    bool offline() const { return m_offline; }
    const std::optional<QString>& savedMemory() const { return m_savedMemory; }
    bool planning() const { return m_planning; }
    const std::optional<StarterPlan>& plan() const { return m_plan; }
    const QList<Exchange>& exchanges() const { return m_exchanges; }
    QString pendingQuestion() const { return m_pendingQuestion; }
    qint64 answers() const { return m_answers; }
    QString typed() const { return m_typed; }
    void setTyped(const QString& typed);

    static QStringList openingLines();
    static QString systemPrompt();

Q_SIGNALS:
    void bubblesChanged();
    void phaseChanged();
    void offlineChanged();
    void savedMemoryChanged();
    void planChanged();
    void typedChanged();

private:
    struct Turn {
        QStringList lines;
        bool done = false;
    };

    QCoro::Task<> opening(int run);
    QCoro::Task<> advance(int run);
    // False when the run was halted while the lines were said.
    QCoro::Task<bool> say(QStringList lines, int run);
    QCoro::Task<Turn> nextTurn();
    QCoro::Task<> finish();
    Turn fallback() const;
    void listen();
    void setPhase(Phase phase);
    void setOffline(bool offline);
    void appendBubble(const QString& text, qsizetype revealed, bool mine);
    void setRevealed(qsizetype count, const QUuid& id);
    QVariantList bubbleList() const;
    QVariantList visibleBubbleList() const;
    QString savedMemoryText() const { return m_savedMemory.value_or(QString()); }
    bool current(int run) const { return run == m_run; }

    Services m_services;
    QList<Bubble> m_bubbles;
    Phase m_phase = Phase::setup;
    bool m_offline = false;
    std::optional<QString> m_savedMemory;
    bool m_planning = false;
    QString m_typed;
    std::optional<StarterPlan> m_plan;
    QList<Exchange> m_exchanges;
    QString m_pendingQuestion;
    qint64 m_answers = 0;
    bool m_started = false;
    // Each start or after-answer task runs under a number; a halt moves it.
    int m_run = 0;
    // Set by a halt: the line being spoken stops.
    std::shared_ptr<bool> m_cancelled = std::make_shared<bool>(false);
    // A halt caught the run while it fetched the next lines.
    bool m_fetchHalted = false;
};

} // namespace vimsel
