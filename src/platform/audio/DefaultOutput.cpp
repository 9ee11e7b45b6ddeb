/*
 * Finds the sound server's default sink in Qt's device list by comparing its name, as UTF-8, with
 * each Qt device id; without a match Qt's own default is returned.
 */
#include "platform/audio/DefaultOutput.h"

#include "platform/AudioDeviceService.h"

#include <QMediaDevices>

namespace vimsel::platform {

QAudioDevice defaultOutputDevice(AudioDeviceService* devices)
{
    if (devices) {
        if (const auto output = devices->defaultOutput()) {
            const QByteArray name = output->device.name.toUtf8();
            for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
                if (device.id() == name)
                    return device;
            }
        }
    }
    return QMediaDevices::defaultAudioOutput();
}

} // namespace vimsel::platform
