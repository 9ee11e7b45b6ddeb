#include "cards/WebImageSearch.h"

#include "cards/DuckDuckGoImages.h"
#include "kit/OutsideText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <memory>
#include <type_traits>

namespace vimsel {

namespace {

constexpr int openverseTag = 0;
constexpr int commonsTag = 1;
constexpr int wikipediaTag = 2;
constexpr int sourceCount = 3;
constexpr double unrankedIndex = 99;

const QString separator = QStringLiteral(" \u00b7 ");

// The "query" → "pages" object of a MediaWiki answer.
std::optional<QJsonObject> mediaWikiPages(const std::optional<QByteArray>& body)
{
    const std::optional<QJsonObject> root = webJSONObject(body);
    if (!root)
        return std::nullopt;
    const QJsonValue pages = root->value(QStringLiteral("query")).toObject().value(QStringLiteral("pages"));
    if (!pages.isObject())
        return std::nullopt;
    return pages.toObject();
}

// The answers of the open sources in the order they arrive. Main thread.
struct SourceAnswers {
    struct Answer {
        int tag = 0;
        std::optional<QList<WebImage>> pictures;
    };
    QList<Answer> arrived;
    int running = 0;
    std::stop_source stop;
    std::coroutine_handle<> waiter;

    void deliver(int tag, std::optional<QList<WebImage>> pictures)
    {
        arrived.append({tag, std::move(pictures)});
        --running;
        if (const auto caller = std::exchange(waiter, {}))
            caller.resume();
    }
};

// Holds the answers by plain pointer: GCC 12 destroys a braced awaiter in
// a co_await expression twice.
struct NextAnswer {
    SourceAnswers* answers;
    bool await_ready() const noexcept { return !answers->arrived.isEmpty(); }
    void await_suspend(std::coroutine_handle<> caller) noexcept { answers->waiter = caller; }
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<NextAnswer>);

QCoro::Task<> askSource(const WebImageSearch* search, std::shared_ptr<SourceAnswers> answers, int tag, QString query,
                        int count)
{
    const std::stop_token stop = answers->stop.get_token();
    std::optional<QList<WebImage>> pictures;
    if (tag == openverseTag) {
        auto asking = search->searchOpenverse(query, count, stop);
        pictures = co_await asking;
    } else if (tag == commonsTag) {
        auto asking = search->searchCommons(query, count, stop);
        pictures = co_await asking;
    } else {
        auto asking = search->searchWikipedia(query, count, stop);
        pictures = co_await asking;
    }
    answers->deliver(tag, std::move(pictures));
}

QList<WebImage> firstPictures(const QList<WebImage>& pictures, int count)
{
    return pictures.mid(0, count);
}

} // namespace

WebImageSearch::WebImageSearch(WebServiceAddresses addresses) : m_addresses(std::move(addresses)) {}

QCoro::Task<QList<WebImage>> WebImageSearch::search(QString query, int count) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        co_return {};
    auto webWide = searchDuckDuckGo(trimmed, std::max(count, 1), m_addresses.duckDuckGo, m_addresses.requests);
    auto open = searchOpenLicensed(trimmed, count);
    const QList<WebImage> first = (co_await webWide).value_or(QList<WebImage>());
    QList<WebImage> second = co_await open;

    QSet<QUrl> seen;
    for (const WebImage& picture : first)
        seen.insert(picture.full);
    second.removeIf([&seen](const WebImage& picture) { return seen.contains(picture.full); });

    QList<WebImage> merged;
    for (qsizetype i = 0; i < std::max(first.size(), second.size()); ++i) {
        if (i < first.size())
            merged.append(first.at(i));
        if (i < second.size())
            merged.append(second.at(i));
    }
    co_return merged;
}

QCoro::Task<QList<WebImage>> WebImageSearch::searchOpenLicensed(QString query, int count) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        co_return {};
    const int n = std::clamp(count, 1, mostPerSource);
    auto answers = std::make_shared<SourceAnswers>();
    answers->running = sourceCount;
    for (int tag = 0; tag < sourceCount; ++tag)
        askSource(this, answers, tag, trimmed, n);

    std::optional<QList<WebImage>> winner;
    std::optional<QList<WebImage>> fallback;
    while (!winner && (answers->running > 0 || !answers->arrived.isEmpty())) {
        co_await NextAnswer{answers.get()};
        const SourceAnswers::Answer answer = answers->arrived.takeFirst();
        if (!answer.pictures || answer.pictures->isEmpty())
            continue;
        if (answer.tag == wikipediaTag)
            fallback = answer.pictures;
        else
            winner = answer.pictures;
    }
    if (winner) {
        answers->stop.request_stop();
        while (answers->running > 0) {
            answers->arrived.clear();
            co_await NextAnswer{answers.get()};
        }
        co_return std::move(*winner);
    }
    co_return fallback.value_or(QList<WebImage>());
}

