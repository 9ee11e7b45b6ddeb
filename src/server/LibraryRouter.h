#pragma once

#include "server/HTTPRequest.h"
#include "server/ServerAccess.h"

#include <QStringList>

namespace vimsel {

// The local server's route table: which handler answers a request, after
// the access rule.
class LibraryRouter {
public:
    enum class Route {
        forbidden,
        browserNext,
        browserResult,
        browserStop,
        listItems,
        itemDetail,
        renameItem,
        deleteItem,
        summarize,
        askItem,
        copyVideo,
        removeVideo,
        importVideo,
        askLibrary,
        storage,
        tab,
        reveal,
        extension,
        status,
        media,
        thumbnail,
        webApp,
        notFound,
    };

    struct Match {
        Route route = Route::notFound;
        // The path's segments, empty ones dropped.
        QStringList segments;
    };

    static Match match(const HTTPRequest& request, const ServerAccess& access);
    // The most bytes of body a route takes: a JSON object for the routes
    // that read one, a whole request for the browser's results and tab
    // recordings' media, and none for the rest (a body sent to them is
    // not read).
    static qint64 bodyLimit(Route route);
    // The path split on "/" without empty segments.
    static QStringList segments(const QString& path);
};

} // namespace vimsel
