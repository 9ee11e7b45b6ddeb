// The settings window on its own X server with a window manager: keyboard
// order and keys read by the real server (xdotool), the badge over a real
// accessibility bus, and screenshots of the screen's own pixels checked at
// chosen points (kept in $VIMSEL_ARTIFACTS when set).

#include "FakeInputAccess.h"
#include "FakeTourMusic.h"
#include "Prerequisite.h"
#include "QuickItems.h"
#include "Screenshot.h"
#include "SessionBus.h"
#include "PrivateDesktop.h"
#include "TestPaths.h"
#include "XServer.h"

#include "app/QmlPlugins.h"
#include "app/views/ShellWindows.h"
#include "kit/SettingsKit.h"
#include "kit/WindowPalette.h"
#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "library/page/LibraryPageModel.h"
#include "library/page/LibraryPalette.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/session/DesktopAccessWatch.h"
#include "settingsui/SettingsShellModel.h"
#include "settingsui/SettingsSidebarModel.h"
#include "settingsui/SystemSetupAccess.h"
#include "store/Preferences.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QClipboard>
#include <QTest>

using namespace vimsel;
using Tab = SettingsNavigation::Tab;

namespace {

// Drives the settings window the way a user does. main() starts the desktop that fills this
// pointer, and init() builds a new ShellWindows for each case. open() shows the window on a chosen
// tab and returns it once it has the focus. Keys, clicks and bus calls then come from outside
// programs, so their effects arrive through the event loop and are mostly awaited with the QTRY
// macros. Colour checks turn item coordinates into screen coordinates and read the pixel there.
// The engine, the navigation, the accessibility tree and the temporary folder are shared by all
// cases.
test::XServer* g_server = nullptr;

// Keys pressed one after the other, as xdotool names them ("shift+Tab Return").
void keys(const QString& keys)
{
    // Splits at the spaces, so "shift+Tab Return" becomes two arguments and thus two presses, 60
    // ms apart. The keys go to whichever window has the X focus, which is why open() waits for the
    // window to be active.
    g_server->run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                         QStringLiteral("60")}
                                                 + keys.split(u' '));
}

void type(const QString& text)
{
    // The text stays one argument, so a space in it is typed rather than taken as a separator as
    // in keys().
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                              text});
}

QQuickItem* find(QQuickItem* item, const QString& name)
{
    return test::findItem(item, name);
}

// The item holding the focus may be an unnamed part inside a named control, so this climbs to the
// nearest ancestor with an object name. With no focus, or no named ancestor, the result is empty.
QString focusName(QQuickWindow* window)
{
    QQuickItem* focus = window->activeFocusItem();
    while (focus && focus->objectName().isEmpty())
        focus = focus->parentItem();
    return focus ? focus->objectName() : QString();
}

QRgb rgb(const QColor& colour)
{
    // QColor::rgb() sets the alpha byte, so QColor(40, 160, 90) gives 0xFF28A05A and becomes
    // 0x28A05A here. Pixels read from a screenshot are masked the same way before they are
    // compared.
    return colour.rgb() & 0xFFFFFF;
}

