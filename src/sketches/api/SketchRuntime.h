#pragma once

#include <QString>

#include <functional>

namespace vimsel {

// Runs one sketch program, chunk by chunk, on its own serial queue.
class SketchRuntime {
public:
    virtual ~SketchRuntime() = default;
    // The whole program received so far, read under the runtime's lock.
    virtual QString receivedSource() const = 0;
    // Appends a chunk and queues its running; an empty chunk is ignored.
    virtual void feed(const QString& chunk) = 0;
    // Queues the program's end, then calls `then`; the runtime is held weakly.
    virtual void finish(std::function<void()> then) = 0;
};

} // namespace vimsel
