/*
 * Plays scripted key, modifier and mouse events into a HotkeyDecider under a fake clock and checks
 * how shortcuts are pressed, released and cancelled. A script gives two results: the decisions
 * returned by play, S for a swallowed event and P for one passed on, and the log filled by
 * RecordingConfig's callbacks. The table rows share one test body, while two further tests cover a
 * missing cancel callback and events that reach the decider only through recover. Each test builds
 * its clock and configuration first, because the decider is constructed from both.
 */
#include "HotkeyScript.h"

#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Kind = ShortcutTrigger::Kind;

// addColumn and QFETCH carry this list through Qt's metatype system; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(QList<vimsel::Shortcut>)

namespace {

// Leaving modifiers at 0 does not mean "any": the rows that hold Shift show that a key or mouse
// shortcut with 0 then stays silent.
Shortcut shortcut(ShortcutAction action, Kind kind, qint64 code, quint64 modifiers = 0)
{
    Shortcut out;
    out.action = action;
    out.trigger = ShortcutTrigger{kind, code, modifiers};
    return out;
}

constexpr qint64 f13 = 105;

} // namespace

class TestHotkeyShortcuts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortcuts_data();
    void shortcuts();
    void cancelWithoutCancelCallbackReleasesAtZero();
    void lostEventsLetGoOfHeldShortcuts();
};

