/*
 * Asks a throwaway OpenGL context for its renderer's name and, when that names a software driver,
 * sets the environment variable from which Qt Quick takes its render loop. The variable is read
 * when the loop is made, so apply() has to run after the application object exists and before the
 * first window.
 */
#include "kit/RenderLoopChoice.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <utility>

namespace vimsel {

namespace {

QString rendererName()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name ? QString::fromLatin1(name) : QString();
    // Released while the surface still exists: locals go in reverse order, the surface before the
    // context.
    context.doneCurrent();
    return renderer;
}

bool drawsInSoftware(const QString& renderer)
{
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (renderer.contains(QLatin1String(software), Qt::CaseInsensitive))
            return true;
    }
    // An empty name, from a failed probe, matches nothing and so changes nothing.
    return false;
}

QString choose()
{
    // The cheap exclusions come first, so no GL context is made where the answer is already
    // settled.
    if (!qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP") || !QGuiApplication::instance()
        || QQuickWindow::sceneGraphBackend() == QLatin1String("software")
        || qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software")
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    const QString renderer = rendererName();
    if (!drawsInSoftware(renderer))
        return {};
    qputenv("QSG_RENDER_LOOP", "basic");
    return renderer;
}

} // namespace

QString RenderLoopChoice::apply()
{
    static bool decided = false;
    // exchange() marks the choice as made before choose() runs, whatever its outcome.
    if (std::exchange(decided, true))
        return {};
    return choose();
}

} // namespace vimsel
