/*
 * Passes a recording on to the account client and flattens the CloudResult into an Outcome: text
 * with an empty message, or no text with the error's sentence.
 */
#include "cloud/AccountTranscriber.h"

#include "cloud/CloudService.h"

namespace vimsel {

AccountTranscriber::AccountTranscriber(CloudService& cloud)
    : m_cloud(&cloud)
{
}

QCoro::Task<CloudTranscriber::Outcome> AccountTranscriber::transcribe(QByteArray wav, QString language,
                                                                       QString prompt)
{
    // The QPointer reads null once the service is destroyed; callers then see the signed-out
    // sentence.
    if (!m_cloud)
        co_return Outcome{std::nullopt, CloudFailure::signedOut().description()};
    const CloudResult<QString> result =
        co_await m_cloud->transcribe(std::move(wav), std::move(language), std::move(prompt));
    if (!result)
        co_return Outcome{std::nullopt, result.error().description()};
    co_return Outcome{result.value(), QString()};
}

} // namespace vimsel
