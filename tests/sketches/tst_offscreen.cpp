// Pictures and videos of a sketch made off screen on the graphics stack:
// the review's views side by side from their angles, the turntable video
// as ffprobe reads it, and exports that fail keep what was at the
// destination and leave nothing of their own behind. The video writer
// alone: each frame as it was handed over, and every frame or no video.

#include "AwaitTask.h"
#include "FakeClock.h"
#include "Prerequisite.h"

#include "kit/SerialQueue.h"
#include "sketches/api/SketchRuntime.h"
#include "sketches/stage/SketchOffscreen.h"
#include "sketches/stage/TurntableVideoWriter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdint>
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

QJsonObject probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=codec_name,width,height,nb_read_frames,r_frame_rate:format=duration", "-of", "json", path});
    if (!ffprobe.waitForFinished(120000) || ffprobe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

// The frame shown `seconds` into the video.
QImage frameAt(const QString& path, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", QString::number(seconds), "-i", path, "-frames:v",
                                            "1", "-f", "image2pipe", "-vcodec", "png", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG");
}

// The red level at the middle of every frame, in order.
QList<int> middleReds(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-vf", "scale=16:12", "-f", "rawvideo",
                                            "-pix_fmt", "rgb24", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray rgb = ffmpeg.readAllStandardOutput();
    const qsizetype frame = 16 * 12 * 3;
    QList<int> levels;
    for (qsizetype at = 0; at + frame <= rgb.size(); at += frame)
        levels << quint8(rgb[at + (6 * 16 + 8) * 3]);
    return levels;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestOffscreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theReviewShowsTheModelFromEachAngle();
    void theVideoTurnsOnceIn180Frames();
    void aFailedExportKeepsWhatWasThere_data();
    void aFailedExportKeepsWhatWasThere();
    void aModelThatNeverBuildsGivesNoPicture();
    void theWriterEncodesEachFrameAsHandedOver();
    void theWriterPutsOnlyAWholeVideoInPlace();
};

void TestOffscreen::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("no ffprobe");
}

void TestOffscreen::theReviewShowsTheModelFromEachAngle()
{
    Offscreen stage(platform::Clock::system());
    const QList<double> angles{0.0, std::numbers::pi / 3, std::numbers::pi};
    const std::optional<QImage> sheet =
        test::awaitTask(stage.offscreen->reviewPicture(program, angles, QSizeF(420, 330)), 600000);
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

void TestOffscreen::theVideoTurnsOnceIn180Frames()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Desk.mp4"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older file") > 0);
    }
    Offscreen stage(platform::Clock::system());
    QVERIFY(test::awaitTask(stage.offscreen->exportTurntableVideo(QStringLiteral("Desk"), program, path, 6), 1500000));
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("Desk.mp4")});
    const QJsonObject probed = probe(path);
    const QJsonObject stream = probed.value("streams").toArray().first().toObject();
    QCOMPARE(stream.value("codec_name").toString(), QStringLiteral("h264"));
    QCOMPARE(stream.value("width").toInt(), 1280);
    QCOMPARE(stream.value("height").toInt(), 960);
    QCOMPARE(stream.value("nb_read_frames").toString(), QStringLiteral("180"));
    QCOMPARE(stream.value("r_frame_rate").toString(), QStringLiteral("30/1"));
    QVERIFY(qAbs(probed.value("format").toObject().value("duration").toString().toDouble() - 6.0) < 0.05);
    // The panel's paper behind the model; unturned, the red block stands
    // right of the blue one, half a turn later left of it.
    const QImage first = frameAt(path, 0);
    QCOMPARE(first.size(), QSize(1280, 960));
    QVERIFY(near(first.pixel(8, 8), SketchOffscreen::videoBackground, 8));
    QVERIFY(meanX(first, first.rect(), blue) > 0);
    QVERIFY(meanX(first, first.rect(), red) > meanX(first, first.rect(), blue));
    const QImage half = frameAt(path, 3);
    QVERIFY(meanX(half, half.rect(), red) > 0);
    QVERIFY(meanX(half, half.rect(), red) < meanX(half, half.rect(), blue));
    // The hidden sketch is closed.
    QCOMPARE(stage.stops, 1);
}

void TestOffscreen::aFailedExportKeepsWhatWasThere_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("a folder in the video's place") << QStringLiteral("folder");
    QTest::newRow("a link in the video's place") << QStringLiteral("link");
    QTest::newRow("a folder that cannot be written") << QStringLiteral("unwritable");
    QTest::newRow("a model that never builds") << QStringLiteral("never built");
}

