#include "platform/calendar/EdsCalendar.h"

#include "Prerequisite.h"
#include "SessionBus.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace vimsel::platform;

// The calendar service of a private session bus, in a temporary home: its
// built-in personal calendar is the default.
class TestEdsCalendar : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<vimsel::test::SessionBus> m_bus;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath("cache").toUtf8());
        qputenv("GSETTINGS_BACKEND", "memory");
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("dbus-daemon is not installed");
        if (!QFile::exists("/usr/share/dbus-1/services/org.gnome.evolution.dataserver.Sources5.service"))
            VIMSEL_MISSING_PREREQUISITE("evolution-data-server is not installed");
        m_bus = std::make_unique<vimsel::test::SessionBus>();
        if (!m_bus->isRunning())
            VIMSEL_MISSING_PREREQUISITE(m_bus->errorString().toUtf8());
    }

    void cleanupTestCase() { m_bus.reset(); }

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

        // Read as an occurrence of every enabled calendar.
        QVERIFY(calendar.canRead());
        const QList<Calendar::Event> events = calendar.events(start.addSecs(-3600), start.addSecs(3600));
        const auto found = std::find_if(events.begin(), events.end(), [](const Calendar::Event& event) {
            return event.title == QStringLiteral("Dentist · check-up");
        });
        QVERIFY(found != events.end());
        QCOMPARE(found->start.toSecsSinceEpoch(), start.toSecsSinceEpoch());
        QCOMPARE(found->end.toSecsSinceEpoch(), start.addSecs(1800).toSecsSinceEpoch());
        QVERIFY(!found->allDay);
        QVERIFY(!found->attendees);
        QVERIFY(calendar.events(start.addDays(3), start.addDays(4)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEdsCalendar)
#include "tst_edscalendar.moc"
