/*
 * Holds the state behind the connectors page and carries out its actions. Saved connectors live in
 * the store: getters read them there, and changes edit a copy of the settings and set it back.
 * Typed text, progress marks and messages live in this object and go with it. Sign-in, app
 * connection and the command test are coroutines that may finish after the page has closed, so
 * they check a QPointer before touching it again. A typed token goes into the keyring before its
 * connector is saved.
 */
#include "settingsui/ConnectorsPageModel.h"

#include "cloud/CloudService.h"
#include "connectors/LocalConnectorSave.h"
#include "connectors/MCPStdioProbe.h"
#include "connectors/api/ConnectedApps.h"
#include "kit/OutsideText.h"
#include "platform/LogText.h"
#include "store/DiagnosticLog.h"
#include "store/Keychain.h"
#include "store/MCPAuthStorage.h"
#include "store/Store.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace vimsel {

namespace {

const QString addressProblem = QStringLiteral("Enter a valid HTTPS MCP server URL.");

// An MCP server address the page accepts: https with a host, and no user,
// password or fragment.
std::optional<QUrl> serverAddress(const QString& text)
{
    // Strict parsing rejects a malformed address instead of repairing it. A user name or password
    // is refused because the address is saved as part of the connector, outside the keyring.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !MCPAuth::isHTTPSURL(url) || !url.userName().isEmpty() || !url.password().isEmpty()
        || url.hasFragment())
        return std::nullopt;
    return url;
}

QString trimmedEntry(const QHash<QString, QString>& entries, const QString& key)
{
    // A missing key yields an empty string, so callers see an entry never typed and one of blanks
    // alike.
    return entries.value(key).trimmed();
}

QString countedAccounts(int count)
{
    return count == 1 ? QStringLiteral("1 account") : QStringLiteral("%1 accounts").arg(count);
}

// Nothing stays nothing.
QString withStop(const QString& text)
{
    return text.isEmpty() || text.endsWith(u'.') ? text : text + u'.';
}

// Fewer than the most connectors are saved and none has this id.
bool hasRoom(const Store& store, const Connector& connector)
{
    // The id test keeps one connector from being saved twice. This takes the store, not the page,
    // so signIn() can ask again after its wait even when the page is gone.
    const QList<Connector>& connectors = store.settings().connectors;
    return connectors.size() < ConnectorsPageModel::maxConnectors
           && std::none_of(connectors.cbegin(), connectors.cend(),
                           [&connector](const Connector& other) { return other.id == connector.id; });
}

void append(Store& store, const Connector& connector)
{
    // Starts from the current settings, so the other settings keep their values. It needs no page,
    // which lets signIn() save an account after the page closed.
    Settings settings = store.settings();
    settings.connectors.append(connector);
    store.setSettings(settings);
}

} // namespace

ConnectorsPageModel::ConnectorsPageModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    // Chained one way: changed() also raises formChanged(), but an edit in the command form raises
    // formChanged() alone and leaves the rest of the page as it is.
    connect(this, &ConnectorsPageModel::changed, this, &ConnectorsPageModel::formChanged);
    connect(m_in.store, &Store::settingsChanged, this, &ConnectorsPageModel::changed);
    if (m_in.apps)
        connect(m_in.apps, &ConnectedApps::changed, this, &ConnectorsPageModel::changed);
    if (m_in.cloud)
        connect(m_in.cloud, &CloudService::accountChanged, this, &ConnectorsPageModel::changed);
    refreshApps();
}

ConnectorsPageModel::~ConnectorsPageModel() = default;

QCoro::Task<> ConnectorsPageModel::refreshApps()
{
    // No member is touched after this wait, so the page may close meanwhile without a guard here.
    if (m_in.apps)
        co_await m_in.apps->refresh(false);
}

const QList<Connector>& ConnectorsPageModel::saved() const
{
    // This refers into the store's own settings. Copy the list before editing it, as
    // setConnectorEnabled() and removeConnector() do, and pass the copy to save().
    return m_in.store->settings().connectors;
}

void ConnectorsPageModel::save(const QList<Connector>& connectors)
{
    Settings settings = m_in.store->settings();
    settings.connectors = connectors;
    m_in.store->setSettings(settings);
}

void ConnectorsPageModel::setView(const QString& view)
{
    if (view == m_view)
        return;
    m_view = view;
    Q_EMIT changed();
}

QVariantList ConnectorsPageModel::views() const
{
    const auto option = [](const char* value, const QString& title) {
        return QVariantMap{{"value", QString::fromLatin1(value)}, {"title", title}};
    };
    return {option("apps", QStringLiteral("Apps")), option("mcp", QStringLiteral("MCP servers")),
            option("mac", QStringLiteral("On this computer")), option("connected", connectedTitle())};
}

