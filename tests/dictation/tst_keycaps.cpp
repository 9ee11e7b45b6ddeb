/*
 * Checks the names shown for shortcuts and triggers: key caps, captions, modifier names and the
 * keys for dictation and Command Mode. Stored key codes and modifier bits go in and the Linux
 * names come out, so Command reads as Super, Option as Alt and fn as right Ctrl. Letters are
 * looked up in a keyboard layout, which is why a fake one is installed before the tests and
 * removed after them. The tables feed short test bodies, and a separate test looks up shortcuts by
 * action in a Settings object.
 */
#include "FakeKeyboardLayout.h"
#include "dictation/KeyCaps.h"
#include "kit/KeyNames.h"
#include "store/Settings.h"

#include <QTest>

using namespace vimsel;
using Kind = ShortcutTrigger::Kind;

namespace {

Shortcut shortcut(ShortcutAction action, Kind kind, qint64 code, quint64 modifiers)
{
    Shortcut s;
    s.action = action;
    s.trigger = ShortcutTrigger{kind, code, modifiers};
    return s;
}

} // namespace

class TestKeyCaps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void trigger_data();
    void trigger();
    void shortcutForAction();
    void talk_data();
    void talk();
    void modifierBits_data();
    void modifierBits();
    void modifierKeys_data();
    void modifierKeys();
    void triggerKeys_data();
    void triggerKeys();

private:
    // Only codes 0 and 40 have a letter, which keeps the results independent of the machine's own
    // layout.
    test::FakeKeyboardLayout m_layout{{{0, "a"}, {40, "k"}}};
};

void TestKeyCaps::initTestCase()
{
    // The layout is handed over by address. As a member of the test object it lives through all
    // the tests, and cleanupTestCase takes it out again.
    installKeyboardLayout(&m_layout);
}

void TestKeyCaps::cleanupTestCase()
{
    installKeyboardLayout(nullptr);
}

void TestKeyCaps::trigger_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<quint64>("modifiers");
    QTest::addColumn<QStringList>("caps");
    QTest::addColumn<QString>("word"); // empty: none
    QTest::addColumn<QStringList>("caption");

    // Fixes the argument types, so that the values streamed match the columns. The kind travels as
    // an int and is cast back in the test.
    const auto row = [](const char* name, Kind kind, qint64 code, quint64 modifiers,
                        QStringList caps, QString word, QStringList caption) {
        QTest::newRow(name) << int(kind) << code << modifiers << caps << word << caption;
    };
    // The two forms differ in case here: "esc" on the cap, "Esc" in the caption.
    row("Esc with Control", Kind::key, 53, 0x40000, {"Ctrl", "esc"}, "", {"Ctrl", "Esc"});
    // The layout gives a lower-case "a"; both forms show it in upper case.
    row("letter from the layout", Kind::key, 0, 0xC0000, {"Ctrl", "Alt", "A"}, "", {"Ctrl", "Alt", "A"});
    row("Space with Shift and Command", Kind::key, 49, 0x120000, {"Shift", "Super", "Space"}, "",
        {"Shift", "Super", "Space"});
    // The cap names only the modifier, while the caption also tells which side it is on.
    row("left Option alone", Kind::modifier, 58, 0x20, {"Alt"}, "", {"Left Alt"});
    row("right Command alone", Kind::modifier, 54, 0x10, {"Super"}, "", {"Right Super"});
    row("fn alone: the key that works it", Kind::modifier, 63, 0x800000, {"Ctrl"}, "", {"Right Ctrl"});
    // Caps Lock has no name of its own, so it falls back to its code.
    row("Caps Lock alone", Kind::modifier, 57, 0, {"Key 57"}, "", {"Key 57"});
    // A tap trigger has no key caps; the caption carries the word for the taps and the key to be
    // tapped.
    row("triple-tap left Control", Kind::tripleTap, 59, 0, {}, "Triple-tap", {"Left Ctrl"});
    row("double-tap fn", Kind::doubleTap, 63, 0, {}, "Double-tap", {"Right Ctrl"});
    // 0x1E0000 is 0x40000 + 0x80000 + 0x20000 + 0x100000, in the order shown. Shift is the lowest
    // bit but comes third, so the order is fixed and not that of the bits.
    row("chord of all four", Kind::chord, 0, 0x1E0000, {"Ctrl", "Alt", "Shift", "Super"}, "",
        {"Ctrl", "Alt", "Shift", "Super"});
    row("empty chord", Kind::chord, 0, 0, {}, "", {});
    // A mouse trigger has no key caps even with a modifier held; only the caption names both.
    row("middle button with Command", Kind::mouse, 2, 0x100000, {}, "", {"Super", "Middle mouse button"});
    // Button codes count from zero and the name from one, so code 3 reads as button 4.
    row("fourth button", Kind::mouse, 3, 0, {}, "", {"Mouse button 4"});
}

