#pragma once

#include "sketches/api/SketchEvent.h"
#include "sketches/api/SketchPose.h"

#include <QString>

#include <functional>

namespace vimsel {

// Runs one sketch program, chunk by chunk, on its own serial queue, and
// reports parts, labels, the title, the spin and warnings to the callback
// it was made with (on that queue).
class SketchRuntime {
public:
    // Where a runtime reports, on its own queue.
    using Events = std::function<void(const SketchEvent&)>;

    virtual ~SketchRuntime() = default;
    // The program that ran or is queued to run, read under the runtime's lock.
    virtual QString receivedSource() const = 0;
    // Appends a chunk and queues its running; an empty chunk is ignored.
    virtual void feed(const QString& chunk) = 0;
    // Queues the program's end, then calls `then` on the runtime's queue;
    // the runtime is held weakly.
    virtual void finish(std::function<void()> then) = 0;
    // Once only: nothing runs afterwards and the poses are emptied.
    virtual void stop() = 0;
    // The animation clock, once the program has finished.
    virtual void resumeAnimation() = 0;
    virtual void pauseAnimation() = 0;
    // The newest animation poses; read on every rendered frame.
    virtual SketchPoses latestPoses() const = 0;
    // Whether the program registered an animation function.
    virtual bool animationFlag() const = 0;
};

} // namespace vimsel
