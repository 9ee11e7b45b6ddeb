/*
 * Checks how a call window is picked from a window list, which display it lies on, which part of
 * it gets captured, and whether somebody is sharing a screen. The table tests hand plain window
 * vectors to static methods. The later tests build a CallWindowFinder over fake window, display
 * and accessibility sources, fill those fakes and wait for its tasks with awaitTask. The finder
 * has to read the fakes at the time of each call, because several tests change them after it is
 * built.
 */
#include "AwaitTask.h"
#include "FakeAccessibilityTree.h"
#include "FakeDisplayList.h"
#include "FakeWindowList.h"

#include "meetings/CallWindowFinder.h"

#include <QTest>

using namespace vimsel;
using Window = platform::WindowList::Window;
using Node = platform::AccessibilityTree::Node;

// These macros specialise a Qt template, so they stand outside the unnamed namespace. They let
// addColumn and QFETCH carry the types through the test tables.
Q_DECLARE_METATYPE(std::vector<Window>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::vector<Node>)
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

// The default size of 1280 × 800 is well above the minimum that bestWindow asks for, so a row that
// gives no bounds is never refused for its size. The pid follows from the id (window 7 gets 1007),
// which keeps windows with different ids in different processes.
Window window(quint64 id, const QString& appID, const QString& title, QRect bounds = QRect(0, 0, 1280, 800))
{
    Window made;
    made.id = id;
    made.pid = qint64(id) + 1000;
    made.appID = appID;
    made.ownerName = appID;
    made.title = title;
    made.bounds = bounds;
    return made;
}

// Takes its window by value and returns the changed copy, so it can be wrapped around window()
// inside a table row. atLayer and unmanaged work the same way.
Window hidden(Window made)
{
    made.hidden = true;
    return made;
}

Window atLayer(Window made, int layer)
{
    made.layer = layer;
    return made;
}

// An override-redirect window differs in two fields, so both are set here: the window manager does
// not manage it, and it sits on the pop-up layer.
Window unmanaged(Window made)
{
    made.managed = false;
    made.layer = platform::WindowList::popUpLayer;
    return made;
}

// Nodes default to depth 1, a child of the window. The window nodes themselves are made with depth
// 0.
Node node(const QString& role, QRectF frame, int depth = 1)
{
    Node made;
    made.role = role;
    made.frame = frame;
    made.depth = depth;
    return made;
}

} // namespace