void TestKeyCaps::trigger()
{
    QFETCH(int, kind);
    QFETCH(qint64, code);
    QFETCH(quint64, modifiers);
    QFETCH(QStringList, caps);
    QFETCH(QString, word);
    QFETCH(QStringList, caption);

    const ShortcutTrigger trigger{Kind(kind), code, modifiers};
    QCOMPARE(keyCaps(trigger), caps);
    const CaptionParts parts = captionParts(trigger);
    // The table writes "no word" as an empty string, while the function returns nullopt.
    QCOMPARE(parts.word, word.isEmpty() ? std::nullopt : std::optional<QString>(word));
    QCOMPARE(parts.keyCaps, caption);
}

void TestKeyCaps::shortcutForAction()
{
    Settings settings;
    // Talk is listed twice with different modifiers, so the result shows which entry was used.
    // pasteLast has a chord without modifiers, which leaves nothing to draw.
    settings.customShortcuts = {
        shortcut(ShortcutAction::openHome, Kind::mouse, 2, 0),
        shortcut(ShortcutAction::talk, Kind::key, 40, 0x120000),
        shortcut(ShortcutAction::talk, Kind::chord, 0, 0xC0000),
        shortcut(ShortcutAction::pasteLast, Kind::chord, 0, 0),
    };
    // The first shortcut of an action decides.
    QCOMPARE(shortcutKeyCaps(ShortcutAction::talk, settings), QStringList({"Shift", "Super", "K"}));
    // The Talk caps keep only the modifiers of the same shortcut; the K is dropped.
    QCOMPARE(talkKeyCaps(settings), QStringList({"Shift", "Super"}));
    // Mouse triggers and empty chords have no key caps; nor has an action
    // without a shortcut.
    QCOMPARE(shortcutKeyCaps(ShortcutAction::openHome, settings), std::nullopt);
    QCOMPARE(shortcutKeyCaps(ShortcutAction::pasteLast, settings), std::nullopt);
    QCOMPARE(shortcutKeyCaps(ShortcutAction::dictate, settings), std::nullopt);

    const Settings defaults;
    // Untouched settings already hold a Talk shortcut, but none for typePrompt.
    QCOMPARE(shortcutKeyCaps(ShortcutAction::talk, defaults), QStringList({"Ctrl", "Alt"}));
    QCOMPARE(shortcutKeyCaps(ShortcutAction::typePrompt, defaults), std::nullopt);
}

void TestKeyCaps::talk_data()
{
    QTest::addColumn<QList<Shortcut>>("shortcuts");
    QTest::addColumn<QStringList>("caps");

    // Unlike shortcutKeyCaps, talkKeyCaps has an answer even without a shortcut: it falls back to
    // Ctrl and Alt.
    QTest::newRow("no Talk shortcut") << QList<Shortcut>{} << QStringList{"Ctrl", "Alt"};
    QTest::newRow("right Command alone")
        << QList<Shortcut>{shortcut(ShortcutAction::talk, Kind::modifier, 54, 0x10)}
        << QStringList{"Super"};
    // keyCaps gives nothing for a tap trigger, yet here the tapped key is shown, without its side.
    QTest::newRow("double-tap left Control")
        << QList<Shortcut>{shortcut(ShortcutAction::talk, Kind::doubleTap, 59, 0)}
        << QStringList{"Ctrl"};
    // A mouse button has no key to show, so the fallback applies although a Talk shortcut exists.
    QTest::newRow("middle mouse button")
        << QList<Shortcut>{shortcut(ShortcutAction::talk, Kind::mouse, 2, 0)}
        << QStringList{"Ctrl", "Alt"};
    QTest::newRow("other actions only")
        << QList<Shortcut>{shortcut(ShortcutAction::dictate, Kind::chord, 0, 0x100000)}
        << QStringList{"Ctrl", "Alt"};
}

void TestKeyCaps::talk()
{
    QFETCH(QList<Shortcut>, shortcuts);
    QFETCH(QStringList, caps);
    Settings settings;
    settings.customShortcuts = shortcuts;
    QCOMPARE(talkKeyCaps(settings), caps);
}

