#include "platform/calendar/EdsCalendar.h"

#include "platform/FutureWait.h"
#include "platform/LogText.h"
#include "platform/calendar/IcalOccurrences.h"

#include <QAbstractEventDispatcher>
#include <QMap>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QTimer>

#include <libecal/libecal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <pthread.h>
#include <utility>

namespace vimsel::platform {

namespace {

// A local calendar is there at once; a remote one may not be.
constexpr guint32 connectSeconds = 5;
// How long a calendar that did not answer rests before it is asked again.
constexpr std::chrono::seconds askAgainAfter{60};

struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template<typename T>
using Held = std::unique_ptr<T, Unref>;

QString takeMessage(GError* error)
{
    const QString message = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return message;
}

// The default calendar's client; none when there is no registry or default
// calendar. `message` says why a connection to one failed.
Held<ECalClient> connectDefault(QString& message)
{
    GError* error = nullptr;
    const Held<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &error));
    if (!registry) {
        takeMessage(error);
        return {};
    }
    // Without the service behind it the registry knows no calendar at all,
    // not even the built-in one the default falls back to.
    GList* sources = e_source_registry_list_sources(registry.get(), E_SOURCE_EXTENSION_CALENDAR);
    const bool none = sources == nullptr;
    g_list_free_full(sources, g_object_unref);
    if (none)
        return {};
    const Held<ESource> source(e_source_registry_ref_default_calendar(registry.get()));
    if (!source || !e_source_get_enabled(source.get()))
        return {};
    Held<ECalClient> client(E_CAL_CLIENT(
        e_cal_client_connect_sync(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS, connectSeconds, nullptr, &error)));
    if (!client)
        message = takeMessage(error);
    return client;
}

Held<ICalTime> utcTime(const QDateTime& moment)
{
    return Held<ICalTime>(i_cal_time_new_from_timet_with_zone(static_cast<time_t>(moment.toSecsSinceEpoch()), 0,
                                                              i_cal_timezone_get_utc_timezone()));
}

QString propertyText(ICalComponent* component, ICalPropertyKind kind, const char* (*value)(ICalProperty*))
{
    ICalProperty* property = i_cal_component_get_first_property(component, kind);
    if (!property)
        return {};
    const char* text = value(property);
    const QString found = text ? QString::fromUtf8(text) : QString();
    g_object_unref(property);
    return found;
}

