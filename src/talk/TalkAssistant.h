#pragma once

#include "kit/Latch.h"
#include "platform/SpeechSynthesizer.h"
#include "screen/api/CompanionCursor.h"
#include "speech/ConversationListener.h"
#include "speech/SpeechCapture.h"
#include "store/Settings.h"
#include "talk/AgentRuns.h"
#include "talk/api/AssistantController.h"
#include "talk/LinePace.h"
#include "talk/PromptExtras.h"
#include "talk/SpeechQueue.h"
#include "talk/SpokenFlag.h"
#include "voice/api/LineSpeaker.h"
#include "voice/api/SoundCues.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <utility>
#include <optional>

namespace vimsel {

class Preferences;

// The Talk assistant: the hold of the Talk key, hearing its words, the
// spoken commands, typed questions and the agent entry, and the rules by
// which everything it says is spoken, captioned or only shown. The turn
// itself and the features it drives are handed in. Main thread.
class TalkAssistant final : public AssistantController {
    Q_OBJECT
public:
    using Sleep = std::function<QCoro::Task<>(double seconds)>;

    struct Ears {
        SpeechCapture* recognizer = nullptr; // on-device recognition
        SpeechCapture* recorder = nullptr;   // records only, for cloud ears
        // The cloud transcription language of a locale; none when not signed in.
        std::function<QCoro::Task<std::optional<QString>>(QString localeID)> cloudLanguage;
        // Whether on-device recognition serves the locale and is allowed.
        std::function<QCoro::Task<bool>(QString localeID)> onDeviceAuthorized;
        // Throws DescribedError (or any std::exception) on failure.
        std::function<QCoro::Task<QString>(QByteArray wav, QString language, QString prompt)> cloudTranscribe;
        std::function<QStringList()> inputDeviceUIDs;
        std::function<std::unique_ptr<ConversationListener>()> makeListener;
        std::function<bool()> outputIsHeadphones;
        std::function<void()> noteSilentTake;
        std::function<void()> clearSilentTakes;
    };

    // The caption bar at the bottom of the screen.
    struct CaptionBarHooks {
        std::function<void(QString)> show;
        std::function<void(int)> reveal;
        std::function<void(double)> finish; // hides after that many seconds
        std::function<void(QString)> showWhole;
    };

    struct Output {
        platform::SpeechSynthesizer* systemVoice = nullptr;
        LineSpeaker* naturalVoice = nullptr;
        std::function<bool()> outputIsSilent;
        std::function<bool()> shouldStayQuiet;
        std::function<void(SoundCues::Cue)> playCue;
        CaptionBarHooks captionBar;
        CompanionCursor* cursor = nullptr;
        // The companion cursor's bubble; reading time in seconds when given.
        std::function<void(QString, std::optional<double>)> showBubble;
        std::function<QString()> systemLanguage;
        // Where every spoken line is counted.
        LinePace pace;
    };

    // The drawing board, when one exists.
    struct Drawing {
        std::function<bool()> isDrawing;
        std::function<bool()> hasMarks;
        std::function<void()> penOut;       // following the pointer
        std::function<void()> penAwayKeep;  // keeping the marks
        std::function<void()> clear;
        std::function<int()> meaningfulStrokes;
    };

    // The live guide, when one runs.
    struct Guide {
        enum class Event { continued, skipped, back, stuck };
        std::function<bool()> exists;
        std::function<bool()> finished;
        std::function<bool()> hasCurrentStep;
        std::function<void(Event)> handle;
        std::function<void(std::optional<QString>)> saveLesson;
        std::function<void()> stop;
        std::function<void()> doIt;
        std::function<void()> pause;
        // Sends the latest guide event again.
        std::function<void()> retry;
        // The guide's card shown in the walkthrough state.
        std::function<QString(bool busy)> card;
    };

