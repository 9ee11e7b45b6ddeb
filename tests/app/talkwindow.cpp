// A window for the Talk tests, its accessibility on from the start: the
// first argument is its title, each further one a label in a column. Prints
// "ready" once shown; ends when stdin closes.

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(argv[1]));
    auto* column = new QVBoxLayout(&window);
    for (int i = 2; i < argc; ++i)
        column->addWidget(new QLabel(QString::fromUtf8(argv[i]), &window));
    window.resize(520, 260);
    window.show();
    window.activateWindow();
    QTimer::singleShot(500, &window, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [] {
        char line[256];
        if (read(STDIN_FILENO, line, sizeof line) <= 0)
            QApplication::quit();
    });
    return app.exec();
}
