// The update wording: percentages, check times, time left, failure reasons
// and the status line, with the locale and zone pinned (en_GB, London).

#include "AccountPeer.h"
#include "ReleaseFixture.h"

#include "store/Preferences.h"
#include "updates/AppUpdaterService.h"
#include "updates/UpdateTexts.h"

#include <QQmlEngine>
#include <QTest>

#include <cmath>
#include <limits>

using namespace vimsel;

// Checks the wording at its edges: percent and timeLeft run once for each row of their _data
// tables, while checkTimes and failureReasons call the text functions directly. statusLine builds
// a whole updater and walks it through its states in order, so each step there starts from what
// the previous one left behind.
class TestUpdateTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs a slot with the one of the same name plus _data and runs it once per row, so
    // renaming one of the two breaks the link.
    void percent_data();
    void percent();
    void timeLeft_data();
    void timeLeft();
    void checkTimes();
    void failureReasons();
    void statusLine();
};

void TestUpdateTexts::percent_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("text");
    // Fractions are cut down, not rounded: 0.456 gives 45% where rounding would give 46%, and
    // 0.999 stays at 99%, so 100% isn't shown early.
    QTest::newRow("0.456") << 0.456 << "45%";
    QTest::newRow("0.999") << 0.999 << "99%";
    QTest::newRow("negative") << -0.2 << "0%";
    QTest::newRow("one") << 1.0 << "100%";
    QTest::newRow("over") << 1.7 << "100%";
    // NaN fails every ordered comparison, so a plain clamp may let it through; it has to read as
    // 0%.
    QTest::newRow("not a number") << std::nan("") << "0%";
}

void TestUpdateTexts::percent()
{
    QFETCH(double, fraction);
    QFETCH(QString, text);
    QCOMPARE(percentText(fraction), text);
}

void TestUpdateTexts::timeLeft_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // The first wording ends just below 10 seconds; 10.0 itself already belongs to the next one.
    QTest::newRow("9.99") << 9.99 << "A few seconds left.";
    QTest::newRow("10") << 10.0 << "Less than a minute left.";
    QTest::newRow("89.9") << 89.9 << "About a minute left.";
    // Minutes round to the nearest: 89.9 s is 1.498 minutes and reads as one, 90 s is 1.5 and
    // reads as 2.
    QTest::newRow("90") << 90.0 << "About 2 minutes left.";
    // 100000 s is about 1667 minutes, but the text stops at 600.
    QTest::newRow("100000") << 100000.0 << "About 600 minutes left.";
    // A negative or infinite estimate gives an empty string, not a sentence.
    QTest::newRow("negative") << -1.0 << "";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
}

void TestUpdateTexts::timeLeft()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(timeLeftText(seconds), text);
}

void TestUpdateTexts::checkTimes()
{
    // With now at 23:50, the day words must follow the calendar, not elapsed hours: 00:05 is
    // almost 24 hours back yet still today, and 14:05 the day before is 33 h 45 min back yet
    // yesterday.
    const QDateTime now(QDate(2026, 3, 4), QTime(23, 50));
    QCOMPARE(relativeCheckTime(QDateTime(QDate(2026, 3, 4), QTime(0, 5)), now), QStringLiteral("today at 00:05"));
    QCOMPARE(relativeCheckTime(QDateTime(QDate(2026, 3, 3), QTime(14, 5)), now), QStringLiteral("yesterday at 14:05"));
    QCOMPARE(relativeCheckTime(QDateTime(QDate(2026, 3, 2), QTime(14, 5)), now), QStringLiteral("2 Mar at 14:05"));
}

void TestUpdateTexts::failureReasons()
{
    const QString v = QStringLiteral("0.1.0");
    const QString unchanged = QStringLiteral("You're still on 0.1.0, and nothing was changed.");
    QCOMPARE(installFailureText(2000, v), "The download stopped before it finished. " + unchanged);
    QCOMPARE(installFailureText(2001, v), "The download stopped before it finished. " + unchanged);
    QCOMPARE(installFailureText(3000, v), "The download couldn't be opened, so it was thrown away. " + unchanged);
    QCOMPARE(installFailureText(3001, v),
             "The download didn't pass its signature check, so it was thrown away. " + unchanged);
    // This code's text must leave the running version out, so it can't end with the "still on"
    // sentence the others share.
    QVERIFY(!installFailureText(4012, v).contains(v));
    QCOMPARE(installFailureText(4000, v), "The system stopped the install. " + unchanged);
    QCOMPARE(checkFailureText(1000, QStringLiteral("h")), QStringLiteral("h sent a list Vimsel couldn't read."));
    QCOMPARE(checkFailureText(1002, QStringLiteral("h")), QStringLiteral("h didn't answer."));
}