QPoint centre(QQuickWindow* window, QQuickItem* item)
{
    // Goes from item to window to screen coordinates. The result holds only for the layout and
    // window position of this moment, so take it again after a move or resize.
    return window->mapToGlobal(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace

// Several members are handed on as raw pointers or references, so what ShellWindows uses has to
// outlive it. The declaration order gives that at destruction, and cleanup() does the same after
// each case.
class TestX11SettingsWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void tabReachesSearchRowsCardAndControls();
    void returnInTheSearchPicksTheFirstHit();
    void aPasteInTheSearchStaysALine();
    void escapeCancelsTheSheetThenClosesTheWindow();
    void ctrlWClosesAndReopeningKeepsTheFrame();
    void theBadgeFollowsTheAccessibilityBus();
    void theKitGalleryOnScreen();
    void theLibraryPageOnScreen();

private:
    QQuickWindow* open(Tab tab);

    QQmlEngine m_engine;
    // One folder for the whole run: each case's preferences and drawings use the same paths in it,
    // so files left by one case are there for the next.
    QTemporaryDir m_folder;
    std::unique_ptr<Preferences> m_preferences;
    // Not made anew between cases, so it still holds the last case's tab. Each case therefore
    // names the tab it opens.
    SettingsNavigation m_navigation;
    test::FakeTourMusic m_music;
    test::FakeInputAccess m_input;
    std::unique_ptr<platform::AtspiAccessibilityTree> m_tree;
    std::unique_ptr<SystemSetupAccess> m_access;
    std::unique_ptr<SavedDrawings> m_drawings;
    std::unique_ptr<ShellWindows> m_windows;
};

void TestX11SettingsWindow::initTestCase()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Looked up before any case runs, so that a machine lacking a tool reports just that instead
    // of a row of waits that ran out.
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("needs xdotool and gdbus (scripts/install-deps)");
    m_tree = std::make_unique<platform::AtspiAccessibilityTree>();
}

void TestX11SettingsWindow::init()
{
    // Built from the bottom up: the sources, then the set-up access, then the windows, which take
    // pointers to all of it.
    m_preferences = std::make_unique<Preferences>(m_folder.filePath(QStringLiteral("preferences.conf")));
    // Input and microphone access count as granted, which leaves the accessibility tree as the one
    // thing that can be lacking. The badge case relies on this when it expects exactly 1, then 0.
    m_input.listen = true;
    m_input.post = true;
    SystemSetupAccess::Sources sources;
    sources.input = &m_input;
    sources.tree = m_tree.get();
    sources.microphone = [] { return true; };
    // The real watch, not a fake, because the badge case needs a change on the bus to reach the
    // sidebar through this callback.
    sources.watchDesktop = [](std::function<void()> noticed) -> std::unique_ptr<QObject> {
        return std::make_unique<platform::DesktopAccessWatch>(nullptr, std::move(noticed));
    };
    m_access = std::make_unique<SystemSetupAccess>(sources);
    ShellWindows::Inputs in;
    in.engine = &m_engine;
    in.navigation = &m_navigation;
    in.preferences = m_preferences.get();
    in.tourMusic = &m_music;
    in.setupAccess = m_access.get();
    // A test page takes the place of General here and the kit's gallery that of Style; neither has
    // a page model, hence the empty second member. The names looked up on those tabs, such as
    // "ask" and "line", depend on these files.
    in.settingsPages.add(Tab::general, {QUrl::fromLocalFile(vimsel::test::projectFile(QStringLiteral("tests/app/SheetPage.qml"))), {}});
    in.settingsPages.add(Tab::style, {QUrl::fromLocalFile(vimsel::test::projectFile(QStringLiteral("tests/kit/KitGallery.qml"))), {}});
    m_drawings = std::make_unique<SavedDrawings>(m_folder.filePath(QStringLiteral("library")), SavedDrawings::Services{});
    // The lambda reads m_drawings when the page is made, not when it is registered, so the
    // drawings must exist for as long as a library page can be opened. The services left empty are
    // ones the library case never triggers: it hovers over the present button without pressing it.
    in.settingsPages.add(Tab::library, {QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LibraryPage.qml")), [this] {
                                            return std::make_unique<LibraryPageModel>(LibraryPageModel::Services{
                                                .drawings = *m_drawings,
                                                .present = {},
                                                .copyText = {},
                                                .talkKeyCaps = [] { return QStringList{"Ctrl", "Alt"}; },
                                                .countConversations = {},
                                                .makeConversations = {},
                                                .makeLessons = {},
                                            });
                                        }});
    m_windows = std::make_unique<ShellWindows>(in);
}

void TestX11SettingsWindow::cleanup()
{
    // The windows go first because their pages and models still refer to the objects reset below.
    // Qt Test also calls this after a failed case, so a window left open does not reach the next
    // one.
    m_windows.reset();
    m_drawings.reset();
    m_access.reset();
    m_preferences.reset();
}