std::optional<QString> present(const char* text)
{
    if (!text || !*text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

QString withoutMailto(QString address)
{
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address.remove(0, 7);
    return address.trimmed();
}

Calendar::Attendee::Participation participationOf(ICalParameterPartstat partstat)
{
    using Participation = Calendar::Attendee::Participation;
    switch (partstat) {
    case I_CAL_PARTSTAT_NEEDSACTION:
        return Participation::needsAction;
    case I_CAL_PARTSTAT_ACCEPTED:
        return Participation::accepted;
    case I_CAL_PARTSTAT_DECLINED:
        return Participation::declined;
    case I_CAL_PARTSTAT_TENTATIVE:
        return Participation::tentative;
    case I_CAL_PARTSTAT_DELEGATED:
        return Participation::delegated;
    default:
        return Participation::unknown;
    }
}

Calendar::Attendee attendeeOf(ICalProperty* property, const QString& ownAddress)
{
    Calendar::Attendee attendee;
    if (ICalParameter* cn = i_cal_property_get_first_parameter(property, I_CAL_CN_PARAMETER)) {
        attendee.name = QString::fromUtf8(i_cal_parameter_get_cn(cn));
        g_object_unref(cn);
    }
    if (ICalParameter* partstat = i_cal_property_get_first_parameter(property, I_CAL_PARTSTAT_PARAMETER)) {
        attendee.participation = participationOf(i_cal_parameter_get_partstat(partstat));
        g_object_unref(partstat);
    }
    if (const char* value = i_cal_property_get_attendee(property); value && !ownAddress.isEmpty())
        attendee.currentUser = withoutMailto(QString::fromUtf8(value)).compare(ownAddress, Qt::CaseInsensitive) == 0;
    return attendee;
}

} // namespace

// One enabled calendar, connected once and kept.
struct EdsCalendar::Source {
    Held<ECalClient> client;
    QString uid;
    QString name;
    std::optional<QString> color;
    // The calendar's own address: the user's entry among the attendees.
    QString ownAddress;
    // On the readers' thread: whether the log already heard that it is
    // left out, and the uids of its events it heard were left out.
    bool silent = false;
    QSet<QString> reportedEvents;
    // Set while a read's thread runs; only that thread touches what follows.
    std::atomic<bool> reading = false;
    // The calendar's events and detached instances as of `revision`.
    std::vector<Held<ICalComponent>> components;
    QByteArray revision;
    bool fetched = false;
};

// The connected calendars, filled by the connecting workers, and the
// enabled ones that did not answer in time, by uid.
struct EdsCalendar::Sources {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::shared_ptr<Source>> list;
    QMap<QString, QString> silent;
    // The uids whose connection a worker still waits for.
    QSet<QString> pending;
    bool connecting = false;
    // When a calendar that did not answer may be asked again.
    std::chrono::steady_clock::time_point askAgainAt{};
    // The silent calendars the log heard of.
    QSet<QString> reported;
    // Set by the first watchChanges(): each calendar connected after it is
    // handed to the watch as it connects.
    std::weak_ptr<Watch> watch;
};

namespace {

Calendar::Event eventOf(const IcalOccurrences::Occurrence& occurrence, const EdsCalendar::Source& source)
{
    ICalComponent* component = occurrence.component;
    Calendar::Event event;
    event.uid = QString::fromUtf8(i_cal_component_get_uid(component));
    event.title = present(i_cal_component_get_summary(component));
    event.start = occurrence.start;
    event.end = occurrence.end;
    event.allDay = occurrence.allDay;
    event.cancelled = i_cal_component_get_status(component) == I_CAL_STATUS_CANCELLED;
    if (const QString url = propertyText(component, I_CAL_URL_PROPERTY, i_cal_property_get_url); !url.isEmpty())
        event.url = url;
    event.location = present(i_cal_component_get_location(component));
    event.notes = present(i_cal_component_get_description(component));
    event.color = source.color;
    for (ICalProperty* attendee = i_cal_component_get_first_property(component, I_CAL_ATTENDEE_PROPERTY); attendee;
         attendee = i_cal_component_get_next_property(component, I_CAL_ATTENDEE_PROPERTY)) {
        if (!event.attendees)
            event.attendees = QList<Calendar::Attendee>();
        event.attendees->append(attendeeOf(attendee, source.ownAddress));
        g_object_unref(attendee);
    }
    return event;
}

// Fetches the calendar's events again when its revision changed (or it
// has none to compare).
void refresh(EdsCalendar::Source& source)
{
    ECalClient* client = source.client.get();
    GError* error = nullptr;
    gchar* revision = nullptr;
    QByteArray current;
    if (e_client_get_backend_property_sync(E_CLIENT(client), CLIENT_BACKEND_PROPERTY_REVISION, &revision, nullptr,
                                           &error))
        current = QByteArray(revision ? revision : "");
    else
        takeMessage(error);
    g_free(revision);
    if (source.fetched && !current.isEmpty() && current == source.revision)
        return;
    // Everything, unexpanded: the service's own time-range query expands
    // every rule from its start.
    GSList* objects = nullptr;
    if (!e_cal_client_get_object_list_sync(client, "#t", &objects, nullptr, &error)) {
        takeMessage(error);
        return;
    }
    source.components.clear();
    for (GSList* item = objects; item; item = item->next)
        source.components.emplace_back(I_CAL_COMPONENT(item->data));
    g_slist_free(objects);
    source.revision = current;
    source.fetched = true;
}

// One calendar's answer: its occurrences, and the uids of the events
// left out for want of time.
struct Answer {
    QList<Calendar::Event> events;
    QStringList leftOut;
};

Answer readSource(EdsCalendar::Source& source, const QDateTime& from, const QDateTime& to,
                  const ExpansionLimits& limits)
{
    refresh(source);
    std::vector<ICalComponent*> components;
    components.reserve(source.components.size());
    for (const Held<ICalComponent>& component : source.components)
        components.push_back(component.get());
    ECalClient* client = source.client.get();
    const auto zones = [client](const char* tzid) {
        GError* error = nullptr;
        ICalTimezone* zone = e_cal_client_tzlookup_cb(tzid, client, nullptr, &error);
        takeMessage(error);
        return zone;
    };
    const IcalOccurrences::Found found = IcalOccurrences::between(components, from, to, zones, limits);
    Answer answer;
    for (const IcalOccurrences::Occurrence& occurrence : found.occurrences)
        answer.events.append(eventOf(occurrence, source));
    answer.leftOut = found.leftOut;
    return answer;
}

// One read of every calendar: each answer, or none for a calendar left
// out; decided when all have answered or the limit passed.
class Reading {
public:
    explicit Reading(std::size_t count)
        : m_answers(count)
        , m_pending(count)
    {
        m_done.start();
    }

    QFuture<void> decided() { return m_done.future(); }

    void answer(std::size_t index, std::optional<Answer> answer)
    {
        const std::lock_guard guard(m_lock);
        if (m_decided)
            return;
        m_answers[index] = std::move(answer);
        if (--m_pending == 0)
            decideLocked();
    }

    void decide()
    {
        const std::lock_guard guard(m_lock);
        if (!m_decided)
            decideLocked();
    }

    std::vector<std::optional<Answer>> answers()
    {
        const std::lock_guard guard(m_lock);
        return m_answers;
    }

private:
    void decideLocked()
    {
        m_decided = true;
        m_done.finish();
    }

    std::mutex m_lock;
    std::vector<std::optional<Answer>> m_answers;
    std::size_t m_pending;
    bool m_decided = false;
    QPromise<void> m_done;
};

} // namespace

namespace {

// Connects one calendar; the connection ignores cancellation and may never
// return when the service hangs opening it.
std::shared_ptr<EdsCalendar::Source> connectOne(ESource* source)
{
    GError* error = nullptr;
    Held<ECalClient> client(E_CAL_CLIENT(
        e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, connectSeconds, nullptr, &error)));
    if (!client) {
        takeMessage(error);
        return nullptr;
    }
    auto made = std::make_shared<EdsCalendar::Source>();
    made->uid = QString::fromUtf8(e_source_get_uid(source));
    made->name = QString::fromUtf8(e_source_get_display_name(source));
    auto* selectable = static_cast<ESourceSelectable*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    made->color = present(e_source_selectable_get_color(selectable));
    gchar* address = nullptr;
    if (e_client_get_backend_property_sync(E_CLIENT(client.get()), E_CAL_BACKEND_PROPERTY_CAL_EMAIL_ADDRESS, &address,
                                           nullptr, &error))
        made->ownAddress = withoutMailto(QString::fromUtf8(address ? address : ""));
    else
        takeMessage(error);
    g_free(address);
    made->client = std::move(client);
    return made;
}

} // namespace

