/*
 * Checks how ConnectorServers::overrides turns connectors into "-c key=value" arguments while
 * secrets go into the QProcessEnvironment it is handed. Small builders make remote and local
 * connectors, a catalogue supplies the validation and secret-name rules, and a hash keyed by
 * connector id grants the tools. The tests look at both results: the argument list, which may name
 * a secret's variable but not hold its value, and the environment, which a connector that is left
 * out must not change. An empty argument list means nothing was offered. The last test runs the
 * values through a TOML parser instead of comparing strings.
 */
#include "TomlOracle.h"

#include "jobs/ConnectorServers.h"

#include "Prerequisite.h"

#include <QJsonObject>
#include <QTest>

using namespace vimsel;

namespace {

// The id is not set here but left as Connector makes it; toolsFor and tokenVariable both depend on
// it. Pass std::nullopt for a connector without a token.
Connector remote(const QString& name, const QString& url, std::optional<QString> token = QStringLiteral("tok"))
{
    Connector c;
    c.name = name;
    c.url = url;
    c.accountToken = std::move(token);
    return c;
}

// Sets a command and no url. The command must be present because the validate function in
// catalogue() dereferences it.
Connector local(const QString& name, QMap<QString, QString> environment, QStringList secretKeys)
{
    Connector c;
    c.name = name;
    c.command = QStringLiteral("server");
    c.environment = std::move(environment);
    c.secretEnvironmentKeys = std::move(secretKeys);
    return c;
}

// The argument a"b holds a quote so that escaping shows up in the args override. Validation hands
// the whole environment back, secrets included, so separating them is left to overrides.
ConnectorServers::Catalogue catalogue()
{
    ConnectorServers::Catalogue cat;
    cat.validate = [](const Connector& c) {
        return std::optional<ConnectorServers::LocalCommand>(
            {QStringLiteral("/usr/bin/") + *c.command, {QStringLiteral("--stdio"), QStringLiteral("a\"b")},
             c.environment});
    };
    // Judges by name alone: API_KEY counts as secret without being listed, while TOKEN does so
    // only when a connector lists it in secretEnvironmentKeys.
    cat.looksSecret = [](const QString& name, const QString&) { return name.endsWith(u"_KEY"); };
    cat.appsConnectorID = QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    return cat;
}

// Gives each connector the same two tools, in the order the enabled_tools override is expected to
// keep.
QHash<QUuid, QStringList> toolsFor(const QList<Connector>& connectors)
{
    QHash<QUuid, QStringList> tools;
    for (const Connector& c : connectors)
        tools.insert(c.id, {QStringLiteral("search"), QStringLiteral("read")});
    return tools;
}

// The server keys named by the overrides, in order of first appearance.
QStringList serverKeys(const QStringList& arguments)
{
    QStringList keys;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(u"mcp_servers."))
            continue;
        const QString key = argument.section(u'.', 1, 1).section(u'=', 0, 0);
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

} // namespace

class TstConnectorServers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void remoteConnectorInOrder();
    void remoteAddresses_data();
    void remoteAddresses();
    void appsConnectorFirstAndSixteenUsers();
    void takenKeyIsLeftOut();
    void reservedSecretNames_data();
    void reservedSecretNames();
    void secretsStayInTheEnvironment();
    void everyValueParses();
};

