#include "boards/PhotoFinder.h"

#include "boards/EncyclopediaSearch.h"

#include <QBuffer>
#include <QImageReader>

namespace vimsel {

QCoro::Task<PhotoFinder::Result> PhotoFinder::find(QString query, Options options, std::stop_token stop)
{
    WebRequestOptions search;
    search.userAgent = EncyclopediaSearch::userAgent;
    search.maxBytes = EncyclopediaSearch::maxBody - 1;
    search.timeout = options.searchLimit;
    search.ssl = options.ssl;
    const WebFetch answer = co_await fetchWeb(EncyclopediaSearch::url(options.site, query), "application/json", {},
                                              search, stop);
    if (!answer.body)
        co_return answer.failure == WebFetch::Failure::transport ? Missing::timedOut : Missing::none;
    const std::optional<QString> source = EncyclopediaSearch::thumbnail(*answer.body);
    // Only an https picture is fetched: a file or plain http address is none.
    const QUrl picture = source ? QUrl(*source, QUrl::StrictMode) : QUrl();
    if (!picture.isValid() || picture.scheme() != QLatin1String("https") || picture.host().isEmpty())
        co_return Missing::none;

    WebRequestOptions download = search;
    download.maxBytes = EncyclopediaSearch::maxPicture;
    download.timeout = options.pictureLimit;
    const WebFetch bytes = co_await fetchWeb(picture, "image/*", {}, download, stop);
    if (!bytes.body)
        co_return bytes.failure == WebFetch::Failure::transport ? Missing::timedOut : Missing::none;
    QBuffer buffer;
    buffer.setData(*bytes.body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        co_return Missing::none;
    co_return image;
}

} // namespace vimsel