class TestCallWindowFinder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the windows, an optional hint and the expected choice. Ids start at 1, which
    // leaves 0 free to mean that no window qualifies; such rows fill the remaining columns with
    // placeholders that are not compared.
    void bestWindow_data()
    {
        QTest::addColumn<std::vector<Window>>("windows");
        QTest::addColumn<std::optional<QString>>("hint");
        QTest::addColumn<quint64>("chosen"); // 0: none
        QTest::addColumn<QString>("app");
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("browser");

        const QString chromium = QStringLiteral("Chromium");
        const std::optional<QString> none;
        QTest::newRow("Meet, a hyphen") << std::vector{window(1, chromium, "Meet - abc-defg-hij - Chromium")} << none
                                        << quint64(1) << "Google Meet" << 105 << true;
        QTest::newRow("Meet, an en dash") << std::vector{window(1, "firefox-esr", "Meet \u2013 Weekly — Firefox")}
                                          << none << quint64(1) << "Google Meet" << 105 << true;
        // The code of three, four and three letters is enough by itself and may stand after other
        // words; the title need not begin with "Meet".
        QTest::newRow("a Meet code alone") << std::vector{window(1, chromium, "Planning xyz-abcd-efg - Chromium")}
                                           << none << quint64(1) << "Google Meet" << 105 << true;
        // The letters of a Meet code are matched by case, so the same pattern in capitals does not
        // count.
        QTest::newRow("a Meet code in capitals") << std::vector{window(1, chromium, "ABC-DEFG-HIJ - Chromium")} << none
                                                 << quint64(0) << "" << 0 << false;
        QTest::newRow("Teams page, a meeting")
            << std::vector{window(1, "google-chrome", "Meeting with Ada | Microsoft Teams - Google Chrome")}
            << std::optional<QString>("Microsoft Teams") << quint64(1) << "Microsoft Teams" << 115 << true;
        // In a browser the Teams name is not enough, the title must also speak of a meeting or
        // call. The Teams app further down is accepted with the title "Chat", at the low score of
        // 30.
        QTest::newRow("Teams page, no meeting") << std::vector{window(1, chromium, "Chat | Microsoft Teams - Chromium")}
                                                << none << quint64(0) << "" << 0 << false;
        QTest::newRow("another page") << std::vector{window(1, chromium, "Inbox - Chromium")} << none << quint64(0)
                                      << "" << 0 << false;
        // A Zoom window with an ordinary title still counts, at 35. The title "Zoom Meeting" below
        // brings 105, so the meeting title is worth 70 points.
        QTest::newRow("Zoom, any title") << std::vector{window(1, "zoom", "Zoom Workplace")} << none << quint64(1)
                                         << "Zoom" << 35 << false;
        // A hint raises a score but does not decide the choice: the hinted Zoom window has an
        // ordinary title and must stay below the 95 of the Teams call.
        QTest::newRow("Zoom's hint loses to a Teams meeting")
            << std::vector{window(1, "zoom", "Zoom Workplace"), window(2, "teams-for-linux", "Weekly call | Teams")}
            << std::optional<QString>("Zoom") << quint64(2) << "Microsoft Teams" << 95 << false;
        QTest::newRow("a Zoom meeting") << std::vector{window(1, "zoom", "Zoom Meeting")} << none << quint64(1)
                                        << "Zoom" << 105 << false;
        QTest::newRow("the Teams app, any title") << std::vector{window(1, "teams", "Chat")} << none << quint64(1)
                                                  << "Microsoft Teams" << 30 << false;
        QTest::newRow("a Slack huddle") << std::vector{window(1, "Slack", "Huddle: design - Slack")} << none
                                        << quint64(1) << "Slack" << 85 << false;
        QTest::newRow("Slack without a huddle") << std::vector{window(1, "Slack", "general - Slack")} << none
                                                << quint64(0) << "" << 0 << false;
        // The title says "Zoom Meeting", but the app is not one that holds calls, so the title is
        // not considered by itself.
        QTest::newRow("an unknown app") << std::vector{window(1, "xterm", "Zoom Meeting")} << none << quint64(0) << ""
                                        << 0 << false;
        QTest::newRow("no class") << std::vector{window(1, "", "Meet - abc-defg-hij")} << none << quint64(0) << ""
                                  << 0 << false;
        // Both size limits are exclusive. A width of 320 or a height of 240 is refused even when
        // the other side is large enough, and 321 × 241 is the smallest window that passes.
        QTest::newRow("320 wide") << std::vector{window(1, "zoom", "Zoom Meeting", QRect(0, 0, 320, 600))} << none
                                  << quint64(0) << "" << 0 << false;
        QTest::newRow("240 tall") << std::vector{window(1, "zoom", "Zoom Meeting", QRect(0, 0, 600, 240))} << none
                                  << quint64(0) << "" << 0 << false;
        QTest::newRow("321 × 241") << std::vector{window(1, "zoom", "Zoom Meeting", QRect(0, 0, 321, 241))} << none
                                   << quint64(1) << "Zoom" << 105 << false;
        QTest::newRow("a floating layer") << std::vector{atLayer(window(1, "zoom", "Zoom Meeting"), 3)} << none
                                          << quint64(0) << "" << 0 << false;
        // Being hidden costs 5 points, 100 against 105, and does not rule the window out.
        QTest::newRow("hidden, still found") << std::vector{hidden(window(1, "zoom", "Zoom Meeting"))} << none
                                             << quint64(1) << "Zoom" << 100 << false;
        // Both score 35, so the area decides: 540,000 against 480,000 square pixels.
        QTest::newRow("equal scores, the larger wins")
            << std::vector{window(1, "zoom", "Zoom", QRect(0, 0, 800, 600)), window(2, "zoom", "Zoom", QRect(0, 0, 900, 600))}
            << none << quint64(2) << "Zoom" << 35 << false;
        // Both areas are 480,000, and a later window has to be strictly larger to replace an
        // earlier one. The position plays no part.
        QTest::newRow("equal areas keep the first")
            << std::vector{window(1, "zoom", "Zoom", QRect(0, 0, 800, 600)), window(2, "zoom", "Zoom", QRect(9, 9, 600, 800))}
            << none << quint64(1) << "Zoom" << 35 << false;
        // The hidden window comes first and is far larger, yet the visible one wins: area is
        // compared only between equal scores.
        QTest::newRow("on screen beats hidden")
            << std::vector{hidden(window(1, chromium, "Meet - a")), window(2, chromium, "Meet - b", QRect(0, 0, 400, 300))}
            << none << quint64(2) << "Google Meet" << 105 << true;
    }

    void bestWindow()
    {
        QFETCH(std::vector<Window>, windows);
        QFETCH(std::optional<QString>, hint);
        QFETCH(quint64, chosen);
        const std::optional<CallWindowFinder::Choice> best = CallWindowFinder::bestWindow(windows, hint);
        // Whether there is a choice is compared first. QCOMPARE leaves the function on a mismatch,
        // so the lines below never read an empty optional.
        QCOMPARE(best.has_value(), chosen != 0);
        if (!best)
            return;
        QCOMPARE(best->window.id, chosen);
        QTEST(best->app, "app");
        QTEST(best->score, "score");
        QTEST(best->isBrowser, "browser");
    }

    void display()
    {
        using Display = platform::DisplayList::Display;
        // The displays share one coordinate space: the second begins at x 1920, where the first
        // ends.
        const std::vector<Display> two{{1, "eDP-1", QRect(0, 0, 1920, 1080), true, true},
                                       {2, "HDMI-1", QRect(1920, 0, 2560, 1440), false, false}};
        // This window reaches from x 1800 to 2600, with 120 px on the first display and 680 px on
        // the second, so it belongs to the second.
        QCOMPARE(CallWindowFinder::displayOf(QRect(1800, 100, 800, 600), two), quint32(2));
        QCOMPARE(CallWindowFinder::displayOf(QRect(100, 100, 800, 600), two), quint32(1));
        // A window that touches neither display falls back to display 1. With no displays at all,
        // the answer is 0.
        QCOMPARE(CallWindowFinder::displayOf(QRect(-5000, 4000, 800, 600), two), quint32(1));
        QCOMPARE(CallWindowFinder::displayOf(QRect(100, 100, 800, 600), {}), quint32(0));
    }

    void presenting_data()
    {
        QTest::addColumn<std::vector<Window>>("windows");
        QTest::addColumn<bool>("presenting");

        // At 40 px high the bar is below the minimum height for a call window. Rows that use it
        // still expect true, so the sharing scan must not apply that minimum.
        const QRect bar(600, 1000, 700, 40);
        QTest::newRow("nothing") << std::vector<Window>{} << false;
        QTest::newRow("a browser's sharing bar")
            << std::vector{window(1, "Chromium", "meet.google.com is sharing your screen.", bar)} << true;
        // The phrase "is sharing your screen" occurs here too, but inside the title of a full-size
        // page, and that must not count.
        QTest::newRow("a page that reads like one")
            << std::vector{window(1, "Chromium", "Why Ada is sharing your screen - Chromium")} << false;
        QTest::newRow("another app's indicator") << std::vector{window(1, "slack", "Ada is sharing a window")} << true;
        QTest::newRow("Zoom's tool bar, override-redirect")
            << std::vector{unmanaged(window(1, "zoom", "share_toolbar", bar)), window(2, "zoom", "Share Toolbar", bar)}
            << true;
        // Zoom's tool bar words count only for a window that Zoom owns.
        QTest::newRow("Zoom's words from another owner") << std::vector{window(1, "xterm", "share toolbar")} << false;
        QTest::newRow("Teams, you're presenting")
            << std::vector{window(1, "teams-for-linux", "You're presenting", bar)} << true;
        QTest::newRow("Teams' control bar") << std::vector{window(1, "teams", "Sharing control bar | Teams", bar)}
                                            << true;
        // Here hidden windows are ignored, whereas bestWindow still accepts them at a lower score.
        QTest::newRow("a hidden indicator") << std::vector{hidden(window(1, "slack", "Ada is sharing a tab"))} << false;
    }

    void presenting()
    {
        QFETCH(std::vector<Window>, windows);
        QTEST(CallWindowFinder::presentingIn(windows), "presenting");
    }

    // The scan reads the override-redirect windows as well as the managed ones.
    void presentingReadsOverrideRedirectWindows()
    {
        test::FakeWindowList windows;
        test::FakeDisplayList displays;
        test::FakeAccessibilityTree tree;
        // The finder keeps referring to these fakes, so they are declared before it and outlive
        // it.
        CallWindowFinder finder({windows, displays, tree});
        windows.windows = {window(1, "zoom", "Zoom Meeting")};
        // A meeting window by itself is no sign of sharing. This makes the pop-up added next the
        // sole reason for the answer to change.
        QVERIFY(!test::awaitTask(finder.someoneIsPresenting()));
        windows.overrideRedirect = {unmanaged(window(2, "zoom", "share statusbar window", QRect(0, 0, 400, 30)))};
        QVERIFY(test::awaitTask(finder.someoneIsPresenting()));
    }

    void target_data()
    {
        QTest::addColumn<std::vector<Node>>("tree");
        QTest::addColumn<std::optional<QRectF>>("crop");

        const QRectF frame(100, 50, 1280, 800);
        // This node has the same frame as the window built in target(). The finder compares the
        // two to tell which of the browser's accessibility windows is the one it chose.
        const Node at = node("AXWindow", frame, 0);
        // The crop is counted from the window's corner: x 100 - 100 = 0 and y 130 - 50 = 80.
        QTest::newRow("the web area, relative to the window")
            << std::vector{at, node("AXToolbar", QRectF(100, 50, 1280, 80)), node("AXWebArea", QRectF(100, 130, 1280, 720))}
            << std::optional<QRectF>(QRectF(0, 80, 1280, 720));
        // The search goes on past the 200 × 150 area to the next one, whose top gives 140 - 50 =
        // 90.
        QTest::newRow("a small web area is passed over")
            << std::vector{at, node("AXWebArea", QRectF(100, 130, 200, 150)), node("AXWebArea", QRectF(100, 140, 1280, 600))}
            << std::optional<QRectF>(QRectF(0, 90, 1280, 600));
        // The area spans x 90 to 1490 and y 130 to 1030, the window x 100 to 1380 and y 50 to 850.
        // Their overlap is 1280 × 720 at (100, 130), hence a crop at (0, 80).
        QTest::newRow("never outside the window")
            << std::vector{at, node("AXWebArea", QRectF(90, 130, 1400, 900))}
            << std::optional<QRectF>(QRectF(0, 80, 1280, 720));
        // The crop is still measured from the listed window bounds. Measured from this node it
        // would start at (-3, 83).
        QTest::newRow("a window 3 px off still counts")
            << std::vector{node("AXWindow", QRectF(103, 47, 1280, 800), 0), node("AXWebArea", QRectF(100, 130, 1280, 720))}
            << std::optional<QRectF>(QRectF(0, 80, 1280, 720));
        QTest::newRow("a window 4 px off is another")
            << std::vector{node("AXWindow", QRectF(104, 50, 1280, 800), 0), node("AXWebArea", QRectF(100, 130, 1280, 720))}
            << std::optional<QRectF>();
        QTest::newRow("no web area") << std::vector{at, node("AXGroup", QRectF(100, 130, 1280, 720))}
                                     << std::optional<QRectF>();
        // The window node and 600 groups come first, which makes the web area element 602, beyond
        // where the search stops. The window is still found, just without a crop.
        std::vector<Node> deep{at};
        for (int i = 0; i < 600; ++i)
            deep.push_back(node("AXGroup", QRectF(100, 50, 10, 10)));
        deep.push_back(node("AXWebArea", QRectF(100, 130, 1280, 720)));
        QTest::newRow("past 600 elements") << deep << std::optional<QRectF>();
    }

    // A Meet window in a browser, found with its display and crop.
    void target()
    {
        QFETCH(std::vector<Node>, tree);
        test::FakeWindowList windows;
        test::FakeDisplayList displays;
        displays.list = {{1, "eDP-1", QRect(0, 0, 1920, 1080), true, true},
                         {2, "HDMI-1", QRect(1920, 0, 1920, 1080), false, false}};
        test::FakeAccessibilityTree accessibility;
        const Window meet = window(7, "Chromium", "Meet - abc-defg-hij - Chromium", QRect(100, 50, 1280, 800));
        // The window stands in the off-screen list, so the finder has to search that list as well.
        windows.offScreen = {meet};
        // A window of the same browser elsewhere comes first and is not searched.
        accessibility.allWindows[meet.pid] = {{node("AXWindow", QRectF(2000, 50, 800, 600), 0),
                                               node("AXWebArea", QRectF(2000, 100, 800, 500))},
                                              tree};
        CallWindowFinder finder({windows, displays, accessibility});
        const std::optional<CallWindowFinder::Target> found = test::awaitTask(finder.findTarget(std::nullopt));
        // Each row expects a target, and only the crop differs. A missing web area must not lose
        // the window.
        QVERIFY(found);
        QCOMPARE(found->window, meet);
        QVERIFY(found->isBrowser);
        QCOMPARE(found->app, QStringLiteral("Google Meet"));
        QCOMPARE(found->displayID, quint32(1));
        QTEST(found->crop, "crop");
    }

    void nativeWindowsAreNotCropped()
    {
        test::FakeWindowList windows;
        test::FakeDisplayList displays;
        test::FakeAccessibilityTree accessibility;
        windows.windows = {window(3, "zoom", "Zoom Meeting", QRect(1000, 50, 1280, 800))};
        CallWindowFinder finder({windows, displays, accessibility});
        const auto found = test::awaitTask(finder.findTarget(QStringLiteral("Zoom")));
        QVERIFY(found);
        QCOMPARE(found->crop, std::optional<QRectF>());
        QVERIFY(!found->isBrowser);
        // For a native app the accessibility tree is not walked at all, so the missing crop is not
        // the result of a failed search.
        QVERIFY(accessibility.walkedPids.isEmpty());
        // With the list emptied, the same finder returns nothing, so it does not hold on to its
        // earlier target.
        windows.windows.clear();
        QVERIFY(!test::awaitTask(finder.findTarget(QStringLiteral("Zoom"))));
    }

    void titles()
    {
        test::FakeWindowList windows;
        test::FakeDisplayList displays;
        test::FakeAccessibilityTree accessibility;
        CallWindowFinder finder({windows, displays, accessibility});
        windows.offScreen = {window(4, "Chromium", "Meet - abc-defg-hij - Chromium")};
        QCOMPARE(test::awaitTask(finder.windowTitle(4)), QStringLiteral("Meet - abc-defg-hij - Chromium"));
        // An unknown id gives an empty optional, which callers can tell apart from a window whose
        // title is empty.
        QCOMPARE(test::awaitTask(finder.windowTitle(5)), std::optional<QString>());
        // Unlike the Meet code, the Teams name is matched in any case.
        QVERIFY(CallWindowFinder::isTeamsMeetingTitle(QStringLiteral("Call with Ada | MICROSOFT TEAMS")));
        QVERIFY(!CallWindowFinder::isTeamsMeetingTitle(QStringLiteral("Chat | Microsoft Teams")));
    }
};

// Runs on a QCoreApplication, so no display server is needed.
QTEST_GUILESS_MAIN(TestCallWindowFinder)

#include "tst_callwindowfinder.moc"