void TestHotkeyShortcuts::shortcuts_data()
{
    // A token is a press (+), a release (-) or a repeat (r+), with its time in seconds after the
    // @. A ~ token only moves the clock on and adds no letter to the decisions.
    QTest::addColumn<QList<Shortcut>>("shortcuts");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("decisions");
    QTest::addColumn<QStringList>("emitted");

    const QList<Shortcut> holdKey{shortcut(ShortcutAction::dictate, Kind::key, f13)};
    // The held time runs from the first press, 0 to 1; the two repeats neither press again nor
    // restart it.
    QTest::newRow("held key shortcut swallows press, repeats and release")
        << holdKey << "+k105@0 r+k105@0.3 r+k105@0.4 -k105@1" << "SSSS"
        << QStringList{"press:dictate", "release:dictate:1.00"};
    QTest::newRow("key shortcut needs its exact modifiers")
        << holdKey << "+lshift@0 +k105@0.1 -k105@0.2" << "PPP" << QStringList{};
    // openHome is not a hold action, so its release is swallowed with the press but logs nothing.
    QTest::newRow("non-hold key shortcut presses once")
        << QList<Shortcut>{shortcut(ShortcutAction::openHome, Kind::key, f13)} << "+k105@0 r+k105@0.3 -k105@0.5"
        << "SSS" << QStringList{"press:openHome"};

    QTest::newRow("modifier shortcut on right option passes its changes")
        << QList<Shortcut>{shortcut(ShortcutAction::dictate, Kind::modifier, 61, 0x40)} << "+ropt@0 -ropt@0.8" << "PP"
        << QStringList{"press:dictate", "release:dictate:0.80"};

    const QList<Shortcut> doubleOnly{shortcut(ShortcutAction::handOff, Kind::doubleTap, 54)};
    QTest::newRow("double tap fires on the second release")
        << doubleOnly << "+rcmd@0 -rcmd@0.1 +rcmd@0.2 -rcmd@0.3" << "PPPP" << QStringList{"press:handOff"};
    // The first press lasts 0.3 s and is not counted, which leaves the second as a lone tap.
    QTest::newRow("a press of 0.3 s is no tap")
        << doubleOnly << "+rcmd@0 -rcmd@0.3 +rcmd@0.4 -rcmd@0.5" << "PPPP" << QStringList{};
    QTest::newRow("a key between press and release spoils the tap")
        << doubleOnly << "+rcmd@0 +k0@0.05 -k0@0.07 -rcmd@0.1 +rcmd@0.2 -rcmd@0.3" << "PPPPPP" << QStringList{};
    // The releases, at 0.1 and 0.55, are 0.45 s apart. From the first release to the next press is
    // only 0.35 s, so that gap is not what the limit measures.
    QTest::newRow("taps more than 0.4 s apart do not count together")
        << doubleOnly << "+rcmd@0 -rcmd@0.1 +rcmd@0.45 -rcmd@0.55" << "PPPP" << QStringList{};

    const QList<Shortcut> doubleAndTriple{shortcut(ShortcutAction::handOff, Kind::doubleTap, 54),
                                          shortcut(ShortcutAction::openHome, Kind::tripleTap, 54)};
    // With a triple tap on the same key, the second release cannot decide yet. It comes at 0.3, so
    // the wait ends at 0.72: 0.71 lies just before that and 0.73, in the next row, just after.
    QTest::newRow("double tap waits for a third")
        << doubleAndTriple << "+rcmd@0 -rcmd@0.1 +rcmd@0.2 -rcmd@0.3 ~0.71" << "PPPP" << QStringList{};
    QTest::newRow("double tap fires 0.42 s after the second release")
        << doubleAndTriple << "+rcmd@0 -rcmd@0.1 +rcmd@0.2 -rcmd@0.3 ~0.73" << "PPPP" << QStringList{"press:handOff"};
    // The third release at 0.6 falls inside the wait and takes the place of the pending double
    // tap. Running on to 2 shows that the double tap does not fire later.
    QTest::newRow("a third tap makes a triple tap")
        << doubleAndTriple << "+rcmd@0 -rcmd@0.1 +rcmd@0.2 -rcmd@0.3 +rcmd@0.5 -rcmd@0.6 ~2" << "PPPPPP"
        << QStringList{"press:openHome"};
    // A double tap has no release of its own, so the next one ends the hold: pressed at 0.3,
    // released at 2.3, held for 2.00.
    QTest::newRow("double tap bound to a hold action toggles")
        << QList<Shortcut>{shortcut(ShortcutAction::dictate, Kind::doubleTap, 54)}
        << "+rcmd@0 -rcmd@0.1 +rcmd@0.2 -rcmd@0.3 +rcmd@2 -rcmd@2.1 +rcmd@2.2 -rcmd@2.3" << "PPPPPPPP"
        << QStringList{"press:dictate", "release:dictate:2.00"};

    // 0xC0000 is Control and Option together. A chord has no key, so its code is 0.
    const QList<Shortcut> chordTap{shortcut(ShortcutAction::openHome, Kind::chord, 0, 0xC0000)};
    QTest::newRow("non-hold chord fires on the first release")
        << chordTap << "+lctrl@0 +lopt@0.05 -lopt@0.5 -lctrl@0.6" << "PPPP" << QStringList{"press:openHome"};
    QTest::newRow("a letter abandons the chord")
        << chordTap << "+lctrl@0 +lopt@0.05 +k0@0.1 -k0@0.15 -lopt@0.5 -lctrl@0.6" << "PPPPPP" << QStringList{};

    const QList<Shortcut> chordHold{shortcut(ShortcutAction::dictate, Kind::chord, 0, 0xC0000)};
    // The chord is complete at 0.05 and presses at 0.2, but the held time counts from completion:
    // 1.05 - 0.05 = 1.00.
    QTest::newRow("hold chord presses after 0.15 s and releases")
        << chordHold << "+lctrl@0 +lopt@0.05 ~0.3 -lopt@1.05 -lctrl@1.1" << "PPPP"
        << QStringList{"press:dictate", "release:dictate:1.00"};
    // Let go 0.25 s after completion: late enough to have pressed, too soon to count as a real
    // hold.
    QTest::newRow("hold chord let go within 0.35 s is cancelled")
        << chordHold << "+lctrl@0 +lopt@0.05 ~0.25 -lopt@0.3" << "PPP" << QStringList{"press:dictate", "cancel:dictate"};
    // Running on to 1 proves that the pending press was dropped with the release, not merely
    // delayed.
    QTest::newRow("hold chord let go before its press does nothing")
        << chordHold << "+lctrl@0 +lopt@0.05 -lopt@0.1 ~1" << "PPP" << QStringList{};
    // The chord was held for 0.45 s, past the 0.35 s limit, so it is the extra modifier that
    // cancels. The later releases log nothing more.
    QTest::newRow("adding a modifier cancels the held chord")
        << chordHold << "+lctrl@0 +lopt@0.05 ~0.3 +lcmd@0.5 -lcmd@0.6 -lopt@0.7 -lctrl@0.8" << "PPPPPP"
        << QStringList{"press:dictate", "cancel:dictate"};
    // Right Control is the trigger here, so Option counts as its command modifier and the same two
    // modifiers never become a chord.
    QTest::newRow("no chord while a trigger is held")
        << chordHold << "+rctrl@0 +lopt@0.1 ~0.5 -lopt@0.6 -rctrl@0.7" << "PPPP"
        << QStringList{"down(cmd=0,def=1)", "commandModifier", "up(0.70)"};

    const QList<Shortcut> mouse{shortcut(ShortcutAction::talk, Kind::mouse, 3)};
    QTest::newRow("mouse shortcut swallows press and release")
        << mouse << "+m3@0 -m3@0.9" << "SS" << QStringList{"press:talk", "release:talk:0.90"};
    QTest::newRow("mouse shortcut needs its exact modifiers")
        << mouse << "+lshift@0 +m3@0.1 -m3@0.2" << "PPP" << QStringList{};
}

