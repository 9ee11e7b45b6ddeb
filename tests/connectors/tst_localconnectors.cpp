// Local command connectors: finding the command, the limits of a run, the
// secret test of a variable, and saving one with its values in the keyring.

#include "FakeFileTrash.h"
#include "KeyringDaemon.h"
#include "Prerequisite.h"
#include "TempDataFolder.h"
#include "connectors/ConnectorCatalog.h"
#include "connectors/LocalConnectorSave.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "store/Keychain.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vimsel;
using Catalog = ConnectorCatalog;
using Error = ConnectorCatalog::LocalCommandError;

namespace {

// Must stay a void function, because QVERIFY leaves through a plain return. A failed check
// therefore ends only this helper and marks the test as failed, while the caller runs on.
void makeProgram(const QString& path, bool executable)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    // setPermissions replaces the whole set, so both kinds of file get owner read and write and
    // differ in the execute bit alone. That makes the missing bit the one reason for "plain-file"
    // to be refused.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}

// Builds the connector in memory and touches neither store nor keyring. The tests below leave the
// environment out here and pass the values separately to validate or save.
Connector local(const QString& command, QStringList arguments = {}, QMap<QString, QString> environment = {})
{
    Connector connector;
    connector.name = QStringLiteral("Local");
    connector.command = command;
    connector.arguments = std::move(arguments);
    connector.environment = std::move(environment);
    return connector;
}

} // namespace

// PATH, the program folders and the keyring daemon are set up once and shared by all tests. Qt
// Test runs the slots in the order they are declared, and the last one locks the keyring with
// nothing here to unlock it, so a test that needs to store values belongs above it.
class TestLocalConnectors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void resolveCommand_data();
    void resolveCommand();
    void validateLimits_data();
    void validateLimits();
    void theTestServerResolvesThroughValidate();
    void looksSecret_data();
    void looksSecret();
    void errorsHaveSentences();
    void saveKeepsOnlyNamesInTheSettings();
    void aLockedKeyringSavesNothing();

private:
    QTemporaryDir m_bin;
    QTemporaryDir m_second;
    // PATH as it was before initTestCase changed it; cleanupTestCase puts it back.
    QByteArray m_path;
    std::unique_ptr<test::TempDataFolder> m_data;
    std::unique_ptr<test::KeyringDaemon> m_daemon;
    // Owns the object that Keychain is given as a bare pointer, so it has to live for as long as
    // it is installed.
    std::unique_ptr<platform::SecretServiceKeychain> m_keychain;
};

void TestLocalConnectors::initTestCase()
{
    QVERIFY(m_bin.isValid() && m_second.isValid());
    // "first-server" exists in both folders, so the folder of the result shows which PATH entry
    // won. "second-server" exists in the second folder alone and shows that the search goes on
    // past the first.
    makeProgram(m_bin.filePath(QStringLiteral("first-server")), true);
    makeProgram(m_second.filePath(QStringLiteral("first-server")), true);
    makeProgram(m_second.filePath(QStringLiteral("second-server")), true);
    makeProgram(m_bin.filePath(QStringLiteral("plain-file")), false);
    // A folder normally carries execute permission as well, so a test of that bit alone would take
    // it for a program. It also has to exist for the "a-folder/../first-server" path to lead
    // anywhere.
    QVERIFY(QDir(m_bin.path()).mkdir(QStringLiteral("a-folder")));
    // Read before the change below. The old value is also appended to the new one, so that tools
    // such as sh and npx can still be found.
    m_path = qgetenv("PATH");
    // Relative entries are never searched; the first absolute match wins.
    qputenv("PATH", QFile::encodeName(QStringLiteral("relative/bin:") + m_bin.path() + u':' + m_second.path() + u':')
                        + m_path);

    m_data = std::make_unique<test::TempDataFolder>();
    m_daemon = std::make_unique<test::KeyringDaemon>();
    if (!m_daemon->start())
        VIMSEL_MISSING_PREREQUISITE(qPrintable("no private keyring for this test: " + m_daemon->error()));
    m_keychain = std::make_unique<platform::SecretServiceKeychain>();
    // Hands over a bare pointer; m_keychain keeps the ownership, which fixes the order of the
    // steps in cleanupTestCase.
    Keychain::install(m_keychain.get());
}

void TestLocalConnectors::cleanupTestCase()
{
    qputenv("PATH", m_path);
    // The pointer is withdrawn before the object behind it is destroyed, otherwise Keychain would
    // be left with a dangling one. The daemon goes last, so the keychain is taken down while its
    // service still runs.
    Keychain::install(nullptr);
    m_keychain.reset();
    m_daemon.reset();
}

