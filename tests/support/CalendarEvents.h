/*
 * Builds iCalendar event text and stores it in the desktop's built-in personal calendar. Texts
 * made by vevent, with times from icalStamp, go to fillBuiltinCalendar, which creates them in list
 * order with blocking calls.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <libecal/libecal.h>

namespace vimsel::test {

inline QByteArray icalStamp(const QDateTime& moment)
{
    // Converting to UTC first makes the literal Z true: 14:30 at UTC+2 ends in T123000Z.
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// The built-in personal calendar, coloured, with these events written
// through the calendar library itself.
inline bool fillBuiltinCalendar(const QList<QByteArray>& events, QString& error)
{
    GError* failure = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &failure);
    if (!registry) {
        error = QString::fromUtf8(failure->message);
        g_error_free(failure);
        return false;
    }
    ESource* source = e_source_registry_ref_builtin_calendar(registry);
    // The source owns this extension, so it is not unreferenced below.
    auto* selectable = static_cast<ESourceSelectable*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    e_source_selectable_set_color(selectable, "#62a0ea");
    bool done = e_source_write_sync(source, nullptr, &failure);
    ECalClient* client = done ? E_CAL_CLIENT(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 30,
                                                                       nullptr, &failure))
                              : nullptr;
    for (const QByteArray& text : events) {
        if (!client)
            break;
        ICalComponent* component = i_cal_component_new_from_string(text.constData());
        gchar* uid = nullptr;
        // The first failure ends the loop; events created before it stay in the calendar.
        done = component && e_cal_client_create_object_sync(client, component, E_CAL_OPERATION_FLAG_NONE, &uid,
                                                             nullptr, &failure);
        g_free(uid);
        if (component)
            g_object_unref(component);
        if (!done)
            break;
    }
    // A failed connection leaves done true from the source write, so the client must count too.
    done = done && client;
    if (failure) {
        error = QString::fromUtf8(failure->message);
        g_error_free(failure);
    }
    if (client)
        g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
    return done;
}

inline QByteArray vevent(const QByteArray& uid, const QDateTime& start, const QByteArray& extra)
{
    // The event ends 1800 seconds, half an hour, after its start. A non-empty extra must end in
    // CRLF, because END:VEVENT follows it directly.
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:" + icalStamp(start) + "\r\nDTSTART:" + icalStamp(start)
        + "\r\nDTEND:" + icalStamp(start.addSecs(1800)) + "\r\n" + extra + "END:VEVENT\r\n";
}


} // namespace vimsel::test
