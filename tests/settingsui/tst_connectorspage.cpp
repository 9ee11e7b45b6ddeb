// The Connectors page's view-model over real settings files and a private
// keyring: servers by address and from the catalog, local commands with a
// test run of real small programs, and the connected apps.

#include "AwaitTask.h"
#include "FakeConnectedApps.h"
#include "FakeKeychain.h"
#include "KeyringDaemon.h"
#include "Prerequisite.h"
#include "StoreFixture.h"
#include "connectors/MCPStdioProbe.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "settingsui/CommandForm.h"
#include "settingsui/ConnectorsPageModel.h"
#include "store/Keychain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace vimsel;
using Kind = ConnectorCatalog::SignIn::Kind;

namespace {

// An MCP server over standard input and output with as many tools as its
// first argument says; with a second argument it writes its argv and
// environment there first.
const char* stubServer = "#!/usr/bin/python3\n"
                         "import json, os, sys\n"
                         "if len(sys.argv) > 2:\n"
                         "    json.dump({'argv': sys.argv[1:], 'env': dict(os.environ)}, open(sys.argv[2], 'w'))\n"
                         "count = int(sys.argv[1])\n"
                         "for line in sys.stdin:\n"
                         "    message = json.loads(line)\n"
                         "    if message.get('id') == 1:\n"
                         "        result = {'protocolVersion': '2025-06-18', 'capabilities': {}}\n"
                         "    elif message.get('id') == 2:\n"
                         "        result = {'tools': [{'name': 'tool_%d' % i, 'inputSchema': {'type': 'object'}}\n"
                         "                            for i in range(count)]}\n"
                         "    else:\n"
                         "        continue\n"
                         "    print(json.dumps({'jsonrpc': '2.0', 'id': message['id'], 'result': result}), flush=True)\n";

// Only the name and the way of signing in matter to most tests, so the address has a default. The
// detail becomes the name plus " docs", which catalogAccounts later finds at the start of the
// row's description: "Tracker docs. Get the token from the settings page."
ConnectorCatalog::App catalogApp(const QString& name, ConnectorCatalog::SignIn signIn,
                                 std::optional<QString> url = QStringLiteral("https://mcp.example.com/mcp"))
{
    ConnectorCatalog::App app;
    app.name = name;
    app.detail = name + QStringLiteral(" docs");
    app.url = std::move(url);
    app.signIn = std::move(signIn);
    return app;
}

// A connector as it would sit in settings, built without the page and without touching the
// keyring. Tests use it to fill the list up to the limit or to occupy a name. The default address
// differs from catalogApp's, so such a filler doesn't share an address with a catalog entry.
Connector remote(const QString& name, const QString& url = QStringLiteral("https://other.example.com/mcp"))
{
    Connector connector;
    connector.name = name;
    connector.url = url;
    return connector;
}

// The slug is what the page hands back from catalogMatches and connectedSlugs; the name is for
// show. Without categories, a search can only match the app by its texts.
ConnectedApps::App cloudApp(const QString& slug, const QString& name, QStringList categories = {})
{
    ConnectedApps::App app;
    app.slug = slug;
    app.name = name;
    app.description = name + QStringLiteral(" app");
    app.categories = std::move(categories);
    return app;
}

// Starts out active with no alias and no creation date. connectedAppsAndAccounts changes those
// fields on the copies that need them and relies on the blanks for the others.
ConnectedApps::Account account(const QString& id, const QString& slug, const QString& name)
{
    ConnectedApps::Account out;
    out.id = id;
    out.slug = slug;
    out.name = name;
    out.status = QStringLiteral("ACTIVE");
    return out;
}

// Alive and not a zombie.
bool running(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The kernel drops the entry once the process is gone and reaped, so a file that won't open
    // counts as not running.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The line reads like "4711 (sleep) S 1 ...". The program name in parentheses may itself hold
    // spaces or a ')', so the last ')' is searched for rather than the first, or the fields
    // counted.
    const qsizetype close = line.lastIndexOf(')');
    // Two past the ')' is the state letter: in "4711 (sleep) S" the ')' is at 11 and the S at 13.
    // A killed process that its parent has not collected still has an entry, with Z. An empty read
    // gives -1 for close and so counts as not running.
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

// A keyring that refuses one write, counted from 1.
class RefusingKeychain final : public test::FakeKeychain {
public:
    // Compared with the length of written after the new name is added, so 2 lets the first write
    // through and refuses the second.
    int refuse = 2;
    QStringList written;
    bool write(const QString& service, const QString& name, const QString& value, const QString& label) override
    {
        // Recorded before the refusal is decided, so written lists attempts and not stored items;
        // the refused name is in it as well.
        written.append(name);
        if (written.size() == refuse)
            return false;
        return FakeKeychain::write(service, name, value, label);
    }
};

// A browser sign-in that writes both items when let go.
class HeldSignIn final : public MCPAuth::SignIn {
public:
    // Runs first in signIn, before a failure is thrown or an item is written. A test uses it to
    // change the settings while the sign-in is under way.
    std::function<void()> during;
    // Stays set from one call to the next, so each sign-in fails until the test resets it.
    std::optional<MCPAuth::Failure> failure;
    // One entry per call, failed calls included. A sign-in without a client ID adds an empty
    // optional, not an empty string.
    QList<std::optional<QString>> clientIDs;

    // The arguments are taken by value because a coroutine's frame may outlive the caller's own
    // strings. The body has no await in it; a failure thrown here is kept in the task and comes
    // out where the task is awaited.
    QCoro::Task<> signIn(QUrl, QString key, std::optional<QString> clientID, std::optional<QString>,
                         std::stop_token) override
    {
        clientIDs.append(clientID);
        if (during)
            during();
        if (failure)
            throw *failure;
        // The static write takes the value first and the item name second, unlike the virtual one
        // in RefusingKeychain. The two names must match what Connector::keychainKey and
        // oauthItemName give, as the tests read the items back through those.
        Keychain::write(QStringLiteral("access"), key);
        Keychain::write(QStringLiteral("{}"), key + QStringLiteral(".oauth"));
        co_return;
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// test and each data row. The keyring, the stub server and the fakes last for the whole run, while
// the store and its files are new every time. A test that spoils something shared must therefore
// restore it or come last.
class TestConnectorsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void commandForm_data();
    void commandForm();
    void addresses_data();
    void addresses();
    void namesAreMadeUnique_data();
    void namesAreMadeUnique();
    void aTokenIsKeptTrimmedInTheKeyringOnly();
    void aCommandKeepsOnlyNamesInSettings();
    void aRefusedSecondWriteLeavesNothing();
    void removalLeavesNoItem();
    void theLimitHoldsEverySave();
    void connectBlocked_data();
    void connectBlocked();
    void catalogAccounts();
    void aLateSignInPastTheLimitLeavesNoItems();
    void aFailedSignInShowsItsText();
    void testRun_data();
    void testRun();
    void aTestRunGetsItsArgumentsVerbatimAndAScrubbedEnvironment();
    void aSilentCommandTimesOutAndLeavesNoGroup();
    void catalogMatches_data();
    void catalogMatches();
    void connectedAppsAndAccounts();
    // Last: the keyring stays locked.
    void aLockedKeyringSavesNothing();

private:
    // Builds the model over the current store and the two fakes. Settings a test wants in place
    // from the start are saved before this call.
    std::unique_ptr<ConnectorsPageModel> page(QList<ConnectorCatalog::App> catalog = {});
    void saveConnectors(const QList<Connector>& connectors);
    QByteArray settingsFile();

    // Members are destroyed in reverse order, so the keychain below goes before the daemon, and
    // the store before the fixture whose files it uses.
    test::KeyringDaemon m_daemon;
    std::unique_ptr<platform::SecretServiceKeychain> m_keychain;
    QTemporaryDir m_bin;
    // Path of the stub server inside m_bin. It is both the command most tests type in and the text
    // they expect back from settings and rows.
    QString m_server;
    std::unique_ptr<test::StoreFixture> m_fixture;
    std::unique_ptr<Store> m_store;
    test::FakeConnectedApps m_apps;
    HeldSignIn m_signIn;
    QList<QUrl> m_opened;
};

void TestConnectorsPage::initTestCase()
{
    if (!m_daemon.start())
        VIMSEL_MISSING_PREREQUISITE(qPrintable("no private keyring for this test: " + m_daemon.error()));
    // Made only after the daemon is up. install gets a bare pointer, so this member keeps
    // ownership and the object has to live as long as it is installed.
    m_keychain = std::make_unique<platform::SecretServiceKeychain>();
    Keychain::install(m_keychain.get());
    m_server = m_bin.filePath(QStringLiteral("stub-server"));
    QFile file(m_server);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stubServer);
    // Closing writes out the buffered script. It also has to come before the first run, since
    // Linux refuses to execute a file that is still open for writing.
    file.close();
    // The page starts the stub directly by its path, so it needs the execute bit; the script's
    // first line then picks the interpreter.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Gives each test and data row an empty settings folder. The fakes are members that live on
// between tests, so what an earlier test put in them is cleared here one by one.
void TestConnectorsPage::init()
{
    m_fixture = std::make_unique<test::StoreFixture>();
    m_store = m_fixture->open();
    m_apps.apps.clear();
    m_apps.catalogOnRefresh.clear();
    m_apps.connected.clear();
    m_apps.connects.clear();
    // Drops the hook, the failure and the recorded client IDs together. A leftover hook would save
    // its sixteen connectors into the next test's store.
    m_signIn = {};
    m_opened.clear();
}

void TestConnectorsPage::cleanup()
{
    // aRefusedSecondWriteLeavesNothing installs a keychain that lives on its own stack, and a
    // failed check returns before its last line. The shared keyring is put back first so that the
    // removals below go to the right place.
    Keychain::install(m_keychain.get());
    // The settings vanish with the fixture, but the daemon's keyring is shared by the whole run,
    // so the items of every connector still saved are deleted by hand. This needs the store, hence
    // the order.
    for (const Connector& connector : m_store->settings().connectors)
        connector.removeSecrets();
    // The store goes before the fixture that holds its files.
    m_store.reset();
    m_fixture.reset();
}

std::unique_ptr<ConnectorsPageModel> TestConnectorsPage::page(QList<ConnectorCatalog::App> catalog)
{
    ConnectorsPageModel::Inputs in;
    in.store = m_store.get();
    // The model gets plain pointers to the store and the fakes and owns none of them. Tests keep
    // the model in a local variable, so it is gone before cleanup drops the store.
    in.apps = &m_apps;
    in.signIn = &m_signIn;
    // Notes the address and reports success, so no real browser starts during a test and the page
    // goes on as if one had.
    in.openUrl = [this](const QUrl& url) {
        m_opened.append(url);
        return true;
    };
    // With no catalog given, the field keeps the default that Inputs came with. An empty list
    // can't be asked for through this helper.
    if (!catalog.isEmpty())
        in.catalog = std::move(catalog);
    return std::make_unique<ConnectorsPageModel>(std::move(in));
}

// Changes the settings without going through the page, as another part of the program would. It
// starts from the current settings so that only the connector list is replaced, and it replaces
// that list as a whole.
void TestConnectorsPage::saveConnectors(const QList<Connector>& connectors)
{
    Settings settings = m_store->settings();
    settings.connectors = connectors;
    m_store->setSettings(settings);
}

// Saves and flushes before reading. Most callers check that a secret is not in the file, and such
// a check would pass for nothing on a file that had not been written yet.
QByteArray TestConnectorsPage::settingsFile()
{
    m_store->saveSettings();
    m_store->flush();
    return m_fixture->read(QStringLiteral("settings.json"));
}

// A row expects either an error text or a form. In error rows the three form columns are only
// filler, as commandForm returns before it looks at them.
void TestConnectorsPage::commandForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QStringList>("formArguments");
    QTest::addColumn<QVariantMap>("formEnvironment");

    // The text ends in a line break, and the empty piece after it is not counted: this is exactly
    // 64 arguments, and adding "b" makes 65.
    const QString lines64 = QStringLiteral("a\n").repeated(64);
    // The same variable 64 times over. It passes and leaves a single entry, while one more line is
    // refused although only two different names are present: the limit counts lines, not names.
    const QString pairs64 = QStringLiteral("A=1\n").repeated(64);
    // Empty lines vanish, the one holding just a carriage return too, but the two spaces before
    // --root stay because an argument is passed on as typed. The name, by contrast, is trimmed.
    QTest::newRow("blank lines, spaces kept") << " Files " << " npx -y x " << "\n  --root\n\n\r\n/tmp\n" << ""
                                               << "" << "Files" << QStringList{"  --root", "/tmp"} << QVariantMap{};
    QTest::newRow("64 arguments") << "" << "x" << lines64 << "" << "" << "Local command" << QStringList(64, "a")
                                  << QVariantMap{};
    QTest::newRow("65 arguments") << "" << "x" << lines64 + "b" << "" << "Use no more than 64 arguments." << ""
                                  << QStringList{} << QVariantMap{};
    QTest::newRow("64 variables") << "" << "x" << "" << pairs64 << "" << "Local command" << QStringList{}
                                  << QVariantMap{{"A", "1"}};
    QTest::newRow("65 variables") << "" << "x" << "" << pairs64 + "B=2"
                                  << "Use no more than 64 environment variables." << "" << QStringList{}
                                  << QVariantMap{};
    // Only the first '=' splits. " a = b=c " gives the name "a", trimmed, and the value " b=c ",
    // with its spaces and its second '='. "D=" is a variable with an empty value, not an error.
    QTest::newRow("a=b=c, spaces") << "" << "x" << "" << " a = b=c \nD=" << "" << "Local command" << QStringList{}
                                   << QVariantMap{{"a", " b=c "}, {"D", ""}};
    // Two lines for one name are no error; they end as one entry with the value 2.
    QTest::newRow("repeats keep the later") << "" << "x" << "" << "A=1\nA=2" << "" << "Local command"
                                            << QStringList{} << QVariantMap{{"A", "2"}};
    // An empty line is skipped, as the break at the end of the 64 lines shows, but a line of
    // spaces counts as an entry without '=' and is refused.
    QTest::newRow("spaces only") << "" << "x" << "" << "   " << "Write each environment variable as NAME=value."
                                 << "" << QStringList{} << QVariantMap{};
    // The name is judged after trimming, so a lone space before '=' is no name.
    QTest::newRow("no name") << "" << "x" << "" << " =1" << "Write each environment variable as NAME=value." << ""
                             << QStringList{} << QVariantMap{};
    QTest::newRow("no command") << "n" << " \n " << "" << "" << "Enter a command to run." << "" << QStringList{}
                                << QVariantMap{};
    // A name that is too long is cut to 120 characters without an error.
    QTest::newRow("200 characters") << QString(200, u'n') << "x" << "" << "" << "" << QString(120, u'n')
                                    << QStringList{} << QVariantMap{};
}

void TestConnectorsPage::commandForm()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(QString, arguments);
    QFETCH(QString, environment);
    QFETCH(QString, error);
    const auto read = CommandForm::read(name, command, arguments, environment);
    if (!error.isEmpty()) {
        // Checked before std::get, which would throw on the other alternative and hide which case
        // came back.
        QVERIFY(std::holds_alternative<CommandForm::Error>(read));
        QCOMPARE(CommandForm::message(std::get<CommandForm::Error>(read)), error);
        return;
    }
    QVERIFY(std::holds_alternative<CommandForm>(read));
    const CommandForm& form = std::get<CommandForm>(read);
    QTEST(form.name, "formName");
    // Has no column of its own: whatever the row typed is expected back trimmed, as in " npx -y x
    // " becoming "npx -y x".
    QCOMPARE(form.command, command.trimmed());
    QTEST(form.arguments, "formArguments");
    // QTEST compares with a column of the same type, so the form's string map is copied into a
    // QVariantMap first.
    QVariantMap variables;
    for (auto it = form.environment.cbegin(); it != form.environment.cend(); ++it)
        variables.insert(it.key(), it.value());
    QTEST(variables, "formEnvironment");
}

void TestConnectorsPage::addresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    // The scheme is accepted in any case, and the address is saved as typed: addresses compares it
    // with the trimmed input, capitals included.
    QTest::newRow("capital HTTPS") << "HTTPS://mcp.example.com/mcp" << true;
    QTest::newRow("spaces around") << "  https://mcp.example.com/mcp \n" << true;
    QTest::newRow("http") << "http://mcp.example.com/mcp" << false;
    QTest::newRow("user and password") << "https://user:pw@mcp.example.com/mcp" << false;
    QTest::newRow("fragment") << "https://mcp.example.com/mcp#x" << false;
    QTest::newRow("no host") << "https:///mcp" << false;
}

