/*
 * Gets one Talk answer from the account's service, passing pieces to onText as they arrive and
 * returning the full text or an AIError. stream() readies the connectors' sign-ins, sends the body
 * made by request(), and turns to the body made by fallback() on one kind of failure only. The two
 * builders are pure functions of the turn.
 */
#include "talk/TalkStream.h"

#include "store/DiagnosticLog.h"

namespace vimsel {

namespace {

bool isSketch(const QString& profile)
{
    return profile == QLatin1String("talk.sketch");
}

} // namespace

TalkStream::TalkStream(Services services) : m_services(std::move(services)) {}

TalkRequest TalkStream::request(const TalkAI::Turn& turn, bool deeper, bool fast)
{
    TalkRequest out;
    out.profile = turn.profile;
    out.question = turn.text;
    out.screenshot = turn.imageJPEG;
    for (const TalkAI::Entry& entry : turn.history)
        out.history.append({entry.role, entry.text});
    out.profileBlock = turn.profileBlock;
    out.deeper = deeper;
    out.fast = fast;
    return out;
}

// The "write" profile goes out as a command, others as talk. Sketches get 8000 tokens instead of
// 2000, and an empty picture leaves the image unset.
CompletionRequest TalkStream::fallback(const TalkAI::Turn& turn, const QString& systemPrompt)
{
    CompletionRequest out;
    out.kind = turn.profile == QLatin1String("write") ? QStringLiteral("command") : QStringLiteral("talk");
    out.system = systemPrompt + QStringLiteral("\n\n") + turn.profileBlock;
    out.prompt = turn.text;
    if (!turn.imageJPEG.isEmpty())
        out.image = turn.imageJPEG;
    out.maxTokens = isSketch(turn.profile) ? 8000 : 2000;
    return out;
}

QCoro::Task<AIResult<QString>> TalkStream::stream(TalkAI::Turn turn, QList<Connector> connectors, bool deeper,
                                                  bool fast, std::function<void()> onSearch,
                                                  CloudService::DeltaHandler onText)
{
    if (!connectors.isEmpty() && hookFilled(bool(m_services.refreshOAuth), "talk: the stream", "refresh oauth"))
        co_await m_services.refreshOAuth(connectors);
    const QString systemPrompt = m_services.systemPrompt ? m_services.systemPrompt(turn.profile) : QString();
    // Checked after the refresh, since the QPointer may have become null during that wait.
    if (!m_services.cloud || !m_services.cloud->canUseAI())
        co_return AIError::Kind::unavailable;

    CloudResult<QString> answer = co_await m_services.cloud->streamTalk(
        QStringLiteral("/v1/talk"), request(turn, deeper, fast).body(), onSearch, onText);
    if (answer)
        co_return std::move(answer).value();
    // Other failures, such as a lost network, go back unchanged for the caller to judge. The
    // service is checked again because a wait lies between.
    const CloudFailure* failed = answer.error().failure();
    if (!failed || failed->kind() != CloudFailure::Kind::Server || failed->status() != 404 || !hookFilled(bool(m_services.cloud), "talk: the stream", "cloud"))
        co_return answer.error();

    CloudResult<QString> general = co_await m_services.cloud->stream(
        QStringLiteral("/v1/ai/stream"), fallback(turn, systemPrompt).body(), onText);
    if (!general)
        co_return general.error();
    co_return std::move(general).value();
}

} // namespace vimsel
