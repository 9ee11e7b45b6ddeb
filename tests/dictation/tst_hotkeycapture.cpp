/*
 * Replays timed input scripts through a HotkeyDecider while its config is capturing a new
 * shortcut, and checks both results: one decision letter per event, P for passed on, and the log
 * of what was emitted. RecordingConfig serves as settings and log at once, and the fake clock lets
 * the tap waits run without real delay. Capture has to begin before the script is played.
 */
#include "HotkeyScript.h"

#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

class TestHotkeyCapture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capture_data();
    void capture();
    void ourOwnEventsPassDuringCapture();
    void captureEndsAtTheFirstTrigger();
};

void TestHotkeyCapture::capture_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("decisions");
    // Capture entries read kind, key or button number, then modifier flags in hex: key 53 with
    // shift held gives key:53:0x20000.
    QTest::addColumn<QStringList>("emitted");

    QTest::newRow("escape abandons") << "+k53@0 -k53@0.1" << "SS" << QStringList{"capture:none"};
    QTest::newRow("shift escape is a key") << "+lshift@0 +k53@0.1 -k53@0.2 -lshift@0.3" << "PSSP"
                                           << QStringList{"capture:key:53:0x20000"};
    QTest::newRow("command K") << "+lcmd@0 +k40@0.1 -k40@0.2 -lcmd@0.3" << "PSSP"
                               << QStringList{"capture:key:40:0x100000"};
    // Repeats are withheld like the first press but add no second entry.
    QTest::newRow("a held key is recorded once") << "+lcmd@0 +k40@0.1 r+k40@0.6 r+k40@0.65 -k40@0.7 -lcmd@0.8"
                                                 << "PSSSSP" << QStringList{"capture:key:40:0x100000"};
    // A single tap is settled 0.4 s after its release, as a second might follow. Released at 0.1
    // s, it is open at 0.49 s and recorded by 0.51 s.
    QTest::newRow("one tap waits 0.4 s") << "+ropt@0 -ropt@0.1 ~0.49" << "PP" << QStringList{};
    QTest::newRow("one tap") << "+ropt@0 -ropt@0.1 ~0.51" << "PP" << QStringList{"capture:modifier:61:0x40"};
    QTest::newRow("a long hold is one modifier") << "+ropt@0 -ropt@2 ~2.41" << "PP"
                                                 << QStringList{"capture:modifier:61:0x40"};
    // The wait after a second tap is shorter: 0.66 s is just 0.36 s after the last release.
    QTest::newRow("two taps") << "+ropt@0 -ropt@0.1 +ropt@0.2 -ropt@0.3 ~0.66" << "PPPP"
                              << QStringList{"capture:doubleTap:61:0x0"};
    // Three is the maximum, so no release or wait is needed.
    QTest::newRow("three taps at the third press") << "+ropt@0 -ropt@0.1 +ropt@0.2 -ropt@0.3 +ropt@0.4" << "PPPPP"
                                                   << QStringList{"capture:tripleTap:61:0x0"};
    QTest::newRow("chord when the last modifier is up") << "+lctrl@0 +lopt@0.1 -lctrl@0.3 -lopt@0.4" << "PPPP"
                                                        << QStringList{"capture:chord:0:0xc0000"};
    QTest::newRow("middle button") << "+m2@0 -m2@0.1" << "SS" << QStringList{"capture:mouse:2:0x0"};
    // The log shows no down or up entry, though this key works as the trigger in
    // captureEndsAtTheFirstTrigger().
    QTest::newRow("the trigger key is paused") << "+rctrl@0 -rctrl@0.1 ~1" << "PP"
                                               << QStringList{"capture:modifier:62:0x2000"};
}

void TestHotkeyCapture::capture()
{
    QFETCH(QString, script);
    QFETCH(QString, decisions);
    QFETCH(QStringList, emitted);

    FakeHotkeyClock clock;
    RecordingConfig config;
    config.active = true;
    config.beginCapture();
    HotkeyDecider decider(config, clock);
    HotkeyScript player(decider, clock);
    QCOMPARE(player.play(script), decisions);
    QCOMPARE(config.log, emitted);
}

void TestHotkeyCapture::ourOwnEventsPassDuringCapture()
{
    FakeHotkeyClock clock;
    RecordingConfig config;
    config.beginCapture();
    HotkeyDecider decider(config, clock);
    HotkeyScript player(decider, clock);
    // An ordinary key, which capture would otherwise record; only its source differs.
    platform::InputEvent ours = *player.parse("+k9@0");
    ours.source = platform::InputEvent::Source::ours;
    QCOMPARE(decider.process(ours), HotkeyDecision::pass);
    QVERIFY(config.log.isEmpty());
    QVERIFY(config.capture);
}

void TestHotkeyCapture::captureEndsAtTheFirstTrigger()
{
    FakeHotkeyClock clock;
    RecordingConfig config;
    config.beginCapture();
    HotkeyDecider decider(config, clock);
    HotkeyScript player(decider, clock);
    // The captured key's release is still withheld after capture has ended at its press. The
    // trigger then works at once: held from 0.2 to 0.4 s, it logs up(0.20).
    QCOMPARE(player.play("+k40@0 -k40@0.1 +rctrl@0.2 -rctrl@0.4"), QStringLiteral("SSPP"));
    QVERIFY(!config.capture);
    QCOMPARE(config.log, (QStringList{"capture:key:40:0x0", "down(cmd=0,def=1)", "up(0.20)"}));
}

QTEST_GUILESS_MAIN(TestHotkeyCapture)
#include "tst_hotkeycapture.moc"
