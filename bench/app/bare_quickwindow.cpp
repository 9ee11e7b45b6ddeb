// The floor of bench_shellstartup: a bare Qt Quick application, linked to Qt
// alone, showing one window of the welcome window's size. Its close button
// hides the window and the application stays, as the shell does. It marks
// its launch steps as the shell does (app/LaunchSteps.h).

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "app/LaunchSteps.h"

int main(int argc, char** argv)
{
    vimsel::LaunchSteps::mark("main");
    QGuiApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    vimsel::LaunchSteps::mark("application");
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { visible: true; width: 800; height: 640; title: \"Bare window\"; color: \"#f7f4ee\"\n"
                    "  Text { anchors.centerIn: parent; text: \"Welcome\"; font.pixelSize: 28 } }");
    if (engine.rootObjects().isEmpty())
        return 1;
    vimsel::LaunchSteps::mark("scene");
    if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first()))
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [] { vimsel::LaunchSteps::mark("first frame"); },
                         Qt::SingleShotConnection);
    return app.exec();
}