// The views that tell of changes, made and run on a thread of their own:
// the calendar library delivers a view's notices in the main context of
// the thread that made it. Main thread but for what the lock guards.
struct EdsCalendar::Watch {
    struct Listener {
        QPointer<QObject> context;
        std::function<void()> changed;
        // A notice is on its way to `context`: later ones join it.
        std::shared_ptr<std::atomic<bool>> pending = std::make_shared<std::atomic<bool>>(false);
    };

    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::mutex lock;
    std::vector<Listener> listeners;
    // Watch thread only: the views, and the uids of the calendars they show.
    std::vector<Held<ECalClientView>> views;
    QSet<QString> watched;

    ~Watch()
    {
        views.clear();
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    // Runs `work` on the watch thread.
    void post(std::function<void()> work)
    {
        auto* held = new std::function<void()>(std::move(work));
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void tell()
    {
        const std::lock_guard guard(lock);
        for (const Listener& listener : listeners) {
            if (!listener.context || listener.pending->exchange(true))
                continue;
            QMetaObject::invokeMethod(
                listener.context,
                [changed = listener.changed, pending = listener.pending] {
                    pending->store(false);
                    changed();
                },
                Qt::QueuedConnection);
        }
    }

    // Watch thread: a view of each calendar not watched yet. A calendar
    // whose view the service refuses is tried again by the next read.
    void cover(const std::vector<std::shared_ptr<EdsCalendar::Source>>& sources)
    {
        for (const std::shared_ptr<EdsCalendar::Source>& source : sources) {
            if (watched.contains(source->uid))
                continue;
            if (const QString refusal = watchOne(*source); !refusal.isEmpty()) {
                const std::lock_guard guard(lock);
                refusals.insert(source->name, refusal);
                continue;
            }
            watched.insert(source->uid);
        }
    }

    // The service's refusal, or none when the view runs.
    QString watchOne(const EdsCalendar::Source& source)
    {
        ECalClientView* made = nullptr;
        GError* error = nullptr;
        if (!e_cal_client_get_view_sync(source.client.get(), "#t", &made, nullptr, &error))
            return refusalOf(error);
        Held<ECalClientView> view(made);
        const auto changed = +[](ECalClientView*, gpointer, gpointer self) { static_cast<Watch*>(self)->tell(); };
        for (const char* signal : {"objects-added", "objects-modified", "objects-removed"})
            g_signal_connect(view.get(), signal, G_CALLBACK(changed), this);
        e_cal_client_view_set_flags(view.get(), E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
        e_cal_client_view_start(view.get(), &error);
        if (error)
            return refusalOf(error);
        views.push_back(std::move(view));
        return {};
    }

    static QString refusalOf(GError* error)
    {
        const QString message = takeMessage(error);
        return message.isEmpty() ? QStringLiteral("no view") : message;
    }

    // The refusals since the last call, by calendar name.
    QMap<QString, QString> takeRefusals()
    {
        const std::lock_guard guard(lock);
        return std::exchange(refusals, {});
    }

    // Guarded by `lock`.
    QMap<QString, QString> refusals;
};

void EdsCalendar::connectEnabled(const std::shared_ptr<Sources>& sources)
{
    GError* error = nullptr;
    const Held<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &error));
    QMap<QString, QString> asked;
    if (registry) {
        QSet<QString> kept;
        {
            const std::lock_guard guard(sources->lock);
            for (const std::shared_ptr<Source>& source : sources->list)
                kept.insert(source->uid);
            kept.unite(sources->pending);
        }
        GList* enabled = e_source_registry_list_enabled(registry.get(), E_SOURCE_EXTENSION_CALENDAR);
        for (GList* item = enabled; item; item = item->next) {
            ESource* source = E_SOURCE(item->data);
            const QString uid = QString::fromUtf8(e_source_get_uid(source));
            if (kept.contains(uid))
                continue;
            asked.insert(uid, QString::fromUtf8(e_source_get_display_name(source)));
            {
                const std::lock_guard guard(sources->lock);
                sources->pending.insert(uid);
            }
            // A thread of its own, abandoned when the service never answers:
            // one calendar that hangs holds only this one.
            std::thread([sources, uid, source = Held<ESource>(E_SOURCE(g_object_ref(source)))] {
                std::shared_ptr<Source> made = connectOne(source.get());
                const std::lock_guard guard(sources->lock);
                sources->pending.remove(uid);
                if (made) {
                    sources->silent.remove(uid);
                    if (const std::shared_ptr<Watch> watch = sources->watch.lock())
                        watch->post([watch = watch.get(), made] { watch->cover({made}); });
                    sources->list.push_back(std::move(made));
                }
                sources->changed.notify_all();
            }).detach();
        }
        g_list_free_full(enabled, g_object_unref);
    } else {
        takeMessage(error);
    }
    std::unique_lock guard(sources->lock);
    const auto answered = [&] {
        return std::none_of(asked.keyBegin(), asked.keyEnd(),
                            [&](const QString& uid) { return sources->pending.contains(uid); });
    };
    sources->changed.wait_for(guard, std::chrono::seconds(connectSeconds + 1), answered);
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
        const bool connected = std::any_of(sources->list.cbegin(), sources->list.cend(),
                                           [&](const std::shared_ptr<Source>& source) { return source->uid == it.key(); });
        if (!connected)
            sources->silent.insert(it.key(), it.value());
    }
    sources->connecting = false;
    sources->askAgainAt = std::chrono::steady_clock::now() + askAgainAfter;
}

