#include "library/guide/GuideWatch.h"

#include "kit/KeyNames.h"
#include "library/guide/LiveGuide.h"
#include "library/guide/StepTargets.h"
#include "platform/FrontApps.h"
#include "platform/KeyCodes.h"
#include "platform/WindowList.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

#include <cmath>

namespace vimsel {

namespace {

using Kind = GuideEvent::Kind;
using Input = platform::PointerInput;

constexpr quint32 returnKey = 36;
constexpr quint32 enterKey = 76;

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The combination's modifiers as the watch sees them: command is Ctrl here.
quint64 watchedModifiers(quint64 modifiers)
{
    quint64 out = modifiers & modifierFlag::mask & ~modifierFlag::command;
    if (modifiers & modifierFlag::command)
        out |= modifierFlag::control;
    return out;
}

} // namespace

GuideWatch::GuideWatch(LiveGuide& guide) : m_guide(guide) {}

GuideWatch::~GuideWatch()
{
    QObject::disconnect(m_input);
}

void GuideWatch::watch()
{
    stop();
    m_typedSomething = false;
    platform::PointerWatch* pointer = m_guide.m_services.pointer;
    if (!pointer || !pointer->start())
        return;
    m_input = QObject::connect(pointer, &platform::PointerWatch::input, &m_guide,
                               [this](const Input& input) { seen(input); });
}

void GuideWatch::stop()
{
    QObject::disconnect(m_input);
    m_input = {};
    ++m_watchRun;
    m_presses.clear();
    m_guide.m_settle.reset();
    m_hoverStarted.reset();
}

void GuideWatch::seen(const Input& input)
{
    const std::optional<GuideStep>& current = m_guide.current;
    if (input.ours || !current)
        return;
    const QPointF point(input.position);
    const LessonStep::Kind kind = current->kind;
    switch (input.kind) {
    case Input::Kind::button:
        if (kind == LessonStep::Kind::click && (input.detail == 1 || input.detail == 3)) {
            m_presses.append({point, false, m_watchRun});
            hitPresses();
        } else if (kind != LessonStep::Kind::click && input.detail == 1) {
            if (!m_guide.lesson) {
                m_presses.append({point, true, m_watchRun});
                hitPresses();
            }
        } else if (kind == LessonStep::Kind::scroll && input.detail >= 4 && input.detail <= 7)
            checkScroll(point);
        break;
    case Input::Kind::moved:
        if (kind == LessonStep::Kind::hover)
            checkHover(point);
        break;
    case Input::Kind::key: {
        const std::optional<qint64> code = platform::KeyCodes::fromXkbKeycode(quint32(input.detail));
        if (kind == LessonStep::Kind::type) {
            checkTyping(code && (*code == returnKey || *code == enterKey));
        } else if (kind == LessonStep::Kind::keys && current->keys) {
            const bool matched = code && *code == current->keys->keyCode
                && (input.modifiers & modifierFlag::mask) == watchedModifiers(current->keys->modifiers);
            checkKeys(matched);
        }
        break;
    }
    }
}

bool GuideWatch::expectedInFront() const
{
    if (!m_guide.expectedPID)
        return true;
    const std::optional<platform::FrontApps::App> front =
        m_guide.m_services.apps ? m_guide.m_services.apps->frontmost() : std::nullopt;
    return front && front->pid == *m_guide.expectedPID;
}

QCoro::Task<> GuideWatch::hitPresses()
{
    if (m_hitting)
        co_return;
    m_hitting = true;
    const QPointer<LiveGuide> guide(&m_guide);
    while (!m_presses.isEmpty()) {
        const Press press = m_presses.takeFirst();
        std::optional<HitElement> hit;
        if (hookFilled(bool(m_guide.m_services.hitAt), "library: guide watch", "hit at"))
            hit = co_await m_guide.m_services.hitAt(press.point);
        if (!guide)
            co_return;
        if (press.watch != m_watchRun || !m_guide.current)
            continue;
        if (press.dock)
            checkDockClick(hit);
        else
            checkClick(press.point, hit);
    }
    m_hitting = false;
}

void GuideWatch::checkClick(QPointF point, const std::optional<HitElement>& hit)
{
    const GuideStep& step = *m_guide.current;
    if (hit && hit->pid == m_guide.m_services.ownPid)
        return;
    const QString description = hit ? StepTargets::describe(*hit) : QStringLiteral("an empty spot");
    if (hit && hit->role == QLatin1String("AXDockItem") && !m_guide.lesson) {
        const bool onTarget = step.target ? StepTargets::hitIsTarget(hit, *step.target, point)
                                          : step.spot && distance(*step.spot, point) <= pressRadius;
        awaitAppSwitch(description, onTarget, 0);
        return;
    }
    if (m_guide.expectedPID && hit && hit->pid != *m_guide.expectedPID) {
        m_guide.report({Kind::wrongClick, description}, 0.9);
        return;
    }
    bool onTarget = false;
    if (step.target)
        onTarget = StepTargets::hitIsTarget(hit, *step.target, point);
    else if (!step.spot)
        onTarget = !step.lostPlace;
    else
        onTarget = distance(*step.spot, point) <= pressRadius;
    if (onTarget)
        m_guide.report({Kind::clicked, description}, 0.7);
    else
        m_guide.report({Kind::wrongClick, description}, 0.9);
}

void GuideWatch::checkDockClick(const std::optional<HitElement>& hit)
{
    if (hit && hit->role == QLatin1String("AXDockItem") && hit->pid != m_guide.m_services.ownPid)
        awaitAppSwitch(StepTargets::describe(*hit), false, 0);
}

void GuideWatch::awaitAppSwitch(const QString& description, bool onTarget, int tries)
{
    stop();
    m_guide.m_settle = m_guide.later(tries == 0 ? firstSwitchCheck : laterSwitchCheck,
                                     [description, onTarget, tries](LiveGuide& guide) {
                                         guide.m_watch->appSwitchCheck(description, onTarget, tries);
                                     });
}

void GuideWatch::appSwitchCheck(const QString& description, bool onTarget, int tries)
{
    m_guide.m_settle.reset();
    const GuideServices& services = m_guide.m_services;
    const std::optional<platform::FrontApps::App> front = services.apps ? services.apps->frontmost() : std::nullopt;
    if (front && front->pid != services.ownPid && (!m_guide.expectedPID || front->pid != *m_guide.expectedPID)) {
        m_guide.expectedPID = qint32(front->pid);
        if (!front->name.isEmpty())
            m_guide.appName = front->name;
        m_guide.bundleID = front->appID.isEmpty() ? std::nullopt : std::optional<QString>(front->appID);
        m_guide.queued.clear();
        m_guide.m_lessonFrom = int(m_guide.done.size()) + (onTarget ? 1 : 0);
        diagnosticLog(QStringLiteral("guide: followed them to another app"));
        if (onTarget)
            m_guide.report({Kind::clicked, description}, 0.2);
        else
            m_guide.report({Kind::switchedApp, m_guide.appName}, 0.2);
        return;
    }
    if (tries > laterSwitchChecks - 1) {
        m_guide.report({onTarget ? Kind::clicked : Kind::wrongClick, description}, 0.2);
        return;
    }
    awaitAppSwitch(description, onTarget, tries + 1);
}

void GuideWatch::followStepApp(const GuideStep& step)
{
    const GuideServices& services = m_guide.m_services;
    if (m_guide.lesson || !step.owner || *step.owner == services.ownPid
        || (m_guide.expectedPID && *step.owner == *m_guide.expectedPID) || !services.windows)
        return;
    for (const platform::WindowList::Window& window : services.windows->onScreen()) {
        if (window.pid != *step.owner || window.layer != 0)
            continue;
        m_guide.expectedPID = *step.owner;
        if (!window.ownerName.isEmpty())
            m_guide.appName = window.ownerName;
        m_guide.bundleID = window.appID.isEmpty() ? std::nullopt : std::optional<QString>(window.appID);
        m_guide.m_lessonFrom = int(m_guide.done.size());
        diagnosticLog(QStringLiteral("guide: the step points into another app, the guide follows it"));
        return;
    }
}

void GuideWatch::checkHover(QPointF point)
{
    const GuideStep& step = *m_guide.current;
    QRectF area;
    if (step.target)
        area = step.target->frame.adjusted(-StepTargets::targetMargin, -StepTargets::targetMargin,
                                           StepTargets::targetMargin, StepTargets::targetMargin);
    else if (step.spot)
        area = QRectF(step.spot->x() - hoverSide / 2, step.spot->y() - hoverSide / 2, hoverSide, hoverSide);
    else
        return;
    if (!area.contains(point)) {
        m_hoverStarted.reset();
        return;
    }
    const double now = m_guide.m_services.clock ? m_guide.m_services.clock->now() : 0;
    if (!m_hoverStarted)
        m_hoverStarted = now;
    else if (now - *m_hoverStarted > hoverRest)
        m_guide.report({Kind::hovered, {}}, 0.4);
}

void GuideWatch::checkTyping(bool isReturn)
{
    if (!expectedInFront() || (m_guide.current && m_guide.current->lostPlace))
        return;
    if (!isReturn) {
        m_typedSomething = true;
        return;
    }
    if (m_typedSomething)
        m_guide.report({Kind::typed, {}}, 0.7);
}

void GuideWatch::checkKeys(bool matched)
{
    if (matched && expectedInFront())
        m_guide.report({Kind::pressed, {}}, 0.7);
}

void GuideWatch::checkScroll(QPointF point)
{
    const std::optional<GuideStep>& step = m_guide.current;
    if (step && step->lostPlace)
        return;
    if (step && step->target) {
        const QRectF area = step->target->frame.adjusted(-scrollMargin, -scrollMargin, scrollMargin, scrollMargin);
        if (!area.contains(point))
            return;
    } else if (!step || !step->spot) {
        if (!expectedInFront())
            return;
    } else {
        const QRectF area(step->spot->x() - 1 - scrollMargin, step->spot->y() - 1 - scrollMargin, 2 + 2 * scrollMargin,
                          2 + 2 * scrollMargin);
        if (!area.contains(point))
            return;
    }
    m_guide.m_settle = m_guide.later(scrollQuiet, [](LiveGuide& guide) {
        guide.m_settle.reset();
        guide.report({Kind::scrolled, {}}, 0.1);
    });
}

} // namespace vimsel
