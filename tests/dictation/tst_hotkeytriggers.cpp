/*
 * Checks how a HotkeyDecider treats dictation triggers, Escape, Space and the paste chord when no
 * shortcuts are configured. Scripts are played into it on a fake clock; each table row compares
 * the decisions, S for swallowed and P for passed on, with the expected ones and then compares the
 * log of emitted events. Separate tests cover how stored fn triggers are mapped and how many
 * modifier changes are written to the log file. The configuration is filled in before the decider
 * is built from it.
 */
#include "HotkeyScript.h"
#include "LogTail.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

Q_DECLARE_METATYPE(QList<vimsel::TriggerKey>)

class TestHotkeyTriggers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void gestures_data();
    void gestures();
    void fnTriggersAreWorkedByRightControl();
    void onlyFirstFortyModifierChangesAreLogged();

private:
    QTemporaryDir m_logFolder;
};

void TestHotkeyTriggers::initTestCase()
{
    // The logging test reads back what was written, so the log is pinned to a temporary folder
    // before any test runs.
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
}

void TestHotkeyTriggers::gestures_data()
{
    QTest::addColumn<QList<TriggerKey>>("triggers");
    // Stands for a dictation in progress; it decides whether Escape and Space are taken or passed
    // on.
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("decisions");
    QTest::addColumn<QStringList>("emitted");

    const QList<TriggerKey> rightControl{TriggerKey::rightControl};
    QTest::newRow("hold and release") << rightControl << false << "+rctrl@0 -rctrl@0.5" << "PP"
                                      << QStringList{"down(cmd=0,def=1)", "up(0.50)"};
    // Option was down first, so the hold starts with cmd=1 and no separate "commandModifier"
    // follows. The held time counts from the trigger: 0.3 - 0.1 = 0.20.
    QTest::newRow("command modifier held first") << rightControl << false << "+lopt@0 +rctrl@0.1 -rctrl@0.3"
                                                 << "PPP" << QStringList{"down(cmd=1,def=1)", "up(0.20)"};
    QTest::newRow("command modifier while held") << rightControl << false << "+rctrl@0 +lopt@0.1 -lopt@0.2 -rctrl@0.3"
                                                 << "PPPP"
                                                 << QStringList{"down(cmd=0,def=1)", "commandModifier", "up(0.30)"};
    QTest::newRow("left control is no trigger") << rightControl << false << "+lctrl@0 -lctrl@0.2" << "PP"
                                                << QStringList{};
    QTest::newRow("left command never counts as right command")
        << QList<TriggerKey>{TriggerKey::rightCommand} << false << "+lcmd@0 -lcmd@0.2" << "PP" << QStringList{};
    // The second trigger neither starts a hold nor counts as a command modifier, and its release
    // does not end the first hold: 0.40 is right Command's own time.
    QTest::newRow("a second trigger while one is held does nothing")
        << QList<TriggerKey>{TriggerKey::rightCommand, TriggerKey::rightOption} << false
        << "+rcmd@0 +ropt@0.1 -ropt@0.2 -rcmd@0.4" << "PPPP"
        << QStringList{"down(cmd=0,def=1)", "up(0.40)"};
    // For this trigger Control is the command modifier, where right Control takes Option.
    QTest::newRow("right option trigger") << QList<TriggerKey>{TriggerKey::rightOption} << false
                                          << "+ropt@0 +lctrl@0.1 -ropt@0.6" << "PPP"
                                          << QStringList{"down(cmd=0,def=1)", "commandModifier", "up(0.60)"};

    QTest::newRow("escape with nothing active passes") << rightControl << false << "+k53@0 -k53@0.1" << "PP"
                                                       << QStringList{};
    QTest::newRow("escape while active cancels") << rightControl << true << "+k53@0 -k53@0.1" << "SS"
                                                 << QStringList{"cancel"};
    // Repeats of a swallowed press are swallowed too, since the application never saw the key go
    // down, but they do not cancel again.
    QTest::newRow("escape held while active cancels once") << rightControl << true
                                                           << "+k53@0 r+k53@0.5 r+k53@0.55 -k53@0.6" << "SSSS"
                                                           << QStringList{"cancel"};
    // A held trigger outranks the active state: Escape is then just another key, so it passes and
    // nothing is cancelled.
    QTest::newRow("escape with a trigger held reaches the app")
        << rightControl << true << "+rctrl@0 +k53@0.1 -k53@0.2 -rctrl@0.3" << "PPPP"
        << QStringList{"down(cmd=0,def=1)", "otherKey", "up(0.30)"};
    QTest::newRow("control command V pastes the last") << rightControl << false
                                                       << "+lctrl@0 +lcmd@0 +k9@0.1 -k9@0.2" << "PPSS"
                                                       << QStringList{"pasteLast"};
    // V and its repeats are swallowed up to its release; the modifiers pass throughout, so the
    // application sees them go up.
    QTest::newRow("control command V held pastes the last once")
        << rightControl << false << "+lctrl@0 +lcmd@0 +k9@0.1 r+k9@0.6 r+k9@0.65 -k9@1.1 -lcmd@1.2 -lctrl@1.3"
        << "PPSSSSPP" << QStringList{"pasteLast"};
    // One modifier too many is a different chord, which belongs to the application.
    QTest::newRow("control shift command V passes") << rightControl << false
                                                    << "+lctrl@0 +lshift@0 +lcmd@0 +k9@0.1 -k9@0.2" << "PPPPP"
                                                    << QStringList{};
    QTest::newRow("space with a trigger held and nothing active")
        << rightControl << false << "+rctrl@0 +k49@0.1 -k49@0.2 -rctrl@0.5" << "PPPP"
        << QStringList{"down(cmd=0,def=1)", "otherKey", "up(0.50)"};
    // Space is swallowed together with its release. The lock does not end the hold, so "up" still
    // comes when the trigger is let go.
    QTest::newRow("space with a trigger held while active locks hands-free")
        << rightControl << true << "+rctrl@0 +k49@0.1 -k49@0.2 -rctrl@0.5" << "PSSP"
        << QStringList{"down(cmd=0,def=1)", "lockHandsFree", "up(0.50)"};
    QTest::newRow("space held with a trigger held while active locks once")
        << rightControl << true << "+rctrl@0 +k49@0.1 r+k49@0.6 r+k49@0.65 -k49@0.7 -rctrl@0.8" << "PSSSSP"
        << QStringList{"down(cmd=0,def=1)", "lockHandsFree", "up(0.80)"};
    QTest::newRow("another key while held") << rightControl << false << "+rctrl@0 +k0@0.1 -k0@0.2 -rctrl@0.3"
                                            << "PPPP" << QStringList{"down(cmd=0,def=1)", "otherKey", "up(0.30)"};
    // Only a fresh press counts as another key. K0 went down before the trigger, so its repeats
    // during the hold log no "otherKey".
    QTest::newRow("a key held from before the trigger repeats unnoticed")
        << rightControl << false << "+k0@0 +rctrl@0.1 r+k0@0.6 r+k0@0.65 -k0@0.7 -rctrl@0.8" << "PPPPPP"
        << QStringList{"down(cmd=0,def=1)", "up(0.70)"};
    // The first press settles the whole run: V passed at 0, so its repeats pass even though
    // Control and Command are down by then.
    QTest::newRow("V held before control and command repeats into the app")
        << rightControl << false << "+k9@0 +lctrl@0.1 +lcmd@0.1 r+k9@0.6 r+k9@0.65 -k9@0.7" << "PPPPPP"
        << QStringList{};
    QTest::newRow("mouse buttons pass") << rightControl << false << "+m3@0 -m3@0.1" << "PP" << QStringList{};
}

