/*
 * Checks the classes that read the screen: elements and windows from the accessibility tree and
 * window list, text and focus of a window, and text recognised in a capture. Fakes stand in for
 * the platform and record what they were asked, so a test can check the request as well as the
 * answer. The recognition tests are about time: held or slow fakes suspend a coroutine at a chosen
 * step while the event loop runs on. Objects passed by reference to a reader have to outlive the
 * coroutines that still use them.
 */
#include "FakeAccessibilityTree.h"
#include "FakeDisplayList.h"
#include "FakeScreenCapture.h"
#include "FakeTextRecognizer.h"
#include "FakeWindowList.h"

#include "screen/FocusReader.h"
#include "screen/OwnWindows.h"
#include "screen/ScreenElementReader.h"
#include "screen/ScreenTextReader.h"
#include "kit/SignalWait.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <QCoro/QCoroTimer>

using namespace vimsel;
using namespace vimsel::test;
using Node = platform::AccessibilityTree::Node;
using Line = platform::TextRecognizer::Line;
using OptionalAlpha = std::optional<double>;
Q_DECLARE_METATYPE(OptionalAlpha)
Q_DECLARE_METATYPE(Line)

namespace {

const QRectF display(0, 0, 1000, 600);

Node node(const QString& role, const QString& title, QRectF frame, QVariant value = {})
{
    Node n;
    n.role = role;
    n.title = title;
    n.frame = frame;
    n.value = std::move(value);
    return n;
}

QStringList labels(const QList<ScreenElement>& elements)
{
    QStringList out;
    for (const ScreenElement& e : elements)
        out.append(e.label);
    return out;
}

// A recogniser that answers only after a long while.
class SlowRecognizer final : public platform::TextRecognizer {
public:
    // Set when the coroutine wakes up, so a test can wait for the late answer after the reader has
    // given up.
    bool finished = false;

    bool available() const override { return true; }
    QCoro::Task<std::vector<Line>> recognize(platform::ScreenImage, double) override
    {
        QTimer later;
        later.start(2000);
        // Suspends without blocking the event loop, so the reader's own time limit can still fire.
        co_await later;
        finished = true;
        co_return std::vector<Line>{{"late line", QRect(0, 0, 100, 20), 0.9}};
    }
};

// A recogniser whose engine loads once `release` fires.
class HeldLoadRecognizer final : public platform::TextRecognizer {
public:
    FakeTextRecognizer inner;
    QTimer release;
    // Set before the first suspension, so it shows that loading was requested even while `release`
    // has not fired.
    bool asked = false;

    // Without single shot, start(0) would fire again on every turn of the event loop.
    HeldLoadRecognizer() { release.setSingleShot(true); }
    bool available() const override { return true; }
    QCoro::Task<bool> load() override
    {
        asked = true;
        co_await waitForSignal(&release, &QTimer::timeout);
        co_return true;
    }
    QCoro::Task<std::vector<Line>> recognize(platform::ScreenImage image, double budget) override
    {
        // The inner fake records the budget it is given, which the test reads back.
        return inner.recognize(std::move(image), budget);
    }
};

// A capture that answers once `release` fires.
class HeldCapture final : public platform::ScreenCapture {
public:
    FakeScreenCapture inner;
    QTimer release;

    HeldCapture() { release.setSingleShot(true); }
    QCoro::Task<Result> capture(Request request) override
    {
        // The inner fake sees the request only after the release, so a recorded request proves
        // that the capture was resumed.
        co_await waitForSignal(&release, &QTimer::timeout);
        co_return co_await inner.capture(request);
    }
};

} // namespace

class ScreenReadersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void elementsOfAWalk()
    {
        platform::AccessibilityTree::Walk walk;
        Node row = node("AXRow", "", QRectF(0, 100, 800, 30));
        row.selected = true;
        Node field = node("AXTextField", "", QRectF(10, 105, 200, 20));
        field.focused = true;
        // Both checked and focused: the state has room for one word, and "on" wins.
        Node box = node("AXCheckBox", "Wrap", QRectF(300, 10, 20, 20), 1);
        box.focused = true;
        Node unchecked = node("AXCheckBox", "Bold", QRectF(340, 10, 20, 20), 0);
        Node focusedButton = node("AXButton", "Go", QRectF(400, 10, 40, 20));
        focusedButton.focused = true;
        // The mix covers what is dropped: the window itself, a button only 3 points tall, an
        // unlabelled combo box, a repeated label at nearly the same place and a button beyond the
        // display. The 4 by 4 button is just large enough to stay.
        walk.nodes = {
            node("AXWindow", "Editor", QRectF(0, 0, 1000, 600)),
            row,
            node("AXStaticText", QString(90, QLatin1Char('n')), QRectF(10, 200, 300, 20)),
            field,
            node("AXStaticText", QString(91, QLatin1Char('e')), QRectF(10, 230, 300, 20)),
            box,
            unchecked,
            focusedButton,
            node("AXButton", "Thin", QRectF(500, 10, 40, 3)),
            node("AXButton", "Tiny", QRectF(560, 10, 4, 4)),
            node("AXComboBox", "", QRectF(600, 10, 40, 20)),
            node("AXSearchField", "", QRectF(650, 10, 40, 20)),
            node("AXButton", "Twin", QRectF(700, 10, 40, 20)),
            node("AXLink", "Twin", QRectF(700.4, 10.3, 40, 20)),
            node("AXButton", "Far away", QRectF(2000, 10, 40, 20)),
            node("AXButton", "  ", QRectF(800, 10, 40, 20), QStringLiteral("\n Value label \n")),
        };
        const QList<ScreenElement> elements = ScreenElementReader::elementsOf(walk, display);
        // Static texts move behind the controls, though the walk has them in between. 90
        // characters are cut to 60 with no mark, 91 to 57 and an ellipsis. A blank title gives way
        // to the trimmed value.
        QCOMPARE(labels(elements), (QStringList{"", "Wrap", "Bold", "Go", "Tiny", "", "Twin", "Value label",
                                                 QString(60, QLatin1Char('n')),
                                                 QString(57, QLatin1Char('e')) + QChar(0x2026)}));
        // The selected row and the focused field inside it yield a single unlabelled entry, and
        // its state is "selected".
        QCOMPARE(elements[0].state, std::optional<QString>("selected"));
        QCOMPARE(elements[1].state, std::optional<QString>("on"));
        QCOMPARE(elements[2].state, std::optional<QString>("off"));
        QCOMPARE(elements[3].state, std::optional<QString>("focused"));
        QCOMPARE(elements[4].state, std::optional<QString>());
        // A search field stays even without a label, unlike the combo box before it.
        QCOMPARE(elements[5].role, QString("AXSearchField"));
        // The twins lie 0.4 and 0.3 points apart and differ in role; the first one met is kept.
        QCOMPARE(elements[6].role, QString("AXButton"));
        // Only windows carry an owner, not the elements of a walk.
        for (const ScreenElement& e : elements)
            QVERIFY(!e.ownerPID);
    }

    void readNumbersAndSwitchesBrowsersOnce()
    {
        FakeAccessibilityTree tree;
        // Starts switched off, so the test can see who switches it on.
        tree.enabled = false;
        FakeWindowList windows;
        windows.windows.push_back({1, 77, "google-chrome", "Chrome", "Page", QRect(0, 0, 800, 600), 0, {}});
        windows.windows.push_back({2, 88, "org.gnome.Nautilus", "Files", "Home", QRect(0, 0, 800, 600), 0, {}});
        for (qint64 pid : {77, 88})
            tree.windows[pid] = {node("AXWindow", "W", QRectF(0, 0, 800, 600)), node("AXButton", "A", QRectF(10, 10, 20, 20)),
                                 node("AXButton", "B", QRectF(40, 10, 20, 20))};
        QList<double> pauses;
        QList<qint64> deadlines;
        // Runs at each walk and notes how many milliseconds the reader has left for it. A failed
        // QCOMPARE in here leaves only the lambda, not the test.
        tree.walkHook = [&](qint64, const platform::AccessibilityTree::WalkLimits& limits) {
            deadlines.append(limits.deadline.remainingTime());
            QCOMPARE(limits.maxVisited, 12000);
            QCOMPARE(limits.messageTimeout, 0.2);
        };
        // The pause is passed in, so it is recorded rather than waited for.
        ScreenElementReader reader(tree, windows, [&](double seconds) { pauses.append(seconds); });

        const QList<ScreenElement> first = reader.read(77, 200, display, 0.3);
        // The window node "W" is not among the elements.
        QCOMPARE(labels(first), (QStringList{"A", "B"}));
        QCOMPARE(first[0].id, 1);
        QCOMPARE(first[1].id, 2);
        // Switching on the tree of a browser is followed by one pause of 0.4 seconds.
        QCOMPARE(pauses, QList<double>{0.4});
        QVERIFY(tree.enabled);
        // 0.3 seconds were asked for, but the read that switches the tree on gets more, up to 800
        // ms in all.
        QVERIFY(deadlines[0] > 500 && deadlines[0] <= 800);

        reader.read(77, 200, display, 0.3);
        QCOMPARE(pauses.size(), 1);
        // From the second read on, the limit is the 300 ms asked for, with no further pause.
        QVERIFY(deadlines[1] <= 300);

        // Switched off again to show that reading a file manager leaves it off.
        tree.enabled = false;
        reader.read(88, 200, display, 0.3);
        QCOMPARE(pauses.size(), 1);
        QVERIFY(!tree.enabled);
        // A process without windows gives an empty list.
        QVERIFY(reader.read(99, 200, display, 0.3).isEmpty());
    }

    void windows_data()
    {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("layer");
        QTest::addColumn<OptionalAlpha>("alpha");
        QTest::addColumn<bool>("listed");
        QTest::newRow("normal") << QRect(10, 10, 300, 200) << 0 << std::optional<double>() << true;
        // The size limits are exclusive: a window has to be wider than 120 and taller than 80
        // points.
        QTest::newRow("120 wide") << QRect(10, 10, 120, 200) << 0 << std::optional<double>() << false;
        QTest::newRow("121 wide") << QRect(10, 10, 121, 200) << 0 << std::optional<double>() << true;
        QTest::newRow("80 tall") << QRect(10, 10, 300, 80) << 0 << std::optional<double>() << false;
        QTest::newRow("81 tall") << QRect(10, 10, 300, 81) << 0 << std::optional<double>() << true;
        // Opacity has to exceed 0.1, and a window that reports none counts as visible.
        QTest::newRow("alpha 0.1") << QRect(10, 10, 300, 200) << 0 << std::optional<double>(0.1) << false;
        QTest::newRow("alpha 0.11") << QRect(10, 10, 300, 200) << 0 << std::optional<double>(0.11) << true;
        // Only layer 0 is listed, so windows kept above the others stay out.
        QTest::newRow("kept above") << QRect(10, 10, 300, 200) << 3 << std::optional<double>() << false;
        QTest::newRow("off the display") << QRect(1200, 10, 300, 200) << 0 << std::optional<double>() << false;
    }

    void windows()
    {
        QFETCH(QRect, bounds);
        QFETCH(int, layer);
        QFETCH(OptionalAlpha, alpha);
        QFETCH(bool, listed);
        FakeAccessibilityTree tree;
        FakeWindowList list;
        list.windows.push_back({5, 42, "org.gnome.Nautilus", "Files", "Home", bounds, layer, alpha});
        ScreenElementReader reader(tree, list);
        const QList<ScreenElement> found = reader.windowsOnScreen(8, display);
        QCOMPARE(found.size(), listed ? 1 : 0);
        // The label joins the app's name and the title, the owner is the window's process, and the
        // id stays 0 because this call does not number.
        if (listed)
            QCOMPARE(found[0], (ScreenElement{0, "window", "Files: Home", QRectF(bounds), std::nullopt, 42}));
    }

    void windowLabelsAndLimit()
    {
        FakeAccessibilityTree tree;
        FakeWindowList list;
        // No process, no app name and, for the first window, no title either, to reach the
        // fallback labels.
        for (int i = 0; i < 10; ++i)
            list.windows.push_back({quint64(i + 1), 0, "", "", i == 0 ? "" : "T", QRect(0, 0, 300, 200), 0, {}});
        ScreenElementReader reader(tree, list);
        const QList<ScreenElement> found = reader.windowsOnScreen(8, display);
        // Ten windows qualify, and the first eight in list order are returned.
        QCOMPARE(found.size(), 8);
        QCOMPARE(found[0].label, QString("Window"));
        QCOMPARE(found[1].label, QString("Window: T"));
        // Process 0 means no owner, so it does not become an owner of 0.
        QCOMPARE(found[0].ownerPID, std::optional<qint32>());
    }

    void windowText_data()
    {
        QTest::addColumn<bool>("keepRepeats");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complete");
        // The second "Para" is dropped although it stands elsewhere in the window.
        QTest::newRow("repeats dropped") << false << 1000 << "Left\nTitle\nRight\nPara\nBelow\n" << true;
        QTest::newRow("repeats kept") << true << 1000 << "Left\nTitle\nRight\nPara\nPara\nBelow\n" << true;
        // "Left\nTitle\n" is 11; "Right" would make 16.
        QTest::newRow("limit stops at the first misfit") << false << 15 << "Left\nTitle\n" << false;
        // "Left" alone has 4 characters. The flag tells this empty text from that of a window with
        // nothing to read.
        QTest::newRow("nothing fits") << false << 3 << "" << false;
    }

    void windowText()
    {
        QFETCH(bool, keepRepeats);
        QFETCH(int, limit);
        QFETCH(QString, text);
        QFETCH(bool, complete);
        FakeAccessibilityTree tree;
        FakeWindowList list;
        // The nodes are out of reading order on purpose. Rows are narrower here than in
        // sortByRows, where 5 points still share a row. "Left" comes before "Title" because it
        // starts at 5 and not 10. The button, the window and the blank text add nothing.
        tree.windows[5] = {
            node("AXWindow", "Doc", QRectF(0, 0, 800, 600)),
            node("AXStaticText", "Para", QRectF(10, 100, 100, 20)),
            node("AXStaticText", "Right", QRectF(300, 45, 100, 20)), // 5 points under "Title": its own row
            node("AXHeading", "Title", QRectF(10, 40, 100, 20)),
            node("AXStaticText", "Left", QRectF(5, 44, 100, 20)),    // 4 points under "Title": same row
            node("AXButton", "Not text", QRectF(10, 300, 100, 20)),
            node("AXStaticText", "Para", QRectF(10, 130, 100, 20)),
            node("AXTextArea", "", QRectF(10, 160, 100, 20), QStringLiteral("  Below \n")),
            node("AXStaticText", "   ", QRectF(10, 190, 100, 20)),
        };
        FocusReader reader(tree, list);
        const ScreenReading::WindowText read = reader.windowText(5, limit, keepRepeats, 0.8);
        QCOMPARE(read.text, text);
        QCOMPARE(read.complete, complete);
        // Process 6 has no windows, so its text does not count as complete.
        QCOMPARE(reader.windowText(6, limit, keepRepeats, 0.8).complete, false);
    }

    void focusTests()
    {
        FakeAccessibilityTree tree;
        FakeWindowList list;
        list.windows.push_back({1, 5, "firefox", "Firefox", "News", QRect(0, 0, 300, 200), 0, {}});
        list.windows.push_back({2, 6, "", "", "", QRect(0, 0, 300, 200), 0, {}});
        tree.windows[5] = {node("AXWindow", "", QRectF(0, 0, 10, 10))};
        tree.windows[6] = {node("AXWindow", "Notes", QRectF(0, 0, 10, 10))};
        FocusReader reader(tree, list);

        // An untitled window gives an empty title, a process without a window gives none at all.
        QCOMPARE(reader.focusedWindowTitle(5), std::optional<QString>(""));
        QCOMPARE(reader.focusedWindowTitle(7), std::optional<QString>());
        // The title comes from the tree, where it is empty, and not from the window list, which
        // says "News". An empty title leaves the window part out.
        QCOMPARE(reader.frontAppLine(5), std::optional<QString>("Front app: Firefox"));
        // An app without a name still gets a line, worded as "an app".
        QCOMPARE(reader.frontAppLine(6), std::optional<QString>("Front app: an app, window \"Notes\""));
        QCOMPARE(reader.frontAppLine(7), std::optional<QString>());
        QCOMPARE(reader.frontAppLine(std::nullopt), std::optional<QString>());

        // With nothing focused, both questions are answered with no.
        QVERIFY(!reader.focusIsTextEntry(5));
        QVERIFY(!reader.focusIsSearchField(5));
        Node address = node("AXTextField", "", QRectF());
        // The role is a plain text field, so only the placeholder can mark it as a search field;
        // below, the description does the same.
        address.placeholder = QStringLiteral("Search or enter address");
        tree.focused[5] = address;
        QVERIFY(reader.focusIsTextEntry(5));
        QVERIFY(reader.focusIsSearchField(5));
        Node url = node("AXTextField", "", QRectF());
        url.description = QStringLiteral("Page URL");
        tree.focused[5] = url;
        QVERIFY(reader.focusIsSearchField(5));
        // A combo box takes text, but without such a hint it is no search field.
        tree.focused[5] = node("AXComboBox", "", QRectF());
        QVERIFY(reader.focusIsTextEntry(5));
        QVERIFY(!reader.focusIsSearchField(5));
        tree.focused[5] = node("AXSearchField", "", QRectF());
        QVERIFY(reader.focusIsSearchField(5));
        // The word "Search" in a title does not make a button a place to type.
        tree.focused[5] = node("AXButton", "Search", QRectF());
        QVERIFY(!reader.focusIsTextEntry(5));
    }

    void recognizedLines_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<bool>("kept");
        // A confidence of exactly 0.4 is enough.
        QTest::newRow("sure enough") << Line{"Total 42", QRect(100, 50, 200, 20), 0.4} << true;
        QTest::newRow("unsure") << Line{"Total 42", QRect(100, 50, 200, 20), 0.39} << false;
        // Blanks are trimmed before counting, which leaves the single character "x".
        QTest::newRow("one character") << Line{" x \n", QRect(100, 50, 200, 20), 0.9} << false;
        // The picture has 2 pixels to a point, so 242 pixels are 121 points, and 120 is the
        // tallest line kept.
        QTest::newRow("too tall") << Line{"Banner", QRect(100, 50, 200, 242), 0.9} << false;
        QTest::newRow("120 tall") << Line{"Banner", QRect(100, 50, 200, 240), 0.9} << true;
        // The line starts at pixel 2100 of a picture 2000 wide.
        QTest::newRow("outside the picture") << Line{"Gone", QRect(2100, 50, 200, 20), 0.9} << false;
    }

    void recognizedLines()
    {
        QFETCH(Line, line);
        QFETCH(bool, kept);
        // A 2000 × 1200 picture of a 1000 × 600 display at (100, 50).
        const QRectF screen(100, 50, 1000, 600);
        // Pixels are halved and then moved by the display's corner: (100, 50, 200, 20) becomes
        // (50, 25, 100, 10) and then (150, 75, 100, 10). A display at the origin would hide a
        // missing offset.
        const std::optional<ScreenElement> element = ScreenTextReader::recognizedLine(line, QSize(2000, 1200), screen);
        QCOMPARE(element.has_value(), kept);
        if (element && line.text == QLatin1String("Total 42"))
            QCOMPARE(*element, (ScreenElement{0, "AXVisionText", "Total 42", QRectF(150, 75, 100, 10), {}, {}}));
    }

    void pictureSizes()
    {
        QCOMPARE(ScreenTextReader::pictureSize(QSize(1512, 982)), QSize(1512, 982));
        // The width is capped at 3200 and the height shrinks with it, 1600 to 800. An empty size
        // becomes one pixel, so there is still something to divide by.
        QCOMPARE(ScreenTextReader::pictureSize(QSize(6400, 1600)), QSize(3200, 800));
        QCOMPARE(ScreenTextReader::pictureSize(QSize(0, 0)), QSize(1, 1));
    }

    void recognizedTextCapturesWithoutThePointerOrPanels()
    {
        FakeDisplayList displays;
        FakeScreenCapture capture;
        FakeTextRecognizer recognizer;
        // Given in the wrong order: tops of 402 and 400 make one row, so the left edge has to sort
        // them.
        recognizer.lines = {{"second", QRect(600, 402, 100, 20), 0.9}, {"first", QRect(20, 400, 100, 20), 0.9}};
        ScreenTextReader reader({displays, capture, recognizer, [] { return QSet<quint64>{7}; }, 4242});
        const QRectF screen(0, 0, 1512, 982);

        const QList<ScreenElement> lines = QCoro::waitFor(reader.recognizedText(1, screen, 0.9));
        QCOMPARE(labels(lines), (QStringList{"first", "second"}));
        QCOMPARE(lines[1].id, 2);
        QCOMPARE(capture.requests.size(), 1);
        // Refers into the fake's own list, so it is read before later calls can add to that list.
        const platform::ScreenCapture::Request& asked = capture.requests[0];
        QCOMPARE(asked.cursor, false);
        QCOMPARE(asked.leaveOutPid, 4242);
        // The app's own windows are left out by process, except those the callback names.
        QCOMPARE(asked.keepWindows, QSet<quint64>{7});
        QCOMPARE(asked.area, QRect(0, 0, 1512, 982));
        QCOMPARE(asked.size, QSize(1512, 982));
        // The recogniser gets what is left of the budget after the capture, not a fresh one.
        QVERIFY(recognizer.budgets[0] > 0 && recognizer.budgets[0] <= 0.9);

        // Display 2, a budget of zero and a display without width each end before the capture, so
        // the count below stays at one.
        QVERIFY(QCoro::waitFor(reader.recognizedText(2, screen, 0.9)).isEmpty());
        QVERIFY(QCoro::waitFor(reader.recognizedText(1, screen, 0)).isEmpty());
        QVERIFY(QCoro::waitFor(reader.recognizedText(1, QRectF(0, 0, 0, 10), 0.9)).isEmpty());
        QCOMPARE(capture.requests.size(), 1);
        capture.error = QStringLiteral("refused");
        QVERIFY(QCoro::waitFor(reader.recognizedText(1, screen, 0.9)).isEmpty());
    }

    void aSlowRecognitionEndsAtTheBudget()
    {
        FakeDisplayList displays;
        FakeScreenCapture capture;
        SlowRecognizer recognizer;
        ScreenTextReader reader({displays, capture, recognizer, {}, 1});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(QCoro::waitFor(reader.recognizedText(1, QRectF(0, 0, 1512, 982), 0.05)).isEmpty());
        // The recogniser needs 2 seconds, so a shorter time shows that the reader did not wait for
        // it.
        QVERIFY(clock.elapsed() < 2000);
        // The late answer arrives and is dropped.
        QTRY_VERIFY_WITH_TIMEOUT(recognizer.finished, 10000);
        // The flag is set just before the coroutine returns; this lets it finish while the local
        // objects it uses still exist.
        QTest::qWait(10);
    }

    // The engine's first load, longer than the budget, is not counted in it.
    void theBudgetStartsOnceTheEngineIsLoaded()
    {
        FakeDisplayList displays;
        FakeScreenCapture capture;
        HeldLoadRecognizer recognizer;
        recognizer.inner.lines = {{"loaded late", QRect(20, 400, 100, 20), 0.9}};
        ScreenTextReader reader({displays, capture, recognizer, {}, 1});
        const double budget = 0.5;
        // Started before the call, so once it expires the whole budget would be gone if loading
        // counted.
        const QDeadlineTimer spent(qint64(budget * 1000));
        QCoro::Task<QList<ScreenElement>> pending = reader.recognizedText(1, QRectF(0, 0, 1512, 982), budget);
        // The task runs up to its first suspension when called, so the load has been requested
        // without any turn of the event loop.
        QVERIFY(recognizer.asked);
        QTRY_VERIFY_WITH_TIMEOUT(spent.hasExpired(), 10000);
        // The capture waits for the engine, so the picture is not already old when recognition
        // begins.
        QVERIFY(capture.requests.isEmpty());
        recognizer.release.start(0);
        const QList<ScreenElement> lines = QCoro::waitFor(pending);
        QCOMPARE(labels(lines), QStringList{"loaded late"});
        QVERIFY(recognizer.inner.budgets[0] > 0 && recognizer.inner.budgets[0] <= budget);
    }

    // The app went (a composition torn down) while a capture was out.
    void aCaptureThatOutlivesItsReader()
    {
        FakeDisplayList displays;
        HeldCapture capture;
        FakeTextRecognizer recognizer;
        // Held by pointer so that the reader can be destroyed while its task is still suspended.
        auto reader = std::make_unique<ScreenTextReader>(ScreenTextReader::Services{displays, capture, recognizer, {}, 1});
        QCoro::Task<QList<ScreenElement>> pending = reader->recognizedText(1, QRectF(0, 0, 1512, 982), 60);
        reader.reset();
        capture.release.start(0);
        // Waits until the capture has gone on; only then does an unused recogniser show that the
        // task stopped after its reader went.
        QTRY_COMPARE_WITH_TIMEOUT(capture.inner.requests.size(), 1, 20000);
        QVERIFY(recognizer.budgets.isEmpty());
    }

    void ownWindows()
    {
        QWindow normal;
        // Creates the native window without showing it, which is enough for it to have a number.
        normal.create();
        QWindow panel;
        panel.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        panel.create();
        QWindow page;
        page.setFlags(Qt::Window | Qt::WindowStaysOnTopHint);
        // This page stays on top like the panel, and the property is what marks it as a real
        // window.
        page.setProperty(ScreenElement::realWindowIdentifier, true);
        page.setGeometry(100, 100, 300, 200);
        page.create();
        QWindow unmade;
        const QList<QWindow*> all{&normal, &panel, &page, &unmade};

        const QSet<quint64> numbers = OwnWindows::numbers(all);
        QCOMPARE(numbers, (QSet<quint64>{quint64(normal.winId()), quint64(page.winId())}));
        // Asking a window for winId() would create it, so numbers() has to pass over one that has
        // no handle yet.
        QVERIFY(!unmade.handle());

        // The windows exist but none is shown, and existing is not enough.
        QVERIFY(!OwnWindows::realWindowVisible(all, QRectF(0, 0, 1000, 1000)));
        page.show();
        QVERIFY(OwnWindows::realWindowVisible(all, QRectF(0, 0, 1000, 1000)));
        // The page covers 100 to 400 across, so it does not meet a display that starts at 2000.
        QVERIFY(!OwnWindows::realWindowVisible(all, QRectF(2000, 0, 100, 100)));
    }
};

QTEST_MAIN(ScreenReadersTest)
#include "tst_screenreaders.moc"
