/*
 * Works the user's computer one action at a time, guided by the cloud AI. Each round captures the
 * screen, sends the picture with the task and history, and then asks the user, finishes, or
 * performs the action from the reply. An action that looks risky may first need the user's
 * consent, and the take-over watch is off while the user is being asked. There is no outside
 * session to close, so a stopped run can simply return and let the session's destructor end its
 * watch.
 */
#include "actions/agents/DesktopAgentLoop.h"

#include "actions/agents/AgentActions.h"
#include "actions/agents/AgentKeys.h"
#include "actions/agents/AgentRisk.h"
#include "actions/agents/AgentSession.h"
#include "cloud/AIError.h"
#include "kit/ParseJSONObject.h"
#include "store/DiagnosticLog.h"

#include <QJsonObject>
#include <QPointer>

namespace vimsel {

namespace {

const QString noWatch = QStringLiteral(
    "I can't watch for you taking over, so I won't drive this computer. Vimsel needs an X11 session for this.");
const QString tookBack = QStringLiteral("You took this computer back, so I stopped. Ask again when you're ready.");

} // namespace

DesktopAgentLoop::DesktopAgentLoop(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

// Step 4 with the words "Click Save" and the type "click" gives "4. Click Save [click]", or
// "[click failed]" when done is false. A type that isn't a string is shown as "?".
QString DesktopAgentLoop::historyLine(int step, const QString& say, const QJsonValue& type, bool done)
{
    return QString::number(step) + QStringLiteral(". ") + say + QStringLiteral(" [")
        + (type.isString() ? type.toString() : QStringLiteral("?")) + (done ? QString() : QStringLiteral(" failed"))
        + u']';
}

void DesktopAgentLoop::takenOver(int run)
{
    AgentHost& host = *m_services.host;
    // A late call from the watch of a replaced run is ignored.
    if (!host.isCurrent(run))
        return;
    host.cancel(run);
    host.finish(run, tookBack);
}

// The arguments are references held across a wait, so the caller must await the task at once and
// keep them alive, as run does with its locals.
QCoro::Task<bool> DesktopAgentLoop::needsConsent(const QJsonObject& reply, const QJsonObject& action,
                                                 const QString& say, const QString& label) const
{
    const bool matched = AgentRisk::isRiskyText(say) || AgentRisk::isRiskyText(label);
    const QString type = action.value(QLatin1String("type")).toString();
    bool enter = false;
    // A line can be ended in two ways: by a key combination, or by typed text that ends it. Other
    // action types are judged by their words and the AI's flag alone.
    if (type == u"key") {
        const std::optional<AgentKeys::Combo> combo = AgentKeys::parse(action.value(QLatin1String("keys")).toString());
        enter = combo && AgentKeys::endsLine(*combo);
    } else if (type == u"type") {
        enter = AgentKeys::endsLine(action.value(QLatin1String("text")).toString());
    }
    bool enterRisky = false;
    // The front window is read only when the action ends a line, which spares the other actions
    // that wait. Without the hook the text is simply unknown.
    if (enter) {
        const bool terminal = m_services.terminalInFront && m_services.terminalInFront();
        const std::optional<QString> text =
            m_services.frontWindowText ? co_await m_services.frontWindowText() : std::nullopt;
        enterRisky = AgentRisk::enterIsRisky(terminal, text);
    }
    // Reads only locals and arguments, no members, since the loop may have been destroyed during
    // the wait above. One reason of the three is enough.
    co_return reply.value(QLatin1String("risky")).toBool(false) || matched || enterRisky;
}

QCoro::Task<> DesktopAgentLoop::run(QString task, int run)
{
    // The loop may be destroyed during a wait. Test self after each one before touching a member
    // or a service.
    const QPointer<DesktopAgentLoop> self(this);
    AgentHost& host = *m_services.host;
    AgentSession session(host, run, this, [self, run] {
        if (self)
            self->takenOver(run);
    });
    if (host.settings().agentCancelWindow) {
        const bool counted = co_await session.countdown(task);
        if (!counted)
            co_return;
    }
    if (!self || !session.live())
        co_return;
    const QString taskID = AgentSession::newTaskID();
    QStringList history;
    // Started before the first capture, so a computer that can't be watched isn't driven at all.
    if (!session.startWatch()) {
        host.fail(run, noWatch);
        co_return;
    }
    int step = 1;
    session.setAgentState(step, QStringLiteral("Looking at your screen…"));
    for (;;) {
        ScreenShot shot;
        std::optional<QString> captureError;
        try {
            shot = co_await m_services.capture();
        } catch (const std::exception& error) {
            // Only noted here and reported after the check below, so a run that was stopped
            // meanwhile ends without showing an error.
            captureError = QString::fromUtf8(error.what());
        }
        if (!self || !session.live())
            co_return;
        if (captureError) {
            session.stopWatch();
            host.fail(run, *captureError);
            co_return;
        }
        if (hookFilled(bool(m_services.keepShot), "actions: desktop agent loop", "keep shot"))
            m_services.keepShot(shot);
        const Settings settings = host.settings();
        QString context;
        if (host.promptExtras)
            context = co_await host.promptExtras(0);
        if (!self || !session.live())
            co_return;
        PromptVariables variables;
        variables.insert(QStringLiteral("task"), task);
        variables.insert(QStringLiteral("context"), context);
        variables.insert(QStringLiteral("history"),
                         history.isEmpty() ? QStringLiteral("(none yet)") : history.join(u'\n'));
        CompletionRequest request;
        request.kind = QStringLiteral("agent");
        request.system = host.render(QStringLiteral("assistant.agent"), variables);
        request.prompt = QStringLiteral("Next action for: ") + task;
        request.image = shot.jpeg;
        request.maxTokens = 1500;
        request.taskID = taskID;
        QList<Connector> enabled;
        for (const Connector& connector : settings.connectors) {
            if (connector.enabled)
                enabled.append(connector);
        }
        // Refreshed before each request, and only for connectors that are switched on. With none
        // enabled the wait is skipped altogether.
        if (!enabled.isEmpty()
            && hookFilled(bool(m_services.refreshConnectorSignIns),
                          "actions: desktop agent loop", "refresh connector sign ins")) {
            co_await m_services.refreshConnectorSignIns(enabled);
            if (!self || !session.live())
                co_return;
        }
        // Here a missing or failed AI ends the run at once, while the browser loop records it as a
        // failed step.
        if (!host.canUseAI()) {
            session.stopWatch();
            host.fail(run, AIError(AIError::Kind::unavailable).description());
            co_return;
        }
        const CloudResult<QString> reply = co_await host.complete(request);
        // A stale or stopped run ends silently, whatever became of the request.
        if (!self || !session.live())
            co_return;
        if (!reply) {
            session.stopWatch();
            host.fail(run, reply.error().description());
            co_return;
        }
        const std::optional<QJsonObject> object = parseJSONObject(reply.value());
        if (!object) {
            session.stopWatch();
            host.fail(run, QStringLiteral("I couldn't read my next step."));
            co_return;
        }
        const QString say = object->value(QLatin1String("say")).toString();
        const QString ask = object->value(QLatin1String("ask")).toString();
        if (!ask.isEmpty()) {
            host.setState(AssistantController::State::of(AssistantController::State::Kind::question, ask));
            host.announce(ask);
            // Off while the user answers, so that what they do meanwhile doesn't count as taking
            // over. It is started again once the answer is in.
            session.stopWatch();
            const std::optional<QString> answer = co_await session.waitForAnswer();
            if (!self || !session.current())
                co_return;
            if (!answer || !session.live()) {
                host.finish(run, QStringLiteral("Okay, I stopped."));
                co_return;
            }
            if (!session.startWatch()) {
                host.finish(run, AgentSession::watchRestartFailed);
                co_return;
            }
            history.append(QString::number(step) + QStringLiteral(". Asked: ") + ask
                           + QStringLiteral(" \u2192 User answered: ") + *answer);
        } else {
            const QJsonValue actionValue = object->value(QLatin1String("action"));
            // Done, a missing action and a null one all count as a normal end. An action of some
            // other wrong type, such as a string, ends with "Stopped." below.
            if (object->value(QLatin1String("done")).toBool(false) || actionValue.isUndefined()
                || actionValue.isNull()) {
                session.stopWatch();
                host.finish(run, say.isEmpty() ? QStringLiteral("Done.") : say);
                co_return;
            }
            if (!actionValue.isObject()) {
                session.stopWatch();
                host.finish(run, QStringLiteral("Stopped."));
                co_return;
            }
            const QJsonObject action = actionValue.toObject();
            session.setAgentState(step, say);
            if (settings.spokenAgentUpdates)
                host.announce(say);
            QString label;
            // Only actions with a point on the screen have something to look up. The point is
            // worked out from the bounds of the same shot the AI saw. Without a label, consent
            // rests on the remaining signs.
            if (const std::optional<QPointF> point = AgentActions::pointOf(action, shot.displayBounds)) {
                if (hookFilled(bool(m_services.hitLabel), "actions: desktop agent loop", "hit label")) {
                    label = (co_await m_services.hitLabel(*point)).value_or(QString());
                    if (!self)
                        co_return;
                }
            }
            const bool risky = co_await needsConsent(*object, action, say, label);
            if (!self || !session.current())
                co_return;
            // Risk alone doesn't bring up the question; the user's setting or the host must ask
            // for it as well.
            if (risky && (settings.agentConfirmRisky || host.mustConfirmRisky())) {
                QString description = say;
                if (!label.isEmpty())
                    description += QStringLiteral(" (\u201C") + AgentSession::firstCharacters(label, 40)
                        + QStringLiteral("\u201D)");
                host.announce(AgentSession::shouldI(say));
                session.stopWatch();
                const bool allowed = co_await session.waitForVerdict(description);
                if (!self || !session.current())
                    co_return;
                if (!allowed || !session.live()) {
                    host.finish(run, QStringLiteral("Okay, I stopped before that step."));
                    co_return;
                }
                // The watch was off during the question and must be on again before the action is
                // performed.
                if (!session.startWatch()) {
                    host.finish(run, AgentSession::watchRestartFailed);
                    co_return;
                }
                // waitForVerdict left the confirm state showing, so the step's own line is put
                // back.
                session.setAgentState(step, say);
            }
            // halt() has to be fetched here and not earlier, because a restart after the user's
            // consent replaces the flag. It tells the action when the current watch has ended.
            const bool done = co_await m_services.actions->perform(action, shot, session.halt());
            if (!self)
                co_return;
            // A failed action doesn't end the run. The AI sees "failed" in the history and the
            // outcome in the next picture.
            history.append(historyLine(step, say, action.value(QLatin1String("type")), done));
            // Gives the screen time to react before the next capture.
            co_await host.sleep(settleSeconds);
            if (!self)
                co_return;
        }
        if (!session.live())
            co_return;
        // Questions count as steps too. The check comes after the step's work, so the last one is
        // still carried out, and the 20 in the sentence has to be kept in line with stepLimit.
        if (step == stepLimit) {
            session.stopWatch();
            host.finish(run, QStringLiteral("I stopped after 20 steps. Tell me if you want me to keep going."));
            co_return;
        }
        ++step;
        session.setAgentState(step, QStringLiteral("Checking the result…"));
    }
}

} // namespace vimsel
