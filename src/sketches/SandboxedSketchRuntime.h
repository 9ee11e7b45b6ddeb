#pragma once

#include "sketches/SketchRuntimeState.h"
#include "sketches/api/SketchEvent.h"
#include "sketches/api/SketchRuntime.h"

#include <QThread>

#include <functional>

namespace vimsel {

class SketchRunnerChannel;

// A sketch runtime whose program runs in its own sandboxed process
// (vimsel-sketch-runner): one line of a hostile program can cost its own
// statements, never the app. Its thread "app.vimsel.sketch-runtime" talks
// to the runner and calls `onEvent`.
class SandboxedSketchRuntime final : public SketchRuntime {
public:
    explicit SandboxedSketchRuntime(Events onEvent, const QString& runnerPath = defaultRunnerPath());
    ~SandboxedSketchRuntime() override;
    SandboxedSketchRuntime(const SandboxedSketchRuntime&) = delete;
    SandboxedSketchRuntime& operator=(const SandboxedSketchRuntime&) = delete;

    // libexec/vimsel/vimsel-sketch-runner beside the program, and only there.
    static QString defaultRunnerPath();

    QString receivedSource() const override;
    void feed(const QString& chunk) override;
    void finish(std::function<void()> then) override;
    void stop() override;
    void resumeAnimation() override;
    void pauseAnimation() override;
    SketchPoses latestPoses() const override;
    bool animationFlag() const override;

    // The runner's process id while it runs, else 0.
    qint64 runnerProcessId() const;

private:
    // Runs `work` on the runtime's thread; at once when already there.
    void onQueue(std::function<void()> work);

    SketchRuntimeState m_state;
    QThread m_thread;
    SketchRunnerChannel* m_channel = nullptr;
};

} // namespace vimsel