EdsCalendar::EdsCalendar(std::function<void(QString)> log, ExpansionLimits limits)
    : m_sources(std::make_shared<Sources>())
    , m_log(std::move(log))
    , m_limits(std::move(limits))
{
}

EdsCalendar::~EdsCalendar()
{
    // Detached like the other workers: a calendar that hangs holds only its
    // thread. Asked inside the loop, the quit cannot come before the run.
    if (m_watch)
        m_watch->post([loop = m_watch->loop] { g_main_loop_quit(loop); });
}

void EdsCalendar::watchChanges(QObject* context, std::function<void()> changed)
{
    if (!m_watch) {
        m_watch = std::make_shared<Watch>();
        std::thread watching([watch = m_watch] {
            g_main_context_push_thread_default(watch->context);
            g_main_loop_run(watch->loop);
            // Views go on the thread that made them, before the context.
            watch->views.clear();
            g_main_context_pop_thread_default(watch->context);
        });
        pthread_setname_np(watching.native_handle(), "calendar watch");
        watching.detach();
    }
    {
        const std::lock_guard guard(m_watch->lock);
        m_watch->listeners.push_back({context, std::move(changed)});
    }
    // Under the lock: a calendar connected from here on is handed over
    // by its connection, one connected before is in the list.
    const std::lock_guard guard(m_sources->lock);
    if (m_sources->watch.expired()) {
        m_sources->watch = m_watch;
        m_watch->post([watch = m_watch.get(), list = m_sources->list] { watch->cover(list); });
    }
}

