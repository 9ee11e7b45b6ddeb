/*
 * Drives the app's visible parts and checks what they show: the mark, the tray menu and its ink,
 * the notch cards, the home window, the settings and welcome windows, and the desktop entry and
 * icon files. The tests share one QML engine, one fake cloud and one temporary data folder,
 * prepared in initTestCase; preferences are made afresh in the tests that need them. Menu texts
 * come from StatusMenuModel::build over the inputs() helper, so the tray and the home window are
 * checked against the same values. Window tests hand ShellWindows callbacks that record its
 * requests, then compare the records.
 */
#include "FakeCloud.h"
#include "NotchCardFit.h"
#include "FakeNotchStack.h"
#include "FakeFileTrash.h"
#include "FakeTourMusic.h"
#include "FakeTrayHost.h"
#include "LogTail.h"
#include "QuickItems.h"
#include "TempDataFolder.h"
#include "TestPaths.h"

#include "app/AppIcons.h"
#include "app/CrashReports.h"
#include "app/DesktopEntry.h"
#include "app/MenuStatusLineWidget.h"
#include "app/QmlPlugins.h"
#include "app/TrayInk.h"
#include "app/TrayStatusItem.h"
#include "app/views/HomeModel.h"
#include "app/views/HomeWindowPanel.h"
#include "app/views/ShellWindows.h"
#include "app/views/WindowLook.h"
#include "kit/mark/MarkItem.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchLife.h"
#include "notch/CardStack.h"
#include "onboarding/WelcomeFlow.h"
#include "platform/desktop/PortalDesktopAppearance.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDBusVariant>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QAccessible>
#include <QTest>
#include <QWidgetAction>

#include <memory>

using namespace vimsel;

namespace {

// The common ground of the menu tests. A test that needs another menu takes this value and changes
// the fields it is about, as trayMenu does with tapInstalled.
MenuInputs inputs()
{
    MenuInputs in;
    in.tapInstalled = true;
    // The expected texts name this key Right Ctrl, as in "Hold Right Ctrl to dictate".
    in.settings.triggerKey = TriggerKey::fn;
    // A flat 7 per character keeps the measured widths independent of the fonts installed: "Style"
    // is 35 wide.
    in.measure = [](const QString& text, bool) { return text.size() * 7.0; };
    return in;
}

// Separators keep their place as "-", so an index into this list is also an index into
// menu.actions(). trayMenu relies on that to get from a text to its action.
QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Searches by objectName down the QObject tree, which is not the visual tree, and gives null when
// nothing matches. Callers that read a property straight from the result need the item to be
// there.
QQuickItem* child(QObject* root, const char* name)
{
    return root->findChild<QQuickItem*>(QString::fromLatin1(name));
}

} // namespace

