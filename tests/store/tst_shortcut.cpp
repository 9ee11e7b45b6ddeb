#include "FakeKeyboardLayout.h"
#include "kit/KeyNames.h"
#include "store/Shortcut.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace vimsel;
using Kind = ShortcutTrigger::Kind;

Q_DECLARE_METATYPE(ShortcutTrigger::Kind)

namespace {

constexpr quint64 ctrl = modifierFlag::control;
constexpr quint64 opt = modifierFlag::option;
constexpr quint64 shift = modifierFlag::shift;
constexpr quint64 cmd = modifierFlag::command;

} // namespace

class TestShortcut : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void displayName_data();
    void displayName();
    void keyNamesOutsideTheLayoutRange();
    void decoding_data();
    void decoding();
    void defaultsAreStableAndStoredAsGiven();
    void holdActions();

private:
    // A French-like layout: the key at the US "A" position types "q".
    test::FakeKeyboardLayout m_layout{{{0, "q"}, {1, "s"}, {12, "a"}, {18, "&"}}};
};

void TestShortcut::initTestCase()
{
    installKeyboardLayout(&m_layout);
}

void TestShortcut::cleanupTestCase()
{
    installKeyboardLayout(nullptr);
}

void TestShortcut::displayName_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<quint64>("modifiers");
    QTest::addColumn<QString>("name");

    QTest::newRow("chord of all four") << Kind::chord << qint64(0) << quint64(0x1E0000) << "Ctrl+Alt+Shift+Super";
    QTest::newRow("chord pressed command first") << Kind::chord << qint64(0) << (cmd | ctrl) << "Ctrl+Super";
    QTest::newRow("empty chord") << Kind::chord << qint64(0) << quint64(0) << "";
    QTest::newRow("layout letter") << Kind::key << qint64(0) << (ctrl | opt) << "Ctrl+Alt+Q";
    QTest::newRow("layout symbol") << Kind::key << qint64(18) << shift << "Shift+&";
    QTest::newRow("no layout text") << Kind::key << qint64(50) << quint64(0) << "Key 50";
    QTest::newRow("esc whatever the layout") << Kind::key << qint64(53) << ctrl << "Ctrl+Esc";
    QTest::newRow("backspace") << Kind::key << qint64(51) << quint64(0) << "Backspace";
    QTest::newRow("forward delete") << Kind::key << qint64(117) << quint64(0) << "Delete";
    QTest::newRow("other flag bits ignored") << Kind::key << qint64(121) << (cmd | 0x800000) << "Super+Page Down";
    QTest::newRow("middle button") << Kind::mouse << qint64(2) << quint64(0) << "Middle mouse button";
    QTest::newRow("button 0") << Kind::mouse << qint64(0) << quint64(0) << "Mouse button 1";
    QTest::newRow("button 4 with command") << Kind::mouse << qint64(4) << cmd << "Super+Mouse button 5";
    QTest::newRow("right command alone") << Kind::modifier << qint64(54) << quint64(0x10) << "Right Super";
    QTest::newRow("caps lock") << Kind::modifier << qint64(57) << quint64(0) << "Key 57";
    QTest::newRow("double-tap fn") << Kind::doubleTap << qint64(63) << quint64(0) << "Double-tap Right Ctrl";
    QTest::newRow("triple-tap left control") << Kind::tripleTap << qint64(59) << quint64(0) << "Triple-tap Left Ctrl";
}

void TestShortcut::displayName()
{
    QFETCH(Kind, kind);
    QFETCH(qint64, code);
    QFETCH(quint64, modifiers);
    QFETCH(QString, name);
    QCOMPARE((ShortcutTrigger{kind, code, modifiers}.displayName()), name);
}

void TestShortcut::keyNamesOutsideTheLayoutRange()
{
    const qsizetype asked = m_layout.asked().size();
    QCOMPARE(keyName(-1), QStringLiteral("Key -1"));
    QCOMPARE(keyName(65536), QStringLiteral("Key 65536")); // must not wrap to 0 ("Q")
    QCOMPARE(m_layout.asked().size(), asked);
    QCOMPARE(keyName(65535), QStringLiteral("Key 65535"));
    QCOMPARE(m_layout.asked().mid(asked), QList<quint16>{65535});

    installKeyboardLayout(nullptr);
    QCOMPARE(keyName(0), QStringLiteral("Key 0"));
    QCOMPARE(keyName(49), QStringLiteral("Space"));
    installKeyboardLayout(&m_layout);
}

