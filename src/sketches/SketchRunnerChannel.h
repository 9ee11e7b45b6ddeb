#pragma once

#include "sketches/api/SketchEvent.h"
#include "sketches/api/SketchRuntime.h"
#include "sketches/model/SketchWire.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>

namespace vimsel {

struct SketchRuntimeState;

// The app's end of one sketch runner process, on the runtime's thread: cuts
// the program into statements, sends them, reads events back, and stops a
// runner that dies or stays silent 2 s past a limit. After that, the
// parts made stay and later statements are skipped.
class SketchRunnerChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int grace = 2000;
    static constexpr int startAllowance = 10000;

    SketchRunnerChannel(QString runnerPath, SketchRuntime::Events onEvent, SketchRuntimeState& state);
    ~SketchRunnerChannel() override;

    void start();
    void feed(const QString& chunk);
    void finish(std::function<void()> then);
    void stop();
    void resumeAnimation();
    void pauseAnimation();
    // The runner's process id while it runs, else 0.
    qint64 processId() const { return m_processId.load(); }

private:
    enum class Work { Statement, Finish };
    struct Outstanding {
        Work work;
        std::function<void()> then;
    };

    void runStatements(const QStringList& statements);
    void send(const QJsonObject& message);
    void readOutput();
    void handle(const QJsonObject& message);
    void watch();
    // The runner is gone: `cause` for the log. Its statement warns; later
    // ones take the absent-context path.
    void lose(const QString& cause);
    void warn(const QString& text);

    QString m_runnerPath;
    SketchRuntime::Events m_onEvent;
    SketchRuntimeState& m_state;
    QProcess m_process{this};
    SketchWire::FrameReader m_reader;
    QString m_pending;
    std::deque<Outstanding> m_outstanding;
    QElapsedTimer m_heard;
    QTimer m_watch{this};
    std::atomic<qint64> m_processId{0};
    bool m_alive = false;
    bool m_ready = false;
    bool m_stopped = false;
    bool m_finished = false;
    bool m_ticking = false;
    bool m_contextWarned = false;
};

} // namespace vimsel
