#pragma once

#include "platform/SpeechRecognitionTask.h"

#include <QString>

#include <memory>

namespace vimsel::platform {

// The speech recogniser of one language.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    virtual QString localeId() const = 0;
    virtual bool supportsOnDeviceRecognition() const = 0;
    // False while the engine cannot take work (for example a broken model).
    virtual bool isAvailable() const = 0;
    // The audio a task takes: mono 16-bit samples at this rate.
    virtual int sampleRate() const = 0;

    virtual std::unique_ptr<SpeechRecognitionTask> startTask(const SpeechTaskOptions& options,
                                                             SpeechTaskHandler handler) = 0;
};

} // namespace vimsel::platform
