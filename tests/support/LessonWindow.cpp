// A small X client for lesson replay and call scan tests: one window whose
// WM_CLASS class is the name given with --class, titled --title when given. It prints "ready" once the window is on
// screen, and quits by itself after a minute, so that a window a test
// launched and lost never outlives it for long.
#include <QGuiApplication>
#include <QTimer>
#include <QRasterWindow>
#include <QTextStream>

namespace {

class Shown : public QRasterWindow {
protected:
    void exposeEvent(QExposeEvent* event) override
    {
        QRasterWindow::exposeEvent(event);
        if (isExposed() && !m_ready) {
            m_ready = true;
            QTextStream(stdout) << "ready" << Qt::endl;
        }
    }

private:
    bool m_ready = false;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--class"));
    if (at < 0 || at + 1 >= arguments.size())
        return 2;
    // The window's class is the application's name.
    QCoreApplication::setApplicationName(arguments[at + 1]);
    Shown window;
    if (const qsizetype title = arguments.indexOf(QStringLiteral("--title")); title >= 0 && title + 1 < arguments.size())
        window.setTitle(arguments[title + 1]);
    window.resize(300, 200);
    window.show();
    QTimer::singleShot(60'000, &app, &QCoreApplication::quit);
    return app.exec();
}