// Runs after initTestCase, so the paths of the temporary folders can be used in the rows. The
// folder column holds a tag, "bin" or "second", which the test turns into a real path; another
// text means that the folder is not compared.
void TestLocalConnectors::resolveCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("found");

    QTest::newRow("PATH in order") << "first-server" << "bin" << true;
    QTest::newRow("a later PATH entry") << "second-server" << "second" << true;
    // The same name looked up on PATH would give the copy in the first folder, so this row shows
    // that an absolute path bypasses the search.
    QTest::newRow("absolute") << m_second.filePath(QStringLiteral("first-server")) << "second" << true;
    QTest::newRow("absolute, cleaned") << m_bin.path() + QStringLiteral("/a-folder/../first-server") << "bin" << true;
    // The tag "/bin" matches neither temporary folder, so the test checks just that the path ends
    // in "/sh". The folder itself differs between systems.
    QTest::newRow("the fixed folders") << "sh" << "/bin" << true;
    QTest::newRow("a folder") << "a-folder" << "" << false;
    QTest::newRow("not executable") << "plain-file" << "" << false;
    // The name exists in both folders on PATH, so it is the slash in a path that is not absolute
    // that rules it out.
    QTest::newRow("relative with a slash") << "./first-server" << "" << false;
    QTest::newRow("missing") << "no-such-server-here" << "" << false;
    QTest::newRow("4,097 characters") << QString(4097, u'a') << "" << false;
    // The slash and 4,095 letters make exactly 4,096 characters. This row and the one above end in
    // the same error, one character apart.
    QTest::newRow("4,096 characters, absent") << u'/' + QString(4095, u'a') << "" << false;
}

void TestLocalConnectors::resolveCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, folder);
    QFETCH(bool, found);
    const auto resolved = Catalog::resolveCommand(command);
    if (!found) {
        // The result is either a path or an error. The alternative is checked first because
        // std::get throws on the wrong one, which would hide the plain test failure.
        QVERIFY(std::holds_alternative<Error>(resolved));
        QCOMPARE(std::get<Error>(resolved), Error::commandNotFound);
        return;
    }
    QVERIFY(std::holds_alternative<QString>(resolved));
    const QString path = std::get<QString>(resolved);
    const QString expected = folder == "bin"      ? m_bin.path()
                             : folder == "second" ? m_second.path()
                                                  : QString();
    if (!expected.isEmpty())
        QCOMPARE(QFileInfo(path).absolutePath(), expected);
    else
        QVERIFY2(path.endsWith(u'/' + command), qPrintable(path));
    // Looks at the returned string itself, since the comparison of folders above goes through
    // QFileInfo and need not show a path that was left uncleaned.
    QVERIFY(!path.contains(QStringLiteral("/../")));
}

// The test gives every name in a row a value of valueLength characters, so a row describes sizes
// and counts without spelling out the values.
void TestLocalConnectors::validateLimits_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("valueLength");
    QTest::addColumn<int>("error"); // -1: valid

    const QStringList none;
    QTest::newRow("plain") << "first-server" << QStringList{"--stdio"} << QStringList{"PORT"} << 4 << -1;
    // Blanks alone count as no command at all, which is a different error from a name that cannot
    // be found.
    QTest::newRow("blank command") << "   " << none << none << 0 << int(Error::missingCommand);
    QTest::newRow("not found") << "nowhere-at-all" << none << none << 0 << int(Error::commandNotFound);
    QTest::newRow("argument of 4,096") << "first-server" << QStringList{QString(4096, u'x')} << none << 0 << -1;
    QTest::newRow("argument of 4,097") << "first-server" << QStringList{QString(4097, u'x')} << none << 0
                                       << int(Error::invalidArgument);
    QTest::newRow("name starting with a digit") << "first-server" << none << QStringList{"1ABC"} << 1
                                                << int(Error::invalidEnvironmentName);
    QTest::newRow("name with a dash") << "first-server" << none << QStringList{"MY-VAR"} << 1
                                      << int(Error::invalidEnvironmentName);
    // In a regular expression "$" also matches just before a final line feed, so a pattern closed
    // that way would let this name through.
    QTest::newRow("name ending in a line feed") << "first-server" << none << QStringList{"MY_VAR\n"} << 1
                                                << int(Error::invalidEnvironmentName);
    QTest::newRow("value of 16,384") << "first-server" << none << QStringList{"BIG"} << 16384 << -1;
    QTest::newRow("value of 16,385") << "first-server" << none << QStringList{"BIG"} << 16385
                                     << int(Error::environmentTooLarge);
    // The names V0 to V64 have one-character values, far below the sizes in the other rows, so it
    // is their number that is refused.
    QStringList many;
    for (int i = 0; i < 65; ++i)
        many.append(QStringLiteral("V%1").arg(i));
    QTest::newRow("65 variables") << "first-server" << none << many << 1 << int(Error::environmentTooLarge);
    // Each value of 16,000 characters is below the 16,384 allowed for one, but nine make 144,000,
    // above the 131,072 of 128 KiB. Eight would make 128,000 and stay below it.
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine.append(QStringLiteral("LARGE%1").arg(i));
    QTest::newRow("over 128 KiB in all") << "first-server" << none << nine << 16000
                                         << int(Error::environmentTooLarge);
}