void TestConnectorsPage::addresses()
{
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    auto model = page();
    model->setProperty("name", QStringLiteral(" Notes "));
    model->setProperty("url", url);
    model->addServer();
    // A refused address leaves the text and an unchanged list; an accepted one leaves no text and
    // one connector. Both are checked for every row, so a save with an error beside it would fail.
    QCOMPARE(model->problem(), accepted ? QString() : QStringLiteral("Enter a valid HTTPS MCP server URL."));
    QCOMPARE(m_store->settings().connectors.size(), accepted ? 1 : 0);
    if (!accepted)
        return;
    const Connector saved = m_store->settings().connectors.constFirst();
    QCOMPARE(saved.url, url.trimmed());
    // The typed " Notes " is trimmed and joined with the label, which is "Work" on a fresh page.
    QCOMPARE(saved.name, QStringLiteral("Notes Work"));
    QVERIFY(saved.enabled);
    // No token was typed, so there must be nothing to resolve either, not even an empty string.
    QVERIFY(!saved.resolvedToken());
    // A successful save empties the fields for the next server, and the label goes back to "Work"
    // instead of becoming blank.
    QCOMPARE(model->property("name").toString(), QString());
    QCOMPARE(model->property("url").toString(), QString());
    QCOMPARE(model->property("label").toString(), QStringLiteral("Work"));
}

