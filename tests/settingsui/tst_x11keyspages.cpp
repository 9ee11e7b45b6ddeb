// The Shortcuts, Setup and Home pages on a private X server with a window
// manager: a real Ctrl+Alt+K from the nested server's keyboard recorded by
// the hotkey monitor and shown on the page, and the pages' pixels with and
// without a compositor.

#include "FakeKeyboardLayout.h"
#include "FakeSetupAccess.h"
#include "FakeSystemShortcutList.h"
#include "OuterKeyboard.h"
#include "Prerequisite.h"
#include "QuickItems.h"
#include "Screenshot.h"
#include "SettingsPageWindow.h"
#include "StoreFixture.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "dictation/LiveHotkeyMonitor.h"
#include "dictation/ShortcutRecorder.h"
#include "dictation/SteadyHotkeyClock.h"
#include "kit/KeyNames.h"
#include "kit/WindowPalette.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/X11KeyWatch.h"
#include "settingsui/HomePageModel.h"
#include "settingsui/SetupPageModel.h"
#include "settingsui/ShortcutsPageModel.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives three settings pages end to end, checking both the settings that result and the pixels
// the X server shows. In the recording test a key press travels from the outer display through the
// nested server to the hotkey monitor, on to the recorder, into the store, and back out through
// the page model as chips on a row. The other test clicks through the Setup page, then counts
// accent pixels on the Home page. The tests share the running server through one global pointer,
// while each builds a store of its own, so no saved setting passes from one to the next.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;

namespace {

// X keycodes of the servers' evdev keymap.
constexpr unsigned controlL = 37;
constexpr unsigned altL = 64;
constexpr unsigned keyK = 45;

// Null until runOnPrivateDesktop fills it in through the address that main passes, so it is usable
// only from inside the tests.
test::XServer* g_server = nullptr;

// Pixels of `color` inside the item, as the X server shows them.
int pixelsOf(QQuickWindow* window, QQuickItem* item, const QColor& color, const QString& shotName)
{
    // A new screenshot for each call, so a caller that retries sees the screen as it is now.
    const QImage shot = test::screenshot(shotName);
    const QRect area(test::globalPoint(window, item, QPointF(0, 0)), item->size().toSize());
    int count = 0;
    // QRect::bottom() is top + height - 1, hence the <=: an item 5 high at y 20 covers rows 20 to
    // 24. QImage::pixel needs coordinates inside the image, so the item must lie wholly on the
    // screen.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += (shot.pixel(x, y) & 0xFFFFFF) == (color.rgb() & 0xFFFFFF);
    }
    return count;
}

// The member order matters: the store is opened from the fixture and then referred to, so the
// fixture must be built first and destroyed last.
struct Pages {
    test::StoreFixture stores;
    std::unique_ptr<Store> opened = stores.open();
    Store& store = *opened;
    Preferences& preferences = stores.preferences;

    Pages()
    {
        Settings settings = store.settings();
        // Starting with no custom shortcuts lets the recording test expect exactly one afterwards.
        settings.customShortcuts.clear();
        settings.triggerKey = TriggerKey::rightControl;
        store.setSettings(settings);
    }
};

} // namespace

