// A window with a small "Send" button and a 700-wide "Wide" button, for
// the accessibility tests. Once drawn it prints "ready" and the global
// centres of both; each press prints "pressed <name>". It ends when stdin
// closes.

#include "FirstPaint.h"

#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setGeometry(40, 40, 800, 200);
    QPushButton send(QStringLiteral("Send"), &window);
    send.setGeometry(20, 20, 100, 30);
    QPushButton wide(QStringLiteral("Wide"), &window);
    wide.setGeometry(20, 100, 700, 30);
    for (QPushButton* button : {&send, &wide}) {
        QObject::connect(button, &QPushButton::clicked, button, [button] {
            std::printf("pressed %s\n", qPrintable(button->text()));
            std::fflush(stdout);
        });
    }
    const vimsel::test::FirstPaint painted({&window}, [&] {
        const QPoint a = send.mapToGlobal(send.rect().center());
        const QPoint b = wide.mapToGlobal(wide.rect().center());
        std::printf("ready %d %d %d %d\n", a.x(), a.y(), b.x(), b.y());
        std::fflush(stdout);
    });
    window.show();
    window.activateWindow();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [] {
        char line[256];
        if (read(STDIN_FILENO, line, sizeof line) <= 0)
            QApplication::quit();
    });
    return app.exec();
}