void TestShortcut::decoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");

    const QByteArray id = "\"id\":\"0C247A3E-C36C-495A-93FC-E621E1F86E5F\"";
    QTest::newRow("talk chord")
        << "{" + id + ",\"action\":\"talk\",\"trigger\":{\"kind\":\"chord\",\"code\":0,\"modifiers\":786432}}" << true;
    QTest::newRow("mouse with command")
        << "{" + id + ",\"action\":\"pasteLast\",\"trigger\":{\"kind\":\"mouse\",\"code\":4,\"modifiers\":1048576}}"
        << true;
    QTest::newRow("without modifiers")
        << "{" + id + ",\"action\":\"talk\",\"trigger\":{\"kind\":\"chord\",\"code\":0}}" << false;
    QTest::newRow("unknown action")
        << "{" + id + ",\"action\":\"dance\",\"trigger\":{\"kind\":\"chord\",\"code\":0,\"modifiers\":0}}" << false;
    QTest::newRow("unknown kind")
        << "{" + id + ",\"action\":\"talk\",\"trigger\":{\"kind\":\"pedal\",\"code\":0,\"modifiers\":0}}" << false;
    QTest::newRow("negative modifiers")
        << "{" + id + ",\"action\":\"talk\",\"trigger\":{\"kind\":\"key\",\"code\":0,\"modifiers\":-1}}" << false;
    QTest::newRow("fractional code")
        << "{" + id + ",\"action\":\"talk\",\"trigger\":{\"kind\":\"key\",\"code\":0.5,\"modifiers\":0}}" << false;
    QTest::newRow("code as text")
        << "{" + id + ",\"action\":\"talk\",\"trigger\":{\"kind\":\"key\",\"code\":\"0\",\"modifiers\":0}}" << false;
    QTest::newRow("without id")
        << QByteArray("{\"action\":\"talk\",\"trigger\":{\"kind\":\"chord\",\"code\":0,\"modifiers\":0}}") << false;
    QTest::newRow("trigger not an object") << "{" + id + ",\"action\":\"talk\",\"trigger\":[]}" << false;
}

void TestShortcut::decoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const std::optional<Shortcut> shortcut = Shortcut::fromJson(document.object());
    QCOMPARE(shortcut.has_value(), readable);
    if (readable) {
        QCOMPARE(shortcut->toJson(), document.object());
        QCOMPARE(Shortcut::fromJson(shortcut->toJson()), shortcut);
    }
}

void TestShortcut::defaultsAreStableAndStoredAsGiven()
{
    const QList<Shortcut> first = Shortcut::defaults();
    QCOMPARE(Shortcut::defaults(), first);
    QCOMPARE(first.size(), 3);
    QCOMPARE(QSet<QUuid>({first[0].id, first[1].id, first[2].id}).size(), 3);

    QCOMPARE(first[0].action, ShortcutAction::talk);
    QCOMPARE(first[0].trigger.toJson(),
             (QJsonObject{{"kind", "chord"}, {"code", 0}, {"modifiers", 786432}}));
    QCOMPARE(first[0].trigger.displayName(), QStringLiteral("Ctrl+Alt"));
    QCOMPARE(first[1].action, ShortcutAction::typePrompt);
    QCOMPARE(first[1].trigger.displayName(), QStringLiteral("Double-tap Left Ctrl"));
    QCOMPARE(first[2].action, ShortcutAction::handsFreeTalk);
    QCOMPARE(first[2].trigger.displayName(), QStringLiteral("Triple-tap Left Ctrl"));

    const QList<Shortcut>& former = Shortcut::formerDefaults();
    QCOMPARE(former.size(), 7);
    QCOMPARE(former.first().trigger, (ShortcutTrigger{Kind::key, 0, ctrl | opt}));
    QCOMPARE(former.last().action, ShortcutAction::openHome);
    QCOMPARE(former.last().trigger, (ShortcutTrigger{Kind::key, 0, 0x140000}));
    QCOMPARE(Shortcut::formerDefaults().first().id, former.first().id);
}

void TestShortcut::holdActions()
{
    QSet<ShortcutAction> held;
    for (ShortcutAction action : allCases<ShortcutAction>()) {
        QVERIFY(!title(action).isEmpty());
        if (isHold(action))
            held.insert(action);
    }
    QCOMPARE(allCases<ShortcutAction>().size(), 12);
    QCOMPARE(held, (QSet<ShortcutAction>{ShortcutAction::dictate, ShortcutAction::command, ShortcutAction::talk,
                                         ShortcutAction::writeFromScreen}));
}

QTEST_GUILESS_MAIN(TestShortcut)
#include "tst_shortcut.moc"
