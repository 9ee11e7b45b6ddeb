#pragma once

#include "app/AppServices.h"
#include "jobs/JobNotice.h"

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vimsel {

class AgentLocator;
class AgentRunner;
class BackgroundJobs;
class Companion;
class ConnectorsComposition;
class HelpersComposition;
class JobCardsComposition;
class JobQuestionCard;
class Memory;
class NotchSurface;
class ScreenStepCardLook;
class ScreenStepRequest;
class SpokenNotices;
class VimselCloud;

namespace platform {
class FileLauncher;
class SafeFileOpener;
class SpeechSynthesizer;
} // namespace platform

// Background jobs: the agent runner and the job list. Built before the
// notch, whose home panel lists the jobs; their cards come after it
// (JobCardsComposition).
class JobsComposition {
public:
    struct Needs {
        QString dataFolder;
        VimselCloud& cloud;
        Memory& memory;
        ConnectorsComposition& connectors;
        HelpersComposition& helpers;
        platform::FileLauncher& fileLauncher;
        // The assistant when the delegate made it, else none.
        std::function<AssistantController*()> existingAssistant;
        // The cards, once they are built.
        std::function<JobCardsComposition*()> cards;
        // Whether a final message's outcome line asks the user; none without one.
        std::function<std::optional<bool>(const QString& summary)> outcomeAsks;
    };

    explicit JobsComposition(const Needs& needs);
    ~JobsComposition();

    BackgroundJobs& jobs() { return *m_jobs; }
    platform::SafeFileOpener& opener() { return *m_opener; }

    // jobs.*
    void provide(AppServices& services);

private:
    std::unique_ptr<AgentLocator> m_locator;
    std::unique_ptr<AgentRunner> m_runner;
    std::unique_ptr<platform::SafeFileOpener> m_opener;
    std::unique_ptr<BackgroundJobs> m_jobs;
};

// The cards of jobs under the notch: the screen-step card, the
// job-finished notice and the question card, and the voice that reads
// notices and questions aloud.
class JobCardsComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        BackgroundJobs& jobs;
        NotchSurface& notch;
        SoundCues& cues;
        Companion& companion;
        platform::SpeechSynthesizer& noticeSynthesizer;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        std::function<bool()> onCall;
        std::function<AssistantController*()> existingAssistant;
        // The final message's outcome line, read by the results.
        std::function<std::optional<JobNotice::Outcome>(const std::optional<QString>& summary)> parseOutcome;
        // The result deck, and the view the notice shows it in.
        ResultDeck& deck;
        QUrl deckView;
        std::function<QObject*(const QUuid& extra, std::function<void()> onOpen, QObject* parent)> makeDeckView;
    };

    explicit JobCardsComposition(const Needs& needs);
    ~JobCardsComposition();

    JobQuestionCard& questionCard() { return *m_questionCard; }
    JobNotice& notice() { return *m_notice; }

private:
    std::unique_ptr<SpokenNotices> m_noticeVoice;
    std::unique_ptr<ScreenStepRequest> m_screenSteps;
    std::unique_ptr<ScreenStepCardLook> m_screenStepCard;
    std::unique_ptr<JobNotice> m_notice;
    std::unique_ptr<JobQuestionCard> m_questionCard;
};

} // namespace vimsel
