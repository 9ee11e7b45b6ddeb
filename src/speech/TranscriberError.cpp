#include "speech/TranscriberError.h"

namespace vimsel {

TranscriberError::TranscriberError(Kind kind, QString detail, QString description)
    : DescribedError(std::move(description))
    , m_kind(kind)
    , m_detail(std::move(detail))
{
}

TranscriberError TranscriberError::unsupportedLanguage(const QString& language)
{
    return {Kind::UnsupportedLanguage, language,
            QStringLiteral("The on-device transcriber does not support ") + language + QLatin1Char('.')};
}

TranscriberError TranscriberError::failed(const QString& detail)
{
    return {Kind::Failed, detail, QStringLiteral("Speech recognition failed: ") + detail};
}

TranscriberError TranscriberError::noMicrophone()
{
    return {Kind::NoMicrophone, {}, QStringLiteral("No microphone input is available.")};
}

TranscriberError TranscriberError::notRunning()
{
    return {Kind::NotRunning, {}, QStringLiteral("Recording was not running.")};
}

} // namespace vimsel
