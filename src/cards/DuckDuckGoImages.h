#pragma once

#include "cards/WebRequests.h"
#include "cards/api/WebImage.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vimsel {

// Photos from the web-wide image search at `site`: its search page gives a
// one-time token, its image endpoint the results. Small, extreme or
// stock-agency pictures are left out. At most `count`; none when the search
// fails.
QCoro::Task<std::optional<QList<WebImage>>> searchDuckDuckGo(QString query, int count, QUrl site,
                                                             WebRequestOptions options);

// One result as a picture, or none when it is not wanted.
std::optional<WebImage> webImageFromDuckDuckGo(const QJsonObject& result);

} // namespace vimsel
