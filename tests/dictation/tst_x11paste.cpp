/*
 * Pastes dictated text through a TextInserter on a nested X server, then checks the receiving
 * field and the clipboard. initTestCase builds one field, key poster, inserter and hotkey monitor
 * that the tests share, and init clears the field, the recorded shortcuts and the result before
 * each test. The poster and the monitor's key watch are both given m_posted. Copies by another
 * program come from xclip, and the held chord is typed on the outer display.
 */
#include "GtkField.h"
#include "LogTail.h"
#include "OuterKeyboard.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XClip.h"
#include "XServer.h"
#include "dictation/LiveHotkeyMonitor.h"
#include "dictation/SteadyHotkeyClock.h"
#include "dictation/TextInserter.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/X11ActiveWindow.h"
#include "platform/input/X11KeyWatch.h"
#include "platform/input/XTestKeyPoster.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// X keycodes of the servers' evdev keymap.
constexpr unsigned controlL = 37;
constexpr unsigned superL = 133;
constexpr unsigned keyV = 55;
constexpr unsigned keyX = 53;

// Handed by address to runOnPrivateDesktop in main; initTestCase tests it for null before the
// first use.
XServer* g_server = nullptr;

// Sets the clipboard from another program, as the user's copy.
void copyWithXclip(const QByteArray& bytes, const QString& type)
{
    xclip({QStringLiteral("-t"), type}, bytes);
}

QByteArray pasteWithXclip(const QString& type)
{
    return xclip({QStringLiteral("-o"), QStringLiteral("-t"), type});
}

} // namespace

class TestX11Paste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void pasteAndPutTheClipboardBack();
    void aCopyDuringThePasteIsKept();
    void pasteLastWithItsChordHeld();

private:
    std::optional<bool> insert(const QString& text);

    QTemporaryDir m_logFolder;
    // Must outlive m_monitor, whose key watch gets its address. Members are destroyed in reverse
    // order, so m_inserter also goes before the m_keys and m_front it was given as raw pointers.
    platform::PostedKeys m_posted;
    std::unique_ptr<platform::XTestKeyPoster> m_keys;
    std::unique_ptr<platform::X11ActiveWindow> m_front;
    std::unique_ptr<TextInserter> m_inserter;
    std::unique_ptr<LiveHotkeyMonitor> m_monitor;
    std::unique_ptr<QLineEdit> m_field;
    QStringList m_shortcuts;
    // Empty while an insert is under way, then whether the text was pasted. The waits take any
    // value as the end, so a leftover one would end them at once.
    std::optional<bool> m_result;
};

void TestX11Paste::initTestCase()
{
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
    QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
    m_field = std::make_unique<QLineEdit>();
    m_field->resize(400, 40);
    m_field->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_field.get(), 30000));
    // Asks up to 20 times and waits up to 500 ms after each request, about 10 s in all; the check
    // after the loop decides.
    for (int attempt = 0; attempt < 20 && !m_field->isActiveWindow(); ++attempt) {
        m_field->activateWindow();
        if (QTest::qWaitForWindowActive(m_field.get(), 500))
            break;
    }
    QVERIFY(m_field->isActiveWindow());
    m_field->setFocus();

    m_keys = std::make_unique<platform::XTestKeyPoster>(m_posted, g_server->display().toLatin1());
    m_front = std::make_unique<platform::X11ActiveWindow>(g_server->display().toLatin1());
    m_inserter = std::make_unique<TextInserter>(
        TextInserter::Services{QApplication::clipboard(), m_keys.get(), m_front.get(), nullptr});

    // A custom shortcut on Ctrl+V: our own paste must not set it off.
    auto watch = std::make_unique<platform::X11KeyWatch>(&m_posted, g_server->display().toLatin1());
    // Taken before the move: the monitor owns the watch afterwards, but the object stays at the
    // same address, and the wait below reads its grabs.
    platform::KeyWatch* keyWatch = watch.get();
    m_monitor = std::make_unique<LiveHotkeyMonitor>(std::make_unique<SteadyHotkeyClock>(), std::move(watch));
    m_monitor->triggers = {TriggerKey::rightControl};
    m_monitor->shortcuts = {Shortcut{QUuid::createUuid(), ShortcutAction::openHome, {ShortcutTrigger::Kind::key, 9, 0x40000}}};
    m_monitor->shortcutHandler = [this](ShortcutAction action, bool, double) { m_shortcuts.append(rawValue(action)); };
    QVERIFY2(m_monitor->start(), qPrintable(m_monitor->startError()));
    // Without this wait, an empty m_shortcuts after a paste could just mean that nothing was
    // listening yet. The values 9 and 0x40000 must match those of the shortcut above.
    QTRY_VERIFY_WITH_TIMEOUT(keyWatch->activeGrabs().contains(platform::KeyWatch::Grab{platform::KeyWatch::Grab::Kind::key, 9, 0x40000}), 20000);
}

void TestX11Paste::init()
{
    m_field->clear();
    m_shortcuts.clear();
    m_result.reset();
}

