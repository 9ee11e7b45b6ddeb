#include "Prerequisite.h"
#include "CalendarServiceHome.h"
#include "StoreFixture.h"

#include "meetings/calendar/CalendarMeetings.h"
#include "platform/calendar/EdsCalendar.h"
#include "store/Store.h"

#include <QTest>

#include <libecal/libecal.h>

#include <algorithm>
#include <memory>

using namespace vimsel;
using Attendee = platform::Calendar::Attendee;

namespace {

QByteArray stamp(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// The built-in personal calendar, coloured, with these events written
// through the calendar library itself.
bool fill(const QList<QByteArray>& events, QString& error)
{
    GError* failure = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &failure);
    if (!registry) {
        error = QString::fromUtf8(failure->message);
        g_error_free(failure);
        return false;
    }
    ESource* source = e_source_registry_ref_builtin_calendar(registry);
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
        done = component && e_cal_client_create_object_sync(client, component, E_CAL_OPERATION_FLAG_NONE, &uid,
                                                             nullptr, &failure);
        g_free(uid);
        if (component)
            g_object_unref(component);
        if (!done)
            break;
    }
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

QByteArray vevent(const QByteArray& uid, const QDateTime& start, const QByteArray& extra)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:" + stamp(start) + "\r\nDTSTART:" + stamp(start)
        + "\r\nDTEND:" + stamp(start.addSecs(1800)) + "\r\n" + extra + "END:VEVENT\r\n";
}

} // namespace

// The calendar service of a private session bus, in a temporary home,
// filled through its own library and read back as meetings.
class TestCalendarEds : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::CalendarServiceHome> m_home;

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<test::CalendarServiceHome>();
        if (!m_home->missing().isEmpty())
            VIMSEL_MISSING_PREREQUISITE(m_home->missing().toUtf8());
    }

    void cleanupTestCase() { m_home.reset(); }

    void meetingsReadBack()
    {
        // Whole minutes from now, so that every start is ahead.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() / 60 * 60 + 60);
        const QDateTime soon = now.addSecs(3600);
        const QDate tomorrow = soon.toLocalTime().date().addDays(1);
        QString error;
        QVERIFY2(fill({vevent("weekly", soon,
                             "SUMMARY:Standup\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nLOCATION:https://acme.zoom.us/j/42\r\n"
                             "ATTENDEE;CN=Ann;PARTSTAT=ACCEPTED:mailto:ann@example.com\r\n"
                             "ATTENDEE;CN=bo@example.com;PARTSTAT=TENTATIVE:mailto:bo@example.com\r\n"),
                       "BEGIN:VEVENT\r\nUID:holiday\r\nDTSTAMP:" + stamp(now) + "\r\nDTSTART;VALUE=DATE:"
                           + tomorrow.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                           + "\r\nDTEND;VALUE=DATE:" + tomorrow.addDays(1).toString(QStringLiteral("yyyyMMdd")).toLatin1()
                           + "\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n",
                       vevent("off", soon.addSecs(600), "SUMMARY:Off\r\nSTATUS:CANCELLED\r\n"),
                       vevent("review", soon.addSecs(1200),
                             "SUMMARY:Review\r\nURL:https://meet.google.com/abc-defg-hij\r\n"
                             "DESCRIPTION:Notes at https://example.com\r\n"
                             "ATTENDEE;CN=Cy;PARTSTAT=DECLINED:mailto:cy@example.com\r\n")},
                      error),
                 qPrintable(error));

        platform::EdsCalendar calendar;
        QTRY_VERIFY_WITH_TIMEOUT(calendar.canRead(), 60000);
        const QList<platform::Calendar::Event> events = calendar.events(now, now.addDays(21));
        const auto weekly = std::count_if(events.begin(), events.end(),
                                          [](const auto& e) { return e.uid == QStringLiteral("weekly"); });
        QCOMPARE(weekly, 3);
        const auto find = [&events](const char* uid) {
            return *std::find_if(events.begin(), events.end(), [uid](const auto& e) { return e.uid == QLatin1String(uid); });
        };
        QVERIFY(find("holiday").allDay);
        QVERIFY(find("off").cancelled);
        const platform::Calendar::Event review = find("review");
        QCOMPARE(review.url, QStringLiteral("https://meet.google.com/abc-defg-hij"));
        QCOMPARE(review.notes, QStringLiteral("Notes at https://example.com"));
        QCOMPARE(review.color, QStringLiteral("#62a0ea"));
        QCOMPARE(review.attendees->size(), 1);
        QCOMPARE(review.attendees->first().name, QStringLiteral("Cy"));
        QCOMPARE(review.attendees->first().participation, Attendee::Participation::declined);
        QVERIFY(!review.attendees->first().currentUser);

        test::StoreFixture data;
        std::unique_ptr<Store> store = data.open();
        Settings settings = store->settings();
        settings.useCalendar = true;
        store->setSettings(settings);
        CalendarMeetings meetings(*store, calendar, [now] { return now; });
        const QList<UpcomingMeeting> ahead = meetings.upcomingMeetings(21 * 86400.0);
        QStringList titles;
        for (const UpcomingMeeting& meeting : ahead)
            titles << meeting.title;
        QCOMPARE(titles, (QStringList{"Standup", "Review", "Standup", "Standup"}));
        const UpcomingMeeting& standup = ahead.first();
        QCOMPARE(standup.id, QStringLiteral("weekly@%1.0").arg(soon.toSecsSinceEpoch()));
        QCOMPARE(standup.start, soon);
        QCOMPARE(standup.joinUrl, QUrl("https://acme.zoom.us/j/42"));
        QCOMPARE(standup.location, QStringLiteral("https://acme.zoom.us/j/42"));
        QCOMPARE(standup.calendarColor, QStringLiteral("#62A0EA"));
        QCOMPARE(standup.attendees, QStringList{"Ann"});
        QCOMPARE(ahead[1].joinUrl, QUrl("https://meet.google.com/abc-defg-hij"));
        QVERIFY(ahead[2].id != standup.id);
    }
};

QTEST_GUILESS_MAIN(TestCalendarEds)
#include "tst_calendareds.moc"