// Null stands for each way of failing: no window, not exposed within 30 seconds, or not active
// within 10 more. Callers check it with QVERIFY before they send any key.
QQuickWindow* TestX11SettingsWindow::open(Tab tab)
{
    m_windows->showSettings(tab);
    QQuickWindow* window = m_windows->window(WindowHost::Window::settings);
    if (!window || !QTest::qWaitForWindowExposed(window, 30000))
        return nullptr;
    // Shown and given the focus by the window manager.
    return QTest::qWaitFor([window] { return window->isActive(); }, 10000) ? window : nullptr;
}

void TestX11SettingsWindow::tabReachesSearchRowsCardAndControls()
{
    QQuickWindow* window = open(Tab::general);
    QVERIFY(window);
    // The starting point of the whole walk: the expected order below is counted from the search
    // field.
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QStringLiteral("search"), 20000);
    // The screenshot of the sidebar: the selected row on the selection
    // colour, the rest on the sidebar's.
    QQuickItem* general = find(window->contentItem(), QStringLiteral("row-general"));
    QVERIFY(general);
    // 20 pixels in from the row's right end, at half its height. In a row 180 wide the centre is
    // at 90, so the point is at 90 + 90 - 20 = 160.
    const QPoint inGeneral = centre(window, general) + QPoint(int(general->width() / 2) - 20, 0);
    const QImage sidebar =
        test::screenshotWhen(QStringLiteral("settings-sidebar"), inGeneral, rgb(WindowPalette::accentWash()));
    QCOMPARE(sidebar.pixel(inGeneral) & 0xFFFFFF, rgb(WindowPalette::accentWash()));
    // Four pixels from the window's left edge, where the sidebar's own colour shows rather than a
    // row's.
    QCOMPARE(sidebar.pixel(window->mapToGlobal(QPoint(4, window->height() / 2))) & 0xFFFFFF,
             rgb(WindowPalette::sunken()));
    // The tinted row of the page: the selection colour at 55 % on the card.
    QQuickItem* tinted = find(window->contentItem(), QStringLiteral("tintedRow"));
    QVERIFY(tinted);
    const QColor wash = WindowPalette::accentWash();
    const QColor card = WindowPalette::card();
    // Each channel is mixed as drawing the wash at 55 % opacity would. With 255 in the card and
    // 200 in the wash, 114.75 + 110 = 224.75 rounds to 225. The check below allows 2 either way
    // for rounding in the renderer.
    const QColor blended(qRound(card.red() * 0.45 + wash.red() * 0.55), qRound(card.green() * 0.45 + wash.green() * 0.55),
                         qRound(card.blue() * 0.45 + wash.blue() * 0.55));
    const QImage row = test::screenshot(QStringLiteral("settings-tinted-row"));
    // Six pixels in from the row's left end: in a row 300 wide, 150 - (150 - 6) = 6.
    const QColor seen = row.pixelColor(centre(window, tinted) - QPoint(int(tinted->width() / 2) - 6, 0));
    QVERIFY2(std::abs(seen.red() - blended.red()) <= 2 && std::abs(seen.green() - blended.green()) <= 2 &&
                 std::abs(seen.blue() - blended.blue()) <= 2,
             qPrintable(seen.name()));

    // Tab goes down the sidebar's rows in reading order, then the card,
    // then the page's controls; Shift+Tab walks back.
    QStringList order;
    // Twenty presses make one full round: 16 rows, the account card, the page's two controls and
    // the search again. A new row or control changes this number as well as the list.
    for (int i = 0; i < 20; ++i) {
        keys(QStringLiteral("Tab"));
        // The press comes back through the X server, so the event loop has to run before the focus
        // is read. The wait is fixed because the order is only compared as a whole afterwards.
        QTest::qWait(80);
        order << focusName(window);
    }
    const QStringList expected{"row-home",      "row-meetings",   "row-library",   "row-history",  "row-style",
                               "row-modes",     "row-dictionary", "row-snippets",  "row-assistant", "row-skills",
                               "row-connectors", "row-helpers",   "row-routines",  "row-general",  "row-shortcuts",
                               "row-permissions", "accountCard",  "ask",           "line",         "search"};
    QCOMPARE(order, expected);
    keys(QStringLiteral("shift+Tab"));
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QStringLiteral("line"), 20000);
    // Space and Return press the focused row.
    keys(QStringLiteral("shift+Tab shift+Tab shift+Tab"));
    // Three steps back from "line": "ask", "accountCard", "row-permissions".
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QStringLiteral("row-permissions"), 20000);
    keys(QStringLiteral("Return"));
    // The case opened on General, so this tab can only come from the pressed row.
    QTRY_COMPARE_WITH_TIMEOUT(m_navigation.tab(), Tab::permissions, 20000);
}