void TestHotkeyShortcuts::shortcuts()
{
    QFETCH(QList<Shortcut>, shortcuts);
    QFETCH(QString, script);
    QFETCH(QString, decisions);
    QFETCH(QStringList, emitted);

    FakeHotkeyClock clock;
    RecordingConfig config;
    config.shortcuts = shortcuts;
    HotkeyDecider decider(config, clock);
    HotkeyScript player(decider, clock);
    QCOMPARE(player.play(script), decisions);
    QCOMPARE(config.log, emitted);
}

void TestHotkeyShortcuts::cancelWithoutCancelCallbackReleasesAtZero()
{
    FakeHotkeyClock clock;
    RecordingConfig config;
    // Without a cancel callback the hold must still end, so the decider reports a release. Its
    // time is 0.00, not the 0.25 s that the chord was held, which marks it as nothing to keep.
    config.shortcutCancel = nullptr;
    config.shortcuts = {shortcut(ShortcutAction::dictate, Kind::chord, 0, 0xC0000)};
    HotkeyDecider decider(config, clock);
    HotkeyScript player(decider, clock);
    player.play("+lctrl@0 +lopt@0.05 ~0.25 -lopt@0.3");
    QCOMPARE(config.log, (QStringList{"press:dictate", "release:dictate:0.00"}));
}

void TestHotkeyShortcuts::lostEventsLetGoOfHeldShortcuts()
{
    FakeHotkeyClock clock;
    RecordingConfig config;
    config.shortcuts = {shortcut(ShortcutAction::dictate, Kind::key, f13),
                        shortcut(ShortcutAction::talk, Kind::mouse, 3)};
    HotkeyDecider decider(config, clock);
    HotkeyScript player(decider, clock);

    // Another key lost while held: cancelled.
    player.play("+k105@0");
    // parse only builds the event; play is bypassed, so the decider learns of it through recover
    // alone.
    const platform::InputEvent other = *player.parse("+k0@0.5");
    decider.recover(other.time, &other);
    // Its own release lost after a real hold: released at the event's time.
    player.play("-k0@0.6 +m3@1");
    const platform::InputEvent longRelease = *player.parse("-m3@1.8");
    // Pressed at 1 and released at 1.8, which is over 0.35 s and so ends as a release with 0.80.
    decider.recover(longRelease.time, &longRelease);
    // A release lost sooner than 0.35 s: cancelled.
    player.play("+m3@2");
    const platform::InputEvent shortRelease = *player.parse("-m3@2.2");
    // Only 0.2 s after the press at 2, so the same kind of lost release ends as a cancel.
    decider.recover(shortRelease.time, &shortRelease);
    QCOMPARE(config.log, (QStringList{"press:dictate", "cancel:dictate", "press:talk", "release:talk:0.80",
                                      "press:talk", "cancel:talk"}));
    QVERIFY(!decider.heldShortcut());
    // The lost release left nothing to swallow: a stray release passes.
    QCOMPARE(player.play("-m3@2.5"), QStringLiteral("P"));
}

QTEST_GUILESS_MAIN(TestHotkeyShortcuts)
#include "tst_hotkeyshortcuts.moc"
