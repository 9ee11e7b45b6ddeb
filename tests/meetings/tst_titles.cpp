/*
 * Checks the texts that MeetingTitles builds against fixed strings, mostly through data rows that
 * pair an input with its text. Tests that depend on the clock format or the decimal point set the
 * default locale themselves, and cleanup puts US English back after each row, so no row inherits
 * another's locale. Calls with a known start use one fixed afternoon, which keeps the expected
 * times independent of when the tests run.
 */
#include "meetings/api/MeetingTitles.h"

#include <QLocale>
#include <QTest>

#include <cmath>

using namespace vimsel;

namespace {

// Past noon, so that a 12-hour text (2:05) differs from a 24-hour one (14:05), and with 30
// seconds, so that a title that let seconds through would fail.
const QDateTime afternoon(QDate(2026, 12, 17), QTime(14, 5, 30), Qt::LocalTime);

} // namespace

// The title, size and duration texts every meetings view shows, in the
// locales users run.
class TestTitles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { cleanup(); }
    // Qt Test calls this after every test function and data row. initTestCase calls it too,
    // because the first row would otherwise start with the machine's own locale.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void shortTimes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("call");
        // U+2068 and U+2069 are Unicode's directional isolates: they keep an app name written
        // right to left from reordering the words around it.
        QTest::newRow("en_US") << "en_US" << QStringLiteral("\u2068Zoom\u2069 call at 2:05 PM");
        QTest::newRow("en_GB") << "en_GB" << QStringLiteral("\u2068Zoom\u2069 call at 14:05");
        QTest::newRow("de_DE") << "de_DE" << QStringLiteral("\u2068Zoom\u2069 call at 14:05");
        // Qt's C locale writes seconds; the title keeps hours and minutes.
        QTest::newRow("C") << "C" << QStringLiteral("\u2068Zoom\u2069 call at 14:05");
    }

    void shortTimes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, call);
        QLocale::setDefault(QLocale(locale));
        const QString title = MeetingTitles::defaultCallTitle(QStringLiteral("Zoom"), afternoon);
        QCOMPARE(title, call);
        // Every title the recorder makes is one a later step may replace.
        QVERIFY(MeetingTitles::isDefaultMeetingTitle(title));
        QVERIFY(MeetingTitles::isDefaultMeetingTitle(title + QStringLiteral(" (recovered)")));
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("an app's own name") << "Zoom Meeting" << true;
        QTest::newRow("a bare room code") << "abc-defg-hij" << true;
        // Starting with the word meeting, in either case, isn't enough to make a title
        // replaceable: this row and the next must be kept.
        QTest::newRow("lower-case meeting prefix") << "meeting Dec 17, 2026" << false;
        QTest::newRow("meeting with a team") << "Meeting with the design team" << false;
        QTest::newRow("recovered call, 12 h") << "Teams call at 9:30 AM (recovered)" << true;
        // Only blanks are trimmed: a line break keeps it from the patterns.
        QTest::newRow("a title and a line break") << "Budget review\n" << false;
    }

    void placeholders()
    {
        QFETCH(QString, title);
        QFETCH(bool, placeholder);
        QCOMPARE(MeetingTitles::isDefaultMeetingTitle(title), placeholder);
    }

    void liveTitles()
    {
        QCOMPARE(MeetingTitles::liveMeetingTitle(QStringLiteral("Standup"), QStringLiteral("Zoom"), afternoon),
                 QStringLiteral("Standup"));
        // An empty title falls back to one made from the app and the start time. Slack gets its
        // own wording, without the isolates that surround Zoom in shortTimes.
        QCOMPARE(MeetingTitles::liveMeetingTitle(QString(), QStringLiteral("Slack"), afternoon),
                 QStringLiteral("Slack huddle at 2:05 PM"));
        // Before the start the title uses the current time.
        const QString now = MeetingTitles::liveMeetingTitle(std::nullopt, std::nullopt, std::nullopt);
        QVERIFY2(now.startsWith(QStringLiteral("Call at ")), qPrintable(now));
    }

    void windowNames_data()
    {
        QTest::addColumn<std::optional<QString>>("app");
        QTest::addColumn<QString>("name");
        QTest::newRow("meet") << std::optional<QString>("Google Meet") << "Meet window";
        QTest::newRow("teams") << std::optional<QString>("Microsoft Teams") << "Teams window";
        QTest::newRow("zoom") << std::optional<QString>("Zoom") << "\u2068Zoom\u2069 window";
        QTest::newRow("untrimmed") << std::optional<QString>(" Zoom") << "\u2068 Zoom\u2069 window";
        // An app that is present but empty gets the same name as no app at all.
        QTest::newRow("empty") << std::optional<QString>("") << "meeting window";
        QTest::newRow("none") << std::optional<QString>() << "meeting window";
    }

    void windowNames()
    {
        QFETCH(std::optional<QString>, app);
        QFETCH(QString, name);
        QCOMPARE(MeetingTitles::videoWindowName(app), name);
    }

    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "1 MB";
        QTest::newRow("one byte") << qint64(1) << "1 MB";
        // Megabytes are 1,000,000 bytes here: 999,999 bytes round down to 0, which is raised to 1.
        QTest::newRow("under a megabyte") << qint64(999'999) << "1 MB";
        QTest::newRow("megabytes round down") << qint64(999'999'999) << "999 MB";
        QTest::newRow("a gigabyte") << qint64(1'000'000'000) << "1.0 GB";
        // From 1,000,000,000 bytes on, the text has one decimal, rounded to the nearest: 1.26
        // becomes 1.3, where rounding down would give 1.2.
        QTest::newRow("gigabytes") << qint64(1'260'000'000) << "1.3 GB";
    }

    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The decimal point is the format's, whatever the locale.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QCOMPARE(MeetingTitles::videoSizeText(bytes), text);
    }

    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << 59.0 << "0:59";
        QTest::newRow("1:02:05") << 3725.0 << "1:02:05";
        QTest::newRow("negative") << -3.0 << "0:00";
        QTest::newRow("infinite") << double(INFINITY) << "0:00";
        // A finite length is capped at 2^53 = 9007199254740992 s: 2501999792983 h take
        // 9007199254738800 s, and the 2192 s left are 36 min 32 s. Infinity gives zero instead of
        // the cap.
        QTest::newRow("beyond 2^53 s") << 1e300 << "2501999792983:36:32";
    }

    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(MeetingTitles::durationText(seconds), text);
    }
};

QTEST_GUILESS_MAIN(TestTitles)
#include "tst_titles.moc"
