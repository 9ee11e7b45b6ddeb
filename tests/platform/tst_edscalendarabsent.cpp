/*
 * Asks for an event to be added on a private session bus and expects the status noDefaultCalendar,
 * which comes back through a callback while the test runs the event loop.
 */
#include "platform/calendar/EdsCalendar.h"

#include "Prerequisite.h"
#include "PrivateSessionBus.h"

#include <QTest>

#include <optional>

using namespace vimsel::platform;

// A session bus without the calendar service: there is no default calendar.
class TestEdsCalendarAbsent : public QObject {
    Q_OBJECT

private:
    vimsel::test::PrivateSessionBus m_bus;

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_bus.start())
            VIMSEL_MISSING_PREREQUISITE(m_bus.error().toUtf8());
    }

    void noDefaultCalendar()
    {
        EdsCalendar calendar;
        // Empty until the callback runs, so an answer that never comes fails the wait below
        // instead of passing for some status.
        std::optional<Calendar::Result> result;
        const QDateTime start = QDateTime::currentDateTimeUtc();
        calendar.addToDefault({QStringLiteral("Dentist"), start, start.addSecs(1800), std::nullopt},
                              [&result](Calendar::Result answer) { result = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 60000);
        QCOMPARE(result->status, Calendar::Result::Status::noDefaultCalendar);
    }
};

QTEST_GUILESS_MAIN(TestEdsCalendarAbsent)
#include "tst_edscalendarabsent.moc"
