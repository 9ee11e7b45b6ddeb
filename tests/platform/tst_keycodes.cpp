/*
 * Checks a fixed key table that ties three numberings together: a stored code, an X keycode and a
 * keysym. A few known rows pin the values in both directions, and a walk over the table shows that
 * no column holds a duplicate, which is what lets a lookup be reversed. A US keymap compiled by
 * xkbcommon then serves as an independent witness for the keysyms. Codes without an entry must
 * give an empty optional.
 */
#include "platform/KeyCodes.h"
#include "Prerequisite.h"

#include <QSet>
#include <QTest>

#include <xkbcommon/xkbcommon.h>

using vimsel::platform::KeyCodes;

class TestKeyCodes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownKeys_data();
    void knownKeys();
    void oneTableBothWays();
    void matchesTheUsLayout();
    void codesOutsideTheTable();
};

void TestKeyCodes::knownKeys_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<quint32>("keycode");
    QTest::addColumn<quint32>("keysym");

    // Stored code 0 is a real key, so a missing entry can't be shown by zero and needs an empty
    // optional. X keycodes are evdev codes plus 8: the A key is 30 there, hence 38.
    QTest::newRow("A") << qint64(0) << 38u << quint32(XKB_KEY_a);
    QTest::newRow("Q") << qint64(12) << 24u << quint32(XKB_KEY_q);
    QTest::newRow("H") << qint64(4) << 43u << quint32(XKB_KEY_h);
    QTest::newRow("Return") << qint64(36) << 36u << quint32(XKB_KEY_Return);
    QTest::newRow("Space") << qint64(49) << 65u << quint32(XKB_KEY_space);
    QTest::newRow("Esc") << qint64(53) << 9u << quint32(XKB_KEY_Escape);
    QTest::newRow("forward delete") << qint64(117) << 119u << quint32(XKB_KEY_Delete);
    QTest::newRow("left Control") << qint64(59) << 37u << quint32(XKB_KEY_Control_L);
    QTest::newRow("right Command") << qint64(54) << 134u << quint32(XKB_KEY_Super_R);
    QTest::newRow("F1") << qint64(122) << 67u << quint32(XKB_KEY_F1);
    QTest::newRow("left arrow") << qint64(123) << 113u << quint32(XKB_KEY_Left);
}

void TestKeyCodes::knownKeys()
{
    QFETCH(qint64, stored);
    QFETCH(quint32, keycode);
    QFETCH(quint32, keysym);
    QCOMPARE(KeyCodes::xkbKeycode(stored), std::optional<quint32>(keycode));
    QCOMPARE(KeyCodes::keysym(stored), std::optional<quint32>(keysym));
    QCOMPARE(KeyCodes::fromXkbKeycode(keycode), std::optional<qint64>(stored));
    QCOMPARE(KeyCodes::fromKeysym(keysym), std::optional<qint64>(stored));
}

void TestKeyCodes::oneTableBothWays()
{
    QSet<qint64> stored;
    QSet<quint32> keycodes;
    QSet<quint32> keysyms;
    for (const KeyCodes::Entry& entry : KeyCodes::table()) {
        QVERIFY2(!stored.contains(entry.stored), qPrintable(QString::number(entry.stored)));
        QVERIFY2(!keycodes.contains(entry.xkbKeycode), qPrintable(QString::number(entry.stored)));
        QVERIFY2(!keysyms.contains(entry.keysym), qPrintable(QString::number(entry.stored)));
        stored.insert(entry.stored);
        keycodes.insert(entry.xkbKeycode);
        keysyms.insert(entry.keysym);
        QCOMPARE(KeyCodes::fromXkbKeycode(entry.xkbKeycode), std::optional<qint64>(entry.stored));
        QCOMPARE(KeyCodes::fromKeysym(entry.keysym), std::optional<qint64>(entry.stored));
    }
    // Every named key and modifier key of the shortcut model is in the table.
    for (qint64 code : {49, 36, 48, 51, 53, 117, 123, 124, 125, 126, 122, 120, 99, 118, 96, 97,
                        98, 100, 101, 109, 103, 111, 105, 107, 113, 115, 119, 116, 121, 54, 55,
                        56, 57, 58, 59, 60, 61, 62, 63})
        QVERIFY2(stored.contains(code), qPrintable(QString::number(code)));
    // The row for stored code 0 holds the lower-case keysym, yet the upper-case one must find it
    // too, so the lookup by keysym can't be a plain comparison.
    QCOMPARE(KeyCodes::fromKeysym(XKB_KEY_A), std::optional<qint64>(0));
}

void TestKeyCodes::matchesTheUsLayout()
{
    // The main block, modifiers and navigation type on a US layout exactly
    // what the table says.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Rules, model and layout are named outright, so the machine's own keyboard settings don't
    // decide the result. The evdev rules number keys as the table does.
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        VIMSEL_MISSING_PREREQUISITE("no XKB data to compile a US layout");
    }
    xkb_state* state = xkb_state_new(keymap);
    int compared = 0;
    for (const KeyCodes::Entry& entry : KeyCodes::table()) {
        // Entries that pass neither test, such as 105, 107 and 113, are skipped, so nothing is
        // claimed about what the US layout gives for them.
        const bool mainBlock = entry.stored <= 62;
        const bool navigation = entry.stored >= 114 || entry.stored == 96 || entry.stored == 97
                                || entry.stored == 98 || entry.stored == 99 || entry.stored == 100
                                || entry.stored == 101 || entry.stored == 103 || entry.stored == 109
                                || entry.stored == 111;
        if (!mainBlock && !navigation)
            continue;
        // A fresh state has no modifier down or locked, so keycode 38 types a lower-case a, the
        // form the table holds.
        const xkb_keysym_t typed = xkb_state_key_get_one_sym(state, entry.xkbKeycode);
        QVERIFY2(typed == entry.keysym, qPrintable(QStringLiteral("stored code %1").arg(entry.stored)));
        ++compared;
    }
    // Keeps the case from passing because the filter skipped nearly the whole table: at least 71
    // entries must have been compared.
    QVERIFY(compared > 70);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
}

void TestKeyCodes::codesOutsideTheTable()
{
    // -1 and 70000 must be turned down rather than used as an index; 52 and 66 are gaps between
    // codes the table does hold.
    for (qint64 code : {qint64(-1), qint64(52), qint64(66), qint64(127), qint64(70000)}) {
        QCOMPARE(KeyCodes::xkbKeycode(code), std::nullopt);
        QCOMPARE(KeyCodes::keysym(code), std::nullopt);
    }
    QCOMPARE(KeyCodes::fromXkbKeycode(0), std::nullopt);
    QCOMPARE(KeyCodes::fromKeysym(XKB_KEY_eacute), std::nullopt);
}

QTEST_GUILESS_MAIN(TestKeyCodes)
#include "tst_keycodes.moc"