void TestX11SettingsWindow::returnInTheSearchPicksTheFirstHit()
{
    QQuickWindow* window = open(Tab::home);
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QStringLiteral("search"), 20000);
    type(QStringLiteral("record"));
    // The whole word must have arrived before Return, or the first hit would be picked from the
    // results of a shorter query.
    QTRY_COMPARE_WITH_TIMEOUT(m_windows->settingsShell()->sidebar()->query(), QStringLiteral("record"), 20000);
    keys(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(m_navigation.tab(), Tab::meetings, 20000);
    QCOMPARE(m_windows->settingsShell()->title(), QStringLiteral("Meetings"));
    // The page follows the change of tab, so its heading is awaited before its text is read.
    QTRY_VERIFY_WITH_TIMEOUT(find(window->contentItem(), QStringLiteral("heading")), 20000);
    QCOMPARE(find(window->contentItem(), QStringLiteral("heading"))->property("text").toString(),
             QStringLiteral("Meetings"));
    // The list stays filtered.
    QCOMPARE(m_windows->settingsShell()->sidebar()->results().size(), 2);
}

// A paste of 10 MB into the search keeps its first 100 units, and the
// sidebar's "Nothing called" line says those.
void TestX11SettingsWindow::aPasteInTheSearchStaysALine()
{
    QQuickWindow* window = open(Tab::home);
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QStringLiteral("search"), 20000);
    // One letter throughout, so the expected query is simply that letter repeated queryLimit
    // times, whichever part of the paste is kept.
    QGuiApplication::clipboard()->setText(QString(10'000'000, u'q'));
    keys(QStringLiteral("ctrl+v"));
    SettingsSidebarModel* sidebar = m_windows->settingsShell()->sidebar();
    QTRY_COMPARE_WITH_TIMEOUT(sidebar->query(), QString(SettingsSidebarModel::queryLimit, u'q'), 20000);
    QQuickItem* search = find(window->contentItem(), QStringLiteral("search"));
    // The field itself must hold the shortened text too, not just the model behind it.
    QCOMPARE(search->property("text").toString(), sidebar->query());
    QTRY_VERIFY_WITH_TIMEOUT(find(window->contentItem(), QStringLiteral("nothing")), 20000);
    // The 40 leaves room for the fixed words around the query: with a limit of 100, the line must
    // stay under 140 units.
    QVERIFY(find(window->contentItem(), QStringLiteral("nothing"))->property("text").toString().size()
            < SettingsSidebarModel::queryLimit + 40);
    sidebar->setQuery(QString());
}