void EdsCalendar::connectLater()
{
    {
        const std::lock_guard guard(m_sources->lock);
        const bool complete = !m_sources->list.empty() && m_sources->silent.isEmpty();
        // A registry with no calendar yet is asked again at once; a
        // calendar that did not answer, once it has rested.
        const bool resting =
            !m_sources->silent.isEmpty() && std::chrono::steady_clock::now() < m_sources->askAgainAt;
        if (m_sources->connecting || complete || resting)
            return;
        m_sources->connecting = true;
    }
    // GLib's type system can deadlock when a worker registers types while
    // this thread loads its I/O modules: the worker's types are registered
    // here first.
    g_type_ensure(G_TYPE_DBUS_CONNECTION);
    g_type_ensure(E_TYPE_SOURCE_REGISTRY);
    g_type_ensure(E_TYPE_SOURCE);
    g_type_ensure(E_TYPE_SOURCE_CALENDAR);
    g_type_ensure(E_TYPE_CAL_CLIENT);
    g_type_ensure(E_TYPE_CAL_CLIENT_VIEW);
    for (const GType type : {I_CAL_TYPE_COMPONENT, I_CAL_TYPE_PROPERTY, I_CAL_TYPE_PARAMETER, I_CAL_TYPE_TIME,
                             I_CAL_TYPE_TIMEZONE, I_CAL_TYPE_DURATION, I_CAL_TYPE_PERIOD, I_CAL_TYPE_DATETIMEPERIOD,
                             I_CAL_TYPE_RECURRENCE, I_CAL_TYPE_RECUR_ITERATOR})
        g_type_ensure(type);
    // Detached: a calendar service that hangs must not hold up the quit.
    std::thread([sources = m_sources] { connectEnabled(sources); }).detach();
}

std::vector<std::shared_ptr<EdsCalendar::Source>> EdsCalendar::connected()
{
    std::vector<std::shared_ptr<Source>> list;
    QStringList heardOf;
    bool anySilent = false;
    {
        const std::lock_guard guard(m_sources->lock);
        list = m_sources->list;
        const QMap<QString, QString>& silent = m_sources->silent;
        anySilent = !silent.isEmpty();
        for (auto it = silent.cbegin(); it != silent.cend(); ++it) {
            if (!m_sources->reported.contains(it.key())) {
                m_sources->reported.insert(it.key());
                heardOf.append(it.value());
            }
        }
        // One that answers again is reported again when it goes quiet.
        for (auto it = m_sources->reported.begin(); it != m_sources->reported.end();)
            it = silent.contains(*it) ? std::next(it) : m_sources->reported.erase(it);
    }
    for (const QString& name : std::as_const(heardOf)) {
        if (m_log)
            m_log(QStringLiteral("calendar: \"%1\" did not answer in time when opened; asked again later")
                      .arg(LogText::escaped(name)));
    }
    // A registry with no calendar yet (the service started later), or a
    // calendar that did not answer, is asked again.
    if (list.empty() || anySilent)
        connectLater();
    if (m_watch) {
        const QMap<QString, QString> refused = m_watch->takeRefusals();
        for (auto it = refused.cbegin(); it != refused.cend(); ++it) {
            if (m_log)
                m_log(QStringLiteral("calendar: \"%1\" gave no change notices (%2); asked again by the next read")
                          .arg(LogText::escaped(it.key()), LogText::escaped(it.value())));
        }
        if (!refused.isEmpty())
            m_watch->post([watch = m_watch.get(), list] { watch->cover(list); });
    }
    return list;
}

QStringList EdsCalendar::unavailable()
{
    const std::lock_guard guard(m_sources->lock);
    return m_sources->silent.values();
}

