#pragma once

#include "app/AppServices.h"
#include "connectors/api/MCPAuth.h"
#include "jobs/AgentRunner.h"
#include "jobs/BackgroundJobs.h"

#include <QSslConfiguration>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QUrl;

namespace vimsel {

class AppOffer;
class CloudConnectedApps;
class CompanionCursor;
class ConnectedApps;
class ConnectorSuggester;
class ConnectorTools;
class MCPAuthTokenManager;
class MCPBrowserSignIn;
class NotchPresenter;
class SignInRefresh;
class VimselCloud;
class WebLookups;

namespace platform {
class AccessibilityTree;
class FrontApps;
class WindowList;
} // namespace platform

// Connectors: the account's connected apps, the sign-in refresh before a
// request, and what a job run gets of both. Built after the screen (the
// companion's bubble) and before the actions and the jobs, which use them;
// their offers on the notch come after it (ConnectorOffersComposition).
class ConnectorsComposition {
public:
    struct Needs {
        VimselCloud& cloud;
        SoundCues& cues;
        CompanionCursor& companion;
        // The shell's URL opener; true when the desktop took the address.
        std::function<bool(const QUrl&)> openUrl;
        // TLS of MCP and OAuth traffic; none keeps the system's roots.
        std::optional<QSslConfiguration> tls;
    };

    explicit ConnectorsComposition(const Needs& needs);
    ~ConnectorsComposition();

    ConnectedApps& apps();
    // The browser sign-in the Connectors page starts.
    MCPAuth::SignIn& signIn();
    // Why the connector's sign-in last failed to refresh; none while fine.
    std::optional<QString> signInProblem(const QString& key) const;
    // Talk's stream, the agent loop and the routines await it before sending.
    QCoro::Task<> refreshSignIns(QList<Connector> connectors);

    // The connector hooks of a job run and of the job list.
    void fillRunnerHooks(AgentRunner::Hooks& hooks);
    void fillJobHooks(BackgroundJobs::Hooks& hooks);
    // The apps connector, when the account has an active connected app.
    std::optional<Connector> appsConnector() const;

private:
    Needs m_needs;
    std::unique_ptr<CloudConnectedApps> m_apps;
    std::unique_ptr<SignInRefresh> m_signIns;
    std::unique_ptr<MCPAuthTokenManager> m_tokens;
    std::unique_ptr<ConnectorTools> m_tools;
    std::unique_ptr<MCPBrowserSignIn> m_signIn;
};

// The offers to connect a service the user works in: the app offer card
// under the notch and the connector suggestions that decide when.
class ConnectorOffersComposition {
public:
    struct Needs {
        ConnectorsComposition& connectors;
        VimselCloud& cloud;
        NotchPresenter& notch;
        SoundCues& cues;
        CompanionCursor& companion;
        WebLookups& webLookups;
        platform::FrontApps& frontApps;
        platform::AccessibilityTree& accessibility;
        platform::WindowList& windows;
        std::function<bool()> onCall;
    };

    explicit ConnectorOffersComposition(const Needs& needs);
    ~ConnectorOffersComposition();

    AppOffer& offer() { return *m_offer; }

    // connectors.connectorSuggestions
    void provide(AppServices& services);

private:
    std::unique_ptr<AppOffer> m_offer;
    std::unique_ptr<ConnectorSuggester> m_suggester;
};

} // namespace vimsel
