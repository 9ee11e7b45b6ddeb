#pragma once

#include "jobs/api/NoticeVoice.h"
#include "jobs/Job.h"
#include "kit/surface/NotchLife.h"
#include "platform/Clock.h"
#include "voice/api/SoundCues.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class NotchPresenter;
class ResultDeck;

// The job-finished notice: a card under the notch paged to the finished
// job's result, cued and traced, living 25 s unless the pointer rests on
// it, and driven by its own keys once clicked. It speaks a finished job's
// result; a result that asks the user something is shown in the cursor's
// bubble, cued, and spoken after a short pause while the assistant is idle.
class JobNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the jobs")
    Q_PROPERTY(bool up READ isUp NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QUrl deckView READ deckView CONSTANT)
    Q_PROPERTY(QObject* deck READ deckModel NOTIFY changed)

public:
    static constexpr int questionDelayMs = 900;
    static constexpr double cueVolume = 0.6;
    static constexpr double lifeSeconds = 25;
    static constexpr double afterHoverSeconds = 6;

    struct Outcome {
        QString outcome;
        std::optional<QString> question;
    };
    struct Hooks {
        std::function<bool()> speakAnswers;
        std::function<bool()> quietOnCalls;
        std::function<bool()> onCall;
        // The final "OUTCOME:" line of a summary.
        std::function<std::optional<Outcome>(const std::optional<QString>& summary)> parseOutcome;
        std::function<void(const QString& question)> showBubble;
        std::function<void(double volume)> playNeedsYou;
        std::function<bool()> assistantIdle;
        // The card's place, its cues and stroke.
        NotchPresenter* notch = nullptr;
        SoundCues* cues = nullptr;
        std::function<void(int times)> traceRim;
        // The result deck, and the view the notice shows it in: its URL,
        // and its model with the notice's job as the extra card, whose
        // `onOpen` runs once a card's action brought something up.
        ResultDeck* deck = nullptr;
        QUrl deckView;
        std::function<QObject*(const QUuid& extra, std::function<void()> onOpen, QObject* parent)> makeDeckView;
        // The read-aloud's pause; the system clock when none.
        platform::Clock* clock = nullptr;
    };
    // What the notice shows now.
    struct Shown {
        QUuid id;
        QString title;
    };

    JobNotice(NoticeVoice& voice, Hooks hooks, QObject* parent = nullptr);
    ~JobNotice() override;

    static QUrl view();
    QUrl deckView() const { return m_hooks.deckView; }
    QObject* deckModel() const { return m_deckModel; }

    void speakResult(const Job& job);
    bool hasQuestionVoice() const { return bool(m_questionVoice); }

    void show(const Job& job, bool speak);
    Q_INVOKABLE void dismiss();
    // A key the notice's card took (a Qt key code); true when it was used.
    Q_INVOKABLE bool handleKey(int key);
    std::optional<Shown> currentJob() const;

    bool isUp() const { return m_job.has_value(); }
    QString title() const;
    NotchLife* life() const { return m_life; }

Q_SIGNALS:
    void changed();

private:
    platform::Clock& clock() const;
    // Closes once the shown job's result was put away.
    void deckChanged();

    NoticeVoice& m_voice;
    Hooks m_hooks;
    std::optional<Job> m_job;
    QPointer<NotchLife> m_life;
    QPointer<QObject> m_deckModel;
    std::unique_ptr<platform::Clock::Timer> m_questionVoice;
};

} // namespace vimsel
