#pragma once

#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

namespace vimsel::test {

// A private X server (Xvfb) for one test program, optionally with a window
// manager and a compositor; everything it started ends with it. Start it
// before the QGuiApplication: it points DISPLAY at itself.
class XServer {
public:
    XServer() = default;
    ~XServer();

    // False when Xvfb is missing or did not come up.
    bool start(int width = 1440, int height = 900);
    bool startWindowManager();
    // xcompmgr unless named; picom runs with its XRender backend.
    bool startCompositor(const QString& program = QStringLiteral("xcompmgr"));
    void stopCompositor();
    const QString& display() const { return m_display; }
    // Runs an X client (xdotool, xprop, xwininfo) on this display; its output.
    QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) const;

private:
    bool startClient(std::unique_ptr<QProcess>& process, const QString& program, const QStringList& arguments);

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_compositor;
    QString m_display;
};

} // namespace vimsel::test
