#pragma once

#include "platform/SpeechRecognitionService.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace vimsel::platform {

class PocketSphinxModel;

// On-device recognition with PocketSphinx. A language is supported when its
// model files are installed under the model root; the permission is always
// granted (there is no system prompt on Linux). The model root is read
// when a model is first asked for, from any thread.
class PocketSphinxRecognitionService final : public SpeechRecognitionService {
public:
    explicit PocketSphinxRecognitionService(QString modelRoot = defaultModelRoot());
    ~PocketSphinxRecognitionService() override;

    // $VIMSEL_SPEECH_MODELS when set, else Debian's model folder.
    static QString defaultModelRoot();

    SpeechAuthorization authorizationStatus() override;
    void requestAuthorization(std::function<void(SpeechAuthorization)> done) override;
    std::shared_ptr<SpeechRecognizer> recognizer(const QString& localeId) override;
    // Loads a decoder of the kind a take uses (one that finishes quickly).
    void prepare(const QString& localeId) override;
    QStringList supportedLocales() override;
    bool offersAnalyzer() override;
    QString analyzerLocale(const QString& localeId) override;
    QStringList analyzerSupportedLocales() override;
    QStringList analyzerInstalledLocales() override;

private:
    // The model of that locale; with `anyRegion`, of its language.
    std::shared_ptr<PocketSphinxModel> model(const QString& localeId, bool anyRegion) const;
    const std::vector<std::shared_ptr<PocketSphinxModel>>& models() const;

    QString m_modelRoot;
    mutable std::once_flag m_scanned;
    mutable std::vector<std::shared_ptr<PocketSphinxModel>> m_models;
};

} // namespace vimsel::platform
