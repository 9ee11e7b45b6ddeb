/*
 * Drives a real GuideControl and GuideStepLines through lambdas that mostly read and write the
 * fixture's own fields, so a test sets fields to steer a guide and reads the recorded lists to see
 * what it did. The lambdas look at the fields when called, so a change made halfway through a test
 * reaches the next call. Captures and locates can be held on a Latch, which lets a test change
 * things while a coroutine is suspended, open the gate and then call settle() to run what follows.
 */
#pragma once

#include "actions/guides/GuideControl.h"
#include "actions/guides/GuideStepLines.h"

#include "ClockSteps.h"
#include "FakeGuideSession.h"
#include "FakeScreenOverlay.h"
#include "kit/CopyOf.h"
#include "kit/Latch.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace vimsel::test {

// The assistant's guide side on fakes: its state, screen, overlay, apps,
// captures and turns are the fixture's fields.
struct GuideFixture {
    using State = AssistantController::State;
    using App = GuideControl::App;

    FakeClock clock;
    FakeScreenOverlay overlay;
    FakeLessonStore lessons;
    State state;
    // supersedeTurn raises this, so a Turn taken from turn() earlier then carries an id that no
    // longer matches.
    int talkRun = 1;
    QStringList spoken;
    QList<SoundCues::Cue> cues;
    // Without a screenshot both screenPoint and mark answer nothing, whatever the target is.
    std::optional<ScreenShot> screenshot = ScreenShot{QByteArray("jpeg"), QRect(0, 0, 1000, 800), 1, {}, {}};
    QList<ScreenElement> elements;
    std::optional<QRectF> overlayBounds = QRectF(0, 0, 1000, 800);
    // The second value is the process id, as appWithPID below fills it in. This and `front` start
    // as the same app; changing `front` alone plays the user switching away.
    std::optional<App> targetApp = App{11, 400, QStringLiteral("gimp"), QStringLiteral("GIMP")};
    std::optional<App> front = App{11, 400, QStringLiteral("gimp"), QStringLiteral("GIMP")};
    // Grounding's answer, after `locateGate` opens when one is set.
    std::optional<QPointF> located;
    // Shared by all locates made while it is set, unlike captureGates, where each capture takes
    // one gate away.
    std::shared_ptr<Latch> locateGate;
    int locates = 0;
    // The captures: each takes the next gate (when any) and returns `captured`.
    std::optional<TalkContext> captured = TalkContext{};
    // An empty list means a capture finishes without waiting.
    QList<std::shared_ptr<Latch>> captureGates;
    int captures = 0;
    QStringList guideTurns; // "task | prompt"
    QList<std::pair<qint64, QRectF>> elementReads;
    // Raw pointers, in the order the guides were made. The unique_ptr returned by makeGuide is the
    // owner, so an entry is valid only while that owner keeps its guide.
    QList<FakeGuideSession*> guides;
    bool guidesAvailable = true;

    // Declared after the fields its lambdas use and before `lines`, which is built on it. Members
    // are destroyed in reverse order, so `lines` goes first, then the control, then the fields.
    std::unique_ptr<GuideControl> control;
    std::unique_ptr<GuideStepLines> lines;

