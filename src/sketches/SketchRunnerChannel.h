#pragma once

#include "sketches/api/SketchEvent.h"
#include "sketches/api/SketchRuntime.h"
#include "sketches/model/SketchWire.h"

#include "platform/ChildProcess.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>

namespace vimsel {

struct SketchRuntimeState;

// The app's end of one sketch runner process, on the runtime's thread: cuts
// the program into statements, sends them, reads events back, and stops a
// runner that dies or stays silent 2 s past a limit. The statement it was
// running is skipped with a warning, the parts made stay, and a fresh
// runner takes over: it runs the statements that had run again, quietly
// (only a part that comes out different reaches the sketch), numbers its
// parts on from the last one made, and goes on with the rest. After
// `restartLimit` fresh runners, or when the runner could not start, later
// statements are skipped.
class SketchRunnerChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int grace = 2000;
    static constexpr int startAllowance = 10000;
    static constexpr int restartLimit = 8;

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
    // A replay is a statement that ran before, run again in a fresh runner.
    enum class Work { Statement, Replay, Finish };
    struct Outstanding {
        Work work;
        std::function<void()> then;
        QString statement;
        // A replay's place in `m_ran`.
        int ran = -1;
    };

    void launch();
    void runStatements(const QStringList& statements);
    void sendWork(Outstanding work);
    // Passes an event on; while replaying, only a changed part.
    void deliver(const SketchEvent& event);
    void send(const QJsonObject& message);
    void readOutput();
    void handle(const QJsonObject& message);
    void watch();
    // The runner is gone: `cause` for the log. Its statement warns; the
    // rest goes to a fresh runner, or takes the absent-context path.
    void lose(const QString& cause, bool restartable = true);
    void stopProcess();
    void warn(const QString& text);

    QString m_runnerPath;
    SketchRuntime::Events m_onEvent;
    SketchRuntimeState& m_state;
    platform::ChildProcess m_process{this};
    SketchWire::FrameReader m_reader;
    QString m_pending;
    std::deque<Outstanding> m_outstanding;
    // The statements that ran to their end, in order, and the parts passed on.
    QStringList m_ran;
    QHash<int, SketchPart> m_delivered;
    int m_nextId = 1;
    int m_restarts = 0;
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
