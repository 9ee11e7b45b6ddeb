#include "talk/TalkReply.h"

#include "store/DiagnosticLog.h"
#include "talk/NetworkFailure.h"

#include <memory>

namespace vimsel {

namespace {

bool usable(const std::function<bool()>& test)
{
    return test && test();
}

} // namespace

TalkReply::TalkReply(Services services) : m_services(std::move(services))
{
    if (!m_services.log)
        m_services.log = &diagnosticLog;
}

QCoro::Task<TalkAI::Result> TalkReply::reply(Turn turn, QList<Connector> connectors, bool deeper, bool fast,
                                             std::function<void()> onSearch, TextHandler onText)
{
    const bool online = usable(m_services.online);
    if (!(online && usable(m_services.canUseAI)) && usable(m_services.onDeviceUsable))
        co_return co_await answerHere(turn.text, onText);

    // Whether anything reached the caller: from then on engines never switch.
    auto received = std::make_shared<bool>(false);
    auto searchSeen = [received, onSearch] {
        *received = true;
        if (onSearch)
            onSearch();
    };
    auto textSeen = [received, onText](const QString& text) {
        *received = true;
        if (onText)
            onText(text);
    };
    if (!hookFilled(bool(m_services.stream), "talk: the reply", "stream"))
        co_return failure(AIError(AIError::Kind::unavailable));
    AIResult<QString> answer = co_await m_services.stream(turn, std::move(connectors), deeper, fast,
                                                          std::move(searchSeen), std::move(textSeen));
    if (answer)
        co_return answer.value();
    if (!*received && isNetworkFailure(answer.error()) && usable(m_services.onDeviceUsable)) {
        m_services.log(QStringLiteral("talk: network failed (") + answer.error().description()
                       + QStringLiteral("); answering on this computer"));
        co_return co_await answerHere(turn.text, onText);
    }
    co_return failure(answer.error());
}

QCoro::Task<TalkAI::Result> TalkReply::answerHere(QString prompt, TextHandler onText)
{
    if (!hookFilled(bool(m_services.answerOffline), "talk: the reply", "answer offline"))
        co_return Failure{Failure::Kind::offline, 0, QStringLiteral("The on-device model is not available.")};
    const QString instructions = m_services.offlineInstructions ? m_services.offlineInstructions() : QString();
    co_return co_await m_services.answerOffline(instructions, std::move(prompt), std::move(onText));
}

void TalkReply::prewarmOffline()
{
    if (usable(m_services.online))
        return;
    if (usable(m_services.onDeviceUsable) && hookFilled(bool(m_services.prewarm), "talk: the reply", "prewarm"))
        m_services.prewarm();
}

TalkAI::Failure TalkReply::failure(const AIError& error)
{
    Failure out;
    out.message = error.description();
    if (error.kind() == AIError::Kind::unavailable) {
        out.kind = Failure::Kind::unavailable;
        return out;
    }
    const CloudError* cloud = error.cloud();
    if (const CloudFailure* failed = cloud ? cloud->failure() : nullptr) {
        if (failed->kind() == CloudFailure::Kind::SignedOut)
            out.kind = Failure::Kind::signedOut;
        else if (failed->kind() == CloudFailure::Kind::Server)
            out.kind = Failure::Kind::server;
        out.status = failed->status();
        return out;
    }
    out.kind = isNetworkFailure(error) ? Failure::Kind::network : Failure::Kind::other;
    return out;
}

} // namespace vimsel
