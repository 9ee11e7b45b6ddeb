#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

namespace vimsel::test {

// A private X server (Xvfb) for one test program, optionally with a nested
// Xephyr server, a window manager and a compositor; everything it started
// ends with it. While it lives DISPLAY names the server the test works on
// (the nested one when there is one); start it before the QGuiApplication.
//
// Nested, Xephyr runs as a window inside Xvfb: keys posted with XTest to the
// outer server while the pointer is over that window reach the inner server
// from Xephyr's own keyboard, which is not the synthetic-input device.
class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False when Xvfb is missing or did not come up (errorString() says why).
    bool start(int width = 1440, int height = 900);
    bool startNested(int width = 1024, int height = 700);
    bool startWindowManager();
    // xcompmgr unless named; picom runs with its XRender backend. Returns
    // once the compositor owns the screen.
    bool startCompositor(const QString& program = QStringLiteral("xcompmgr"));
    void stopCompositor();

    bool isRunning() const { return bool(m_server); }
    QString errorString() const { return m_error; }
    // The server the test works on: the nested one when there is one.
    QString display() const { return m_inner.isEmpty() ? m_outer : m_inner; }
    QString outerDisplay() const { return m_outer; }
    // Runs an X client (xdotool, xprop, xwininfo) on display() to its end; its output.
    QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) const;
    // A window's place on the screen and size as the server has them (xwininfo).
    QRect windowGeometry(quint64 window) const;

private:
    std::unique_ptr<QProcess> startServer(const QString& program, const QStringList& arguments,
                                          const QString& parentDisplay, QString& display);
    bool startClient(std::unique_ptr<QProcess>& process, const QString& program, const QStringList& arguments);

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_nested;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_compositor;
    QString m_outer;
    QString m_inner;
    QString m_error;
    QByteArray m_previousDisplay;
    bool m_hadPreviousDisplay = false;
    bool m_displaySet = false;
};

} // namespace vimsel::test
