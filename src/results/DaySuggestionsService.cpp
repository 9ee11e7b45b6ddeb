#include "results/DaySuggestionsService.h"

#include "cloud/CloudService.h"
#include "platform/SessionState.h"
#include "results/DaySuggestionText.h"
#include "results/MorningPaper.h"
#include "results/SuggestionReply.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QLocale>
#include <QPointer>
#include <QTimeZone>

#include <algorithm>

namespace vimsel {

DaySuggestionsService::DaySuggestionsService(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    const QString stored =
        m_services.preferences ? m_services.preferences->stringValue(QString::fromLatin1(stateKey)) : QString();
    if (!stored.isEmpty()) {
        // An unreadable value stays stored until the next save replaces it.
        if (std::optional<DaySuggestionState> state = DaySuggestionState::fromJson(stored.toUtf8()))
            m_state = std::move(*state);
        else
            diagnosticLog(QStringLiteral("suggestions: stored state unreadable; starting fresh"));
    }
    m_state.prune(now());
}

DaySuggestionsService::~DaySuggestionsService() = default;

QDateTime DaySuggestionsService::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTime();
}

QList<DaySuggestionsService::Slot> DaySuggestionsService::slots(const QString& cadence, bool morningPaper)
{
    QList<int> hours{9, 13, 17};
    if (cadence == QLatin1String("once"))
        hours = {9};
    else if (cadence == QLatin1String("five"))
        hours = {9, 12, 15, 18};
    QList<Slot> out;
    for (const int hour : hours)
        out.append({QString::asprintf("%02d", hour), hour * 60, Slot::Kind::regular});
    if (cadence == QLatin1String("five") && morningPaper)
        out.append({QStringLiteral("morning"), 300, Slot::Kind::morning});
    std::stable_sort(out.begin(), out.end(), [](const Slot& a, const Slot& b) { return a.minuteOfDay < b.minuteOfDay; });
    return out;
}

QString DaySuggestionsService::slotKey(const QString& slot, const QDateTime& day)
{
    const QDate date = day.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d|", date.year(), date.month(), date.day()) + slot;
}

void DaySuggestionsService::save(const QDateTime& when)
{
    m_state.prune(when);
    if (hookFilled(bool(m_services.preferences), "results: the day suggestions", "preferences"))
        m_services.preferences->setString(QString::fromLatin1(stateKey), QString::fromUtf8(m_state.toJson()));
}

void DaySuggestionsService::record(const DaySuggestion& suggestion, bool accepted, bool never)
{
    const QDateTime when = now();
    m_state.decisions.append({when, DaySuggestionText::suggestionKey(suggestion), accepted, never});
    save(when);
    diagnosticLog(QStringLiteral("suggestions: recorded ") + (accepted ? QStringLiteral("yes") : QStringLiteral("no")));
}

void DaySuggestionsService::removeCurrent(const QUuid& id)
{
    if (m_current.removeIf([&id](const DaySuggestion& item) { return item.id == id; }) > 0)
        Q_EMIT currentChanged();
}

bool DaySuggestionsService::canRunJobs() const
{
    return m_services.cloud && m_services.cloud->canUseAgent() && m_services.findAgent && m_services.findAgent();
}

bool DaySuggestionsService::accept(const DaySuggestion& suggestion)
{
    if (!canRunJobs() || !m_services.startJob || !m_services.startJob(suggestion.title, suggestion.brief))
        return false;
    record(suggestion, true, false);
    removeCurrent(suggestion.id);
    return true;
}

void DaySuggestionsService::decline(const DaySuggestion& suggestion, bool never)
{
    record(suggestion, false, never);
    removeCurrent(suggestion.id);
}

QCoro::Task<QList<UpcomingEvent>> DaySuggestionsService::events(double within) const
{
    if (!hookFilled(bool(m_services.upcomingMeetings), "results: the day suggestions", "upcoming meetings"))
        co_return QList<UpcomingEvent>();
    QCoro::Task<QList<UpcomingEvent>> reading = m_services.upcomingMeetings(within);
    co_return co_await std::move(reading);
}

QCoro::Task<QString> DaySuggestionsService::morningPaperBrief() const
{
    QCoro::Task<QList<UpcomingEvent>> reading = events(MorningPaper::calendarWindow);
    const QList<UpcomingEvent> upcoming = co_await std::move(reading);
    const QList<Connector> connectors = m_services.store ? m_services.store->settings().connectors : QList<Connector>();
    co_return MorningPaper::brief(upcoming, connectors, QLocale().name(), QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                                  m_services.formats.time);
}

