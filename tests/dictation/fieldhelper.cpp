// A window with one line edit, for the accessibility tests: arguments are
// the text, "plain" or "password", and the selection's start and length (a
// length of 0 puts the caret at the start). A line "set <text>" on stdin
// replaces the text; "get" prints "text <text>"; after "watch" every change
// prints "changed <CLOCK_MONOTONIC nanoseconds> <text>".

#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    QLineEdit field;
    field.setText(QString::fromUtf8(argv[1]));
    if (qstrcmp(argv[2], "password") == 0)
        field.setEchoMode(QLineEdit::Password);
    const int start = QByteArray(argv[3]).toInt();
    const int length = QByteArray(argv[4]).toInt();
    field.resize(400, 40);
    field.show();
    field.activateWindow();
    field.setFocus();
    if (length > 0)
        field.setSelection(start, length);
    else
        field.setCursorPosition(start);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &field, [&field] {
        char line[4096];
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        const QString command = QString::fromUtf8(line, int(n)).trimmed();
        if (command.startsWith(QLatin1String("set "))) {
            field.setText(command.mid(4));
        } else if (command == QLatin1String("get")) {
            std::printf("text %s\n", field.text().toUtf8().constData());
            std::fflush(stdout);
        } else if (command == QLatin1String("watch")) {
            QObject::connect(&field, &QLineEdit::textChanged, &field, [](const QString& text) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("changed %lld %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                            text.toUtf8().constData());
                std::fflush(stdout);
            });
        }
    });
    // Ready once the window has the focus.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &field, [&] {
        if (!field.hasFocus()) {
            field.activateWindow();
            field.setFocus();
            return;
        }
        std::puts("ready");
        std::fflush(stdout);
        ready.stop();
    });
    ready.start(50);
    return app.exec();
}
