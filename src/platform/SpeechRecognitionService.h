#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vimsel::platform {

class SpeechRecognizer;

enum class SpeechAuthorization { NotDetermined, Denied, Restricted, Authorized };

// The on-device speech engine: permission, the recogniser of each language
// and the languages it can transcribe. Callable from any thread.
class SpeechRecognitionService {
public:
    virtual ~SpeechRecognitionService() = default;

    virtual SpeechAuthorization authorizationStatus() = 0;
    // Asks the user when the status is undetermined; `done` may run on any thread.
    virtual void requestAuthorization(std::function<void(SpeechAuthorization)> done) = 0;

    // The recogniser for a locale identifier, or null when the language has none.
    virtual std::shared_ptr<SpeechRecognizer> recognizer(const QString& localeId) = 0;
    // Starts loading, off the calling thread, what a take in that language
    // needs, so that the first one after launch is not left waiting for
    // it; returns at once. Nothing for a language without a recogniser.
    virtual void prepare(const QString& localeId) = 0;
    virtual QStringList supportedLocales() = 0;

    // The newer analyzer interface over the same engine: whether it is offered,
    // the supported locale equivalent to an identifier (empty: none) and the
    // locales whose model is installed.
    virtual bool offersAnalyzer() = 0;
    virtual QString analyzerLocale(const QString& localeId) = 0;
    virtual QStringList analyzerSupportedLocales() = 0;
    virtual QStringList analyzerInstalledLocales() = 0;
};

} // namespace vimsel::platform
