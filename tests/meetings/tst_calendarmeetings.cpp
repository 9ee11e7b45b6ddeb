/*
 * Checks how calendar events become the upcoming meetings the app lists, along with the helpers
 * that find join links, parse dates, format colours and sum up attendees. The helpers are mostly
 * tested from tables: a function ending in _data supplies the rows, and the test of the same stem
 * runs once for each. Tests of the list build a Rig, fill its fake calendar through add and await
 * upcomingMeetings. The Rig's clock stands still, so event times are offsets from it and the time
 * of day plays no part.
 */
#include "AwaitTask.h"
#include "FakeCalendar.h"
#include "StoreFixture.h"

#include "meetings/calendar/CalendarMeetings.h"
#include "meetings/calendar/ConferenceLinks.h"
#include "meetings/calendar/EventDate.h"
#include "store/Store.h"

#include <QTest>

using namespace vimsel;
using Attendee = platform::Calendar::Attendee;

namespace {

// Members are built in this order and destroyed in reverse. meetings is built from the store, the
// calendar and a lambda over this, so it comes last, and a Rig must stay where it was constructed.
struct Rig {
    test::StoreFixture data;
    std::unique_ptr<Store> store = data.open();
    test::FakeCalendar calendar;
    QDateTime clock = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    CalendarMeetings meetings{*store, calendar, [this] { return clock; }};

    void useCalendar(bool on)
    {
        Settings settings = store->settings();
        settings.useCalendar = on;
        store->setSettings(settings);
    }

    // startsIn and lasts are in seconds; a negative startsIn gives an event that has already
    // begun. The returned reference points into calendar.listed, so change the event through it
    // before the next add, which may move the elements.
    platform::Calendar::Event& add(const QString& title, qint64 startsIn, qint64 lasts = 1800)
    {
        platform::Calendar::Event event =
            test::FakeCalendar::event(title, clock.addSecs(startsIn), clock.addSecs(startsIn + lasts));
        // Built from the raw title, so two events with the same title share a uid.
        event.uid = title + QStringLiteral("-uid");
        calendar.listed.append(event);
        return calendar.listed.last();
    }

    // Inside a const method meetings is const too, hence the const_cast; it is valid because the
    // Rigs here are not const objects.
    QStringList titles(double within = 3600) const
    {
        QStringList found;
        for (const UpcomingMeeting& meeting : test::awaitTask(const_cast<CalendarMeetings&>(meetings).upcomingMeetings(within)))
            found.append(meeting.title);
        return found;
    }
};

} // namespace