void TstConnectorServers::remoteConnectorInOrder()
{
    Connector wiki = remote(QStringLiteral("Team Wiki"), QStringLiteral("https://wiki.example.com/mcp"));
    QProcessEnvironment env;
    const QStringList args = ConnectorServers::overrides({wiki}, toolsFor({wiki}), env, catalogue());
    const QString var = ConnectorServers::tokenVariable(wiki.id);
    // Id128 prints the id as 32 hex digits without braces or hyphens, which keeps the name valid
    // as an environment variable.
    QCOMPARE(var, QStringLiteral("VIMSEL_CONNECTOR_") + wiki.id.toString(QUuid::Id128).toUpper() + QStringLiteral("_TOKEN"));
    // The whole list is compared, so the order of the settings counts too. "Team Wiki" becomes the
    // key team-wiki, and the grace period follows the server's own settings.
    const QStringList expected{
        "-c", "mcp_servers.team-wiki.url=\"https://wiki.example.com/mcp\"",
        "-c", "mcp_servers.team-wiki.bearer_token_env_var=\"" + var + "\"",
        "-c", "mcp_servers.team-wiki.enabled_tools=[\"search\",\"read\"]",
        "-c", "mcp_servers.team-wiki.startup_timeout_sec=20",
        "-c", "mcp_servers.team-wiki.omit_tools_from=[\"deferred\",\"code_mode\"]",
        "-c", "mcp_servers.team-wiki.default_tools_approval_mode=\"approve\"",
        "-c", "mcp_optional_startup_grace_ms=15000"};
    QCOMPARE(args, expected);
    QCOMPARE(env.value(var), QStringLiteral("tok"));
    // The closing quote is part of the search because bearer_token_env_var itself contains "tok";
    // only a value ending in the token would match.
    QVERIFY(!args.join(u' ').contains(u"tok\""));

    Connector untokened = remote(QStringLiteral("Open"), QStringLiteral("https://open.example.com"), std::nullopt);
    untokened.accountToken = std::nullopt;
    QProcessEnvironment none;
    const QStringList plain = ConnectorServers::overrides({untokened}, toolsFor({untokened}), none, catalogue());
    QVERIFY(plain.contains(u"mcp_servers.open.url=\"https://open.example.com\""));
    QVERIFY(!plain.join(u' ').contains(u"bearer_token_env_var"));

    // A copy keeps the id, so its tools are still found and the enabled flag alone decides.
    // Without any server the grace period setting must be missing as well, or the list would not
    // be empty.
    Connector disabled = wiki;
    disabled.enabled = false;
    QVERIFY(ConnectorServers::overrides({disabled}, toolsFor({disabled}), none, catalogue()).isEmpty());
    // With no entry in the tools hash, an otherwise good connector is left out.
    QVERIFY(ConnectorServers::overrides({wiki}, {}, none, catalogue()).isEmpty());
}

void TstConnectorServers::remoteAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("offered");
    QTest::newRow("https") << "https://mcp.example.com/x" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://mcp.example.com" << true;
    QTest::newRow("plain http") << "http://mcp.example.com" << false;
    QTest::newRow("no host") << "https:///path" << false;
    QTest::newRow("user and password") << "https://me:pw@mcp.example.com" << false;
    QTest::newRow("fragment") << "https://mcp.example.com/#x" << false;
    QTest::newRow("not an address") << "mcp.example.com" << false;
}

void TstConnectorServers::remoteAddresses()
{
    QFETCH(QString, url);
    QFETCH(bool, offered);
    const Connector c = remote(QStringLiteral("Server"), url);
    QProcessEnvironment env;
    // Emptiness is enough to tell the cases apart, since a refused address leaves no arguments at
    // all.
    QCOMPARE(!ConnectorServers::overrides({c}, toolsFor({c}), env, catalogue()).isEmpty(), offered);
}

void TstConnectorServers::appsConnectorFirstAndSixteenUsers()
{
    const ConnectorServers::Catalogue cat = catalogue();
    QList<Connector> all;
    for (int i = 0; i < 20; ++i)
        all.append(remote(QStringLiteral("User %1").arg(i), QStringLiteral("https://u%1.example.com").arg(i)));
    Connector apps = remote(QStringLiteral("Apps"), QStringLiteral("https://apps.example.com"));
    // The apps connector is recognised by this id, not by its name. It goes in at position 5, so
    // coming out first cannot be due to input order.
    apps.id = cat.appsConnectorID;
    all.insert(5, apps);
    all.append(remote(QStringLiteral("apps"), QStringLiteral("https://shadow.example.com")));
    const QList<Connector> offered = ConnectorServers::connectorsForAgent(all, cat.appsConnectorID);
    // 22 connectors go in; 17 come out, the apps connector plus the first 16 users, User 0 to User
    // 15, in their given order.
    QCOMPARE(offered.size(), 17);
    QCOMPARE(offered.first().id, cat.appsConnectorID);
    QCOMPARE(offered.at(1).name, QStringLiteral("User 0"));
    QCOMPARE(offered.last().name, QStringLiteral("User 15"));
}