void DaySuggestionsService::start()
{
    schedule();
    if (!m_observing && hookFilled(bool(m_services.session), "results: the day suggestions", "session")) {
        m_observing = true;
        connect(m_services.session, &platform::SessionState::willSleep, this, [this] { m_awake = false; });
        connect(m_services.session, &platform::SessionState::systemWoke, this, [this] {
            m_awake = true;
            if (!hookFilled(bool(m_services.clock), "results: the day suggestions", "clock"))
                return;
            QPointer<DaySuggestionsService> self(this);
            m_wakeTimer = m_services.clock->after(wakeDelaySeconds, [self] {
                if (self)
                    self->sweepIfIdle();
            });
        });
    }
    sweepIfIdle();
}

void DaySuggestionsService::schedule()
{
    if (!hookFilled(bool(m_services.clock), "results: the day suggestions", "clock"))
        return;
    QPointer<DaySuggestionsService> self(this);
    m_timer = m_services.clock->after(checkSeconds, [self] {
        if (!self)
            return;
        self->schedule();
        self->sweepIfIdle();
    });
}

void DaySuggestionsService::sweepIfIdle()
{
    if (!m_sweeping)
        sweep(false);
}

bool DaySuggestionsService::present() const
{
    if (!m_services.store || !m_services.store->settings().daySuggestions || !m_awake)
        return false;
    platform::SessionState* session = m_services.session;
    if (session && session->locked())
        return false;
    // Without a reading the user counts as active.
    const std::optional<double> idle = session ? session->idleSeconds() : std::nullopt;
    if (idle && *idle >= idleLimitSeconds)
        return false;
    return !(m_services.stayQuiet && m_services.stayQuiet());
}

QCoro::Task<QList<DaySuggestion>> DaySuggestionsService::sweep(bool force)
{
    if (!canRunJobs())
        co_return QList<DaySuggestion>();
    if (m_sweeping)
        co_return QList<DaySuggestion>(m_current);
    const QPointer<DaySuggestionsService> self(this);
    const QDateTime moment = now();
    QList<DaySuggestion> items;
    if (!force) {
        if (!present())
            co_return QList<DaySuggestion>();
        const Settings& settings = m_services.store->settings();
        const QList<Slot> schedule = slots(settings.suggestionCadence, settings.morningPaper);
        const QTime time = moment.toLocalTime().time();
        const int minute = time.hour() * 60 + time.minute();
        std::optional<Slot> due;
        for (const Slot& slot : schedule) {
            if (slot.minuteOfDay <= minute)
                due = slot;
        }
        if (!due)
            co_return QList<DaySuggestion>();
        const QString key = slotKey(due->name, moment);
        if (m_state.completedSlots.contains(key))
            co_return QList<DaySuggestion>();
        // Marked before the request: a failed one does not retry the slot.
        m_state.completedSlots.append(key);
        save(moment);
        if (due->kind == Slot::Kind::morning) {
            m_sweeping = true;
            QCoro::Task<QString> briefing = morningPaperBrief();
            const QString brief = co_await std::move(briefing);
            if (!self)
                co_return QList<DaySuggestion>();
            items.append(MorningPaper::suggestion(brief));
        }
    }
    m_sweeping = true;

    DaySuggestionContext::Sources sources;
    QCoro::Task<QList<UpcomingEvent>> reading = events(DaySuggestionContext::calendarWindow);
    sources.calendar = co_await std::move(reading);
    if (!self)
        co_return QList<DaySuggestion>();
    if (hookFilled(bool(m_services.store), "results: the day suggestions", "store")) {
        sources.meetings = m_services.store->meetings();
        sources.routines = m_services.store->settings().routines;
        sources.connectors = m_services.store->settings().connectors;
        sources.history = m_services.store->history();
    }
    if (hookFilled(bool(m_services.jobs), "results: the day suggestions", "jobs"))
        sources.jobs = m_services.jobs();
    const QString context = DaySuggestionContext::gather(sources, moment, m_services.formats);

    bool received = false;
    if (m_services.cloud && m_services.cloud->canUseAI()) {
        CompletionRequest request;
        request.kind = QStringLiteral("suggest");
        request.system = SuggestionReply::systemText();
        request.prompt = context;
        request.maxTokens = SuggestionReply::maxTokens;
        const CloudResult<QString> reply = co_await m_services.cloud->complete(std::move(request));
        if (!self)
            co_return QList<DaySuggestion>();
        if (reply.ok()) {
            received = true;
            items.append(SuggestionReply::parse(reply.value()));
        }
    }

    m_current = m_state.withoutDecided(items, moment).mid(0, SuggestionReply::most);
    Q_EMIT currentChanged();
    if (onReady)
        onReady(m_current);
    if (!self)
        co_return QList<DaySuggestion>();
    diagnosticLog(received ? QStringLiteral("suggestions: received %1 from model").arg(m_current.size())
                           : QStringLiteral("suggestions: request failed; showing %1").arg(m_current.size()));
    m_sweeping = false;
    // A copy: the task takes its value by moving.
    co_return QList<DaySuggestion>(m_current);
}

} // namespace vimsel
