#include "sketches/stage/SketchOffscreen.h"

#include "kit/ClockWait.h"
#include "kit/Latch.h"
#include "kit/OffscreenQuickWindow.h"
#include "sketches/stage/TurntableVideoWriter.h"
#include "store/DiagnosticLog.h"

#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoroTimer>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vimsel {

namespace {

const QUrl sceneUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Sketches/qml/SketchScene.qml"));
// How long the frame loop waits for the encoder to hand a buffer back.
constexpr std::chrono::milliseconds encoderWait(5);

QCoro::Task<bool> opened(std::shared_ptr<Latch> latch)
{
    co_await latch->wait();
    co_return true;
}

} // namespace

const QColor SketchOffscreen::reviewBackground = QColor::fromRgbF(0.09f, 0.09f, 0.12f);
const QColor SketchOffscreen::videoBackground = QColor(0xDC, 0xEF, 0xFB);

// The sketch's scene in an off-screen window of one view's size, its
// table turned for each picture.
class SketchOffscreen::Camera {
public:
    Camera(QQmlEngine& engine, StagedSketch& sketch, QSize size, const QColor& background)
        : m_sketch(sketch), m_window(size, 1)
    {
        if (!m_window.ready() || m_window.software()) {
            m_error = QStringLiteral("no 3-D graphics");
            return;
        }
        m_window.window().setColor(background);
        QQmlComponent component(&engine, sceneUrl);
        std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("sketch"), QVariant::fromValue(&sketch)}})));
        if (!scene) {
            m_error = component.errorString();
            return;
        }
        m_window.setContent(std::move(scene));
        m_ready = true;
    }

    const QString& error() const { return m_error; }
    bool ready() const { return m_ready; }

    QImage shoot(double angle)
    {
        m_sketch.setTableAngle(angle);
        return m_window.render();
    }

private:
    StagedSketch& m_sketch;
    OffscreenQuickWindow m_window;
    bool m_ready = false;
    QString m_error;
};

SketchOffscreen::SketchOffscreen(Services services, QObject* parent) : QObject(parent), m_services(std::move(services))
{
    m_services.sketch.record = {};
    m_services.sketch.cues = nullptr;
    m_services.sketch.panelVisible = [] { return false; };
    m_services.sketch.offscreen = nullptr;
}

SketchOffscreen::~SketchOffscreen()
{
    for (const QPointer<StagedSketch>& sketch : std::as_const(m_hidden)) {
        if (sketch)
            sketch->close();
    }
}

double SketchOffscreen::now() const
{
    return m_services.clock ? m_services.clock->now() : 0;
}

QCoro::Task<std::unique_ptr<StagedSketch>> SketchOffscreen::buildHidden(QString id, QString title, QString program)
{
    QPointer<SketchOffscreen> self(this);
    const double started = now();
    auto sketch = std::make_unique<StagedSketch>(id, title, QSizeF(hiddenWidth, hiddenHeight), m_services.sketch);
    sketch->setRecordsToLibrary(false);
    m_hidden.removeAll(nullptr);
    m_hidden.append(sketch.get());
    if (SketchRuntime* runtime = sketch->runtime()) {
        for (const QString& line : program.split(u'\n'))
            runtime->feed(line + u'\n');
    }
    sketch->finish();
    auto latch = std::make_shared<Latch>();
    sketch->whenBuilt([latch] { latch->open(); });
    // Each task named before its co_await: g++ 12 destroys a temporary
    // argument of a co_await written in a conditional twice.
    std::optional<bool> built;
    if (m_services.clock) {
        QCoro::Task<std::optional<bool>> timed = beforeDeadline<bool>(*m_services.clock, buildSeconds, opened(latch));
        built = co_await std::move(timed);
    } else {
        QCoro::Task<bool> untimed = opened(latch);
        built = co_await std::move(untimed);
    }
    // Lets the waiter go when the time ran out first.
    latch->open();
    if (!self || !built || sketch->isBuilding()) {
        if (self)
            diagnosticLog(QStringLiteral("sketch %1: not built within %2 s").arg(id).arg(qint64(now() - started)));
        sketch->close();
        co_return std::unique_ptr<StagedSketch>();
    }
    sketch->settleForPictures();
    co_return sketch;
}

