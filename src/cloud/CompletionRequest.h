#pragma once

#include "store/Connector.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// One AI completion: a system prompt and one user message (text, with an
// optional picture) for POST /v1/ai/complete.
struct CompletionRequest {
    QString kind;
    QString system;
    QString prompt;
    std::optional<QByteArray> image; // JPEG bytes
    int maxTokens = 0;
    std::optional<QString> effort;
    // MCP servers the model may use; only the first five remote ones go out.
    QList<Connector> connectors;
    std::optional<QString> taskID;

    static constexpr qsizetype maxServers = 5;

    // The request body. Reads the connectors' tokens from the keychain.
    QJsonObject body() const;
    // The connector's name as the server knows it: lower case, anything
    // outside a-z, 0-9, "_" and "-" as "-", at most 40 characters.
    static QString wireName(const QString& name);
};

} // namespace vimsel
