#pragma once

#include "cloud/AIError.h"
#include "cloud/CloudService.h"
#include "cloud/CompletionRequest.h"
#include "cloud/TalkRequest.h"
#include "talk/api/TalkAI.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>

namespace vimsel {

// One Talk answer from the account's service: POST /v1/talk, streamed; where
// the service does not know that endpoint (404), one general AI stream
// instead. Keeps no state between calls. Main thread.
class TalkStream {
public:
    struct Services {
        QPointer<CloudService> cloud;
        // The Talk system prompt of a profile, for the fallback.
        std::function<QString(const QString& profile)> systemPrompt;
        // Readies the connectors' OAuth sign-ins; awaited before a request
        // that has connectors.
        std::function<QCoro::Task<>(QList<Connector>)> refreshOAuth;
    };

    explicit TalkStream(Services services);

    const Services& services() const { return m_services; }

    QCoro::Task<AIResult<QString>> stream(TalkAI::Turn turn, QList<Connector> connectors, bool deeper, bool fast,
                                          std::function<void()> onSearch, CloudService::DeltaHandler onText);

    // The request of /v1/talk.
    static TalkRequest request(const TalkAI::Turn& turn, bool deeper, bool fast);
    // The general stream after a 404: the system prompt, a blank line and
    // the whole profile block; no history, flags or connectors.
    static CompletionRequest fallback(const TalkAI::Turn& turn, const QString& systemPrompt);

private:
    Services m_services;
};

} // namespace vimsel
