// The dictation pages on a private X server with a window manager: the
// running applications the "Add app…" menus offer, read from the real
// EWMH client list with desktop entries in a temp XDG_DATA_DIRS; the
// Dictionary's add form by keyboard alone; and the Style page's selected
// card read from the screen's pixels with and without a compositor.

#include "MapField.h"
#include "Prerequisite.h"
#include "Screenshot.h"
#include "SettingsPageWindow.h"
#include "StoreFixture.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "kit/DesktopApps.h"
#include "platform/windows/X11WindowList.h"
#include "settingsui/DictionaryPageModel.h"
#include "settingsui/RunningAppChoices.h"
#include "settingsui/StylePageModel.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

void xdotool(const QStringList& arguments)
{
    g_server->run(QStringLiteral("xdotool"), arguments);
}

// Windows of other programs, made on their own connection.
class OtherWindows {
public:
    OtherWindows() : m_display(XOpenDisplay(g_server->display().toLatin1().constData())) {}
    ~OtherWindows()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display; }

    void add(long pid, const char* className, const char* type = nullptr, const char* state = nullptr,
             const char* gtkID = nullptr)
    {
        const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 120, 80, 0, 0, 0);
        XChangeProperty(m_display, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XClassHint hint{const_cast<char*>("instance"), const_cast<char*>(className)};
        XSetClassHint(m_display, window, &hint);
        if (type)
            setAtom(window, "_NET_WM_WINDOW_TYPE", type);
        if (state)
            setAtom(window, "_NET_WM_STATE", state);
        if (gtkID)
            XChangeProperty(m_display, window, atom("_GTK_APPLICATION_ID"), atom("UTF8_STRING"), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(gtkID), int(qstrlen(gtkID)));
        XMapWindow(m_display, window);
        XSync(m_display, False);
    }

private:
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }
    void setAtom(Window window, const char* property, const char* value)
    {
        const Atom atoms[] = {atom(value)};
        XChangeProperty(m_display, window, atom(property), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms), 1);
    }

    Display* m_display;
};

struct Fixture {
    test::StoreFixture files;
    std::unique_ptr<Store> opened = files.open();
    Store& store = *opened;
    Preferences& preferences = files.preferences;
};

// A page window whose items are clicked through the X server.
struct PageWindow : test::SettingsPageWindow {
    PageWindow()
        : test::SettingsPageWindow(*g_server)
    {
    }
};

QStringList names(const QList<AppChoice>& choices)
{
    QStringList out;
    for (const AppChoice& choice : choices)
        out << choice.id + QLatin1Char('=') + choice.name;
    return out;
}

} // namespace

class TestX11DictationPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void addAppListsTheRunningApps();
    void dictionaryByKeyboard();
    void selectedStyleOnScreen();
    void addAppWithNothingOpenSaysSo();

private:
    QTemporaryDir m_apps;
};

