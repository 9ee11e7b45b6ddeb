#include "app/ShellLink.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace vimsel {

namespace {

ShellLink ignored(const QString& note)
{
    ShellLink link;
    link.note = note;
    return link;
}

std::optional<QUuid> readMeetingID(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    static const QRegularExpression uuidForm(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString candidate = parts.first().left(36);
    if (!uuidForm.match(candidate).hasMatch())
        return std::nullopt;
    return QUuid::fromString(candidate);
}

bool onlyItems(const QUrlQuery& query, const QStringList& allowed)
{
    const auto items = query.queryItems();
    for (const auto& item : items) {
        if (!allowed.contains(item.first))
            return false;
    }
    return true;
}

} // namespace

ShellLink ShellLink::parse(const QString& text)
{
    if (text.size() > maxLength)
        return ignored(QStringLiteral("too long"));
    // The scheme in any case (as URLs take it); hosts are compared as each
    // kind says, since QUrl would fold their case.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0 || text.left(colon).compare(QStringLiteral("vimsel"), Qt::CaseInsensitive) != 0)
        return ignored(QStringLiteral("another scheme"));
    if (text.mid(colon + 1, 2) != QStringLiteral("//"))
        return ignored(QStringLiteral("no host"));
    const QString rest = text.mid(colon + 3);
    qsizetype end = rest.size();
    for (QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0)
            end = std::min(end, at);
    }
    const QString host = rest.left(end);
    if (host.contains(QLatin1Char('@')) || host.contains(QLatin1Char(':')))
        return ignored(QStringLiteral("unexpected address parts"));

    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return ignored(QStringLiteral("malformed"));
    const QUrlQuery query(url);
    const bool plainPath = url.path().isEmpty() || url.path() == QStringLiteral("/");

    ShellLink link;
    link.url = url;
    if (host.compare(QStringLiteral("meetings"), Qt::CaseInsensitive) == 0) {
        if (url.hasQuery() || url.hasFragment())
            return ignored(QStringLiteral("meeting link with a query"));
        link.kind = Kind::Meeting;
        link.meetingID = readMeetingID(url.path());
        if (!link.meetingID)
            link.note = QStringLiteral("meeting link without a valid id");
        return link;
    }
    if (host == QStringLiteral("signin")) {
        if (!plainPath || url.hasFragment() || !onlyItems(query, {QStringLiteral("email")}))
            return ignored(QStringLiteral("sign-in link with unexpected parts"));
        link.kind = Kind::SignIn;
        if (query.hasQueryItem(QStringLiteral("email")))
            link.email = query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded);
        return link;
    }
    if (host == QStringLiteral("auth")) {
        if (!plainPath || url.hasFragment() ||
            !onlyItems(query, {QStringLiteral("code"), QStringLiteral("state")}))
            return ignored(QStringLiteral("sign-in callback with unexpected parts"));
        link.kind = Kind::BrowserSignIn;
        return link;
    }
    return ignored(QStringLiteral("unknown host"));
}

} // namespace vimsel
