#include "XServer.h"

#include "platform/keyboard/XkbKeyboardLayout.h"
#include "kit/KeyNames.h"
#include "store/Shortcut.h"
#include "Prerequisite.h"

#include <QProcess>
#include <QTest>

using vimsel::platform::XkbKeyboardLayout;

namespace {

bool setLayout(const QString& display, const QString& layout)
{
    QProcess tool;
    tool.start("setxkbmap", {"-display", display, layout});
    return tool.waitForFinished(15000) && tool.exitStatus() == QProcess::NormalExit
           && tool.exitCode() == 0;
}

} // namespace

class TestXkbKeyboardLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fixedLayouts_data();
    void fixedLayouts();
    void unknownLayout();
    void keyNamesFollowTheLayout();
    void displayLayoutIsReadOnEveryCall();
};

void TestXkbKeyboardLayout::fixedLayouts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text"); // empty: no text

    QTest::newRow("us A") << "us" << 0 << "a";
    QTest::newRow("us Q") << "us" << 12 << "q";
    QTest::newRow("us 1") << "us" << 18 << "1";
    QTest::newRow("fr A position") << "fr" << 0 << "q";
    QTest::newRow("fr Q position") << "fr" << 12 << "a";
    QTest::newRow("fr 1 position") << "fr" << 18 << "&";
    QTest::newRow("fr dead circumflex") << "fr" << 33 << "^";
    QTest::newRow("de Z position") << "de" << 6 << "y";
    QTest::newRow("de Y position") << "de" << 16 << "z";
    QTest::newRow("ru A position") << "ru" << 0 << QString::fromUtf8("ф");
    QTest::newRow("Escape types no text") << "us" << 53 << "";
    QTest::newRow("code outside the table") << "us" << 52 << "";
    QTest::newRow("last code") << "us" << 65535 << "";
}

void TestXkbKeyboardLayout::fixedLayouts()
{
    QFETCH(QString, layout);
    QFETCH(int, code);
    QFETCH(QString, text);

    const auto keyboard = XkbKeyboardLayout::fromNames(layout);
    if (!keyboard)
        VIMSEL_MISSING_PREREQUISITE("no XKB data for this layout");
    const std::optional<QString> typed = keyboard->keyText(quint16(code));
    QCOMPARE(typed, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void TestXkbKeyboardLayout::unknownLayout()
{
    QVERIFY(!XkbKeyboardLayout::fromNames("no-such-layout"));
    QVERIFY(!XkbKeyboardLayout::forDisplay(":65000"));
}

void TestXkbKeyboardLayout::keyNamesFollowTheLayout()
{
    const auto french = XkbKeyboardLayout::fromNames("fr");
    if (!french)
        VIMSEL_MISSING_PREREQUISITE("no XKB data for the French layout");
    vimsel::installKeyboardLayout(french.get());
    QCOMPARE(vimsel::keyName(0), QString("Q"));
    QCOMPARE(vimsel::keyName(53), QString("Esc"));
    QCOMPARE(vimsel::keyName(117), QString("Delete"));
    QCOMPARE(vimsel::keyName(52), QString("Key 52"));
    QCOMPARE(vimsel::keyName(70000), QString("Key 70000"));
    const vimsel::ShortcutTrigger trigger{vimsel::ShortcutTrigger::Kind::key, 0, 0xC0000};
    QCOMPARE(trigger.displayName(), QString("Ctrl+Alt+Q"));
    vimsel::installKeyboardLayout(nullptr);
}

void TestXkbKeyboardLayout::displayLayoutIsReadOnEveryCall()
{
    vimsel::test::XServer server;
    if (!server.start(640, 480))
        VIMSEL_MISSING_PREREQUISITE("Xvfb cannot start here");
    if (!setLayout(server.display(), "us"))
        VIMSEL_MISSING_PREREQUISITE("setxkbmap cannot set the layout here");
    const auto keyboard = XkbKeyboardLayout::forDisplay(server.display());
    QVERIFY(keyboard);
    QCOMPARE(keyboard->keyText(0), std::optional<QString>("a"));

    QVERIFY(setLayout(server.display(), "fr"));
    QCOMPARE(keyboard->keyText(0), std::optional<QString>("q"));
    QCOMPARE(keyboard->keyText(12), std::optional<QString>("a"));
    QCOMPARE(keyboard->keyText(53), std::nullopt);
}

QTEST_GUILESS_MAIN(TestXkbKeyboardLayout)
#include "tst_xkbkeyboardlayout.moc"
