#pragma once

#include "QuickItems.h"
#include "XServer.h"

#include "kit/WindowPalette.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace vimsel::test {

// A point of `item` in the screen's pixels.
inline QPoint globalPoint(QQuickWindow* window, QQuickItem* item, QPointF at)
{
    return window->mapToGlobal(item->mapToScene(at).toPoint());
}

// A click at the middle of `item`, through xdotool on `server`.
inline void clickItem(const XServer& server, QQuickWindow* window, QQuickItem* item)
{
    const QPoint at = globalPoint(window, item, QPointF(item->width() / 2, item->height() / 2));
    server.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// A settings page in a managed window of its own, as the settings window
// shows it, clicked through xdotool on the test's X server.
struct SettingsPageWindow {
    explicit SettingsPageWindow(XServer& x, QSize windowSize = {760, 620})
        : server(x)
        , size(windowSize)
    {
    }

    XServer& server;
    QSize size;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* page = nullptr;

    bool show(const QUrl& view, QObject* model)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, view);
        QObject* made = component.createWithInitialProperties({{"model", QVariant::fromValue(model)}});
        page = qobject_cast<QQuickItem*>(made);
        if (!page) {
            qWarning() << component.errors();
            return false;
        }
        window = std::make_unique<QQuickWindow>();
        window->resize(size);
        window->setColor(WindowPalette::page());
        page->setParentItem(window->contentItem());
        page->setSize(window->size());
        window->show();
        return QTest::qWaitForWindowExposed(window.get(), 30000)
               && QTest::qWaitFor([this] { return window->isActive(); }, 10000);
    }
    // An item of the window by name, its sheets' overlay included.
    QQuickItem* find(const QString& name) const { return findItem(window->contentItem(), name); }
    QPoint global(QQuickItem* item, QPointF at) const { return globalPoint(window.get(), item, at); }
    void xdotool(const QStringList& arguments) const { server.run(QStringLiteral("xdotool"), arguments); }
    void click(QQuickItem* item) const { clickItem(server, window.get(), item); }
};

} // namespace vimsel::test
