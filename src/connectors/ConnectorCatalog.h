#pragma once

#include "jobs/ConnectorServers.h"
#include "store/Connector.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vimsel {

// The built-in list of well-known remote MCP servers, the naming rules of
// connectors, the checks of local command servers and the secret test of
// their environment. Pure functions of their arguments (and, for local
// commands, of PATH, the home folder and the file system at the moment of
// the call); safe on any thread.
class ConnectorCatalog {
public:
    ConnectorCatalog() = delete;

    // The sections, in display order; each encodes as its title.
    enum class Category { work, dev, sales, money, design, hubs };

    // How the user signs in to a catalog server.
    struct SignIn {
        enum class Kind { browser, browserClient, token, none, generatedURL };

        Kind kind = Kind::browser;
        // browserClient and token: the instruction; generatedURL: the
        // instruction (first) and the setup page's address (second).
        QString first;
        QString second;

        static SignIn browser() { return {}; }
        static SignIn browserClient(QString text) { return {Kind::browserClient, std::move(text), {}}; }
        static SignIn token(QString text) { return {Kind::token, std::move(text), {}}; }
        static SignIn none() { return {Kind::none, {}, {}}; }
        static SignIn generatedURL(QString text, QString link)
        {
            return {Kind::generatedURL, std::move(text), std::move(link)};
        }

        // {"<kind>": {"_0": …, "_1": …}}
        QJsonObject toJson() const;
        // The failure's text in `error` when it gives none.
        static std::optional<SignIn> fromJson(const QJsonValue& value, QString* error = nullptr);

        bool operator==(const SignIn&) const = default;
    };

    // One catalog entry; its name is its identity.
    struct App {
        QString name;
        QString detail;
        Category category = Category::work;
        // The HTTPS MCP endpoint, exactly as stored in connectors; none when
        // the user generates the address.
        std::optional<QString> url;
        SignIn signIn;
        QStringList bundleIDs;
        QStringList websiteDomains;
        QStringList titleWords;
        std::optional<QString> hubHowTo;

        // The key under which the account's connected apps know the service.
        QString appsSlug() const;

        QJsonObject toJson() const;
        static std::optional<App> fromJson(const QJsonValue& value, QString* error = nullptr);

        bool operator==(const App&) const = default;
    };

    // A local command checked and resolved.
    using LocalServer = ConnectorServers::LocalCommand;

    enum class LocalCommandError {
        missingCommand,
        commandNotFound,
        invalidArgument,
        invalidEnvironmentName,
        environmentTooLarge,
    };

    static constexpr qsizetype maxCommandLength = 4096;
    static constexpr qsizetype maxArguments = 64;
    static constexpr qsizetype maxArgumentLength = 4096;
    static constexpr qsizetype maxEnvironmentEntries = 64;
    static constexpr qsizetype maxEnvironmentValueLength = 16384;
    static constexpr qsizetype maxEnvironmentBytes = 131072;
    static constexpr qsizetype maxPathDirectories = 128;
    static constexpr qsizetype secretValueLength = 32;

    static QList<Category> categories();
    static QString title(Category category);
    static std::optional<Category> categoryFromTitle(const QString& title);
    // The coding keys of an entry and of a sign-in, in declaration order.
    static const QStringList& appKeys();
    static const QStringList& signInKeys();

    // The 53 entries, in the order used everywhere.
    static const QList<App>& apps();

    // The entries of the section whose name, detail or a web domain
    // contains the trimmed, lower-cased text; all of them for no text.
    static QList<App> search(Category category, const QString& text);
    // The same over another list of entries.
    static QList<App> search(const QList<App>& apps, Category category, const QString& text);
    // The normalised key connector names are compared under.
    static QString nameKey(const QString& name);
    // The name for a new connector of the entry, with the label, made unique
    // among the connectors' keys by a number.
    static QString uniqueName(const QString& appName, const QString& label, const QList<Connector>& connectors);
    static std::optional<QString> accountLabel(const Connector& connector, const App& app);
    static QString nextAccountLabel(const App& app, const QList<Connector>& connectors);
    // How many of the connectors have exactly the entry's address.
    static int connectedCount(const App& app, const QList<Connector>& connectors);

    // Local command servers.
    static QString description(LocalCommandError error);
    static std::variant<QString, LocalCommandError> resolveCommand(const QString& command);
    static std::optional<QString> executableFile(const QString& path);
    // The connector's command resolved and its limits checked, with
    // `environment` in place of its own resolved environment when given.
    static std::variant<LocalServer, LocalCommandError>
    validate(const Connector& connector, const std::optional<QMap<QString, QString>>& environment = std::nullopt);
    // Whether the variable's value belongs in the keyring.
    static bool looksSecret(const QString& name, const QString& value);

    // The connectors reached by address (no local command), in order.
    static QList<Connector> remoteConnectors(const QList<Connector>& connectors);
};

} // namespace vimsel