QString ConnectorsPageModel::connectedTitle() const
{
    return QStringLiteral("Connected \u00b7 %1 of %2").arg(saved().size()).arg(maxConnectors);
}

bool ConnectorsPageModel::atLimit() const
{
    // Uses >= so that a store already holding more than the limit counts as full too.
    return saved().size() >= maxConnectors;
}

const ConnectorCatalog::App* ConnectorsPageModel::catalogEntry(const QString& name) const
{
    const auto it = std::find_if(m_in.catalog.cbegin(), m_in.catalog.cend(),
                                 [&name](const ConnectorCatalog::App& app) { return app.name == name; });
    return it == m_in.catalog.cend() ? nullptr : &*it;
}

const ConnectorCatalog::App* ConnectorsPageModel::catalogEntryAt(const QString& url) const
{
    // A connector made from the catalog carries the entry's address unchanged, so an exact match
    // finds its app again. A server added by hand with the same address matches as well.
    const auto it = std::find_if(m_in.catalog.cbegin(), m_in.catalog.cend(),
                                 [&url](const ConnectorCatalog::App& app) { return app.url && *app.url == url; });
    return it == m_in.catalog.cend() ? nullptr : &*it;
}

QVariantList ConnectorsPageModel::connectorRows() const
{
    QVariantList rows;
    for (const Connector& connector : saved()) {
        const ConnectorCatalog::App* app = catalogEntryAt(connector.url);
        QString badge;
        if (const std::optional<QString> label = app ? ConnectorCatalog::accountLabel(connector, *app) : std::nullopt)
            badge = *label;
        else if (connector.command)
            badge = QStringLiteral("This computer");
        QString detail = connector.command ? *connector.command : connector.url;
        if (!connector.command)
            detail.remove(QStringLiteral("https://"));
        QString problem;
        // The hook is optional, and a local command is not asked about because it runs a program
        // here and has no server sign-in.
        if (const std::optional<QString> failure = !connector.command && m_in.signInProblem
                                                       ? m_in.signInProblem(connector.keychainKey())
                                                       : std::nullopt)
            problem = QStringLiteral("Its sign-in did not answer, so jobs run without it: ") + OutsideText::isolated(*failure);
        // The title prefers the catalog's app name, while name stays the connector's own, which
        // tells two accounts of one app apart. The credentials flag is true for a token or for at
        // least one secret environment key.
        rows.append(QVariantMap{
            {"id", connector.id.toString(QUuid::WithoutBraces)},
            {"name", OutsideText::isolated(connector.name)},
            {"title", OutsideText::isolated(app ? app->name : connector.name)},
            {"disconnectHelp", QStringLiteral("Disconnect ") + OutsideText::isolated(connector.name)},
            {"badge", badge},
            {"detail", detail},
            {"problem", problem},
            {"enabled", connector.enabled},
            {"credentials", connector.resolvedToken().has_value() || !connector.secretEnvironmentKeys.isEmpty()},
        });
    }
    return rows;
}

void ConnectorsPageModel::setConnectorEnabled(const QString& id, bool enabled)
{
    QList<Connector> connectors = saved();
    // An id that doesn't parse becomes the null QUuid, and one that matches nothing leaves the
    // copy unchanged; the list is saved back either way.
    for (Connector& connector : connectors) {
        if (connector.id == QUuid(id))
            connector.enabled = enabled;
    }
    save(connectors);
}

void ConnectorsPageModel::removeConnector(const QString& id)
{
    const QUuid uuid(id);
    QList<Connector> connectors = saved();
    // The secrets go first, while the connector that leads to them is still in hand; once it has
    // left the list, nothing here could find them. as_const keeps the loop from detaching the
    // shared list.
    for (const Connector& connector : std::as_const(connectors)) {
        if (connector.id == uuid)
            connector.removeSecrets();
    }
    connectors.removeIf([&uuid](const Connector& connector) { return connector.id == uuid; });
    save(connectors);
}

// Apps

bool ConnectorsPageModel::signedIn() const
{
    return m_in.cloud && m_in.cloud->account().has_value();
}

bool ConnectorsPageModel::appsWrites() const
{
    // signedIn() must come first: it establishes that both the service and the account exist
    // before they are dereferenced.
    return signedIn() && m_in.cloud->account()->appsWrites;
}

void ConnectorsPageModel::setWrites(bool writes)
{
    // The switch shows the account's value: it moves once the server agreed.
    if (m_in.apps)
        m_in.apps->setWrites(writes);
    // Makes the page read appsWrites() again, which puts back a switch the user has already
    // flipped while the account still holds the old value.
    Q_EMIT changed();
}