QCoro::Task<std::optional<QList<WebImage>>> WebImageSearch::searchOpenverse(QString query, int count,
                                                                            std::stop_token stop) const
{
    const QUrl url = webEndpoint(m_addresses.openverse, "/v1/images/",
                                 {{QStringLiteral("q"), query},
                                  {QStringLiteral("page_size"), QString::number(count)},
                                  {QStringLiteral("mature"), QStringLiteral("false")}});
    auto fetch = fetchWebData(url, "application/json", std::nullopt, m_addresses.requests, stop);
    const std::optional<QJsonObject> root = webJSONObject(co_await fetch);
    if (!root || !root->value(QStringLiteral("results")).isArray())
        co_return std::nullopt;
    QList<WebImage> pictures;
    for (const QJsonValue& result : root->value(QStringLiteral("results")).toArray()) {
        if (!result.isObject())
            continue;
        if (std::optional<WebImage> picture = fromOpenverse(result.toObject()))
            pictures.append(*picture);
    }
    co_return firstPictures(pictures, count);
}

std::optional<WebImage> WebImageSearch::fromOpenverse(const QJsonObject& result)
{
    const std::optional<QUrl> full = secureWebURL(webText(result, QStringLiteral("url")));
    if (!full)
        return std::nullopt;
    WebImage picture;
    picture.full = *full;
    picture.thumbnail = secureWebURL(webText(result, QStringLiteral("thumbnail"))).value_or(*full);
    picture.page = secureWebURL(webText(result, QStringLiteral("foreign_landing_url")));
    picture.title = cleanWebText(webText(result, QStringLiteral("title"))).value_or(QStringLiteral("Untitled image"));
    const QString creator =
        cleanWebText(webText(result, QStringLiteral("creator"))).value_or(QStringLiteral("Unknown creator"));
    const std::optional<QString> license = cleanWebText(webText(result, QStringLiteral("license")));
    const QString licence = license ? license->toUpper() : QStringLiteral("Unknown license");
    const QString source = picture.page ? picture.page->host() : full->host();
    picture.credit = OutsideText::isolated(creator) + separator + licence + separator + source;
    return picture;
}

QCoro::Task<std::optional<QList<WebImage>>> WebImageSearch::searchCommons(QString query, int count,
                                                                          std::stop_token stop) const
{
    const QUrl url = webEndpoint(m_addresses.commons, "/w/api.php",
                                 {{QStringLiteral("action"), QStringLiteral("query")},
                                  {QStringLiteral("format"), QStringLiteral("json")},
                                  {QStringLiteral("generator"), QStringLiteral("search")},
                                  {QStringLiteral("gsrsearch"), query},
                                  {QStringLiteral("gsrnamespace"), QStringLiteral("6")},
                                  {QStringLiteral("gsrlimit"), QString::number(count)},
                                  {QStringLiteral("prop"), QStringLiteral("imageinfo")},
                                  {QStringLiteral("iiprop"), QStringLiteral("url|extmetadata")},
                                  {QStringLiteral("iiurlwidth"), QStringLiteral("400")}});
    auto fetch = fetchWebData(url, "application/json", std::nullopt, m_addresses.requests, stop);
    const std::optional<QJsonObject> pages = mediaWikiPages(co_await fetch);
    if (!pages)
        co_return std::nullopt;
    // In the reader's order of the members: sorted by page id.
    QList<WebImage> pictures;
    for (const QJsonValue& page : *pages) {
        if (!page.isObject())
            continue;
        if (std::optional<WebImage> picture = fromCommons(page.toObject()))
            pictures.append(*picture);
    }
    co_return firstPictures(pictures, count);
}