void TestConnectorsPage::namesAreMadeUnique_data()
{
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Notion Work 2") << QStringList{"Notion Work"} << "Work" << "Notion Work 2";
    // The number counts up until a name is free: "Notion Work" and "Notion Work 2" are taken, so 3
    // is next.
    QTest::newRow("Notion Work 3") << QStringList{"Notion Work", "Notion Work 2"} << "Work" << "Notion Work 3";
    // A saved name clashes even if it differs in case and has a hyphen for the space. The new name
    // keeps its own spelling and only gains the number.
    QTest::newRow("notion-work") << QStringList{"notion-work"} << "Work" << "Notion Work 2";
    // A label of spaces counts as none, so the name stands alone without a trailing space.
    QTest::newRow("blank label") << QStringList{} << "   " << "Notion";
}

void TestConnectorsPage::namesAreMadeUnique()
{
    QFETCH(QStringList, saved);
    QFETCH(QString, label);
    QList<Connector> connectors;
    for (const QString& name : saved)
        connectors.append(remote(name));
    saveConnectors(connectors);
    auto model = page();
    model->setProperty("name", QStringLiteral("Notion"));
    model->setProperty("label", label);
    // The address differs from that of the saved connectors, so the name alone causes the clash.
    model->setProperty("url", QStringLiteral("https://mcp.notion.example/mcp"));
    model->addServer();
    // New connectors are appended, so the last one is the one just added.
    QTEST(m_store->settings().connectors.constLast().name, "expected");
}

