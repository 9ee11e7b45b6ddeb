#pragma once

#include "platform/DisplayList.h"
#include "platform/FrontApps.h"
#include "platform/LocaleDateFormat.h"
#include "platform/WindowList.h"
#include "store/Connector.h"
#include "talk/api/AssistantController.h"
#include "talk/api/TalkAI.h"
#include "talk/ContextGathering.h"
#include "talk/TalkLine.h"
#include "talk/TalkPrompt.h"
#include "talk/TurnTiming.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class Preferences;

// The record of one turn, shared by its steps and the reply's performer.
struct TalkRun : std::enable_shared_from_this<TalkRun> {
    // A follow-up of the suggestion strip.
    struct Source {
        QString title;
        QUrl url;
        bool operator==(const Source&) const = default;
    };
    struct Action {
        QUuid id;
        QString label;
        QString kind; // "open", "copy" or "ask"
        QString value;
        bool operator==(const Action&) const = default;
    };
    // The turn's pointing line, for the guide that continues.
    struct Pointed {
        QString text;
        TalkLine::Target target;
        std::optional<QString> label;
    };

    int id = 0;
    QString question;
    bool continuesGuide = false;
    bool isEvent = false;
    bool questionSaved = false;
    double savedAt = 0;             // the moment written with the question
    std::optional<QString> front;
    QStringList material;
    QStringList documentNames;
    bool readDocument = false;
    bool readJobs = false;
    bool readPage = false;
    bool browserScreen = false;
    QString received;               // reply text streamed so far
    bool searched = false;          // the reply service searched the web
    QStringList spoken;             // lines the performer spoke
    QString spokenText;             // the same, joined by single spaces
    int steps = 0;                  // guide steps the reply gave
    bool drew = false;
    bool builtSketch = false;       // a 3-D sketch of the reply was built
    std::optional<QString> lastAnswerAtStart;
    // What the reply's lines did, for the end of the turn.
    // A reference photo the turn holds.
    struct Reference {
        QString subject;
        QByteArray jpeg;
    };
    std::optional<Reference> reference;
    int guideGeneration = 0;
    TurnTiming timing;
    QStringList shown;
    QStringList cardItems;
    int notes = 0;
    bool startedGuide = false;
    bool droppedJobNoted = false;
    bool clearedBoards = false;
    QStringList waitingBoards;      // board JSON placed with the next spoken line
    std::optional<QString> seen;
    QList<Source> sources;
    QStringList suggestions;
    QList<Action> actions;
    std::optional<Pointed> pointed;
};

// One Talk turn from its intake to its end: whether it may run, the
// context it waits for (12 s), the request it sends, and how it ends. A
// turn that a newer one superseded sends and touches nothing after any of
// its waits; it only closes.
class TalkTurn : public QObject {
    Q_OBJECT
public:
    using App = ScreenTargets::App;

    // A prompt profile and its text that stand in for the usual ones, with
    // no earlier conversation, for each turn while set (a practice page of
    // the welcome sets it). Process-wide; main thread.
    struct ContextOverride {
        QString kind;
        QString text;
    };
    static std::optional<ContextOverride>& contextOverride();

    // The request handed to the reply service.
    struct Request {
        QString profile;
        QString profileBlock;
        QList<std::pair<QString, QString>> history;  // role, text
        QString text;
        QByteArray imageJPEG;
        // None once the turn read a document, a job's material or a page.
        QList<Connector> connectors;
    };

    // The assistant this turn runs on.
    struct Host {
        std::function<int()> openTurn;  // the new turn number
        std::function<int()> talkRun;
        std::function<bool()> takeTypedNext;
        std::function<void(bool)> setAnsweringTyped;
        std::function<bool()> answeringTyped;
        std::function<void(std::optional<int>)> setEventTurn;
        std::function<AssistantController::State()> state;
        std::function<void(AssistantController::State)> setState;
        std::function<void(QString)> showMessage;  // with the error cue
        std::function<void(QString)> showAnswer;
        std::function<std::optional<QString>()> lastAnswer;
        std::function<void()> dropHeldSpeech;
        std::function<void()> releaseHeldSpeech;
        std::function<void()> holdSpeech;
        std::function<bool()> holdingSpeech;
        std::function<QCoro::Task<>(double seconds)> sleep;
        std::function<QDateTime()> now;
    };

