/*
 * Checks that key names shown to the user are those of a Linux keyboard, whichever trigger or
 * shortcut the settings hold. One table turns each trigger into settings, derives the key caps
 * from them and follows those caps through the flash texts, the menu status line and the hand-off
 * panel. A second table does the same for the display names of stored shortcuts. Both end in one
 * search for foreign glyphs and words, and both run with a fake keyboard layout installed for the
 * whole test.
 */
#include "FakeKeyboardLayout.h"
#include "app/MenuStatusLine.h"
#include "app/StatusMenuModel.h"
#include "dictation/KeyCaps.h"
#include "island/DictationLook.h"
#include "island/FlashLook.h"
#include "kit/KeyNames.h"
#include "panels/HandOffPanelModel.h"
#include "store/Settings.h"

#include <QRegularExpression>
#include <QTest>

using namespace vimsel;

namespace {

// What a Linux user must never read: the other system's key glyphs and name.
QString foreignIn(const QStringList& texts)
{
    // The word boundaries keep short names from matching inside longer words: "fn" alone is
    // caught, while "Options" passes. The match is case-sensitive.
    static const QRegularExpression foreign(QStringLiteral("[\u2318\u2303\u2325\u21e7]|\\bMac\\b|\\bfn\\b|\\bOption\\b"
                                                           "|\\bCommand\\b"));
    for (const QString& text : texts)
        if (text.contains(foreign))
            return text;
    // A null string means nothing foreign was found; otherwise the first offending text comes
    // back, so the caller can print it on failure.
    return {};
}

} // namespace

// Every producer of key caps, for each stored dictation trigger, names the
// key a Linux keyboard carries.
class TestKeyCapProducers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installKeyboardLayout(&m_layout); }
    // The layout is installed by pointer to a member, so it is taken out again before this object
    // is destroyed.
    void cleanupTestCase() { installKeyboardLayout(nullptr); }

    void everyProducerNamesLinuxKeys_data()
    {
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("cap");
        QTest::addColumn<QString>("command");
        // Three of the five triggers, both fn ones and right Control, end up on the same Right
        // Ctrl cap. The command chord adds a second modifier that differs from the trigger: Alt
        // beside Right Ctrl, Ctrl beside Right Alt or Right Super.
        QTest::newRow("fn") << int(TriggerKey::fn) << "Right Ctrl" << "Right Ctrl+Alt";
        QTest::newRow("fn with Control") << int(TriggerKey::fnControl) << "Right Ctrl" << "Right Ctrl+Alt";
        QTest::newRow("right Option") << int(TriggerKey::rightOption) << "Right Alt" << "Right Alt+Ctrl";
        QTest::newRow("right Command") << int(TriggerKey::rightCommand) << "Right Super" << "Right Super+Ctrl";
        QTest::newRow("right Control") << int(TriggerKey::rightControl) << "Right Ctrl" << "Right Ctrl+Alt";
    }

    void everyProducerNamesLinuxKeys()
    {
        QFETCH(int, trigger);
        QFETCH(QString, cap);
        QFETCH(QString, command);
        Settings settings;
        settings.triggerKey = TriggerKey(trigger);
        const IslandKeys keys = IslandKeys::of(settings);
        QCOMPARE(keys.trigger, QStringList{cap});
        QCOMPARE(keys.command.join(u'+'), command);
        // The talk keys come from the default settings and stay the same in every row, whatever
        // the trigger.
        QCOMPARE(keys.talk, (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt")}));

        const FlashLook ready = FlashLook::make(QStringLiteral("Ready"), false, keys.trigger, keys.talk, keys.paste);
        QCOMPARE(ready.text, QStringLiteral("Hold %1 anywhere you type and speak.").arg(cap));
        const FlashLook point =
            FlashLook::make(QStringLiteral("Draw to point"), false, keys.trigger, keys.talk, keys.paste);
        // This text names the talk keys and not the trigger, so one expected string serves all
        // rows.
        QCOMPARE(point.text, QStringLiteral("Draw to point, then hold Ctrl Alt and ask. Esc clears."));

        QCOMPARE(StatusMenuModel::triggerText(settings.triggerKey), cap);
        MenuStatusLine::Inputs idle;
        idle.triggerKey = settings.triggerKey;
        idle.talkKeyCaps = talkKeyCaps(settings);
        const QString line = MenuStatusLine::plainText(MenuStatusLine::parts(idle));
        // Only the two ends of the line are pinned. For right Option it has to begin "Hold Right
        // Alt to dictate" and end "Ctrl Alt to talk".
        QVERIFY2(line.startsWith(QStringLiteral("Hold %1 to dictate").arg(cap)), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("Ctrl Alt to talk")), qPrintable(line));
        MenuStatusLine::Inputs handsFree = idle;
        handsFree.dictationRecording = handsFree.handsFree = true;
        // The wording while listening is not compared; it only goes through the foreign-name
        // search below.
        const QString listening = MenuStatusLine::plainText(MenuStatusLine::parts(handsFree));

        // The hand-off names the key pressed here.
        const QStringList handOff = HandOffPanelModel::capsFor(settings.triggerKey);
        QCOMPARE(handOff.size(), 1);
        QVERIFY(handOff.first().startsWith(QStringLiteral("Right ")));

        const QString found = foreignIn(QStringList{cap, command, ready.text.value_or(QString()), point.text.value_or(QString()), line, listening}
                                        << keys.trigger << keys.command << handOff);
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    // Stored shortcuts of every kind read as Linux keys wherever a text names them.
    void shortcutNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<quint64>("modifiers");
        QTest::addColumn<QString>("name");
        using Kind = ShortcutTrigger::Kind;
        QTest::newRow("Control Option chord") << int(Kind::chord) << qint64(0) << quint64(0xC0000) << "Ctrl+Alt";
        // 0x120000 is two bits, 0x100000 and 0x20000, and gives two modifier names. Shift is
        // printed before Super, and the letter comes from the fake layout's entry for code 40,
        // shown in upper case.
        QTest::newRow("Command Shift K") << int(Kind::key) << qint64(40) << quint64(0x120000) << "Shift+Super+K";
        QTest::newRow("right Option alone") << int(Kind::modifier) << qint64(61) << quint64(0x40) << "Right Alt";
        // No modifier bits are set here, so the name has to come from the code alone, and it
        // agrees with the cap of the fn trigger above.
        QTest::newRow("double-tap fn") << int(Kind::doubleTap) << qint64(63) << quint64(0) << "Double-tap Right Ctrl";
    }

    void shortcutNames()
    {
        QFETCH(int, kind);
        QFETCH(qint64, code);
        QFETCH(quint64, modifiers);
        QFETCH(QString, name);
        const ShortcutTrigger trigger{ShortcutTrigger::Kind(kind), code, modifiers};
        QCOMPARE(trigger.displayName(), name);
        QVERIFY(foreignIn({trigger.displayName()}).isEmpty());
    }

private:
    test::FakeKeyboardLayout m_layout{{{40, "k"}}};
};

QTEST_GUILESS_MAIN(TestKeyCapProducers)
#include "tst_keycapproducers.moc"
