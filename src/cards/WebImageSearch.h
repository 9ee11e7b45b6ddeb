#pragma once

#include "cards/WebServiceAddresses.h"
#include "cards/api/WebImage.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>

namespace vimsel {

// Pictures for a query from the openly licensed sources and the web-wide
// image search. No call fails: nothing found is an empty list.
class WebImageSearch {
public:
    explicit WebImageSearch(WebServiceAddresses addresses);

    // Both sides at once, merged: web-wide and open pictures alternate, the
    // web-wide first, open ones already listed by the web-wide side left
    // out. Up to `count` of each side.
    QCoro::Task<QList<WebImage>> search(QString query, int count) const;
    // The first usable answer of Openverse or Commons; Wikipedia's only
    // when both have none. At most `count`, kept within 1 to 12.
    QCoro::Task<QList<WebImage>> searchOpenLicensed(QString query, int count) const;

    // One source each; none when the request or its answer fails.
    QCoro::Task<std::optional<QList<WebImage>>> searchOpenverse(QString query, int count, std::stop_token stop) const;
    QCoro::Task<std::optional<QList<WebImage>>> searchCommons(QString query, int count, std::stop_token stop) const;
    QCoro::Task<std::optional<QList<WebImage>>> searchWikipedia(QString query, int count, std::stop_token stop) const;

    // One decoded result as a picture, or none without a usable one.
    static std::optional<WebImage> fromOpenverse(const QJsonObject& result);
    std::optional<WebImage> fromCommons(const QJsonObject& page) const;
    std::optional<WebImage> fromWikipedia(const QJsonObject& page) const;

    // The most pictures asked of each open source.
    static constexpr int mostPerSource = 12;

private:
    WebServiceAddresses m_addresses;
};

} // namespace vimsel