void TestConnectorsPage::aTokenIsKeptTrimmedInTheKeyringOnly()
{
    auto model = page();
    model->setProperty("name", QStringLiteral("Notes"));
    model->setProperty("url", QStringLiteral("https://mcp.example.com/mcp"));
    model->setProperty("token", QStringLiteral("  secret-token-1\n"));
    model->addServer();
    QCOMPARE(model->problem(), QString());
    const Connector saved = m_store->settings().connectors.constFirst();
    // Asks the daemon directly instead of going through Keychain, so this sees the bytes really
    // stored: the typed spaces and line break are gone.
    QCOMPARE(m_daemon.storedSecret(QString::fromLatin1(Keychain::service), saved.keychainKey()),
             QByteArray("secret-token-1"));
    QCOMPARE(saved.resolvedToken(), QStringLiteral("secret-token-1"));
    QVERIFY(!settingsFile().contains("secret-token-1"));
    QCOMPARE(model->property("token").toString(), QString());
    // The row says only that there is a credential; the list is read afresh from the model after
    // the save.
    QVERIFY(model->connectorRows().constFirst().toMap().value("credentials").toBool());
}

void TestConnectorsPage::aCommandKeepsOnlyNamesInSettings()
{
    auto model = page();
    model->setCommandName(QStringLiteral("Database"));
    model->setCommand(m_server);
    model->setCommandArguments(QStringLiteral("3"));
    // Three variables, and PORT is hardly a secret. All three values must still end up in the
    // keyring, with only the names in settings.
    model->setCommandEnvironment(QStringLiteral("GITHUB_TOKEN=ghp_value1\nDB_PASS=hunter2-value\nPORT=5432"));
    model->addCommand();
    QCOMPARE(model->commandMessage(), QStringLiteral("Command added off. Turn it on when you want Vimsel to use it."));
    QVERIFY(model->commandSucceeded());
    QCOMPARE(model->commandEnvironment(), QString());
    QCOMPARE(model->command(), QString());
    // Saving and testing share one result, so a successful save makes the button read "Test again"
    // although nothing was tested. It is disabled all the same, because the command field is now
    // empty.
    QCOMPARE(model->testLabel(), QStringLiteral("Test again"));
    QVERIFY(!model->canTest());

    const Connector saved = m_store->settings().connectors.constFirst();
    // A server added by address starts enabled; a command starts disabled until the user turns it
    // on.
    QVERIFY(!saved.enabled);
    QCOMPARE(saved.command, m_server);
    QStringList names = saved.environmentNames();
    // Sorted here because the order of the names is not part of what is promised.
    names.sort();
    QCOMPARE(names, (QStringList{"DB_PASS", "GITHUB_TOKEN", "PORT"}));
    const QByteArray file = settingsFile();
    for (const char* value : {"ghp_value1", "hunter2-value", "5432"})
        QVERIFY2(!file.contains(value), value);
    // The names must be in the file. Without this check, the absence of the values could just mean
    // that the environment was not saved at all.
    QVERIFY(file.contains("GITHUB_TOKEN") && file.contains("DB_PASS") && file.contains("PORT"));
    // The settings hold no values, so a full map here shows that each one was found again in the
    // keyring by its name.
    QCOMPARE(saved.resolvedEnvironment(),
             (QMap<QString, QString>{{"GITHUB_TOKEN", "ghp_value1"}, {"DB_PASS", "hunter2-value"}, {"PORT", "5432"}}));
    const QVariantMap row = model->connectorRows().constFirst().toMap();
    QCOMPARE(row.value("badge").toString(), QStringLiteral("This computer"));
    QCOMPARE(row.value("detail").toString(), m_server);
    QVERIFY(!row.value("enabled").toBool());
}

void TestConnectorsPage::aLockedKeyringSavesNothing()
{
    QVERIFY(m_daemon.lockDefaultCollection());
    // The collection was locked on the daemon's side, so the change is announced here before the
    // page makes its first write.
    Keychain::keyringChanged();
    auto model = page();
    model->setCommandName(QStringLiteral("Database"));
    model->setCommand(m_server);
    model->setCommandEnvironment(QStringLiteral("DB_PASS=hunter2-value"));
    model->addCommand();
    QCOMPARE(model->commandMessage(),
             QStringLiteral("Vimsel couldn't save a secret environment value in the keyring."));
    QVERIFY(!model->commandSucceeded());
    // After a failed save the fields keep what was typed, so the user can try again without
    // entering the secret a second time. The token below is kept for the same reason.
    QCOMPARE(model->commandEnvironment(), QStringLiteral("DB_PASS=hunter2-value"));

    model->setProperty("name", QStringLiteral("Notes"));
    model->setProperty("url", QStringLiteral("https://mcp.example.com/mcp"));
    model->setProperty("token", QStringLiteral("secret-token-2"));
    model->addServer();
    QCOMPARE(model->problem(), QStringLiteral("Vimsel couldn't save this token in the keyring."));
    QCOMPARE(model->property("token").toString(), QStringLiteral("secret-token-2"));
    // Covers both attempts: neither the command nor the server may be saved without its secret.
    QVERIFY(m_store->settings().connectors.isEmpty());
    QVERIFY(!settingsFile().contains("hunter2"));
}

