#include "meetingsui/WatchPage.h"

#include <QUrlQuery>

#include <algorithm>

#include <cmath>

namespace vimsel {

double WatchPage::clamped(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    return std::clamp(seconds, 0.0, latestSecond);
}

QUrl WatchPage::url(const QUrl& base, const QUuid& recordingID, std::optional<double> at)
{
    QUrl page = base;
    QString path = page.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    page.setPath(path + QStringLiteral("watch/") + recordingID.toString(QUuid::WithoutBraces).toUpper());
    if (at && !std::isnan(*at)) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("t"), QString::number(qint64(std::floor(clamped(*at)))));
        page.setQuery(query);
    }
    return page;
}

} // namespace vimsel
