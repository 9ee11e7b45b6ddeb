// Pictures of a sketch made off screen on the graphics stack: the
// review's views side by side from their angles, and none for a model that
// never builds.

#include "AwaitTask.h"
#include "FakeClock.h"
#include "Prerequisite.h"

#include "kit/SerialQueue.h"
#include "sketches/api/SketchRuntime.h"
#include "sketches/stage/SketchOffscreen.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <numbers>

Q_IMPORT_QML_PLUGIN(Vimsel_SketchesPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// Reports its parts when the program is finished, then says it is done;
// one that hangs never says so.
class PartsRuntime final : public SketchRuntime {
public:
    PartsRuntime(Events events, QList<SketchPart> parts, bool hangs, int& stops)
        : m_events(std::move(events)), m_parts(std::move(parts)), m_hangs(hangs), m_stops(stops)
    {
    }
    QString receivedSource() const override { return m_source; }
    void feed(const QString& chunk) override { m_source += chunk; }
    void finish(std::function<void()> then) override
    {
        if (m_hangs)
            return;
        for (const SketchPart& part : std::as_const(m_parts))
            m_events(SketchEvent{SketchEvent::Part{part}});
        then();
    }
    void stop() override { ++m_stops; }
    void resumeAnimation() override {}
    void pauseAnimation() override {}
    SketchPoses latestPoses() const override { return {}; }
    bool animationFlag() const override { return false; }

private:
    Events m_events;
    QList<SketchPart> m_parts;
    bool m_hangs;
    int& m_stops;
    QString m_source;
};

SketchPart block(int id, float x, const QString& color)
{
    SketchPart part;
    part.id = id;
    part.name = QStringLiteral("block %1").arg(id);
    part.shape.value = SketchShape::Box{{0.8f, 0.8f, 0.8f}};
    part.at = {x, 0, 0};
    part.color = color;
    return part;
}

// A red block on the right of a blue one, as the unturned model stands.
struct Offscreen {
    QQmlEngine engine;
    SerialQueue queue{"vimsel.sketch.build"};
    int stops = 0;
    std::unique_ptr<SketchOffscreen> offscreen;

    Offscreen(platform::Clock& clock, bool hangs = false)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        SketchOffscreen::Services services;
        services.engine = &engine;
        services.clock = &clock;
        services.sketch.clock = &clock;
        services.sketch.buildQueue = &queue;
        services.sketch.makeRuntime = [this, hangs](SketchRuntime::Events events) -> std::unique_ptr<SketchRuntime> {
            const QList<SketchPart> parts{block(1, 0.7f, QStringLiteral("#e02020")), block(2, -0.7f, QStringLiteral("#2040e0"))};
            return std::make_unique<PartsRuntime>(std::move(events), parts, hangs, stops);
        };
        offscreen = std::make_unique<SketchOffscreen>(std::move(services));
    }
    ~Offscreen()
    {
        offscreen.reset();
        queue.waitUntilIdle();
    }
};

const QString program = QStringLiteral("box({at: [0.7, 0, 0]})\nbox({at: [-0.7, 0, 0]})");

bool red(QRgb c)
{
    return qRed(c) > 110 && qGreen(c) < 90 && qBlue(c) < 90;
}

bool blue(QRgb c)
{
    return qBlue(c) > 110 && qRed(c) < 90 && qGreen(c) < 110;
}

// The mean x of the pixels of one colour inside a view; -1 without any.
double meanX(const QImage& image, QRect view, bool (*colour)(QRgb))
{
    double sum = 0;
    int count = 0;
    for (int y = view.top(); y <= view.bottom(); y += 2) {
        for (int x = view.left(); x <= view.right(); x += 2) {
            if (colour(image.pixel(x, y))) {
                sum += x - view.left();
                ++count;
            }
        }
    }
    return count > 20 ? sum / count : -1;
}

bool near(QRgb c, QColor want, int tolerance)
{
    return std::abs(qRed(c) - want.red()) <= tolerance && std::abs(qGreen(c) - want.green()) <= tolerance
        && std::abs(qBlue(c) - want.blue()) <= tolerance;
}

} // namespace

class TestOffscreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theReviewShowsTheModelFromEachAngle();
    void aModelThatNeverBuildsGivesNoPicture();
};

void TestOffscreen::theReviewShowsTheModelFromEachAngle()
{
    Offscreen stage(platform::Clock::system());
    const QList<double> angles{0.0, std::numbers::pi / 3, std::numbers::pi};
    const std::optional<QImage> sheet =
        test::awaitTask(stage.offscreen->reviewPicture(program, angles, QSizeF(420, 330)), 120000);
    QVERIFY(sheet);
    QCOMPARE(sheet->size(), QSize(1260, 330));
    // The review's dark background at the corners of every view.
    for (int view = 0; view < 3; ++view)
        QVERIFY(near(sheet->pixel(420 * view + 3, 3), SketchOffscreen::reviewBackground, 6));
    // Unturned, the red block stands right of the blue one; half a turn
    // later, left of it.
    const QRect left(0, 0, 420, 330);
    const QRect right(840, 0, 420, 330);
    QVERIFY(meanX(*sheet, left, red) > 0 && meanX(*sheet, left, blue) > 0);
    QVERIFY(meanX(*sheet, left, red) > meanX(*sheet, left, blue));
    QVERIFY(meanX(*sheet, right, red) > 0 && meanX(*sheet, right, blue) > 0);
    QVERIFY(meanX(*sheet, right, red) < meanX(*sheet, right, blue));
    QCOMPARE(stage.stops, 1);
}

void TestOffscreen::aModelThatNeverBuildsGivesNoPicture()
{
    test::FakeClock clock;
    Offscreen stage(clock, true);
    QCoro::Task<std::optional<QImage>> reviewing =
        stage.offscreen->reviewPicture(program, {0.0, 1.0, 2.0}, QSizeF(420, 330));
    clock.advance(SketchOffscreen::buildSeconds - 1);
    QCoreApplication::processEvents();
    QCOMPARE(stage.stops, 0);
    clock.advance(2);
    QVERIFY(!test::awaitTask(std::move(reviewing), 60000));
    QCOMPARE(stage.stops, 1);
}

int main(int argc, char** argv)
{
    // The scene is drawn with the graphics stack, not the software backend.
    qunsetenv("QT_QUICK_BACKEND");
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") || !qEnvironmentVariableIsSet("DISPLAY"))
        return test::missingPrerequisiteExit(QStringLiteral("needs an X server with OpenGL (run under xvfb-run)"));
    QGuiApplication app(argc, argv);
    TestOffscreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offscreen.moc"