void TestConnectorsPage::aRefusedSecondWriteLeavesNothing()
{
    // Lives on the stack of this test, so it may stay installed only until the test ends.
    RefusingKeychain keychain;
    Keychain::install(&keychain);
    auto model = page();
    model->setCommandName(QStringLiteral("Database"));
    model->setCommand(m_server);
    // Typed out of order on purpose. The values are written by name, so A_TOKEN is stored, B_TOKEN
    // is refused and C is not tried, which is why two names are recorded below and not three.
    model->setCommandEnvironment(QStringLiteral("B_TOKEN=second-value\nA_TOKEN=first-value\nC=3"));
    model->addCommand();
    QCOMPARE(model->commandMessage(),
             QStringLiteral("Vimsel couldn't save a secret environment value in the keyring."));
    QVERIFY(m_store->settings().connectors.isEmpty());
    // In name order, and the one written before the refusal is gone again.
    QCOMPARE(keychain.written.size(), 2);
    QVERIFY(keychain.written[0].endsWith(u".environment.A_TOKEN"));
    QVERIFY(keychain.written[1].endsWith(u".environment.B_TOKEN"));
    // Neither name may have an item: A_TOKEN was stored and taken back, B_TOKEN was never stored.
    for (const QString& name : std::as_const(keychain.written))
        QVERIFY(!keychain.item(QString::fromLatin1(Keychain::service), name));
    Keychain::install(m_keychain.get());
}

void TestConnectorsPage::removalLeavesNoItem()
{
    auto model = page();
    model->setProperty("name", QStringLiteral("Notes"));
    model->setProperty("url", QStringLiteral("https://mcp.example.com/mcp"));
    model->setProperty("token", QStringLiteral("secret-token-3"));
    model->addServer();
    model->setCommandName(QStringLiteral("Database"));
    model->setCommand(m_server);
    model->setCommandEnvironment(QStringLiteral("DB_PASS=hunter3-value"));
    model->addCommand();
    // A copy taken before the removals. The loop changes the list in the store while it runs, and
    // the item names are still needed once the connectors are gone.
    const QList<Connector> saved = m_store->settings().connectors;
    QCOMPARE(saved.size(), 2);
    for (const Connector& connector : saved)
        model->removeConnector(connector.id.toString(QUuid::WithoutBraces));
    QVERIFY(m_store->settings().connectors.isEmpty());
    const QString service = QString::fromLatin1(Keychain::service);
    // Asks the daemon for items under this name; an empty list means there is none. The server was
    // added first, so saved[0] has the token and saved[1] the environment value.
    QVERIFY(m_daemon.labels(service, saved[0].keychainKey()).isEmpty());
    QVERIFY(m_daemon.labels(service, saved[1].environmentItemName(QStringLiteral("DB_PASS"))).isEmpty());
    QVERIFY(model->connectorRows().isEmpty());
}

// Tries all three ways to add a connector on a full list: by address, as a command and from the
// catalog. None may get past the limit.
void TestConnectorsPage::theLimitHoldsEverySave()
{
    QList<Connector> full;
    for (int i = 0; i < ConnectorsPageModel::maxConnectors; ++i)
        full.append(remote(QStringLiteral("Server %1").arg(i)));
    saveConnectors(full);
    auto model = page({catalogApp(QStringLiteral("Open"), ConnectorCatalog::SignIn::none())});
    QCOMPARE(model->connectedTitle(), QStringLiteral("Connected \u00b7 16 of 16"));
    model->setProperty("name", QStringLiteral("Notes"));
    // An address that would normally be refused with a text. On a full page addServer returns
    // without one, which shows that the limit is looked at before the address.
    model->setProperty("url", QStringLiteral("http://bad"));
    QVERIFY(!model->canAddServer());
    model->addServer();
    QCOMPARE(model->problem(), QString());
    model->setCommandName(QStringLiteral("Database"));
    model->setCommand(m_server);
    QVERIFY(!model->canAddCommand());
    model->addCommand();
    model->connectCatalogApp(QStringLiteral("Open"));
    // Checked once after all three attempts, so any one of them getting through would show.
    QCOMPARE(m_store->settings().connectors.size(), ConnectorsPageModel::maxConnectors);
}

void TestConnectorsPage::connectBlocked_data()
{
    // The kind travels as a number and is turned back into the enum in connectBlocked.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("clientID");
    QTest::addColumn<QString>("clientSecret");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("note");
    QTest::newRow("browser") << int(Kind::browser) << "" << "" << "" << false << false << false;
    QTest::newRow("none") << int(Kind::none) << "" << "" << "" << false << false << false;
    QTest::newRow("token of spaces") << int(Kind::token) << "  \n" << "" << "" << false << true << false;
    QTest::newRow("token") << int(Kind::token) << " t " << "" << "" << false << false << false;
    // Signing in with one's own client needs both the ID and the secret. With either missing, the
    // button is blocked and a note explains why.
    QTest::newRow("client ID only") << int(Kind::browserClient) << "" << "id" << "" << false << true << true;
    QTest::newRow("client of spaces") << int(Kind::browserClient) << "" << " " << " " << false << true << true;
    QTest::newRow("client") << int(Kind::browserClient) << "" << "id" << "secret" << false << false << false;
    // Both fields are blank here too, yet there is no note: on a full page, filling them in would
    // not help, so the limit takes precedence.
    QTest::newRow("client, full") << int(Kind::browserClient) << "" << "" << "" << true << true << false;
    // Blocked even with room left and nothing to fill in, and without a note about a client.
    QTest::newRow("generated address") << int(Kind::generatedURL) << "" << "" << "" << false << true << false;
    QTest::newRow("browser, full") << int(Kind::browser) << "" << "" << "" << true << true << false;
}

void TestConnectorsPage::connectBlocked()
{
    QFETCH(int, kind);
    QFETCH(QString, token);
    QFETCH(QString, clientID);
    QFETCH(QString, clientSecret);
    QFETCH(bool, full);
    QFETCH(bool, blocked);
    QFETCH(bool, note);
    if (full) {
        QList<Connector> connectors;
        for (int i = 0; i < ConnectorsPageModel::maxConnectors; ++i)
            connectors.append(remote(QStringLiteral("Server %1").arg(i)));
        saveConnectors(connectors);
    }
    // Each kind gets the same two texts, whether it uses them or not, so one line serves all rows.
    ConnectorCatalog::SignIn signIn{Kind(kind), QStringLiteral("the console"), QStringLiteral("https://setup")};
    const ConnectorCatalog::App app = catalogApp(QStringLiteral("Docs"), signIn);
    auto model = page({app});
    // All three fields are set for every kind. A blank token must not block a browser sign-in, so
    // each kind may look only at the fields it needs.
    model->setCatalogToken(app.name, token);
    model->setClientID(app.name, clientID);
    model->setClientSecret(app.name, clientSecret);
    QCOMPARE(model->connectBlocked(app), blocked);
    // The catalog has one app, so the first row of the first group is that app. Its blocked flag
    // must agree with connectBlocked, since the button follows the row.
    const QVariantMap row = model->catalogGroups().constFirst().toMap().value("rows").toList().constFirst().toMap();
    QCOMPARE(row.value("blocked").toBool(), blocked);
    QCOMPARE(row.value("clientNote").toBool(), note);
}

