#include "app/compose/ConnectorsComposition.h"

#include "app/QuietPolicy.h"
#include "cards/api/WebLookups.h"
#include "cloud/VimselCloud.h"
#include "connectors/AppsConnector.h"
#include "connectors/CloudConnectedApps.h"
#include "connectors/ConnectorCatalog.h"
#include "connectors/ConnectorSuggester.h"
#include "connectors/ConnectorTools.h"
#include "connectors/MCPAuthTokenManager.h"
#include "connectors/MCPBrowserSignIn.h"
#include "connectors/SignInRefresh.h"
#include "results/AppOffer.h"
#include "screen/api/CompanionCursor.h"
#include "store/Keychain.h"
#include "store/MCPAuthStorage.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "voice/api/SoundCues.h"

#include <QPointer>

namespace vimsel {

namespace {

constexpr double logoTimeout = 10;
constexpr qint64 logoBytes = 2'000'000;

// The connectors' answers in the job runner's terms.
QCoro::Task<AgentRunner::ConnectorTokens> runTokens(MCPAuthTokenManager* manager, QList<Connector> connectors)
{
    const MCPAuthTokenManager::Tokens read = co_await manager->tokens(std::move(connectors));
    co_return AgentRunner::ConnectorTokens{read.tokens, read.unread, read.refreshFailed};
}

QCoro::Task<AgentRunner::ConnectorToolNames> runToolNames(ConnectorTools* tools, QList<Connector> connectors)
{
    const ConnectorTools::ToolNames listed = co_await tools->readOnlyToolNames(std::move(connectors));
    co_return AgentRunner::ConnectorToolNames{listed.names, listed.keyringSilent, listed.unlisted};
}

} // namespace

ConnectorsComposition::ConnectorsComposition(const Needs& needs)
    : m_needs(needs)
{
    CloudConnectedApps::Services apps;
    apps.cloud = &needs.cloud;
    apps.clock = &platform::Clock::system();
    apps.openURL = needs.openUrl;
    CompanionCursor* companion = &needs.companion;
    apps.showBubble = [companion](const QString& text, bool readingTime) { companion->showBubble(text, readingTime); };
    SoundCues* cues = &needs.cues;
    apps.playSparkle = [cues](double volume) { cues->play(SoundCues::Cue::sparkle, volume); };
    m_apps = std::make_unique<CloudConnectedApps>(apps);

    MCPAuthTokenManager::Services tokens;
    tokens.storage = &MCPAuthStorage::shared();
    tokens.ssl = needs.tls;
    m_tokens = std::make_unique<MCPAuthTokenManager>(tokens);
    MCPAuthTokenManager* manager = m_tokens.get();

    SignInRefresh::Services signIns;
    signIns.clock = &platform::Clock::system();
    signIns.hasItem = [](const QString& item) { return Keychain::read(item).has_value(); };
    signIns.accessToken = [manager](QString key, std::stop_token stop) {
        return manager->accessToken(std::move(key), std::move(stop));
    };
    m_signIns = std::make_unique<SignInRefresh>(signIns);

    ConnectorTools::Services tools;
    tools.clock = &platform::Clock::system();
    tools.ssl = needs.tls;
    tools.hasOAuthRecord = [manager](QString key) { return manager->hasRecord(std::move(key)); };
    tools.accessToken = [manager](QString key) { return manager->accessToken(std::move(key)); };
    m_tools = std::make_unique<ConnectorTools>(tools);

    MCPBrowserSignIn::Services signIn;
    signIn.storage = &MCPAuthStorage::shared();
    signIn.tokens = manager;
    signIn.ssl = needs.tls;
    signIn.openBrowser = needs.openUrl;
    m_signIn = std::make_unique<MCPBrowserSignIn>(signIn);
}

ConnectorsComposition::~ConnectorsComposition() = default;

ConnectedApps& ConnectorsComposition::apps()
{
    return *m_apps;
}

std::optional<QString> ConnectorsComposition::signInProblem(const QString& key) const
{
    return m_tokens->refreshFailure(key);
}

MCPAuth::SignIn& ConnectorsComposition::signIn()
{
    return *m_signIn;
}

QCoro::Task<> ConnectorsComposition::refreshSignIns(QList<Connector> connectors)
{
    return m_signIns->refreshSignIns(std::move(connectors));
}

std::optional<Connector> ConnectorsComposition::appsConnector() const
{
    return AppsConnector::make(m_apps->signedIn(), m_apps->activeAccounts(), m_apps->writesAllowed(),
                               m_needs.cloud.storedToken(), Store::shared().settings().cloudURL);
}

void ConnectorsComposition::fillRunnerHooks(AgentRunner::Hooks& hooks)
{
    QPointer<CloudConnectedApps> apps(m_apps.get());
    hooks.loadConnectedApps = [apps]() -> QCoro::Task<> {
        if (apps && !apps->accountsLoaded())
            co_await apps->refreshAccounts();
    };
    hooks.appsConnector = [this] { return appsConnector(); };
    hooks.appsGuidance = [apps] {
        if (!apps)
            return QString();
        return AppsConnector::guidance(apps->signedIn(), apps->activeAccounts(), apps->writesAllowed())
            .value_or(QString());
    };
    hooks.catalogue.validate = [](const Connector& connector) -> std::optional<ConnectorServers::LocalCommand> {
        auto checked = ConnectorCatalog::validate(connector);
        if (auto* server = std::get_if<ConnectorCatalog::LocalServer>(&checked))
            return std::move(*server);
        return std::nullopt;
    };
    hooks.catalogue.looksSecret = &ConnectorCatalog::looksSecret;
    MCPAuthTokenManager* manager = m_tokens.get();
    hooks.connectorTokens = [manager](QList<Connector> connectors) { return runTokens(manager, std::move(connectors)); };
    // The apps connector's tools are the account's, not listed here.
    ConnectorTools* tools = m_tools.get();
    hooks.connectorTools = [tools](QList<Connector> connectors) {
        connectors.removeIf([](const Connector& c) { return c.id == ConnectedApps::appsConnectorID(); });
        return runToolNames(tools, std::move(connectors));
    };
    hooks.catalogue.appsConnectorID = ConnectedApps::appsConnectorID();
}

void ConnectorsComposition::fillJobHooks(BackgroundJobs::Hooks& hooks)
{
    hooks.appsConnector = [this] { return appsConnector(); };
}

ConnectorOffersComposition::ConnectorOffersComposition(const Needs& needs)
{
    VimselCloud* cloud = &needs.cloud;
    WebLookups* lookups = &needs.webLookups;
    AppOffer::Services offer;
    offer.notch = &needs.notch;
    offer.apps = &needs.connectors.apps();
    offer.store = &Store::shared();
    offer.preferences = &Preferences::shared();
    offer.cues = &needs.cues;
    offer.accountLoaded = [cloud] { return cloud->account().has_value(); };
    offer.stayQuiet = [] { return shouldStayQuiet(); };
    offer.downloadLogo = [lookups](QUrl url) { return lookups->downloadImage(url, logoTimeout, logoBytes, {}); };
    m_offer = std::make_unique<AppOffer>(offer);

    ConnectorSuggester::Services suggestions;
    suggestions.clock = &platform::Clock::system();
    suggestions.frontApps = &needs.frontApps;
    suggestions.accessibility = &needs.accessibility;
    suggestions.windows = &needs.windows;
    suggestions.apps = &needs.connectors.apps();
    suggestions.onCall = needs.onCall;
    suggestions.signedIn = [cloud] { return cloud->storedToken().has_value(); };
    suggestions.connectors = [] { return Store::shared().settings().connectors; };
    AppOffer* card = m_offer.get();
    suggestions.shouldOffer = [card](const QString& slug) { return card->shouldOffer(slug); };
    suggestions.offer = [card](const ConnectedApps::App& app) { card->show(app); };
    CompanionCursor* companion = &needs.companion;
    suggestions.showBubble = [companion](const QString& text, bool readingTime) {
        companion->showBubble(text, readingTime);
    };
    m_suggester = std::make_unique<ConnectorSuggester>(suggestions);
}

ConnectorOffersComposition::~ConnectorOffersComposition() = default;

void ConnectorOffersComposition::provide(AppServices& s)
{
    s.connectors.connectorSuggestions = m_suggester.get();
}

} // namespace vimsel
