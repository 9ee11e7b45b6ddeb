#pragma once

#include "QuickItems.h"
#include "meetingsui/MeetingsTabModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace vimsel::test {

// A view of the Meetings area's QML in a window of its own, and its items
// by name. Shown offscreen or on whatever platform the test runs.
struct TabView {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> root;

    TabView() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    ~TabView()
    {
        root.reset();
        window.reset();
    }

    // Shows `component` made with `properties` in a window of `size`; the
    // component's error otherwise.
    QString show(QQmlComponent& component, const QVariantMap& properties, QSize size)
    {
        if (!component.isReady())
            return component.errorString();
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!root)
            return component.errorString();
        window = std::make_unique<QQuickWindow>();
        window->resize(size);
        root->setParentItem(window->contentItem());
        root->setSize(size);
        window->show();
        return {};
    }

    QString showTab(MeetingsTabModel& tab, QSize size)
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/MeetingsUi/qml/MeetingsTab.qml")));
        return show(component, {{QStringLiteral("model"), QVariant::fromValue(&tab)}}, size);
    }

    // The item of that name, waited for a moment (loaders make theirs late).
    QQuickItem* item(const char* name) const
    {
        QQuickItem* found = nullptr;
        for (int tries = 0; tries < 200 && !found; ++tries) {
            found = findItem(root.get(), QString::fromLatin1(name));
            if (!found)
                QTest::qWait(10);
        }
        if (!found)
            qFatal("no item %s", name);
        return found;
    }
};

} // namespace vimsel::test