class TestCalendarMeetings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void links_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        QTest::newRow("zoom on a company sub-domain")
            << "Join: https://acme.zoom.us/j/123456?pwd=x" << "https://acme.zoom.us/j/123456?pwd=x";
        QTest::newRow("zoom profile page") << "https://zoom.us/profile/setting" << "";
        // A link without a scheme is still found and gets https in front.
        QTest::newRow("bare zoom link") << "dial in at us02web.zoom.us/j/8812 please" << "https://us02web.zoom.us/j/8812";
        QTest::newRow("meet code") << "https://meet.google.com/abc-defg-hij" << "https://meet.google.com/abc-defg-hij";
        QTest::newRow("meet landing page") << "https://meet.google.com/landing" << "";
        QTest::newRow("plain http") << "http://meet.google.com/abc-defg-hij" << "";
        // The bracket and the full stop belong to the sentence and are cut off the link.
        QTest::newRow("trailing bracket and stop")
            << "(see https://meet.google.com/abc-defg-hij)." << "https://meet.google.com/abc-defg-hij";
        // The closing angle bracket ends the link, and the escape comes back with upper-case hex
        // digits.
        QTest::newRow("teams work") << "<https://teams.microsoft.com/l/meetup-join/19%3a>"
                                    << "https://teams.microsoft.com/l/meetup-join/19%3A";
        QTest::newRow("teams personal") << "https://teams.live.com/meet/9391" << "https://teams.live.com/meet/9391";
        QTest::newRow("facetime") << "https://facetime.apple.com/join#v=1" << "https://facetime.apple.com/join#v=1";
        // The first address has nothing after its slash, so it is passed over for the second.
        QTest::newRow("webex needs a path") << "https://acme.webex.com/ and https://acme.webex.com/meet/bo"
                                            << "https://acme.webex.com/meet/bo";
        // example.com is no call service, so the search goes on; of the two that are, the earlier
        // in the text wins.
        QTest::newRow("first in text order") << "https://example.com/x then https://whereby.com/room-1 then "
                                                "https://around.co/r/abc"
                                             << "https://whereby.com/room-1";
        // The zoom.us/j/123 inside another scheme's link must not be picked up as a bare link.
        QTest::newRow("another scheme") << "zoommtg://zoom.us/j/123" << "";
        QTest::newRow("nothing") << "Room 4, second floor" << "";
    }

    void links()
    {
        QFETCH(QString, text);
        QFETCH(QString, link);
        platform::Calendar::Event event;
        event.notes = text;
        const std::optional<QUrl> found = ConferenceLinks::joinUrl(event);
        // No link becomes a null QString, which QString compares as equal to an empty one.
        QCOMPARE(found ? found->toString(QUrl::FullyEncoded) : QString(), link);
    }

    // The event's own URL wins over its location, the location over its notes.
    void linkSources()
    {
        platform::Calendar::Event event;
        event.notes = QStringLiteral("https://zoom.us/j/3");
        event.location = QStringLiteral("zoom.us/j/2");
        QCOMPARE(ConferenceLinks::joinUrl(event), QUrl("https://zoom.us/j/2"));
        event.url = QStringLiteral("https://zoom.us/j/1");
        QCOMPARE(ConferenceLinks::joinUrl(event), QUrl("https://zoom.us/j/1"));
        // A URL that is no call link does not end the search: the location is tried next, still
        // ahead of the notes.
        event.url = QStringLiteral("https://example.com/agenda");
        QCOMPARE(ConferenceLinks::joinUrl(event), QUrl("https://zoom.us/j/2"));
    }

    void hexColor_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("hex");
        QTest::newRow("calendar's own") << QColor::fromString("#62a0ea") << "#62A0EA";
        // Half of 255 is 127.5, which has to become 128 (hex 80), not 127 (hex 7F).
        QTest::newRow("halves round away") << QColor::fromRgbF(0.5f, 0.0f, 1.0f) << "#8000FF";
        // A colour held as hue, saturation and value must be converted to RGB before its digits
        // are written.
        QTest::newRow("hsv") << QColor::fromHsv(0, 255, 255) << "#FF0000";
        QTest::newRow("invalid") << QColor() << "";
    }

    void hexColor()
    {
        QFETCH(QColor, color);
        QFETCH(QString, hex);
        QCOMPARE(CalendarMeetings::hexColor(color).value_or(QString()), hex);
    }

    void attendeeSummary_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("one") << QStringList{"Ann"} << "With \u2068Ann\u2069.";
        QTest::newRow("two") << QStringList{"Ann", "Bo"} << "With \u2068Ann\u2069 and \u2068Bo\u2069.";
        QTest::newRow("three") << QStringList{"Ann", "Bo", "Cy"} << "With \u2068Ann\u2069, \u2068Bo\u2069 and \u2068Cy\u2069.";
        // Three people are all named, but of five only the first two are, and the rest are
        // counted: 5 - 2 = 3.
        QTest::newRow("five") << QStringList{"Ann", "Bo", "Cy", "Di", "Ed"} << "With \u2068Ann\u2069, \u2068Bo\u2069 and 3 others.";
        // The cut applies to the name alone, so the closing isolate is still there after the 40
        // letters.
        QTest::newRow("long names cut to 40") << QStringList{QString(45, 'x')} << "With \u2068" + QString(40, 'x') + "\u2069.";
    }

    void attendeeSummary()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, summary);
        UpcomingMeeting meeting;
        meeting.attendees = names;
        QCOMPARE(meeting.attendeeSummary().value_or(QString()), summary);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // empty: none
        // The local zone is UTC+1 in winter (Europe/Berlin).
        QTest::newRow("T, no zone, local") << "2026-11-04T14:00:00" << "2026-11-04T13:00:00Z";
        // Blanks around the text are ignored, a space may stand for the T, and the seconds may be
        // left out.
        QTest::newRow("blank, minutes") << " 2026-11-04 14:00\n" << "2026-11-04T13:00:00Z";
        QTest::newRow("Z") << "2026-11-04T14:00:00Z" << "2026-11-04T14:00:00Z";
        QTest::newRow("Z with milliseconds") << "2026-11-04T14:00:00.250Z" << "2026-11-04T14:00:00.250Z";
        QTest::newRow("+02:00") << "2026-11-04T14:00+02:00" << "2026-11-04T12:00:00Z";
        // The offset may lack its colon. Local time is five hours behind UTC, so 14:00 becomes
        // 19:00.
        QTest::newRow("-0500") << "2026-11-04 14:00:00-0500" << "2026-11-04T19:00:00Z";
        QTest::newRow("lower-case z") << "2026-11-04T14:00:00z" << "";
        QTest::newRow("date alone") << "2026-11-04" << "";
        QTest::newRow("no such day") << "2025-02-30T10:00" << "";
        // A fraction is taken only together with a zone; the row with Z and the same .250 parses.
        QTest::newRow("milliseconds without zone") << "2026-11-04T14:00:00.250" << "";
        // Refused, not read as midnight of the next day.
        QTest::newRow("hour 24") << "2026-11-04T24:00Z" << "";
        QTest::newRow("empty") << "  " << "";
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        // The local zone is passed in, so the rows hold whatever zone the machine is set to.
        const std::optional<QDateTime> date = parseEventDate(text, QTimeZone("Europe/Berlin"));
        // The expected text is parsed and written again so that both sides carry milliseconds:
        // "13:00:00Z" turns into "13:00:00.000Z".
        QCOMPARE(date ? date->toUTC().toString(Qt::ISODateWithMs) : QString(),
                 utc.isEmpty() ? QString() : QDateTime::fromString(utc, Qt::ISODateWithMs).toString(Qt::ISODateWithMs));
    }

    // What is listed: timed, not cancelled, not declined, starting from now on.
    void listed()
    {
        Rig rig;
        rig.add(QStringLiteral("Now"), 0);
        rig.add(QStringLiteral("Under way"), -1);
        rig.add(QStringLiteral("All day"), 60).allDay = true;
        rig.add(QStringLiteral("Cancelled"), 60).cancelled = true;
        auto& declined = rig.add(QStringLiteral("Declined"), 60);
        // The last value marks the user's own entry. Only that one declining takes the event off
        // the list; Bo's refusal below, with the flag off, does not.
        declined.attendees = QList<Attendee>{{"Me", Attendee::Participation::declined, true}};
        auto& others = rig.add(QStringLiteral("Others declined"), 90);
        others.attendees = QList<Attendee>{{"Bo", Attendee::Participation::declined, false}};
        rig.add(QStringLiteral("Late"), 7200);
        // A blank title is replaced. The event is added last but starts at 30 s, so its place
        // between 0 and 90 s shows that the list is sorted by start.
        rig.add(QStringLiteral("  "), 30);
        QCOMPARE(rig.titles(), (QStringList{"Now", "Untitled meeting", "Others declined"}));
        // A window of zero seconds holds nothing, not even the event that starts now.
        QVERIFY(rig.titles(0).isEmpty());
        rig.calendar.readable = false;
        QVERIFY(rig.titles().isEmpty());
    }

    void window()
    {
        Rig rig;
        rig.add(QStringLiteral("In 30 days"), 30 * 86400);
        rig.add(QStringLiteral("In 32 days"), 32 * 86400);
        // The request covers 60 days, yet the event in 32 days is missing: the look-ahead has a
        // limit of its own, however large the argument.
        QCOMPARE(rig.titles(60 * 86400.0), QStringList{"In 30 days"});
        // Added latest first: i = 0 gives Slot 119 at 179 s, i = 119 gives Slot 0 at 60 s. The
        // list must be sorted before it is cut to 100, or Slot 119 would survive in place of Slot
        // 0.
        for (int i = 0; i < 120; ++i)
            rig.add(QStringLiteral("Slot %1").arg(119 - i), 60 + 119 - i);
        const QList<UpcomingMeeting> many = test::awaitTask(rig.meetings.upcomingMeetings(3600));
        QCOMPARE(many.size(), 100);
        QCOMPARE(many.first().title, QStringLiteral("Slot 0"));
        QCOMPARE(many.last().title, QStringLiteral("Slot 99"));
    }

    void shaped()
    {
        Rig rig;
        auto& event = rig.add(QStringLiteral(" Review\n"), 90);
        event.location = QStringLiteral("   ");
        event.color = QStringLiteral("#62a0ea");
        event.notes = QStringLiteral("Agenda at https://example.com, call https://meet.google.com/abc-defg-hij.");
        // Ann is trimmed and Cy, though tentative, is kept. The user's own entry, the mail address
        // and the blank name do not reach the meeting.
        event.attendees = QList<Attendee>{{"Me", Attendee::Participation::accepted, true},
                                          {" Ann ", Attendee::Participation::accepted, false},
                                          {"bo@example.com", Attendee::Participation::unknown, false},
                                          {"", Attendee::Participation::unknown, false},
                                          {"Cy", Attendee::Participation::tentative, false}};
        // value(0) gives a default meeting if the list is empty, so the comparisons below fail
        // instead of reading out of range.
        UpcomingMeeting meeting = test::awaitTask(rig.meetings.upcomingMeetings(120)).value(0);
        // The id joins the uid, untrimmed, with the start in seconds, so events that share a uid
        // but start at different times have different ids.
        QCOMPARE(meeting.id, QStringLiteral(" Review\n-uid@%1.0").arg(rig.clock.addSecs(90).toSecsSinceEpoch()));
        QCOMPARE(meeting.title, QStringLiteral("Review"));
        QCOMPARE(meeting.location, std::nullopt);
        QCOMPARE(meeting.calendarColor, QStringLiteral("#62A0EA"));
        QCOMPARE(meeting.joinUrl, QUrl("https://meet.google.com/abc-defg-hij"));
        // Title, link and colour come without the calendar setting; attendees appear only after it
        // is switched on.
        QVERIFY(meeting.attendees.isEmpty());
        rig.useCalendar(true);
        meeting = test::awaitTask(rig.meetings.upcomingMeetings(120)).value(0);
        QCOMPARE(meeting.attendees, (QStringList{"Ann", "Cy"}));
    }
};

// Runs the tests under a QCoreApplication, without a display. The .moc include after it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCalendarMeetings)
#include "tst_calendarmeetings.moc"