void TestX11SettingsWindow::escapeCancelsTheSheetThenClosesTheWindow()
{
    QQuickWindow* window = open(Tab::general);
    QVERIFY(window);
    QQuickItem* ask = find(window->contentItem(), QStringLiteral("ask"));
    QVERIFY(ask);
    // A real click at the button's centre, so the sheet opens by the same path as for a user.
    g_server->run(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(centre(window, ask).x()),
                   QString::number(centre(window, ask).y()), QStringLiteral("click"), QStringLiteral("1")});
    // Searched among the window's QObject descendants rather than with find(), so the sheet need
    // not be a visual item.
    QObject* sheet = window->findChild<QObject*>(QStringLiteral("sheet"));
    QVERIFY(sheet);
    QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), 20000);
    // It opens on its cancel button and keeps the focus there.
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QStringLiteral("cancel"), 20000);
    // Two Tabs go from cancel to confirm and back to cancel, which shows that the focus does not
    // leave for the page behind the sheet.
    keys(QStringLiteral("Tab"));
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QStringLiteral("confirm"), 20000);
    keys(QStringLiteral("Tab"));
    QTRY_COMPARE_WITH_TIMEOUT(focusName(window), QStringLiteral("cancel"), 20000);
    keys(QStringLiteral("Escape"));
    // Waits until the sheet is gone, so that the second Escape cannot be taken by a sheet still
    // closing.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 20000);
    QVERIFY(window->isVisible());
    // Closing deletes the window, which would leave the plain pointer dangling. The QPointer turns
    // null instead, and that is the sign the next wait looks for.
    const QPointer<QQuickWindow> shown = window;
    keys(QStringLiteral("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(!shown, 20000);
}

void TestX11SettingsWindow::ctrlWClosesAndReopeningKeepsTheFrame()
{
    QQuickWindow* window = open(Tab::home);
    QVERIFY(window);
    // Resized from outside through its X window id, so the program learns of the new size from the
    // server, as it would from a user's drag.
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QString::number(window->winId()),
                                              QStringLiteral("900"), QStringLiteral("700")});
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(900, 700), 20000);
    // The sidebar keeps its width; the page takes the rest.
    QCOMPARE(find(window->contentItem(), QStringLiteral("sidebar"))->width(), 200.0);
    // 900 - 200 = 700.
    QCOMPARE(find(window->contentItem(), QStringLiteral("page"))->width(), 700.0);
    const QRect frame = window->geometry();
    const QPointer<QQuickWindow> closed = window;
    keys(QStringLiteral("ctrl+w"));
    // Closed, it goes with its content; opened again, it is made anew in
    // the frame it had.
    QTRY_VERIFY_WITH_TIMEOUT(!closed, 20000);
    // Read only after the window is gone, when the frame must have been stored; the stored text
    // ends with the width and the height.
    QVERIFY(m_preferences->stringValue(QString::fromLatin1(ShellWindows::settingsFrameKey)).endsWith("900 700"));
    // Another tab than before, so the title shows that the new window follows the request while
    // its size comes from the stored frame.
    QQuickWindow* reopened = open(Tab::history);
    QVERIFY(reopened);
    QTRY_COMPARE_WITH_TIMEOUT(reopened->size(), frame.size(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_windows->settingsShell()->title(), QStringLiteral("History"), 20000);
}

void TestX11SettingsWindow::theBadgeFollowsTheAccessibilityBus()
{
    const auto set = [](bool on) {
        // Starts at -1, so a run that never sets the exit code counts as failed. "<true>" and
        // "<false>" are variants in gdbus's text form, as Properties.Set takes its value as a
        // variant.
        int exit = -1;
        g_server->run(QStringLiteral("gdbus"),
                      {"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                       "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled",
                       on ? "<true>" : "<false>"},
                      &exit);
        return exit == 0;
    };
    // Puts the bus in a known state before the window opens, whatever it held before.
    QVERIFY(set(false));
    QQuickWindow* window = open(Tab::home);
    QVERIFY(window);
    SettingsSidebarModel* sidebar = m_windows->settingsShell()->sidebar();
    QTRY_COMPARE_WITH_TIMEOUT(sidebar->needsYou(), 1, 10000);
    QQuickItem* setup = find(window->contentItem(), QStringLiteral("row-permissions"));
    // Searched inside the permissions row alone, so another row's badge cannot be mistaken for
    // this one.
    QTRY_VERIFY_WITH_TIMEOUT(find(setup, QStringLiteral("badge"))->isVisible(), 20000);
    QVERIFY(set(true));
    // Told by the bus, without any action in the window.
    QTRY_COMPARE_WITH_TIMEOUT(sidebar->needsYou(), 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!find(setup, QStringLiteral("badge"))->isVisible(), 20000);
    // The session bus is shared by all cases, so accessibility is switched off again, as it was at
    // the start of this one.
    QVERIFY(set(false));
}