    // What the request reads beside the screen; each may be missing.
    struct Material {
        std::function<QCoro::Task<QList<TalkPrompt::Document>>(QList<QUrl> files)> readDroppedFiles;
        std::function<QCoro::Task<std::optional<TalkPrompt::Document>>(qint64 pid)> readFrontDocument;
        std::function<QCoro::Task<QList<TalkPrompt::Document>>(QString question, QStringList labels, bool fileManager)>
            readSelectedFiles;
        std::function<QCoro::Task<TalkPrompt::Page>(qint64 pid)> readWindowText;
        std::function<QString(const QList<ScreenElement>&, const QRectF&)> promptList;
        std::function<QString()> boards;
        std::function<QString()> sketches;
        std::function<QString(QString question)> recentJobs;
        std::function<QCoro::Task<QString>(std::optional<QString> targetAppID)> profileBlock;
        std::function<QList<std::pair<QString, QString>>(int last)> history;
        std::function<QList<Connector>()> connectors;  // the enabled ones
        std::function<QString()> guideLine;  // the live or finished guide's line
        // What a 3-D request wants modelled, and a real photo of it.
        std::function<std::optional<QString>(QString question)> modelSubject;
        std::function<QCoro::Task<std::optional<QImage>>(QString subject)> findReferencePhoto;
    };

    // The reply and what performs it.
    struct Reply {
        // Throws on failure; `onSearch` when it searches the web, `onText`
        // with each streamed piece.
        std::function<QCoro::Task<QString>(Request request, bool deeper, bool fast, std::function<void()> onSearch,
                                           std::function<void(QString)> onText)>
            send;
        std::function<void(TalkRun&, QString piece)> receive;  // performs complete lines
        std::function<void(TalkRun&)> finish;                   // the splitter's last lines
        std::function<void()> clearPreviousAnswer;              // marks, answer and result cards
        std::function<void()> clearDrawing;
        // The exchange kept in memory: question, answer, where it was asked.
        std::function<void(QString question, QString answer, std::optional<QString> place)> remember;
        // The answer to a typed question, shown with the question.
        std::function<void(QString question, QString answer)> showTypedReply;
        std::function<void(QStringList suggestions, QList<TalkRun::Action> actions, QList<TalkRun::Source> sources)>
            showFollowUps;
    };

    // The live guide, when one runs.
    struct Guide {
        std::function<std::optional<quintptr>()> live;  // which guide runs; none without one
        std::function<int()> generation;                 // bumped whenever the guide changes
        std::function<bool()> finished;
        std::function<bool()> hasCurrentStep;
        std::function<void()> refreshWalkthrough;
        // The turn's own step: "click" (at a target) or "wait" (for the
        // user). The run outlives the task.
        std::function<QCoro::Task<>(const TalkRun& run, TalkLine::Step step)> presentStep;
        std::function<void(QString)> reportProblem;  // on the guide's card
    };

    struct Services {
        Host host;
        Guide guide;
        Preferences* preferences = nullptr;
        std::function<bool()> canUseAI;
        ContextGathering* gathering = nullptr;
        platform::WindowList* windows = nullptr;
        platform::DisplayList* displays = nullptr;
        platform::FrontApps* frontApps = nullptr;
        platform::LocaleDateFormat* dates = nullptr;
        std::function<ScreenTargets::Own()> own;
        Material material;
        Reply reply;
        std::function<void(QString)> showBubble;
        // Where the answer came from, for the turn's timing line.
        std::function<QString()> routeLabel;
        // Suggestions, then actions as (label, question) to ask.
        std::function<void(QStringList, QList<std::pair<QString, QString>>)> offer;
        std::function<void()> turnClosed;  // the end of every turn
    };

    static constexpr double contextWait = 12.0;
    static constexpr double filesWait = 4.0;
    static constexpr double documentWait = 4.0;
    // The dropped files' reads (pictures go through text recognition).
    static constexpr double droppedWait = 10.0;
    static constexpr double offerWindow = 900.0;
    static constexpr double photoWait = 1.6;
    static constexpr double sketchSpeechHold = 45.0;
    static inline const QString pendingKey = QStringLiteral("pendingTalkQuestion");

    explicit TalkTurn(Services services, QObject* parent = nullptr);

