#include "cloud/CloudThreadFoldAI.h"

#include "cloud/CloudService.h"


namespace vimsel {

CloudThreadFoldAI::CloudThreadFoldAI(CloudService& cloud, std::function<QString(const QString&)> render)
    : m_cloud(cloud)
    , m_render(std::move(render))
{
}

bool CloudThreadFoldAI::canUseAI() const
{
    return m_cloud.canUseAI();
}

QString CloudThreadFoldAI::instructions() const
{
    return m_render ? m_render(QLatin1String(promptID)) : QString();
}

QString CloudThreadFoldAI::unavailableText()
{
    return CloudFailure::signedOut().description();
}

QCoro::Task<ThreadFoldAI::Reply> CloudThreadFoldAI::complete(QString system, QString user)
{
    if (!m_cloud.canUseAI())
        co_return Reply{std::nullopt, unavailableText()};
    CompletionRequest request;
    request.kind = QStringLiteral("command");
    request.system = std::move(system);
    request.prompt = std::move(user);
    request.maxTokens = maxTokens;
    const CloudResult<QString> reply = co_await m_cloud.complete(std::move(request));
    if (!reply)
        co_return Reply{std::nullopt, reply.error().description()};
    co_return Reply{reply.value(), QString()};
}

} // namespace vimsel