void TestUpdateTexts::statusLine()
{
    VIMSEL_REQUIRE_RELEASE_TOOLS();
    test::ReleaseFixture fixture;
    test::AccountPeer peer;
    Preferences preferences(fixture.path(QStringLiteral("preferences.conf")));
    const QString root = fixture.path(QStringLiteral("Vimsel"));
    test::ReleaseFixture::makeTree(root, QStringLiteral("0.1.0"), QStringLiteral("1"), fixture.path("ran"));
    // The clock lambda below captures this by reference, so the updater reads this fixed time and
    // the sentences don't depend on when the test runs.
    QDateTime now(QDate(2026, 3, 4), QTime(13, 5));
    UpdateBundle bundle;
    bundle.version = QStringLiteral("0.1.0");
    bundle.build = QStringLiteral("1");
    bundle.feed = QUrl(peer.baseUrl() + QStringLiteral("/feed.xml"));
    bundle.publicKey = fixture.makeKey(QStringLiteral("k"));
    bundle.executable = root + QStringLiteral("/bin/vimsel");
    // The updater gets plain pointers to the network, preferences and QML engine. They are
    // declared before it, so they are destroyed after it.
    NetworkOnDemand network;
    QQmlEngine engine;
    AppUpdaterService::Services services;
    services.engine.network = &network;
    services.engine.preferences = &preferences;
    services.engine.now = [&now] { return now; };
    services.qml = &engine;
    AppUpdaterService updater(bundle, services);
    QVERIFY(updater.engine());
    QCOMPARE(updater.versionText(), QStringLiteral("0.1.0 (1)"));
    QCOMPARE(updater.statusLine(), QStringLiteral("Not checked yet"));
    // Without a fraction the line shows an ellipsis where the percentage would be.
    updater.setStatus(UpdateStatus::downloading(QStringLiteral("0.2.0"), std::nullopt));
    QCOMPARE(updater.statusLine(), QStringLiteral("Downloading 0.2.0\u2026. You have 0.1.0 (1)."));
    updater.setStatus(UpdateStatus::downloading(QStringLiteral("0.2.0"), 0.37));
    QCOMPARE(updater.statusLine(), QStringLiteral("Downloading 0.2.0 \u00B7 37%. You have 0.1.0 (1)."));
    // "Just now" ends at two minutes: 119 s back still counts, 120 s back gives the clock time,
    // 13:05 less two minutes.
    updater.setStatus(UpdateStatus::upToDate(now.addSecs(-119)));
    QCOMPARE(updater.statusLine(), QStringLiteral("Up to date \u00B7 checked just now"));
    updater.setStatus(UpdateStatus::upToDate(now.addSecs(-120)));
    QCOMPARE(updater.statusLine(), QStringLiteral("Up to date \u00B7 checked today at 13:03"));
    // The status is still up to date here, so a waiting install must win over it.
    updater.setWaiting(QStringLiteral("0.2.0"), [] {});
    QCOMPARE(updater.statusLine(), QStringLiteral("0.2.0 is ready. It installs when Vimsel quits, or now if you relaunch."));
    updater.setWaiting(std::nullopt, nullptr);
    updater.setStatus(UpdateStatus::idle());
    // The failure is stamped 13:05 and the next try reads 14:05, an hour later. With automatic
    // checks off there is no next try to promise, and that sentence goes.
    updater.setLastFailure(AppUpdaterService::Failure{now, QStringLiteral("h didn't answer.")});
    QCOMPARE(updater.statusLine(), QStringLiteral("Couldn't check: h didn't answer. Next try at 14:05."));
    updater.setAutomaticChecks(false);
    QCOMPARE(updater.statusLine(), QStringLiteral("Couldn't check: h didn't answer."));
    // Snoozes: only the latest is kept.
    updater.snoozeVersion(QStringLiteral("1.6.3"), now.addDays(1));
    updater.snoozeVersion(QStringLiteral("1.6.4"), now.addDays(1));
    QVERIFY(!updater.snoozedUntil(QStringLiteral("1.6.3")));
    // Seconds since the epoch compare the instant itself, whatever zone each value is held in.
    QCOMPARE(updater.snoozedUntil(QStringLiteral("1.6.4"))->toSecsSinceEpoch(), now.addDays(1).toSecsSinceEpoch());
}

QTEST_MAIN(TestUpdateTexts)
#include "tst_updatetexts.moc"
