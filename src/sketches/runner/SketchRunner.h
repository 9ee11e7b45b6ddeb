#pragma once

#include "sketches/engine/SketchEngine.h"
#include "sketches/model/SketchWire.h"
#include "sketches/runner/RunnerClock.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace vimsel {

// The runner process's side of the pipes: statements and clock commands
// come in on stdin, events, acknowledgements and poses go out on stdout.
class SketchRunner : public QObject {
    Q_OBJECT
public:
    SketchRunner();

    // Sets up the engine, then locks the process in; false when either fails.
    bool start();

private:
    void readInput();
    void handle(const QJsonObject& message);
    void send(const QJsonObject& message);

    RunnerClock m_clock;
    std::unique_ptr<SketchEngine> m_engine;
    SketchWire::FrameReader m_input;
    QSocketNotifier m_notifier;
    SketchPoses m_lastPoses;
};

} // namespace vimsel
