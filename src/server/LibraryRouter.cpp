#include "server/LibraryRouter.h"

#include "server/HTTPRequestReader.h"

namespace vimsel {

namespace {

constexpr qint64 jsonBodyBytes = 1024 * 1024;

} // namespace

QStringList LibraryRouter::segments(const QString& path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

qint64 LibraryRouter::bodyLimit(Route route)
{
    using enum Route;
    switch (route) {
    case renameItem:
    case askItem:
    case askLibrary:
    case extension:
        return jsonBodyBytes;
    case browserResult:
    case tab:
        return HTTPRequestReader::maxRequestBytes;
    default:
        return 0;
    }
}

LibraryRouter::Match LibraryRouter::match(const HTTPRequest& request, const ServerAccess& access)
{
    using enum Route;
    Match found{forbidden, segments(request.path)};
    const QString& method = request.method;
    const bool get = method == QStringLiteral("GET");
    if (!access.hostAllowed(request) || (!get && !access.isAllowed(request)))
        return found;

    const QStringList& s = found.segments;
    const qsizetype n = s.size();
    const QString first = n > 0 ? s[0] : QString();
    const bool api = first == QStringLiteral("api");
    auto at = [&](qsizetype i, const char* text) { return n > i && s[i] == QLatin1String(text); };
    auto is = [&](const char* wanted) { return method == QLatin1String(wanted); };

    const auto answer = [&](Route route) {
        found.route = route;
        return found;
    };
    const bool browser = api && n == 3 && at(1, "browser");
    if (browser && get && at(2, "next"))
        return answer(access.isExtension(request, true) ? browserNext : forbidden);
    if (browser && is("POST") && (at(2, "result") || at(2, "stop"))) {
        if (!access.isExtension(request, false))
            return answer(forbidden);
        return answer(at(2, "result") ? browserResult : browserStop);
    }
    const bool items = api && at(1, "items");
    if (items && n == 2 && get)
        return answer(listItems);
    if (items && n == 3 && get)
        return answer(itemDetail);
    if (items && n == 3 && is("PATCH"))
        return answer(renameItem);
    if (items && n == 3 && is("DELETE"))
        return answer(deleteItem);
    if (items && n == 4 && is("POST") && at(3, "summarize"))
        return answer(summarize);
    if (items && n == 4 && is("POST") && at(3, "ask"))
        return answer(askItem);
    if (items && n == 4 && is("POST") && at(3, "copy-video"))
        return answer(copyVideo);
    if (items && n == 4 && is("DELETE") && at(3, "video"))
        return answer(removeVideo);
    if (api && n == 2 && is("POST") && at(1, "import"))
        return answer(importVideo);
    if (api && n == 2 && is("POST") && at(1, "ask"))
        return answer(askLibrary);
    if (api && n == 2 && get && at(1, "storage"))
        return answer(storage);
    if (api && n >= 3 && is("POST") && at(1, "tab"))
        return answer(tab);
    if (items && n == 4 && is("POST") && at(3, "reveal"))
        return answer(reveal);
    if (api && n >= 3 && is("POST") && at(1, "extension"))
        return answer(extension);
    if (api && n == 2 && get && at(1, "status"))
        return answer(status);
    if (first == QStringLiteral("media") && n == 2 && get)
        return answer(media);
    if (first == QStringLiteral("thumb") && n == 2 && get)
        return answer(thumbnail);
    return answer(get ? webApp : notFound);
}

} // namespace vimsel
