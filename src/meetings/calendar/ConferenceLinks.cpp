#include "meetings/calendar/ConferenceLinks.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

const QString zoom = QStringLiteral("zoom.us");
const QString meet = QStringLiteral("meet.google.com");
const QString teams = QStringLiteral("teams.microsoft.com");
const QString teamsPersonal = QStringLiteral("teams.live.com");
const QString webex = QStringLiteral("webex.com");
const QString faceTime = QStringLiteral("facetime.apple.com");
const QString whereby = QStringLiteral("whereby.com");
const QString around = QStringLiteral("around.co");

// The ends a link written in a sentence picks up.
const QString trimmed = QStringLiteral(".,;:!?)]}>'\"");

bool onDomain(const QString& host, const QString& domain)
{
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

QString trimEnds(QString text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && trimmed.contains(text[from]))
        ++from;
    while (to > from && trimmed.contains(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

} // namespace

QList<QUrl> ConferenceLinks::candidates(const QString& text)
{
    static const QRegularExpression absolute(QStringLiteral(R"((?<![\p{L}\p{N}])[a-z][a-z0-9+.\-]*://[^\s<>"]+)"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression bare(
        // Written without a scheme: not inside a longer host or after "//".
        QStringLiteral(R"((?<![a-z0-9./-])(?:[a-z0-9-]+\.)?(?:zoom\.us/(?:j/\d+|my/[a-z0-9._-]+)|meet\.google\.com/[a-z0-9-]+)"
                       R"(|webex\.com/[a-z0-9_./?=&%-]+|whereby\.com/[a-z0-9_-]+|around\.co/[a-z0-9_./?=&%-]+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    for (const QRegularExpressionMatch& match : absolute.globalMatch(text))
        found.append(match.captured());
    for (const QRegularExpressionMatch& match : bare.globalMatch(text))
        found.append(QStringLiteral("https://") + match.captured());
    QList<QUrl> links;
    for (const QString& candidate : found) {
        const QUrl url(trimEnds(candidate), QUrl::StrictMode);
        if (url.isValid() && !url.isRelative())
            links.append(url);
    }
    return links;
}

std::optional<QUrl> ConferenceLinks::recognized(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return std::nullopt;
    const QString host = url.host().toLower();
    const QString path = url.path(QUrl::FullyDecoded).toLower();
    static const QRegularExpression meetCode(QStringLiteral("^/[a-z]{3}-[a-z]{4}-[a-z]{3}"));
    bool meeting = false;
    if (onDomain(host, zoom))
        meeting = path.startsWith(QLatin1String("/j/")) || path.startsWith(QLatin1String("/my/"));
    else if (host == meet)
        meeting = meetCode.match(path).hasMatch();
    else if (host == teams)
        meeting = path.startsWith(QLatin1String("/l/meetup-join/"));
    else if (host == teamsPersonal)
        meeting = path.startsWith(QLatin1String("/meet/"));
    else if (onDomain(host, webex) || onDomain(host, whereby) || onDomain(host, around))
        meeting = path.size() >= 2;
    else if (host == faceTime)
        meeting = path.startsWith(QLatin1String("/join"));
    return meeting ? std::optional(url) : std::nullopt;
}

std::optional<QUrl> ConferenceLinks::joinUrl(const platform::Calendar::Event& event)
{
    if (event.url) {
        if (auto link = recognized(QUrl(*event.url, QUrl::StrictMode)))
            return link;
    }
    for (const std::optional<QString>& text : {event.location, event.notes}) {
        if (!text)
            continue;
        for (const QUrl& candidate : candidates(*text)) {
            if (auto link = recognized(candidate))
                return link;
        }
    }
    return std::nullopt;
}

} // namespace vimsel
