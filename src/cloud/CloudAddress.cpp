/*
 * Joins base and path into a request address and lets it through only over https, or over http to
 * a loopback host.
 */
#include "cloud/CloudAddress.h"

#include <QHostAddress>

namespace vimsel {

CloudResult<QUrl> CloudAddress::resolve(const QString& base, const QString& path)
{
    QString text = base.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    text += path;
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return CloudFailure::server(0, QString::fromLatin1(badAddress));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host()))
        return url;
    return CloudFailure::server(0, QString::fromLatin1(insecureAddress));
}

bool CloudAddress::isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Nothing is looked up: a host name that is no literal address gives a null address and is
    // refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace vimsel
