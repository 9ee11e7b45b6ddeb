// The floor of bench_shellstartup: a bare Qt Quick application, linked to Qt
// alone, showing one window of the welcome window's size. Its close button
// hides the window and the application stays, as the shell does.

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { visible: true; width: 640; height: 560; title: \"Bare window\"; color: \"#f7f4ee\"\n"
                    "  Text { anchors.centerIn: parent; text: \"Welcome\"; font.pixelSize: 28 } }");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
