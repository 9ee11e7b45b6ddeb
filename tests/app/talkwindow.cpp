// A window for the Talk tests, its accessibility on from the start: the
// first argument is its title, each further one a label in a column (one
// that starts with "picture:" shows the rest as a picture, which
// accessibility cannot read). Prints "ready" once drawn; ends when stdin
// closes.

#include "FirstPaint.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSocketNotifier>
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
    for (int i = 2; i < argc; ++i) {
        const QString text = QString::fromUtf8(argv[i]);
        auto* label = new QLabel(&window);
        if (text.startsWith(QLatin1String("picture:"))) {
            QPixmap picture(480, 60);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            QFont font = painter.font();
            font.setPixelSize(32);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(picture.rect(), Qt::AlignCenter, text.mid(8));
            painter.end();
            label->setPixmap(picture);
        } else {
            label->setText(text);
        }
        column->addWidget(label);
    }
    const vimsel::test::FirstPaint painted({&window}, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    window.resize(520, 260);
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
