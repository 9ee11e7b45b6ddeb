#include "FakeCloud.h"
#include "FakeNotchStack.h"
#include "TempDataFolder.h"

#include "app/CrashReports.h"
#include "app/DesktopEntry.h"
#include "app/DesktopSettings.h"
#include "app/MarkItem.h"
#include "app/MenuStatusLineWidget.h"
#include "app/TrayStatusItem.h"
#include "app/views/HomeModel.h"
#include "app/views/ShellWindows.h"
#include "notch/CardStack.h"
#include "notch/NotchCardPanel.h"
#include "notch/api/NotchLife.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "voice/api/TourMusic.h"

#include <QDBusVariant>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidgetAction>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)

using namespace vimsel;

namespace {

MenuInputs inputs()
{
    MenuInputs in;
    in.tapInstalled = true;
    in.settings.triggerKey = TriggerKey::fn;
    in.measure = [](const QString& text, bool) { return text.size() * 7.0; };
    return in;
}

QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QQuickItem* child(QObject* root, const char* name)
{
    return root->findChild<QQuickItem*>(QString::fromLatin1(name));
}

class Music : public TourMusic {
public:
    void setWanted(bool on) override { wanted = on; }
    void stop() override { ++stops; }
    bool wanted = true;
    int stops = 0;
};

} // namespace

class TestViews : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDataFolder> m_data;
    QQmlEngine m_engine;

