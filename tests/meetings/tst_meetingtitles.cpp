#include "meetings/api/MeetingTitles.h"

#include <QLocale>
#include <QTest>

#include <cmath>

using namespace vimsel;

namespace {

const QDateTime at(QDate(2025, 3, 14), QTime(9, 5), Qt::LocalTime);

QString shortTime()
{
    return QLocale().toString(at.time(), QLocale::ShortFormat);
}

} // namespace

class TestMeetingTitles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void automaticTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("automatic");
        QTest::newRow("empty") << "  \n" << true;
        QTest::newRow("app name in any case") << " Google MEET " << true;
        QTest::newRow("zoom meeting prefix") << "Zoom Meeting 40-Minutes" << true;
        QTest::newRow("room code") << "abc-defg-hij" << true;
        QTest::newRow("room code with capitals") << "ABC-DEFG-HIJ" << true;
        QTest::newRow("a real title") << "Weekly sync" << false;
        QTest::newRow("longer code") << "abcd-defg-hij" << false;
    }

    void automaticTitles()
    {
        QFETCH(QString, title);
        QFETCH(bool, automatic);
        QCOMPARE(MeetingTitles::isAutomaticCallTitle(title), automatic);
    }

    void callTitles_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("app");
        QTest::addColumn<QString>("expected");
        using Text = std::optional<QString>;
        QTest::newRow("no app") << Text() << Text() << "Call at " + shortTime();
        QTest::newRow("blank app") << Text("zoom") << Text("  ") << "Call at " + shortTime();
        QTest::newRow("slack") << Text() << Text("Slack") << "Slack huddle at " + shortTime();
        QTest::newRow("teams") << Text("Teams call") << Text("Microsoft Teams") << "Teams call at " + shortTime();
        QTest::newRow("other app cut to 30")
            << Text() << Text(QString(40, 'x')) << QChar(0x2068) + QString(30, 'x') + QChar(0x2069) + " call at " + shortTime();
        // An app's name cannot turn the title around it.
        QTest::newRow("other app with an override")
            << Text() << Text(QStringLiteral("Zoom\u202Eevil")) << "\u2068Zoomevil\u2069 call at " + shortTime();
        QTest::newRow("a real title trimmed") << Text("  Planning \n") << Text("Zoom") << QStringLiteral("Planning");
        QTest::newRow("a long title cut to 120") << Text(QString(130, 'y')) << Text() << QString(120, 'y');
    }

    void callTitles()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, app);
        QFETCH(QString, expected);
        QCOMPARE(MeetingTitles::callTitle(title, app, at), expected);
    }

    void defaultTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("dated meeting") << "Meeting Mar 14, 2025 at 9:05 AM" << true;
        QTest::newRow("recovered") << "Meeting Mar 14, 2025 at 9:05 AM (recovered)" << true;
        QTest::newRow("call at") << "Call at 9:05 AM" << true;
        QTest::newRow("app call at, 24 h") << "Zoom call at 14.30" << true;
        QTest::newRow("huddle with p.m.") << "Slack huddle at 2:30 p.m." << true;
        QTest::newRow("a real title") << "Weekly sync" << false;
        QTest::newRow("meeting without a year") << "Meeting notes" << false;
        QTest::newRow("name over 40 characters") << QString(41, 'a') + " call at 9:05" << false;
    }

    void defaultTitles()
    {
        QFETCH(QString, title);
        QFETCH(bool, placeholder);
        QCOMPARE(MeetingTitles::isDefaultMeetingTitle(title), placeholder);
    }

    void displayTitles()
    {
        Meeting meeting;
        meeting.date = at;
        meeting.app = QStringLiteral("Zoom");
        meeting.title = QStringLiteral("Meeting Mar 14, 2025 at 9:05 AM (recovered)");
        QCOMPARE(MeetingTitles::meetingDisplayTitle(meeting), "\u2068Zoom\u2069 call at " + shortTime() + " (recovered)");
        meeting.title = QStringLiteral("Budget");
        QCOMPARE(MeetingTitles::meetingDisplayTitle(meeting), QStringLiteral("Budget"));
    }

    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("minutes") << 75.9 << "1:15";
        QTest::newRow("last before an hour") << 3599.0 << "59:59";
        QTest::newRow("an hour") << 3600.0 << "1:00:00";
        QTest::newRow("not a number") << std::nan("") << "0:00";
    }

    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(MeetingTitles::durationText(seconds), text);
    }
};

QTEST_GUILESS_MAIN(TestMeetingTitles)
#include "tst_meetingtitles.moc"
