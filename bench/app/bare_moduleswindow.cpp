// The memory floor of bench_shellstartup: the bare window of
// bare_quickwindow, with the Qt modules the shell links loaded and in use:
// Qt Multimedia reading the default input (a QAudioSource) and Qt Quick 3D
// drawing a cube in a View3D. Linked to Qt alone; its close button hides the
// window and the application stays, as the shell does.

#include <QAudioSource>
#include <QGuiApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QQmlApplicationEngine>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const QAudioDevice microphone = QMediaDevices::defaultAudioInput();
    QAudioSource source(microphone, microphone.preferredFormat());
    // Without a sound server there is no input: the module stays loaded.
    if (QIODevice* input = source.start())
        QObject::connect(input, &QIODevice::readyRead, input, [input] { input->readAll(); });
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "import QtQuick3D\n"
                    "Window { visible: true; width: 800; height: 640; title: \"Bare window\"; color: \"#f7f4ee\"\n"
                    "  View3D { anchors.fill: parent\n"
                    "    PerspectiveCamera { z: 300 }\n"
                    "    DirectionalLight {}\n"
                    "    Model { source: \"#Cube\"; eulerRotation.y: 30\n"
                    "      materials: DefaultMaterial { diffuseColor: \"#6a8caf\" } } }\n"
                    "  Text { anchors.centerIn: parent; text: \"Welcome\"; font.pixelSize: 28 } }");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