void TestLocalConnectors::validateLimits()
{
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, names);
    QFETCH(int, valueLength);
    QFETCH(int, error);
    QMap<QString, QString> environment;
    for (const QString& name : names)
        environment.insert(name, QString(valueLength, u'v'));
    // The connector's own environment is left empty, so the values compared at the end can come
    // from the second argument alone.
    const auto checked = Catalog::validate(local(command, arguments), environment);
    if (error >= 0) {
        QVERIFY(std::holds_alternative<Error>(checked));
        QCOMPARE(int(std::get<Error>(checked)), error);
        return;
    }
    QVERIFY(std::holds_alternative<Catalog::LocalServer>(checked));
    const auto& server = std::get<Catalog::LocalServer>(checked);
    // Holds because each valid row names "first-server", whose first match on PATH lies in m_bin.
    QCOMPARE(server.command, m_bin.filePath(command));
    QCOMPARE(server.arguments, arguments);
    QCOMPARE(server.environment, environment);
}

// A server started through npx: the command is trimmed and found on PATH
// like any other.
void TestLocalConnectors::theTestServerResolvesThroughValidate()
{
    if (std::holds_alternative<Error>(Catalog::resolveCommand(QStringLiteral("npx"))))
        VIMSEL_MISSING_PREREQUISITE("npx is not installed (Debian package npm)");
    // The spaces in front and the line feed behind must be gone before the search, or no file
    // would match. The arguments are expected back unchanged.
    const Connector connector =
        local(QStringLiteral("  npx\n"), {QStringLiteral("-y"), QStringLiteral("@modelcontextprotocol/server-everything")});
    const auto checked = Catalog::validate(connector);
    QVERIFY(std::holds_alternative<Catalog::LocalServer>(checked));
    const auto& server = std::get<Catalog::LocalServer>(checked);
    // Where npx is installed differs between systems, so the path is checked for its properties
    // and not for a fixed value.
    QVERIFY(QFileInfo(server.command).isExecutable());
    QVERIFY(QFileInfo(server.command).isAbsolute());
    QCOMPARE(server.arguments, connector.arguments);
}

void TestLocalConnectors::looksSecret_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("secret");

    QTest::newRow("token name") << "GITHUB_TOKEN" << "x" << true;
    QTest::newRow("dashed api key name") << "my-api-key" << "1" << true;
    // The value is empty, so the name alone decides.
    QTest::newRow("password name") << "DB_PASSWORD" << "" << true;
    QTest::newRow("auth in a name") << "OAUTH_THING" << "1" << true;
    // "PASSWORD" in a name counts but the shorter "PASS" does not, and the value "x" gives no hint
    // either.
    QTest::newRow("short DB_PASS") << "DB_PASS" << "x" << false;
    QTest::newRow("port") << "PORT" << "8080" << false;
    // Longer than the 32 characters used in the rows below, but letters alone: length without a
    // symbol is not enough.
    QTest::newRow("40 hex digits") << "COMMIT" << QString(40, u'a') << false;
    QTest::newRow("sk-") << "VALUE" << "sk-abc" << true;
    QTest::newRow("ghp_") << "VALUE" << "ghp_abc" << true;
    QTest::newRow("github_pat_") << "VALUE" << "github_pat_abc" << true;
    QTest::newRow("xoxb-") << "VALUE" << "xoxb-1" << true;
    QTest::newRow("xoxp-") << "VALUE" << "xoxp-1" << true;
    // Blanks in front of the prefix are skipped, while the next row shows that its case matters.
    QTest::newRow("Bearer") << "VALUE" << "  Bearer abc" << true;
    QTest::newRow("bearer lower-case") << "VALUE" << "bearer abc" << false;
    // 31 letters and "=" make 32 characters, the shortest length that counts here. One letter
    // fewer, or a space among the 32, and the value passes as ordinary.
    QTest::newRow("32 with a symbol") << "VALUE" << QString(31, u'a') + u'=' << true;
    QTest::newRow("31 with a symbol") << "VALUE" << QString(30, u'a') + u'=' << false;
    QTest::newRow("32 with a space") << "VALUE" << QString(30, u'a') + QStringLiteral(" =") << false;
    // An ordinary path of 39 characters with symbols and no space meets the same rule, so it is
    // taken for a secret.
    QTest::newRow("a path") << "CONFIG" << "/home/user/.config/server/settings.json" << true;
}

