#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel::platform {

// The sound server's devices and output state. Queries block briefly and may
// come from any thread; an unreachable server gives empty answers.
class AudioDeviceService {
public:
    enum class PortType { Unknown, Speaker, Headphones, Headset, Other };

    // One source (input) or sink (output) as the server describes it.
    struct Device {
        quint32 index = 0;
        QString name;        // the server's stable name: the device's UID
        QString description; // shown to people
        int channels = 0;
        bool isMonitor = false; // a sink's monitor, not a microphone
        QString bus;            // "pci", "usb", "bluetooth", ...
        QString formFactor;     // "internal", "headset", "headphone", ...
        QString activePortDescription;
        PortType activePortType = PortType::Unknown;
    };

    struct Output {
        Device device;
        std::optional<bool> muted;
        std::optional<float> volume; // loudest channel, 1 = 100 %
    };

    // What a watch is told about; the handler learns only that something
    // changed.
    // CaptureStreams: a recording stream of any application came, went, or
    // was paused or resumed.
    enum class Watched { Devices, DefaultInput, DefaultOutput, CaptureStreams };

    // A filter module that cancels the echo of what the sink plays from
    // what the source hears.
    struct EchoCanceller {
        quint32 module = 0;
        QString source; // the cleaned input
        QString sink;   // play here for the echo to be removed
    };

    virtual ~AudioDeviceService() = default;

    // Every source, in the server's order.
    virtual QList<Device> sources() = 0;
    // The default sink with its state; none without one.
    virtual std::optional<Output> defaultOutput() = 0;

    // Whether some application (this one included) records from the
    // default source now: an uncorked source-output on it. None when the
    // server cannot be asked.
    virtual std::optional<bool> defaultSourceInUse() = 0;

    // Runs `handler` on the main thread after each change of `what` until
    // removed; returns 0 when the watch could not be set up.
    virtual int addWatch(Watched what, std::function<void()> handler) = 0;
    virtual void removeWatch(int id) = 0;

    // Loads an echo canceller over the source and sink (empty: the
    // defaults); none when the server cannot.
    virtual std::optional<EchoCanceller> loadEchoCanceller(const QString& source, const QString& sink) = 0;
    virtual void unloadModule(quint32 module) = 0;
};

} // namespace vimsel::platform
