/*
 * Declares the object that QML binds to for connectors: properties carry lists and form state out,
 * and invokable methods carry the user's actions in. Three signals split the updates, so that
 * typing in a form or a row need not refresh the lists. Typed text and progress live in members
 * here, while the store, the cloud objects, the catalog and the browser opener arrive through
 * Inputs. Work that waits is declared as coroutines, and members such as m_testingCommand can tell
 * the page what is under way between start and finish.
 */
#pragma once

#include "cloud/ConnectedAccount.h"
#include "connectors/ConnectorCatalog.h"
#include "connectors/api/MCPAuth.h"
#include "settingsui/CommandForm.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

// Pointers are all this header needs of these classes, so declarations are enough; code that calls
// into them has to include their headers.
class CloudService;
class ConnectedApps;
class Store;

// The Connectors page: apps connected through the account, the catalog of
// remote MCP servers with an account per label, servers added by address,
// local command servers with a test run, and the saved connectors. Secrets
// go only to the keyring; typed ones leave this state once saved. Main
// thread; made afresh for each visit.
class ConnectorsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(QVariantList views READ views NOTIFY changed)
    Q_PROPERTY(QString connectedTitle READ connectedTitle NOTIFY changed)
    Q_PROPERTY(bool atLimit READ atLimit NOTIFY changed)
    Q_PROPERTY(QVariantList connectors READ connectorRows NOTIFY changed)
    // Apps
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool appsWrites READ appsWrites NOTIFY changed)
    Q_PROPERTY(QString appSearch READ appSearch WRITE setAppSearch NOTIFY changed)
    Q_PROPERTY(QVariantList connectedApps READ connectedAppRows NOTIFY changed)
    Q_PROPERTY(QVariantList catalogApps READ catalogAppRows NOTIFY changed)
    Q_PROPERTY(bool appsLoading READ appsLoading NOTIFY changed)
    Q_PROPERTY(QString appsProblem READ appsProblem NOTIFY changed)
    Q_PROPERTY(QString addingAccountTo READ addingAccountTo NOTIFY changed)
    // MCP servers
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QVariantList catalogGroups READ catalogGroups NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY formChanged)
    Q_PROPERTY(QString url MEMBER m_url NOTIFY formChanged)
    Q_PROPERTY(QString token MEMBER m_token NOTIFY formChanged)
    Q_PROPERTY(QString label MEMBER m_label NOTIFY formChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool canAddServer READ canAddServer NOTIFY formChanged)
    Q_PROPERTY(QString redirectAddress READ redirectAddress CONSTANT)
    // Moves on with every value typed into a row; bindings that depend on
    // those values read it.
    Q_PROPERTY(int entries READ entries NOTIFY entered)
    // This computer
    Q_PROPERTY(QString commandName READ commandName WRITE setCommandName NOTIFY formChanged)
    Q_PROPERTY(QString command READ command WRITE setCommand NOTIFY formChanged)
    Q_PROPERTY(QString commandArguments READ commandArguments WRITE setCommandArguments NOTIFY formChanged)
    Q_PROPERTY(QString commandEnvironment READ commandEnvironment WRITE setCommandEnvironment NOTIFY formChanged)
    Q_PROPERTY(bool testingCommand READ testingCommand NOTIFY formChanged)
    Q_PROPERTY(bool hasCommandResult READ hasCommandResult NOTIFY formChanged)
    Q_PROPERTY(QString commandMessage READ commandMessage NOTIFY formChanged)
    Q_PROPERTY(bool commandSucceeded READ commandSucceeded NOTIFY formChanged)
    Q_PROPERTY(QString testLabel READ testLabel NOTIFY formChanged)
    Q_PROPERTY(bool canTest READ canTest NOTIFY formChanged)
    Q_PROPERTY(bool canAddCommand READ canAddCommand NOTIFY formChanged)