    // What other parts of Talk do with a heard question.
    struct Turns {
        std::function<void(QString question)> performTurn;
        std::function<void(QString words)> writeFromTalk;
        std::function<JobStartOutcome(QString title, QString brief, std::optional<Helper> helper, QByteArray picture,
                                      std::optional<QString> text)>
            startBackgroundJob;
        // What the last turn saw; none without a kept screenshot.
        std::function<std::optional<PromptExtras::ScreenMaterial>()> screenMaterial;
        std::function<bool(const JobSnapshot& job)> talkAboutFinishedJob;
        std::function<QCoro::Task<QString>()> morningPaperBrief;
        std::function<void(QString note)> addProfileNote;
        std::function<void()> resetThread;
        std::function<bool()> canUseAgent;
        std::function<std::optional<QDateTime>()> browserLastPoll;
        std::function<QString()> frontAppID;
        std::function<void(QString task)> runBrowserAgent;
        std::function<void(QString task)> runDesktopAgent;
        std::function<void()> stopAgent; // the take-over watch and the running agent
        // The agent's exchange for the conversation memory.
        std::function<void(QString question, QString answer)> recordAgentExchange;
        std::function<void()> dismissCards;
        std::function<void()> hideSuggestionStrip;
        std::function<void()> clearScreenMarks;
        std::function<void()> dropPrefetch; // the context gathered while listening
        // Starts gathering the context at key-down, for the hold of that generation.
        // `early`: at key-down, the pen still out; else for strokes drawn since.
        std::function<void(int listenGeneration, bool early)> prefetchContext;
        // Readies the on-device answer session when offline.
        std::function<void()> prewarmOffline;
        // At launch: offers a question a restart cut off.
        std::function<void()> offerInterruptedQuestion;
        std::function<QString()> holdHintTrigger; // the Talk shortcut's name; empty: none
        // The current turn's reply is still streaming.
        std::function<bool()> replyStreaming;
        // The files the next question is about (replacing earlier ones).
        std::function<void(QList<QUrl>)> setAttachments;
        std::function<void()> showTypedQuestion;
    };

    struct Clock {
        Sleep sleep;
        std::function<QDateTime()> now;
        std::function<double()> steady; // seconds
        SpeechQueue::After after;
    };

    struct Services {
        std::function<Settings()> settings;
        Preferences* preferences = nullptr;
        Ears ears;
        Output output;
        Drawing drawing;
        Guide guide;
        Turns turns;
        Clock clock;
        // A hold ends the notch tour.
        std::function<void()> stopNotchTour;
    };

    static constexpr int levelCount = 22;
    static constexpr double circleWait = 10.0;
    static constexpr double silenceAfterSpeech = 1.4;
    static constexpr double hearingDeadline = 20.0;
    static constexpr double leastCloudSeconds = 0.5;

    explicit TalkAssistant(Services services, QObject* parent = nullptr);
    ~TalkAssistant() override;

    // The live assistant, none once it is gone.
    static TalkAssistant* current();
    const Services& services() const { return m_services; }
    // Claims the words of the next Talk hold while set; its owner clears it.
    static std::function<void(QString)>& heardTextHandler();

    // The shell's verbs.
    State state() const override { return m_state; }
    void startListening(bool write) override { startListening(write ? Purpose::write : Purpose::talk); }
    void startListening(Purpose purpose);
    void stopListening() override;
    void cancelListening() override;
    void toggleHandsFree() override;
    void stopEverything() override;
    using AssistantController::askTyped;
    void askTyped(const QString& text, AskOrigin origin) override;
    void runAgent(const QString& task, bool confirmRisky, AgentCompletion completion) override;
    // Every agent run gets the next number and keeps its completion with
    // it; an older run is stale and its endings do nothing.
    int agentRun() const { return m_agentRuns.current(); }
    // The run is the current one and nobody stopped it.
    bool agentRunIsLive(int run) const { return m_agentRuns.isLive(run); }
    bool agentRunIsCurrent(int run) const { return m_agentRuns.isCurrent(run); }
    // Stops the current run (it ends at its next check).
    void cancelAgentRun(int run);
    void finishAgent(int run, const QString& line);
    void agentFailed(int run, const QString& message);
    void showJobProgress(const QString& line) override;
    JobStartOutcome startBackgroundJob(const QString& title, const QString& brief, const std::optional<Helper>& helper,
                                       const QByteArray& picture, const std::optional<QString>& text) override;
    bool talkAboutFinishedJob(const JobSnapshot& job) override;
    void offerInterruptedQuestion() override;
    void showHoldHint() override;
    // The island's guide buttons.
    void sendGuideEvent(GuideEvent event) override;
    void guideDoIt() override;
    void stopGuide() override;
    void retryGuide() override;
    void saveLesson(const std::optional<QString>& name) override;