class TestX11KeysPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml")));
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("needs xdotool (scripts/install-deps)");
        // Static because the layout is installed by address and has to outlive this function. Its
        // code 40 for k is not the X keycode, which is 45 for the key pressed below.
        static test::FakeKeyboardLayout layout({{40, "k"}});
        installKeyboardLayout(&layout);
    }

    // "Record" on the page, then Ctrl+Alt+K on the keyboard: the monitor
    // captures it, the store keeps it and the row shows it.
    void aRealKeyIsRecorded()
    {
        Pages pages;
        // Declared before the monitor, which is handed its address; the recorder's callbacks
        // likewise refer to the monitor, so these locals must keep their order.
        platform::PostedKeys posted;
        LiveHotkeyMonitor monitor(std::make_unique<SteadyHotkeyClock>(),
                                  std::make_unique<platform::X11KeyWatch>(&posted, g_server->display().toLatin1()));
        monitor.triggers = {TriggerKey::rightControl};
        QVERIFY2(monitor.start(), qPrintable(monitor.startError()));
        ShortcutRecorder recorder(pages.store);
        // The recorder reads no keys itself: it passes a completion, which is parked in the
        // monitor until a trigger arrives. A set capture therefore means that a recording is
        // running, and the checks below rely on that.
        recorder.setBeginCapture([&monitor](ShortcutRecorder::Completion completion) {
            monitor.capture = [completion](const std::optional<ShortcutTrigger>& trigger) { completion(trigger); };
            monitor.refresh();
        });
        recorder.setEndCapture([&monitor] {
            monitor.capture = nullptr;
            monitor.refresh();
        });
        test::FakeSystemShortcutList system;
        ShortcutsPageModel model({&pages.store, &recorder, &system, &pages.preferences});
        test::SettingsPageWindow shown(*g_server);
        QVERIFY(shown.show(ShortcutsPageModel::view(), &model));
        shown.window->requestActivate();
        // Mouse buttons are set in the tools that run here.
        QVERIFY(shown.find(QStringLiteral("mouse"))->property("note").toString().contains(QStringLiteral("Solaar or Piper")));

        // The rows are made again whenever the page changes.
        const auto inRow = [&shown](const QString& name) {
            return test::findItem(shown.find(QStringLiteral("action.pasteLast")), name);
        };
        QVERIFY(inRow(QStringLiteral("record")));
        test::clickItem(*g_server, shown.window.get(), inRow(QStringLiteral("record")));
        QTRY_VERIFY_WITH_TIMEOUT(inRow(QStringLiteral("recordingChip")) && inRow(QStringLiteral("recordingChip"))->isVisible(), 20000);
        // The keys must not be pressed before the monitor is capturing, or the recording would
        // miss them.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.capture, 20000);
        // The chip's outline on the screen.
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(shown.window.get(), inRow(QStringLiteral("recordingChip")), WindowPalette::brand(),
                             QStringLiteral("shortcuts-recording")) > 20, 20000);

        // Pressed on the outer display, so the keys reach the nested server as input from its own
        // keyboard.
        test::OuterKeyboard keyboard(g_server->outerDisplay().toLatin1());
        QVERIFY(keyboard.isOpen());
        keyboard.key(controlL, true);
        keyboard.key(altL, true);
        // K is tapped while both modifiers are still down; they are released only afterwards.
        keyboard.tap(keyK);
        keyboard.key(altL, false);
        keyboard.key(controlL, false);
        keyboard.sync();
        // An empty name means the recording has ended, so the store is read only after this.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.recordingForName().isEmpty(), 10000);
        const QList<Shortcut> stored = pages.store.settings().customShortcuts;
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().action, ShortcutAction::pasteLast);
        QCOMPARE(stored.first().trigger.displayName(), QStringLiteral("Ctrl+Alt+K"));
        QTRY_VERIFY_WITH_TIMEOUT(inRow(QStringLiteral("recordingChip")) && !inRow(QStringLiteral("recordingChip"))->isVisible(), 20000);
        // Row 4, counted from zero, is the pasteLast action; a change in the order of the actions
        // moves it.
        QCOMPARE(model.actionRows().at(4).toMap().value("chips").toStringList(), QStringList{"Ctrl+Alt+K"});

        // Hiding the window ends a recording and gives the keyboard back.
        model.record(QStringLiteral("talk"));
        QVERIFY(monitor.capture);
        shown.window->hide();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.recordingForName().isEmpty(), 20000);
        QVERIFY(!monitor.capture);
    }

    // The Setup page's tinted rows and its "Turn on" button, and the Home
    // page's bar of today in the accent, with a compositor and without.
    void setupAndHomeOnScreen()
    {
        Pages pages;
        test::FakeSetupAccess access;
        access.keysOn = true;
        SetupPageModel::Inputs in;
        in.store = &pages.store;
        in.preferences = &pages.preferences;
        in.access = &access;
        bool turnedOn = false;
        // The assignment is also the result: on = true sets turnedOn and returns true. The flag is
        // declared before the model, so it outlives this callback.
        in.setAccessibilityBus = [&](bool on) -> QCoro::Task<bool> { co_return turnedOn = on; };
        SetupPageModel setup(std::move(in));
        test::SettingsPageWindow setupShown(*g_server);
        QVERIFY(setupShown.show(SetupPageModel::view(), &setup));
        QQuickItem* accessibility = setupShown.find(QStringLiteral("setup.accessibility"));
        QVERIFY(accessibility);
        QQuickItem* turnOn = test::findItem(accessibility, QStringLiteral("action"));
        QTRY_VERIFY_WITH_TIMEOUT(turnOn->isVisible(), 20000);
        test::clickItem(*g_server, setupShown.window.get(), turnOn);
        QTRY_VERIFY_WITH_TIMEOUT(turnedOn, 20000);
        // Pixels are read from the screen, not from the window, so the Setup window has to be gone
        // before it can cover the Home page.
        setupShown.window.reset();

        HomePageModel::Inputs homeIn;
        homeIn.store = &pages.store;
        HomePageModel home(std::move(homeIn));
        test::SettingsPageWindow homeShown(*g_server);
        QVERIFY(homeShown.show(HomePageModel::view(), &home));
        QQuickItem* bars = homeShown.find(QStringLiteral("weekBars"));
        QVERIFY(bars);
        // Matched exactly as 0xFF6A2B, so blended pixels at a bar's edge do not count towards the
        // 14.
        const QColor accent(255, 106, 43);
        // The plain screen comes first, since the compositor, once started, runs until it is
        // stopped after the loop.
        for (const bool composited : {false, true}) {
            if (composited)
                QVERIFY(g_server->startCompositor());
            QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(homeShown.window.get(), bars, accent,
                                 composited ? QStringLiteral("home-composited") : QStringLiteral("home")) >= 14, 20000);
        }
        g_server->stopCompositor();
    }
};

// The nested 1024 by 720 screen fits within the outer 1280 by 800 one. Nesting is what gives the
// recording test an outer display to type on.
int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11KeysPages, QGuiApplication>(
        argc, argv, test::DesktopOptions().withScreen(1280, 800).withNested(1024, 720), &g_server);
}

#include "tst_x11keyspages.moc"