void TestConnectorsPage::catalogAccounts()
{
    const ConnectorCatalog::App open = catalogApp(QStringLiteral("Notion"), ConnectorCatalog::SignIn::none());
    // Given an address of its own, because Notion already has the default one.
    const ConnectorCatalog::App pasted = catalogApp(QStringLiteral("Tracker"), ConnectorCatalog::SignIn::token(
                                                        QStringLiteral("the settings page")),
                                                    QStringLiteral("https://tracker.example.com/mcp"));
    auto model = page({open, pasted});
    // Asks the model for the groups anew on every call, so each check sees the state after the
    // step before it. An unknown name gives an empty map whose values read as empty strings, so
    // the button text is checked before the empty badge.
    const auto rowOf = [&model](const QString& name) {
        for (const QVariant& group : model->catalogGroups()) {
            for (const QVariant& row : group.toMap().value("rows").toList()) {
                if (row.toMap().value("name") == name)
                    return row.toMap();
            }
        }
        return QVariantMap();
    };
    QCOMPARE(rowOf("Notion").value("button").toString(), QStringLiteral("Connect"));
    QCOMPARE(rowOf("Notion").value("badge").toString(), QString());
    QCOMPARE(rowOf("Tracker").value("description").toString(),
             QStringLiteral("Tracker docs. Get the token from the settings page."));
    model->connectCatalogApp(QStringLiteral("Notion"));
    QCOMPARE(m_store->settings().connectors.constLast().name, QStringLiteral("Notion Work"));
    QCOMPARE(rowOf("Notion").value("badge").toString(), QStringLiteral("1 account"));
    QCOMPARE(rowOf("Notion").value("button").toString(), QStringLiteral("Add account"));
    // With one account saved, the row suggests the next label, "Personal", in place of "Work".
    QCOMPARE(rowOf("Notion").value("label").toString(), QStringLiteral("Personal"));
    // Puts "Work" back to force a clash with the first account; the new one then becomes "Notion
    // Work 2".
    model->setCatalogLabel(QStringLiteral("Notion"), QStringLiteral("Work"));
    model->connectCatalogApp(QStringLiteral("Notion"));
    QCOMPARE(m_store->settings().connectors.constLast().name, QStringLiteral("Notion Work 2"));
    QCOMPARE(rowOf("Notion").value("badge").toString(), QStringLiteral("2 accounts"));
    // An empty label gives the bare app name, which is still free because the other two carry a
    // label.
    model->setCatalogLabel(QStringLiteral("Notion"), QString());
    model->connectCatalogApp(QStringLiteral("Notion"));
    QCOMPARE(m_store->settings().connectors.constLast().name, QStringLiteral("Notion"));
    // The oldest account, saved as "Notion Work". The row splits that name into title and badge
    // and shows the address without its scheme.
    const QVariantMap first = model->connectorRows().constFirst().toMap();
    // The two invisible characters isolate the name's text direction, so that a right-to-left name
    // can't reorder the words around it.
    QCOMPARE(first.value("title").toString(), QStringLiteral("\u2068Notion\u2069"));
    QCOMPARE(first.value("badge").toString(), QStringLiteral("Work"));
    QCOMPARE(first.value("detail").toString(), QStringLiteral("mcp.example.com/mcp"));

    model->setCatalogToken(QStringLiteral("Tracker"), QStringLiteral("  tracker-token\n"));
    model->connectCatalogApp(QStringLiteral("Tracker"));
    const Connector tracker = m_store->settings().connectors.constLast();
    QCOMPARE(tracker.name, QStringLiteral("Tracker Work"));
    QCOMPARE(Keychain::read(tracker.keychainKey()), QStringLiteral("tracker-token"));
    // Like the field for a server added by address, the row's token field is emptied once the
    // token is in the keyring.
    QCOMPARE(rowOf("Tracker").value("token").toString(), QString());
    QVERIFY(!settingsFile().contains("tracker-token"));
}

void TestConnectorsPage::aLateSignInPastTheLimitLeavesNoItems()
{
    // A browser sign-in takes time, so the limit has to hold at its end as well as at its start.
    const ConnectorCatalog::App app = catalogApp(QStringLiteral("Docs"), ConnectorCatalog::SignIn::browser());
    auto model = page({app});
    QList<Connector> fifteen;
    for (int i = 0; i < ConnectorsPageModel::maxConnectors - 1; ++i)
        fifteen.append(remote(QStringLiteral("Server %1").arg(i)));
    // One place is free when the sign-in begins, so it isn't refused at the outset.
    saveConnectors(fifteen);
    // The sixteenth is saved elsewhere while the browser is open.
    m_signIn.during = [this, fifteen] {
        // Runs inside the fake sign-in, before it writes its two items. When the page gets control
        // back, the list is full and the items already exist.
        QList<Connector> full = fifteen;
        full.append(remote(QStringLiteral("Late")));
        saveConnectors(full);
    };
    // Built by hand rather than through connectCatalogApp, so that the test knows which item names
    // to look for afterwards.
    Connector connector = remote(QStringLiteral("Docs Work"), *app.url);
    model->setProperty("view", QStringLiteral("mcp"));
    test::awaitTask(model->signIn(app, connector, QUrl(*app.url)));
    QCOMPARE(m_store->settings().connectors.size(), ConnectorsPageModel::maxConnectors);
    // The fake did write both items, so their absence shows that the page deleted them again. They
    // are looked up both through Keychain and in the daemon itself.
    QVERIFY(!Keychain::read(connector.keychainKey()));
    QVERIFY(!Keychain::read(connector.oauthItemName()));
    const QString service = QString::fromLatin1(Keychain::service);
    QVERIFY(m_daemon.labels(service, connector.keychainKey()).isEmpty());
    QVERIFY(m_daemon.labels(service, connector.oauthItemName()).isEmpty());
    QCOMPARE(model->problem(), QString());
}

