#include "boards/BoardPreview.h"

#include "boards/BoardModel.h"
#include "boards/BoardReader.h"
#include "boards/BoardViewModel.h"
#include "kit/mark/RendersStill.h"
#include "platform/Clock.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsDevice>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

#include <cmath>
#include <memory>

namespace vimsel {

namespace {

// Sets the flag for as long as it lives, then puts the old value back.
class StillDrawing {
public:
    StillDrawing() : m_was(rendersStill()) { setRendersStill(true); }
    ~StillDrawing() { setRendersStill(m_was); }
    StillDrawing(const StillDrawing&) = delete;
    StillDrawing& operator=(const StillDrawing&) = delete;

private:
    bool m_was;
};

// The OpenGL side of one render: a context on an offscreen surface and the
// texture the window draws into.
class GLTarget {
public:
    bool make(QQuickWindow& window, QSize pixels)
    {
        m_context.setFormat(QSurfaceFormat::defaultFormat());
        if (!m_context.create())
            return false;
        m_surface.setFormat(m_context.format());
        m_surface.create();
        if (!m_context.makeCurrent(&m_surface))
            return false;
        window.setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(&m_context));
        QOpenGLFunctions* gl = m_context.functions();
        gl->glGenTextures(1, &m_texture);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels.width(), pixels.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        m_pixels = pixels;
        return true;
    }
    QQuickRenderTarget target() const { return QQuickRenderTarget::fromOpenGLTexture(m_texture, m_pixels); }
    ~GLTarget()
    {
        if (m_texture && m_context.makeCurrent(&m_surface))
            m_context.functions()->glDeleteTextures(1, &m_texture);
    }

private:
    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
    GLuint m_texture = 0;
    QSize m_pixels;
};

} // namespace

std::optional<QImage> BoardPreview::preview(QQmlEngine& engine, const QString& json, const QRectF& screen)
{
    std::optional<Board> board = BoardReader::parse(json);
    if (!board)
        return std::nullopt;
    const StillDrawing still;
    BoardModel model(std::move(*board), BoardMetrics::forScreen(screen, 1));
    BoardViewModel view(model, {}, platform::Clock::system(), {});
    view.startReveal();
    const QSize size(int(std::ceil(view.panelWidth())), int(std::ceil(view.panelHeight())));
    const QSize pixels = size * pixelRatio;

    QQuickRenderControl control;
    QQuickWindow window(&control);
    window.setColor(Qt::transparent);
    window.setGeometry(QRect(QPoint(), size));
    std::unique_ptr<GLTarget> gl;
    QImage software;
    const bool soft = QQuickWindow::graphicsApi() == QSGRendererInterface::Software
                   || QQuickWindow::sceneGraphBackend() == QLatin1String("software")
                   || qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
    if (!soft) {
        gl = std::make_unique<GLTarget>();
        if (!gl->make(window, pixels))
            return std::nullopt;
    }
    QQuickRenderTarget target;
    if (soft) {
        software = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        software.setDevicePixelRatio(pixelRatio);
        software.fill(Qt::transparent);
        target = QQuickRenderTarget::fromPaintDevice(&software);
    } else {
        target = gl->target();
    }
    target.setDevicePixelRatio(pixelRatio);
    window.setRenderTarget(target);
    // The software renderer needs no graphics device.
    if (!soft && !control.initialize())
        return std::nullopt;

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Boards/qml/BoardView.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue(&view)}})));
    if (!root)
        return std::nullopt;
    root->setParentItem(window.contentItem());
    root->setSize(size);
    control.polishItems();
    control.beginFrame();
    control.sync();
    control.render();
    control.endFrame();
    // The software renderer drew into our picture; the others are read back.
    QImage picture = soft ? software : window.grabWindow();
    root.reset();
    if (picture.isNull())
        return std::nullopt;
    picture.setDevicePixelRatio(pixelRatio);
    return picture;
}

} // namespace vimsel
