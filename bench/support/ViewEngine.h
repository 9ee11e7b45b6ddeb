#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariantMap>

#include <cstdio>
#include <memory>

namespace vimsel::bench {

// One QML engine for the process, importing the app's modules.
inline QQmlEngine& viewEngine()
{
    static QQmlEngine* made = [] {
        auto* engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return engine;
    }();
    return *made;
}

// The object `component` makes with `properties`, as a T; null, with the
// component's errors printed under `what`, when the component did not load
// or made nothing of that type (Qt would crash on a component not ready).
template <typename T = QObject>
std::unique_ptr<T> makeView(QQmlComponent& component, const char* what, const QVariantMap& properties = {})
{
    if (!component.isReady()) {
        std::printf("%s did not load: %s\n", what, qPrintable(component.errorString()));
        return nullptr;
    }
    std::unique_ptr<QObject> made(component.createWithInitialProperties(properties));
    if (auto* typed = qobject_cast<T*>(made.get())) {
        made.release();
        return std::unique_ptr<T>(typed);
    }
    std::printf("%s made no %s: %s\n", what, T::staticMetaObject.className(), qPrintable(component.errorString()));
    return nullptr;
}

} // namespace vimsel::bench