class TestViews : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDataFolder> m_data;
    // Members go in reverse order, so the data folder declared above outlives the engine and the
    // cloud.
    QQmlEngine m_engine;
    test::FakeCloud m_cloud;
    // The welcome flows are given the address of this function slot, so it has to stay in place
    // while a flow made by welcomeFlows() is alive.
    std::function<void(QString)> m_heard;

    // What the shell's windows are made from, over preferences of their own.
    struct Shell {
        // Declared first because the path of the preferences file is taken from it while the
        // object is being built; it is also removed last.
        QTemporaryDir folder;
        Preferences preferences{folder.filePath(QStringLiteral("preferences.conf"))};
        SettingsNavigation navigation;
        test::FakeTourMusic music;
        // Hands out pointers into this Shell, so the Shell must be declared before the
        // ShellWindows made from it and outlive them. Callers add further callbacks to the
        // returned value.
        ShellWindows::Inputs inputs(QQmlEngine& engine)
        {
            ShellWindows::Inputs in;
            in.engine = &engine;
            in.navigation = &navigation;
            in.preferences = &preferences;
            in.tourMusic = &music;
            return in;
        }
    };

    // The welcome windows' flows, signed in.
    std::function<std::unique_ptr<OnboardingFlow>()> welcomeFlows()
    {
        // Set on the shared cloud when the factory is asked for, not when a flow is made, and
        // nothing here takes it back: tests that run later find the cloud signed in.
        m_cloud.token = QStringLiteral("tok");
        // Makes a new flow on each call and gives it away to the caller. It captures the test
        // object, whose cloud and slot the flow goes on using.
        return [this]() -> std::unique_ptr<OnboardingFlow> {
            WelcomeFlow::Services services;
            services.cloud = &m_cloud;
            services.interview.heard = HeardWordsSlot(&m_heard);
            return std::make_unique<WelcomeFlow>(services);
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_data = std::make_unique<test::TempDataFolder>();
        // The app's QML modules sit in the program's resources below this folder, as the address
        // in crashCard shows. The engine needs the path before the first window or card is loaded.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void markKeepsMotionOnSameState()
    {
        MarkItem mark;
        QSignalSpy changed(&mark, &MarkItem::stateChanged);
        mark.setKind(MarkItem::Kind::Thinking);
        // Taken before the second, identical setKind. If setting the same kind restarted the
        // motion, its schedule would begin afresh; the equal value further down shows that it was
        // left alone.
        const double started = mark.animator().nextChange(0);
        mark.setKind(MarkItem::Kind::Thinking);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(mark.animator().state(), MarkState::thinking());
        QCOMPARE(mark.animator().nextChange(0), started);
        // A state that does differ counts as a change: the signal count goes from 1 to 2, and the
        // thinking motion gives way to the fill alone.
        mark.setMarkState(MarkState::working(1, 3));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(mark.animator().animationKeys(), QStringList({"fill"}));
        // Standing still has to remove the running animations too, so the fill key seen just above
        // must be gone.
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
        // The crop and the item are both 76 wide, so one design unit is one pixel and a design
        // point moves by 12 on each axis: (76, 50) is read at pixel (64, 38), given a device pixel
        // ratio of 1.
        mark->setCrop(QRectF(12, 12, 76, 76));
        mark->setColor(Qt::white);
        mark->setStill(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QImage picture;
        // The comma expression grabs anew on each round. An exposed window may still have no
        // finished frame, so an empty picture is a reason to try again and not yet a failure.
        QTRY_VERIFY_WITH_TIMEOUT((picture = window.grabWindow(), !picture.isNull()), 5000);
        // The caret's middle, at design x 76: white.
        QTRY_VERIFY_WITH_TIMEOUT(QColor(window.grabWindow().pixel(76 - 12, 50 - 12)).lightness() > 200, 20000);
    }

    void trayMenu()
    {
        TrayStatusItem tray;
        QList<MenuRow> picked;
        // Has to be set before rebuild(), which calls it to get the rows.
        tray.buildMenu = [] { return StatusMenuModel::build(inputs()); };
        tray.onPick = [&](const MenuRow& row) { picked << row; };
        tray.rebuild();
        const QList<QAction*> actions = tray.menu().actions();
        // The first entry is a widget inside an action, so that the status line can be drawn in
        // parts. The action still carries plain text, and it is disabled because it is there to be
        // read, not picked.
        auto* status = qobject_cast<QWidgetAction*>(actions.first());
        QVERIFY(status);
        QCOMPARE(status->text(), QStringLiteral("Hold Right Ctrl to dictate")); // the plain fallback
        QVERIFY(!status->isEnabled());
        // QMenu shows what follows a tab in the shortcut column, so an entry's title and its
        // detail arrive here as one text: "Style" and "Casual".
        const QStringList texts = actionTexts(tray.menu());
        QVERIFY(texts.contains(QStringLiteral("Start hands-free dictation\tDouble-tap Right Ctrl")));
        QVERIFY(texts.contains(QStringLiteral("Style\tCasual")));

        // The paste chord in the key names of the rest of the app.
        QAction* paste = actions[texts.indexOf(QStringLiteral("Paste last result\tCtrl+Super+V"))];
        QVERIFY(!paste->isEnabled());
        QAction* quit = actions.last();
        QCOMPARE(quit->text(), QStringLiteral("Quit Vimsel"));
        QCOMPARE(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

        QMenu* style = actions[texts.indexOf(QStringLiteral("Style\tCasual"))]->menu();
        QVERIFY(style);
        QCOMPARE(actionTexts(*style), QStringList({"Formal", "Casual", "Very casual"}));
        // inputs() sets no style, so this row, the second of the three, is checked by default.
        QVERIFY(style->actions()[1]->isChecked());
        // The pick reports the stored value "formal" and not the title "Formal", so the code
        // behind onPick does not depend on the wording of the menu.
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
        // The actions and the submenu fetched above belong to the menu as it was before this call,
        // so nothing below reads them again.
        tray.rebuild();
        QCOMPARE(tray.menu().actions().first()->text(),
                 QStringLiteral("Turn on Accessibility\u2026\tYour keys don't work until you do."));

        // A change of state reaches the tooltip without another rebuild().
        tray.setState(OrbMark::MenuBarState::Recording);
        QCOMPARE(tray.icon().toolTip(), QStringLiteral("Vimsel, recording"));
    }

    void trayInk_data()
    {
        // Two questions in one table: where the ink comes from, and whether the icon goes by name.
        // A published colour beats the palette, so 250 wins over the dark 30. A recolouring tray
        // still gets the palette's ink and differs in the symbolic flag.
        QTest::addColumn<bool>("recolours");
        QTest::addColumn<QColor>("published"); // invalid: the tray publishes none
        QTest::addColumn<QColor>("paletteText");
        QTest::addColumn<bool>("symbolic");
        QTest::addColumn<QColor>("ink");
        const QColor dark(30, 30, 34);
        const QColor light(236, 236, 240);
        QTest::newRow("light palette") << false << QColor() << dark << false << dark;
        QTest::newRow("dark palette") << false << QColor() << light << false << light;
        QTest::newRow("panel colour wins") << false << QColor(250, 250, 250) << dark << false << QColor(250, 250, 250);
        QTest::newRow("recolouring tray") << true << QColor() << light << true << light;
    }

    void trayInk()
    {
        QFETCH(bool, recolours);
        QFETCH(QColor, published);
        QFETCH(QColor, paletteText);
        QFETCH(bool, symbolic);
        QFETCH(QColor, ink);
        test::FakeTrayHost host;
        host.recolours = recolours;
        // An invalid colour in the table stands for a tray that publishes none, so the host's
        // field is then left as it was made.
        if (published.isValid())
            host.colour = published;
        QPalette palette;
        palette.setColor(QPalette::WindowText, paletteText);
        const TrayInk chosen = TrayInk::choose(host, palette);
        QCOMPARE(chosen.symbolic, symbolic);
        QCOMPARE(chosen.colour, ink);

        // The tray draws the state in that ink, or names the symbolic icon.
        TrayStatusItem tray({}, [chosen] { return chosen; });
        tray.setState(OrbMark::MenuBarState::Ready);
        const QIcon icon = tray.icon().icon();
        // An icon drawn by the app itself has no theme name. The symbolic row goes on to the pixel
        // checks as well, so a named icon must also carry a picture in the ink.
        QCOMPARE(icon.name(), symbolic ? QStringLiteral("vimsel-ready-symbolic") : QString());
        // At 72 pixels one unit is 4 pixels wide: a margin of 1, then the 20-wide grid scaled by
        // 0.8 to 16, then a margin of 1, 18 in all. Grid point (16.8, 10) therefore lands at (1 +
        // 13.44) * 4 = 57 and (1 + 8) * 4 = 36, half of 72.
        const QImage picture = icon.pixmap(QSize(72, 72)).toImage();
        // The caret at grid x 16.8, halfway down.
        const QColor caret = picture.pixelColor(int((1 + 16.8 * 0.8) * 4), int((1 + 10 * 0.8) * 4));
        QCOMPARE(caret.rgb(), ink.rgb());
        QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    }

    void statusLineWidget()
    {
        MenuStatusLineWidget line({MenuStatusLine::Part::recordingDot(),
                                   MenuStatusLine::Part::ofText(QStringLiteral("Taking notes \u00b7 4:05"))});
        QVERIFY(line.sizeHint().height() >= 24);
        // The dot has no words of its own, so the name a screen reader gets is just the text part.
        QCOMPARE(line.accessibleName(), QStringLiteral("Taking notes \u00b7 4:05"));
        line.resize(line.sizeHint());
        const QImage picture = line.grab().toImage();
        // The dot sits 20 points in, vertically centred.
        const QColor dot = picture.pixelColor(23, 5 + (line.height() - 8) / 2);
        QVERIFY2(dot.red() > 200 && dot.green() < 150, qPrintable(dot.name()));

        MenuStatusLineWidget caps({MenuStatusLine::Part::ofKeys({"Ctrl", "Alt"})});
        // Both keys belong to one part, so the first width has to cover the two caps and the gap
        // of 3 between them: at least 43.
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
        // The card reads from reports, and reports uses the two fakes by pointer. Declared in this
        // order, each goes after those that use it.
        CrashReports reports(CrashReportFiles(support.path()), deps);
        NotchCardPanel panel(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/CrashReportCard.qml")),
                             {{QStringLiteral("reports"), QVariant::fromValue(&reports)}});
        // Looked at before the card is used: a card that did not load has no items, and the
        // lookups below read from what they find without a check.
        QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
        QObject* card = panel.card();
        QCOMPARE(child(card, "title")->property("text").toString(), QStringLiteral("Vimsel crashed last time."));
        QCOMPARE(child(card, "kind")->property("text").toString(), QStringLiteral("CRASH REPORT"));
        QCOMPARE(child(card, "main")->property("text").toString(), QStringLiteral("Send report"));
        QVERIFY(child(card, "notNow")->isVisible());
        QCOMPARE(panel.width(), 400);
        QVERIFY(panel.height() > 100);
        test::verifyPanelFitsItsCard(panel);

        // While sending: no buttons, no close.
        QFile::remove(support.filePath(QStringLiteral("running")));
        reports.startLife(10); // no panel of its own yet: nothing happens
        QVERIFY(!reports.life());
    }

    void cardStack()
    {
        CardStack::Dependencies deps;
        // One screen of 1440 by 900 whose top 24 rows are taken, which leaves 876 for the cards.
        deps.screens = [] { return ScreenSpace({{QRect(0, 0, 1440, 900), QRect(0, 24, 1440, 876)}}); };
        deps.pointer = [] { return QPointF(5, 890); };
        CardStack stack(deps);
        QWindow first, second, third;
        // A notice arrives before the talk panel on purpose, so that sorting by slot and sorting
        // by arrival give different results.
        stack.present(&first, NotchStack::Slot::Notice, QStringLiteral("a"), {}, QSizeF(400, 100));
        stack.present(&second, NotchStack::Slot::Talk, QStringLiteral("b"), {}, QSizeF(300, 50));
        int cleared = 0;
        stack.present(&third, NotchStack::Slot::Notice, QStringLiteral("c"), [&] { ++cleared; }, QSizeF(400, 80));
        QVERIFY(stack.holds(&first) && stack.holds(&third));
        // By slot, then by arrival: Talk, then the two notices.
        QCOMPARE(stack.panels(), (QList<QWindow*>{&second, &first, &third}));
        QList<QRect> places;
        // The dereference counts on a frame for each panel. The heights of 50, 100 and 80 make
        // 230, which fits the screen with room to spare. The frames are turned to y-down, so a
        // larger top means lower on the screen.
        for (const auto& frame : stack.lastPlan().frames)
            places << deps.screens().toYDown(*frame).toRect();
        QCOMPARE(places.size(), 3);
        QCOMPARE(places[0].size(), QSize(300, 50));
        QVERIFY(places[1].top() > places[0].bottom());
        QCOMPARE(places[1].size(), QSize(400, 100));
        QCOMPARE(places[2].size(), QSize(400, 80));

        bool ended = false;
        // A life of 0.5 survives the first tick and ends on the second. The test calls tick()
        // itself, so no real time passes.
        auto* life = new NotchLife(0.5, [&] { ended = true; }, &stack);
        stack.setLife(&first, life);
        stack.tick();
        QVERIFY(!ended);
        stack.tick();
        QVERIFY(ended);
        // Runs the callbacks handed to present(). The third panel is the one that came with one,
        // hence a count of 1.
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
        QCOMPARE(model.status(), QStringLiteral("Hold Right Ctrl to dictate"));
        // The submenu is flattened here: the styles are rows of their own, with the submenu's
        // title as their section. A row's position in this list is the number pick() takes.
        const QVariantList rows = model.rows();
        // Stays -1 when no such row exists, which the check after the loop turns into a failure
        // before pick() is called.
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
        // An index past the end is ignored: no pick is reported and the count stays at 1.
        model.pick(9999);
        QCOMPARE(picked.size(), 1);
    }

    void windows()
    {
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
        // The frame is stored as left, top, width and height. Its 300 by 200 is smaller than the
        // window may be, so the window must open at 780 by 480.
        preferences.setString(QString::fromLatin1(ShellWindows::settingsFrameKey), QStringLiteral("10 20 300 200"));
        SettingsNavigation navigation;
        test::FakeTourMusic music;
        QList<bool> policy;
        ShellWindows::Inputs in;
        in.engine = &m_engine;
        in.navigation = &navigation;
        in.preferences = &preferences;
        in.tourMusic = &music;
        in.makeOnboardingFlow = welcomeFlows();
        in.setRegular = [&](bool regular) { policy << regular; };
        ShellWindows windows(in);

        windows.showSettings(SettingsNavigation::Tab::permissions);
        QQuickWindow* settings = windows.window(WindowHost::Window::settings);
        QVERIFY(settings);
        QCOMPARE(settings->title(), QStringLiteral("Settings"));
        // The saved frame, never below the minimum size.
        QCOMPARE(settings->size(), QSize(780, 480));
        QCOMPARE(settings->color(), QColor(251, 251, 248));
        QTRY_COMPARE_WITH_TIMEOUT(child(settings, "heading")->property("text").toString(), QStringLiteral("Setup"), 20000);
        // Settings is already open, so the second call changes the page inside the same window and
        // must not build another.
        windows.showSettings(SettingsNavigation::Tab::history);
        QCOMPARE(windows.window(WindowHost::Window::settings), settings);
        QTRY_COMPARE_WITH_TIMEOUT(child(settings, "heading")->property("text").toString(), QStringLiteral("History"), 20000);
        // One entry for each of the two calls of showSettings, even though the second found the
        // window open.
        QCOMPARE(policy, QList<bool>({true, true}));

        windows.showFileTranscription();
        QVERIFY(windows.isVisible(WindowHost::Window::fileTranscription));
        settings->close();
        // The file window added the third entry. Closing Settings adds none; the false comes when
        // the last window closes, as the next lines check.
        QCOMPARE(policy.size(), 3); // the file window is still up
        windows.window(WindowHost::Window::fileTranscription)->close();
        QCOMPARE(policy.last(), false);
        // Closing Settings stored its frame, now with the enlarged size in place of the 300 by 200
        // put in at the start.
        QVERIFY(preferences.stringValue(QString::fromLatin1(ShellWindows::settingsFrameKey)).endsWith("780 480"));

        // The welcome window is built anew each time; closing it stops the music.
        windows.showWelcome();
        QQuickWindow* welcome = windows.window(WindowHost::Window::welcome);
        QVERIFY(welcome);
        QCOMPARE(welcome->title(), QStringLiteral("Welcome to Vimsel"));
        QCOMPARE(welcome->size(), QSize(800, 640));
        // The log is read back from its file, so what is still waiting to be written has to go out
        // first.
        DiagnosticLog::shared().flush();
        QFile log(DiagnosticLog::shared().filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("welcome: window shown on a "));
        windows.showWelcome();
        // The old window may be on its way out by now, so its pointer is compared and no longer
        // read from.
        QVERIFY(windows.window(WindowHost::Window::welcome) != welcome);
        // The music was stopped once, by the replacement of the first welcome window; the second
        // is still open.
        QCOMPARE(music.stops, 1);
        QVERIFY(!music.wanted);

        // With "showInDock" on, closing the last window keeps the taskbar entry.
        preferences.setBool(QStringLiteral("showInDock"), true);
        policy.clear();
        windows.window(WindowHost::Window::welcome)->close();
        // The list was emptied just before, so not even a false was sent and the app keeps its
        // entry.
        QVERIFY(policy.isEmpty());
    }

    // A saved frame of any size or place brings the window up on the
    // screen, within it and never below its minimum size; one that does
    // not read gives the default frame.
    void aSavedFrameStaysOnTheScreen_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QRect>("frame"); // in the screen's free area; a null one: the default size anywhere
        // Expected places are counted from the corner of the free area, not of the screen: with a
        // panel of 30 rows on top, a saved "10 20" means 10 across and 50 down.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("as saved") << "10 20 780 500" << QRect(area.topLeft() + QPoint(10, 20), QSize(780, 500));
        QTest::newRow("larger than the screen") << "0 0 99999 99999" << area;
        QTest::newRow("off the screen") << "-9000 -9000 780 480" << QRect(area.topLeft(), QSize(780, 480));
        // QRect's bottomRight() is the last pixel inside the rectangle, hence 779 and 479. In an
        // area 1440 wide starting at 0 it is 1439, the window starts at 660, and 660 + 780 ends
        // exactly at the edge.
        QTest::newRow("past the far corner") << "2000000 2000000 780 480"
                                             << QRect(area.bottomRight() - QPoint(779, 479), QSize(780, 480));
        // The place is usable and is kept; the size alone is raised to the minimum.
        QTest::newRow("negative size") << "10 20 -5 -5" << QRect(area.topLeft() + QPoint(10, 20), QSize(780, 480));
        // The width does not fit a 32-bit integer. One number that cannot be read discards the
        // whole frame, including the three good ones.
        QTest::newRow("numbers out of range") << "0 0 99999999999 480" << QRect();
        QTest::newRow("not numbers") << "a b c d" << QRect();
        QTest::newRow("too few") << "10 20 800" << QRect();
    }

    void aSavedFrameStaysOnTheScreen()
    {
        QFETCH(QString, saved);
        QFETCH(QRect, frame);
        Shell shell;
        // Stored before the window exists, because the frame is used when showSettings builds it.
        shell.preferences.setString(QString::fromLatin1(ShellWindows::settingsFrameKey), saved);
        ShellWindows windows(shell.inputs(m_engine));
        windows.showSettings(SettingsNavigation::Tab::general);
        QQuickWindow* settings = windows.window(WindowHost::Window::settings);
        QVERIFY(settings);
        // The default place is left open, so just the size is compared: 820 by 640, cut on each
        // axis to what the screen has free.
        if (frame.isNull()) {
            QCOMPARE(settings->size(), QSize(820, 640).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()));
            return;
        }
        // The position may differ from the saved one by up to the window manager's border. With a
        // title bar 30 high and a left border of 4, an offset from (0, 0) to (4, 30) passes.
        QCOMPARE(settings->size(), frame.size());
        // Where the platform puts it, its frame kept on the screen too.
        const QMargins margins = settings->frameMargins();
        const QPoint off = settings->position() - frame.topLeft();
        QVERIFY2(off.x() >= 0 && off.x() <= margins.left() && off.y() >= 0 && off.y() <= margins.top(),
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

    // A welcome window replaced by a new one, and the new one closed and
    // gone with its windows: each flow stays until its window has gone, so
    // no binding of a window reads a flow that is no more.
    void theWelcomeFlowOutlivesItsWindow()
    {
        // The engine reports a binding that reads a destroyed object as a warning, which would
        // otherwise pass unnoticed. This makes such a warning fail the test, so it has to be set
        // before the first window is built.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot read property|TypeError|of null")));
        Shell shell;
        ShellWindows::Inputs in = shell.inputs(m_engine);
        in.makeOnboardingFlow = welcomeFlows();
        // Held by pointer so that the test can destroy the windows halfway and still look at what
        // is left.
        auto windows = std::make_unique<ShellWindows>(in);
        windows->showWelcome();
        // A QPointer turns null when its object is destroyed, which is how the test sees that a
        // window has really gone and not merely been hidden.
        QPointer<QQuickWindow> first = windows->window(WindowHost::Window::welcome);
        QVERIFY(first);
        // Waits until the window is really on the screen, so that its bindings are live when the
        // flow is replaced under it.
        QTRY_VERIFY_WITH_TIMEOUT(first->isExposed(), 20000);
        windows->showWelcome();
        // The replaced window goes later, from the event loop, which the waiting macro keeps
        // running.
        QTRY_VERIFY_WITH_TIMEOUT(!first, 20000);
        QPointer<QQuickWindow> second = windows->window(WindowHost::Window::welcome);
        QVERIFY(second);
        QTRY_VERIFY_WITH_TIMEOUT(second->isExposed(), 20000);
        second->close();
        QTRY_VERIFY_WITH_TIMEOUT(!second->isVisible(), 20000);
        windows.reset();
        // No event loop runs between the reset and this line, so the window must be gone as soon
        // as its owner is.
        QVERIFY(!second);
        // Carries out the deletions still pending while the warnings are being watched, so that a
        // late one counts against this test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Quitting with Settings open: the windows go without running their
    // close handling on a half-destroyed window.
    void windowsGoWithoutCloseHandling()
    {
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
        SettingsNavigation navigation;
        test::FakeTourMusic music;
        QList<bool> policy;
        ShellWindows::Inputs in;
        in.engine = &m_engine;
        in.navigation = &navigation;
        in.preferences = &preferences;
        in.tourMusic = &music;
        in.makeOnboardingFlow = welcomeFlows();
        in.setRegular = [&](bool regular) { policy << regular; };
        auto windows = std::make_unique<ShellWindows>(in);
        windows->showSettings(SettingsNavigation::Tab::account);
        windows->showFileTranscription();
        QVERIFY(windows->isVisible(WindowHost::Window::settings));
        windows.reset();
        // Two entries for the two windows shown. A false at the end would mean that the close
        // handling had run.
        QCOMPARE(policy, QList<bool>({true, true}));
        QCOMPARE(music.stops, 0);
        // The frame is kept all the same, although no window was closed by hand.
        QVERIFY(!preferences.stringValue(QString::fromLatin1(ShellWindows::settingsFrameKey)).isEmpty());
    }

    // The shell: the sidebar 200 wide beside a page at least 560 wide, the
    // page table's page made afresh with its model on each visit, the
    // placeholder elsewhere, the account card to Account, one window.
    void settingsShell()
    {
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
        SettingsNavigation navigation;
        test::FakeTourMusic music;
        QList<QPointer<QObject>> models;
        ShellWindows::Inputs in;
        in.engine = &m_engine;
        in.navigation = &navigation;
        in.preferences = &preferences;
        in.tourMusic = &music;
        in.makeOnboardingFlow = welcomeFlows();
        in.settingsPages.add(SettingsNavigation::Tab::general,
                             {QUrl::fromLocalFile(vimsel::test::projectFile(QStringLiteral("tests/app/SheetPage.qml"))), [&models] {
                                  // The factory runs once per visit. The model is noted in a
                                  // QPointer before ownership passes to the caller, so the list
                                  // shows both how many were made and which of them are still
                                  // alive.
                                  auto model = std::make_unique<QObject>();
                                  models << model.get();
                                  return model;
                              }});
        ShellWindows windows(in);
        windows.showSettings(SettingsNavigation::Tab::general);
        QQuickWindow* settings = windows.window(WindowHost::Window::settings);
        QVERIFY(settings);
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QQuickItem* sidebar = test::findItem(settings->contentItem(), QStringLiteral("sidebar"));
        QQuickItem* page = test::findItem(settings->contentItem(), QStringLiteral("page"));
        QCOMPARE(sidebar->width(), 200.0);
        // The rest of the window, 820 wide where the screen holds it.
        QCOMPARE(page->width(), settings->width() - 200.0);
        settings->resize(780, 480);
        // 780 less the sidebar's 200 leaves 580, above the 560 a page needs. The layout follows
        // the resize a little later, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(page->width(), 580.0, 20000);
        QVERIFY(page->width() >= 560);
        QCOMPARE(sidebar->width(), 200.0);
        // The page of the table, with the model made for this visit.
        QTRY_VERIFY_WITH_TIMEOUT(test::findItem(settings->contentItem(), QStringLiteral("ask")), 20000);
        // The page area exposes the loaded page as its item property. It is read again after each
        // change of tab, since the former page does not survive the visit.
        QQuickItem* first = page->property("item").value<QQuickItem*>();
        QCOMPARE(first->property("model").value<QObject*>(), models.value(0).data());
        // Typed text goes with the visit.
        QQuickItem* field = test::findItem(first, QStringLiteral("line"));
        field->setProperty("text", QStringLiteral("half typed"));
        navigation.setTab(SettingsNavigation::Tab::style);
        QTRY_COMPARE_WITH_TIMEOUT(child(settings, "heading")->property("text").toString(), QStringLiteral("Style"), 20000);
        // The Style tab was not added to the page table above, so it shows the placeholder under
        // its own heading.
        QCOMPARE(child(settings, "text")->property("text").toString(), QStringLiteral("This page isn't available yet."));
        navigation.setTab(SettingsNavigation::Tab::general);
        QTRY_VERIFY_WITH_TIMEOUT(test::findItem(settings->contentItem(), QStringLiteral("ask")), 20000);
        QQuickItem* again = page->property("item").value<QQuickItem*>();
        // Returning to the tab called the factory a second time, and the new page must hold the
        // second model, not the first.
        QCOMPARE(models.size(), 2);
        QCOMPARE(again->property("model").value<QObject*>(), models.value(1).data());
        QCOMPARE(test::findItem(again, QStringLiteral("line"))->property("text").toString(), QString());
        // The first model goes together with its page, and that may take a turn of the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(!models.first(), 20000);
        // The account card opens Account; asking again reuses the window.
        QQuickItem* card = test::findItem(settings->contentItem(), QStringLiteral("accountCard"));
        // A real click, halfway across the card and 20 down from its top. mapToScene turns that
        // point into the window's coordinates, which mouseClick expects.
        QTest::mouseClick(settings, Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, 20)).toPoint());
        QCOMPARE(navigation.tab(), SettingsNavigation::Tab::account);
        QTRY_COMPARE_WITH_TIMEOUT(child(settings, "heading")->property("text").toString(), QStringLiteral("Account"), 20000);
        windows.showSettings(SettingsNavigation::Tab::permissions);
        QCOMPARE(windows.window(WindowHost::Window::settings), settings);
        QTRY_COMPARE_WITH_TIMEOUT(child(settings, "heading")->property("text").toString(), QStringLiteral("Setup"), 20000);
    }

    void windowKeys()
    {
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
        SettingsNavigation navigation;
        test::FakeTourMusic music;
        int quits = 0;
        ShellWindows::Inputs in;
        in.engine = &m_engine;
        in.navigation = &navigation;
        in.preferences = &preferences;
        in.tourMusic = &music;
        in.makeOnboardingFlow = welcomeFlows();
        // Counts instead of quitting, so the test can go on after Ctrl+Q.
        in.quit = [&] { ++quits; };
        ShellWindows windows(in);

        windows.showFileTranscription();
        QQuickWindow* file = windows.window(WindowHost::Window::fileTranscription);
        // Shortcuts work in the active window, and activation comes from the window system some
        // time after show(). The same wait therefore stands before the first key sent to a newly
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(file));
        QTest::keyClick(file, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quits, 1);
        // Ctrl+, opens settings on its first page from any window.
        navigation.setTab(SettingsNavigation::Tab::history);
        QTest::keyClick(file, Qt::Key_Comma, Qt::ControlModifier);
        QQuickWindow* settings = windows.window(WindowHost::Window::settings);
        QVERIFY(settings && settings->isVisible());
        QCOMPARE(navigation.tab(), SettingsNavigation::Tab::home);

        // Esc and Ctrl+W close Settings.
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_Escape);
        QVERIFY(!windows.isVisible(WindowHost::Window::settings));
        windows.showSettings(SettingsNavigation::Tab::home);
        // Asked for again because closing may have ended the former window, and the old pointer
        // must not be used after that.
        settings = windows.window(WindowHost::Window::settings);
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!windows.isVisible(WindowHost::Window::settings));
        // Settings took the activation when it opened, so the file window has to ask for it back
        // before its keys work.
        file->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(file));
        QTest::keyClick(file, Qt::Key_Escape); // only Settings closes on Esc
        QVERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!windows.isVisible(WindowHost::Window::fileTranscription));

        // The welcome window answers the same keys.
        windows.showWelcome();
        QQuickWindow* welcome = windows.window(WindowHost::Window::welcome);
        QVERIFY(QTest::qWaitForWindowActive(welcome));
        QTest::keyClick(welcome, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quits, 2);
    }

    void welcomeCloseFinishesTheFlow()
    {
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
        // The folder is made before the fake trash is pointed at it.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("trash")));
        test::FakeFileTrash trash(folder.filePath(QStringLiteral("trash")));
        Store store(folder.filePath(QStringLiteral("data")), Store::Services{preferences, trash});
        Settings settings = store.settings();
        // With this setting on, finishing the welcome asks for focus access, which the counter
        // further down expects exactly once.
        settings.quietInFocus = true;
        store.setSettings(settings);
        SettingsNavigation navigation;
        test::FakeTourMusic music;
        int focusRequests = 0;
        ShellWindows::Inputs in;
        in.engine = &m_engine;
        in.navigation = &navigation;
        in.store = &store;
        in.tourMusic = &music;
        in.makeOnboardingFlow = welcomeFlows();
        in.requestFocusAuthorization = [&] { ++focusRequests; };
        ShellWindows windows(in);
        windows.showWelcome();
        QQuickWindow* welcome = windows.window(WindowHost::Window::welcome);
        QVERIFY(welcome && welcome->isVisible());
        // The flow belongs to the window, which exposes it as a property. The cast gives null for
        // another kind of flow, so it is checked before use.
        auto* flow = qobject_cast<WelcomeFlow*>(welcome->property("flow").value<QObject*>());
        QVERIFY(flow);
        QVERIFY(!store.settings().hasCompletedOnboarding);
        // Ending the flow hides the window within this call, so the next line needs no wait.
        flow->skipSetup();
        QVERIFY(!welcome->isVisible());
        QCOMPARE(focusRequests, 1);
        // Finishing completes the onboarding, on disk too.
        QVERIFY(store.settings().hasCompletedOnboarding);
        // Changes are written out with a delay, and a second store over the same folder can see
        // nothing but what is on disk.
        store.flush();
        Store next(folder.filePath(QStringLiteral("data")), Store::Services{preferences, trash});
        QVERIFY(next.settings().hasCompletedOnboarding);
    }

    // While the window is up and a meeting records, the status line's time
    // advances on its own.
    void homeWindowClockAdvances()
    {
        HomeModel model;
        int built = 0;
        model.buildMenu = [&built] {
            MenuInputs recording = inputs();
            recording.meetingRecording = true;
            // The time depends on how often the menu was built, not on a clock: the first build
            // gives 0:02, the second 0:03.
            recording.meetingElapsed = 2 + built++;
            return StatusMenuModel::build(recording);
        };
        model.refresh();
        QCOMPARE(model.status(), QStringLiteral("Taking notes \u00b7 0:02"));
        model.setShown(true);
        // Showing the window may rebuild the menu once by itself, which explains 0:03. Just a
        // later value proves that rebuilding goes on without a call from the test.
        QTRY_VERIFY_WITH_TIMEOUT(model.status() != QStringLiteral("Taking notes \u00b7 0:02")
                                     && model.status() != QStringLiteral("Taking notes \u00b7 0:03"),
                                 20000);
    }

    void homeWindowRows()
    {
        HomeModel model;
        model.buildMenu = [] { return StatusMenuModel::build(inputs()); };
        HomeWindowPanel panel(m_engine);
        panel.model().buildMenu = model.buildMenu;
        panel.show(true, HomePanel::Page::Home);
        QQuickWindow* window = panel.window();
        QVERIFY(window);
        // A list makes items for the rows in view, so at an ordinary height the count below would
        // fall short of the model's.
        window->resize(420, 4000); // every row laid out
        QTRY_COMPARE_WITH_TIMEOUT(test::itemsNamed(window->contentItem(), QStringLiteral("row")).size(), panel.model().rows().size(), 20000);
        int checked = 0;
        for (QQuickItem* row : test::itemsNamed(window->contentItem(), QStringLiteral("row"))) {
            const QVariantMap data = row->property("modelData").toMap();
            // A checked row carries a check mark and is never drawn selected.
            QVERIFY(!row->property("highlighted").toBool());
            // The mark is part of the label alone. The title stays bare, so that it can still be
            // compared and read aloud without the mark.
            if (data.value(QStringLiteral("checked")).toBool()) {
                ++checked;
                QCOMPARE(data.value(QStringLiteral("label")).toString(),
                         QStringLiteral("\u2713 ") + data.value(QStringLiteral("title")).toString());
            } else {
                QCOMPARE(data.value(QStringLiteral("label")), data.value(QStringLiteral("title")));
            }
            // A screen reader reads the row's title, then its detail.
            const QString title = data.value(QStringLiteral("title")).toString();
            const QString detail = data.value(QStringLiteral("detail")).toString();
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row);
            QVERIFY(face);
            // For the paste row this reads "Paste last result, Ctrl+Super+V"; a row without a
            // detail must not end in a stray comma.
            QCOMPARE(face->text(QAccessible::Name), detail.isEmpty() ? title : title + QStringLiteral(", ") + detail);
            if (title == u"Paste last result")
                QCOMPARE(detail, QStringLiteral("Ctrl+Super+V"));
        }
        // Without this, a menu with no checked row would pass the loop and leave the check mark
        // untested.
        QVERIFY(checked >= 1);
    }

    void homeWindowWithoutTray()
    {
        // Owned by pointer so that the end of the test can destroy the panel and watch the log
        // while it goes. The reference must not be used after that reset.
        auto owned = std::make_unique<HomeWindowPanel>(m_engine);
        HomeWindowPanel& panel = *owned;
        panel.model().setTrayMissing(true);
        int quits = 0;
        // The first function answers Ctrl+Q; the second is left empty, as this test does not press
        // its key.
        panel.setKeys({[&] { ++quits; }, {}});
        panel.show(true, HomePanel::Page::Home);
        QQuickWindow* window = panel.window();
        // The note says how to come back before the window can be closed.
        QVERIFY(child(window, "note")->isVisible());
        QVERIFY(panel.model().note().contains(QStringLiteral("open Vimsel again")));
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quits, 1);
        // A second launch always brings the only window back, never hides it.
        panel.toggle();
        QVERIFY(window->isVisible());
        test::LogTail log;
        window->close();
        QVERIFY(log.lines().contains(QStringLiteral(
            "windows: the home window was closed with no tray; opening Vimsel again brings it back")));
        // Closed, it goes; a second launch makes it anew.
        QVERIFY(!panel.window());
        panel.toggle();
        QVERIFY(panel.window() && panel.window()->isVisible());
        // Quitting takes the window down without that line.
        test::LogTail quitting;
        // The log watch begins after the window was reopened, so the line from the earlier close
        // does not count and the list must stay empty.
        owned.reset();
        QVERIFY(quitting.lines().isEmpty());
    }

    void desktopValues()
    {
        // The portal's colour scheme is 1 for dark and 2 for light. It may come wrapped in a D-Bus
        // variant, as here, or bare, as on the next line, and both are read. A value of the wrong
        // type counts as not dark.
        QVERIFY(platform::PortalDesktopAppearance::darkFromColorScheme(QVariant::fromValue(QDBusVariant(uint(1)))));
        QVERIFY(!platform::PortalDesktopAppearance::darkFromColorScheme(QVariant(uint(2))));
        QVERIFY(!platform::PortalDesktopAppearance::darkFromColorScheme(QVariant(QStringLiteral("dark"))));
        // The setting says whether animations are on, so its sense is turned round. A missing
        // value must not reduce motion.
        QVERIFY(platform::PortalDesktopAppearance::reduceMotionFromAnimations(QVariant(false)));
        QVERIFY(!platform::PortalDesktopAppearance::reduceMotionFromAnimations(QVariant(true)));
        QVERIFY(!platform::PortalDesktopAppearance::reduceMotionFromAnimations(QVariant()));

        const QString entry = DesktopEntry::contents(QStringLiteral("/opt/my apps/vim\"sel"));
        // The blank forces quotes round the path, and the quote inside it then needs a backslash.
        // The %u after the closing quote is where the desktop puts the address being opened.
        QVERIFY(entry.contains(QStringLiteral("Exec=\"/opt/my apps/vim\\\"sel\" %u\n")));
        QVERIFY(entry.contains(QStringLiteral("MimeType=x-scheme-handler/vimsel;\n")));
        QVERIFY(entry.contains(QStringLiteral("\nIcon=vimsel\n")));
    }

    void desktopEntryExec_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/vimsel" << "Exec=/usr/bin/vimsel %u\n";
        // A percent sign starts a field code in an Exec line, so one that belongs to the path is
        // doubled. That alone does not call for quotes.
        QTest::newRow("percent") << "/opt/100%/vimsel" << "Exec=/opt/100%%/vimsel %u\n";
        QTest::newRow("blank") << "/opt/my apps/vimsel" << "Exec=\"/opt/my apps/vimsel\" %u\n";
        // A dollar sign calls for both quotes and a backslash. The two backslashes are C++
        // spelling; the file has one.
        QTest::newRow("dollar") << "/opt/$x/vimsel" << "Exec=\"/opt/\\$x/vimsel\" %u\n";
    }

    void desktopEntryExec()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        const QString entry = DesktopEntry::contents(path);
        // The leading line break ties the match to the start of a line, so a key that merely ends
        // in Exec, such as TryExec, cannot pass for it.
        QVERIFY2(entry.contains(QLatin1Char('\n') + exec), qPrintable(entry));
    }

    void appIcons()
    {
        QTemporaryDir theme;
        QVERIFY(AppIcons::install(theme.path()));
        const QImage png(theme.filePath(QStringLiteral("256x256/apps/vimsel.png")));
        QCOMPARE(png.size(), QSize(256, 256));
        // The accent tile with the white mark on it.
        QCOMPARE(png.pixelColor(40, 128), QColor(255, 106, 43));
        QCOMPARE(png.pixelColor(0, 0).alpha(), 0);
        QFile scalable(theme.filePath(QStringLiteral("scalable/apps/vimsel.svg")));
        QVERIFY(scalable.open(QIODevice::ReadOnly));
        QVERIFY(scalable.readAll().startsWith("<svg "));
        // One symbolic icon per tray state, under the names the tray uses.
        for (auto state : {OrbMark::MenuBarState::Ready, OrbMark::MenuBarState::Dictating,
                           OrbMark::MenuBarState::Writing, OrbMark::MenuBarState::Recording,
                           OrbMark::MenuBarState::Permission}) {
            // The file name comes from the same function that names the icon, so a renamed state
            // cannot pass here with a file left under its former name.
            QFile symbolic(theme.filePath(QStringLiteral("symbolic/apps/") + TrayInk::iconName(state) + ".svg"));
            QVERIFY2(symbolic.open(QIODevice::ReadOnly), qPrintable(symbolic.fileName()));
            const QByteArray text = symbolic.readAll();
            // currentColor is what lets the tray put in its own colour; a fixed fill would stay as
            // it is on a light and a dark panel alike.
            QVERIFY(text.contains("fill=\"currentColor\""));
            QVERIFY(text.contains(" d=\"M"));
        }
        const QDateTime written = QFileInfo(theme.filePath(QStringLiteral("scalable/apps/vimsel.svg"))).lastModified();
        // Installing again succeeds and leaves the file alone: an unchanged modification time
        // shows it was not rewritten.
        QVERIFY(AppIcons::install(theme.path())); // nothing to write again
        QCOMPARE(QFileInfo(theme.filePath(QStringLiteral("scalable/apps/vimsel.svg"))).lastModified(), written);

        const QIcon icon = AppIcons::applicationIcon();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        QVERIFY(icon.availableSizes().contains(QSize(128, 128)));
    }
};

// With Qt Widgets in use this makes a QApplication, which the menus and the status line widget
// need.
QTEST_MAIN(TestViews)
#include "tst_views.moc"
