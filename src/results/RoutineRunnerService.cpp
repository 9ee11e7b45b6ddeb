#include "results/RoutineRunnerService.h"

#include "cloud/AIError.h"
#include "cloud/CloudService.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/TextTrim.h"
#include "platform/DesktopNotifications.h"
#include "platform/LogText.h"
#include "platform/SessionState.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"
#include "talk/api/AssistantController.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace vimsel {

RoutineRunnerService::RoutineRunnerService(Store& store, AssistantController& assistant, Services services,
                                           QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_assistant(assistant)
    , m_services(std::move(services))
{
}

RoutineRunnerService::~RoutineRunnerService() = default;

void RoutineRunnerService::start()
{
    schedule();
    if (!m_observing) {
        m_observing = true;
        connect(&m_store, &Store::settingsChanged, this, [this] {
            askForNotifications();
            schedule();
        });
    }
    if (!m_observingWake && hookFilled(bool(m_services.session), "results: the routines", "session")) {
        m_observingWake = true;
        connect(m_services.session, &platform::SessionState::systemWoke, this, [this] {
            if (!hookFilled(bool(m_services.clock), "results: the routines", "clock"))
                return;
            QPointer<RoutineRunnerService> self(this);
            m_wakeTimer = m_services.clock->after(wakeDelaySeconds, [self] {
                if (!self)
                    return;
                self->tick();
                self->schedule();
            });
        });
    }
    askForNotifications();
}

void RoutineRunnerService::schedule()
{
    if (!hookFilled(bool(m_services.clock), "results: the routines", "clock"))
        return;
    const QDateTime now = m_services.now ? m_services.now() : QDateTime::currentDateTime();
    std::optional<QDateTime> next;
    // A run records itself before any work, so one running is due a later day.
    for (const Routine& routine : m_store.settings().routines) {
        if (const std::optional<QDateTime> due = routine.nextDue(now); due && (!next || *due < *next))
            next = due;
    }
    if (!next) {
        m_timer.reset();
        return;
    }
    QPointer<RoutineRunnerService> self(this);
    const double wait = std::clamp(double(now.msecsTo(*next)) / 1000.0, 0.0, longestWaitSeconds);
    m_timer = m_services.clock->after(wait, [self] {
        if (!self)
            return;
        self->tick();
        self->schedule();
    });
}

void RoutineRunnerService::askForNotifications()
{
    if (m_askedForNotifications || !hookFilled(bool(m_services.notifications), "results: the routines", "notifications"))
        return;
    const QList<Routine>& routines = m_store.settings().routines;
    if (std::none_of(routines.cbegin(), routines.cend(), [](const Routine& routine) { return routine.enabled; }))
        return;
    m_askedForNotifications = true;
    m_services.notifications->requestPermission();
}

void RoutineRunnerService::tick()
{
    askForNotifications();
    const QDateTime now = m_services.now ? m_services.now() : QDateTime::currentDateTime();
    const QList<Routine> routines = m_store.settings().routines;
    for (const Routine& routine : routines) {
        if (routine.isDue(now) && !m_running.contains(routine.id))
            run(routine, now);
    }
}

void RoutineRunnerService::update(const QUuid& id, const std::function<void(Routine&)>& change)
{
    Settings settings = m_store.settings();
    const auto it = std::find_if(settings.routines.begin(), settings.routines.end(),
                                 [&id](const Routine& routine) { return routine.id == id; });
    if (it == settings.routines.end())
        return;
    change(*it);
    m_store.setSettings(settings);
}

void RoutineRunnerService::run(const Routine& routine, const QDateTime& now)
{
    m_running.insert(routine.id);
    // Before any work: a run that fails is not retried the same day.
    update(routine.id, [&now](Routine& stored) { stored.lastRun = now; });
    if (routine.mode == Routine::Mode::agent)
        runAgent(routine);
    else
        answer(routine, now);
}

void RoutineRunnerService::runAgent(const Routine& routine)
{
    update(routine.id, [](Routine& stored) {
        stored.failures = 0;
        stored.lastResult = QStringLiteral("Started the agent.");
    });
    QPointer<RoutineRunnerService> self(this);
    const QUuid id = routine.id;
    // The user wrote the prompt: it runs without confirming risky steps.
    m_assistant.runAgent(routine.prompt, false, [self, id](bool finished, const QString& message) {
        if (self)
            self->update(id, [&](Routine& stored) { stored.lastResult = agentResultText(finished, message); });
    });
    m_running.remove(routine.id);
}

QString RoutineRunnerService::agentResultText(bool finished, const QString& message)
{
    static const QRegularExpression breaks(QStringLiteral("[\\n\\x{000B}\\x{000C}\\r\\x{0085}\\x{2028}\\x{2029}]+"));
    const QString text =
        Graphemes::left(trimmedSpaces(message.split(breaks, Qt::SkipEmptyParts).join(u' ')), agentResultCharacters);
    if (finished)
        return text.isEmpty() ? QStringLiteral("The agent finished.") : text;
    return text.isEmpty() ? QStringLiteral("The agent stopped before it finished.")
                          : QStringLiteral("The agent stopped: ") + text;
}

QString RoutineRunnerService::systemText(const QString& name, const QString& date, const std::optional<QString>& memory)
{
    QString text = QStringLiteral("You are Vimsel, the user's computer assistant, running their scheduled routine \u201C")
                   + OutsideText::line(name)
                   + QStringLiteral("\u201D. Do what it asks and reply in plain text suitable to be read aloud: "
                                    "concise, no markdown headings. Today is ")
                   + date + u'.';
    if (memory && !memory->isEmpty())
        text += QStringLiteral("\n\n") + *memory;
    return text;
}

bool RoutineRunnerService::userCanSeeScreen() const
{
    platform::SessionState* session = m_services.session;
    return !session || (!session->screensAsleep() && !session->locked());
}

void RoutineRunnerService::recordFailure(const Routine& routine, const QString& description)
{
    update(routine.id, [&description](Routine& stored) {
        stored.failures += 1;
        stored.lastResult = QStringLiteral("Couldn't finish: ") + description;
    });
    diagnosticLog(QStringLiteral("routine ") + platform::LogText::escaped(routine.name) + QStringLiteral(" failed: ")
                  + description);
}

QCoro::Task<> RoutineRunnerService::answer(Routine routine, QDateTime now)
{
    const QPointer<RoutineRunnerService> self(this);
    const QString unavailable = AIError(AIError::Kind::unavailable).description();
    CloudService* cloud = m_services.cloud;
    std::optional<QString> failure;
    std::optional<QByteArray> image;
    if (!cloud || !cloud->canUseAgent())
        failure = unavailable;
    if (!failure && routine.useScreen) {
        if (!hookFilled(bool(m_services.capture), "results: the routines", "capture")) {
            failure = QStringLiteral("The screen can't be captured.");
        } else {
            const Screenshot shot = co_await m_services.capture(screenshotPixels);
            if (!self)
                co_return;
            if (const QString* error = std::get_if<QString>(&shot))
                failure = *error;
            else
                image = std::get<QByteArray>(shot);
        }
    }
    if (!failure) {
        QList<Connector> connectors = m_store.settings().connectors;
        connectors.removeIf([](const Connector& connector) { return !connector.enabled; });
        if (!connectors.isEmpty()
            && hookFilled(bool(m_services.refreshSignIns), "results: the routines", "refresh sign ins")) {
            co_await m_services.refreshSignIns(connectors);
            if (!self)
                co_return;
        }
        if (!cloud->canUseAI())
            failure = unavailable;
    }
    if (!failure) {
        CompletionRequest request;
        request.kind = QStringLiteral("agent");
        request.system = systemText(routine.name, m_services.fullDate ? m_services.fullDate(now) : now.toString(),
                                    m_services.promptSections ? m_services.promptSections() : std::nullopt);
        request.prompt = routine.prompt;
        request.image = image;
        request.maxTokens = maxTokens;
        const CloudResult<QString> reply = co_await cloud->complete(std::move(request));
        if (!self)
            co_return;
        if (reply.ok()) {
            const QString answer = reply.value();
            update(routine.id, [&answer](Routine& stored) {
                stored.failures = 0;
                stored.lastResult = answer;
            });
            m_assistant.showRoutineMessage(routine.name, answer);
            if (!userCanSeeScreen()
                && hookFilled(bool(m_services.notifications), "results: the routines", "notifications"))
                m_services.notifications->post(routine.name, Graphemes::left(answer, notificationCharacters));
        } else {
            failure = reply.error().description();
        }
    }
    if (failure)
        recordFailure(routine, *failure);
    m_running.remove(routine.id);
}

} // namespace vimsel