// The kit's gallery as a page: the pill, the primary button and the
// selected segment in their palette colours on the screen.
void TestX11SettingsWindow::theKitGalleryOnScreen()
{
    QQuickWindow* window = open(Tab::style);
    QVERIFY(window);
    QQuickItem* pill = nullptr;
    // The assignment is repeated at every poll until the page has loaded. The other controls
    // belong to the same page and can then be looked up once.
    QTRY_VERIFY_WITH_TIMEOUT((pill = find(window->contentItem(), QStringLiteral("pill"))), 20000);
    QQuickItem* primary = find(window->contentItem(), QStringLiteral("primary"));
    QQuickItem* segment = find(find(window->contentItem(), QStringLiteral("segmented")), QStringLiteral("segment1"));
    QVERIFY(primary && segment);
    // x is counted from the item's left end, at half its height. The few pixels used below land on
    // the fill, before any label.
    const auto at = [&](QQuickItem* item, double x) {
        return window->mapToGlobal(item->mapToScene(QPointF(x, item->height() / 2)).toPoint());
    };
    const QImage gallery = test::screenshotWhen(QStringLiteral("settings-gallery"), at(pill, 3),
                                                rgb(SettingsKit::toneFill(QStringLiteral("mint"))));
    QCOMPARE(gallery.pixel(at(pill, 3)) & 0xFFFFFF, rgb(SettingsKit::toneFill(QStringLiteral("mint"))));
    QCOMPARE(gallery.pixel(at(primary, 4)) & 0xFFFFFF, rgb(WindowPalette::accent()));
    QCOMPARE(gallery.pixel(at(segment, 3)) & 0xFFFFFF, rgb(WindowPalette::card()));
}

