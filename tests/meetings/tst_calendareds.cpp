/*
 * Writes iCalendar events into a real calendar service and checks what EdsCalendar reads back and
 * what CalendarMeetings and CallCalendar make of it. The service home is made once and its events
 * stay from test to test, so order matters: the first test expects an exact list of titles and has
 * to run before the others add theirs, while later ones pick out their own events by uid. First
 * reads are polled, because a slow one may come back without the events; what follows relies on
 * them having been fetched.
 */
#include "AwaitTask.h"
#include "Prerequisite.h"
#include "CalendarEvents.h"
#include "CalendarServiceHome.h"
#include "StoreFixture.h"

#include "meetings/CallCalendar.h"
#include "meetings/calendar/CalendarMeetings.h"
#include "platform/calendar/EdsCalendar.h"
#include "store/Store.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace vimsel;
using Attendee = platform::Calendar::Attendee;
using platform::ExpansionLimits;


// The calendar service of a private session bus, in a temporary home,
// filled through its own library and read back as meetings.
class TestCalendarEds : public QObject {
    Q_OBJECT

private:
    // Made in initTestCase rather than with the test object, so that a missing prerequisite can be
    // reported from a test function.
    std::unique_ptr<test::CalendarServiceHome> m_home;

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<test::CalendarServiceHome>();
        if (!m_home->missing().isEmpty())
            VIMSEL_MISSING_PREREQUISITE(m_home->missing().toUtf8());
    }

    // Takes the service down while the test is still running, not when the test object is
    // destroyed.
    void cleanupTestCase() { m_home.reset(); }

    void meetingsReadBack()
    {
        // Whole minutes from now, so that every start is ahead.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() / 60 * 60 + 60);
        // now is the next whole minute, so a run at 10:00:25 counts from 10:01. Standup then
        // starts at 11:01, Off at 11:11 and Review at 11:21.
        const QDateTime soon = now.addSecs(3600);
        const QDate tomorrow = soon.toLocalTime().date().addDays(1);
        QString error;
        // One event for each case: a series of three, a whole day, a cancelled one and one with a
        // declined guest. DTEND is exclusive, so the one-day holiday ends on the day after it.
        // iCalendar lines end in CR LF.
        QVERIFY2(test::fillBuiltinCalendar({test::vevent("weekly", soon,
                             "SUMMARY:Standup\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nLOCATION:https://acme.zoom.us/j/42\r\n"
                             "ATTENDEE;CN=Ann;PARTSTAT=ACCEPTED:mailto:ann@example.com\r\n"
                             "ATTENDEE;CN=bo@example.com;PARTSTAT=TENTATIVE:mailto:bo@example.com\r\n"),
                       "BEGIN:VEVENT\r\nUID:holiday\r\nDTSTAMP:" + test::icalStamp(now) + "\r\nDTSTART;VALUE=DATE:"
                           + tomorrow.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                           + "\r\nDTEND;VALUE=DATE:" + tomorrow.addDays(1).toString(QStringLiteral("yyyyMMdd")).toLatin1()
                           + "\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n",
                       test::vevent("off", soon.addSecs(600), "SUMMARY:Off\r\nSTATUS:CANCELLED\r\n"),
                       test::vevent("review", soon.addSecs(1200),
                             "SUMMARY:Review\r\nURL:https://meet.google.com/abc-defg-hij\r\n"
                             "DESCRIPTION:Notes at https://example.com\r\n"
                             "ATTENDEE;CN=Cy;PARTSTAT=DECLINED:mailto:cy@example.com\r\n")},
                      error),
                 qPrintable(error));

        platform::EdsCalendar calendar;
        QTRY_VERIFY_WITH_TIMEOUT(calendar.canRead(), 60000);
        // A first read that outlives the limit is left out; the next one
        // finds the events fetched.
        QList<platform::Calendar::Event> events;
        // The 21 days take in all three weekly Standups, at about 0, 7 and 14 days from now.
        QTRY_VERIFY_WITH_TIMEOUT(!(events = test::awaitTask(calendar.events(now, now.addDays(21)))).isEmpty(), 60000);
        const auto weekly = std::count_if(events.begin(), events.end(),
                                          [](const auto& e) { return e.uid == QStringLiteral("weekly"); });
        QCOMPARE(weekly, 3);
        // The uid must be among the events read, since the result is dereferenced without a check.
        // It returns a copy.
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
        // The refusal is Cy's and not the user's, and Review is still expected among the meetings
        // below.
        QVERIFY(!review.attendees->first().currentUser);

        test::StoreFixture data;
        std::unique_ptr<Store> store = data.open();
        Settings settings = store->settings();
        settings.useCalendar = true;
        store->setSettings(settings);
        // Given the same fixed now as the direct read above, so both look at the same stretch of
        // time however long the test has been running.
        CalendarMeetings meetings(*store, calendar, [now] { return now; });
        const QList<UpcomingMeeting> ahead = test::awaitTask(meetings.upcomingMeetings(21 * 86400.0));
        QStringList titles;
        for (const UpcomingMeeting& meeting : ahead)
            titles << meeting.title;
        // Ordered by start: Review comes 20 minutes after the first Standup, and the other two
        // follow a week apart. The whole-day Holiday and the cancelled Off are left out.
        QCOMPARE(titles, (QStringList{"Standup", "Review", "Standup", "Standup"}));
        const UpcomingMeeting& standup = ahead.first();
        QCOMPARE(standup.id, QStringLiteral("weekly@%1.0").arg(soon.toSecsSinceEpoch()));
        QCOMPARE(standup.start, soon);
        // Standup has no URL property, so its link comes from the location, which is also kept as
        // it is.
        QCOMPARE(standup.joinUrl, QUrl("https://acme.zoom.us/j/42"));
        QCOMPARE(standup.location, QStringLiteral("https://acme.zoom.us/j/42"));
        // The same colour as the event's own #62a0ea, now in capitals.
        QCOMPARE(standup.calendarColor, QStringLiteral("#62A0EA"));
        // Bo, whose name is just his address and whose answer is tentative, is not listed.
        QCOMPARE(standup.attendees, QStringList{"Ann"});
        // Taken from the URL property and not from the other link, in the description.
        QCOMPARE(ahead[1].joinUrl, QUrl("https://meet.google.com/abc-defg-hij"));
        QVERIFY(ahead[2].id != standup.id);
    }

    // One event every second since 1970 beside an ordinary one: the
    // countdown's, the detector's and the morning brief's reads come back
    // from the calendar service within their limit, with the window's
    // occurrences of it, at most 100.
    void everySecondSince1970()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QString error;
        QVERIFY2(test::fillBuiltinCalendar({"BEGIN:VEVENT\r\nUID:every-second\r\nDTSTAMP:19700101T000000Z\r\n"
                                            "DTSTART:19700101T000000Z\r\nDTEND:19700101T000001Z\r\n"
                                            "RRULE:FREQ=SECONDLY\r\nSUMMARY:Tick\r\nEND:VEVENT\r\n",
                                            test::vevent("sync", now.addSecs(60), "SUMMARY:Sync\r\n")},
                                           error),
                 qPrintable(error));
        platform::EdsCalendar calendar;
        QTRY_VERIFY_WITH_TIMEOUT(calendar.canRead(), 60000);
        // Counts the occurrences of the series, which all carry the one uid.
        const auto ticks = [](const QList<platform::Calendar::Event>& events) {
            return std::count_if(events.begin(), events.end(), [](const auto& e) { return e.uid == "every-second"; });
        };
        QList<platform::Calendar::Event> events;
        QTRY_VERIFY_WITH_TIMEOUT(ticks(events = test::awaitTask(calendar.events(now, now.addSecs(120)))) > 0, 60000);
        // The 120 s window holds about 120 ticks, so the limit of 100 is what decides the count.
        QCOMPARE(ticks(events), 100);
        // The meeting is 60 s ahead, inside the window, and must not be crowded out by the capped
        // series.
        QVERIFY(std::any_of(events.begin(), events.end(), [](const auto& e) { return e.uid == "sync"; }));

        test::StoreFixture data;
        std::unique_ptr<Store> store = data.open();
        Settings settings = store->settings();
        settings.useCalendar = true;
        store->setSettings(settings);
        CalendarMeetings meetings(*store, calendar);
        // The ticks alone are more than enough to fill the list, so its size is the cap itself.
        QCOMPARE(test::awaitTask(meetings.upcomingMeetings(120)).size(), CalendarMeetings::mostMeetings);
        CallCalendar calls(*store, calendar);
        // With a tick every second there is always an event to find.
        QVERIFY(test::awaitTask(calls.currentEvent()));
        // Today's events end at 23:59.
        if (QTime::currentTime() < QTime(23, 58))
            QCOMPARE(test::awaitTask(calls.todaysEvents(4)).size(), 4);
    }

    // Rules that never match, or match once a year, since 1970, beside a
    // meeting in 70 s: the reads answer in time with the meeting. With no
    // time left for them, the recurring events are left out, each named
    // once, and the meeting is still read.
    void hostileRulesLeaveTheMeetingShown()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // A series from 03:00 UTC on 1 January 1970 with no end, so reaching today means crossing
        // decades of candidates. The uid doubles as the title.
        const auto since1970 = [](const QByteArray& uid, const QByteArray& rule) {
            return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:19700101T000000Z\r\nDTSTART:19700101T030000Z\r\nRRULE:"
                + rule + "\r\nSUMMARY:" + uid + "\r\nEND:VEVENT\r\n";
        };
        // A month that is neither this one nor the next.
        const QByteArray month = QByteArray::number((now.date().month() + 5) % 12 + 1);
        QString error;
        // month lies six months off: January gives (1 + 5) % 12 + 1 = 7 and December gives 6, so
        // those rules do match, but not in the next two minutes. The hourly rule steps by 24 from
        // 03:00 and so never meets 13:00. The last uid holds U+202E; its literal is split because
        // the e of "evil" would otherwise be read as part of the hex escape.
        QVERIFY2(test::fillBuiltinCalendar(
                     {since1970("minutely-30-february", "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30"),
                      since1970("minutely-month-end", "FREQ=MINUTELY;BYMONTH=" + month + ";BYMONTHDAY=-1"),
                      since1970("daily-30-february", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30"),
                      since1970("monthly-31-april", "FREQ=MONTHLY;BYMONTH=4;BYMONTHDAY=31"),
                      since1970("hourly-never-13", "FREQ=HOURLY;INTERVAL=24;BYHOUR=13"),
                      since1970("named-\xE2\x80\xAE" "evil", "FREQ=MINUTELY;BYMONTH=" + month),
                      test::vevent("meeting", now.addSecs(70), "SUMMARY:Planning\r\n")},
                     error),
                 qPrintable(error));
        const QStringList ours{"minutely-30-february", "minutely-month-end", "daily-30-february", "monthly-31-april",
                               "hourly-never-13", QStringLiteral("named-\u202E" "evil"), "meeting"};
        // This test's events among those read (the earlier tests' are there too).
        const auto uids = [&ours](const QList<platform::Calendar::Event>& events) {
            QStringList found;
            for (const platform::Calendar::Event& event : events) {
                // Repeats are kept, so comparing with a single "meeting" also proves that it was
                // read just once.
                if (ours.contains(event.uid))
                    found << event.uid;
            }
            return found;
        };

        QStringList log;
        // The callback writes to log by reference, so log is declared first and outlives the
        // calendar.
        platform::EdsCalendar calendar([&log](const QString& line) { log << line; });
        QTRY_VERIFY_WITH_TIMEOUT(calendar.canRead(), 60000);
        // A first read that outlives the limit is left out; the next one
        // finds the events fetched.
        QTRY_COMPARE_WITH_TIMEOUT(uids(test::awaitTask(calendar.events(now, now.addSecs(120)))), QStringList{"meeting"},
                                  60000);
        // Asked again without polling: once the events are fetched, a read has to be complete the
        // first time.
        QCOMPARE(uids(test::awaitTask(calendar.events(now, now.addSecs(120)))), QStringList{"meeting"});
        // With the usual limits at most one event may be given up over all these reads; a failure
        // prints the whole log.
        QVERIFY2(log.filter(QStringLiteral("left out")).size() <= 1, qPrintable(log.join(QLatin1Char('\n'))));

        // No time at all for expansion, so each recurring event is given up. The meeting does not
        // recur and needs none.
        ExpansionLimits none;
        none.readTime = std::chrono::nanoseconds::zero();
        QStringList starved;
        platform::EdsCalendar hurried([&starved](const QString& line) { starved << line; }, none);
        QTRY_VERIFY_WITH_TIMEOUT(hurried.canRead(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(uids(test::awaitTask(hurried.events(now, now.addSecs(120)))), QStringList{"meeting"},
                                  60000);
        // At least the second read with the same object, so the counts below show that an event is
        // not named again on each read.
        QCOMPARE(uids(test::awaitTask(hurried.events(now, now.addSecs(120)))), QStringList{"meeting"});
        // Each named once, in ASCII whatever the uid holds.
        const QStringList named{"minutely-30-february", "minutely-month-end", "daily-30-february", "monthly-31-april",
                                "hourly-never-13", "named-%E2%80%AEevil"};
        // U+202E is E2 80 AE in UTF-8 and appears as %E2%80%AE in the log. The whole line is
        // matched, so a raw character or a second mention would fail the count.
        for (const QString& uid : named)
            QCOMPARE(starved.count(QStringLiteral("calendar: event %1 of \"Personal\" takes too long to expand; left out")
                                       .arg(uid)),
                     1);
    }
};

// Runs on a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TestCalendarEds)
#include "tst_calendareds.moc"
