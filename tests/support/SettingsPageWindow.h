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

// The point `at` of `item`, on the screen.
inline QPoint globalPoint(QQuickWindow* window, QQuickItem* item, QPointF at)
{
    return window->mapToGlobal(item->mapToScene(at).toPoint());
}

// Clicks the middle of `item` with the server's own pointer (xdotool).
inline void clickItem(const XServer& server, QQuickWindow* window, QQuickItem* item)
{
    const QPoint at = globalPoint(window, item, QPointF(item->width() / 2, item->height() / 2));
    server.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// A settings page in a managed window of its own, as the settings window
// shows it.
struct SettingsPageWindow {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* page = nullptr;

    // Shown, exposed and active.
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
        window->resize(760, 620);
        window->setColor(WindowPalette::page());
        page->setParentItem(window->contentItem());
        page->setSize(window->size());
        window->show();
        return QTest::qWaitForWindowExposed(window.get(), 30000)
               && QTest::qWaitFor([this] { return window->isActive(); }, 10000);
    }
    QQuickItem* find(const QString& name) const { return findItem(page, name); }
};

} // namespace vimsel::test