// The Library page in the settings window: a starred sketch's card with
// its orange star on the sky-tinted picture, then the undo bar of its
// deletion, in the library's colours on the screen.
void TestX11SettingsWindow::theLibraryPageOnScreen()
{
    QImage picture(400, 300, QImage::Format_RGB32);
    // A single flat colour, so scaling the picture to the card cannot change the pixel read at its
    // centre.
    picture.fill(QColor(40, 160, 90));
    m_drawings->addSketch(QStringLiteral("S1"), QStringLiteral("Robot arm"), QStringLiteral("draw a robot arm"),
                          QStringLiteral("box()"), picture);
    // Starred before the window opens, so the card is made with its star.
    m_drawings->toggleStar(m_drawings->items().first());
    QQuickWindow* window = open(Tab::library);
    QVERIFY(window);
    QQuickItem* card = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((card = find(window->contentItem(), QStringLiteral("cardFill"))), 20000);
    // The card's face draws the picture and the star where it says.
    QQuickItem* face = find(window->contentItem(), QStringLiteral("face"));
    QVERIFY(face);
    QTRY_VERIFY_WITH_TIMEOUT(face->property("showsPicture").toBool(), 20000);
    // The face paints the picture and the star itself and reports their frames in its own
    // coordinates. There are no separate items to find, so points are mapped through the face.
    const auto onScreen = [&](const QPointF& at) { return window->mapToGlobal(face->mapToScene(at).toPoint()); };
    const QRectF frame = face->property("pictureFrame").toRectF();
    const QRectF star = face->property("starFrame").toRectF();
    const QPoint inCard = window->mapToGlobal(card->mapToScene(QPointF(card->width() / 2, card->height() - 4)).toPoint());
    const QImage page = test::screenshotWhen(QStringLiteral("library-page"), inCard, rgb(LibraryPalette::surface()));
    QCOMPARE(page.pixel(inCard) & 0xFFFFFF, rgb(LibraryPalette::surface()));
    QCOMPARE(page.pixel(onScreen(frame.center())) & 0xFFFFFF, QColor(40, 160, 90).rgb() & 0xFFFFFF);
    // The picture sits 6 points in on the sky tint.
    QCOMPARE(frame.left(), 6.0);
    // The middle of the 6-point margin: 6 - 3 = 3 points from the face's left edge.
    QCOMPARE(page.pixel(onScreen(QPointF(frame.left() - 3, frame.center().y()))) & 0xFFFFFF,
             rgb(LibraryPalette::skyTint()));
    QCOMPARE(page.pixel(onScreen(star.center())) & 0xFFFFFF, rgb(LibraryPalette::orange()));
    // The real pointer over the card makes its buttons, where the face drew them at rest.
    const QPoint over = onScreen(frame.center());
    g_server->run(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())});
    QQuickItem* present = nullptr;
    // The buttons do not exist until the pointer is over the card, so the search is repeated,
    // starting from the card's parent.
    QTRY_VERIFY_WITH_TIMEOUT((present = find(card->parentItem(), QStringLiteral("presentButton"))), 20000);
    QVERIFY(face->property("controlsMade").toBool());
    // Its fill inside the left end, drawn by the button itself: the face leaves it out.
    const QPoint onButton = window->mapToGlobal(present->mapToScene(QPointF(5, present->height() / 2)).toPoint());
    const QImage hovered = test::screenshotWhen(QStringLiteral("library-hover"), onButton, rgb(WindowPalette::card()));
    QCOMPARE(hovered.pixel(onButton) & 0xFFFFFF, rgb(WindowPalette::card()));

    auto* model = qobject_cast<LibraryPageModel*>(m_windows->settingsShell()->pageModel());
    QVERIFY(model);
    // Deletes through the page's model, with the id the drawings gave, so the case tests what
    // follows a deletion rather than the button for it.
    model->act(m_drawings->items().first().id, QStringLiteral("delete"));
    QQuickItem* bar = find(window->contentItem(), QStringLiteral("undoBarFill"));
    // A bar still fading in would mix with the page behind it and give another colour, so the
    // picture waits for full opacity.
    QTRY_COMPARE_WITH_TIMEOUT(bar->parentItem()->property("opacity").toDouble(), 1.0, 20000);
    const QPoint onBar = window->mapToGlobal(bar->mapToScene(QPointF(bar->width() - 120, 6)).toPoint());
    const QImage deleted = test::screenshotWhen(QStringLiteral("library-undo"), onBar, rgb(LibraryPalette::surface()));
    QCOMPARE(deleted.pixel(onBar) & 0xFFFFFF, rgb(LibraryPalette::surface()));
    // The item may be missing or there but hidden, so it is checked for null before its visibility
    // is asked.
    QTRY_VERIFY_WITH_TIMEOUT(find(window->contentItem(), QStringLiteral("emptyTitle"))
                                 && find(window->contentItem(), QStringLiteral("emptyTitle"))->isVisible(),
                             20000);
    // Ctrl+Z on the real keyboard, with the focus out of the search field
    // (on the section control), brings the card back.
    QQuickItem* recent = find(find(window->contentItem(), QStringLiteral("sections")), QStringLiteral("segment0"));
    const QPoint click = centre(window, recent);
    // The click moves the focus to the section control. In a text field, Ctrl+Z would be taken as
    // undoing the typing.
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(click.x()),
                                              QString::number(click.y()), QStringLiteral("click"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(recent->hasActiveFocus(), 20000);
    keys(QStringLiteral("ctrl+z"));
    // The sketch must be back in the drawings themselves, not just on the page; the bar then has
    // nothing left to undo and goes.
    QTRY_COMPARE_WITH_TIMEOUT(m_drawings->items().size(), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->parentItem()->isVisible(), 20000);
}

int main(int argc, char** argv)
{
    // Takes the address of g_server so that the pointer is set before the cases run; until then it
    // is null and the helpers above cannot be used. The session bus is asked for because the badge
    // case changes accessibility over it.
    return test::runOnPrivateDesktop<TestX11SettingsWindow, QGuiApplication>(
        argc, argv, test::DesktopOptions().withSessionBus(), &g_server);
}

#include "tst_x11settingswindow.moc"
