#include "FakeKeyboardLayout.h"
#include "FakeSystemShortcutList.h"
#include "dictation/SystemHotKeys.h"
#include "kit/KeyNames.h"
#include "store/Shortcut.h"

#include <QTest>

using namespace vimsel;
using Kind = ShortcutTrigger::Kind;

namespace {

constexpr quint64 ctrl = modifierFlag::control;
constexpr quint64 opt = modifierFlag::option;
constexpr quint64 cmd = modifierFlag::command;

QVariantMap systemEntry(const QVariant& enabled, const QVariantList& parameters)
{
    return QVariantMap{{"enabled", enabled}, {"value", QVariantMap{{"parameters", parameters}, {"type", "standard"}}}};
}

} // namespace

// The desktop's own shortcuts that a custom shortcut would collide with.
class TestSystemHotKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void systemHotKeyMatches_data();
    void systemHotKeyMatches();
    void firstConflictLooksAtKeyTriggersOnly();
};

void TestSystemHotKeys::systemHotKeyMatches_data()
{
    QTest::addColumn<QVariantMap>("entry");
    QTest::addColumn<bool>("matches");

    // Key code 49 (Space) with Command.
    const QVariantList params{32, 49, 1048576};
    QTest::newRow("enabled") << systemEntry(true, params) << true;
    QTest::newRow("enabled as number") << systemEntry(1, params) << true;
    QTest::newRow("disabled") << systemEntry(false, params) << false;
    QTest::newRow("enabled as text") << systemEntry("1", params) << false;
    QTest::newRow("two parameters") << systemEntry(true, QVariantList{49, 1048576}) << false;
    QTest::newRow("parameter as text") << systemEntry(true, QVariantList{32, "49", 1048576}) << false;
    QTest::newRow("function-key bit as well") << systemEntry(true, QVariantList{32, 49, 1048576 | 0x800000}) << true;
    QTest::newRow("shift as well") << systemEntry(true, QVariantList{32, 49, 1048576 | 0x20000}) << false;
    QTest::newRow("other key") << systemEntry(true, QVariantList{32, 50, 1048576}) << false;
    QTest::newRow("numbers as doubles") << systemEntry(true, QVariantList{32.0, 49.0, 1048576.0}) << true;
    QTest::newRow("no value") << QVariantMap{{"enabled", true}} << false;
    QTest::newRow("value not a dictionary")
        << QVariantMap{{"enabled", true}, {"value", QVariantList{32, 49, 1048576}}} << false;
}

void TestSystemHotKeys::systemHotKeyMatches()
{
    QFETCH(QVariantMap, entry);
    QFETCH(bool, matches);
    QCOMPARE(vimsel::systemHotKeyMatches(entry, 49, cmd), matches);
}

void TestSystemHotKeys::firstConflictLooksAtKeyTriggersOnly()
{
    test::FakeSystemShortcutList system;
    system.list = {systemEntry(true, QVariantList{65535, 0, ctrl | opt}),
                   systemEntry(true, QVariantList{32, 49, cmd})};
    const Shortcut chord{QUuid::createUuid(), ShortcutAction::talk, {Kind::chord, 0, ctrl | opt}};
    const Shortcut spotlight{QUuid::createUuid(), ShortcutAction::typePrompt, {Kind::key, 49, cmd}};
    const Shortcut letter{QUuid::createUuid(), ShortcutAction::openHome, {Kind::key, 0, ctrl | opt}};

    QCOMPARE(firstSystemShortcutConflict({chord}, system), std::nullopt);
    QCOMPARE(firstSystemShortcutConflict({chord, spotlight, letter}, system), std::optional<Shortcut>(spotlight));

    test::FakeSystemShortcutList none;
    QCOMPARE(firstSystemShortcutConflict({spotlight, letter}, none), std::nullopt);
}

QTEST_GUILESS_MAIN(TestSystemHotKeys)
#include "tst_systemhotkeys.moc"