private Q_SLOTS:
    void initTestCase()
    {
        m_data = std::make_unique<test::TempDataFolder>();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void markKeepsMotionOnSameState()
    {
        MarkItem mark;
        QSignalSpy changed(&mark, &MarkItem::stateChanged);
        mark.setKind(MarkItem::Kind::Thinking);
        const double started = mark.animator().nextChange(0);
        mark.setKind(MarkItem::Kind::Thinking);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(mark.animator().state(), MarkState::thinking());
        QCOMPARE(mark.animator().nextChange(0), started);
        mark.setMarkState(MarkState::working(1, 3));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(mark.animator().animationKeys(), QStringList({"fill"}));
        mark.setStill(true);
        QVERIFY(mark.animator().still());
        QVERIFY(mark.animator().animationKeys().isEmpty());
    }

    void markDrawsInAWindow()
    {
        QQuickWindow window;
        window.resize(80, 80);
        window.setColor(Qt::black);
        auto* mark = new MarkItem(window.contentItem());
        mark->setSize(QSizeF(76, 76));
        mark->setCrop(QRectF(12, 12, 76, 76));
        mark->setColor(Qt::white);
        mark->setStill(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage picture;
        QTRY_VERIFY_WITH_TIMEOUT((picture = window.grabWindow(), !picture.isNull()), 5000);
        // The caret's middle, at design x 76: white.
        QTRY_VERIFY(QColor(window.grabWindow().pixel(76 - 12, 50 - 12)).lightness() > 200);
    }

    void trayMenu()
    {
        TrayStatusItem tray;
        QList<MenuRow> picked;
        tray.buildMenu = [] { return StatusMenuModel::build(inputs()); };
        tray.onPick = [&](const MenuRow& row) { picked << row; };
        tray.rebuild();
        const QList<QAction*> actions = tray.menu().actions();
        auto* status = qobject_cast<QWidgetAction*>(actions.first());
        QVERIFY(status);
        QCOMPARE(status->text(), QStringLiteral("Hold fn to dictate")); // the plain fallback
        QVERIFY(!status->isEnabled());
        const QStringList texts = actionTexts(tray.menu());
        QVERIFY(texts.contains(QStringLiteral("Start hands-free dictation\tDouble-tap fn")));
        QVERIFY(texts.contains(QStringLiteral("Style\tCasual")));

        QAction* paste = actions[texts.indexOf(QStringLiteral("Paste last result"))];
        QVERIFY(!paste->isEnabled());
        QAction* quit = actions.last();
        QCOMPARE(quit->text(), QStringLiteral("Quit Vimsel"));
        QCOMPARE(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

        QMenu* style = actions[texts.indexOf(QStringLiteral("Style\tCasual"))]->menu();
        QVERIFY(style);
        QCOMPARE(actionTexts(*style), QStringList({"Formal", "Casual", "Very casual"}));
        QVERIFY(style->actions()[1]->isChecked());
        style->actions()[0]->trigger();
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked[0].action, MenuAction::pickStyle);
        QCOMPARE(picked[0].represented, QStringLiteral("formal"));

        // Each opening builds the menu anew.
        tray.buildMenu = [] {
            MenuInputs in = inputs();
            in.tapInstalled = false;
            return StatusMenuModel::build(in);
        };
        tray.rebuild();
        QCOMPARE(tray.menu().actions().first()->text(),
                 QStringLiteral("Turn on Accessibility\u2026\tYour keys don't work until you do."));

        tray.setState(OrbMark::MenuBarState::Recording);
        QCOMPARE(tray.icon().toolTip(), QStringLiteral("Vimsel, recording"));
    }

    void statusLineWidget()
    {
        MenuStatusLineWidget line({MenuStatusLine::Part::recordingDot(),
                                   MenuStatusLine::Part::ofText(QStringLiteral("Taking notes \u00b7 4:05"))});
        QVERIFY(line.sizeHint().height() >= 24);
        QCOMPARE(line.accessibleName(), QStringLiteral("Taking notes \u00b7 4:05"));
        line.resize(line.sizeHint());
        const QImage picture = line.grab().toImage();
        // The dot sits 20 points in, vertically centred.
        const QColor dot = picture.pixelColor(23, 5 + (line.height() - 8) / 2);
        QVERIFY2(dot.red() > 200 && dot.green() < 150, qPrintable(dot.name()));

        MenuStatusLineWidget caps({MenuStatusLine::Part::ofKeys({"fn", "\u2303"})});
        QVERIFY(caps.partWidths().first() >= 20.0 + 3 + 20.0); // two caps, each at least 20 wide
    }

    void crashCard()
    {
        QTemporaryDir support;
        test::FakeNotchStack notch;
        test::FakeCloud cloud;
        CrashReports::Dependencies deps;
        deps.cloud = &cloud;
        deps.notch = &notch;
        CrashReports reports(CrashReportFiles(support.path()), deps);
        NotchCardPanel panel(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/CrashReportCard.qml")),
                             {{QStringLiteral("reports"), QVariant::fromValue(&reports)}});
        QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
        QObject* card = panel.card();
        QCOMPARE(child(card, "title")->property("text").toString(), QStringLiteral("Vimsel crashed last time."));
        QCOMPARE(child(card, "kind")->property("text").toString(), QStringLiteral("Crash report"));
        QCOMPARE(child(card, "main")->property("label").toString(), QStringLiteral("Send report"));
        QVERIFY(child(card, "notNow")->isVisible());
        QCOMPARE(panel.width(), 400);
        QVERIFY(panel.height() > 100);

        // While sending: no buttons, no close.
        QFile::remove(support.filePath(QStringLiteral("running")));
        reports.startLife(10); // no panel of its own yet: nothing happens
        QVERIFY(!reports.life());
    }

    void cardStack()
    {
        CardStack::Dependencies deps;
        deps.screens = [] { return ScreenSpace({{QRect(0, 0, 1440, 900), QRect(0, 24, 1440, 876)}}); };
        deps.pointer = [] { return QPointF(5, 890); };
        CardStack stack(deps);
        QWindow first, second, third;
        stack.present(&first, NotchStack::Slot::Notice, QStringLiteral("a"), {}, QSizeF(400, 100));
        stack.present(&second, NotchStack::Slot::Talk, QStringLiteral("b"), {}, QSizeF(300, 50));
        int cleared = 0;
        stack.present(&third, NotchStack::Slot::Notice, QStringLiteral("c"), [&] { ++cleared; }, QSizeF(400, 80));
        QVERIFY(stack.holds(&first) && stack.holds(&third));
        // By slot, then by arrival: Talk, then the two notices.
        QCOMPARE(stack.panels(), (QList<QWindow*>{&second, &first, &third}));
        QList<QRect> places;
        for (const auto& frame : stack.lastPlan().frames)
            places << deps.screens().toYDown(*frame).toRect();
        QCOMPARE(places.size(), 3);
        QCOMPARE(places[0].size(), QSize(300, 50));
        QVERIFY(places[1].top() > places[0].bottom());
        QCOMPARE(places[1].size(), QSize(400, 100));
        QCOMPARE(places[2].size(), QSize(400, 80));

        bool ended = false;
        auto* life = new NotchLife(0.5, [&] { ended = true; }, &stack);
        stack.setLife(&first, life);
        stack.tick();
        QVERIFY(!ended);
        stack.tick();
        QVERIFY(ended);
        stack.clearAll();
        QCOMPARE(cleared, 1);
        stack.dismiss(&first);
        QVERIFY(!stack.holds(&first));
        stack.dismiss(&first); // harmless twice
    }

    void homeModel()
    {
        HomeModel model;
        QList<MenuRow> picked;
        model.buildMenu = [] { return StatusMenuModel::build(inputs()); };
        model.onPick = [&](const MenuRow& row) { picked << row; };
        model.refresh();
        QCOMPARE(model.status(), QStringLiteral("Hold fn to dictate"));
        const QVariantList rows = model.rows();
        int casual = -1;
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap row = rows[i].toMap();
            if (row[QStringLiteral("title")] == QStringLiteral("Casual")) {
                casual = i;
                QCOMPARE(row[QStringLiteral("section")].toString(), QStringLiteral("Style"));
                QVERIFY(row[QStringLiteral("checked")].toBool());
            }
        }
        QVERIFY(casual >= 0);
        model.pick(casual);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked[0].represented, QStringLiteral("casual"));
        model.pick(9999);
        QCOMPARE(picked.size(), 1);
    }

    void windows()
    {
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
        preferences.setString(QString::fromLatin1(ShellWindows::settingsFrameKey), QStringLiteral("10 20 300 200"));
        SettingsNavigation navigation;
        Music music;
        QList<bool> policy;
        ShellWindows::Inputs in;
        in.engine = &m_engine;
        in.navigation = &navigation;
        in.preferences = &preferences;
        in.tourMusic = &music;
        in.setRegular = [&](bool regular) { policy << regular; };
        ShellWindows windows(in);

        windows.showSettings(SettingsNavigation::Tab::permissions);
        QQuickWindow* settings = windows.window(WindowHost::Window::settings);
        QVERIFY(settings);
        QCOMPARE(settings->title(), QStringLiteral("Settings"));
        // The saved frame, never below the minimum size.
        QCOMPARE(settings->size(), QSize(780, 480));
        QCOMPARE(settings->color(), QColor(251, 251, 248));
        QCOMPARE(child(settings, "heading")->property("text").toString(), QStringLiteral("Permissions"));
        windows.showSettings(SettingsNavigation::Tab::history);
        QCOMPARE(windows.window(WindowHost::Window::settings), settings);
        QCOMPARE(child(settings, "heading")->property("text").toString(), QStringLiteral("History"));
        QCOMPARE(policy, QList<bool>({true, true}));

        windows.showFileTranscription();
        QVERIFY(windows.isVisible(WindowHost::Window::fileTranscription));
        settings->close();
        QCOMPARE(policy.size(), 3); // the file window is still up
        windows.window(WindowHost::Window::fileTranscription)->close();
        QCOMPARE(policy.last(), false);
        QVERIFY(preferences.stringValue(QString::fromLatin1(ShellWindows::settingsFrameKey)).endsWith("780 480"));

        // The welcome window is built anew each time; closing it stops the music.
        windows.showWelcome();
        QQuickWindow* welcome = windows.window(WindowHost::Window::welcome);
        QVERIFY(welcome);
        QCOMPARE(welcome->title(), QStringLiteral("Welcome to Vimsel"));
        QCOMPARE(welcome->size(), QSize(800, 640));
        DiagnosticLog::shared().flush();
        QFile log(DiagnosticLog::shared().filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("welcome: window shown on a "));
        windows.showWelcome();
        QVERIFY(windows.window(WindowHost::Window::welcome) != welcome);
        QCOMPARE(music.stops, 1);
        QVERIFY(!music.wanted);

        // With "showInDock" on, closing the last window keeps the taskbar entry.
        preferences.setBool(QStringLiteral("showInDock"), true);
        policy.clear();
        windows.window(WindowHost::Window::welcome)->close();
        QVERIFY(policy.isEmpty());
    }

    void desktopValues()
    {
        QVERIFY(DesktopSettings::darkFromColorScheme(QVariant::fromValue(QDBusVariant(uint(1)))));
        QVERIFY(!DesktopSettings::darkFromColorScheme(QVariant(uint(2))));
        QVERIFY(!DesktopSettings::darkFromColorScheme(QVariant(QStringLiteral("dark"))));
        QVERIFY(DesktopSettings::reduceMotionFromAnimations(QVariant(false)));
        QVERIFY(!DesktopSettings::reduceMotionFromAnimations(QVariant(true)));
        QVERIFY(!DesktopSettings::reduceMotionFromAnimations(QVariant()));

        const QString entry = DesktopEntry::contents(QStringLiteral("/opt/my apps/vim\"sel"));
        QVERIFY(entry.contains(QStringLiteral("Exec=\"/opt/my apps/vim\\\"sel\" %u\n")));
        QVERIFY(entry.contains(QStringLiteral("MimeType=x-scheme-handler/vimsel;\n")));
    }
};

QTEST_MAIN(TestViews)
#include "tst_views.moc"
