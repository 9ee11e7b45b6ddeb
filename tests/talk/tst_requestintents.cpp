/*
 * Checks the two steps that decide what a spoken or typed request is about. RequestIntents reads
 * the words alone: whether a 3D model is wanted, whether to think deeper, and which display or app
 * is named. ScreenTargets then works on lists of windows and displays to find the app or window
 * meant. All input is made by hand, so no real screen is needed; the order of the window list
 * matters, as the first suitable window stands for the front.
 */
#include "talk/RequestIntents.h"
#include "talk/ScreenTargets.h"

#include <QTest>

using namespace vimsel;
using Screen = platform::DisplayList::Display;
using Window = platform::WindowList::Window;
using App = ScreenTargets::App;

// The macro specialises a Qt template and so must stand at global scope, outside the unnamed
// namespace. The tables below use both types as columns.
Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The connector name follows the built-in flag, so name and flag never contradict each other in a
// test display.
Screen display(quint32 id, QRect bounds, bool builtIn = false, bool main = false)
{
    return Screen{id, builtIn ? QStringLiteral("eDP-1") : QStringLiteral("HDMI-%1").arg(id), bounds, builtIn, main};
}

// Layer 0 is the default, and the owner name repeats the app id, so a test states only what
// matters to it.
Window window(quint64 id, qint64 pid, QRect bounds, int layer = 0, QString appID = QStringLiteral("other"))
{
    Window out;
    out.id = id;
    out.pid = pid;
    out.bounds = bounds;
    out.layer = layer;
    out.appID = appID;
    out.ownerName = appID;
    return out;
}

// The two displays stand side by side: the laptop covers x from 0 to 1511 and the big one begins
// at 1512. Left, right, small and point lookups below all rest on this layout.
const QRect laptop(0, 0, 1512, 982);
const QRect big(1512, 0, 2560, 1440);

} // namespace

class RequestIntentsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isModelRequest_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("model");
        QTest::newRow("3D model of a desk") << "make a 3D model of a desk" << true;
        QTest::newRow("three-d") << "show it in three-d" << true;
        // The words "code" and "model" together do not make a model request, but the next row
        // shows that "code" does not rule one out when something is to be made in 3d.
        QTest::newRow("code of this model") << "explain the code of this model" << false;
        QTest::newRow("code but make") << "make the code work in 3d" << true;
        QTest::newRow("cutaway engine") << "build a cutaway of an engine" << true;
        QTest::newRow("diagram of an engine") << "make a diagram of an engine" << false;
        // Asking how a thing works counts as a wish to see it, while the next row asks for help
        // with a thing the user owns and does not.
        QTest::newRow("how a car engine works") << "how does a car engine work?" << true;
        QTest::newRow("how I can fix my car") << "how can i fix my car" << false;
        QTest::newRow("draw me a cat") << "draw me a cat" << true;
        // Three describing words may stand between the article and the thing. In the next row
        // "about" stands in between, which makes the dragon a song's subject and not the thing to
        // build.
        QTest::newRow("three free words") << "build a tall old red tower" << true;
        QTest::newRow("about is not free") << "make a song about a dragon" << false;
        QTest::newRow("picture of a dog") << "make a picture of a dog" << false;
        QTest::newRow("plain question") << "what time is it" << false;
    }

    void isModelRequest()
    {
        QFETCH(QString, question);
        QFETCH(bool, model);
        QCOMPARE(RequestIntents::isModelRequest(question), model);
    }

    void deeperAndHowItWorks_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("deeper");
        QTest::newRow("double check") << "Double check this" << true;
        QTest::newRow("double-check") << "please DOUBLE-CHECK it" << true;
        QTest::newRow("doublecheck") << "doublecheck" << true;
        QTest::newRow("think alone") << "think about it" << false;
        // Contains the letters of "think harder", so a plain substring search would get this
        // wrong; the phrase has to begin at a word.
        QTest::newRow("rethink") << "rethink harder" << false;
        QTest::newRow("think harder") << "think harder about this" << true;
        QTest::newRow("are you sure") << "are you sure?" << true;
    }

    void deeperAndHowItWorks()
    {
        QFETCH(QString, question);
        QFETCH(bool, deeper);
        QCOMPARE(RequestIntents::asksDeeper(question), deeper);
    }

    void namedDisplay_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<std::vector<Screen>>("displays");
        QTest::addColumn<QRect>("underMouse");
        QTest::addColumn<std::optional<QRect>>("named");
        const std::vector<Screen> two{display(1, laptop, true, true), display(2, big)};
        // With a single display there is nothing to choose between, so even a clear phrase names
        // none.
        QTest::newRow("one display") << "on the left screen" << std::vector<Screen>{display(1, laptop, true, true)}
                                     << laptop << std::optional<QRect>();
        // The mouse is on the big display here, which shows that the words win over the pointer.
        QTest::newRow("left") << "what's on the left screen" << two << big << std::optional<QRect>(laptop);
        QTest::newRow("right") << "the right monitor" << two << laptop << std::optional<QRect>(big);
        // Both displays begin at x 0, so neither is further left, and the first in the list is
        // taken.
        QTest::newRow("shared left edge")
            << "the left display" << std::vector<Screen>{display(1, QRect(0, 0, 800, 600)), display(2, QRect(0, 600, 800, 600))}
            << QRect(0, 0, 800, 600) << std::optional<QRect>(QRect(0, 0, 800, 600));
        QTest::newRow("other") << "look at my other monitor" << two << laptop << std::optional<QRect>(big);
        // Other means a display whose bounds differ from those under the mouse. Both have the same
        // bounds here, as with mirrored screens, so none is left.
        QTest::newRow("other, all the same")
            << "the other screen" << std::vector<Screen>{display(1, laptop), display(2, laptop)} << laptop
            << std::optional<QRect>();
        QTest::newRow("external under the mouse") << "my external display" << two << big << std::optional<QRect>(big);
        QTest::newRow("laptop") << "the laptop screen" << two << big << std::optional<QRect>(laptop);
        // Neither display carries the built-in flag. The result is empty and not a guess from size
        // or position.
        QTest::newRow("built-in none")
            << "the built-in screen" << std::vector<Screen>{display(1, laptop), display(2, big)} << big
            << std::optional<QRect>();
        // Size decides: 1512 by 982 is smaller than 2560 by 1440.
        QTest::newRow("small") << "on the small screen" << two << big << std::optional<QRect>(laptop);
        QTest::newRow("no phrase") << "what is on screen" << two << big << std::optional<QRect>();
    }

    void namedDisplay()
    {
        QFETCH(QString, question);
        QFETCH(std::vector<Screen>, displays);
        QFETCH(QRect, underMouse);
        QFETCH(std::optional<QRect>, named);
        QCOMPARE(RequestIntents::namedDisplay(question, displays, underMouse), named);
    }

    void howToAppName_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<std::optional<QString>>("named");
        const QStringList apps{"Mail", "Visual Studio Code", "GIMP", "Inkscape"};
        QTest::newRow("in an app") << "how do I crop a photo in GIMP" << apps << std::optional<QString>("GIMP");
        // The app is mentioned only to be ruled out. The next row has both cases in one sentence:
        // the app after "not in" is skipped and the one after "but with" is taken, in the spelling
        // of the list and not of the question.
        QTest::newRow("without it") << "how do I crop a photo without using GIMP" << apps << std::optional<QString>();
        QTest::newRow("not in but with")
            << "how do i resize it not in gimp but with inkscape" << apps << std::optional<QString>("Inkscape");
        // The four-letter last word "code" is too common a word to stand for the full name,
        // whereas "studio" in the next row is enough for Sound Studio.
        QTest::newRow("last word alone") << "show me how to split the editor in code" << QStringList{"Visual Studio Code"}
                                         << std::optional<QString>();
        QTest::newRow("last word of five") << "teach me to record in studio"
                                           << QStringList{"Sound Studio"} << std::optional<QString>("Sound Studio");
        QTest::newRow("polite opener") << "hey, could you please show me how to add a filter in mail" << apps
                                       << std::optional<QString>("Mail");
        QTest::newRow("not a how-to") << "crop it in GIMP, how do I" << apps << std::optional<QString>();
        // Both names fit the end of the question. The longer match is taken although the shorter
        // one comes first in the list.
        QTest::newRow("longer form wins")
            << "how do i do it with the photo studio" << QStringList{"Studio", "Photo Studio"}
            << std::optional<QString>("Photo Studio");
        // The names differ only in case and match equally well, so list order settles it.
        QTest::newRow("equal keeps first") << "how to draw in paint" << QStringList{"Paint", "paint"}
                                           << std::optional<QString>("Paint");
    }

    void howToAppName()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, names);
        QFETCH(std::optional<QString>, named);
        QCOMPARE(RequestIntents::howToAppName(question, names), named);
    }

    void targetDeciders()
    {
        // Holds our process id, our app id and the ids of our real windows. Window 5 has our pid
        // but is not in that last list, so it counts as a panel; window 7, added later, is in it.
        const ScreenTargets::Own own{100, QStringLiteral("vimsel"), {7}};
        const std::vector<Window> windows{
            window(5, 100, QRect(10, 10, 400, 300), 3, QStringLiteral("vimsel")),   // our panel
            window(6, 200, QRect(20, 20, 100, 300)),                                // 100 wide: not a window
            window(8, 300, QRect(1600, 20, 800, 600), 0, QStringLiteral("firefox")),
            window(9, 200, QRect(30, 30, 800, 600), 0, QStringLiteral("editor")),
        };
        // Walks the list from the front: 5 is our panel, 6 is too narrow, 8 lies on the other
        // display, so 9 with pid 200 is the answer.
        const std::optional<App> front = ScreenTargets::frontAppOnDisplay(laptop, windows, own);
        QVERIFY(front);
        QCOMPARE(front->pid, 200);
        // Windows 6 and 9 share pid 200, so the result above cannot show which of them was chosen.
        // These two checks settle it.
        QVERIFY(!ScreenTargets::isNormalWindow(windows[1], App{0, 200, {}, {}}));
        QVERIFY(ScreenTargets::isNormalWindow(windows[3], App{0, 200, {}, {}}));

        // Our real window on the display makes us the front app.
        std::vector<Window> withReal = windows;
        // Put at the beginning because the list runs from front to back; at the end, the editor's
        // window would still come first.
        withReal.insert(withReal.begin(), window(7, 100, QRect(0, 0, 600, 400), 0, QStringLiteral("vimsel")));
        QCOMPARE(ScreenTargets::frontAppOnDisplay(laptop, withReal, own)->pid, 100);

        const App firefox{8, 300, QStringLiteral("firefox"), QStringLiteral("firefox")};
        // A front app with a window on the display stays.
        QCOMPARE(ScreenTargets::targetAppOnDisplay(firefox, big, windows, own)->pid, 300);
        // Without one, the display's front app is looked at.
        QCOMPARE(ScreenTargets::targetAppOnDisplay(firefox, laptop, windows, own)->pid, 200);
        // We ourselves never are the target unless a real window shows.
        const App self{0, 100, QStringLiteral("vimsel"), {}};
        // No window touches this rectangle, so there is no other app to fall back on and the
        // answer is empty, not our own app.
        QVERIFY(!ScreenTargets::targetAppOnDisplay(self, QRect(5000, 0, 100, 100), windows, own));
        QCOMPARE(ScreenTargets::targetAppOnDisplay(std::nullopt, laptop, windows, own)->pid, 200);

        const std::vector<Screen> displays{display(1, laptop, true, true), display(2, big)};
        // The window begins at x 1600 and is 800 wide, so it lies fully on the big display.
        QCOMPARE(ScreenTargets::displayShowingApp(firefox, windows, displays), std::optional<QRect>(big));
        QCOMPARE(ScreenTargets::displayAt(QPoint(2000, 100), displays), big);
        // Without a point the main display is used.
        QCOMPARE(ScreenTargets::displayAt(std::nullopt, displays), laptop);
    }

    void windowOwnerAt()
    {
        ScreenElement win;
        win.role = QStringLiteral("window");
        win.frame = QRectF(100, 100, 400, 300);
        win.ownerPID = 42;
        const QList<ScreenElement> elements{win};
        const QRectF screen(0, 0, 1512, 982);
        // Always answers 77, so each result shows its origin: 42 from the element, 9 from the pid
        // passed in, 77 from this finder.
        const auto finder = [](QPointF) { return std::optional<qint64>(77); };
        // The point is inside the window element, so its owner is taken and the finder's answer
        // does not count.
        QCOMPARE(ScreenTargets::windowOwnerAt(elements, screen, 9, QPointF(150, 150), finder), std::optional<qint64>(42));
        // Outside the element but near the top edge of the screen, the pid passed in is used. At y
        // 30, in the next line, the point is below that strip and the finder decides.
        QCOMPARE(ScreenTargets::windowOwnerAt(elements, screen, 9, QPointF(700, 20), finder), std::optional<qint64>(9));
        QCOMPARE(ScreenTargets::windowOwnerAt(elements, screen, 9, QPointF(700, 30), finder), std::optional<qint64>(77));
        // An empty finder is allowed, and the owner is then simply unknown.
        QCOMPARE(ScreenTargets::windowOwnerAt(elements, screen, 9, QPointF(700, 30), {}), std::optional<qint64>());
    }
};

QTEST_GUILESS_MAIN(RequestIntentsTest)
#include "tst_requestintents.moc"
