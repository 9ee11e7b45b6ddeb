#pragma once

#include <QHash>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

namespace vimsel::test {

// The real application started as a new user starts it: a home, data,
// configuration and runtime folder of its own, on the X server and session
// bus of the caller (DISPLAY, DBUS_SESSION_BUS_ADDRESS), with the morning
// brief off. The services that bus starts from then on get the same home.
// Ended with the fixture.
class LaunchedShell {
public:
    struct Window {
        quint32 id = 0;
        // Past the window manager (an overlay), else a managed client.
        bool overlay = false;
        QRect geometry;
        QString title;
    };

    explicit LaunchedShell(QString program);
    ~LaunchedShell();
    LaunchedShell(const LaunchedShell&) = delete;
    LaunchedShell& operator=(const LaunchedShell&) = delete;

    // Before start(): a variable of the program's environment set to
    // `value`, or left out without one.
    void setVariable(const QString& name, const std::optional<QString>& value);
    // Before start(): the program's standard error goes to `path` in
    // place of the caller's.
    void setErrorFile(const QString& path) { m_errorFile = path; }
    bool start();
    // Launches the program again in the same home, as a user opening it
    // once more does, with `arguments` (links); true once that launch has
    // handed them to the running one and ended.
    bool launchAgain(const QStringList& arguments = {});
    // When the program was started, just before its exec.
    std::chrono::steady_clock::time_point startedAt() const { return m_startedAt; }
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString errorString() const { return m_error; }
    QString home() const { return m_root.path(); }

    // Its shown windows: overlays among the root's children and managed
    // clients, each in stacking order, bottom to top.
    QList<Window> windows() const;
    QList<Window> overlays() const;
    QList<Window> managed() const;
    // Asks the window manager to close a managed window, as its close
    // button does.
    bool close(quint32 window) const;
    // Waits for the windows a new user first sees on a desktop without a
    // tray (the welcome, and the home window standing in for the tray) and
    // closes them, all but the one titled `keep`; false, with errorString(),
    // when they did not come or go.
    bool closeFirstWindows(const QString& keep = {});
    // CPU time a process has used so far, every thread of it, in seconds:
    // whole clock ticks, counting threads that ended.
    static double cpuSeconds(qint64 pid);

private:
    QString m_program;
    QHash<QString, std::optional<QString>> m_variables;
    QString m_errorFile;
    QTemporaryDir m_root;
    QProcess m_process;
    QString m_error;
    std::chrono::steady_clock::time_point m_startedAt;
};

} // namespace vimsel::test