void TestHotkeyTriggers::gestures()
{
    QFETCH(QList<TriggerKey>, triggers);
    QFETCH(bool, active);
    QFETCH(QString, script);
    QFETCH(QString, decisions);
    QFETCH(QStringList, emitted);

    FakeHotkeyClock clock;
    RecordingConfig config;
    config.triggers = triggers;
    config.active = active;
    HotkeyDecider decider(config, clock);
    HotkeyScript player(decider, clock);
    QCOMPARE(player.play(script), decisions);
    QCOMPARE(config.log, emitted);
    // A row has to release any trigger it presses, or the decider would still hold it here.
    QVERIFY(!decider.triggerDown());
}

void TestHotkeyTriggers::fnTriggersAreWorkedByRightControl()
{
    // The last list maps to right Control twice, once from fn and once as itself; the comparison
    // below shows that it is kept only once.
    for (const QList<TriggerKey>& stored : {QList<TriggerKey>{TriggerKey::fn}, QList<TriggerKey>{TriggerKey::fnControl},
                                            QList<TriggerKey>{TriggerKey::fn, TriggerKey::rightControl}}) {
        FakeHotkeyClock clock;
        RecordingConfig config;
        config.triggers = stored;
        HotkeyDecider decider(config, clock);
        QCOMPARE(decider.triggers(), QList<TriggerKey>{TriggerKey::rightControl});
        HotkeyScript player(decider, clock);
        QCOMPARE(player.play("+rctrl@0 -rctrl@1"), QStringLiteral("PP"));
        QCOMPARE(config.log, (QStringList{"down(cmd=0,def=1)", "up(1.00)"}));
    }
}

void TestHotkeyTriggers::onlyFirstFortyModifierChangesAreLogged()
{
    FakeHotkeyClock clock;
    RecordingConfig config;
    HotkeyDecider decider(config, clock);
    HotkeyScript player(decider, clock);
    LogTail tail;
    QString script;
    // 25 rounds of a press and a release make 50 modifier changes, ten more than are logged. Both
    // %1 marks are filled by the one arg call, so a press and its release share a time.
    for (int i = 0; i < 25; ++i)
        script += QStringLiteral(" +lshift@%1 -lshift@%1").arg(i * 0.1);
    player.play(script);
    // Other log lines are filtered out, so only the modifier changes are counted.
    const QStringList lines = tail.lines().filter(QStringLiteral("flagsChanged"));
    QCOMPARE(lines.size(), 40);
    // The flags are those after the change: the Shift bit 0x20000 is set on the press, and all
    // bits are clear on the release in the next line.
    QCOMPARE(lines.first(), QStringLiteral("flagsChanged keyCode=56 flags=0x20002 triggers=[\"rightControl\"]"));
    QCOMPARE(lines.at(1), QStringLiteral("flagsChanged keyCode=56 flags=0x0 triggers=[\"rightControl\"]"));
}

QTEST_GUILESS_MAIN(TestHotkeyTriggers)
#include "tst_hotkeytriggers.moc"
