#include "platform/calendar/EdsCalendar.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <libecal/libecal.h>

#include <memory>

namespace vimsel::platform {

namespace {

// A local calendar is there at once; a remote one may not be.
constexpr guint32 connectSeconds = 5;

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

// Every enabled calendar's client that answers, in the registry's order.
std::vector<Held<ECalClient>> connectEnabled()
{
    std::vector<Held<ECalClient>> clients;
    GError* error = nullptr;
    const Held<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &error));
    if (!registry) {
        takeMessage(error);
        return clients;
    }
    GList* sources = e_source_registry_list_enabled(registry.get(), E_SOURCE_EXTENSION_CALENDAR);
    for (GList* item = sources; item; item = item->next) {
        ESource* source = E_SOURCE(item->data);
        ECalClient* client = E_CAL_CLIENT(
            e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, connectSeconds, nullptr, &error));
        if (client)
            clients.emplace_back(client);
        else
            takeMessage(error);
    }
    g_list_free_full(sources, g_object_unref);
    return clients;
}

QDateTime momentOf(ICalTime* time)
{
    if (i_cal_time_is_date(time))
        return QDateTime(QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time)),
                         QTime(0, 0), Qt::LocalTime);
    ICalTimezone* zone = i_cal_time_get_timezone(time);
    if (!zone && !i_cal_time_is_utc(time))
        return QDateTime(QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time)),
                         QTime(i_cal_time_get_hour(time), i_cal_time_get_minute(time), i_cal_time_get_second(time)),
                         Qt::LocalTime);
    return QDateTime::fromSecsSinceEpoch(
        qint64(i_cal_time_as_timet_with_zone(time, zone ? zone : i_cal_timezone_get_utc_timezone())), Qt::UTC);
}

gboolean collectInstance(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                         GError**)
{
    Calendar::Event event;
    if (const char* summary = i_cal_component_get_summary(component); summary && *summary)
        event.title = QString::fromUtf8(summary);
    event.start = momentOf(start);
    event.end = momentOf(end);
    event.allDay = i_cal_time_is_date(start);
    for (ICalProperty* attendee = i_cal_component_get_first_property(component, I_CAL_ATTENDEE_PROPERTY); attendee;
         attendee = i_cal_component_get_next_property(component, I_CAL_ATTENDEE_PROPERTY)) {
        if (!event.attendees)
            event.attendees = QStringList();
        QString name;
        if (ICalParameter* cn = i_cal_property_get_first_parameter(attendee, I_CAL_CN_PARAMETER)) {
            name = QString::fromUtf8(i_cal_parameter_get_cn(cn));
            g_object_unref(cn);
        }
        event.attendees->append(name);
        g_object_unref(attendee);
    }
    static_cast<QList<Calendar::Event>*>(data)->append(event);
    return TRUE;
}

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
    QThreadPool::globalInstance()->start([event = std::move(event), done = std::move(done), home]() mutable {
        Result result = add(event);
        if (!home)
            return;
        QMetaObject::invokeMethod(
            home, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
    });
}

bool EdsCalendar::canRead()
{
    return !connectEnabled().empty();
}

QList<Calendar::Event> EdsCalendar::events(const QDateTime& from, const QDateTime& to)
{
    QList<Event> found;
    for (const Held<ECalClient>& client : connectEnabled())
        e_cal_client_generate_instances_sync(client.get(), time_t(from.toSecsSinceEpoch()),
                                             time_t(to.toSecsSinceEpoch()), nullptr, &collectInstance, &found);
    return found;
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