public:
    static constexpr int maxConnectors = 16;
    static constexpr int catalogRows = 40;
    static constexpr int searchRows = 60;

    // Fields left unset keep their defaults: null pointers, the list from
    // ConnectorCatalog::apps(), and empty functions. Calling an empty std::function throws, so
    // openUrl and signInProblem have to be set or tested before a call.
    struct Inputs {
        Store* store = nullptr;
        ConnectedApps* apps = nullptr;
        CloudService* cloud = nullptr;
        MCPAuth::SignIn* signIn = nullptr;
        // The shell's opener; only https addresses reach it.
        std::function<bool(const QUrl&)> openUrl;
        QList<ConnectorCatalog::App> catalog = ConnectorCatalog::apps();
        // Why a connector's sign-in last failed to refresh, by its
        // keychain key; none while it is fine.
        std::function<std::optional<QString>(const QString& key)> signInProblem;
    };

    explicit ConnectorsPageModel(Inputs inputs, QObject* parent = nullptr);
    ~ConnectorsPageModel() override;

    const Inputs& inputs() const { return m_in; }

    QString view() const { return m_view; }
    void setView(const QString& view);
    QVariantList views() const;
    QString connectedTitle() const;
    bool atLimit() const;
    // Returned by value, so QML gets a whole list at each read, and a view using it as its model
    // rebuilds its rows when the list changes. That could take the focus from a field being typed
    // in, which is why row text is announced by entered() and not by changed().
    QVariantList connectorRows() const;
    Q_INVOKABLE void setConnectorEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void removeConnector(const QString& id);

    // Apps
    bool signedIn() const;
    bool appsWrites() const;
    Q_INVOKABLE void setWrites(bool writes);
    QString appSearch() const { return m_appSearch; }
    void setAppSearch(const QString& text);
    QStringList connectedSlugs() const;
    QStringList catalogMatches() const;
    QVariantList connectedAppRows() const;
    QVariantList catalogAppRows() const;
    bool appsLoading() const;
    QString appsProblem() const;
    // A single string, so at most one app at a time can be marked as gaining an account. It starts
    // empty.
    QString addingAccountTo() const { return m_addingAccountTo; }
    Q_INVOKABLE void openAddAccount(const QString& slug);
    Q_INVOKABLE void cancelAddAccount();
    // A slug with no alias gives an empty string, and looking it up adds nothing to the hash.
    Q_INVOKABLE QString appAlias(const QString& slug) const { return m_appAlias.value(slug); }
    Q_INVOKABLE void setAppAlias(const QString& slug, const QString& alias);
    Q_INVOKABLE void connectApp(const QString& slug);
    Q_INVOKABLE void addConnectedAccount(const QString& slug);
    Q_INVOKABLE void reconnectAccount(const QString& id);
    Q_INVOKABLE void disconnectAccount(const QString& id);

    // MCP servers
    QString search() const { return m_search; }
    void setSearch(const QString& text);
    QVariantList catalogGroups() const;
    // No problem and an empty problem text look the same to QML, so a binding tests for an empty
    // string.
    QString problem() const { return m_problem.value_or(QString()); }
    bool canAddServer() const;
    Q_INVOKABLE void addServer();
    // Static and the same for every instance, which the CONSTANT property relies on: QML expects
    // no change signal for it, so a value that varied while the page is open would not reach its
    // bindings.
    static QString redirectAddress() { return QStringLiteral("http://127.0.0.1:49153/callback"); }
    Q_INVOKABLE void setCatalogToken(const QString& server, const QString& text);
    Q_INVOKABLE void setCatalogLabel(const QString& server, const QString& text);
    Q_INVOKABLE void setClientID(const QString& server, const QString& text);
    Q_INVOKABLE void setClientSecret(const QString& server, const QString& text);
    int entries() const { return m_entries; }
    int accountCount(const ConnectorCatalog::App& app) const;
    bool connectBlocked(const ConnectorCatalog::App& app) const;
    // A QML binding that calls a method tracks the properties it reads itself, not the members the
    // method looks at. It has to read a property with a change signal as well, or it will not run
    // again.
    Q_INVOKABLE bool isBlocked(const QString& server) const;
    Q_INVOKABLE bool showsClientNote(const QString& server) const;
    Q_INVOKABLE void connectCatalogApp(const QString& server);
    Q_INVOKABLE void openSetup(const QString& server);
    // Not invokable, so QML can't call it; the page can learn of this state only through something
    // built in C++, such as a row's values.
    bool isConnecting(const QString& server) const { return m_connecting.contains(server); }

    // This computer
    QString commandName() const { return m_commandName; }
    void setCommandName(const QString& text);
    QString command() const { return m_command; }
    void setCommand(const QString& text);
    QString commandArguments() const { return m_commandArguments; }
    void setCommandArguments(const QString& text);
    QString commandEnvironment() const { return m_commandEnvironment; }
    void setCommandEnvironment(const QString& text);
    bool testingCommand() const { return m_testingCommand; }
    bool hasCommandResult() const { return m_commandResult.has_value(); }
    QString commandMessage() const { return m_commandResult ? m_commandResult->first : QString(); }
    // False both before any result and after a failed run. A result of {"text", false} gives
    // hasCommandResult() true and this false, while no result gives false for both, so read the
    // two together.
    bool commandSucceeded() const { return m_commandResult && m_commandResult->second; }
    QString testLabel() const;
    bool canTest() const;
    bool canAddCommand() const;
    Q_INVOKABLE void testCommand();
    Q_INVOKABLE void addCommand();

    // The browser sign-in of a new catalog account; exposed for tests.
    QCoro::Task<> signIn(ConnectorCatalog::App app, Connector connector, QUrl url);
    // The test run; exposed for tests.
    QCoro::Task<> runTest(Connector connector, QMap<QString, QString> environment);

