#pragma once

#include <QQmlEngine>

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

} // namespace vimsel::bench
