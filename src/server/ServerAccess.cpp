/*
 * Judges a request by its target host, Host, Origin and x-vimsel headers. Hosts and origins are
 * compared whole, port included, so a bare "localhost" is refused. Where an Origin is present it
 * alone decides, and the x-vimsel headers count only without one.
 */
#include "server/ServerAccess.h"

namespace vimsel {

bool ServerAccess::hostAllowed(const HTTPRequest& request) const
{
    const QString suffix = u':' + QString::number(port);
    const auto ours = [&suffix](const QString& host) {
        return host == QStringLiteral("localhost") + suffix || host == QStringLiteral("127.0.0.1") + suffix;
    };
    // An absolute-form target names the host instead of "Host": both must
    // be ours.
    if (request.targetHost && !ours(*request.targetHost))
        return false;
    // Lowered because host names ignore case. A missing Host becomes an empty string, which
    // matches neither name.
    return ours(request.header(QStringLiteral("host")).value_or(QString()).toLower());
}

QString ServerAccess::extensionOrigin() const
{
    return QStringLiteral("chrome-extension://") + extensionID;
}

bool ServerAccess::isAllowed(const HTTPRequest& request) const
{
    if (request.headers.isEmpty())
        return false;
    if (const std::optional<QString> origin = request.header(QStringLiteral("origin"))) {
        const QString suffix = u':' + QString::number(port);
        return *origin == QStringLiteral("http://localhost") + suffix
            || *origin == QStringLiteral("http://127.0.0.1") + suffix
            || (!extensionID.isEmpty() && *origin == extensionOrigin());
    }
    return request.header(QStringLiteral("x-vimsel")) == QStringLiteral("1");
}

bool ServerAccess::isExtension(const HTTPRequest& request, bool identifiedPoll) const
{
    if (extensionID.isEmpty())
        return false;
    const std::optional<QString> origin = request.header(QStringLiteral("origin"));
    if (origin)
        return *origin == extensionOrigin();
    // The header counts only where the caller passes identifiedPoll.
    return identifiedPoll && request.header(QStringLiteral("x-vimsel-extension")) == extensionID;
}

} // namespace vimsel