Q_SIGNALS:
    // The lists and the page's state; the forms follow it too.
    void changed();
    // A form's text or its result.
    void formChanged();
    // A value typed into a row; the rows stay as they are.
    void entered();

private:
    // A const reference: to change one connector, copy the list, edit the copy and pass it whole
    // to save(), which takes a full list and not a single entry.
    const QList<Connector>& saved() const;
    void save(const QList<Connector>& connectors);
    bool canAdd(const Connector& connector) const;
    void addAccount(const Connector& connector, const ConnectorCatalog::App& app);
    // This optional can be empty and the two pointers below can be null, so callers test the
    // answer before using it.
    std::optional<ConnectedAccount> account(const QString& id) const;
    const ConnectorCatalog::App* catalogEntry(const QString& name) const;
    const ConnectorCatalog::App* catalogEntryAt(const QString& url) const;
    // The field is a non-const reference, so one helper can serve several of the form's strings.
    void editCommand(QString& field, const QString& text);
    void enter(QHash<QString, QString>& entries, const QString& key, const QString& text);
    bool openLink(const QString& address);
    // A member coroutine holds a bare pointer to the model and does not keep it alive, so whatever
    // runs after a wait depends on the model still being there.
    QCoro::Task<> refreshApps();
    // Both arguments are taken by value, so the coroutine keeps its own copies; a reference could
    // dangle once the caller has gone on and the task resumes.
    QCoro::Task<> connectAppTask(QString slug, std::optional<QString> alias);

    // Destroying the model deletes none of the objects these plain pointers name; they have to
    // live as long as the model uses them.
    Inputs m_in;
    QString m_view = QStringLiteral("apps");
    QString m_appSearch;
    QHash<QString, QString> m_appAlias;
    QString m_addingAccountTo;
    QString m_search;
    // QML writes this and the next three straight through MEMBER properties, with no setter to
    // run. The generated code emits formChanged() when the value differs, but C++ that assigns
    // them has to emit it itself.
    QString m_name;
    QString m_url;
    QString m_token;
    QString m_label = QStringLiteral("Work");
    QSet<QString> m_connecting;
    // A hash keeps one text per key: storing again under the same key replaces the earlier text.
    QHash<QString, QString> m_catalogToken;
    QHash<QString, QString> m_catalogLabel;
    QHash<QString, QString> m_clientID;
    QHash<QString, QString> m_clientSecret;
    std::optional<QString> m_problem;
    QString m_commandName;
    QString m_command;
    QString m_commandArguments;
    QString m_commandEnvironment;
    // Read by QML through a property that follows formChanged(), so a change here needs a signal
    // to be seen.
    bool m_testingCommand = false;
    int m_entries = 0;
    // The message, then whether the run succeeded; empty while there is no result to show.
    std::optional<std::pair<QString, bool>> m_commandResult;
};

} // namespace vimsel
