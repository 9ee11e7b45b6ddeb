#include "library/guide/LiveGuide.h"

#include "library/api/LessonStore.h"
#include "library/guide/GuideDoIt.h"
#include "library/guide/GuidePrompt.h"
#include "library/guide/GuideWatch.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace vimsel {

namespace {

using Kind = GuideEvent::Kind;

GuideCard::StepKind cardKind(LessonStep::Kind kind)
{
    switch (kind) {
    case LessonStep::Kind::click:
        return GuideCard::StepKind::click;
    case LessonStep::Kind::hover:
        return GuideCard::StepKind::hover;
    case LessonStep::Kind::type:
        return GuideCard::StepKind::type;
    case LessonStep::Kind::keys:
        return GuideCard::StepKind::keys;
    case LessonStep::Kind::scroll:
        return GuideCard::StepKind::scroll;
    case LessonStep::Kind::wait:
        return GuideCard::StepKind::wait;
    }
    return GuideCard::StepKind::wait;
}

LessonStep lessonStep(const GuideStep& step)
{
    LessonStep out;
    out.kind = step.kind;
    out.text = step.text;
    if (step.target) {
        out.label = step.target->label;
        out.role = step.target->role;
        if (step.window && step.window->width() > 0 && step.window->height() > 0) {
            const QPointF centre = step.target->frame.center();
            out.relX = (centre.x() - step.window->left()) / step.window->width();
            out.relY = (centre.y() - step.window->top()) / step.window->height();
        }
    } else {
        out.label = step.label;
    }
    if (step.keys)
        out.keys = step.keys->text();
    out.typed = step.typed;
    out.direction = step.direction;
    return out;
}

} // namespace

LiveGuide::LiveGuide(QString task, std::optional<int> total, std::optional<Lesson> lesson, std::optional<App> app,
                     GuideServices services, QObject* parent)
    : GuideSession(parent), m_services(std::move(services))
{
    this->task = std::move(task);
    this->total = total;
    this->lesson = std::move(lesson);
    if (this->lesson) {
        appName = this->lesson->appName;
        bundleID = this->lesson->bundleID;
    } else {
        appName = app && !app->name.isEmpty() ? app->name : QStringLiteral("the app");
        if (app && !app->appID.isEmpty())
            bundleID = app->appID;
        if (app)
            expectedPID = qint32(app->pid);
    }
    m_watch = std::make_unique<GuideWatch>(*this);
    m_doIt = std::make_unique<GuideDoIt>(*this);
    // Pictures staged for an earlier guide never reach this one's lessons.
    if (hookFilled(bool(m_services.lessons), "library: live guide", "lessons"))
        m_services.lessons->clearStaged();
}

LiveGuide::~LiveGuide() = default;

bool LiveGuide::watching() const
{
    return m_watch->isWatching();
}

std::unique_ptr<platform::Clock::Timer> LiveGuide::later(double seconds, std::function<void(LiveGuide&)> work)
{
    if (!hookFilled(bool(m_services.clock), "library: live guide", "clock"))
        return nullptr;
    QPointer<LiveGuide> self(this);
    return m_services.clock->after(seconds, [self, work = std::move(work)] {
        if (self)
            work(*self);
    });
}

void LiveGuide::present(Step step)
{
    m_watch->followStepApp(step);
    m_watch->stop();
    cancelAction();
    placesLost = false;
    current = std::move(step);
    m_watch->watch();
}

void LiveGuide::report(GuideEvent event, double delay)
{
    m_watch->stop();
    if (event.kind == Kind::wrongClick || event.kind == Kind::switchedApp)
        m_interrupted = current;
    else if (event.kind != Kind::skipped && current)
        done.append(*current);
    current.reset();
    m_settle = later(delay, [event](LiveGuide& guide) {
        guide.m_settle.reset();
        if (guide.onEvent)
            guide.onEvent(event);
    });
}

void LiveGuide::handle(GuideEvent event)
{
    cancelAction();
    if (event.kind == Kind::back || event.kind == Kind::stuck) {
        m_watch->stop();
        queued.clear();
        m_interrupted = current;
        current.reset();
        if (onEvent)
            onEvent(event);
        return;
    }
    report(event, 0.2);
}

void LiveGuide::pause()
{
    m_watch->stop();
    cancelAction();
    queued.clear();
}

void LiveGuide::finish()
{
    m_watch->stop();
    cancelAction();
    current.reset();
    queued.clear();
    finished = true;
}

