// An application for the live-guide tests, its accessibility on from the
// start. Its window "Guide fixture" holds a "Send" button, a button whose
// face is a static text "Go", an unlabelled picture inside a "Pictures"
// group, a field showing "hello", and a "Deep" button seven containers
// down; a second window is a dock (taskbar) with an "OtherApp" button.
// Once both have drawn themselves it prints "ready" and the global centres of each,
// in that order; then a line per thing the user did: "pressed <name>",
// "entered <text>", "shortcut", "scrolled". It ends when stdin closes.

#include "FirstPaint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Tells every wheel turn on the window.
class FixtureWindow final : public QWidget {
protected:
    void wheelEvent(QWheelEvent* event) override
    {
        say(QStringLiteral("scrolled"));
        event->accept();
    }
};

// Marks a window as a dock before it is mapped.
void makeDock(QWidget& window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return out;
    };
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()),
                        atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    xcb_flush(connection);
}

QString centre(const QWidget& widget)
{
    const QPoint point = widget.mapToGlobal(widget.rect().center());
    return QStringLiteral("%1 %2").arg(point.x()).arg(point.y());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    FixtureWindow window;
    window.setWindowTitle(QStringLiteral("Guide fixture"));
    window.setGeometry(100, 100, 700, 500);

    QPushButton send(QStringLiteral("Send"), &window);
    send.setGeometry(20, 20, 120, 30);
    QPushButton faced(&window);
    faced.setAccessibleName(QStringLiteral("Go"));
    faced.setGeometry(160, 20, 120, 30);
    QLabel face(QStringLiteral("Go"), &faced);
    face.setGeometry(10, 5, 100, 20);
    QObject::connect(&faced, &QPushButton::clicked, [] { say(QStringLiteral("pressed Go")); });
    QGroupBox pictures(QStringLiteral("Pictures"), &window);
    pictures.setGeometry(20, 70, 200, 120);
    QLabel picture(&pictures);
    QPixmap pixels(60, 60);
    pixels.fill(Qt::darkGreen);
    picture.setPixmap(pixels);
    picture.setGeometry(20, 30, 60, 60);
    QLineEdit field(QStringLiteral("hello"), &window);
    field.setGeometry(20, 210, 300, 30);
    QObject::connect(&field, &QLineEdit::returnPressed, [&field] { say(QStringLiteral("entered ") + field.text()); });

    QWidget* parent = &window;
    QList<QWidget*> nest;
    for (int depth = 0; depth < 6; ++depth) {
        auto* frame = new QWidget(parent);
        frame->setGeometry(depth == 0 ? 360 : 4, depth == 0 ? 20 : 4, 300 - depth * 8, 200 - depth * 8);
        nest << frame;
        parent = frame;
    }
    QPushButton deep(QStringLiteral("Deep"), parent);
    deep.setGeometry(4, 4, 100, 30);

    for (QPushButton* button : {&send, &deep})
        QObject::connect(button, &QPushButton::clicked, [button] { say(QStringLiteral("pressed ") + button->text()); });
    QShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+Shift+K")), &window);
    QObject::connect(&shortcut, &QShortcut::activated, [] { say(QStringLiteral("shortcut")); });

    QWidget dock;
    dock.setWindowTitle(QStringLiteral("Panel"));
    dock.setGeometry(0, 860, 400, 40);
    QPushButton other(QStringLiteral("OtherApp"), &dock);
    other.setGeometry(10, 5, 120, 30);
    makeDock(dock);

    const vimsel::test::FirstPaint painted({&window, &dock}, [&] {
        say(QStringLiteral("ready ") + centre(send) + u' ' + centre(face) + u' ' + centre(picture) + u' '
            + centre(field) + u' ' + centre(deep) + u' ' + centre(other));
    });
    window.show();
    dock.show();
    window.activateWindow();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [] {
        char line[256];
        if (read(STDIN_FILENO, line, sizeof line) <= 0)
            QApplication::quit();
    });
    return app.exec();
}
