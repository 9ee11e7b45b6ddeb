#include "connectors/ConnectorCatalog.h"

#include "kit/Graphemes.h"

#include <QHash>
#include <QSet>

namespace vimsel {

namespace {

// The key's length before its cut to 40: one per character of the
// lower-cased name.
qsizetype uncutKeyLength(const QString& name)
{
    return name.toLower().toUcs4().size();
}

} // namespace

QList<ConnectorCatalog::Category> ConnectorCatalog::categories()
{
    return {Category::work, Category::dev, Category::sales, Category::money, Category::design, Category::hubs};
}

QString ConnectorCatalog::title(Category category)
{
    switch (category) {
    case Category::work:
        return QStringLiteral("Work & docs");
    case Category::dev:
        return QStringLiteral("Dev");
    case Category::sales:
        return QStringLiteral("Sales & support");
    case Category::money:
        return QStringLiteral("Money");
    case Category::design:
        return QStringLiteral("Design");
    case Category::hubs:
        return QStringLiteral("Many apps");
    }
    return {};
}

std::optional<ConnectorCatalog::Category> ConnectorCatalog::categoryFromTitle(const QString& text)
{
    for (const Category category : categories()) {
        if (title(category) == text)
            return category;
    }
    return std::nullopt;
}

QList<ConnectorCatalog::App> ConnectorCatalog::search(Category category, const QString& text)
{
    return search(apps(), category, text);
}

QList<ConnectorCatalog::App> ConnectorCatalog::search(const QList<App>& apps, Category category, const QString& text)
{
    const QString query = text.trimmed().toLower();
    QList<App> out;
    for (const App& app : apps) {
        if (app.category != category)
            continue;
        const bool matches = query.isEmpty() || app.name.toLower().contains(query)
                             || app.detail.toLower().contains(query)
                             || std::any_of(app.websiteDomains.cbegin(), app.websiteDomains.cend(),
                                            [&query](const QString& domain) { return domain.toLower().contains(query); });
        if (matches)
            out.append(app);
    }
    return out;
}

QString ConnectorCatalog::nameKey(const QString& name)
{
    return ConnectorServers::nameKey(name);
}

QString ConnectorCatalog::uniqueName(const QString& appName, const QString& label, const QList<Connector>& connectors)
{
    const QString cleanLabel = label.trimmed();
    const QString candidate = cleanLabel.isEmpty() ? appName : appName + u' ' + cleanLabel;
    QSet<QString> keys;
    for (const Connector& connector : connectors)
        keys.insert(nameKey(connector.name));
    if (!keys.contains(nameKey(candidate)))
        return candidate;
    for (int n = 2;; ++n) {
        const QString suffix = u' ' + QString::number(n);
        // The number must stay inside the key's 40 characters, or every
        // numbered candidate would share one key: the candidate gives up
        // characters from its end until it fits.
        QString base = candidate;
        if (uncutKeyLength(base + suffix) > 40) {
            while (!base.isEmpty() && uncutKeyLength(base + suffix) > 40)
                base = Graphemes::left(base, Graphemes::count(base) - 1);
            while (!base.isEmpty() && base.back().isSpace())
                base.chop(1);
        }
        const QString name = base + suffix;
        if (!keys.contains(nameKey(name)))
            return name;
    }
}

std::optional<QString> ConnectorCatalog::accountLabel(const Connector& connector, const App& app)
{
    if (!app.url || connector.url != *app.url)
        return std::nullopt;
    if (connector.name == app.name)
        return std::nullopt;
    const QString prefix = app.name + u' ';
    if (connector.name.startsWith(prefix)) {
        const QString rest = connector.name.mid(prefix.size());
        if (rest.isEmpty())
            return std::nullopt;
        return rest;
    }
    return connector.name;
}

QString ConnectorCatalog::nextAccountLabel(const App& app, const QList<Connector>& connectors)
{
    if (!app.url)
        return QStringLiteral("Work");
    QStringList labels;
    for (const Connector& connector : connectors) {
        if (connector.url != *app.url)
            continue;
        if (const std::optional<QString> label = accountLabel(connector, app))
            labels.append(label->toLower());
    }
    if (!labels.contains(QStringLiteral("work")))
        return QStringLiteral("Work");
    if (!labels.contains(QStringLiteral("personal")))
        return QStringLiteral("Personal");
    return QStringLiteral("Account ") + QString::number(labels.size() + 1);
}

int ConnectorCatalog::connectedCount(const App& app, const QList<Connector>& connectors)
{
    if (!app.url)
        return 0;
    return int(std::count_if(connectors.cbegin(), connectors.cend(),
                             [&app](const Connector& connector) { return connector.url == *app.url; }));
}

QString ConnectorCatalog::App::appsSlug() const
{
    static const QHash<QString, QString> fixed{
        {QStringLiteral("Google Drive"), QStringLiteral("googledrive")},
        {QStringLiteral("Google Docs"), QStringLiteral("googledocs")},
        {QStringLiteral("Google Sheets"), QStringLiteral("googlesheets")},
        {QStringLiteral("Google Slides"), QStringLiteral("googleslides")},
        {QStringLiteral("Google Calendar"), QStringLiteral("googlecalendar")},
        {QStringLiteral("Google Chat"), QStringLiteral("googlechat")},
        {QStringLiteral("Google People"), QStringLiteral("googlecontacts")},
        {QStringLiteral("monday.com"), QStringLiteral("monday")},
        {QStringLiteral("Hugging Face"), QStringLiteral("huggingface")},
        {QStringLiteral("Atlassian"), QStringLiteral("jira")},
    };
    if (const auto found = fixed.constFind(name); found != fixed.cend())
        return *found;
    QString slug;
    for (const QChar c : name.toLower()) {
        if (c.isLetterOrNumber())
            slug += c;
    }
    return slug;
}

QList<Connector> ConnectorCatalog::remoteConnectors(const QList<Connector>& connectors)
{
    QList<Connector> out;
    for (const Connector& connector : connectors) {
        if (!connector.command)
            out.append(connector);
    }
    return out;
}

} // namespace vimsel