    void setState(State state);
    void noteLastAnswer(const QString& answer);
    void showMessage(const QString& text, SoundCues::Cue cue);
    // `handsFree`: the words were heard by the hands-free listener.
    QCoro::Task<> handleHeard(QString words, Purpose purpose, bool handsFree = false);
    // The morning paper as a background job, once its brief is read.
    QCoro::Task<> startMorningPaper();
    bool handleGuideCommand(const QString& words);

    // What the assistant says.
    void speakLine(const QString& text, std::function<void()> start);
    void announce(const QString& text);
    // Shows a text once: the caption bar, the cursor's bubble, else the message.
    void showCaption(const QString& text);
    // A spoken line's caption: its start, how far the voice is, its end.
    void captionLineStarted(const QUuid& id, const QString& text);
    void captionLineRevealed(const QUuid& id, const QString& text, int count);
    void captionLineFinished(const QUuid& id);
    void speechWentIdle();
    // Releases held speech only while turn `run` is still the current one.
    std::function<void()> releaseHeldSpeechIfCurrent(int run);
    void dismiss(bool keepCards, bool endGuide) override;
    void scheduleDismiss(bool keepCards, double seconds);

    // Lines other features say through the assistant.
    bool isBusy() const override;
    int showTourIslandText(const QString& line, bool showInIsland) override;
    void clearTourIslandText(bool wasShown) override;
    QCoro::Task<> speakAndWait(QString line, std::shared_ptr<bool> cancelled = {}) override;
    QCoro::Task<> speakWithReveal(QString line, std::function<void(int)> reveal,
                                  std::shared_ptr<bool> cancelled = {}) override;

    // The agent waiting for words: a spoken or typed answer, or none.
    void awaitAgentAnswer(std::function<void(std::optional<QString>)> resume) { m_agentAnswer = std::move(resume); }
    void awaitConfirmation(std::function<void(bool)> resume) { m_confirmation = std::move(resume); }
    bool agentMustConfirmRisky() const override { return m_agentMustConfirmRisky; }
    std::optional<QString> lastAgentTask() const override { return m_lastAgentTask; }
    void answerConfirmation(bool allow) override
    {
        if (auto confirmation = std::exchange(m_confirmation, {}))
            confirmation(allow);
    }

    // Read by views and tests.
    QString caption() const override { return m_caption; }
    QList<float> levels() const override { return m_levels; }
    Purpose purpose() const override { return m_purpose; }
    int talkRun() const { return m_talkRun; }
    // A new turn takes the next number; older turns see they are superseded.
    int openTurn() { return ++m_talkRun; }
    std::optional<QString> lastAnswer() const { return m_lastAnswer; }
    std::optional<QDateTime> lastAnswerAt() const { return m_lastAnswerAt; }
    void setTypedNext(bool typed) { m_typedNext = typed; }
    int listenGeneration() const { return m_listenGeneration; }
    bool awaitingQuestion() const { return m_awaitingQuestion; }
    bool answeringTyped() const { return m_answeringTyped; }
    bool typedNext() const { return m_typedNext; }
    std::optional<int> eventTurn() const { return m_eventTurn; }
    void setEventTurn(std::optional<int> run) { m_eventTurn = run; }
    void setAnsweringTyped(bool typed) { m_answeringTyped = typed; }
    bool isHandsFree() const { return m_conversation != nullptr; }
    SpeechQueue& speech();
    platform::SpeechSynthesizer::Utterance makeUtterance(const QString& text) const;