// The one table of key names: Linux's, whatever the stored codes say.
void TestKeyCaps::modifierBits_data()
{
    QTest::addColumn<quint64>("bits");
    QTest::addColumn<QString>("text");
    // QTest checks the type of a streamed value against its column, hence the casts to quint64.
    QTest::newRow("control") << quint64(modifierFlag::control) << "Ctrl";
    QTest::newRow("option") << quint64(modifierFlag::option) << "Alt";
    QTest::newRow("shift") << quint64(modifierFlag::shift) << "Shift";
    QTest::newRow("command") << quint64(modifierFlag::command) << "Super";
    QTest::newRow("all, in the desktop's order") << quint64(modifierFlag::mask) << "Ctrl+Alt+Shift+Super";
    // Bits outside the four modifiers are ignored and do not show up as an unknown name.
    QTest::newRow("other bits") << quint64(0x800000) << "";
}

void TestKeyCaps::modifierBits()
{
    QFETCH(quint64, bits);
    QFETCH(QString, text);
    QCOMPARE(modifierText(bits), text);
    // Joining the list must give the same text, so both functions have to agree on names and
    // order; for no known bits both come out empty.
    QCOMPARE(modifierNames(bits).join(u'+'), text);
}

void TestKeyCaps::modifierKeys_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::newRow("right command") << modifierKey::rightCommand << "Right Super" << "Super";
    QTest::newRow("left command") << modifierKey::leftCommand << "Left Super" << "Super";
    QTest::newRow("left shift") << modifierKey::leftShift << "Left Shift" << "Shift";
    QTest::newRow("right shift") << modifierKey::rightShift << "Right Shift" << "Shift";
    QTest::newRow("left option") << modifierKey::leftOption << "Left Alt" << "Alt";
    QTest::newRow("right option") << modifierKey::rightOption << "Right Alt" << "Alt";
    QTest::newRow("left control") << modifierKey::leftControl << "Left Ctrl" << "Ctrl";
    QTest::newRow("right control") << modifierKey::rightControl << "Right Ctrl" << "Ctrl";
    // fn keeps its stored code but reads as the key that works it, in the base name as well.
    QTest::newRow("fn: the key that works it") << modifierKey::function << "Right Ctrl" << "Ctrl";
    // A code without a name has no side to drop, so both functions return the same fallback.
    QTest::newRow("caps lock") << modifierKey::capsLock << "Key 57" << "Key 57";
}

void TestKeyCaps::modifierKeys()
{
    QFETCH(qint64, code);
    QFETCH(QString, name);
    QFETCH(QString, base);
    QCOMPARE(modifierKeyName(code), name);
    QCOMPARE(modifierKeyBaseName(code), base);
}

// Each stored trigger reads as the key that works it here, and Command Mode
// as that key with the modifier the key watch takes for it.
void TestKeyCaps::triggerKeys_data()
{
    QTest::addColumn<TriggerKey>("key");
    QTest::addColumn<QStringList>("caps");
    QTest::addColumn<QStringList>("command");
    // Right Ctrl pairs with Alt, and the Alt and Super triggers below pair with Ctrl.
    QTest::newRow("fn") << TriggerKey::fn << QStringList{"Right Ctrl"} << QStringList{"Right Ctrl", "Alt"};
    QTest::newRow("fn and control") << TriggerKey::fnControl << QStringList{"Right Ctrl"}
                                    << QStringList{"Right Ctrl", "Alt"};
    QTest::newRow("right option") << TriggerKey::rightOption << QStringList{"Right Alt"}
                                  << QStringList{"Right Alt", "Ctrl"};
    QTest::newRow("right command") << TriggerKey::rightCommand << QStringList{"Right Super"}
                                   << QStringList{"Right Super", "Ctrl"};
    QTest::newRow("right control") << TriggerKey::rightControl << QStringList{"Right Ctrl"}
                                   << QStringList{"Right Ctrl", "Alt"};
}

void TestKeyCaps::triggerKeys()
{
    QFETCH(TriggerKey, key);
    QFETCH(QStringList, caps);
    QFETCH(QStringList, command);
    // The caps keep the side here, since the left key of the same name does not work the trigger.
    QCOMPARE(dictationKeyCaps(key), caps);
    QCOMPARE(commandModeKeyCaps(key), command);
}

QTEST_GUILESS_MAIN(TestKeyCaps)
#include "tst_keycaps.moc"
