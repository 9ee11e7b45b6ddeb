#pragma once

#include "speech/DescribedError.h"

namespace vimsel {

// The error of the microphone and of every recogniser.
class TranscriberError : public DescribedError {
public:
    enum class Kind { UnsupportedLanguage, Failed, NoMicrophone, NotRunning };

    static TranscriberError unsupportedLanguage(const QString& language);
    static TranscriberError failed(const QString& detail);
    static TranscriberError noMicrophone();
    static TranscriberError notRunning();

    Kind kind() const { return m_kind; }
    // The language of unsupportedLanguage, the detail of failed.
    const QString& detail() const { return m_detail; }

private:
    TranscriberError(Kind kind, QString detail, QString description);

    Kind m_kind;
    QString m_detail;
};

} // namespace vimsel
