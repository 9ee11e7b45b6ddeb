/*
 * Runs a whole OAuth sign-in through the system browser and stores its tokens. signIn() checks the
 * server address and runs perform() against a time limit, merging that limit and the caller's stop
 * into one halt. perform() then goes strictly in order, as each step feeds the next: discovery
 * gives the endpoints, the listener gives the redirect address, registration may need that
 * address, the browser brings back a code, and the code is exchanged for tokens. Nothing is stored
 * until the last step, so a run that fails or is halted before it leaves the stored credentials as
 * they were.
 */
#include "connectors/MCPBrowserSignIn.h"

#include "connectors/MCPAuthDiscovery.h"
#include "connectors/MCPAuthLoopbackListener.h"
#include "jobs/ConnectorServers.h"
#include "kit/TimeLimit.h"

namespace vimsel {

namespace {

// Called after awaited steps, so that a halt which came during one keeps the next from starting.
void throwIfHalted(const std::stop_token& halt)
{
    if (halt.stop_requested())
        throw MCPAuth::Failure::cancelled();
}

MCPAuth::Failure saveFailure()
{
    return MCPAuth::Failure::server(QStringLiteral("Vimsel could not save the OAuth credentials securely."));
}

} // namespace

MCPBrowserSignIn::MCPBrowserSignIn(Services services)
    : m_services(std::move(services))
{
    if (!m_services.storage)
        m_services.storage = &MCPAuthStorage::shared();
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
}

// Keeps a query the endpoint already has and puts it first: "a=1" becomes
// "a=1&response_type=code&..." and so on. Names and values are percent-encoded one by one, so an
// "&" inside a value cannot split it. The joined text is then set in strict mode, and perform()
// checks that the URL came out valid.
QUrl MCPBrowserSignIn::authorizationURL(const QUrl& endpoint, const QString& clientID, const QString& redirectURI,
                                        const QString& state, const QString& challenge, const QString& resource)
{
    const QList<QPair<QString, QString>> items{{"response_type", "code"},    {"client_id", clientID},
                                               {"redirect_uri", redirectURI}, {"state", state},
                                               {"code_challenge", challenge}, {"code_challenge_method", "S256"},
                                               {"resource", resource}};
    QStringList query;
    if (endpoint.hasQuery() && !endpoint.query(QUrl::FullyEncoded).isEmpty())
        query.append(endpoint.query(QUrl::FullyEncoded));
    for (const auto& [name, value] : items)
        query.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    QUrl url = endpoint;
    url.setQuery(query.join(u'&'), QUrl::StrictMode);
    return url;
}

QCoro::Task<> MCPBrowserSignIn::signIn(QUrl serverURL, QString connectorKey, std::optional<QString> clientID,
                                       std::optional<QString> clientSecret, std::stop_token stop)
{
    if (!ConnectorServers::isUsableRemoteURL(serverURL))
        throw MCPAuth::Failure::server(QStringLiteral("MCP server URLs must use HTTPS."));
    // The caller's stop and the time limit both halt the run.
    const auto halt = std::make_shared<std::stop_source>();
    const std::stop_callback onStop(stop, [halt] { halt->request_stop(); });
    auto work = [services = m_services, run = Run{serverURL, connectorKey, clientID, clientSecret},
                 halt](std::stop_token limit) -> QCoro::Task<> {
        const std::stop_callback onLimit(limit, [halt] { halt->request_stop(); });
        try {
            co_await perform(services, run, halt->get_token());
        } catch (...) {
            // A halted request fails as its step's own error.
            throwIfHalted(halt->get_token());
            throw;
        }
    };
    try {
        co_await raceTimeout(m_services.timeLimitSeconds, {}, work);
    } catch (const TimeoutError&) {
        throw MCPAuth::Failure::timedOut();
    }
}

QCoro::Task<> MCPBrowserSignIn::perform(Services services, Run run, std::stop_token halt)
{
    // Read before the first wait and handed to storeTokens() at the end, so that it stands for the
    // credentials as they were when the sign-in began.
    const quint64 generation = services.storage->generation(run.connectorKey);
    MCPAuthSession session(services.ssl, halt);
    const MCPAuthDiscovery::Result discovery = co_await MCPAuthDiscovery::discover(run.serverURL, session);
    throwIfHalted(halt);
    const QString state = MCPAuthDiscovery::randomURLSafeString(32);
    // The verifier stays in this function until the token request. The browser is given just the
    // challenge derived from it, so a code seen on the way cannot be redeemed without the
    // verifier.
    const QString verifier = MCPAuthDiscovery::randomURLSafeString(32);

    // A client ID given by the caller comes with a fixed port, as its redirect address cannot be
    // registered from here. Otherwise no port is asked for, and registerClient() is told the
    // address the listener got.
    const auto listener = std::make_unique<MCPAuthLoopbackListener>(
        state, run.clientID ? std::optional(MCPAuthLoopbackListener::handMadeClientPort) : std::nullopt);
    MCPAuthLoopbackListener* const held = listener.get();
    // Declared after the listener and so destroyed before it. The destructor of a stop_callback
    // waits for a call running on another thread, which keeps the raw pointer valid.
    const std::stop_callback onHalt(halt, [held] {
        held->finish(std::make_exception_ptr(MCPAuth::Failure::cancelled()));
    });
    QUrl redirect;
    try {
        redirect = co_await listener->start();
    } catch (const MCPAuth::Failure& failure) {
        if (failure.kind() == MCPAuth::Failure::Kind::cancelled)
            throw;
        throw MCPAuth::Failure::server(QStringLiteral("Could not start the local OAuth callback listener."));
    }
    const QString redirectURI = redirect.toString();

    MCPAuthDiscovery::Client client;
    // A given client ID wins even when the server offers registration; without either, the sign-in
    // cannot go on.
    if (run.clientID)
        client = {*run.clientID, run.clientSecret};
    else if (!discovery.registrationEndpoint)
        throw MCPAuth::Failure::registrationRefused();
    else
        client = co_await MCPAuthDiscovery::registerClient(*discovery.registrationEndpoint, redirectURI, session);
    throwIfHalted(halt);

    if (!MCPAuth::isHTTPSURL(discovery.authorizationEndpoint) || !discovery.authorizationEndpoint.isValid())
        throw MCPAuth::Failure::server(QStringLiteral("OAuth authorization endpoints must use HTTPS."));
    const QUrl authorization =
        authorizationURL(discovery.authorizationEndpoint, client.clientID, redirectURI, state,
                         MCPAuthDiscovery::codeChallenge(verifier), discovery.resource);
    if (!authorization.isValid())
        throw MCPAuth::Failure::server(
            QStringLiteral("The authorization server returned an invalid authorization endpoint."));

    // The listener keeps an answer that comes before the wait.
    if (!services.openBrowser || !services.openBrowser(authorization)) {
        listener->finish(std::make_exception_ptr(MCPAuth::Failure::cancelled()));
        throw MCPAuth::Failure::server(QStringLiteral("Could not open the system browser for sign-in."));
    }
    const QString code = co_await listener->waitForCallback();

    // The redirect address must be the very one sent in the authorization URL, and the verifier
    // the one behind its challenge, or the server turns the code down.
    QList<QPair<QString, QString>> parameters{{"grant_type", "authorization_code"},
                                              {"code", code},
                                              {"code_verifier", verifier},
                                              {"redirect_uri", redirectURI},
                                              {"client_id", client.clientID},
                                              {"resource", discovery.resource}};
    if (client.clientSecret)
        parameters.append({"client_secret", *client.clientSecret});
    const MCPAuthTokenManager::TokenResponse response =
        co_await services.tokens->requestToken(QUrl(discovery.tokenEndpoint, QUrl::StrictMode), parameters, halt);
    throwIfHalted(halt);

    OAuthRecord record;
    record.refreshToken = response.refreshToken;
    record.expiresAt = MCPAuthTokenManager::expiryAfter(services.now(), response.expiresIn);
    record.tokenEndpoint = discovery.tokenEndpoint;
    record.clientID = client.clientID;
    record.clientSecret = client.clientSecret;
    record.resource = discovery.resource;
    // If the tokens are not stored, the sign-in fails as a whole, although the server has already
    // issued them.
    if (!services.storage->storeTokens(response.accessToken, record, run.connectorKey, generation))
        throw saveFailure();
}

} // namespace vimsel
