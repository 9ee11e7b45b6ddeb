#pragma once

#include "QuickItems.h"

#include "kit/WindowPalette.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace vimsel::test {

// A settings page in a managed window of its own, as the settings window
// shows it: the view made with `model`, on the page colour.
struct SettingsPageWindow {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* page = nullptr;

    bool show(const QUrl& view, QObject* model)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, view);
        page = qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"model", QVariant::fromValue(model)}}));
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
    // A point of `item` in the screen's pixels.
    QPoint global(QQuickItem* item, QPointF at) const { return window->mapToGlobal(item->mapToScene(at).toPoint()); }
};

} // namespace vimsel::test
