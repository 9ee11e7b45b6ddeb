#include "connectors/api/MCPAuth.h"

namespace vimsel {

MCPAuth::Failure::Failure(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
{
    m_what = description().toUtf8();
}

QString MCPAuth::Failure::description() const
{
    switch (m_kind) {
    case Kind::server:
        return m_message;
    case Kind::noAuthServer:
        return QStringLiteral("This MCP server did not advertise an authorization server.");
    case Kind::registrationRefused:
        return QStringLiteral("The authorization server refused to register Vimsel.");
    case Kind::cancelled:
        return QStringLiteral("Sign-in was cancelled.");
    case Kind::timedOut:
        return QStringLiteral("Sign-in timed out.");
    }
    return m_message;
}

bool MCPAuth::isHTTPSURL(const QUrl& url)
{
    return url.scheme().toLower() == u"https" && !url.host().isEmpty();
}

} // namespace vimsel
