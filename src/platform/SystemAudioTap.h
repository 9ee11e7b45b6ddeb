#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel::platform {

// What the computer plays, from every application (this one's own sounds
// included), captured where the default output is mixed and handed on
// buffer by buffer while it runs. Start and stop on the main thread.
class SystemAudioTap {
public:
    // Interleaved 32-bit float samples.
    struct Format {
        double sampleRate = 0;
        int channels = 0;
        bool operator==(const Format&) const = default;
    };

    // The step that failed and the sound system's status code.
    struct Failure {
        QString step;
        int status = 0;
        bool operator==(const Failure&) const = default;
    };

    // Called on the tap's own thread ("vimsel.system-audio"), one buffer at
    // a time and in order; the bytes are the handler's to keep.
    using Handler = std::function<void(const QByteArray& samples, const Format& format)>;

    virtual ~SystemAudioTap() = default;
    // The steps: "create tap", "read format", "create device", "create IO
    // proc", "start". A failed start leaves nothing running.
    virtual std::optional<Failure> start(Handler handler) = 0;
    // Harmless when nothing runs, and when called twice.
    virtual void stop() = 0;
};

} // namespace vimsel::platform
