#include "actions/guides/GuideStepLines.h"

#include "actions/guides/GuideControl.h"
#include "kit/Latch.h"
#include "screen/Grounding.h"
#include "screen/api/ScreenOverlay.h"

#include <QPointer>
#include <QSizeF>

#include <algorithm>

namespace vimsel {

GuideStepLines::GuideStepLines(GuideControl& control, QObject* parent) : QObject(parent), m_control(control) {}

bool GuideStepLines::stillCurrent(const Turn& turn) const
{
    const auto& assistant = m_control.services().assistant;
    if (!assistant.talkRun || assistant.talkRun() != turn.id)
        return false;
    return !turn.continuesGuide || (m_control.guide() && turn.guideGeneration == m_control.guideGeneration());
}

void GuideStepLines::stepLine(const Turn& turn, const TalkLine::Step& step)
{
    // Chains of superseded turns: their running tasks keep their own latches.
    const auto& assistant = m_control.services().assistant;
    const int current = assistant.talkRun ? assistant.talkRun() : turn.id;
    m_chains.removeIf([&](const auto& entry) { return entry.key() != turn.id && entry.key() != current; });
    Chain& chain = m_chains[turn.id];
    auto mine = std::make_shared<Latch>();
    std::shared_ptr<Latch> previous = std::exchange(chain.last, mine);
    runAfter(previous, mine, turn, step, QString());
}

void GuideStepLines::guideDone(const Turn& turn, const QString& text)
{
    const QString closing = text.trimmed().isEmpty() ? QStringLiteral("That's it, you're all set.") : text;
    const auto it = m_chains.find(turn.id);
    if (it == m_chains.end() || !it->last) {
        m_control.finishGuide(closing);
        return;
    }
    auto mine = std::make_shared<Latch>();
    std::shared_ptr<Latch> previous = std::exchange(it->last, mine);
    runAfter(previous, mine, turn, std::nullopt, closing);
}

void GuideStepLines::guideLine(const Turn& turn, const TalkLine::Guide& line)
{
    GuideSession* guide = m_control.guide();
    if (turn.continuesGuide && guide && !guide->finished) {
        if (line.total)
            guide->total = line.total;
        return;
    }
    bool& started = m_chains[turn.id].startedGuide;
    if (started)
        return;
    m_control.startGuide(line.task, line.total, std::nullopt);
    started = true;
}

void GuideStepLines::planLine(const TalkLine::Plan& line)
{
    GuideSession* guide = m_control.guide();
    if (!guide || guide->finished)
        return;
    guide->plan = line.steps;
    if (guide->plan.size() <= guide->part)
        guide->part = 0;
    m_control.refreshGuideCard();
}

void GuideStepLines::partLine(const TalkLine::Part& line)
{
    GuideSession* guide = m_control.guide();
    if (!guide || guide->finished || guide->plan.isEmpty())
        return;
    guide->part = std::min(line.number - 1, int(guide->plan.size()) - 1);
    m_control.refreshGuideCard();
}

void GuideStepLines::endTurn(int run)
{
    m_chains.remove(run);
}

QCoro::Task<> GuideStepLines::runAfter(std::shared_ptr<Latch> previous, std::shared_ptr<Latch> mine, Turn turn,
                                       std::optional<TalkLine::Step> step, QString closing)
{
    QPointer<GuideStepLines> self(this);
    if (previous)
        co_await previous->wait();
    if (self && self->stillCurrent(turn)) {
        if (step)
            co_await self->handleStepLine(turn, *step, true);
        else
            self->m_control.finishGuide(closing);
    }
    mine->open();
}

QCoro::Task<> GuideStepLines::handleStepLine(Turn turn, TalkLine::Step line, bool speak)
{
    QPointer<GuideStepLines> self(this);
    GuideControl& control = m_control;
    const GuideControl::Services& services = control.services();
    bool& startedGuide = m_chains[turn.id].startedGuide;

    // 1. A guide to place the step in.
    if ((!turn.continuesGuide && !startedGuide) || !control.guide() || control.guide()->finished) {
        control.startGuide(turn.question, std::nullopt, std::nullopt);
        startedGuide = true;
    }
    QPointer<GuideSession> guide = control.guide();
    if (!guide)
        co_return;
    auto valid = [&] {
        return self && guide && control.guide() == guide && !guide->finished
            && (!turn.continuesGuide || turn.guideGeneration == control.guideGeneration());
    };

    // 2. Outside material: "Do it" refuses for the rest of the guide.
    if (turn.readOutsideMaterial)
        guide->canAct = false;

    // 3. The target element.
    const QList<ScreenElement> elements = services.screen.elements ? services.screen.elements() : QList<ScreenElement>();
    std::optional<ScreenElement> target;
    std::optional<QPointF> point;
    if (line.target) {
        if (const auto* element = line.target->as<TalkLine::Target::Element>()) {
            for (const ScreenElement& candidate : elements)
                if (candidate.id == element->number) {
                    target = candidate;
                    break;
                }
        } else if (line.target->as<TalkLine::Target::Point>()) {
            point = services.steps.screenPoint ? services.steps.screenPoint(*line.target) : std::nullopt;
            if (point)
                target = Grounding::snap(*point, elements);
        }
    }

    // 4. The mark.
    const QString label = line.label.value_or(QString());
    const QString shape = line.kind == QLatin1String("type") ? QStringLiteral("box") : QStringLiteral("circle");
    std::optional<StepMark> mark = services.steps.mark ? services.steps.mark(line.target, shape, label) : std::nullopt;

    // 5. A vague point refined by grounding.
    const std::optional<ScreenShot> shot = services.screen.screenshot ? services.screen.screenshot() : std::nullopt;
    if (Grounding::shouldGround(line.kind, target.has_value()) && point && shot && services.steps.locate) {
        const QRectF display(shot->displayBounds);
        QCoro::Task<std::optional<QPointF>> locating =
            services.steps.locate(line.label ? *line.label : line.text, *point, display);
        const std::optional<QPointF> found = co_await std::move(locating);
        if (!valid())
            co_return;
        if (found && display.width() > 0 && display.height() > 0) {
            MarkPoint circle;
            circle.x = (found->x() - display.left()) / display.width();
            circle.y = (found->y() - display.top()) / display.height();
            circle.label = label;
            circle.shape = QStringLiteral("circle");
            mark = StepMark{circle, QRectF(*found, QSizeF(0, 0))};
        }
    }

    // 6. A line of an older guide or turn drops.
    if (!valid())
        co_return;

    // 7. The step.
    GuideStep step;
    step.kind = LessonStep::fromRawValue(line.kind).value_or(LessonStep::Kind::click);
    if (!mark && (step.kind == LessonStep::Kind::click || step.kind == LessonStep::Kind::hover))
        step.kind = LessonStep::Kind::wait;
    step.text = line.text;
    step.target = target;
    step.label = line.label;
    if (line.kind == QLatin1String("keys") && line.detail && services.steps.parseKeys)
        step.keys = services.steps.parseKeys(*line.detail);
    if (line.kind == QLatin1String("type"))
        step.typed = line.detail;
    if (line.kind == QLatin1String("scroll"))
        step.direction = line.detail;
    const std::optional<GuideControl::App> app =
        services.apps.targetApp ? services.apps.targetApp() : std::nullopt;
    if (mark) {
        step.mark = mark->point;
        step.spot = mark->frame.center();
        for (const ScreenElement& element : elements)
            if (element.role == QLatin1String(ScreenElement::windowRole) && element.frame.contains(*step.spot)) {
                step.window = element.frame;
                break;
            }
    }
    if (target) {
        if (target->ownerPID)
            step.owner = *target->ownerPID;
        else if (app)
            step.owner = qint32(app->pid);
    } else if (mark && services.steps.windowOwnerAt) {
        const std::optional<QRectF> display = shot ? std::optional<QRectF>(QRectF(shot->displayBounds)) : std::nullopt;
        const std::optional<qint64> defaultPid = app ? std::optional<qint64>(app->pid) : std::nullopt;
        if (const std::optional<qint64> owner = services.steps.windowOwnerAt(elements, display, defaultPid, *step.spot))
            step.owner = qint32(*owner);
    }

    // 8. Current, or queued behind it.
    if (!guide->current) {
        guide->present(step);
        control.refreshWalkthrough(speak);
        co_return;
    }
    guide->queued.append(step);
    if (!step.mark || !shot)
        co_return;
    MarkPoint numbered = *step.mark;
    numbered.label = QString::number(GuideControl::stepNumber(*guide) + int(guide->queued.size()));
    ScreenOverlay* overlay = services.screen.overlay;
    const std::optional<QRectF> overlayBounds =
        services.screen.overlayBounds ? services.screen.overlayBounds() : std::nullopt;
    if (overlay && overlayBounds && *overlayBounds == QRectF(shot->displayBounds) && overlay->markCount() >= 1
        && overlay->markCount() <= 7)
        overlay->showActionTarget(numbered, QSizeF(shot->displayBounds.size()));
}

} // namespace vimsel