// Runs the event loop for up to 10 s until the callback has stored its answer; nullopt means none
// came, which is not the same as a reported false. It relies on init to clear m_result, so it
// suits one call per test.
std::optional<bool> TestX11Paste::insert(const QString& text)
{
    m_inserter->insert(text, true, [this](bool pasted) { m_result = pasted; });
    if (!QTest::qWaitFor([this] { return m_result.has_value(); }, 10000))
        return std::nullopt;
    return m_result;
}

void TestX11Paste::pasteAndPutTheClipboardBack()
{
    // The length counts bytes, not letters: 11 for the word with its tags, one for the space and
    // two for the é make 14.
    const QByteArray html("<b>kept</b> \xc3\xa9", 14);
    copyWithXclip(html, QStringLiteral("text/html"));
    // The inserter may only start once Qt sees xclip's copy, or the content to be put back would
    // be an earlier one.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::clipboard()->mimeData()->formats().contains(QStringLiteral("text/html")), 20000);
    LogTail log;
    QCOMPARE(insert(QStringLiteral("dictated words")), std::optional<bool>(true));
    QCOMPARE(m_field->text(), QStringLiteral("dictated words"));
    // The other program's clipboard is back, byte for byte.
    QCOMPARE(pasteWithXclip(QStringLiteral("text/html")), html);
    // Our Ctrl+V was told from other programs' keys and set nothing off.
    QVERIFY(m_shortcuts.isEmpty());
    QVERIFY(log.lines().filter(QStringLiteral("software event")).isEmpty());
}

void TestX11Paste::aCopyDuringThePasteIsKept()
{
    copyWithXclip("before", QStringLiteral("UTF8_STRING"));
    // xclip takes the clipboard after it exits, from its own child.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), QStringLiteral("before"), 20000);
    // Calls the inserter directly, because insert() returns only with the result, when the time
    // for a copy in between is over.
    m_inserter->insert(QStringLiteral("dictated words"), true, [this](bool pasted) { m_result = pasted; });
    QTRY_COMPARE_WITH_TIMEOUT(m_field->text(), QStringLiteral("dictated words"), 20000);
    // The copy must come within the 0.8 s before the clipboard is put back.
    if (m_result)
        QSKIP("the paste took longer than the time before the restore on this busy machine");
    copyWithXclip("copied meanwhile", QStringLiteral("UTF8_STRING"));
    QTRY_COMPARE_WITH_TIMEOUT(m_result, std::optional<bool>(true), 20000);
    // A restore that ignored the newer copy would give "before" here.
    QCOMPARE(pasteWithXclip(QStringLiteral("UTF8_STRING")), QByteArray("copied meanwhile"));
}

void TestX11Paste::pasteLastWithItsChordHeld()
{
    GtkField field;
    QVERIFY(field.start());
    const QString take = QStringLiteral("the last take");
    int asked = 0;
    // Captures asked and take by reference, so the guard below must clear the handler before they
    // go out of scope. It is declared after them and therefore runs first, also when a failed
    // check returns early.
    m_monitor->handler = [&](const HotkeyMonitor::Event& event) {
        if (event.kind != HotkeyMonitor::Event::Kind::pasteLast)
            return;
        ++asked;
        m_inserter->insert(take, true, [this](bool pasted) { m_result = pasted; });
    };
    const auto forget = qScopeGuard([this] { m_monitor->handler = nullptr; });

    // The user's keyboard: Ctrl, Super and V down in that order, held for a
    // second, then let go in reverse.
    OuterKeyboard keyboard(g_server->outerDisplay().toLatin1());
    QVERIFY(keyboard.isOpen());
    keyboard.key(controlL, true);
    keyboard.key(superL, true);
    keyboard.key(keyV, true);
    keyboard.sync();
    // The handler runs while the chord is still down, so the insert begins now and has to hold its
    // keys back.
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 20000);
    QTest::qWait(1000);
    // Nothing goes out while the chord is down: its grab would take it.
    QCOMPARE(field.text(), QString());
    keyboard.key(keyV, false);
    keyboard.key(superL, false);
    keyboard.key(controlL, false);
    keyboard.sync();

    QTRY_COMPARE_WITH_TIMEOUT(field.text(), take, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_result, std::optional<bool>(true), 20000);
    // A key typed after it lands after it: the take came once, and the
    // chord itself never reached the field, only our Ctrl+V did.
    keyboard.tap(keyX);
    keyboard.sync();
    QTRY_COMPARE_WITH_TIMEOUT(field.text(), take + QStringLiteral("x"), 20000);
    QCOMPARE(asked, 1);
    // Picks the entries that start with v or V and a space. A V leaking from the chord would add a
    // second entry or one with other modifiers, and either fails the comparison.
    QCOMPARE(field.keys().filter(QRegularExpression(QStringLiteral("^[vV] "))), QStringList{QStringLiteral("v ctrl")});
}

int main(int argc, char** argv)
{
    // The QLineEdit needs a QApplication. The nested server gives the chord an outer display to
    // come from, apart from the one the poster uses.
    return runOnPrivateDesktop<TestX11Paste, QApplication>(
        argc, argv, DesktopOptions().withScreen(1280, 800).withNested(1024, 700).withoutWindowManager(), &g_server);
}

#include "tst_x11paste.moc"
