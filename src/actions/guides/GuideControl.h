#pragma once

#include "library/api/GuideSession.h"
#include "library/api/KeyCombo.h"
#include "platform/Clock.h"
#include "platform/FrontApps.h"
#include "talk/TalkContext.h"
#include "talk/TalkLine.h"
#include "talk/api/AssistantController.h"
#include "voice/api/SoundCues.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class LessonStore;
class ScreenOverlay;

// A mark made for a step's target: its point in fractions of the display
// and its frame in screen points.
struct StepMark {
    MarkPoint point;
    QRectF frame;
};

// The assistant's side of a live guide: starting and ending it, the card
// and the marks of its steps, and the reaction to every event the guide
// reports (a tick or cross, then the next known step or a turn asking the
// AI). Late work of an older guide, event or turn drops without a trace.
// Main thread.
class GuideControl : public QObject {
    Q_OBJECT
public:
    using App = platform::FrontApps::App;
    using State = AssistantController::State;

    struct Assistant {
        std::function<State()> state;
        // Clears the job-progress flag for every state but a message.
        std::function<void(State)> setState;
        std::function<int()> talkRun;
        // Adds 1 to the turn number: the running turn's lines drop.
        std::function<void()> supersedeTurn;
        // The speak-or-show policy, no completion action.
        std::function<void(QString)> speakLine;
        // At volume 1.0.
        std::function<void(SoundCues::Cue)> playCue;
    };

    struct Screen {
        // The assistant's last screenshot and its element list.
        std::function<std::optional<ScreenShot>()> screenshot;
        std::function<QList<ScreenElement>()> elements;
        // Makes a fresh capture the assistant's screenshot and elements.
        std::function<void(TalkContext)> adoptContext;
        ScreenOverlay* overlay = nullptr;
        // The display the overlay is on, when it shows.
        std::function<std::optional<QRectF>()> overlayBounds;
        std::function<QRect()> displayUnderPointer;
        // The display showing the app's window, when one does.
        std::function<std::optional<QRect>(App)> displayShowingApp;
    };

    struct Apps {
        std::function<std::optional<App>()> targetApp;
        std::function<void(std::optional<App>)> setTargetApp;
        std::function<std::optional<App>()> frontmost;
        // The running app with that process, when one has a window.
        std::function<std::optional<App>(qint64 pid)> appWithPID;
    };

    struct Steps {
        // A target as a screen point (percentages, or pixels over 100).
        std::function<std::optional<QPointF>(TalkLine::Target)> screenPoint;
        std::function<std::optional<StepMark>(std::optional<TalkLine::Target>, QString shape, QString label)> mark;
        // The grounding service: the labelled control near a point.
        std::function<QCoro::Task<std::optional<QPointF>>(QString label, QPointF near, QRectF in)> locate;
        std::function<std::optional<KeyCombo>(QString)> parseKeys;
        // The element that best matches a step's old target, or none.
        std::function<std::optional<ScreenElement>(QString label, QString role, std::optional<QPointF> near,
                                                   QList<ScreenElement> elements)>
            matchStepTarget;
        // The process owning the window under a point.
        std::function<std::optional<qint64>(QList<ScreenElement>, std::optional<QRectF> display,
                                            std::optional<qint64> defaultPid, QPointF point)>
            windowOwnerAt;
    };

    struct Turns {
        // The context capture: for `app` (taken as given when `appGiven`)
        // on `display`; none or an error on failure.
        std::function<QCoro::Task<std::optional<TalkContext>>(std::optional<App> app, std::optional<QRect> display,
                                                              bool appGiven)>
            capture;
        // A turn that continues the guide, with `context` as its prefetch.
        std::function<QCoro::Task<>(QString task, QString progressPrompt, TalkContext context)> performGuideTurn;
        // The screen elements of a process (400 at most, 0.6 s budget).
        std::function<QCoro::Task<QList<ScreenElement>>(qint64 pid, QRectF display)> readElements;
    };

    struct Services {
        Assistant assistant;
        Screen screen;
        Apps apps;
        Steps steps;
        Turns turns;
        // A new guide; none when guides are not available.
        std::function<std::unique_ptr<GuideSession>(QString task, std::optional<int> total, std::optional<App> app,
                                                    std::optional<Lesson> lesson)>
            makeGuide;
        LessonStore* lessons = nullptr;
        platform::Clock* clock = nullptr;
    };

    static constexpr double eventCaptureLimit = 6.0;
    static constexpr double relocateCaptureLimit = 4.0;
    static constexpr double finishedCardLife = 30.0;

    explicit GuideControl(Services services, QObject* parent = nullptr);
    ~GuideControl() override;

    const Services& services() const { return m_services; }
    GuideSession* guide() const { return m_guide; }
    int guideGeneration() const { return m_guideGeneration; }
    std::optional<GuideEvent> lastGuideEvent() const { return m_lastGuideEvent; }
    bool isAdvancing() const { return m_advancing; }

    // The number of the current step: startOffset + done + 1 while one is current.
    static int stepNumber(const GuideSession& guide);
    // The part of the screenshot staged for a step with this mark, in
    // fractions from its top-left corner; the whole of it without a mark.
    static QRectF pictureCrop(const std::optional<MarkPoint>& mark);
    // Whether a stored bundle id names this app id (its Linux ids count).
    static bool sameApp(const QString& appID, const QString& bundleID);

    void startGuide(const QString& task, std::optional<int> total, std::optional<Lesson> lesson);
    void refreshWalkthrough(bool speak);
    void refreshGuideCard();
    void reportGuideProblem(const QString& problem);
    void handleGuideEvent(GuideEvent event);
    // The overlay found the guide's mark stale.
    void relocateGuideSteps();
    void guideDoIt();
    void stopGuide();
    void finishGuide(const QString& closing);

private:
    QCoro::Task<> advanceGuide(QPointer<GuideSession> guide, GuideEvent event, int token);
    QCoro::Task<> relocate(QPointer<GuideSession> guide);
    QCoro::Task<> performDoIt(QPointer<GuideSession> guide, std::optional<qint64> pid, QRectF display);
    QCoro::Task<> stopFinishedGuideLater(QPointer<GuideSession> guide);
    QCoro::Task<std::optional<TalkContext>> captureWithin(double seconds, std::optional<App> app,
                                                          std::optional<QRect> display, bool appGiven);
    void setCard(bool busy, const std::optional<QString>& problem);
    State state() const;
    std::optional<MarkShot> markShot() const;
    void cancelAdvance() { ++m_advanceToken; m_advancing = false; }
    void clearOverlay();

    Services m_services;
    QPointer<GuideSession> m_guide;
    int m_guideGeneration = 0;
    int m_advanceToken = 0;
    bool m_advancing = false;
    std::optional<GuideEvent> m_lastGuideEvent;
};

} // namespace vimsel
