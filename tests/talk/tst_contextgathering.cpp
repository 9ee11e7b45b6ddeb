/*
 * Checks TalkScreenshot and ContextGathering against fake captures, displays and windows, so the
 * real screen is not read. The coroutines start when called and are driven to their end by
 * QCoro::waitFor, which turns the event loop. The fakes are passed by address, so they are
 * declared ahead of the objects that use them and outlive them. Stub readers answer usefully only
 * for the expected arguments, so a wrong budget or limit shows up as a missing element in the
 * gathered context.
 */
#include "FakeDisplayList.h"
#include "FakeScreenCapture.h"

#include "talk/ContextGathering.h"
#include "talk/TalkScreenshot.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace vimsel;
using Stroke = TalkScreenshot::Stroke;

namespace {

ScreenElement element(QString role, QString label)
{
    // The id is left unset here, since the stub merge numbers the elements. The frame is the same
    // for each one because the tests compare only labels and ids.
    ScreenElement out;
    out.role = std::move(role);
    out.label = std::move(label);
    out.frame = QRectF(10, 10, 50, 20);
    return out;
}

// The kind of capture error the shot ended with; none when it worked.
QCoro::Task<std::optional<ScreenshotError::Kind>> failureOf(TalkScreenshot& shots)
{
    // The exception comes out of the co_await, so that has to stand inside the try. An error of
    // another type is not caught and reaches the caller's waitFor.
    try {
        co_await shots.capture(std::nullopt, 1344, {});
    } catch (const ScreenshotError& error) {
        co_return error.kind();
    }
    co_return std::nullopt;
}

// One list serves both onScreen and allWindows, whatever the flag. There is no active window, so a
// front app can only be found from the windows listed.
class FakeWindows final : public platform::WindowList {
public:
    std::vector<Window> windows;
    std::vector<Window> onScreen() override { return windows; }
    std::optional<quint64> activeWindow() override { return std::nullopt; }
    Clients clients() override { return {}; }
    std::vector<Window> allWindows(bool) override { return windows; }
    std::optional<QString> windowTitle(quint64) override { return std::nullopt; }
};

// A capture that answers on a later turn of the event loop, as one on a
// worker thread does.
class LaterCapture final : public platform::ScreenCapture {
public:
    test::FakeScreenCapture now;

    QCoro::Task<Result> capture(Request request) override
    {
        // Suspending here hands the caller an unfinished task. The request is taken by value and
        // so lives on in the coroutine frame, but the object itself is used after the sleep and
        // must outlive it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return co_await now.capture(request);
    }
};

} // namespace

class ContextGatheringTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capturedSizes_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QSize>("pixels");
        // The longer side is brought to 1344 or 2048 and the other follows with its fraction
        // dropped: 982 × 1344 / 1512 = 872.9 gives 872. The very wide 3440 × 1440 gets 2048, and
        // 1440 × 2048 / 3440 = 857.3 gives 857. A display already below the limit is not enlarged.
        QTest::newRow("1512 × 982") << QSize(1512, 982) << QSize(1344, 872);
        QTest::newRow("3440 × 1440") << QSize(3440, 1440) << QSize(2048, 857);
        QTest::newRow("smaller than the side") << QSize(1024, 768) << QSize(1024, 768);
        QTest::newRow("1920 × 1080") << QSize(1920, 1080) << QSize(1344, 756);
    }

    void capturedSizes()
    {
        QFETCH(QSize, display);
        QFETCH(QSize, pixels);
        test::FakeScreenCapture capture;
        test::FakeDisplayList displays;
        displays.list = {{1, QStringLiteral("eDP-1"), QRect(QPoint(), display), true, true}};
        // The process id 4242 and the window set {9} are arbitrary marks, looked for again in the
        // request below.
        TalkScreenshot shots({&capture, &displays, 4242, [] { return QSet<quint64>{9}; }, {}});
        const QRect bounds(QPoint(), display);
        auto task = shots.capture(bounds, TalkScreenshot::longestSide(bounds), {});
        const ScreenShot shot = QCoro::waitFor(task);
        QCOMPARE(shot.pixelSize, pixels);
        QCOMPARE(shot.displayBounds, bounds);
        QCOMPARE(capture.requests.size(), 1);
        // The reduced size must already be in the request, so the capture is asked for the small
        // picture and not for a full one that is shrunk later.
        QCOMPARE(capture.requests[0].size, pixels);
        QCOMPARE(capture.requests[0].leaveOutPid, 4242);
        QCOMPARE(capture.requests[0].keepWindows, QSet<quint64>{9});
        QVERIFY(capture.requests[0].cursor);
        // FF D8 are the two bytes that open a JPEG stream. Decoding the picture then shows that
        // the encoded size agrees with the size reported beside it.
        QVERIFY(shot.jpeg.startsWith("\xff\xd8"));
        QCOMPARE(QImage::fromData(shot.jpeg).size(), pixels);
    }

    void budgets()
    {
        // At the same width, 1600 points of height get the longer budget and 1440 the shorter one,
        // so the change lies between these two sizes.
        QCOMPARE(TalkScreenshot::recognitionBudget(QRectF(0, 0, 2560, 1600)), 1.6);
        QCOMPARE(TalkScreenshot::recognitionBudget(QRectF(0, 0, 2560, 1440)), 0.9);
        // Rectangles this tiny show that the proportions decide and not the size: 2 to 1 gives
        // 2048, 1.5 to 1 gives 1344.
        QCOMPARE(TalkScreenshot::longestSide(QRectF(0, 0, 2, 1)), 2048);
        QCOMPARE(TalkScreenshot::longestSide(QRectF(0, 0, 1.5, 1)), 1344);
        QCOMPARE(ContextGathering::elementBudget(true), 0.3);
        QCOMPARE(ContextGathering::elementBudget(false), 0.9);
    }

    void strokesAreBurntIn()
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRectF display(1000, 0, 400, 200);  // scale 0.5
        // Strokes are in display coordinates and must be moved by the display's origin before
        // scaling: (1000, 100) becomes (0, 50) and (1400, 100) becomes (200, 50), a line across
        // the whole picture through (100, 50). The lone point (1100, 20) would land on (50, 10).
        const QList<Stroke> strokes{{QPointF(1000, 100), QPointF(1400, 100)}, {QPointF(1100, 20)}};
        const std::optional<QImage> drawn = TalkScreenshot::imageWithStrokes(strokes, image, display);
        QVERIFY(drawn);
        const QColor middle = drawn->pixelColor(100, 50);
        // The colour is tested by range, which leaves room for blending with the white below.
        QVERIFY(middle.red() > 200 && middle.green() < 90);
        // A single point is not drawn.
        QCOMPARE(drawn->pixelColor(50, 10), QColor(Qt::white));
    }

    void aFailedCaptureThrows()
    {
        test::FakeScreenCapture capture;
        capture.error = QStringLiteral("The screen could not be read.");
        test::FakeDisplayList displays;
        TalkScreenshot shots({&capture, &displays, 1, {}, {}});
        auto failed = failureOf(shots);
        QCOMPARE(QCoro::waitFor(failed), std::optional<ScreenshotError::Kind>(ScreenshotError::Kind::failed));
        test::FakeDisplayList none;
        // The capture still has its error set, so getting noDisplay and not failed shows that a
        // missing display takes precedence.
        none.list.clear();
        TalkScreenshot nothing({&capture, &none, 1, {}, {}});
        auto empty = failureOf(nothing);
        QCOMPARE(QCoro::waitFor(empty), std::optional<ScreenshotError::Kind>(ScreenshotError::Kind::noDisplay));
    }

    void gathersWindowsFirstThenTheAppAndMergesRecognisedText_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::addColumn<double>("elementBudget");
        QTest::addColumn<int>("recognitions");
        // A browser gets the short element budget and one text recognition; another app gets the
        // long budget and none.
        QTest::newRow("a browser") << true << 0.3 << 1;
        QTest::newRow("another app") << false << 0.9 << 0;
    }

    void gathersWindowsFirstThenTheAppAndMergesRecognisedText()
    {
        QFETCH(bool, browser);
        QFETCH(double, elementBudget);
        QFETCH(int, recognitions);
        test::FakeScreenCapture capture;
        test::FakeDisplayList displays;
        FakeWindows windows;
        platform::WindowList::Window front;
        front.id = 3;
        front.pid = 55;
        front.appID = browser ? QStringLiteral("firefox") : QStringLiteral("editor");
        front.bounds = QRect(0, 0, 800, 600);
        windows.windows = {front};
        TalkScreenshot shots({&capture, &displays, 1, {}, {}});

        // A value no budget can have, so a reader that was never called fails the comparison.
        double budgetSeen = -1;
        int recognised = 0;
        ContextGathering::Reading reading;
        reading.windowEntries = [](int limit, QRectF) {
            // The window limit of 8 is checked through the result: with another limit the list is
            // empty and "Firefox" is missing from the labels.
            return limit == 8 ? QList<ScreenElement>{element(QStringLiteral("window"), QStringLiteral("Firefox"))}
                              : QList<ScreenElement>{};
        };
        reading.read = [&budgetSeen](qint64 pid, QRectF, double budget, int limit) {
            budgetSeen = budget;
            return pid == 55 && limit == 200
                ? QList<ScreenElement>{element(QStringLiteral("AXButton"), QStringLiteral("Buy")),
                                       element(QStringLiteral("AXLink"), QStringLiteral("Plans"))}
                : QList<ScreenElement>{};
        };
        reading.frontLine = [](std::optional<qint64> pid) -> QCoro::Task<std::optional<QString>> {
            co_return pid ? std::optional<QString>(QStringLiteral("Front app: Firefox")) : std::nullopt;
        };
        reading.recognise = [&recognised](quint32, QRectF, double budget) -> QCoro::Task<QList<ScreenElement>> {
            ++recognised;
            co_return budget == 0.9 ? QList<ScreenElement>{element(QStringLiteral("AXVisionText"), QStringLiteral("$9"))}
                                    : QList<ScreenElement>{};
        };
        reading.merge = [](QList<ScreenElement> elements, QList<ScreenElement> lines, int limit, QRectF) {
            // Recognised lines come after the elements and are cut to the limit. Numbering starts
            // at 1 and runs through both lists, so ids stay unique after the merge.
            elements += lines.mid(0, limit);
            for (qsizetype i = 0; i < elements.size(); ++i)
                elements[i].id = i + 1;
            return elements;
        };
        reading.recognisesText = [](const std::optional<ContextGathering::App>& app) {
            return !app || app->appID == QLatin1String("firefox");
        };
        ContextGathering gathering({&shots, &windows, &displays, [] { return ScreenTargets::Own{1, "vimsel", {}}; },
                                    reading, {}, {}, {}});
        auto task = gathering.gather(std::nullopt, std::nullopt, false, false);
        const TalkContext context = QCoro::waitFor(task);
        QCOMPARE(budgetSeen, elementBudget);
        QCOMPARE(recognised, recognitions);
        QStringList labels;
        QList<qint64> ids;
        for (const ScreenElement& e : context.elements) {
            labels << e.label;
            ids << e.id;
        }
        QStringList expected{"Firefox", "Buy", "Plans"};
        if (browser)
            expected << "$9";
        QCOMPARE(labels, expected);
        QCOMPARE(ids.front(), 1);
        // The last id equals the number of elements, 4 for the browser and 3 for the other app,
        // which shows numbering without gaps at the end.
        QCOMPARE(ids.back(), qint64(expected.size()));
        QCOMPARE(context.front, std::optional<QString>(QStringLiteral("Front app: Firefox")));
        QCOMPARE(context.shot.pixelSize, QSize(1344, 872));
    }

    // The gathering and its screenshot go (with their composition) while
    // the picture is on its way: what comes back keeps to the call.
    void theAnswerOutlivesItsAskers()
    {
        LaterCapture capture;
        test::FakeDisplayList displays;
        auto shots = std::make_unique<TalkScreenshot>(
            TalkScreenshot::Services{&capture, &displays, 1, {}, [] { return QDateTime(QDate(2025, 3, 14), QTime(9, 5)); }});
        auto gathering = std::make_unique<ContextGathering>(
            ContextGathering::Services{shots.get(), nullptr, &displays, {}, {}, {}, {}, [] { return 7.0; }});
        auto task = gathering->gather(std::nullopt, std::nullopt, false, true);
        // The task is already waiting for the capture here. The gathering goes first because it
        // holds a plain pointer to the screenshot object; the capture and the displays stay alive
        // until the answer is in.
        gathering.reset();
        shots.reset();
        const TalkContext context = QCoro::waitFor(task);
        QCOMPARE(context.shot.pixelSize, QSize(1344, 872));
        QCOMPARE(context.shot.taken, QDateTime(QDate(2025, 3, 14), QTime(9, 5)));
        QCOMPARE(context.shotTime, 0.0);
    }

    void placeholderIsABlackSquare()
    {
        test::FakeScreenCapture capture;
        test::FakeDisplayList displays;
        TalkScreenshot shots({&capture, &displays, 1, {}, {}});
        ContextGathering gathering({&shots, nullptr, &displays, {}, {}, {}, {}, {}});
        const TalkContext context = gathering.placeholderContext();
        QCOMPARE(context.shot.pixelSize, QSize(32, 32));
        QCOMPARE(QImage::fromData(context.shot.jpeg).size(), QSize(32, 32));
        QVERIFY(context.elements.isEmpty());
        QVERIFY(!context.front);
        QCOMPARE(context.shot.displayBounds, QRect(0, 0, 1512, 982));
        // The placeholder takes its bounds from the display list but must not cause a capture.
        QVERIFY(capture.requests.isEmpty());
    }
};

// Creates the application object whose event loop waitFor and the timer in LaterCapture depend on.
QTEST_MAIN(ContextGatheringTest)
#include "tst_contextgathering.moc"
