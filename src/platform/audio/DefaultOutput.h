#pragma once

#include <QAudioDevice>

namespace vimsel::platform {

class AudioDeviceService;

// The output device sounds should go to: the sound server's own default
// when `devices` is given (Qt's list does not learn of a new default by
// itself), else Qt's default.
QAudioDevice defaultOutputDevice(AudioDeviceService* devices);

} // namespace vimsel::platform
