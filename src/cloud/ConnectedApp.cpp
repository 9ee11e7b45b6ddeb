#include "cloud/ConnectedApp.h"

#include "cloud/WholeMatch.h"
#include "kit/Graphemes.h"
#include "store/JsonCoding.h"

#include <QJsonArray>

#include <cmath>

namespace vimsel {

std::optional<ConnectedApp> ConnectedApp::fromJson(const QJsonObject& object)
{
    const QString slug = object.value(QLatin1String("slug")).toString();
    const QString name = object.value(QLatin1String("name")).toString();
    if (!isValidSlug(slug) || name.isEmpty())
        return std::nullopt;
    ConnectedApp app;
    app.slug = slug;
    app.name = Graphemes::left(name, 60);
    app.description = Graphemes::left(object.value(QLatin1String("description")).toString(), 200);

    const QJsonValue logo = object.value(QLatin1String("logo"));
    if (logo.isString()) {
        const QUrl url(logo.toString(), QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String("https"))
            app.logo = url;
    }

    if (const auto categories = json::readStringList(object.value(QLatin1String("categories")))) {
        for (const QString& category : categories->mid(0, 4))
            app.categories.append(Graphemes::left(category, 30));
    }

    app.managedAuth = object.value(QLatin1String("managed_auth")).toBool(false);

    if (const auto tools = json::readDouble(object.value(QLatin1String("tools"))))
        app.tools = int(std::trunc(std::clamp(*tools, 0.0, 10000.0)));
    return app;
}

bool ConnectedApp::isValidSlug(const QString& slug)
{
    return matchesWhole(slug, QStringLiteral("[a-z0-9_]{1,64}"));
}

} // namespace vimsel
