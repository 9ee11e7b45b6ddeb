#include "sketches/stage/SketchOffscreen.h"

#include "kit/ClockWait.h"
#include "kit/Latch.h"
#include "kit/OffMainThread.h"
#include "kit/OffscreenQuickWindow.h"
#include "sketches/stage/TurntableVideoWriter.h"
#include "store/DiagnosticLog.h"

#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <numbers>

namespace vimsel {

namespace {

const QUrl sceneUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Sketches/qml/SketchScene.qml"));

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
    const std::optional<bool> built =
        m_services.clock ? co_await beforeDeadline<bool>(*m_services.clock, buildSeconds, opened(latch))
                         : co_await opened(latch);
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
    if (angles.isEmpty() || size.isEmpty() || !m_services.engine)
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
    if (frames < 1 || !m_services.engine)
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
    auto error = std::make_shared<QString>();
    std::shared_ptr<TurntableVideoWriter> writer(
        TurntableVideoWriter::open(path, size, framesPerSecond, error.get()).release());
    if (!writer) {
        sketch->close();
        co_return failed(*error);
    }

    // The first frame also builds the renderer's shaders: the frames' time
    // is counted after it. One frame is encoded on a worker while the next
    // is drawn.
    QImage first = camera.shoot(0);
    const double loopStarted = now();
    std::optional<QCoro::Task<bool>> encoding;
    bool ok = true;
    for (int i = 0; i < frames && ok; ++i) {
        if (now() - loopStarted > frameLoopSeconds) {
            *error = QStringLiteral("the frames took too long");
            ok = false;
            break;
        }
        const QImage shot = i == 0 ? std::exchange(first, QImage()) : camera.shoot(double(i) / frames * 2 * std::numbers::pi);
        if (shot.isNull()) {
            *error = QStringLiteral("frame %1 could not be drawn").arg(i);
            ok = false;
            break;
        }
        if (encoding) {
            ok = co_await std::move(*encoding);
            encoding.reset();
            if (!self)
                co_return false;
            if (!ok)
                break;
        }
        encoding.emplace(offMainThread<bool>([writer, error, shot] { return writer->write(shot, error.get()); }));
    }
    if (encoding) {
        const bool last = co_await std::move(*encoding);
        ok = ok && last;
        if (!self)
            co_return false;
    }
    sketch->close();
    // Every frame, or no video.
    if (ok && writer->written() != frames) {
        *error = QStringLiteral("%1 of %2 frames were written").arg(writer->written()).arg(frames);
        ok = false;
    }
    if (ok)
        ok = co_await offMainThread<bool>([writer, error] { return writer->finish(error.get()); });
    if (!ok)
        co_return failed(*error);
    diagnosticLog(QStringLiteral("sketch video: wrote %1 frames").arg(frames));
    co_return true;
}

} // namespace vimsel
