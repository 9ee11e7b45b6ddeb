/*
 * Builds the three kinds of account failure and words them for the user. The factories are the way
 * in, since the constructor is private, and they fix status and message for the kinds that have
 * none.
 */
#include "cloud/CloudFailure.h"

namespace vimsel {

CloudFailure::CloudFailure(Kind kind, int status, QString message)
    : m_kind(kind)
    , m_status(status)
    , m_message(std::move(message))
{
}

CloudFailure CloudFailure::server(int status, QString message)
{
    return CloudFailure(Kind::Server, status, std::move(message));
}

CloudFailure CloudFailure::auth(QString message)
{
    return CloudFailure(Kind::Auth, 0, std::move(message));
}

CloudFailure CloudFailure::signedOut()
{
    return CloudFailure(Kind::SignedOut, 0, QString());
}

QString CloudFailure::description() const
{
    switch (m_kind) {
    case Kind::Server:
        // Messages with this prefix are replaced whole, status included; message() still returns
        // the raw text.
        if (m_message.startsWith(QLatin1String("provider_")))
            return QStringLiteral("Vimsel's AI is busy right now. Try again in a moment.");
        return QStringLiteral("Vimsel Cloud error ") + QString::number(m_status) + QStringLiteral(": ") + m_message;
    case Kind::Auth:
        return m_message;
    case Kind::SignedOut:
        break;
    }
    // Reached by SignedOut, which carries no message of its own.
    return QStringLiteral("Sign in to Vimsel (Settings \u203A Account) to use Vimsel AI.");
}

} // namespace vimsel