void TestX11DictationPages::initTestCase()
{
    for (const char* program : {"xdotool", "xcompmgr"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            VIMSEL_MISSING_PREREQUISITE(QByteArray("needs ") + program + " (scripts/install-deps)");
    }
    const QString folder = m_apps.filePath(QStringLiteral("applications"));
    QVERIFY(QDir().mkpath(folder));
    const auto entry = [&](const QString& id, const QByteArray& body) {
        QFile file(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nExec=true\n" + body);
    };
    entry(QStringLiteral("slack"), "Name=Slack\nStartupWMClass=Slack\n");
    entry(QStringLiteral("org.example.Notes"), "Name=Notes\n");
    entry(QStringLiteral("org.example.Paint"), "Name=Paint Shop\n");
    qputenv("XDG_DATA_DIRS", m_apps.path().toUtf8());
    qputenv("XDG_DATA_HOME", m_apps.filePath(QStringLiteral("none")).toUtf8());
    DesktopApps::forget();
}

// Normal windows of other programs are offered by their entries' names;
// a skip-taskbar window, a dock and our own window never are; Slack is
// left out while a rule holds its macOS id, and that rule styles it.
void TestX11DictationPages::addAppListsTheRunningApps()
{
    OtherWindows others;
    QVERIFY(others.isOpen());
    others.add(1001, "Slack");                                                        // by StartupWMClass
    others.add(1002, "org.example.Notes");                                            // id == WM_CLASS
    others.add(1003, "paint-bin", nullptr, nullptr, "org.example.Paint");             // the toolkit's hint
    others.add(1004, "Skipper", nullptr, "_NET_WM_STATE_SKIP_TASKBAR");
    others.add(1005, "Panel", "_NET_WM_WINDOW_TYPE_DOCK");
    others.add(long(QCoreApplication::applicationPid()), "vimsel");
    platform::X11WindowList windows(g_server->display());
    QVERIFY(windows.available());
    QStringList offered;
    QTRY_VERIFY_WITH_TIMEOUT((offered = names(runningAppChoices(windows, {}))).size() >= 3, 10000);
    QCOMPARE(offered, (QStringList{"org.example.Notes=Notes", "org.example.Paint=Paint Shop", "slack=Slack"}));

    Fixture f;
    StylePageModel style(&f.store, &f.preferences, &windows);
    QCOMPARE(test::mapField(style.appChoices(), QStringLiteral("name")), (QStringList{"Notes", "Paint Shop"}));
    QCOMPARE(f.store.appStyle(QStringLiteral("slack")), WritingStyle::casual);
    style.addRule(QStringLiteral("org.example.Notes"), QStringLiteral("Notes"));
    QCOMPARE(style.appChoices().size(), 1);
}

// Tab from the word to its variants to "Add word"; Return adds, and the
// new word is the first row.
void TestX11DictationPages::dictionaryByKeyboard()
{
    Fixture f;
    DictionaryPageModel model(&f.store);
    PageWindow shown;
    QVERIFY(shown.show(DictionaryPageModel::view(), &model));
    QQuickItem* term = shown.find(QStringLiteral("term"));
    QVERIFY(term);
    QTest::qWait(200);
    shown.click(term);
    QTRY_VERIFY_WITH_TIMEOUT(shown.window->activeFocusItem() && shown.window->activeFocusItem()->objectName() == QLatin1String("line"), 20000);
    xdotool({QStringLiteral("type"), QStringLiteral("Zodudir")});
    QTRY_COMPARE_WITH_TIMEOUT(model.term(), QStringLiteral("Zodudir"), 20000);
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), QStringLiteral("zo dude ear")});
    QTRY_COMPARE_WITH_TIMEOUT(model.soundsLike(), QStringLiteral("zo dude ear"), 20000);
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    QTRY_VERIFY_WITH_TIMEOUT(shown.window->activeFocusItem() == shown.find(QStringLiteral("addWord")), 20000);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(f.store.settings().vocabulary.size(), 1, 20000);
    QCOMPARE(f.store.settings().vocabulary.first().term, QStringLiteral("Zodudir"));
    QCOMPARE(f.store.settings().vocabulary.first().soundsLike, QStringLiteral("zo dude ear"));
    QVERIFY(model.term().isEmpty());
    // Return in the word's field adds too.
    shown.click(term);
    xdotool({QStringLiteral("type"), QStringLiteral("OKRs")});
    QTRY_COMPARE_WITH_TIMEOUT(model.term(), QStringLiteral("OKRs"), 20000);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(f.store.settings().vocabulary.size(), 2, 20000);
    QCOMPARE(f.store.settings().vocabulary.first().term, QStringLiteral("OKRs"));
    QTRY_VERIFY_WITH_TIMEOUT(shown.find(QStringLiteral("words"))->isVisible(), 20000);
    QTest::qWait(300);
    test::screenshot(QStringLiteral("dictionary-added"));
}

// The selected card's outline is the outline accent on the screen, the
// same with a compositor and without one.
void TestX11DictationPages::selectedStyleOnScreen()
{
    Fixture f;
    platform::X11WindowList windows(g_server->display());
    StylePageModel model(&f.store, &f.preferences, &windows);
    PageWindow shown;
    QVERIFY(shown.show(StylePageModel::view(), &model));
    QQuickItem* formal = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((formal = shown.find(QStringLiteral("style-formal"))), 20000);
    shown.click(formal);
    QTRY_COMPARE_WITH_TIMEOUT(f.store.settings().defaultStyle, WritingStyle::formal, 20000);
    // The middle of the left edge: inside the 2-point outline.
    const QPoint edge = shown.global(formal, QPointF(0.5, formal->height() / 2));
    const QPoint casualEdge = shown.global(shown.find(QStringLiteral("style-casual")),
                                           QPointF(0.5, formal->height() / 2));
    const QRgb brand = WindowPalette::brand().rgb() & 0xFFFFFF;
    for (const bool composited : {false, true}) {
        if (composited)
            QVERIFY(g_server->startCompositor());
        QTest::qWait(400);
        const QImage shot = test::screenshot(composited ? QStringLiteral("style-composited") : QStringLiteral("style"));
        QCOMPARE(shot.pixel(edge) & 0xFFFFFF, brand);
        QVERIFY((shot.pixel(casualEdge) & 0xFFFFFF) != brand);
    }
    g_server->stopCompositor();
}

// No other program has a window: "Add app…" opens on one line that says
// so and picks nothing, instead of an empty pop-up.
void TestX11DictationPages::addAppWithNothingOpenSaysSo()
{
    Fixture f;
    platform::X11WindowList windows(g_server->display());
    StylePageModel model(&f.store, &f.preferences, &windows);
    QVERIFY(model.appChoices().isEmpty());
    PageWindow shown;
    QVERIFY(shown.show(StylePageModel::view(), &model));
    QQuickItem* addApp = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((addApp = shown.find(QStringLiteral("addApp"))) && addApp->isVisible(), 20000);
    shown.click(addApp);
    QQuickItem* none = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((none = shown.find(QStringLiteral("noApps"))) && none->isVisible(), 20000);
    QCOMPARE(none->property("text").toString(), QStringLiteral("No apps are open"));
    QVERIFY(!none->isEnabled());
    QVERIFY(none->height() > 10);
    const qsizetype rules = f.store.settings().appStyles.size();
    shown.click(none);
    QCOMPARE(f.store.settings().appStyles.size(), rules);
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11DictationPages, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11dictationpages.moc"
