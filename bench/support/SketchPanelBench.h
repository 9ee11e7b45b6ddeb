#pragma once

// What the sketch panel benchmarks share: a private X server drawn with the
// graphics stack on a render thread, the stage's services with the
// sandboxed runner (SKETCH_RUNNER in its environment), the parts the runner
// makes of a program, and the waits between.

#include "LoopWaits.h"
#include "TestPaths.h"
#include "ViewEngine.h"
#include "XServer.h"

#include "platform/Clock.h"
#include "sketches/SandboxedSketchRuntime.h"
#include "sketches/stage/SketchStage.h"
#include "store/Preferences.h"

#include <QMutex>
#include <QSemaphore>

#include <cstdio>
#include <memory>
#include <vector>

namespace vimsel::bench {

// Starts the server and has the application, made next, draw its scenes
// with the graphics stack (llvmpipe here) on a render thread.
inline bool startGraphicsDisplay(test::XServer& server)
{
    if (!server.start(1920, 1080)) {
        std::printf("no Xvfb: %s\n", qPrintable(server.errorString()));
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_QUICK_BACKEND");
    qputenv("QSG_RENDER_LOOP", "threaded");
    return true;
}

// The stage's services as the app gives them, with the real runner.
inline SketchStage::Services sketchStageServices(Preferences& preferences, platform::OverlayShaping& shaping)
{
    SketchStage::Services services;
    services.engine = &viewEngine();
    services.shaping = &shaping;
    services.sketch.clock = &platform::Clock::system();
    services.sketch.preferences = &preferences;
    services.sketch.makeRuntime = [](SketchRuntime::Events events) -> std::unique_ptr<SketchRuntime> {
        return std::make_unique<SandboxedSketchRuntime>(std::move(events), vimsel::test::builtFile("SKETCH_RUNNER"));
    };
    return services;
}

// The program's parts as the runner gives them, in order.
inline std::vector<SketchPart> runnerParts(const QString& program)
{
    QMutex lock;
    std::vector<SketchPart> parts;
    QSemaphore done;
    SandboxedSketchRuntime runtime(
        [&](const SketchEvent& event) {
            if (const auto* part = event.as<SketchEvent::Part>()) {
                QMutexLocker locked(&lock);
                parts.push_back(part->part);
            }
        },
        vimsel::test::builtFile("SKETCH_RUNNER"));
    runtime.feed(program);
    runtime.finish([&done] { done.release(); });
    done.acquire();
    QMutexLocker locked(&lock);
    return parts;
}

} // namespace vimsel::bench