void ConnectorsPageModel::setAppSearch(const QString& text)
{
    if (text == m_appSearch)
        return;
    m_appSearch = text;
    Q_EMIT changed();
}

QStringList ConnectorsPageModel::connectedSlugs() const
{
    if (!m_in.apps)
        return {};
    QStringList slugs;
    QHash<QString, QString> names;
    for (const ConnectedApps::Account& account : m_in.apps->accounts()) {
        // One slug per app, however many accounts it has: accounts with slugs a, b, a give a and
        // b. The first account's name stands for the app in the sort below.
        if (names.contains(account.slug))
            continue;
        names.insert(account.slug, account.name);
        slugs.append(account.slug);
    }
    // Sorted by lowercased name in the locale's order. The sort is stable, so apps with equal
    // names keep the order of their first accounts.
    std::stable_sort(slugs.begin(), slugs.end(), [&names](const QString& a, const QString& b) {
        return QString::localeAwareCompare(names.value(a).toLower(), names.value(b).toLower()) < 0;
    });
    return slugs;
}

QStringList ConnectorsPageModel::catalogMatches() const
{
    if (!m_in.apps)
        return {};
    const QString query = m_appSearch.trimmed().toLower();
    const QStringList connectedList = connectedSlugs();
    const QSet<QString> connected(connectedList.cbegin(), connectedList.cend());
    // Without a query the list is a short browse with its own cap; a search has another. The cap
    // is tested before an app is looked at, so connected apps and non-matches don't use it up.
    const qsizetype cap = query.isEmpty() ? catalogRows : searchRows;
    QStringList out;
    for (const ConnectedApps::App& app : m_in.apps->catalog()) {
        if (out.size() >= cap)
            break;
        if (connected.contains(app.slug))
            continue;
        // Name and categories are lowercased to meet the lowercased query; the slug is compared as
        // it stands.
        const bool matches =
            query.isEmpty() || app.name.toLower().contains(query) || app.slug.contains(query)
            || std::any_of(app.categories.cbegin(), app.categories.cend(),
                           [&query](const QString& category) { return category.toLower().contains(query); });
        if (matches)
            out.append(app.slug);
    }
    return out;
}

QVariantList ConnectorsPageModel::connectedAppRows() const
{
    QVariantList rows;
    if (!m_in.apps)
        return rows;
    const bool online = signedIn();
    for (const QString& slug : connectedSlugs()) {
        const std::optional<ConnectedApps::App> app = m_in.apps->catalogApp(slug);
        const bool busy = m_in.apps->connecting().contains(slug);
        QVariantList accounts;
        QString firstName;
        for (const ConnectedApps::Account& account : m_in.apps->accounts()) {
            if (account.slug != slug)
                continue;
            if (firstName.isEmpty())
                firstName = account.name;
            // Only this exact status counts as active. An active account can show its start date;
            // any other offers a reconnect, provided the user is signed in.
            const bool active = account.status == u"ACTIVE";
            QString since;
            if (active && account.createdAt)
                since = QStringLiteral("since ")
                        + QLocale().toString(account.createdAt->toLocalTime().date(), QLocale::ShortFormat);
            QString help = QStringLiteral("Disconnect ") + OutsideText::isolated(account.name);
            if (account.alias)
                help += QStringLiteral(" \u00b7 ") + OutsideText::isolated(*account.alias);
            accounts.append(QVariantMap{
                {"id", account.id},
                {"label", ConnectedApps::accountLabel(account)},
                {"since", since},
                {"status", ConnectedApps::statusLabel(account)},
                {"active", active},
                {"reconnect", !active && online},
                {"disconnectHelp", help},
            });
        }
        // The catalog name comes first, then the first account's name, then the bare slug, so an
        // app that has left the catalog still gets a title.
        const QString title = OutsideText::isolated(app ? app->name : (firstName.isEmpty() ? slug : firstName));
        rows.append(QVariantMap{
            {"slug", slug},
            {"title", title},
            {"aliasLabel", QStringLiteral("Name for the new ") + title + QStringLiteral(" account")},
            {"capabilities", ConnectedApps::capabilities(slug, app ? app->description : QString())},
            {"busy", busy},
            {"accounts", accounts},
            {"adding", m_addingAccountTo == slug},
            {"addLabel", QStringLiteral("Add another %1 account").arg(title)},
        });
    }
    return rows;
}

