#include "actions/guides/GuideControl.h"

#include "kit/ClockWait.h"
#include "kit/OutsideText.h"
#include "library/api/LessonStore.h"
#include "platform/AppIds.h"
#include "screen/api/ScreenOverlay.h"
#include "store/DiagnosticLog.h"

#include <QSizeF>

#include <algorithm>

namespace vimsel {

namespace {

using Kind = GuideEvent::Kind;

bool isDoneEvent(Kind kind)
{
    return kind == Kind::clicked || kind == Kind::hovered || kind == Kind::typed || kind == Kind::pressed
        || kind == Kind::scrolled || kind == Kind::didIt;
}

bool asksTheAI(Kind kind)
{
    return kind == Kind::wrongClick || kind == Kind::switchedApp || kind == Kind::stuck || kind == Kind::back;
}

bool carriesText(Kind kind)
{
    return kind == Kind::clicked || kind == Kind::wrongClick || kind == Kind::switchedApp;
}

// A mark made again from an element's new frame on the display.
std::optional<MarkPoint> markFromFrame(const QRectF& frame, const QRectF& display, const MarkPoint& old)
{
    if (!frame.intersects(display) || display.width() <= 0 || display.height() <= 0)
        return std::nullopt;
    MarkPoint mark = old;
    mark.x = (frame.center().x() - display.left()) / display.width();
    mark.y = (frame.center().y() - display.top()) / display.height();
    mark.width = frame.width() / display.width();
    mark.height = frame.height() / display.height();
    return mark;
}

} // namespace

GuideControl::GuideControl(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

GuideControl::~GuideControl() = default;

int GuideControl::stepNumber(const GuideSession& guide)
{
    return guide.startOffset + int(guide.done.size()) + (guide.current ? 1 : 0);
}

QRectF GuideControl::pictureCrop(const std::optional<MarkPoint>& mark)
{
    if (!mark)
        return QRectF(0, 0, 1, 1);
    const double w = std::clamp(mark->width + 0.18, 0.48, 1.0);
    const double h = std::clamp(mark->height + 0.18, 0.34, 1.0);
    const double left = std::clamp(mark->x - w / 2, 0.0, 1.0 - w);
    const double top = std::clamp(mark->y - h / 2, 0.0, 1.0 - h);
    return QRectF(left, top, w, h);
}

bool GuideControl::sameApp(const QString& appID, const QString& bundleID)
{
    if (appID.isEmpty())
        return false;
    return appID.compare(bundleID, Qt::CaseInsensitive) == 0
        || platform::AppIds::linuxIDs(bundleID).contains(appID, Qt::CaseInsensitive);
}

GuideControl::State GuideControl::state() const
{
    return m_services.assistant.state ? m_services.assistant.state() : State::idle();
}

void GuideControl::setCard(bool busy, const std::optional<QString>& problem)
{
    if (!m_guide || !hookFilled(bool(m_services.assistant.setState), "actions: guide control", "set state"))
        return;
    State walkthrough = State::of(State::Kind::walkthrough);
    walkthrough.card = m_guide->card(busy, problem);
    m_services.assistant.setState(walkthrough);
}

std::optional<MarkShot> GuideControl::markShot() const
{
    const std::optional<ScreenShot> shot = m_services.screen.screenshot ? m_services.screen.screenshot() : std::nullopt;
    if (!shot)
        return std::nullopt;
    return MarkShot{shot->jpeg, QRectF(shot->displayBounds), shot->taken};
}

void GuideControl::clearOverlay()
{
    if (hookFilled(bool(m_services.screen.overlay), "actions: guide control", "overlay"))
        m_services.screen.overlay->clear();
}

void GuideControl::startGuide(const QString& task, std::optional<int> total, std::optional<Lesson> lesson)
{
    if (m_guide)
        m_guide->pause();
    cancelAdvance();
    ++m_guideGeneration;
    if (m_guide)
        m_guide->deleteLater();
    m_guide = nullptr;

    const bool replaying = lesson.has_value();
    const std::optional<App> app = m_services.apps.targetApp ? m_services.apps.targetApp() : std::nullopt;
    std::unique_ptr<GuideSession> made =
        m_services.makeGuide ? m_services.makeGuide(task, total, app, std::move(lesson)) : nullptr;
    if (made) {
        made->setParent(this);
        QPointer<GuideControl> self(this);
        made->onEvent = [self](GuideEvent event) {
            if (self)
                self->handleGuideEvent(event);
        };
        m_guide = made.release();
    }
    diagnosticLog(QStringLiteral("guide: started (%1 chars)").arg(task.size())
                  + (replaying ? QStringLiteral(" (lesson)") : QString()));
}

void GuideControl::refreshWalkthrough(bool speak)
{
    if (!m_guide || !m_guide->current)
        return;
    setCard(false, std::nullopt);
    const int number = stepNumber(*m_guide);
    const std::optional<ScreenShot> shot = m_services.screen.screenshot ? m_services.screen.screenshot() : std::nullopt;
    if (!m_guide->lesson && shot && hookFilled(bool(m_services.lessons), "actions: guide control", "lessons"))
        m_services.lessons->stagePicture(shot->jpeg, std::max(number - 1, 0), pictureCrop(m_guide->current->mark));

    const std::optional<MarkShot> marks = markShot();
    if (m_guide->current->mark && marks && m_services.screen.overlay) {
        m_guide->current->mark->label = QString::number(number);
        QList<MarkPoint> upcoming;
        for (qsizetype i = 0; i < m_guide->queued.size(); ++i) {
            GuideStep& step = m_guide->queued[i];
            if (!step.mark)
                continue;
            step.mark->label = QString::number(number + int(i) + 1);
            if (upcoming.size() < 6)
                upcoming << *step.mark;
        }
        m_services.screen.overlay->showGuideStep(*m_guide->current->mark, upcoming, *marks);
    } else {
        clearOverlay();
    }
    if (speak && hookFilled(bool(m_services.assistant.speakLine), "actions: guide control", "speak line"))
        m_services.assistant.speakLine(m_guide->current->text);
    diagnosticLog(QStringLiteral("guide: step %1 %2").arg(number).arg(LessonStep::rawValue(m_guide->current->kind))
                  + (m_guide->current->target ? QStringLiteral(" on a target") : QString()));
}

void GuideControl::refreshGuideCard()
{
    const State shown = state();
    if (!m_guide || shown.kind != State::Kind::walkthrough)
        return;
    setCard(shown.card && shown.card->busy, shown.card ? shown.card->problem : std::nullopt);
}

void GuideControl::reportGuideProblem(const QString& problem)
{
    if (!m_guide)
        return;
    clearOverlay();
    setCard(false, problem);
    diagnosticLog(QStringLiteral("guide: problem (%1 chars)").arg(problem.size()));
}

void GuideControl::handleGuideEvent(GuideEvent event)
{
    if (!m_guide)
        return;
    const int number = stepNumber(*m_guide);
    ScreenOverlay* overlay = m_services.screen.overlay;
    auto cue = [this](SoundCues::Cue which) {
        if (hookFilled(bool(m_services.assistant.playCue), "actions: guide control", "play cue"))
            m_services.assistant.playCue(which);
    };
    if (isDoneEvent(event.kind)) {
        cue(SoundCues::Cue::ding);
        if (overlay)
            overlay->showStepResult(true, number);
    } else if (event.kind == Kind::wrongClick) {
        cue(SoundCues::Cue::nope);
        if (overlay)
            overlay->showStepResult(false, number);
    } else {
        clearOverlay();
    }
    setCard(true, std::nullopt);
    m_lastGuideEvent = event;
    diagnosticLog(QStringLiteral("guide: ") + GuideEvent::name(event.kind)
                  + (carriesText(event.kind) ? QStringLiteral(" (\"") + event.text + QStringLiteral("\")") : QString()));
    cancelAdvance();
    m_advancing = true;
    advanceGuide(m_guide, event, m_advanceToken);
}

QCoro::Task<std::optional<TalkContext>> GuideControl::captureWithin(double seconds, std::optional<App> app,
                                                                      std::optional<QRect> display, bool appGiven)
{
    if (!m_services.turns.capture || !hookFilled(bool(m_services.clock), "actions: guide control", "clock"))
        co_return std::nullopt;
    std::optional<std::optional<TalkContext>> captured;
    try {
        QCoro::Task<std::optional<TalkContext>> work = m_services.turns.capture(std::move(app), display, appGiven);
        captured = co_await beforeDeadline(*m_services.clock, seconds, std::move(work));
    } catch (...) {
        captured.reset();
    }
    if (!captured)
        co_return std::nullopt;
    co_return std::move(*captured);
}

QCoro::Task<> GuideControl::advanceGuide(QPointer<GuideSession> guide, GuideEvent event, int token)
{
    QPointer<GuideControl> self(this);
    auto stillOurs = [&] { return self && guide && self->m_guide == guide; };
    auto notCancelled = [&] { return self && self->m_advanceToken == token; };
    if (!stillOurs())
        co_return;

    if (guide->lesson && guide->bundleID) {
        const std::optional<App> front = m_services.apps.frontmost ? m_services.apps.frontmost() : std::nullopt;
        if (!front || !sameApp(front->appID, *guide->bundleID)) {
            reportGuideProblem(QStringLiteral("Switch back to ") + OutsideText::isolated(guide->appName)
                               + QStringLiteral(" to carry on."));
            m_advancing = false;
            co_return;
        }
    }

    std::optional<App> target = m_services.apps.targetApp ? m_services.apps.targetApp() : std::nullopt;
    if (guide->expectedPID && (!target || target->pid != *guide->expectedPID)
        && hookFilled(bool(m_services.apps.appWithPID), "actions: guide control", "app with pid")) {
        if (std::optional<App> owner = m_services.apps.appWithPID(*guide->expectedPID)) {
            target = owner;
            if (hookFilled(bool(m_services.apps.setTargetApp), "actions: guide control", "set target app"))
                m_services.apps.setTargetApp(target);
        }
    }
    const bool appGiven = guide->expectedPID && target;
    std::optional<QRect> display;
    if (appGiven
        && hookFilled(bool(m_services.screen.displayShowingApp), "actions: guide control", "display showing app"))
        display = m_services.screen.displayShowingApp(*target);
    if (!display
        && hookFilled(bool(m_services.screen.displayUnderPointer), "actions: guide control", "display under pointer"))
        display = m_services.screen.displayUnderPointer();

    const std::optional<TalkContext> context = co_await captureWithin(eventCaptureLimit, target, display, appGiven);
    if (!context) {
        if (stillOurs() && notCancelled()) {
            self->m_advancing = false;
            self->reportGuideProblem(QStringLiteral("I couldn't read the screen."));
        }
        co_return;
    }
    if (!stillOurs() || !notCancelled())
        co_return;
    if (hookFilled(bool(m_services.screen.adoptContext), "actions: guide control", "adopt context"))
        m_services.screen.adoptContext(*context);

    if (!asksTheAI(event.kind)) {
        if (std::optional<GuideStep> next = guide->takeQueued(context->elements)) {
            m_advancing = false;
            guide->present(std::move(*next));
            refreshWalkthrough(true);
            co_return;
        }
        if (guide->lesson) {
            QList<ScreenElement> windows;
            for (const ScreenElement& element : context->elements)
                if (element.role == QLatin1String(ScreenElement::windowRole))
                    windows << element;
            auto [step, lessonStep] = guide->nextLessonStep(context->elements, windows);
            if (step) {
                m_advancing = false;
                guide->present(std::move(*step));
                refreshWalkthrough(true);
                co_return;
            }
            if (!lessonStep) {
                m_advancing = false;
                finishGuide(QStringLiteral("That's the whole lesson. Nicely done."));
                co_return;
            }
        }
    }

    const QString task = guide->task;
    const QString progress = guide->progressPrompt(event);
    if (hookFilled(bool(m_services.turns.performGuideTurn), "actions: guide control", "perform guide turn"))
        co_await m_services.turns.performGuideTurn(task, progress, *context);
    if (self && self->m_advanceToken == token)
        self->m_advancing = false;
}

void GuideControl::relocateGuideSteps()
{
    if (!m_guide || !m_guide->current || m_guide->finished)
        return;
    relocate(m_guide);
}

QCoro::Task<> GuideControl::relocate(QPointer<GuideSession> guide)
{
    QPointer<GuideControl> self(this);
    auto stillOurs = [&] { return self && guide && self->m_guide == guide && !guide->finished; };
    const std::optional<App> target = m_services.apps.targetApp ? m_services.apps.targetApp() : std::nullopt;
    const std::optional<ScreenShot> last = m_services.screen.screenshot ? m_services.screen.screenshot() : std::nullopt;
    const std::optional<QRect> display = last ? std::optional<QRect>(last->displayBounds) : std::nullopt;

    const std::optional<TalkContext> context = co_await captureWithin(relocateCaptureLimit, target, display, false);
    if (!context) {
        if (stillOurs() && !guide->placesLost && self->state().kind == State::Kind::walkthrough)
            self->refreshWalkthrough(false);
        co_return;
    }
    if (!stillOurs())
        co_return;
    if (hookFilled(bool(m_services.screen.adoptContext), "actions: guide control", "adopt context"))
        m_services.screen.adoptContext(*context);

    const QRectF shown(context->shot.displayBounds);
    auto findAgain = [&](const ScreenElement& old) -> std::optional<ScreenElement> {
        if (!hookFilled(bool(m_services.steps.matchStepTarget), "actions: guide control", "match step target"))
            return std::nullopt;
        return m_services.steps.matchStepTarget(old.label, old.role, old.frame.center(), context->elements);
    };
    if (guide->current && guide->current->target) {
        if (std::optional<ScreenElement> match = findAgain(*guide->current->target)) {
            GuideStep& step = *guide->current;
            step.target = match;
            step.spot = match->frame.center();
            if (step.mark)
                step.mark = markFromFrame(match->frame, shown, *step.mark);
        }
    }
    QList<GuideStep> replaced = guide->queued;
    for (GuideStep& step : replaced) {
        if (!step.target)
            continue;
        if (std::optional<ScreenElement> match = findAgain(*step.target)) {
            step.target = match;
            step.spot = match->frame.center();
            if (step.mark)
                step.mark = markFromFrame(match->frame, shown, *step.mark);
        } else {
            step.mark.reset();
        }
    }
    guide->queued = replaced;
    guide->placesLost = false;
    if (state().kind == State::Kind::walkthrough)
        refreshWalkthrough(false);
}

void GuideControl::guideDoIt()
{
    if (!m_guide || !m_guide->current)
        return;
    const std::optional<ScreenShot> shot = m_services.screen.screenshot ? m_services.screen.screenshot() : std::nullopt;
    const QRectF display = shot ? QRectF(shot->displayBounds)
        : m_services.screen.displayUnderPointer ? QRectF(m_services.screen.displayUnderPointer())
                                                : QRectF();
    std::optional<qint64> pid;
    if (m_guide->expectedPID)
        pid = *m_guide->expectedPID;
    else if (const std::optional<App> front = m_services.apps.frontmost ? m_services.apps.frontmost() : std::nullopt)
        pid = front->pid;
    performDoIt(m_guide, pid, display);
}

QCoro::Task<> GuideControl::performDoIt(QPointer<GuideSession> guide, std::optional<qint64> pid, QRectF display)
{
    QPointer<GuideControl> self(this);
    QList<ScreenElement> elements;
    if (pid && hookFilled(bool(m_services.turns.readElements), "actions: guide control", "read elements"))
        elements = co_await m_services.turns.readElements(*pid, display);
    if (!self || !guide || self->m_guide != guide)
        co_return;
    if (const std::optional<QString> sentence = guide->doIt(elements); sentence && m_services.assistant.speakLine)
        m_services.assistant.speakLine(*sentence);
}

void GuideControl::stopGuide()
{
    const State shown = state();
    if (shown.kind == State::Kind::walkthrough && shown.card && shown.card->busy
        && hookFilled(bool(m_services.assistant.supersedeTurn), "actions: guide control", "supersede turn"))
        m_services.assistant.supersedeTurn();
    cancelAdvance();
    if (m_guide) {
        m_guide->pause();
        m_guide->deleteLater();
        m_guide = nullptr;
    }
    ++m_guideGeneration;
    clearOverlay();
    if (state().kind == State::Kind::walkthrough
        && hookFilled(bool(m_services.assistant.setState), "actions: guide control", "set state"))
        m_services.assistant.setState(State::idle());
}

void GuideControl::finishGuide(const QString& closing)
{
    if (!m_guide)
        return;
    m_guide->finish();
    if (hookFilled(bool(m_services.assistant.playCue), "actions: guide control", "play cue"))
        m_services.assistant.playCue(SoundCues::Cue::tada);
    clearOverlay();
    setCard(false, std::nullopt);
    if (hookFilled(bool(m_services.assistant.speakLine), "actions: guide control", "speak line"))
        m_services.assistant.speakLine(closing);
    diagnosticLog(QStringLiteral("guide: finished \"") + m_guide->task + QStringLiteral("\" in %1 steps").arg(m_guide->done.size()));
    stopFinishedGuideLater(m_guide);
}

QCoro::Task<> GuideControl::stopFinishedGuideLater(QPointer<GuideSession> guide)
{
    if (!hookFilled(bool(m_services.clock), "actions: guide control", "clock"))
        co_return;
    QPointer<GuideControl> self(this);
    co_await waitOn(*m_services.clock, finishedCardLife);
    if (self && guide && self->m_guide == guide && guide->finished
        && self->state().kind == State::Kind::walkthrough)
        self->stopGuide();
}

} // namespace vimsel