void TestOffscreen::aFailedExportKeepsWhatWasThere()
{
    QFETCH(QString, place);
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Desk.mp4"));
    const QString other = folder.filePath(QStringLiteral("other.mp4"));
    {
        QFile old(place == QLatin1String("link") ? other : path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older file") > 0);
    }
    if (place == QLatin1String("folder")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(QDir(path).filePath(QStringLiteral("inside"))));
    } else if (place == QLatin1String("link")) {
        QVERIFY(QFile::link(other, path));
    } else if (place == QLatin1String("unwritable")) {
        // Under a file, where nothing can be made (even by root).
        path = QDir(path).filePath(QStringLiteral("Desk.mp4"));
    }
    const QStringList before = entries(folder.path());

    const bool hangs = place == QLatin1String("never built");
    test::FakeClock clock;
    Offscreen stage(hangs ? static_cast<platform::Clock&>(clock) : platform::Clock::system(), hangs);
    QCoro::Task<bool> exporting = stage.offscreen->exportTurntableVideo(QStringLiteral("Desk"), program, path, 6);
    if (hangs)
        clock.advance(SketchOffscreen::buildSeconds + 1);
    QVERIFY(!test::awaitTask(std::move(exporting), 600000));

    QCOMPARE(entries(folder.path()), before);
    const QString kept = place == QLatin1String("link") ? other : folder.filePath(QStringLiteral("Desk.mp4"));
    if (place == QLatin1String("folder")) {
        QVERIFY(QFileInfo(kept).isDir());
        QVERIFY(QFileInfo::exists(QDir(kept).filePath(QStringLiteral("inside"))));
    } else {
        QFile old(kept);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("an older file"));
    }
    if (place == QLatin1String("link"))
        QCOMPARE(QFileInfo(path).symLinkTarget(), other);
    // The hidden sketch's runtime is stopped whatever happened.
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
    QVERIFY(!test::awaitTask(std::move(reviewing), 600000));
    QCOMPARE(stage.stops, 1);
}

// Frames of one grey each, their buffers reused from the pool as soon as
// the writer gives them back: the video shows each as it was handed over.
void TestOffscreen::theWriterEncodesEachFrameAsHandedOver()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grey.mp4"));
    QString error;
    std::unique_ptr<TurntableVideoWriter> writer = TurntableVideoWriter::open(path, QSize(64, 48), 30, &error);
    QVERIFY2(writer, qPrintable(error));
    // What waits is bounded by the pool.
    std::vector<TurntableVideoWriter::Pixels> lent;
    while (std::optional<TurntableVideoWriter::Pixels> buffer = writer->takeBuffer())
        lent.push_back(std::move(*buffer));
    QCOMPARE(int(lent.size()), TurntableVideoWriter::poolSize);
    QCOMPARE(lent.front().size(), size_t(64 * 48 * 4));
    const auto grey = [](int frame) { return 20 + frame * 20; };
    const int frames = 10;
    for (int i = 0; i < frames; ++i) {
        TurntableVideoWriter::Pixels buffer;
        if (!lent.empty()) {
            buffer = std::move(lent.back());
            lent.pop_back();
        } else {
            std::optional<TurntableVideoWriter::Pixels> spare = writer->takeBuffer();
            for (int waited = 0; !spare && !writer->failed() && waited < 30000; waited += 5) {
                QTest::qWait(5);
                spare = writer->takeBuffer();
            }
            QVERIFY2(spare, qPrintable(writer->error()));
            buffer = std::move(*spare);
        }
        for (size_t at = 0; at < buffer.size(); at += 4) {
            buffer[at] = buffer[at + 1] = buffer[at + 2] = std::uint8_t(grey(i));
            buffer[at + 3] = 255;
        }
        writer->add(std::move(buffer));
    }
    QVERIFY(test::awaitTask(writer->finish(frames), 600000));
    QCOMPARE(writer->encoded(), frames);
    const QList<int> levels = middleReds(path);
    QCOMPARE(levels.size(), frames);
    for (int i = 0; i < frames; ++i)
        QVERIFY2(std::abs(levels[i] - grey(i)) <= 6, qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(levels[i])));
}

void TestOffscreen::theWriterPutsOnlyAWholeVideoInPlace()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("short.mp4"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older file") > 0);
    }
    {
        QString error;
        std::unique_ptr<TurntableVideoWriter> writer = TurntableVideoWriter::open(path, QSize(64, 48), 30, &error);
        QVERIFY2(writer, qPrintable(error));
        for (int i = 0; i < 2; ++i) {
            std::optional<TurntableVideoWriter::Pixels> buffer = writer->takeBuffer();
            QVERIFY(buffer);
            writer->add(std::move(*buffer));
        }
        // Three frames were promised, two given.
        QVERIFY(!test::awaitTask(writer->finish(3), 600000));
        QVERIFY(writer->failed());
        QCOMPARE(writer->encoded(), 2);
        // Dropped unfinished, another leaves nothing behind either.
        QVERIFY(TurntableVideoWriter::open(path, QSize(64, 48), 30, &error));
    }
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("short.mp4")});
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older file"));
}

int main(int argc, char** argv)
{
    // The scene is drawn with the graphics stack, not the software backend.
    qunsetenv("QT_QUICK_BACKEND");
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") || !qEnvironmentVariableIsSet("DISPLAY"))
        return test::missingPrerequisiteExit(
            QStringLiteral("needs an X server with OpenGL (run under scripts/with-own-display)"));
    QGuiApplication app(argc, argv);
    TestOffscreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offscreen.moc"