    // A question let through by the command grammar, a guide's progress,
    // or a finished job's event.
    // `fromHold`: the listen generation of the hold the words came from.
    QCoro::Task<> perform(QString question, std::optional<QString> guideProgress = {},
                          std::optional<QString> event = {}, std::optional<int> fromHold = {});

    // The gathering started at key-down for one hold, taken only by the
    // turn of that hold's words.
    void prefetch(int listenGeneration, std::optional<App> app, std::optional<QRect> display, bool early = true);
    void dropPrefetch();
    bool hasPrefetch() const { return m_prefetch != nullptr; }
    // The files the next ordinary question reads; a new drop replaces them.
    void filesDropped(const QList<QUrl>& files) { m_attachments = files; }
    const QList<QUrl>& attachments() const { return m_attachments; }
    std::optional<App> targetApp() const { return m_targetApp; }
    const Services& services() const { return m_services; }
    void setTargetApp(std::optional<App> app) { m_targetApp = std::move(app); }
    const std::optional<ScreenShot>& screen() const { return m_screen; }
    // A capture taken outside a turn (a guide's next screen) becomes the
    // screenshot and elements the turn's marks and steps refer to.
    void adoptContext(const TalkContext& context)
    {
        m_screen = context.shot;
        m_elements = context.elements;
    }
    const QList<ScreenElement>& elements() const { return m_elements; }
    // The current turn's reply is still streaming.
    bool isStreaming() const { return m_streamingRun && *m_streamingRun == m_services.host.talkRun(); }
    const QStringList& lastMaterial() const { return m_lastMaterial; }
    // The reference photo the latest 3-D turn sent, while `run` is that turn.
    std::optional<TalkRun::Reference> reference(int run) const
    {
        return m_reference && m_reference->first == run ? std::optional(m_reference->second) : std::nullopt;
    }
    // A turn is between its intake and its end.
    bool turnRunning() const { return m_activeTalk.has_value(); }
    // Turns that spoke a line or drew.
    int answered() const { return m_answered; }
    // An event turn said something: the job's talk counts it as answered.
    void countAnswered() { ++m_answered; }

    // At launch: a question a restart cut off, offered once.
    void offerInterruptedQuestion();

    // The words of a capture or request error.
    static QString failureMessage(const std::exception_ptr& error);

    // `Reply::send` through the reply service; a failure throws its sentence.
    static QCoro::Task<QString> ask(TalkAI& ai, Request request, bool deeper, bool fast,
                                    std::function<void()> onSearch, std::function<void(QString)> onText);

    // A context being gathered (public for the helpers that fill it).
    struct Gathered;
    struct Photo;

private:
    struct Intake {
        bool deeper = false;
        bool fast = false;
        bool explainModel = false;
        bool appNamed = false;
    };
    std::shared_ptr<Gathered> gather(std::optional<App> app, std::optional<QRect> display, bool appNamed);
    QCoro::Task<std::optional<TalkContext>> waitForContext(std::shared_ptr<Gathered> gathered, std::exception_ptr& error);
    QCoro::Task<> assemble(std::shared_ptr<TalkRun> run, TalkContext context, Intake intake,
                           std::optional<QString> guideProgress, std::optional<QString> event,
                           std::shared_ptr<Photo> photo);
    QCoro::Task<> watchHeldSpeech(std::shared_ptr<TalkRun> run, QDateTime since);
    QCoro::Task<> complete(std::shared_ptr<TalkRun> run, QString reply);
    QCoro::Task<> nextGuideStep(std::shared_ptr<TalkRun> run);
    // What the typed-reply panel shows of a reply.
    static QString typedAnswer(const TalkRun& run, const QString& reply);
    void fail(TalkRun& run, const std::exception_ptr& error, bool guideTurn);
    void close(TalkRun& run);
    bool current(const TalkRun& run) const { return run.id == m_services.host.talkRun(); }
    std::vector<App> runningApps() const;

    Services m_services;
    std::shared_ptr<Gathered> m_prefetch;
    int m_prefetchGeneration = 0;
    std::optional<App> m_targetApp;
    std::optional<ScreenShot> m_screen;
    QList<ScreenElement> m_elements;
    QStringList m_lastMaterial;
    std::optional<std::pair<int, TalkRun::Reference>> m_reference;
    QList<QUrl> m_attachments;
    std::optional<int> m_activeTalk;
    std::optional<int> m_streamingRun;
    int m_answered = 0;
};

} // namespace vimsel