namespace {

Calendar::Result add(const Calendar::NewEvent& event)
{
    using Status = Calendar::Result::Status;
    QString message;
    const Held<ECalClient> client = connectDefault(message);
    if (!client)
        return {message.isEmpty() ? Status::noDefaultCalendar : Status::failed, message};
    if (e_client_is_readonly(E_CLIENT(client.get())))
        return {Status::noDefaultCalendar, {}};

    const Held<ICalComponent> component(i_cal_component_new_vevent());
    i_cal_component_set_summary(component.get(), event.title.toUtf8().constData());
    const Held<ICalTime> start = utcTime(event.start);
    const Held<ICalTime> end = utcTime(event.end);
    i_cal_component_set_dtstart(component.get(), start.get());
    i_cal_component_set_dtend(component.get(), end.get());
    if (event.location)
        i_cal_component_set_location(component.get(), event.location->toUtf8().constData());

    GError* error = nullptr;
    gchar* uid = nullptr;
    if (!e_cal_client_create_object_sync(client.get(), component.get(), E_CAL_OPERATION_FLAG_NONE, &uid, nullptr,
                                         &error))
        return {Status::failed, takeMessage(error)};
    g_free(uid);
    return {Status::added, {}};
}

} // namespace

void EdsCalendar::addToDefault(NewEvent event, std::function<void(Result)> done)
{
    QPointer<QAbstractEventDispatcher> home(QAbstractEventDispatcher::instance());
    // A thread of its own, never a pool's: a calendar service that hangs
    // holds only this one.
    std::thread([event = std::move(event), done = std::move(done), home]() mutable {
        Result result = add(event);
        if (!home)
            return;
        QMetaObject::invokeMethod(
            home, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
    }).detach();
}

bool EdsCalendar::canRead()
{
    return !connected().empty();
}

QCoro::Task<QList<Calendar::Event>> EdsCalendar::events(QDateTime from, QDateTime to)
{
    const std::vector<std::shared_ptr<Source>> sources = connected();
    if (sources.empty())
        co_return QList<Event>();
    const std::function<void(QString)> log = m_log;
    auto reading = std::make_shared<Reading>(sources.size());
    for (std::size_t index = 0; index < sources.size(); ++index) {
        const std::shared_ptr<Source>& source = sources[index];
        // A thread of an earlier read still waits on this calendar.
        if (source->reading.exchange(true)) {
            reading->answer(index, std::nullopt);
            continue;
        }
        std::thread([reading, source, index, from, to, limits = m_limits] {
            Answer answer = readSource(*source, from, to, limits);
            source->reading = false;
            reading->answer(index, std::move(answer));
        }).detach();
    }
    QTimer::singleShot(readLimitMs, [reading] { reading->decide(); });
    QFuture<void> decided = reading->decided();
    co_await waitForFuture(decided);

    QList<Event> found;
    const std::vector<std::optional<Answer>> answers = reading->answers();
    for (std::size_t index = 0; index < sources.size(); ++index) {
        Source& source = *sources[index];
        if (answers[index]) {
            found.append(answers[index]->events);
            source.silent = false;
            for (const QString& uid : answers[index]->leftOut) {
                if (!source.reportedEvents.contains(uid) && log) {
                    source.reportedEvents.insert(uid);
                    log(QStringLiteral("calendar: event %1 of \"%2\" takes too long to expand; left out")
                            .arg(QString::fromLatin1(uid.toUtf8().toPercentEncoding("@")),
                                 LogText::escaped(source.name)));
                }
            }
        } else if (!std::exchange(source.silent, true) && log) {
            log(QStringLiteral("calendar: \"%1\" did not answer in time; left out").arg(LogText::escaped(source.name)));
        }
    }
    co_return found;
}

QStringList EdsCalendar::titlesBetween(const QDateTime& from, const QDateTime& to)
{
    QString message;
    const Held<ECalClient> client = connectDefault(message);
    if (!client)
        return {};
    const QString format = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");
    const QByteArray query = QStringLiteral("(occur-in-time-range? (make-time \"%1\") (make-time \"%2\"))")
                                 .arg(from.toUTC().toString(format), to.toUTC().toString(format))
                                 .toUtf8();
    GSList* components = nullptr;
    GError* error = nullptr;
    if (!e_cal_client_get_object_list_as_comps_sync(client.get(), query.constData(), &components, nullptr, &error)) {
        takeMessage(error);
        return {};
    }
    QStringList titles;
    for (GSList* item = components; item; item = item->next) {
        ECalComponentText* summary = e_cal_component_get_summary(E_CAL_COMPONENT(item->data));
        if (summary) {
            titles.append(QString::fromUtf8(e_cal_component_text_get_value(summary)));
            e_cal_component_text_free(summary);
        }
    }
    e_util_free_nullable_object_slist(components);
    return titles;
}

} // namespace vimsel::platform
