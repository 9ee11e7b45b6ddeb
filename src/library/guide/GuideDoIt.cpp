#include "library/guide/GuideDoIt.h"

#include "kit/OutsideText.h"
#include "library/guide/GuideWatch.h"
#include "library/guide/LiveGuide.h"
#include "library/guide/StepTargets.h"
#include "platform/FrontApps.h"
#include "platform/KeyPoster.h"
#include "platform/WindowList.h"
#include "store/DiagnosticLog.h"

#include <QPointer>
#include <QRegularExpression>

namespace vimsel {

namespace {

using Kind = LessonStep::Kind;

} // namespace

bool GuideDoIt::isRisky(const QString& label)
{
    static const QRegularExpression risky(
        QStringLiteral("\\b(send|delete|remove|erase|discard|buy|purchase|pay|order|checkout|submit|post|publish|"
                       "transfer|unsubscribe|sign out|log out|format)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return risky.match(label).hasMatch();
}

std::optional<QString> GuideDoIt::decide(const QList<ScreenElement>& elements)
{
    const GuideServices& services = m_guide.m_services;
    if (!m_guide.current)
        return QStringLiteral("There's no step to do right now.");
    const GuideStep step = *m_guide.current;
    if (step.lostPlace)
        return QStringLiteral("That was on another desktop. Say I'm stuck and I'll look again.");
    if (!m_guide.canAct)
        return QStringLiteral("Do it is off: I found these steps on the web, so I only show the way. This one's yours.");

    bool activated = false;
    if (m_guide.expectedPID) {
        const std::optional<platform::FrontApps::App> front = services.apps ? services.apps->frontmost() : std::nullopt;
        if (!front || front->pid != *m_guide.expectedPID) {
            std::optional<platform::FrontApps::App> expected;
            if (services.windows)
                for (const platform::WindowList::Window& window : services.windows->onScreen())
                    if (window.pid == *m_guide.expectedPID && window.layer == 0) {
                        expected = platform::FrontApps::App{window.id, window.pid, window.appID, window.ownerName};
                        break;
                    }
            if (!expected || !services.apps)
                return QStringLiteral("Switch back to ") + OutsideText::isolated(m_guide.appName)
                    + QStringLiteral(" first, then press Do it.");
            // Asked now; whether it came is seen when the action runs.
            services.apps->activate(*expected, activationPause);
            activated = true;
        }
    }

    std::optional<QPointF> point = step.spot;
    QString label = step.label.value_or(QString());
    if (step.target) {
        const std::optional<ScreenElement> found =
            StepTargets::match(step.target->label, step.target->role, step.target->frame.center(), elements);
        if (!found) {
            const QString named = step.target->label.isEmpty() ? QStringLiteral("it")
                                                               : QStringLiteral("“") + step.target->label + QStringLiteral("”");
            return QStringLiteral("I can't find ") + named
                + QStringLiteral(" on the screen any more. Say I'm stuck and I'll look again.");
        }
        point = found->frame.center();
        label = found->label;
    }

    switch (step.kind) {
    case Kind::keys:
        if (!step.keys)
            return QStringLiteral("I don't know those keys. Press them yourself, then Next.");
        break;
    case Kind::wait:
        return QStringLiteral("That one's yours to do. Tell me when it's done, or press Next.");
    case Kind::type:
        // A line break would enter what was typed: in a terminal, run it.
        if (!step.typed || step.typed->isEmpty() || step.typed->contains(u'\n') || step.typed->contains(u'\r'))
            return QStringLiteral("Type it in yourself, then press Return or Next.");
        break;
    case Kind::click:
    case Kind::hover:
        if (!point)
            return QStringLiteral("I can't tell exactly where that is. This one's yours to do.");
        break;
    case Kind::scroll:
        break;
    }

    const double now = services.clock ? services.clock->now() : 0;
    if (step.kind == Kind::click && isRisky(label)) {
        if (!m_confirmedRisky || now - *m_confirmedRisky > riskyWindow) {
            m_confirmedRisky = now;
            return QStringLiteral("That will press “") + OutsideText::isolated(label)
                + QStringLiteral("”. Press it again within 8 seconds to go ahead.");
        }
    }
    m_confirmedRisky.reset();
    m_guide.m_watch->stop();
    if (activated) {
        m_guide.m_pendingAction = m_guide.later(activationPause, [step, point](LiveGuide& guide) {
            guide.m_pendingAction.reset();
            guide.m_doIt->finish(step, point, true);
        });
    } else {
        finish(step, point, false);
    }
    return std::nullopt;
}

QCoro::Task<> GuideDoIt::finish(GuideStep step, std::optional<QPointF> point, bool activated)
{
    if (!m_guide.current)
        co_return;
    const GuideServices& services = m_guide.m_services;
    if (m_guide.expectedPID) {
        const std::optional<platform::FrontApps::App> front = services.apps ? services.apps->frontmost() : std::nullopt;
        if (!front || front->pid != *m_guide.expectedPID) {
            diagnosticLog(QStringLiteral("guide: the app didn't come to the front in time, Do it waits for another press"));
            m_guide.m_watch->watch();
            co_return;
        }
    }
    if (activated && point) {
        const QPointer<LiveGuide> guide(&m_guide);
        const quint64 run = m_guide.m_actionRun;
        std::optional<HitElement> hit;
        if (services.hitAt)
            hit = co_await services.hitAt(*point);
        if (!guide || guide->m_actionRun != run || !guide->current)
            co_return;
        bool moved = false;
        if (step.target) {
            moved = !hit || hit->role != step.target->role
                || (!step.target->label.trimmed().isEmpty()
                    && StepTargets::normaliseLabel(hit->label) != StepTargets::normaliseLabel(step.target->label));
        } else {
            moved = !hit || !m_guide.expectedPID || hit->pid != *m_guide.expectedPID;
        }
        if (moved) {
            diagnosticLog(
                QStringLiteral("guide: the place moved while the app came to the front, Do it waits for another press"));
            m_guide.m_watch->watch();
            co_return;
        }
    }
    co_await perform(std::move(step), point);
}

QCoro::Task<> GuideDoIt::perform(GuideStep step, std::optional<QPointF> point)
{
    const GuideServices& services = m_guide.m_services;
    if (point && (step.kind == Kind::click || step.kind == Kind::type)) {
        const QPointer<LiveGuide> guide(&m_guide);
        const quint64 run = m_guide.m_actionRun;
        bool pressed = false;
        if (services.pressControl)
            pressed = co_await services.pressControl(*point);
        if (!guide || guide->m_actionRun != run || !guide->current)
            co_return;
        if (!pressed && services.keys)
            services.keys->click(point->toPoint(), 1, 1);
    }
    switch (step.kind) {
    case Kind::click:
        break;
    case Kind::hover:
        if (point && services.keys)
            services.keys->movePointerAsUser(point->toPoint());
        break;
    case Kind::type: {
        const QString text = step.typed.value_or(QString());
        m_guide.m_pendingAction = m_guide.later(typePause, [text](LiveGuide& guide) {
            guide.m_pendingAction.reset();
            if (guide.m_services.postTypedText)
                guide.m_services.postTypedText(text);
        });
        break;
    }
    case Kind::keys:
        if (step.keys && services.postKeyCombo)
            services.postKeyCombo(step.keys->text());
        break;
    case Kind::scroll:
        if (services.postScroll)
            services.postScroll(step.direction.value_or(QStringLiteral("down")), scrollLines, point);
        break;
    case Kind::wait:
        break;
    }
    m_guide.report({GuideEvent::Kind::didIt, {}}, step.kind == Kind::type ? 1.0 : 0.8);
}

} // namespace vimsel