QCoro::Task<std::optional<QImage>> SketchOffscreen::reviewPicture(QString program, QList<double> angles, QSizeF view)
{
    QPointer<SketchOffscreen> self(this);
    const QSize size = view.toSize();
    if (angles.isEmpty() || size.isEmpty()
        || !hookFilled(bool(m_services.engine), "sketches: sketch offscreen", "engine"))
        co_return std::nullopt;
    std::unique_ptr<StagedSketch> sketch = co_await buildHidden(QStringLiteral("review"), QString(), program);
    if (!self || !sketch)
        co_return std::nullopt;
    Camera camera(*m_services.engine, *sketch, size, reviewBackground);
    if (!camera.ready()) {
        diagnosticLog(QStringLiteral("sketch review: couldn't draw the views: ") + camera.error());
        sketch->close();
        co_return std::nullopt;
    }
    QImage sheet(size.width() * int(angles.size()), size.height(), QImage::Format_RGB32);
    sheet.fill(reviewBackground);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < angles.size(); ++i) {
        const QImage shot = camera.shoot(angles[i]);
        if (shot.isNull()) {
            painter.end();
            diagnosticLog(QStringLiteral("sketch review: couldn't draw a view"));
            sketch->close();
            co_return std::nullopt;
        }
        painter.drawImage(QRect(QPoint(size.width() * int(i), 0), size), shot);
    }
    painter.end();
    sketch->close();
    co_return sheet;
}

QCoro::Task<bool> SketchOffscreen::exportTurntableVideo(QString title, QString program, QString path, double seconds)
{
    QPointer<SketchOffscreen> self(this);
    const int frames = std::isfinite(seconds) && seconds > 0 && seconds < 3600 ? int(seconds * framesPerSecond) : 0;
    const auto failed = [](const QString& why) {
        diagnosticLog(QStringLiteral("sketch video: couldn't make it: ") + why);
        return false;
    };
    if (frames < 1 || !hookFilled(bool(m_services.engine), "sketches: sketch offscreen", "engine"))
        co_return failed(QStringLiteral("no frames to make"));
    std::unique_ptr<StagedSketch> sketch = co_await buildHidden(QStringLiteral("export"), title, program);
    if (!self)
        co_return false;
    if (!sketch)
        co_return failed(QStringLiteral("the model did not build in time"));
    const QSize size(videoWidth, videoHeight);
    Camera camera(*m_services.engine, *sketch, size, videoBackground);
    if (!camera.ready()) {
        sketch->close();
        co_return failed(camera.error());
    }
    QString error;
    std::unique_ptr<TurntableVideoWriter> writer = TurntableVideoWriter::open(path, size, framesPerSecond, &error);
    if (!writer) {
        sketch->close();
        co_return failed(error);
    }
    bool ok = co_await filmTurntable(camera, *writer, frames, error);
    if (!self)
        co_return false;
    sketch->close();
    if (ok)
        ok = co_await writer->finish(frames);
    if (!self)
        co_return false;
    if (!ok)
        co_return failed(writer->failed() ? writer->error() : error);
    diagnosticLog(QStringLiteral("sketch video: wrote %1 frames").arg(frames));
    co_return true;
}

QCoro::Task<bool> SketchOffscreen::filmTurntable(Camera& camera, TurntableVideoWriter& writer, int frames, QString& why)
{
    QPointer<SketchOffscreen> self(this);
    const qsizetype rowBytes = qsizetype(videoWidth) * 4;
    // The first frame also builds the renderer's shaders: the loop's time
    // is counted after it.
    QImage shot = camera.shoot(0);
    const double started = now();
    for (int i = 0; i < frames;) {
        if (writer.failed())
            co_return false;
        if (shot.size() != QSize(videoWidth, videoHeight)) {
            why = QStringLiteral("frame %1 could not be drawn").arg(i);
            co_return false;
        }
        std::optional<TurntableVideoWriter::Pixels> buffer = writer.takeBuffer();
        if (!buffer) {
            // The encoder busy with every buffer: waited for until the
            // loop's time is up, however long the drawing took.
            if (now() - started > frameLoopSeconds) {
                why = QStringLiteral("the encoder took too long");
                co_return false;
            }
            co_await QCoro::sleepFor(encoderWait);
            if (!self)
                co_return false;
            continue;
        }
        // The frame's own copy, handed to the encoder: nothing drawn later
        // reaches it.
        const QImage pixels = shot.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < videoHeight; ++y)
            std::memcpy(buffer->data() + y * rowBytes, pixels.constScanLine(y), size_t(rowBytes));
        writer.add(std::move(*buffer));
        if (++i == frames)
            break;
        // One frame per turn of the event loop.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self)
            co_return false;
        shot = camera.shoot(double(i) / frames * 2 * std::numbers::pi);
    }
    co_return true;
}

} // namespace vimsel
