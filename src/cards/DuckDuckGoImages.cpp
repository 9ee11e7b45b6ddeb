#include "DuckDuckGoImages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrlQuery>

#include <array>

namespace vimsel {

namespace {

constexpr qint64 maxPageBytes = 3'000'000;
constexpr qsizetype resultsExamined = 30;
constexpr double smallestSide = 300;
constexpr double mostExtremeShape = 3;

constexpr std::array<QStringView, 11> stockPhotoSites{
    u"alamy", u"shutterstock", u"gettyimages", u"istockphoto", u"dreamstime", u"123rf",
    u"depositphotos", u"stock.adobe", u"bigstock", u"agefotostock", u"123freevectors"};

bool onStockPhotoSite(const QString& host)
{
    for (QStringView word : stockPhotoSites) {
        if (host.contains(word, Qt::CaseSensitive))
            return true;
    }
    return false;
}

std::optional<QString> tokenIn(const QByteArray& page)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(page);
    if (utf8.hasError())
        return std::nullopt;
    static const QRegularExpression token(QStringLiteral("vqd=[\"']?([0-9-]{8,60})"));
    const QRegularExpressionMatch match = token.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace

QCoro::Task<std::optional<QList<WebImage>>> searchDuckDuckGo(QString query, int count, QUrl site,
                                                             WebRequestOptions options)
{
    const QUrl root = site.resolved(QUrl(QStringLiteral("/")));
    QUrl pageUrl = root;
    QUrlQuery pageQuery;
    pageQuery.addQueryItem(QStringLiteral("q"), query);
    pageQuery.addQueryItem(QStringLiteral("iax"), QStringLiteral("images"));
    pageQuery.addQueryItem(QStringLiteral("ia"), QStringLiteral("images"));
    pageUrl.setQuery(pageQuery);
    WebRequestOptions pageOptions = options;
    pageOptions.maxBytes = qMin(options.maxBytes, maxPageBytes);
    // Named before awaiting: GCC 12 may destroy a temporary awaited twice.
    auto pageFetch = fetchWebData(pageUrl, "text/html", std::nullopt, pageOptions);
    const std::optional<QByteArray> page = co_await pageFetch;
    if (!page)
        co_return std::nullopt;
    const std::optional<QString> token = tokenIn(*page);
    if (!token)
        co_return std::nullopt;

    QUrl imagesUrl = root.resolved(QUrl(QStringLiteral("/i.js")));
    QUrlQuery imagesQuery;
    imagesQuery.addQueryItem(QStringLiteral("l"), QStringLiteral("us-en"));
    imagesQuery.addQueryItem(QStringLiteral("o"), QStringLiteral("json"));
    imagesQuery.addQueryItem(QStringLiteral("q"), query);
    imagesQuery.addQueryItem(QStringLiteral("vqd"), *token);
    imagesQuery.addQueryItem(QStringLiteral("f"), QStringLiteral(",,,type:photo,,"));
    imagesQuery.addQueryItem(QStringLiteral("p"), QStringLiteral("1"));
    imagesUrl.setQuery(imagesQuery);
    auto imagesFetch = fetchWebData(imagesUrl, "application/json", root.toEncoded(), options);
    const std::optional<QByteArray> body = co_await imagesFetch;
    if (!body)
        co_return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*body);
    const QJsonValue results = document.object().value(QStringLiteral("results"));
    if (!document.isObject() || !results.isArray())
        co_return std::nullopt;

    QList<WebImage> pictures;
    const QJsonArray list = results.toArray();
    for (qsizetype i = 0; i < qMin(list.size(), resultsExamined) && pictures.size() < count; ++i) {
        if (std::optional<WebImage> picture = webImageFromDuckDuckGo(list.at(i).toObject()))
            pictures.append(*picture);
    }
    co_return pictures;
}

std::optional<WebImage> webImageFromDuckDuckGo(const QJsonObject& result)
{
    const std::optional<QUrl> full = secureWebURL(webText(result, QStringLiteral("image")));
    if (!full)
        return std::nullopt;
    const double width = webNumber(result.value(QStringLiteral("width"))).value_or(0);
    const std::optional<double> height = webNumber(result.value(QStringLiteral("height")));
    if (!height || width < smallestSide || *height < smallestSide || *height > mostExtremeShape * width
        || width > mostExtremeShape * *height)
        return std::nullopt;
    const std::optional<QUrl> page = secureWebURL(webText(result, QStringLiteral("url")));
    const QString source = page ? page->host() : full->host();
    if (onStockPhotoSite(source) || onStockPhotoSite(full->host()))
        return std::nullopt;
    WebImage picture;
    picture.full = *full;
    picture.thumbnail = secureWebURL(webText(result, QStringLiteral("thumbnail"))).value_or(*full);
    picture.page = page;
    picture.title = cleanWebText(webText(result, QStringLiteral("title"))).value_or(QStringLiteral("Photo"));
    picture.credit = source + QStringLiteral(" · via DuckDuckGo");
    return picture;
}

} // namespace vimsel
