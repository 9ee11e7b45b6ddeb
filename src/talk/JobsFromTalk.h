#pragma once

#include "jobs/api/JobLoad.h"
#include "jobs/api/JobStartOutcome.h"
#include "store/Helper.h"
#include "talk/api/AssistantController.h"
#include "talk/JobAnnouncements.h"
#include "talk/JobTalk.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace vimsel {

// Talk as the door to background jobs and the voice that reports on them:
// starting a job asked for in conversation, and talking about a finished
// one in a short event turn when the assistant is free (queued until then).
class JobsFromTalk : public QObject {
    Q_OBJECT
public:
    using State = AssistantController::State;

    struct Screen {
        QByteArray picture;  // JPEG
        QString text;
    };

    struct Services {
        // Starting.
        std::function<bool()> canUseAgent;
        std::function<bool()> agentFound;
        std::function<JobLoad()> load;
        // False when the job manager refused the job.
        std::function<bool(QString title, QString brief, std::optional<Helper> helper, std::optional<Screen> screen)>
            startJob;
        std::function<void(QString)> showLaunchChip;
        std::function<void(QString)> showBubble;  // without reading time
        std::function<void(QString)> say;         // spoken through the assistant
        std::function<State()> state;
        std::function<void(State)> setState;

        // Talking about a finished job.
        std::function<bool()> guideLive;
        std::function<bool()> speakAnswers;
        std::function<bool()> shouldStayQuiet;
        std::function<bool()> canUseAI;
        std::function<bool()> turnRunning;  // an event turn or any turn
        std::function<bool()> speaking;     // the speech queue or the job notice
        std::function<void()> dismiss;      // keeping cards, ending the guide
        std::function<void()> takeFrontApp;  // the turn looks at the front app
        std::function<int()> talkRun;
        std::function<std::optional<int>()> eventTurn;
        std::function<void(std::optional<int>)> setEventTurn;
        std::function<int()> answered;  // answers given so far
        // The first 4,000 bytes of the job's page, off the main thread.
        std::function<QCoro::Task<QString>(QString folder)> readPage;
        std::function<QCoro::Task<>(QString question, QString event)> performEventTurn;
        std::function<void(const JobTalk::Job&)> speakResult;  // the job notice's own line
        std::function<void(double seconds, std::function<void()>)> after;
    };

    static constexpr qint64 eventPageBytes = 4000;

    explicit JobsFromTalk(Services services, QObject* parent = nullptr);

    // Started, or refused with what the user was told (also spoken).
    JobStartOutcome startBackgroundJob(const QString& title, const QString& brief, const std::optional<Helper>& helper,
                                       const std::optional<Screen>& screen);
    // True when Talk takes over telling the user (now or later).
    bool talkAboutFinishedJob(const JobTalk::Job& job);
    // The end of every turn: queued jobs are tried again.
    void turnClosed() { m_announcements.turnClosed(); }
    const JobAnnouncements& announcements() const { return m_announcements; }
    const Services& services() const { return m_services; }

    static QString eventQuestion(const QString& title);
    // What a signed-out user hears when asking for a job.
    static QString signedOutSentence()
    {
        return QStringLiteral("Background jobs need you signed in to your Vimsel account. Sign in from the Vimsel "
                              "menu, then ask again.");
    }
    // What the user hears when the job manager could not make the job.
    static QString notMadeSentence()
    {
        return QStringLiteral("I couldn't make a folder for this job, so it didn't start. Try again in a moment.");
    }

private:
    bool assistantFree() const;
    QCoro::Task<> eventTurn(JobTalk::Job job, int number, int answeredBefore);

    Services m_services;
    JobAnnouncements m_announcements;
};

} // namespace vimsel
