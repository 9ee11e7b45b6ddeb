#include "kit/OffscreenQuickWindow.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickGraphicsDevice>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

namespace vimsel {

namespace {

// The OpenGL side: a context on an offscreen surface and the texture the
// window draws into.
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
    bool makeCurrent() { return m_context.makeCurrent(&m_surface); }
    QQuickRenderTarget target() const { return QQuickRenderTarget::fromOpenGLTexture(m_texture, m_pixels); }
    // What the window drew, top row first.
    QImage read()
    {
        if (!m_context.makeCurrent(&m_surface))
            return {};
        QOpenGLFunctions* gl = m_context.functions();
        GLuint framebuffer = 0;
        gl->glGenFramebuffers(1, &framebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        QImage picture(m_pixels, QImage::Format_RGBA8888_Premultiplied);
        const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Tightly packed rows into our own memory, whatever the scene graph left set.
        gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        gl->glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        gl->glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        if (complete)
            gl->glReadPixels(0, 0, m_pixels.width(), m_pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_context.defaultFramebufferObject());
        gl->glDeleteFramebuffers(1, &framebuffer);
        // OpenGL's rows start at the bottom.
        return complete ? picture.mirrored() : QImage();
    }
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

bool softwareBackend()
{
    return QQuickWindow::graphicsApi() == QSGRendererInterface::Software
        || QQuickWindow::sceneGraphBackend() == QLatin1String("software")
        || qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
}

} // namespace

struct OffscreenQuickWindow::Parts {
    // Outlives the window and its render control, whose graphics it holds.
    std::unique_ptr<GLTarget> gl;
    QImage software;
    QQuickRenderControl control;
    QQuickWindow window{&control};
    std::unique_ptr<QQuickItem> content;
    qreal pixelRatio = 1;
    bool ready = false;
};

OffscreenQuickWindow::OffscreenQuickWindow(QSize size, qreal pixelRatio) : m_parts(std::make_unique<Parts>())
{
    Parts& p = *m_parts;
    p.pixelRatio = pixelRatio;
    p.window.setColor(Qt::transparent);
    p.window.setGeometry(QRect(QPoint(), size));
    const QSize pixels = size * pixelRatio;
    QQuickRenderTarget target;
    if (softwareBackend()) {
        p.software = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        p.software.setDevicePixelRatio(pixelRatio);
        p.software.fill(Qt::transparent);
        target = QQuickRenderTarget::fromPaintDevice(&p.software);
    } else {
        p.gl = std::make_unique<GLTarget>();
        if (!p.gl->make(p.window, pixels))
            return;
        target = p.gl->target();
    }
    target.setDevicePixelRatio(pixelRatio);
    p.window.setRenderTarget(target);
    // The software renderer needs no graphics device.
    p.ready = !p.gl || p.control.initialize();
}

OffscreenQuickWindow::~OffscreenQuickWindow()
{
    // The scene's graphics are released in the context that made them.
    if (m_parts->gl)
        m_parts->gl->makeCurrent();
    m_parts->content.reset();
    m_parts->control.invalidate();
}

void OffscreenQuickWindow::setContent(std::unique_ptr<QQuickItem> item)
{
    m_parts->content = std::move(item);
    if (QQuickItem* shown = m_parts->content.get()) {
        shown->setParentItem(m_parts->window.contentItem());
        shown->setSize(m_parts->window.size());
    }
}

bool OffscreenQuickWindow::ready() const
{
    return m_parts->ready;
}

bool OffscreenQuickWindow::software() const
{
    return !m_parts->gl;
}

QQuickWindow& OffscreenQuickWindow::window()
{
    return m_parts->window;
}

QImage OffscreenQuickWindow::render()
{
    Parts& p = *m_parts;
    if (!p.ready)
        return {};
    p.control.polishItems();
    p.control.beginFrame();
    p.control.sync();
    p.control.render();
    p.control.endFrame();
    // The software renderer drew into our picture; OpenGL's is read back.
    QImage picture = p.gl ? p.gl->read() : p.software.copy();
    if (!picture.isNull())
        picture.setDevicePixelRatio(p.pixelRatio);
    return picture;
}

} // namespace vimsel