QVariantList ConnectorsPageModel::catalogAppRows() const
{
    QVariantList rows;
    if (!m_in.apps)
        return rows;
    for (const QString& slug : catalogMatches()) {
        const std::optional<ConnectedApps::App> app = m_in.apps->catalogApp(slug);
        if (!app)
            continue;
        rows.append(QVariantMap{
            {"slug", slug},
            {"name", OutsideText::isolated(app->name)},
            {"detail", app->description.isEmpty() ? QString() : ConnectedApps::capabilities(slug, app->description)},
            {"busy", m_in.apps->connecting().contains(slug)},
        });
    }
    return rows;
}

bool ConnectorsPageModel::appsLoading() const
{
    // Loading shows only while there is no catalog to display, so a later refresh leaves the
    // present rows standing.
    return m_in.apps && m_in.apps->loading() && m_in.apps->catalog().isEmpty();
}

QString ConnectorsPageModel::appsProblem() const
{
    return m_in.apps ? m_in.apps->problem().value_or(QString()) : QString();
}

void ConnectorsPageModel::openAddAccount(const QString& slug)
{
    // One slug is held, so opening the field on a second app closes it on the first;
    // connectedAppRows() compares it with the slug of each row.
    m_addingAccountTo = slug;
    Q_EMIT changed();
}

void ConnectorsPageModel::cancelAddAccount()
{
    m_addingAccountTo.clear();
    Q_EMIT changed();
}

void ConnectorsPageModel::setAppAlias(const QString& slug, const QString& alias)
{
    enter(m_appAlias, slug, alias);
}

void ConnectorsPageModel::enter(QHash<QString, QString>& entries, const QString& key, const QString& text)
{
    // Signals entered() instead of changed(), so typing doesn't make the page read its rows again.
    // The counter goes up on every call, even when the text is the same.
    entries.insert(key, text);
    ++m_entries;
    Q_EMIT entered();
}

void ConnectorsPageModel::connectApp(const QString& slug)
{
    connectAppTask(slug, std::nullopt);
}

void ConnectorsPageModel::addConnectedAccount(const QString& slug)
{
    // A further account needs a name to be told apart from the first, so a blank one stops here.
    // connectApp() passes no alias at all.
    const QString alias = m_appAlias.value(slug).trimmed();
    if (alias.isEmpty())
        return;
    connectAppTask(slug, alias);
}

QCoro::Task<> ConnectorsPageModel::connectAppTask(QString slug, std::optional<QString> alias)
{
    if (!m_in.apps)
        co_return;
    std::optional<ConnectedApps::App> app = m_in.apps->catalogApp(slug);
    if (!app) {
        // An app with accounts but no catalog entry: the least entry.
        ConnectedApps::App least;
        least.slug = slug;
        for (const ConnectedApps::Account& account : m_in.apps->accounts()) {
            if (account.slug == slug) {
                least.name = account.name;
                break;
            }
        }
        app = least;
    }
    const QPointer<ConnectorsPageModel> self(this);
    const bool opened = co_await m_in.apps->connectApp(*app, alias, std::nullopt);
    // self is tested first because the page may have closed during the wait. The name field is
    // closed and emptied only after a named connection opened; otherwise the typed name stays for
    // another try.
    if (!self || !opened || !alias)
        co_return;
    m_addingAccountTo.clear();
    m_appAlias.insert(slug, QString());
    Q_EMIT changed();
}

std::optional<ConnectedApps::Account> ConnectorsPageModel::account(const QString& id) const
{
    if (!m_in.apps)
        return std::nullopt;
    const QList<ConnectedApps::Account>& accounts = m_in.apps->accounts();
    const auto it = std::find_if(accounts.cbegin(), accounts.cend(),
                                 [&id](const ConnectedApps::Account& account) { return account.id == id; });
    // Hands out a copy, so the caller's account stays valid if the list changes. With no apps
    // service the result is empty, which is why the two callers below use m_in.apps without a
    // test.
    return it == accounts.cend() ? std::nullopt : std::optional(*it);
}

void ConnectorsPageModel::reconnectAccount(const QString& id)
{
    if (const auto found = account(id))
        m_in.apps->reconnect(*found);
}

void ConnectorsPageModel::disconnectAccount(const QString& id)
{
    if (const auto found = account(id))
        m_in.apps->disconnectAccount(*found);
}

// MCP servers

void ConnectorsPageModel::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT changed();
}