    // The services capture `this`, so the fixture has to stay where it was built.
    GuideFixture()
    {
        GuideControl::Services s;
        s.assistant.state = [this] { return state; };
        s.assistant.setState = [this](State next) { state = next; };
        s.assistant.talkRun = [this] { return talkRun; };
        s.assistant.supersedeTurn = [this] { ++talkRun; };
        s.assistant.speakLine = [this](const QString& text) { spoken << text; };
        s.assistant.playCue = [this](SoundCues::Cue cue) { cues << cue; };
        s.screen.screenshot = [this] { return screenshot; };
        s.screen.elements = [this] { return elements; };
        // Replaces the screenshot and the elements together, so later marks and points are worked
        // out on the adopted context.
        s.screen.adoptContext = [this](TalkContext context) {
            screenshot = context.shot;
            elements = context.elements;
        };
        s.screen.overlay = &overlay;
        s.screen.overlayBounds = [this] { return overlayBounds; };
        s.screen.displayUnderPointer = [] { return QRect(0, 0, 1000, 800); };
        s.screen.displayShowingApp = [](App) { return std::optional<QRect>(QRect(0, 0, 1000, 800)); };
        s.apps.targetApp = [this] { return targetApp; };
        s.apps.setTargetApp = [this](std::optional<App> app) { targetApp = app; };
        s.apps.frontmost = [this] { return front; };
        s.apps.appWithPID = [](qint64 pid) { return std::optional<App>(App{12, pid, "other", "Other"}); };
        // A point's coordinates are percentages of the display: x 50, y 25 on 1000 by 800 gives
        // (500, 200). An element target gives nothing here; only mark resolves those.
        s.steps.screenPoint = [this](TalkLine::Target target) -> std::optional<QPointF> {
            const auto* point = target.as<TalkLine::Target::Point>();
            if (!point || !screenshot)
                return std::nullopt;
            return QPointF(point->x / 100 * screenshot->displayBounds.width(),
                           point->y / 100 * screenshot->displayBounds.height());
        };
        s.steps.mark = [this](std::optional<TalkLine::Target> target, QString shape,
                              QString label) -> std::optional<StepMark> {
            if (!target || !screenshot)
                return std::nullopt;
            QRectF frame;
            if (const auto* element = target->as<TalkLine::Target::Element>()) {
                bool found = false;
                for (const ScreenElement& candidate : elements)
                    if (candidate.id == element->number) {
                        // The loop runs on after a match, so with duplicate ids the last frame is
                        // kept. `found` tells a missing element from one whose frame is empty.
                        frame = candidate.frame;
                        found = true;
                    }
                if (!found)
                    return std::nullopt;
            } else if (const auto* point = target->as<TalkLine::Target::Point>()) {
                // A point has no extent, so its mark is centred on it with zero width and height.
                frame = QRectF(point->x / 100 * 1000, point->y / 100 * 800, 0, 0);
            } else {
                return std::nullopt;
            }
            // The mark holds fractions of the 1000 by 800 display: a frame at (100, 200) sized 200
            // by 80 has its centre at (200, 240) and becomes x 0.2, y 0.3, width 0.2, height 0.1.
            MarkPoint mark{frame.center().x() / 1000, frame.center().y() / 800, label, shape, frame.width() / 1000,
                           frame.height() / 800};
            return StepMark{mark, frame};
        };
        s.steps.locate = [this](QString, QPointF, QRectF) -> QCoro::Task<std::optional<QPointF>> {
            // Counted before the wait, so a test can see a locate that is still held. The local
            // copy of the gate keeps the latch alive if the test clears locateGate meanwhile, and
            // `located` is read only after the wait.
            ++locates;
            if (auto gate = locateGate)
                co_await gate->wait();
            co_return copyOf(located);
        };
        s.steps.parseKeys = [](QString text) -> std::optional<KeyCombo> {
            if (text == QLatin1String("ctrl+s"))
                return KeyCombo{39, 1};
            return std::nullopt;
        };
        // Matches label and role exactly and takes the first in list order; the hint point is
        // ignored.
        s.steps.matchStepTarget = [](QString label, QString role, std::optional<QPointF>,
                                     QList<ScreenElement> list) -> std::optional<ScreenElement> {
            for (const ScreenElement& element : list)
                if (element.label == label && element.role == role)
                    return element;
            return std::nullopt;
        };
        s.steps.windowOwnerAt = [](QList<ScreenElement>, std::optional<QRectF>, std::optional<qint64> fallback,
                                   QPointF) { return fallback; };
        s.turns.capture = [this](std::optional<App>, std::optional<QRect>,
                                 bool) -> QCoro::Task<std::optional<TalkContext>> {
            ++captures;
            // Taken as the capture starts, so gates pair with captures in starting order, and a
            // test may open them in another order to make a later capture finish first.
            std::shared_ptr<Latch> gate = captureGates.isEmpty() ? nullptr : captureGates.takeFirst();
            if (gate)
                co_await gate->wait();
            co_return copyOf(captured);
        };
        s.turns.performGuideTurn = [this](QString task, QString prompt, TalkContext) -> QCoro::Task<> {
            guideTurns << task + " | " + prompt;
            co_return;
        };
        s.turns.readElements = [this](qint64 pid, QRectF display) -> QCoro::Task<QList<ScreenElement>> {
            elementReads.append({pid, display});
            co_return copyOf(elements);
        };
        s.makeGuide = [this](QString task, std::optional<int> total, std::optional<App> app,
                             std::optional<Lesson> lesson) -> std::unique_ptr<GuideSession> {
            if (!guidesAvailable)
                return nullptr;
            auto guide = std::make_unique<FakeGuideSession>();
            guide->task = task;
            guide->total = total;
            guide->lesson = lesson;
            // The lesson's app wins over the given app, and the literal stands in when there is
            // neither.
            guide->appName = lesson ? lesson->appName : app ? app->name : QStringLiteral("the app");
            guide->bundleID = lesson ? lesson->bundleID : app ? std::optional<QString>(app->appID) : std::nullopt;
            // Recorded before the return hands the ownership away.
            guides << guide.get();
            return guide;
        };
        s.lessons = &lessons;
        s.clock = &clock;
        control = std::make_unique<GuideControl>(std::move(s));
        lines = std::make_unique<GuideStepLines>(*control);
    }

    // The cast holds because makeGuide creates nothing but FakeGuideSession; with no guide the
    // result is null.
    FakeGuideSession* guide() const { return static_cast<FakeGuideSession*>(control->guide()); }

    // A snapshot: the run and the guide generation are those at the time of the call, so a test
    // can keep a turn, move the guide on and hand in the stale one.
    GuideStepLines::Turn turn(bool continuesGuide = false) const
    {
        GuideStepLines::Turn out;
        out.id = talkRun;
        out.question = QStringLiteral("How do I export?");
        out.continuesGuide = continuesGuide;
        out.guideGeneration = control->guideGeneration();
        return out;
    }

    static TalkLine::Step step(const QString& kind, const QString& text, std::optional<TalkLine::Target> target = {},
                               std::optional<QString> label = {}, std::optional<QString> detail = {})
    {
        return TalkLine::Step{kind, text, std::move(target), std::move(label), std::move(detail)};
    }

    // Lets resumed waits run: each resume may queue the next one.
    void settle()
    {
        // A fixed number of passes rather than a wait for a condition, so it also returns when a
        // coroutine is still held at a closed gate.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace vimsel::test
