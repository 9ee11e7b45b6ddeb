// Two calendars of the desktop's calendar service with hostile rules: one
// whose count is past what libical keeps (it refuses the rule), read all
// the same, and one whose rule the service works on for as long as it runs
// when it opens the calendar: it is named once in the log and by
// unavailable(), and left out.

#include "AwaitTask.h"
#include "platform/calendar/EdsCalendar.h"

#include "CalendarServiceHome.h"
#include "Prerequisite.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace vimsel::platform;

namespace {

// A local calendar `uid` named `name`, holding `event`.
bool addCalendar(const vimsel::test::CalendarServiceHome& home, const QString& uid, const QByteArray& name,
                 const QByteArray& event)
{
    const QString sources = home.filePath(QStringLiteral("config/evolution/sources"));
    const QString data = home.filePath(QStringLiteral("data/evolution/calendar/") + uid);
    if (!QDir().mkpath(sources) || !QDir().mkpath(data))
        return false;
    QFile source(sources + u'/' + uid + QStringLiteral(".source"));
    QFile calendar(data + QStringLiteral("/calendar.ics"));
    return source.open(QIODevice::WriteOnly)
           && source.write("[Data Source]\nDisplayName=" + name
                           + "\nEnabled=true\nParent=local-stub\n\n[Calendar]\nBackendName=local\nSelected=true\n") > 0
           && calendar.open(QIODevice::WriteOnly)
           && calendar.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + event + "END:VCALENDAR\r\n") > 0;
}

} // namespace

class TestEdsCalendarSilent : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<vimsel::test::CalendarServiceHome> m_home;

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<vimsel::test::CalendarServiceHome>();
        if (!m_home->missing().isEmpty())
            VIMSEL_MISSING_PREREQUISITE(m_home->missing().toUtf8());
        QVERIFY(addCalendar(*m_home, QStringLiteral("counted"), "Counted",
                            "BEGIN:VEVENT\r\nUID:seconds\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Every second\r\n"
                            "DTSTART:19700101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=2147483648\r\nEND:VEVENT\r\n"));
        QVERIFY(addCalendar(*m_home, QStringLiteral("stuck"), "Stuck",
                            "BEGIN:VEVENT\r\nUID:never\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Never\r\n"
                            "DTSTART:20260101T100000Z\r\nRRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30;COUNT=5\r\n"
                            "END:VEVENT\r\n"));
    }

    void cleanupTestCase() { m_home.reset(); }

    void theSilentOneIsNamedAndTheCountedOneRead()
    {
        QStringList log;
        EdsCalendar calendar([&log](const QString& line) { log.append(line); });
        // Half way between two seconds: the window holds 90 of them.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC).addMSecs(500);
        QList<Calendar::Event> events;
        QTRY_VERIFY_WITH_TIMEOUT(!(events = vimsel::test::awaitTask(calendar.events(now, now.addSecs(90)))).isEmpty()
                                     && !calendar.unavailable().isEmpty(),
                                 90000);
        QCOMPARE(calendar.unavailable(), QStringList{QStringLiteral("Stuck")});
        // Every second from 1970, 2^31 times: on until 2038.
        QVERIFY(std::all_of(events.cbegin(), events.cend(),
                            [](const Calendar::Event& event) { return event.title == QStringLiteral("Every second"); }));
        QCOMPARE(events.size(), 90);
        // Read again: the log heard of it once.
        vimsel::test::awaitTask(calendar.events(now, now.addSecs(90)));
        const QString line = QStringLiteral("calendar: \"Stuck\" did not answer in time when opened; asked again later");
        QCOMPARE(log.count(line), 1);
    }
};

QTEST_GUILESS_MAIN(TestEdsCalendarSilent)
#include "tst_edscalendarsilent.moc"