QVariantList ConnectorsPageModel::catalogGroups() const
{
    using Kind = ConnectorCatalog::SignIn::Kind;
    QVariantList groups;
    for (const ConnectorCatalog::Category category : ConnectorCatalog::categories()) {
        const QList<ConnectorCatalog::App> entries = ConnectorCatalog::search(m_in.catalog, category, m_search);
        // A category without a match is left out whole, so a search shows no empty headings.
        if (entries.isEmpty())
            continue;
        QVariantList rows;
        for (const ConnectorCatalog::App& app : entries) {
            const int accounts = accountCount(app);
            const Kind kind = app.signIn.kind;
            // For a token app the source of the token follows the detail: "Reads issues" with
            // "Settings" becomes "Reads issues. Get the token from Settings." With no detail the
            // sentence stands alone, without a leading blank.
            QString description = withStop(app.detail);
            if (kind == Kind::token)
                description += (description.isEmpty() ? QString() : QStringLiteral(" "))
                               + QStringLiteral("Get the token from %1.").arg(app.signIn.first);
            const bool blocked = connectBlocked(app);
            // signIn.first means something else for each kind: where to get the token, the
            // instructions for a generated address, or the hint for an own client, so it fills
            // just the field that fits. The label tests for an entry and not for text, so one the
            // user has emptied stays empty instead of turning back into the suggestion.
            rows.append(QVariantMap{
                {"name", app.name},
                {"initial", app.name.left(1).toUpper()},
                {"badge", accounts > 0 ? countedAccounts(accounts) : QString()},
                {"description", description},
                {"hubHowTo", app.hubHowTo.value_or(QString())},
                {"kind", kind == Kind::browser         ? "browser"
                         : kind == Kind::browserClient ? "browserClient"
                         : kind == Kind::token         ? "token"
                         : kind == Kind::generatedURL  ? "generatedURL"
                                                       : "none"},
                {"instructions", kind == Kind::generatedURL ? app.signIn.first : QString()},
                {"hint", kind == Kind::browserClient ? app.signIn.first : QString()},
                {"hasUrl", app.url.has_value()},
                {"token", m_catalogToken.value(app.name)},
                {"label", m_catalogLabel.contains(app.name) ? m_catalogLabel.value(app.name)
                                                            : ConnectorCatalog::nextAccountLabel(app, saved())},
                {"clientID", m_clientID.value(app.name)},
                {"clientSecret", m_clientSecret.value(app.name)},
                {"connecting", m_connecting.contains(app.name)},
                {"connectingLabel", QStringLiteral("Connecting ") + OutsideText::isolated(app.name)},
                {"labelFieldName", QStringLiteral("Account label for ") + OutsideText::isolated(app.name)},
                {"button", accounts > 0 ? QStringLiteral("Add account") : QStringLiteral("Connect")},
                {"blocked", blocked},
                {"clientNote", kind == Kind::browserClient && blocked && !atLimit()},
            });
        }
        groups.append(QVariantMap{{"title", ConnectorCatalog::title(category).replace(u'&', QStringLiteral("and"))},
                                  {"rows", rows}});
    }
    return groups;
}

bool ConnectorsPageModel::canAddServer() const
{
    // The address isn't judged here; addServer() does that and answers a bad one with a message.
    return !m_name.trimmed().isEmpty() && !atLimit();
}

void ConnectorsPageModel::addServer()
{
    m_problem.reset();
    const QString name = m_name.trimmed();
    const QString address = m_url.trimmed();
    // Full: nothing is saved, and no address line shows.
    if (atLimit()) {
        Q_EMIT changed();
        return;
    }
    if (!serverAddress(address)) {
        m_problem = addressProblem;
        Q_EMIT changed();
        return;
    }
    Connector connector;
    connector.name = ConnectorCatalog::uniqueName(name, m_label, saved());
    connector.url = address;
    connector.enabled = true;
    const QString token = m_token.trimmed();
    // Written before the connector is saved, so a failed write leaves no saved server lacking its
    // token. The removal clears whatever the failed write may have left. An empty token skips the
    // keyring, as a server may need none.
    if (!token.isEmpty() && !Keychain::write(token, connector.keychainKey())) {
        Keychain::remove(connector.keychainKey());
        m_problem = QStringLiteral("Vimsel couldn't save this token in the keyring.");
        Q_EMIT changed();
        return;
    }
    append(*m_in.store, connector);
    // Reached only after saving: the failures above return early and leave the typed text to be
    // corrected. The label goes back to its suggestion, not to empty.
    m_name.clear();
    m_url.clear();
    m_token.clear();
    m_label = QStringLiteral("Work");
    Q_EMIT changed();
}

void ConnectorsPageModel::setCatalogToken(const QString& server, const QString& text)
{
    enter(m_catalogToken, server, text);
}

void ConnectorsPageModel::setCatalogLabel(const QString& server, const QString& text)
{
    enter(m_catalogLabel, server, text);
}

void ConnectorsPageModel::setClientID(const QString& server, const QString& text)
{
    enter(m_clientID, server, text);
}