std::optional<WebImage> WebImageSearch::fromCommons(const QJsonObject& page) const
{
    const QJsonArray infos = page.value(QStringLiteral("imageinfo")).toArray();
    if (infos.isEmpty() || !infos.first().isObject())
        return std::nullopt;
    const QJsonObject info = infos.first().toObject();
    const std::optional<QUrl> full = secureWebURL(webText(info, QStringLiteral("url")));
    if (!full)
        return std::nullopt;
    const QJsonObject metadata = info.value(QStringLiteral("extmetadata")).toObject();
    const auto metadataText = [&metadata](const QString& name) {
        return cleanWebText(webText(metadata.value(name).toObject(), QStringLiteral("value")));
    };
    WebImage picture;
    picture.full = *full;
    picture.thumbnail = secureWebURL(webText(info, QStringLiteral("thumburl"))).value_or(*full);
    picture.page = secureWebURL(webText(info, QStringLiteral("descriptionurl")));
    std::optional<QString> title = webText(page, QStringLiteral("title"));
    if (title)
        title->remove(QStringLiteral("File:"));
    picture.title = cleanWebText(title).value_or(QStringLiteral("Wikimedia image"));
    const QString artist = metadataText(QStringLiteral("Artist")).value_or(QStringLiteral("Wikimedia contributor"));
    const QString licence = metadataText(QStringLiteral("LicenseShortName")).value_or(QStringLiteral("See source license"));
    picture.credit = OutsideText::isolated(artist) + separator + licence + separator + m_addresses.commons.host();
    return picture;
}

QCoro::Task<std::optional<QList<WebImage>>> WebImageSearch::searchWikipedia(QString query, int count,
                                                                            std::stop_token stop) const
{
    const QUrl url = webEndpoint(m_addresses.wikipedia, "/w/api.php",
                                 {{QStringLiteral("action"), QStringLiteral("query")},
                                  {QStringLiteral("format"), QStringLiteral("json")},
                                  {QStringLiteral("generator"), QStringLiteral("search")},
                                  {QStringLiteral("gsrsearch"), query},
                                  {QStringLiteral("gsrlimit"), QString::number(count)},
                                  {QStringLiteral("prop"), QStringLiteral("pageimages")},
                                  {QStringLiteral("piprop"), QStringLiteral("thumbnail|original")},
                                  {QStringLiteral("pithumbsize"), QStringLiteral("500")}});
    auto fetch = fetchWebData(url, "application/json", std::nullopt, m_addresses.requests, stop);
    const std::optional<QJsonObject> pages = mediaWikiPages(co_await fetch);
    if (!pages)
        co_return std::nullopt;
    QList<QJsonObject> ranked;
    for (const QJsonValue& page : *pages) {
        if (page.isObject())
            ranked.append(page.toObject());
    }
    const auto rank = [](const QJsonObject& page) {
        const QJsonValue index = page.value(QStringLiteral("index"));
        const double value = index.toDouble(unrankedIndex);
        return index.isDouble() && std::isfinite(value) && value == std::floor(value) ? value : unrankedIndex;
    };
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&rank](const QJsonObject& a, const QJsonObject& b) { return rank(a) < rank(b); });
    QList<WebImage> pictures;
    for (const QJsonObject& page : ranked) {
        if (std::optional<WebImage> picture = fromWikipedia(page))
            pictures.append(*picture);
    }
    co_return firstPictures(pictures, count);
}

std::optional<WebImage> WebImageSearch::fromWikipedia(const QJsonObject& page) const
{
    const std::optional<QUrl> thumbnail =
        secureWebURL(webText(page.value(QStringLiteral("thumbnail")).toObject(), QStringLiteral("source")));
    if (!thumbnail)
        return std::nullopt;
    WebImage picture;
    picture.thumbnail = *thumbnail;
    picture.full =
        secureWebURL(webText(page.value(QStringLiteral("original")).toObject(), QStringLiteral("source"))).value_or(*thumbnail);
    picture.title = cleanWebText(webText(page, QStringLiteral("title"))).value_or(QStringLiteral("Wikipedia"));
    const QUrl article = webEndpoint(m_addresses.wikipedia,
                                     "/wiki/" + pathEncoded(QString(picture.title).replace(QLatin1Char(' '), QLatin1Char('_'))),
                                     {});
    if (article.isValid())
        picture.page = article;
    picture.credit = OutsideText::isolated(picture.title) + QStringLiteral(" \u00b7 Wikipedia");
    return picture;
}

} // namespace vimsel