void TestConnectorsPage::aFailedSignInShowsItsText()
{
    const ConnectorCatalog::App app =
        catalogApp(QStringLiteral("Docs"), ConnectorCatalog::SignIn::browserClient(QStringLiteral("Make a client")));
    auto model = page({app});
    model->setClientID(app.name, QStringLiteral(" client-1 "));
    model->setClientSecret(app.name, QStringLiteral("client-secret-1"));
    m_signIn.failure = MCPAuth::Failure::timedOut();
    model->connectCatalogApp(app.name);
    // The call only starts the sign-in, so the end is awaited before the text is read.
    QTRY_VERIFY_WITH_TIMEOUT(!model->isConnecting(app.name), 20000);
    QCOMPARE(model->problem(), QStringLiteral("Couldn't connect \u2068Docs\u2069: Sign-in timed out."));
    // The client ID goes out trimmed although it was typed with spaces.
    QCOMPARE(m_signIn.clientIDs, (QList<std::optional<QString>>{QStringLiteral("client-1")}));
    QVERIFY(m_store->settings().connectors.isEmpty());

    // The second try enters nothing again. It can only go ahead because the failure left the
    // client ID and secret in their fields: a missing secret would block it.
    m_signIn.failure.reset();
    model->connectCatalogApp(app.name);
    QTRY_COMPARE_WITH_TIMEOUT(m_store->settings().connectors.size(), 1, 20000);
    const Connector saved = m_store->settings().connectors.constFirst();
    QCOMPARE(saved.name, QStringLiteral("Docs Work"));
    QCOMPARE(Keychain::read(saved.keychainKey()), QStringLiteral("access"));
    QVERIFY(Keychain::read(saved.oauthItemName()));
    // The secret went into the OAuth record; the page keeps no copy.
    const QVariantMap row = model->catalogGroups().constFirst().toMap().value("rows").toList().constFirst().toMap();
    QCOMPARE(row.value("clientSecret").toString(), QString());
    // The ID is no secret and stays as typed, spaces included; trimming applies to what is sent,
    // not to the field.
    QCOMPARE(row.value("clientID").toString(), QStringLiteral(" client-1 "));
}

void TestConnectorsPage::testRun_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("success");
    // "stub" stands for the path of the stub server and is replaced in testRun. The three counts
    // cover the singular and plural wording; no tools at all is still a success.
    QTest::newRow("0 tools") << "stub" << "0" << "MCP responded with 0 tools. The test server was stopped." << true;
    QTest::newRow("1 tool") << "stub" << "1" << "MCP responded with 1 tool. The test server was stopped." << true;
    QTest::newRow("3 tools") << "stub" << "3" << "MCP responded with 3 tools. The test server was stopped." << true;
    // The line break separates two arguments, "-c" and "exit 0". Leaving cleanly without an answer
    // is a failure as well, only with a different text from a bad exit code.
    QTest::newRow("exit 0") << "/bin/sh" << "-c\nexit 0"
                            << "Test failed: The command stopped before returning its tools." << false;
    QTest::newRow("exit 1") << "/bin/sh" << "-c\nexit 1" << "Test failed: The command exited during the MCP test."
                            << false;
    // The whole field is the name of one program, so "npx -y x" is looked up with its blanks and
    // not found. The expected text comes from the catalog, so it follows any change of wording
    // there.
    QTest::newRow("blanks are no split") << "npx -y x" << ""
                                         << ConnectorCatalog::description(
                                                ConnectorCatalog::LocalCommandError::commandNotFound)
                                         << false;
}

