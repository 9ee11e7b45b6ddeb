#pragma once

#include "store/DictationEnums.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vimsel {

namespace platform {
class SpeechRecognitionService;
class SpeechRecognizer;
} // namespace platform

// The shared speech functions: permission, finding an on-device recogniser
// for a language (with the sentences shown when there is none), the
// languages this computer can transcribe, and the cloud language hint of a
// Talk question. They hold no state of their own.

// Whether recognition is allowed; asks the user only while undetermined.
QCoro::Task<bool> authorizeRecognizer(platform::SpeechRecognitionService& service);

// The recogniser of a language that works on this computer. Throws
// TranscriberError::failed with the model-missing, permission or busy sentence.
QCoro::Task<std::shared_ptr<platform::SpeechRecognizer>>
onDeviceRecognizer(platform::SpeechRecognitionService& service, QString language);

QString onDeviceModelMissingMessage(const QString& language);
QString speechPermissionMessage();
QString speechBusyMessage();

// True when the language can be transcribed here; with `askPermission` the
// user is asked while the permission is undetermined; with `loadModel` the
// engine's model (tens of MiB) is loaded ahead of a take, on a thread of
// its own.
QCoro::Task<bool> prepareOnDeviceSpeech(platform::SpeechRecognitionService& service, QString language,
                                        bool askPermission, bool loadModel);

// Never asks, never throws.
QCoro::Task<bool> onDeviceModelInstalled(platform::SpeechRecognitionService& service, QString language);

QCoro::Task<QStringList> onDeviceLanguages(platform::SpeechRecognitionService& service);

// What the Talk question's language hint depends on, read by the caller on
// the main thread when it asks.
struct TranscriptionLanguageSettings {
    bool canUseAI = false;
    TranscriptionEngine engine = TranscriptionEngine::apple;
    QString whisperLanguage;
};

// None: the on-device recogniser alone hears the question. A string (even
// empty): the take is also sent to cloud transcription with that hint.
QCoro::Task<std::optional<QString>>
transcriptionLanguageCode(platform::SpeechRecognitionService& service, TranscriptionLanguageSettings settings,
                          QString localeId);

// "en" for "en-US"; empty when the code is missing or not 2 or 3 letters.
QString languageCode(const QString& localeId);

} // namespace vimsel
