#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace vimsel::platform {

// The system's on-device language model. Callers that find it unavailable
// take their fallback (the cloud, or rules only).
class OnDeviceModel {
public:
    enum class Availability {
        available,
        // This system has no on-device model at all.
        unsupported,
        // This computer cannot run it.
        deviceNotEligible,
        // It exists but is switched off.
        notEnabled,
        // It is still being downloaded or prepared.
        modelNotReady,
    };

    // The prompt did not fit the model's context window.
    class ContextWindowExceeded : public std::exception {
    public:
        const char* what() const noexcept override { return "exceededContextWindowSize"; }
    };

    // One conversation with the model under fixed instructions, no tools.
    class Session {
    public:
        // Gets the whole answer so far each time it grows; false stops the stream.
        using Snapshot = std::function<bool(const QString& content)>;

        virtual ~Session() = default;
        // Streams the answer to `prompt` on the caller's (main) thread and
        // ends when the answer is complete or `onSnapshot` returned false.
        // Throws ContextWindowExceeded, or another std::exception of the model.
        virtual QCoro::Task<> respond(QString prompt, Snapshot onSnapshot) = 0;
    };

    virtual ~OnDeviceModel() = default;

    virtual Availability availability() const = 0;
    bool isAvailable() const { return availability() == Availability::available; }
    // A new session with `instructions` and a sampling temperature; none
    // while the model is unavailable.
    virtual std::unique_ptr<Session> makeSession(const QString& instructions, double temperature) = 0;
    // Asks the system to load the model ahead of a question.
    virtual void prewarm() = 0;
};

} // namespace vimsel::platform