void ConnectorsPageModel::setClientSecret(const QString& server, const QString& text)
{
    enter(m_clientSecret, server, text);
}

int ConnectorsPageModel::accountCount(const ConnectorCatalog::App& app) const
{
    return ConnectorCatalog::connectedCount(app, saved());
}

bool ConnectorsPageModel::connectBlocked(const ConnectorCatalog::App& app) const
{
    using Kind = ConnectorCatalog::SignIn::Kind;
    // The limit comes before the kind, as a full list blocks even apps that need no input.
    if (atLimit())
        return true;
    switch (app.signIn.kind) {
    case Kind::token:
        return trimmedEntry(m_catalogToken, app.name).isEmpty();
    case Kind::browserClient:
        return trimmedEntry(m_clientID, app.name).isEmpty() || trimmedEntry(m_clientSecret, app.name).isEmpty();
    case Kind::generatedURL:
        // The catalog can't connect this kind itself: connectCatalogApp() saves nothing for it,
        // and openSetup() leads to the page where the address is made.
        return true;
    case Kind::browser:
    case Kind::none:
        return false;
    }
    return false;
}

bool ConnectorsPageModel::isBlocked(const QString& server) const
{
    const ConnectorCatalog::App* app = catalogEntry(server);
    return !app || connectBlocked(*app);
}

bool ConnectorsPageModel::showsClientNote(const QString& server) const
{
    const ConnectorCatalog::App* app = catalogEntry(server);
    // The note is about a missing client ID or secret, so it is held back when the full list is
    // what blocks.
    return app && app->url && app->signIn.kind == ConnectorCatalog::SignIn::Kind::browserClient && connectBlocked(*app)
           && !atLimit();
}

bool ConnectorsPageModel::canAdd(const Connector& connector) const
{
    return hasRoom(*m_in.store, connector);
}

void ConnectorsPageModel::addAccount(const Connector& connector, const ConnectorCatalog::App& app)
{
    append(*m_in.store, connector);
    // Comes after the append, so the new account is already counted and the suggestion is for the
    // one after it.
    m_catalogLabel.insert(app.name, ConnectorCatalog::nextAccountLabel(app, saved()));
}

void ConnectorsPageModel::connectCatalogApp(const QString& server)
{
    using Kind = ConnectorCatalog::SignIn::Kind;
    const ConnectorCatalog::App* entry = catalogEntry(server);
    if (!entry)
        return;
    // Copied because signIn() needs the entry through its wait, and the pointer leads into the
    // model's catalog.
    const ConnectorCatalog::App app = *entry;
    m_problem.reset();
    const std::optional<QUrl> url = app.url ? serverAddress(*app.url) : std::nullopt;
    if (!url) {
        m_problem = QStringLiteral("%1 has an invalid server URL.").arg(OutsideText::isolated(app.name));
        Q_EMIT changed();
        return;
    }
    const QString label = m_catalogLabel.contains(app.name) ? m_catalogLabel.value(app.name)
                                                            : ConnectorCatalog::nextAccountLabel(app, saved());
    Connector connector;
    connector.name = ConnectorCatalog::uniqueName(app.name, label, saved());
    connector.url = *app.url;
    connector.enabled = true;
    // A full list or a sign-in already under way for this app ends here without a message. The
    // mark is kept by app name, so other apps can sign in at the same time.
    if (!canAdd(connector) || m_connecting.contains(app.name)) {
        Q_EMIT changed();
        return;
    }
    switch (app.signIn.kind) {
    case Kind::browser:
    case Kind::browserClient:
        // Marked before the call: a QCoro task runs at once up to its first real wait, so a
        // sign-in that fails immediately clears the mark inside the call. Set afterwards, the mark
        // would stay and block further tries.
        m_connecting.insert(app.name);
        signIn(app, connector, *url);
        break;
    case Kind::token: {
        const QString token = trimmedEntry(m_catalogToken, app.name);
        if (token.isEmpty())
            break;
        if (!Keychain::write(token, connector.keychainKey())) {
            Keychain::remove(connector.keychainKey());
            m_problem = QStringLiteral("Vimsel couldn't save the %1 token in the keyring.")
                            .arg(OutsideText::isolated(app.name));
            break;
        }
        // Asked again after the keyring write. If there is no room now, the token just stored is
        // taken out, so none is left without a connector.
        if (canAdd(connector))
            addAccount(connector, app);
        else
            Keychain::remove(connector.keychainKey());
        // The typed copy is dropped once the keyring has taken the token. A failed write leaves
        // the switch earlier and keeps it for another try.
        m_catalogToken.remove(app.name);
        break;
    }
    case Kind::none:
        addAccount(connector, app);
        break;
    case Kind::generatedURL:
        break;
    }
    Q_EMIT changed();
}