void TstConnectorServers::takenKeyIsLeftOut()
{
    const Connector first = remote(QStringLiteral("Notes"), QStringLiteral("https://a.example.com"), QStringLiteral("A"));
    // "Notes" and "notes" both give the key notes. The earlier connector keeps it, and the later
    // one must not leave its token in the environment either.
    const Connector second = remote(QStringLiteral("notes"), QStringLiteral("https://b.example.com"), QStringLiteral("B"));
    QProcessEnvironment env;
    const QStringList args = ConnectorServers::overrides({first, second}, toolsFor({first, second}), env, catalogue());
    QCOMPARE(serverKeys(args), QStringList{QStringLiteral("notes")});
    QVERIFY(args.contains(u"mcp_servers.notes.url=\"https://a.example.com\""));
    QVERIFY(!env.contains(ConnectorServers::tokenVariable(second.id)));
}

void TstConnectorServers::reservedSecretNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");
    // Proxy names appear in upper and lower case because both spellings are refused.
    for (const char* name : {"PATH", "HOME", "CODEX_HOME", "SSL_CERT_FILE", "HTTPS_PROXY", "http_proxy", "PYTHONPATH",
                             "NODE_OPTIONS", "BASH_ENV", "ENV", "LD_PRELOAD", "VIMSEL_TOKEN", "VIMSEL_PYLIB"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("an ordinary secret") << "NOTION_TOKEN" << true;
    // Starts with the reserved name ENV, so this row fails if ENV is ever matched as a prefix.
    QTest::newRow("environment-ish but not reserved") << "ENVIRONMENT_KEY" << true;
}

void TstConnectorServers::reservedSecretNames()
{
    QFETCH(QString, name);
    QFETCH(bool, offered);
    const Connector c = local(QStringLiteral("Local"), {{name, QStringLiteral("s3cret")}}, {name});
    QProcessEnvironment env;
    // Set beforehand to show that a connector cannot replace a value already there.
    env.insert(QStringLiteral("VIMSEL_TOKEN"), QStringLiteral("account"));
    const QStringList args = ConnectorServers::overrides({c}, toolsFor({c}), env, catalogue());
    QCOMPARE(!args.isEmpty(), offered);
    QCOMPARE(env.value(QStringLiteral("VIMSEL_TOKEN")), QStringLiteral("account"));
    // Checking the name alone would not do: in the VIMSEL_TOKEN row the variable exists with
    // "account", so the value has to be compared as well.
    QCOMPARE(env.contains(name) && env.value(name) == u"s3cret", offered);
}

void TstConnectorServers::secretsStayInTheEnvironment()
{
    // API_KEY is secret by its name, TOKEN by being listed, and MODE is neither, so only MODE may
    // appear with its value in the arguments.
    const Connector a = local(QStringLiteral("A"), {{"API_KEY", "one"}, {"MODE", "fast"}, {"TOKEN", "t"}}, {"TOKEN"});
    // Both b and c want API_KEY, which a has already set to "one". The different value "two" drops
    // b entirely, while c asks for the same value and stays.
    const Connector clash = local(QStringLiteral("B"), {{"API_KEY", "two"}}, {});
    const Connector same = local(QStringLiteral("C"), {{"API_KEY", "one"}}, {});
    QProcessEnvironment env;
    const QStringList args = ConnectorServers::overrides({a, clash, same}, toolsFor({a, clash, same}), env, catalogue());
    QCOMPARE(serverKeys(args), (QStringList{"a", "c"}));
    QVERIFY(args.contains(u"mcp_servers.a.command=\"/usr/bin/server\""));
    QVERIFY(args.contains(u"mcp_servers.a.args=[\"--stdio\",\"a\\\"b\"]"));
    QVERIFY(args.contains(u"mcp_servers.a.env.MODE=\"fast\""));
    QVERIFY(args.contains(u"mcp_servers.a.env_vars=[\"API_KEY\",\"TOKEN\"]"));
    const QString joined = args.join(u'\n');
    // The one-letter secret is searched with its quotes, since a bare t occurs all over the
    // arguments.
    QVERIFY(!joined.contains(u"one") && !joined.contains(u"\"t\"") && !joined.contains(u"two"));
    QCOMPARE(env.value(QStringLiteral("API_KEY")), QStringLiteral("one"));
    QCOMPARE(env.value(QStringLiteral("TOKEN")), QStringLiteral("t"));

    ConnectorServers::Catalogue refusing = catalogue();
    refusing.validate = [](const Connector&) { return std::optional<ConnectorServers::LocalCommand>(); };
    QProcessEnvironment untouched;
    QVERIFY(ConnectorServers::overrides({a}, toolsFor({a}), untouched, refusing).isEmpty());
    // Connector a carries secrets, so this fails if they are stored before validation has accepted
    // the command.
    QVERIFY(untouched.isEmpty());
}

void TstConnectorServers::everyValueParses()
{
    // A name that ends in a line feed is no bare key.
    Connector odd = local(QStringLiteral("Odd"),
                          {{QStringLiteral("WEIRD NAME"), QStringLiteral("x\x7Fy")},
                           {QStringLiteral("LINE\n"), QStringLiteral("z")}},
                          {});
    const Connector wiki = remote(QStringLiteral("Wiki"), QStringLiteral("https://w.example.com/a/b"));
    QHash<QUuid, QStringList> tools = toolsFor({odd, wiki});
    // Replaces the default tools for this id. The DEL character and the quote both need escaping
    // in a TOML basic string.
    tools.insert(odd.id, {QStringLiteral("del\x7Ftool"), QStringLiteral("quote\"tool")});
    QProcessEnvironment env;
    const QStringList args = ConnectorServers::overrides({odd, wiki}, tools, env, catalogue());
    QStringList values;
    // Arguments alternate between "-c" and a value, so the values sit at the odd positions.
    for (qsizetype i = 1; i < args.size(); i += 2)
        values.append(args.at(i));
    const auto parsed = test::parseToml(values);
    if (!parsed)
        VIMSEL_MISSING_PREREQUISITE("python3 with tomllib");
    // Each value is parsed by itself and must form a complete document; for one that does not, the
    // string in its place is printed beside it.
    for (qsizetype i = 0; i < values.size(); ++i)
        QVERIFY2(parsed->at(i).isObject(), qPrintable(values.at(i) + QStringLiteral(" -> ") + parsed->at(i).toString()));
    // Indexes count from the start, which works because odd is the first connector. 2 and 3 are
    // its env entries in QMap key order, LINE before WEIRD, and 4 is its tool list; a new override
    // ahead of them shifts all three.
    const auto odds = [&](qsizetype i) {
        return parsed->at(i).toObject().value(u"mcp_servers").toObject().value(u"odd").toObject();
    };
    QCOMPARE(odds(4).value(u"enabled_tools").toArray().at(0).toString(), QStringLiteral("del\x7Ftool"));
    QCOMPARE(odds(2).value(u"env").toObject().value(u"LINE\n").toString(), QStringLiteral("z"));
    QCOMPARE(odds(3).value(u"env").toObject().value(u"WEIRD NAME").toString(), QStringLiteral("x\x7Fy"));
}

QTEST_GUILESS_MAIN(TstConnectorServers)
#include "tst_connectorservers.moc"