    // What the hands-free listener reports.
    void handleHandsFreeEvent(const ConversationListener::Event& event);
    void showRoutineMessage(const QString& name, const QString& text) override;
    // Files dropped on the notch: the first three go with the next question.
    void filesDropped(const QList<QUrl>& files);
    static constexpr int mostAttachments = 3;

    // Recogniser callbacks; any thread.
    void takeLevel(float level);
    void takeLiveText(const QString& text);

private:
    QCoro::Task<> startRecognizer(Settings settings, int generation, std::shared_ptr<Latch> done);
    QCoro::Task<> watchStart(int generation);
    struct HearingRace {
        std::shared_ptr<Latch> decided = std::make_shared<Latch>();
        bool timedOut = false;
        std::optional<SpeechCapture::Result> result;
        std::exception_ptr error;
    };
    QCoro::Task<> hearQuestion();
    QCoro::Task<> hearFinalText(std::shared_ptr<HearingRace> race);
    QCoro::Task<> hearingDeadlineTask(std::shared_ptr<HearingRace> race);
    QCoro::Task<SpeechCapture::Result> finalText();
    QCoro::Task<> awaitStart();
    void abandonRecognition();
    void endCapture();
    void interrupt();
    void noteCaption();
    void awaitCircledQuestion();
    void restartSilenceWait();
    void endQuestionWait();
    QCoro::Task<> questionWaitTask(int token);
    QCoro::Task<> silenceWaitTask(int token);
    QCoro::Task<> dismissTask(int token, bool keepCards, double seconds);
    QCoro::Task<> startHandsFree(ConversationListener* listener, QString locale, QString microphone);
    QString chooseMicrophone();
    bool drawWhileTalkingEnabled() const;
    bool readTypedAnswers() const;
    void playCue(SoundCues::Cue cue);
    void stopSpeech();
    bool captionsAtBottom() const;
    void speakWithCaptions(const QString& text, std::function<void()> start);
    bool quietRuleHolds() const;
    bool anythingSpeaking() const;
    void resumeAgentAnswer(std::optional<QString> words);

    Services m_services;
    State m_state;
    QString m_caption;
    QList<float> m_levels;
    Purpose m_purpose = Purpose::talk;
    std::optional<QString> m_lastAnswer;
    std::optional<QDateTime> m_lastAnswerAt;
    QString m_targetApp;
    std::unique_ptr<SpeechQueue> m_speech;
    std::optional<QUuid> m_spokenCaptionLineID;
    std::optional<std::pair<QUuid, QString>> m_cursorCaption; // the bubble's spoken caption
    SpeechCapture* m_transcriber = nullptr;
    std::optional<QString> m_cloudEars;
    std::shared_ptr<Latch> m_startLatch; // opens when this hold's start ends
    std::exception_ptr m_startError;
    std::function<void(bool)> m_confirmation;
    std::function<void(std::optional<QString>)> m_agentAnswer;
    AgentRuns m_agentRuns;
    bool m_agentMustConfirmRisky = false;
    std::optional<QString> m_lastAgentTask;
    std::unique_ptr<ConversationListener> m_conversation;
    int m_talkRun = 0;
    int m_listenGeneration = 0;
    std::optional<int> m_eventTurn;
    bool m_mutedNoticeShown = false;
    bool m_micNoticeShown = false;
    bool m_quietNoted = false;
    bool m_awaitingQuestion = false;
    bool m_waitedForQuestion = false;
    bool m_spokeThisHold = false;
    float m_peakLevel = 0;
    float m_floorLevel = 1;
    bool m_levelsOnlyEars = false;
    int m_questionWait = 0;  // token of the running wait; 0: none
    int m_silenceWait = 0;
    int m_waitTokens = 0;
    int m_dismissToken = 0;
    bool m_typedNext = false;
    bool m_answeringTyped = false;
    bool m_drawingWhileTalking = false;
    int m_strokesAtStart = 0;
    std::optional<QString> m_tourIslandText;
    bool m_showingJobProgress = false;
};

} // namespace vimsel
