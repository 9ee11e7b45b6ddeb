/*
 * Matches locale names to the PocketSphinx models found under one folder and hands out recognisers
 * bound to the match. Lookups go through model(), which walks the list that models() scans on
 * first use and then keeps. A recogniser shares ownership of its model and passes it to each task
 * it starts. Recognisers need the region asked for, while prepare() and analyzerLocale() can
 * settle for another region of the language.
 */
#include "platform/speechrec/PocketSphinxRecognitionService.h"

#include "platform/SpeechRecognizer.h"
#include "platform/speechrec/PocketSphinxModel.h"
#include "platform/speechrec/PocketSphinxTask.h"

namespace vimsel::platform {

namespace {
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    explicit PocketSphinxRecognizer(std::shared_ptr<PocketSphinxModel> model)
        : m_model(std::move(model))
    {
    }

    QString localeId() const override { return m_model->localeId(); }
    bool supportsOnDeviceRecognition() const override { return true; }
    bool isAvailable() const override { return m_model->isUsable(); }
    // The task's append() takes bare samples with no rate attached, so audio has to arrive at this
    // rate.
    int sampleRate() const override { return 16000; }

    std::unique_ptr<SpeechRecognitionTask> startTask(const SpeechTaskOptions& options,
                                                     SpeechTaskHandler handler) override
    {
        return std::make_unique<PocketSphinxTask>(m_model, options, std::move(handler));
    }

private:
    std::shared_ptr<PocketSphinxModel> m_model;
};
} // namespace

PocketSphinxRecognitionService::PocketSphinxRecognitionService(QString modelRoot)
    : m_modelRoot(std::move(modelRoot))
{
}

const std::vector<std::shared_ptr<PocketSphinxModel>>& PocketSphinxRecognitionService::models() const
{
    // Concurrent first callers wait here for the one scan, so the list is not read half filled.
    // Models installed after it are not noticed by this service.
    std::call_once(m_scanned, [this] { m_models = PocketSphinxModel::scan(m_modelRoot); });
    return m_models;
}

PocketSphinxRecognitionService::~PocketSphinxRecognitionService() = default;

QString PocketSphinxRecognitionService::defaultModelRoot()
{
    // A variable set to an empty string counts as not set.
    const QString custom = qEnvironmentVariable("VIMSEL_SPEECH_MODELS");
    return custom.isEmpty() ? QStringLiteral("/usr/share/pocketsphinx/model") : custom;
}

std::shared_ptr<PocketSphinxModel> PocketSphinxRecognitionService::model(const QString& localeId,
                                                                         bool anyRegion) const
{
    const LocaleParts wanted = LocaleParts::parse(localeId);
    if (wanted.language.isEmpty())
        return nullptr;
    // The first match in scan order wins. With en-US and then en-GB installed, "en-GB" gives the
    // second and "en" the first; "en-AU" gives nothing, or the first with anyRegion.
    for (const auto& candidate : models()) {
        const LocaleParts parts = LocaleParts::parse(candidate->localeId());
        // A bare language takes the first model of that language.
        if (parts.language == wanted.language
            && (anyRegion || wanted.region.isEmpty() || parts.region == wanted.region))
            return candidate;
    }
    return nullptr;
}

SpeechAuthorization PocketSphinxRecognitionService::authorizationStatus()
{
    return SpeechAuthorization::Authorized;
}

void PocketSphinxRecognitionService::requestAuthorization(std::function<void(SpeechAuthorization)> done)
{
    // The answer comes on the caller's thread, before this returns.
    if (done)
        done(SpeechAuthorization::Authorized);
}

std::shared_ptr<SpeechRecognizer> PocketSphinxRecognitionService::recognizer(const QString& localeId)
{
    auto found = model(localeId, false);
    if (!found)
        return nullptr;
    return std::make_shared<PocketSphinxRecognizer>(std::move(found));
}

void PocketSphinxRecognitionService::prepare(const QString& localeId)
{
    // The exact region goes first because it is the model recognizer() would pick.
    std::shared_ptr<PocketSphinxModel> found = model(localeId, false);
    if (!found)
        found = model(localeId, true);
    if (found)
        found->warm(true);
}

QStringList PocketSphinxRecognitionService::supportedLocales()
{
    QStringList locales;
    for (const auto& candidate : models())
        locales.append(candidate->localeId());
    return locales;
}

bool PocketSphinxRecognitionService::offersAnalyzer()
{
    // True even with no model installed; an empty analyzerLocale() is what rules a language out.
    return true;
}

QString PocketSphinxRecognitionService::analyzerLocale(const QString& localeId)
{
    // The analyzer takes another region's model of the language, as the
    // equivalent locale; the recogniser of a locale is that locale's own.
    const auto found = model(localeId, true);
    // The id returned is the model's own, so "en-AU" can come back as "en-US".
    return found ? found->localeId() : QString();
}

QStringList PocketSphinxRecognitionService::analyzerSupportedLocales()
{
    return supportedLocales();
}

QStringList PocketSphinxRecognitionService::analyzerInstalledLocales()
{
    // Only installed models are found at all.
    return supportedLocales();
}

} // namespace vimsel::platform