QCoro::Task<> ConnectorsPageModel::signIn(ConnectorCatalog::App app, Connector connector, QUrl url)
{
    const bool ownClient = app.signIn.kind == ConnectorCatalog::SignIn::Kind::browserClient;
    // No value means nothing was typed or the app has no own client; a typed entry is passed on
    // trimmed. Both are read before the wait, while the page is sure to exist.
    std::optional<QString> clientID;
    std::optional<QString> clientSecret;
    if (ownClient && m_clientID.contains(app.name))
        clientID = trimmedEntry(m_clientID, app.name);
    if (ownClient && m_clientSecret.contains(app.name))
        clientSecret = trimmedEntry(m_clientSecret, app.name);
    // The key and the store pointer are taken as locals here because the page, and m_in with it,
    // may be gone when the wait ends.
    const QString key = connector.keychainKey();
    const QPointer<ConnectorsPageModel> self(this);
    // The store outlives every page.
    Store* store = m_in.store;
    std::optional<QString> failure;
    // A failed sign-in arrives as an exception from the wait. It is turned into text so that the
    // steps below still run; otherwise the app would stay marked as connecting.
    try {
        co_await m_in.signIn->signIn(url, key, clientID, clientSecret);
    } catch (const MCPAuth::Failure& error) {
        failure = error.description();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // On a failure none of the three branches runs and nothing is saved. Room is asked of the
    // store because other connectors may have been added during the wait. The label suggestion is
    // page state, so addAccount() is used only while the page lives.
    if (!failure && !hasRoom(*store, connector)) {
        // Full meanwhile: the credentials go.
        MCPAuthStorage::shared().bumpGeneration(key);
        Keychain::remove(key);
        Keychain::remove(connector.oauthItemName());
    } else if (!failure && self) {
        self->addAccount(connector, app);
        // Kept in the OAuth record; the page keeps no copy.
        self->m_clientSecret.remove(app.name);
    } else if (!failure) {
        // The page closed meanwhile: the account is kept all the same.
        append(*store, connector);
    }
    // From here on members are used, which needs a living page; the account itself has been dealt
    // with above.
    if (!self)
        co_return;
    if (failure)
        m_problem = QStringLiteral("Couldn't connect %1: %2").arg(OutsideText::isolated(app.name), *failure);
    m_connecting.remove(app.name);
    Q_EMIT changed();
}

void ConnectorsPageModel::openSetup(const QString& server)
{
    const ConnectorCatalog::App* app = catalogEntry(server);
    // For this kind signIn.second holds the address of the set-up page, while signIn.first holds
    // the instructions.
    if (app && app->signIn.kind == ConnectorCatalog::SignIn::Kind::generatedURL)
        openLink(app->signIn.second);
}

bool ConnectorsPageModel::openLink(const QString& address)
{
    // Takes https addresses alone. False means that nothing was opened: the address was refused,
    // the hook is empty, or the hook itself said so.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !MCPAuth::isHTTPSURL(url)
        || !hookFilled(bool(m_in.openUrl), "settingsui: connectors page model", "open url"))
        return false;
    return m_in.openUrl(url);
}

// This computer

void ConnectorsPageModel::editCommand(QString& field, const QString& text)
{
    // The same text again keeps the last result on show; a real edit drops it, since it spoke of
    // the old text.
    if (field == text)
        return;
    field = text;
    m_commandResult.reset();
    Q_EMIT formChanged();
}

void ConnectorsPageModel::setCommandName(const QString& text)
{
    editCommand(m_commandName, text);
}

void ConnectorsPageModel::setCommand(const QString& text)
{
    editCommand(m_command, text);
}

void ConnectorsPageModel::setCommandArguments(const QString& text)
{
    editCommand(m_commandArguments, text);
}

void ConnectorsPageModel::setCommandEnvironment(const QString& text)
{
    editCommand(m_commandEnvironment, text);
}

QString ConnectorsPageModel::testLabel() const
{
    // A running test comes before any earlier result, so a repeated test doesn't read "Test again"
    // while it runs.
    if (m_testingCommand)
        return QStringLiteral("Testing…");
    return commandSucceeded() ? QStringLiteral("Test again") : QStringLiteral("Test");
}

bool ConnectorsPageModel::canTest() const
{
    // A test needs no name, since CommandForm::read() puts in "Local command" for a blank one.
    // canAddCommand() asks for a name and for room as well, and both wait for a running test to
    // end.
    return !m_testingCommand && !m_command.trimmed().isEmpty();
}