void TestLocalConnectors::looksSecret()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, secret);
    QCOMPARE(Catalog::looksSecret(name, value), secret);
}

void TestLocalConnectors::errorsHaveSentences()
{
    // The list is written by hand, so a new error value is not covered until it is added here.
    for (Error error : {Error::missingCommand, Error::commandNotFound, Error::invalidArgument,
                        Error::invalidEnvironmentName, Error::environmentTooLarge}) {
        const QString text = Catalog::description(error);
        QVERIFY(!text.isEmpty());
        QVERIFY(text.endsWith(u'.'));
    }
}

// Every value goes to the keyring, whatever it looks like; the settings
// file keeps names only.
void TestLocalConnectors::saveKeepsOnlyNamesInTheSettings()
{
    // The mix matters: one name that looks secret and three variables that do not, among them a
    // one-character value and 40 letters without a symbol.
    const QMap<QString, QString> environment{{"GITHUB_TOKEN", "ghp_0123456789abcdef"},
                                             {"DB_PASS", "x"},
                                             {"COMMIT", QString(40, u'f')},
                                             {"PORT", "127.0.0.1:8080"}};
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
    test::FakeFileTrash trash(folder.path());
    Connector connector = local(QStringLiteral("first-server"));
    {
        // The scope ends the store before settings.json is read, so the check below sees what the
        // store has left on disk.
        Store store(folder.path(), Store::Services{preferences, trash, false});
        // No value means success; a failed save returns the sentence to show, as the test with the
        // locked keyring expects.
        QCOMPARE(LocalConnectorSave::save(store, connector, environment), std::nullopt);
        QCOMPARE(store.settings().connectors.size(), 1);
        const Connector& saved = store.settings().connectors.first();
        // looksSecret decides only where a name is listed: GITHUB_TOKEN among the secret keys, the
        // other three as keys with an empty value. Their values are in the keyring all the same.
        QCOMPARE(saved.secretEnvironmentKeys, QStringList{"GITHUB_TOKEN"});
        QCOMPARE(saved.environment,
                 (QMap<QString, QString>{{"COMMIT", QString()}, {"DB_PASS", QString()}, {"PORT", QString()}}));
        // A run gets every value back from the keyring.
        QCOMPARE(saved.resolvedEnvironment(), environment);
    }
    QFile settings(folder.filePath(QStringLiteral("settings.json")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        QVERIFY2(text.contains(it.key().toUtf8()), qPrintable(it.key()));
        // A one-character value such as "x" could turn up anywhere in the JSON by chance, so its
        // absence would prove nothing.
        if (it.value().size() > 1)
            QVERIFY2(!text.contains(it.value().toUtf8()), qPrintable(it.key()));
        // Asks the daemon directly instead of reading through Keychain, so the value is known to
        // have reached the keyring itself.
        QCOMPARE(m_daemon->storedSecret(QString::fromLatin1(Keychain::service), connector.environmentItemName(it.key())),
                 it.value().toUtf8());
    }

    // The save left the caller's connector without any names, so they are filled in by hand as the
    // saved one has them. Names with empty values are enough for the removal.
    connector.secretEnvironmentKeys = {"GITHUB_TOKEN"};
    connector.environment = {{"COMMIT", QString()}, {"DB_PASS", QString()}, {"PORT", QString()}};
    connector.removeSecrets();
    // All four items must be gone, the ones listed under environment as well as the secret key.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        QVERIFY(m_daemon->storedSecret(QString::fromLatin1(Keychain::service),
                                       connector.environmentItemName(it.key()))
                    .isEmpty());
}

void TestLocalConnectors::aLockedKeyringSavesNothing()
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
    test::FakeFileTrash trash(folder.path());
    Store store(folder.path(), Store::Services{preferences, trash, false});
    // Locked after the store is made and before the save, so the refusal comes from the save
    // itself.
    QVERIFY(m_daemon->lockDefaultCollection());
    Keychain::keyringChanged();
    const Connector connector = local(QStringLiteral("first-server"));
    const QMap<QString, QString> environment{{"API_KEY", "abc"}, {"PORT", "1"}};
    // PORT does not look secret, yet it needs the keyring too, so the connector is refused as a
    // whole and not saved without some of its values.
    QCOMPARE(LocalConnectorSave::save(store, connector, environment),
             std::optional<QString>(QStringLiteral("Couldn't save the connector: the keyring is locked.")));
    QVERIFY(store.settings().connectors.isEmpty());
    for (const QString& name : environment.keys())
        QCOMPARE(Keychain::read(connector.environmentItemName(name)), std::nullopt);
}

QTEST_GUILESS_MAIN(TestLocalConnectors)
#include "tst_localconnectors.moc"