void TestConnectorsPage::testRun()
{
    QFETCH(QString, command);
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    QFETCH(bool, success);
    auto model = page();
    model->setCommand(command == u"stub" ? m_server : command);
    model->setCommandArguments(arguments);
    QVERIFY(model->canTest());
    QVERIFY(!model->canAddCommand()); // no name yet
    model->testCommand();
    // Only checked if the test is still going, as a command that can't be found may have failed by
    // now. While one runs, a second can't be started.
    if (model->testingCommand()) {
        QVERIFY(!model->canTest());
        QCOMPARE(model->testLabel(), QStringLiteral("Testing…"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!model->testingCommand(), 15000);
    QCOMPARE(model->commandMessage(), message);
    QCOMPARE(model->commandSucceeded(), success);
    QCOMPARE(model->testLabel(), success ? QStringLiteral("Test again") : QStringLiteral("Test"));
    // A test run saves nothing, even when it succeeds.
    QVERIFY(m_store->settings().connectors.isEmpty());
    // A single added space is an edit. The old result no longer describes what is in the fields,
    // so it goes, and "Test again" falls back to "Test".
    model->setCommandArguments(arguments + u' ');
    QVERIFY(!model->hasCommandResult());
    QCOMPARE(model->testLabel(), QStringLiteral("Test"));
}

void TestConnectorsPage::aTestRunGetsItsArgumentsVerbatimAndAScrubbedEnvironment()
{
    QTemporaryDir folder;
    // Passed as the stub's second argument, which makes it write down its arguments and
    // environment before it answers.
    const QString record = folder.filePath(QStringLiteral("argv.json"));
    auto model = page();
    model->setCommand(m_server);
    // One argument per line, each with something a shell would expand or act on. They must arrive
    // unchanged, which shows that no shell stands between the page and the program.
    model->setCommandArguments(QStringList{"2", record, "$(touch x)", ";", "*", "~", "$HOME"}.join(u'\n'));
    model->setCommandEnvironment(QStringLiteral("API_TOKEN=form-value"));
    model->testCommand();
    QTRY_VERIFY_WITH_TIMEOUT(!model->testingCommand(), 15000);
    QCOMPARE(model->commandMessage(), QStringLiteral("MCP responded with 2 tools. The test server was stopped."));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject seen = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(seen.value("argv").toArray().toVariantList(),
             (QVariantList{"2", record, "$(touch x)", ";", "*", "~", "$HOME"}));
    const QJsonObject environment = seen.value("env").toObject();
    QCOMPARE(environment.value("API_TOKEN").toString(), QStringLiteral("form-value"));
    // Makes sure this process has the variable; otherwise its absence from the child's environment
    // would prove nothing.
    QVERIFY(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    QVERIFY(!environment.contains("DBUS_SESSION_BUS_ADDRESS"));
    // The environment is cut down, not emptied: ordinary variables still come through beside those
    // from the form.
    QVERIFY(environment.contains("HOME"));
    // The file that "$(touch x)" would have made if it had been run as a command.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
}

void TestConnectorsPage::aSilentCommandTimesOutAndLeavesNoGroup()
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    auto model = page();
    model->setCommand(QStringLiteral("/bin/sh"));
    // The shell starts a sleep in the background, notes its process number and waits. It never
    // answers, and the sleep is a process of its own that would live on if only the shell were
    // stopped.
    model->setCommandArguments(QStringLiteral("-c\nsleep 60 & echo $! > '%1'; wait").arg(pidFile));
    model->testCommand();
    QTRY_VERIFY_WITH_TIMEOUT(!model->testingCommand(), 15000);
    QCOMPARE(model->commandMessage(), QStringLiteral("Test failed: The command did not answer in time."));
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t sleeper = pid_t(file.readAll().trimmed().toInt());
    // toInt gives 0 for an empty or garbled file, and running(0) is false, so the last check would
    // then pass without a process to look at.
    QVERIFY(sleeper > 0);
    // Polled, since the process may take a moment to go. It can't have ended by itself: the two
    // waits add up to 35 seconds at most, and it sleeps for 60.
    QTRY_VERIFY_WITH_TIMEOUT(!running(sleeper), 20000);
}

void TestConnectorsPage::catalogMatches_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("apps");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<int>("count");
    // The search is trimmed and ignores case, so " SLACK " finds the app with the slug "slack".
    QTest::newRow("SLACK with spaces") << " SLACK " << 3 << QStringList{"slack"} << 1;
    // Without a search the list stops at 40 of the 50 apps. The next row's letter matches every
    // one of them, and all 50 come back, so the cap is for the unsearched list only.
    QTest::newRow("50 apps, no search") << "" << 50 << QStringList{"app0", "app1"} << 40;
    QTest::newRow("50 apps, a letter") << "a" << 50 << QStringList{"app0"} << 50;
    QTest::newRow("by category") << "chat" << 3 << QStringList{"slack"} << 1;
    // The name matches, but the app has a connected account and belongs to the other list.
    QTest::newRow("connected apps are left out") << "box" << 3 << QStringList{} << 0;
}

void TestConnectorsPage::catalogMatches()
{
    QFETCH(QString, search);
    QFETCH(int, apps);
    QFETCH(QStringList, first);
    QFETCH(int, count);
    // Three apps means the fixed set, one of them with a category and one connected; any other
    // number makes that many numbered apps, app0 upward.
    if (apps == 3) {
        m_apps.apps = {cloudApp("slack", "Slack", {"Chat"}), cloudApp("box", "Box"), cloudApp("asana", "asana")};
        m_apps.connected = {account("a1", "box", "Box")};
    } else {
        for (int i = 0; i < apps; ++i)
            m_apps.apps.append(cloudApp(QStringLiteral("app%1").arg(i), QStringLiteral("App %1").arg(i)));
    }
    // A refresh by the page must hand back the same list; init left this one empty.
    m_apps.catalogOnRefresh = m_apps.apps;
    auto model = page();
    model->setAppSearch(search);
    const QStringList matches = model->catalogMatches();
    QCOMPARE(matches.size(), count);
    // Compares only as many slugs as the row names. For an empty expectation this always holds, so
    // the count above does the work there.
    QCOMPARE(matches.mid(0, first.size()), first);
    QCOMPARE(model->catalogAppRows().size(), count);
}

void TestConnectorsPage::connectedAppsAndAccounts()
{
    m_apps.apps = {cloudApp("box", "Box"), cloudApp("asana", "asana")};
    m_apps.catalogOnRefresh = m_apps.apps;
    ConnectedApps::Account work = account("b1", "box", "Box");
    work.alias = QStringLiteral("Work");
    work.createdAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // Has neither alias nor creation date, so the second row shows what is left out when they are
    // missing.
    ConnectedApps::Account expired = account("b2", "box", "Box");
    expired.status = QStringLiteral("EXPIRED");
    // "gone" is in no catalog list, so its title has to come from the account's own name.
    m_apps.connected = {work, expired, account("a1", "asana", "asana"), account("x1", "gone", "Gone App")};
    auto model = page();
    // One slug per app, even though box has two accounts. The lower-case "asana" comes before
    // "Box", so capitals don't go first.
    QCOMPARE(model->connectedSlugs(), (QStringList{"asana", "box", "gone"}));
    const QVariantList rows = model->connectedAppRows();
    const QVariantMap box = rows[1].toMap();
    QCOMPARE(box.value("accounts").toList().size(), 2);
    const QVariantMap first = box.value("accounts").toList()[0].toMap();
    // The alias tells two accounts of one app apart. Without one, as in the second row, the help
    // text names the app alone, with no separator left over.
    QCOMPARE(first.value("disconnectHelp").toString(), QStringLiteral("Disconnect \u2068Box\u2069 \u00b7 \u2068Work\u2069"));
    QVERIFY(first.value("since").toString().startsWith(u"since "));
    const QVariantMap second = box.value("accounts").toList()[1].toMap();
    QCOMPARE(second.value("disconnectHelp").toString(), QStringLiteral("Disconnect \u2068Box\u2069"));
    QCOMPARE(second.value("status").toString(), QStringLiteral("Sign-in expired"));
    QVERIFY(second.value("since").toString().isEmpty());
    QVERIFY(!second.value("reconnect").toBool()); // signed out
    QCOMPARE(rows[2].toMap().value("title").toString(), QStringLiteral("\u2068Gone App\u2069"));

    // The add-account form: a blank alias sends nothing, a real one is trimmed
    // and the form closes once the sign-in page opened.
    model->openAddAccount(QStringLiteral("box"));
    model->setAppAlias(QStringLiteral("box"), QStringLiteral("   "));
    model->addConnectedAccount(QStringLiteral("box"));
    QVERIFY(m_apps.connects.isEmpty());
    model->cancelAddAccount();
    // Cancelling closes the form but keeps what was typed, even if it is only spaces.
    QCOMPARE(model->appAlias(QStringLiteral("box")), QStringLiteral("   "));
    model->openAddAccount(QStringLiteral("box"));
    model->setAppAlias(QStringLiteral("box"), QStringLiteral(" Home "));
    model->addConnectedAccount(QStringLiteral("box"));
    // The form closes only after the connect request has come back, so this waits before counting.
    QTRY_COMPARE_WITH_TIMEOUT(model->addingAccountTo(), QString(), 20000);
    // One request in all, so the blank attempt before it sent nothing.
    QCOMPARE(m_apps.connects.size(), 1);
    QCOMPARE(model->appAlias(QStringLiteral("box")), QString());
}

// Supplies main, with the application object that the event loop and the timed waits need. The moc
// file is included after it because the class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(TestConnectorsPage)
#include "tst_connectorspage.moc"