bool ConnectorsPageModel::canAddCommand() const
{
    return !m_testingCommand && !m_commandName.trimmed().isEmpty() && !m_command.trimmed().isEmpty() && !atLimit();
}

void ConnectorsPageModel::testCommand()
{
    if (m_testingCommand)
        return;
    m_commandResult.reset();
    const auto read = CommandForm::read(m_commandName, m_command, m_commandArguments, m_commandEnvironment);
    if (const auto* error = std::get_if<CommandForm::Error>(&read)) {
        m_commandResult = {CommandForm::message(*error), false};
        Q_EMIT changed();
        return;
    }
    const CommandForm& form = std::get<CommandForm>(read);
    // Made for the test alone and not stored, so it takes the form's name as it is and carries the
    // whole environment.
    Connector connector;
    connector.name = form.name;
    connector.command = form.command;
    connector.arguments = form.arguments;
    connector.environment = form.environment;
    connector.enabled = false;
    const auto checked = ConnectorCatalog::validate(connector, form.environment);
    if (const auto* error = std::get_if<ConnectorCatalog::LocalCommandError>(&checked)) {
        m_commandResult = {ConnectorCatalog::description(*error), false};
        Q_EMIT changed();
        return;
    }
    // Set before runTest(), which may finish inside the call and clear the flag; the other order
    // would leave the page testing for good.
    m_testingCommand = true;
    Q_EMIT changed();
    runTest(connector, form.environment);
}

QCoro::Task<> ConnectorsPageModel::runTest(Connector connector, QMap<QString, QString> environment)
{
    const QPointer<ConnectorsPageModel> self(this);
    std::pair<QString, bool> result;
    try {
        // Both arguments are moved out and must not be used below. A count of 1 reads "1 tool", 0
        // reads "0 tools".
        const int count = co_await MCPStdioProbe::toolCount(std::move(connector), std::move(environment));
        result = {QStringLiteral("MCP responded with %1 %2. The test server was stopped.")
                      .arg(count)
                      .arg(count == 1 ? QStringLiteral("tool") : QStringLiteral("tools")),
                  true};
    } catch (const MCPAuth::Failure& error) {
        result = {QStringLiteral("Test failed: ") + error.description(), false};
    } catch (const std::exception& error) {
        result = {QStringLiteral("Test failed: ") + QString::fromUtf8(error.what()), false};
    }
    if (!self)
        co_return;
    // Result and flag change together before the one signal, so the page doesn't see a finished
    // test without its outcome.
    m_commandResult = result;
    m_testingCommand = false;
    Q_EMIT changed();
}

void ConnectorsPageModel::addCommand()
{
    m_commandResult.reset();
    if (atLimit()) {
        Q_EMIT changed();
        return;
    }
    const auto read = CommandForm::read(m_commandName, m_command, m_commandArguments, m_commandEnvironment);
    if (const auto* error = std::get_if<CommandForm::Error>(&read)) {
        m_commandResult = {CommandForm::message(*error), false};
        Q_EMIT changed();
        return;
    }
    const CommandForm& form = std::get<CommandForm>(read);
    // Unlike the connector made for a test, this one gets a name not yet in use and no environment
    // of its own. The values go to validate() and save() beside it, as some may be secrets meant
    // for the keyring.
    Connector connector;
    connector.name = ConnectorCatalog::uniqueName(form.name, QString(), saved());
    connector.command = form.command;
    connector.arguments = form.arguments;
    connector.enabled = false;
    const auto checked = ConnectorCatalog::validate(connector, form.environment);
    if (const auto* error = std::get_if<ConnectorCatalog::LocalCommandError>(&checked)) {
        m_commandResult = {ConnectorCatalog::description(*error), false};
        Q_EMIT changed();
        return;
    }
    // A value returned here means failure. The fields keep their text then, so the user can try
    // again.
    if (LocalConnectorSave::save(*m_in.store, connector, form.environment)) {
        m_commandResult = {CommandForm::message(CommandForm::Error::keyring), false};
        Q_EMIT changed();
        return;
    }
    // Logs the name alone, escaped; arguments and environment values may hold secrets and stay
    // out.
    diagnosticLog(QStringLiteral("connectors: local command added off: ") + platform::LogText::escaped(connector.name));
    // Cleared directly and not through editCommand(), so the four fields and the success message
    // reach the page with one signal.
    m_commandName.clear();
    m_command.clear();
    m_commandArguments.clear();
    m_commandEnvironment.clear();
    m_commandResult = {QStringLiteral("Command added off. Turn it on when you want Vimsel to use it."), true};
    Q_EMIT changed();
}

} // namespace vimsel
