#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vimsel {

// The signed-in account as GET /v1/me describes it.
struct CloudAccount {
    QString email;
    // "elevenlabs" or "openai"; no value for anything else.
    std::optional<QString> voiceProvider;
    // Whether connected apps may make changes.
    bool appsWrites = false;
    // Background jobs that may run side by side ("parallel_jobs"); 1 when
    // the reply has no whole number there.
    int parallelJobs = 1;

    // Never fails: missing or mistyped members take their defaults.
    static CloudAccount fromReply(const QJsonObject& reply);

    bool operator==(const CloudAccount&) const = default;
};

} // namespace vimsel
