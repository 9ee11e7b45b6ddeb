#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

namespace platform {
class AudioDeviceService;
}

// An input device of the sound server.
struct AudioDevice {
    quint32 id = 0;
    QString uid; // stored as the chosen microphone
    QString name;

    bool operator==(const AudioDevice&) const = default;

    // The service every query below asks; set at start-up, replaced by
    // tests. Without one every list is empty and the output counts as
    // silent without headphones.
    static void install(platform::AudioDeviceService* service);
    static platform::AudioDeviceService* service();

    // Microphones, in the server's order: sources with at least one channel,
    // neither a sink's monitor nor one of our own filters.
    static QList<AudioDevice> inputDevices();
    static std::optional<quint32> lookup(const QString& uid);
};

// An entry of listInputDevices().
struct InputDeviceEntry {
    QString uid;
    QString name;
    bool isBuiltIn = false;

    bool operator==(const InputDeviceEntry&) const = default;
};

// The inputs, built-in ones first, then by name as a file manager sorts
// them (numbers by value); equal names keep their order.
QList<InputDeviceEntry> listInputDevices();
// The name of the first built-in input, if any.
std::optional<QString> firstBuiltInInputName();

// Whether nothing can be heard: no default output, muted, or under 5 %.
bool outputIsSilent();
// Whether the default output is headphones, a headset or Bluetooth.
bool outputIsHeadphones();

} // namespace vimsel
