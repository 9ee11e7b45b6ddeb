#pragma once

#include <QString>
#include <QUuid>

#include <functional>

namespace vimsel {

// A voice that speaks whole lines for the assistant's speech queue (the
// natural voice). When none is available the queue uses the system voice.
// Main thread; every callback runs on the main thread, start at most once,
// finish exactly once.
class LineSpeaker {
public:
    struct Line {
        QString text;
        QUuid lineID;
        std::function<void()> onStart;
        // Characters of `text` heard so far.
        std::function<void(int)> onReveal;
        std::function<void()> onFinish;
    };

    // Where the voice hands a line it cannot play: the system voice.
    using Fallback = std::function<void(Line line)>;

    virtual ~LineSpeaker() = default;
    virtual bool isAvailable() const = 0;
    // Lines handed over and not finished.
    virtual int queuedLines() const = 0;
    bool hasQueuedLines() const { return queuedLines() > 0; }
    virtual void speak(Line line) = 0;
    // Stops at once; lines not yet finished report finish.
    virtual void stop() = 0;
    virtual void setFallback(Fallback fallback) = 0;
};

} // namespace vimsel