GuideStep LiveGuide::forgetPlace(Step step)
{
    if (step.target || (!step.spot && !step.mark))
        return step;
    step.spot.reset();
    step.mark.reset();
    step.lostPlace = true;
    return step;
}

void LiveGuide::losePlaces()
{
    if (current)
        current = forgetPlace(*current);
    for (Step& step : queued)
        step = forgetPlace(step);
    placesLost = true;
}

std::optional<GuideStep> LiveGuide::takeQueued(const QList<ScreenElement>& elements)
{
    while (!queued.isEmpty()) {
        Step step = queued.takeFirst();
        const std::optional<QString> label = step.target ? std::optional<QString>(step.target->label) : step.label;
        if (label && !label->isEmpty()) {
            const std::optional<QString> role = step.target ? std::optional<QString>(step.target->role) : std::nullopt;
            const std::optional<QPointF> near =
                step.target ? std::optional<QPointF>(step.target->frame.center()) : std::nullopt;
            if (std::optional<ScreenElement> found = StepTargets::match(*label, role, near, elements)) {
                step.target = found;
                return step;
            }
            queued.clear();
            return std::nullopt;
        }
        if (!step.target && !step.spot)
            return step;
    }
    return std::nullopt;
}

std::pair<std::optional<GuideStep>, std::optional<LessonStep>>
LiveGuide::nextLessonStep(const QList<ScreenElement>& elements, const QList<ScreenElement>& windows)
{
    if (!lesson || lessonIndex >= lesson->steps.size())
        return {std::nullopt, std::nullopt};
    const LessonStep from = lesson->steps[lessonIndex++];
    Step step;
    step.kind = from.kind;
    step.text = from.text;
    step.label = from.label;
    step.typed = from.typed;
    step.direction = from.direction;
    if (from.keys)
        step.keys = KeyCombo::parse(*from.keys);
    if (from.label && !from.label->isEmpty()) {
        const std::optional<QRectF> window =
            windows.isEmpty() ? std::nullopt : std::optional<QRectF>(windows.first().frame);
        std::optional<QPointF> expected;
        if (window && from.relX && from.relY)
            expected = QPointF(window->left() + *from.relX * window->width(), window->top() + *from.relY * window->height());
        if (std::optional<ScreenElement> found = StepTargets::match(*from.label, from.role, expected, elements)) {
            step.target = found;
            step.window = window;
            return {step, std::nullopt};
        }
        return {std::nullopt, from};
    }
    if (step.kind == LessonStep::Kind::click || step.kind == LessonStep::Kind::hover)
        return {std::nullopt, from};
    return {step, std::nullopt};
}

Lesson LiveGuide::makeLesson(const QString& name) const
{
    const int from = std::min(m_lessonFrom, int(done.size()));
    Lesson out;
    out.id = json::uuidText(QUuid::createUuid());
    out.name = name;
    out.appName = appName;
    out.bundleID = bundleID;
    out.task = task;
    out.created = m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
    for (qsizetype i = from; i < done.size(); ++i)
        out.steps << lessonStep(done[i]);
    if (current)
        out.steps << lessonStep(*current);
    if (!hookFilled(bool(m_services.lessons), "library: live guide", "lessons"))
        return out;
    // The pictures were staged under the card's step numbers.
    return m_services.lessons->attachPictures(out, startOffset + from);
}

GuideCard LiveGuide::card(bool busy, const std::optional<QString>& problem) const
{
    GuideCard out;
    out.task = task;
    out.number = std::max(1, startOffset + int(done.size()) + (current ? 1 : 0));
    out.total = total ? total : lesson ? std::optional<int>(int(lesson->steps.size())) : std::nullopt;
    out.text = finished ? QStringLiteral("All done") : current ? current->text : QString();
    out.kind = current ? cardKind(current->kind) : GuideCard::StepKind::wait;
    if (current && current->keys)
        out.keys = current->keys->capNames();
    out.busy = busy;
    out.finished = finished;
    out.replaying = lesson.has_value();
    out.problem = problem;
    out.canAct = canAct;
    out.plan = plan;
    const int parts = int(plan.size());
    out.part = finished ? parts : std::max(0, std::min(part, std::max(parts - 1, 0)));
    return out;
}

QString LiveGuide::progressPrompt(GuideEvent event) const
{
    const QString prompt = GuidePrompt::text(*this, m_interrupted, event);
    m_interrupted.reset();
    return prompt;
}

std::optional<QString> LiveGuide::doIt(const QList<ScreenElement>& elements)
{
    return m_doIt->decide(elements);
}

} // namespace vimsel
