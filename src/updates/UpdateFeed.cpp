#include "updates/UpdateFeed.h"

#include <QHostAddress>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>

namespace vimsel {

namespace {

std::optional<QUrl> linkFrom(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !UpdateFeed::allowedURL(url))
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QVersionNumber> UpdateFeed::buildNumber(const QString& build)
{
    qsizetype end = 0;
    const QVersionNumber number = QVersionNumber::fromString(build, &end);
    if (number.isNull() || end != build.size())
        return std::nullopt;
    return number;
}

std::variant<UpdateItem, UpdateError> UpdateFeed::choose(const QList<UpdateItem>& items, const QString& build,
                                                         const QString& platform)
{
    const std::optional<QVersionNumber> ours = buildNumber(build);
    const UpdateItem* best = nullptr;
    const UpdateItem* elsewhere = nullptr;
    std::optional<QVersionNumber> bestBuild;
    std::optional<QVersionNumber> elsewhereBuild;
    for (const UpdateItem& item : items) {
        const std::optional<QVersionNumber> number = buildNumber(item.version);
        if (!number || !ours || *number <= *ours)
            continue;
        if (item.platform != platform) {
            if (!elsewhereBuild || *number > *elsewhereBuild) {
                elsewhere = &item;
                elsewhereBuild = number;
            }
            continue;
        }
        const bool usable =
            item.informationOnly || item.archiveRefused || (item.archiveURL.isValid() && item.length > 0);
        if (usable && (!bestBuild || *number > *bestBuild)) {
            best = &item;
            bestBuild = number;
        }
    }
    if (best && best->archiveRefused && !best->informationOnly)
        return UpdateError{UpdateError::badFeed, QStringLiteral("the newest release's download address isn't https"),
                           {}, {}};
    if (best)
        return *best;
    UpdateError none{UpdateError::noUpdate, QStringLiteral("Nothing newer to install."), {}, {}};
    if (elsewhere) {
        none.description = QStringLiteral("Vimsel ") + elsewhere->displayVersion +
                           QStringLiteral(" is made for another system.");
        none.noUpdateReason = UpdateError::reasonOtherPlatform;
    }
    return none;
}

bool UpdateFeed::allowedURL(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || address.isLoopback();
}

std::optional<QList<UpdateItem>> UpdateFeed::parse(const QByteArray& feed)
{
    if (feed.size() > maxBytes)
        return std::nullopt;
    const QString ours = QString::fromLatin1(xmlNamespace);
    QXmlStreamReader xml(feed);
    QList<UpdateItem> items;
    bool sawRss = false;
    std::optional<UpdateItem> item;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            const bool vimsel = xml.namespaceUri() == ours;
            if (!sawRss) {
                if (name != QLatin1String("rss"))
                    return std::nullopt;
                sawRss = true;
                continue;
            }
            if (name == QLatin1String("item") && xml.namespaceUri().isEmpty()) {
                item = UpdateItem();
                continue;
            }
            if (!item)
                continue;
            if (name == QLatin1String("enclosure") && xml.namespaceUri().isEmpty()) {
                const auto attributes = xml.attributes();
                const QString address = attributes.value(QLatin1String("url")).toString();
                if (const auto url = linkFrom(address))
                    item->archiveURL = *url;
                else
                    item->archiveRefused = QUrl(address.trimmed(), QUrl::StrictMode).isValid();
                bool ok = false;
                const double length = attributes.value(QLatin1String("length")).toString().toDouble(&ok);
                item->length = ok && std::isfinite(length) && length > 0 && length < 1e15 ? qint64(length) : 0;
                continue;
            }
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            if (xml.hasError())
                break;
            if (!vimsel) {
                if (name == QLatin1String("description"))
                    item->description = text;
                else if (name == QLatin1String("pubDate"))
                    if (const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::RFC2822Date); date.isValid())
                        item->date = date;
                continue;
            }
            if (name == QLatin1String("version"))
                item->displayVersion = text.trimmed().left(64);
            else if (name == QLatin1String("build"))
                item->version = text.trimmed().left(64);
            else if (name == QLatin1String("platform"))
                item->platform = text.trimmed().left(64);
            else if (name == QLatin1String("releaseNotesLink"))
                item->releaseNotesURL = linkFrom(text);
            else if (name == QLatin1String("informationOnly")) {
                item->informationOnly = true;
                item->infoURL = linkFrom(text);
            } else if (name == QLatin1String("signature")) {
                // The file's lines, each without the feed's indent.
                QStringList lines;
                for (const QString& line : text.trimmed().split(QLatin1Char('\n')))
                    lines << line.trimmed();
                item->signature = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
            }
        } else if (xml.isEndElement() && item && xml.name() == QLatin1String("item")) {
            if (!item->displayVersion.isEmpty() && !item->version.isEmpty())
                items.append(*item);
            item.reset();
        }
    }
    if (xml.hasError() || !sawRss)
        return std::nullopt;
    return items;
}

} // namespace vimsel
