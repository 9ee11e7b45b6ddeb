#include "cloud/CompletionRequest.h"

#include "kit/Graphemes.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace vimsel {

QString CompletionRequest::wireName(const QString& name)
{
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9_-]"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString wire = Graphemes::left(name.toLower().replace(outside, QStringLiteral("-")), 40);
    return wire.isEmpty() ? QStringLiteral("connector") : wire;
}

QJsonObject CompletionRequest::body() const
{
    QJsonArray servers;
    for (const Connector& connector : connectors) {
        if (!connector.isRemote())
            continue;
        if (servers.size() == maxServers)
            break;
        QJsonObject server{{"name", wireName(connector.name)}, {"url", connector.url}};
        if (const std::optional<QString> token = connector.resolvedToken())
            server.insert(QLatin1String("authorization_token"), *token);
        servers.append(server);
    }

    QJsonArray content;
    if (image) {
        content.append(QJsonObject{
            {"type", "image"},
            {"source", QJsonObject{{"type", "base64"},
                                   {"media_type", "image/jpeg"},
                                   {"data", QString::fromLatin1(image->toBase64())}}}});
    }
    content.append(QJsonObject{{"type", "text"}, {"text", prompt}});

    QJsonObject out{{"kind", kind},
                    {"system", system},
                    {"messages", QJsonArray{QJsonObject{{"role", "user"}, {"content", content}}}},
                    {"max_tokens", maxTokens}};
    if (effort)
        out.insert(QLatin1String("effort"), *effort);
    if (taskID)
        out.insert(QLatin1String("task_id"), *taskID);
    if (!servers.isEmpty())
        out.insert(QLatin1String("mcp_servers"), servers);
    return out;
}

} // namespace vimsel
