/*
 * Decides whether a language can be transcribed on this computer, and words the reasons when it
 * cannot. There are two routes: a service that offers the analyzer is judged by its locale lists
 * alone, while otherwise a recognizer must support on-device work and the user's permission comes
 * into play. The coroutines take language names by value, so these outlast a suspension, but hold
 * the service by reference, so it must outlive the tasks. Failures leave as TranscriberError
 * exceptions.
 */
#include "speech/OnDeviceSpeech.h"

#include "platform/FutureWait.h"
#include "platform/SpeechRecognitionService.h"
#include "platform/SpeechRecognizer.h"
#include "speech/TranscriberError.h"

#include <QFuture>
#include <QLocale>
#include <QPromise>
#include <QRegularExpression>

namespace vimsel {

using platform::SpeechAuthorization;

namespace {

// Turns the service's callback into something a coroutine can await. The callback shares ownership
// of the promise, and an answer given straight away, inside the call, is kept in it until the wait
// begins.
QCoro::Task<SpeechAuthorization> requestAuthorization(platform::SpeechRecognitionService& service)
{
    auto promise = std::make_shared<QPromise<SpeechAuthorization>>();
    promise->start();
    QFuture<SpeechAuthorization> answer = promise->future();
    service.requestAuthorization([promise](SpeechAuthorization status) {
        promise->addResult(status);
        promise->finish();
    });
    co_return co_await platform::waitForFuture(answer);
}

bool isRefused(SpeechAuthorization status)
{
    return status == SpeechAuthorization::Denied || status == SpeechAuthorization::Restricted;
}

// The locale's language and region as the user reads them, or none.
QString languageName(const QString& identifier)
{
    // Lets "en-US" and "pt_BR" through but not "en_US.UTF-8", so QLocale is asked only about plain
    // language tags.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,8})*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (!shape.match(identifier).hasMatch())
        return {};
    const QLocale locale(identifier);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    // QLocale falls back to the C locale for codes it does not know; make
    // sure the language it found is the one asked for.
    const QString asked = identifier.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
    // The comparison is with Qt's own code for the language, so "eng" gets no name, because Qt
    // writes English as "en".
    if (QLocale::languageToCode(locale.language()) != asked)
        return {};
    QString name = QLocale::languageToString(locale.language());
    // QLocale fills in a territory even when none was given. It is shown only if the identifier
    // has a second part: "de" gives "German", "de-DE" gives "German (Germany)".
    if (identifier.contains(QLatin1Char('-')) || identifier.contains(QLatin1Char('_')))
        name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
    return name;
}

} // namespace

QString onDeviceModelMissingMessage(const QString& language)
{
    QString name = languageName(language);
    // An identifier that cannot be put into words is shown as it came, so the sentence still says
    // which model is meant.
    if (name.isEmpty())
        name = language;
    return QStringLiteral("The on-device speech model for ") + name
           + QStringLiteral(" isn't on this computer yet. Install a PocketSphinx model for it and "
                            "restart Vimsel, or use Vimsel Cloud transcription.");
}

QString speechPermissionMessage()
{
    return QStringLiteral("Allow Speech Recognition for Vimsel in your desktop's Privacy settings.");
}

QString speechBusyMessage()
{
    return QStringLiteral("Speech recognition isn't available right now.");
}

QCoro::Task<bool> authorizeRecognizer(platform::SpeechRecognitionService& service)
{
    const SpeechAuthorization status = service.authorizationStatus();
    // A decision already made is returned without asking again; Denied and Restricted both come
    // out as false.
    if (status != SpeechAuthorization::NotDetermined)
        co_return status == SpeechAuthorization::Authorized;
    QCoro::Task<SpeechAuthorization> asking = requestAuthorization(service);
    const SpeechAuthorization answer = co_await std::move(asking);
    co_return answer == SpeechAuthorization::Authorized;
}

QCoro::Task<std::shared_ptr<platform::SpeechRecognizer>>
onDeviceRecognizer(platform::SpeechRecognitionService& service, QString language)
{
    std::shared_ptr<platform::SpeechRecognizer> recognizer = service.recognizer(language);
    // Checked before the permission, so the user is not asked on behalf of a language that could
    // not be recognized here anyway.
    if (!recognizer || !recognizer->supportsOnDeviceRecognition())
        throw TranscriberError::failed(onDeviceModelMissingMessage(language));
    QCoro::Task<bool> authorizing = authorizeRecognizer(service);
    if (!co_await std::move(authorizing))
        throw TranscriberError::failed(speechPermissionMessage());
    // Checked after the permission wait, which may have been long, so the answer is recent when
    // the recognizer is handed out.
    if (!recognizer->isAvailable())
        throw TranscriberError::failed(speechBusyMessage());
    co_return recognizer;
}

QCoro::Task<bool> prepareOnDeviceSpeech(platform::SpeechRecognitionService& service, QString language,
                                        bool askPermission, bool loadModel)
{
    // This route returns before the permission is looked at, so neither the status nor
    // askPermission matters to it.
    if (service.offersAnalyzer()) {
        // Models are installed with the system's packages; there is nothing
        // to download, so an installed model is all it takes.
        if (service.analyzerLocale(language).isEmpty())
            throw TranscriberError::unsupportedLanguage(language);
        if (loadModel)
            service.prepare(language);
        co_return true;
    }
    // On this route loadModel has no effect; finding a recognizer with on-device support is
    // enough.
    const auto recognizer = service.recognizer(language);
    if (!recognizer || !recognizer->supportsOnDeviceRecognition())
        throw TranscriberError::failed(onDeviceModelMissingMessage(language));
    const SpeechAuthorization status = service.authorizationStatus();
    if (status == SpeechAuthorization::Authorized)
        co_return true;
    if (isRefused(status))
        throw TranscriberError::failed(speechPermissionMessage());
    // The permission is still undetermined here, so true does not promise that it has been
    // granted, only that nothing rules the language out yet.
    if (!askPermission)
        co_return true;
    QCoro::Task<bool> authorizing = authorizeRecognizer(service);
    if (co_await std::move(authorizing))
        co_return true;
    throw TranscriberError::failed(speechPermissionMessage());
}

QCoro::Task<bool> onDeviceModelInstalled(platform::SpeechRecognitionService& service, QString language)
{
    if (service.offersAnalyzer()) {
        const QString supported = service.analyzerLocale(language);
        if (supported.isEmpty())
            co_return false;
        // Comparing normalized names lets "de_DE" and "de-DE" count as the same locale, where the
        // plain string comparison would miss the match.
        const QString wanted = QLocale(supported).bcp47Name();
        for (const QString& installed : service.analyzerInstalledLocales())
            if (installed == supported || QLocale(installed).bcp47Name() == wanted)
                co_return true;
        co_return false;
    }
    // Permission is left out on purpose of the result: a model can be installed while recognition
    // is refused, so callers check that themselves.
    const auto recognizer = service.recognizer(language);
    co_return recognizer && recognizer->supportsOnDeviceRecognition();
}

QCoro::Task<QStringList> onDeviceLanguages(platform::SpeechRecognitionService& service)
{
    if (service.offersAnalyzer())
        co_return service.analyzerSupportedLocales();
    QStringList languages;
    // A supported locale may still lack on-device recognition, so each one is tried with its own
    // recognizer. The service's order is kept.
    for (const QString& locale : service.supportedLocales()) {
        const auto recognizer = service.recognizer(locale);
        if (recognizer && recognizer->supportsOnDeviceRecognition())
            languages.append(locale);
    }
    co_return languages;
}

QString languageCode(const QString& localeId)
{
    static const QRegularExpression separator(QStringLiteral("[-_.@]"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Cuts at the first separator: "en_US.UTF-8" and "en@x" both leave "en". "C" is too short for
    // the letter check below and gives an empty string.
    const QString code = localeId.section(separator, 0, 0);
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{2,3}$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return letters.match(code).hasMatch() ? code.toLower() : QString();
}

QCoro::Task<std::optional<QString>>
transcriptionLanguageCode(platform::SpeechRecognitionService& service, TranscriptionLanguageSettings settings,
                          QString localeId)
{
    if (!settings.canUseAI)
        co_return std::nullopt;
    // The user's own language setting goes out as it is, and localeId plays no part.
    if (settings.engine == TranscriptionEngine::cloudWhisper)
        co_return std::move(settings.whisperLanguage);
    // Must come before the model check: with recognition refused, an installed model is of no use,
    // and the question needs the cloud hint. An undetermined permission does not count as refused.
    if (isRefused(service.authorizationStatus()))
        co_return languageCode(localeId);
    QCoro::Task<bool> checking = onDeviceModelInstalled(service, localeId);
    if (co_await std::move(checking))
        co_return std::nullopt;
    // Without a local model, "de-DE" becomes the hint "de"; with one, the branch above has already
    // returned none.
    co_return languageCode(localeId);
}

} // namespace vimsel
