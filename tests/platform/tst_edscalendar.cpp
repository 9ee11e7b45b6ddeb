#include "AwaitTask.h"
#include "platform/calendar/EdsCalendar.h"

#include "Prerequisite.h"
#include "CalendarServiceHome.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace vimsel::platform;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The calendar service of a private session bus, in a temporary home: its
// built-in personal calendar is the default.
class TestEdsCalendar : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<vimsel::test::CalendarServiceHome> m_home;

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<vimsel::test::CalendarServiceHome>();
        if (!m_home->missing().isEmpty())
            VIMSEL_MISSING_PREREQUISITE(m_home->missing().toUtf8());
    }

    void cleanupTestCase() { m_home.reset(); }

    void anAddedEventReadsBack()
    {
        EdsCalendar calendar;
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(2);
        std::optional<Calendar::Result> result;
        calendar.addToDefault({QStringLiteral("Dentist · check-up"), start, start.addSecs(1800), QStringLiteral("High St")},
                              [&result](Calendar::Result answer) { result = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 60000);
        QCOMPARE(result->message, QString());
        QCOMPARE(result->status, Calendar::Result::Status::added);
        QVERIFY(EdsCalendar::titlesBetween(start.addSecs(-3600), start.addSecs(3600))
                    .contains(QStringLiteral("Dentist · check-up")));
        QVERIFY(!EdsCalendar::titlesBetween(start.addDays(3), start.addDays(4)).contains(QStringLiteral("Dentist · check-up")));

        // Another calendar reader reads what was written.
        const QString file = m_home->filePath("data/evolution/calendar/system/calendar.ics");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file) && readAll(file).contains("Dentist"), 30000);
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral(
                          "import sys, icalendar\n"
                          "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                          "for e in cal.walk('VEVENT'):\n"
                          "    print(e.get('SUMMARY'), e.get('LOCATION'), int(e.decoded('DTSTART').timestamp()),"
                          " int(e.decoded('DTEND').timestamp()), sep='|')\n"),
                      file});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.readAllStandardError(), QByteArray());
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Dentist · check-up|High St|%1|%2")
                     .arg(start.toSecsSinceEpoch())
                     .arg(start.addSecs(1800).toSecsSinceEpoch()));

        // Read as an occurrence of every enabled calendar.
        QTRY_VERIFY_WITH_TIMEOUT(calendar.canRead(), 60000);
        // A first read that outlives the limit is left out.
        QList<Calendar::Event> events;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(events = vimsel::test::awaitTask(calendar.events(start.addSecs(-3600), start.addSecs(3600)))).isEmpty(),
            60000);
        const auto found = std::find_if(events.begin(), events.end(), [](const Calendar::Event& event) {
            return event.title == QStringLiteral("Dentist · check-up");
        });
        QVERIFY(found != events.end());
        QCOMPARE(found->start.toSecsSinceEpoch(), start.toSecsSinceEpoch());
        QCOMPARE(found->end.toSecsSinceEpoch(), start.addSecs(1800).toSecsSinceEpoch());
        QVERIFY(!found->allDay);
        QVERIFY(!found->attendees);
        QVERIFY(vimsel::test::awaitTask(calendar.events(start.addDays(3), start.addDays(4))).isEmpty());
    }

    // An event another client adds is told to the watcher, and the read it
    // makes then finds the event.
    void anotherClientsEventIsTold_data()
    {
        QTest::addColumn<bool>("readFirst");
        QTest::newRow("watched after a read") << true;
        // The calendars connect after the only read: each is watched as it
        // connects, with no read to hand it over.
        QTest::newRow("watched before any calendar connected") << false;
    }

    void anotherClientsEventIsTold()
    {
        QFETCH(bool, readFirst);
        EdsCalendar calendar;
        int told = 0;
        calendar.watchChanges(this, [&told] { ++told; });
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(5);
        if (readFirst) {
            QTRY_VERIFY_WITH_TIMEOUT(calendar.canRead(), 60000);
            vimsel::test::awaitTask(calendar.events(start.addSecs(-3600), start.addSecs(3600)));
        } else {
            QVERIFY(!calendar.canRead());
        }
        // The watch starts on a thread of its own: an event added before it
        // runs goes untold, so another follows until one is told.
        EdsCalendar other;
        for (int added = 0; told == 0 && added < 20; ++added) {
            std::optional<Calendar::Result> result;
            other.addToDefault({QStringLiteral("Review %1").arg(added), start, start.addSecs(1800), std::nullopt},
                               [&result](Calendar::Result answer) { result = answer; });
            QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 60000);
            QCOMPARE(result->status, Calendar::Result::Status::added);
            if (QTest::qWaitFor([&told] { return told > 0; }, 10000))
                break;
        }
        QVERIFY(told > 0);
        const QList<Calendar::Event> events =
            vimsel::test::awaitTask(calendar.events(start.addSecs(-3600), start.addSecs(3600)));
        QVERIFY(std::any_of(events.begin(), events.end(), [](const Calendar::Event& event) {
            return event.title && event.title->startsWith(QStringLiteral("Review "));
        }));
    }
};

QTEST_GUILESS_MAIN(TestEdsCalendar)
#include "tst_edscalendar.moc"
