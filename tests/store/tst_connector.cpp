/*
 * Checks how a Connector is read from and written to JSON, and how its secrets are fetched from
 * and removed from the keyring. JSON tests feed fromJson() and compare what toJson() gives back,
 * including the limits applied on reading. Secret tests put items straight into a fake keyring
 * installed behind Keychain, then look at the resolved values and at the fake's counts of reads
 * and removals. Those counts show when the keyring was left alone, which a result by itself could
 * not.
 */
#include "FakeKeychain.h"
#include "store/Connector.h"
#include "store/JsonCoding.h"
#include "store/Keychain.h"
#include "store/MCPAuthStorage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

using namespace vimsel;

namespace {

// In upper case, the form in which ids are written and used in keyring item names.
const QString connectorId = QStringLiteral("5B1D3C4E-0F6A-4B7C-8D9E-A0B1C2D3E4F5");

// Stops the whole run on malformed text; otherwise a typing error in a row would yield an empty
// object and pass for a connector that is rightly unreadable.
QJsonObject object(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonObject result = QJsonDocument::fromJson(text, &error).object();
    if (error.error != QJsonParseError::NoError)
        qFatal("fixture is not valid JSON");
    return result;
}

// Two digits keep text order equal to number order up to 99, which the tests on sorted names rely
// on. Counting starts at 0, so numbered("S", 65) ends with "S64".
QStringList numbered(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(prefix + QString::number(i).rightJustified(2, u'0'));
    return out;
}

} // namespace

// Each test starts with an empty keyring of its own, so no stored secret or count carries over to
// the next.
class TestConnector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void decoding_data();
    void decoding();
    void missingIdGivesANewOneEachTime();
    void cutsOnRead();
    void environmentKeepsTheSmallestNames();
    void encodingLeavesOutEmptyValues();
    void resolvedToken();
    void resolvedEnvironment();
    void removeSecrets();

private:
    // Writes to the fake directly, past Keychain, so a value Keychain has already cached does not
    // change until the fake is installed again.
    void put(const QString& name, const QString& value)
    {
        m_keyring->putItem(QString::fromLatin1(Keychain::service), name, value);
    }

    // Owned here; Keychain is given only the raw pointer.
    std::unique_ptr<test::FakeKeychain> m_keyring;
};

void TestConnector::init()
{
    m_keyring = std::make_unique<test::FakeKeychain>();
    Keychain::install(m_keyring.get());
}

void TestConnector::cleanup()
{
    // Uninstalled before it is destroyed, so Keychain is not left pointing at a deleted object.
    Keychain::install(nullptr);
    m_keyring.reset();
}

void TestConnector::decoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");
    // An unreadable row leaves this empty, as the test returns before using it.
    QTest::addColumn<QByteArray>("written"); // the decoded connector's JSON, id left out

    // The name alone is enough, and a connector that does not say otherwise is enabled.
    QTest::newRow("name only") << QByteArray(R"({"name":"Docs"})") << true
                               << QByteArray(R"({"name":"Docs","enabled":true})");
    // The unknown key "extra" is dropped, so it does not come back on writing.
    QTest::newRow("remote")
        << QByteArray(R"({"id":"5B1D3C4E-0F6A-4B7C-8D9E-A0B1C2D3E4F5","name":"Docs","url":"https://mcp.example.com","enabled":false,"extra":1})")
        << true << QByteArray(R"({"name":"Docs","url":"https://mcp.example.com","enabled":false})");
    QTest::newRow("local")
        << QByteArray(R"({"name":"Files","command":"npx","arguments":["-y","server"],"environment":{"ROOT":"/tmp"},"secretEnvironmentKeys":["API_KEY"]})")
        << true
        << QByteArray(R"({"name":"Files","command":"npx","arguments":["-y","server"],"environment":{"ROOT":"/tmp"},"secretEnvironmentKeys":["API_KEY"],"enabled":true})");
    // A null id also counts as absent and is replaced by a new one instead of making the connector
    // unreadable.
    QTest::newRow("nulls count as absent")
        << QByteArray(R"({"id":null,"name":"Docs","url":null,"command":null,"arguments":null,"environment":null,"secretEnvironmentKeys":null,"enabled":null})")
        << true << QByteArray(R"({"name":"Docs","enabled":true})");
    // An empty command is written back where an absent one is left out, so the two must stay
    // distinct in memory.
    QTest::newRow("empty command stays a command")
        << QByteArray(R"({"name":"Docs","command":""})") << true
        << QByteArray(R"({"name":"Docs","command":"","enabled":true})");
    QTest::newRow("without name") << QByteArray(R"({"url":"https://a"})") << false << QByteArray();
    QTest::newRow("enabled as text") << QByteArray(R"({"name":"Docs","enabled":"yes"})") << false << QByteArray();
    QTest::newRow("id not a uuid") << QByteArray(R"({"name":"Docs","id":"docs"})") << false << QByteArray();
    QTest::newRow("url as number") << QByteArray(R"({"name":"Docs","url":5})") << false << QByteArray();
    // One wrong element makes the whole connector unreadable; it is not skipped.
    QTest::newRow("argument as number") << QByteArray(R"({"name":"Docs","arguments":["a",1]})") << false << QByteArray();
    QTest::newRow("environment value as number")
        << QByteArray(R"({"name":"Docs","environment":{"A":1}})") << false << QByteArray();
    QTest::newRow("environment as array") << QByteArray(R"({"name":"Docs","environment":["A"]})") << false << QByteArray();
}

void TestConnector::decoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    QFETCH(QByteArray, written);
    const std::optional<Connector> connector = Connector::fromJson(object(json));
    QCOMPARE(connector.has_value(), readable);
    if (!readable)
        return;
    QVERIFY(!connector->accountToken);
    QJsonObject out = connector->toJson();
    // take() removes the id while checking it, because rows without one get a random id that no
    // fixed text could match.
    QVERIFY(!json::readUuid(out.take(u"id"))->isNull());
    QCOMPARE(out, object(written));
    // Reading back what was written must give an equal connector, id included.
    QCOMPARE(Connector::fromJson(connector->toJson()), connector);
}

void TestConnector::missingIdGivesANewOneEachTime()
{
    const QJsonObject stored = object(R"({"name":"Docs"})");
    const Connector first = *Connector::fromJson(stored);
    const Connector second = *Connector::fromJson(stored);
    // A stored connector without an id therefore has a different keyring item name after each
    // read, until the id is written back.
    QVERIFY(first.id != second.id);
    QVERIFY(first.keychainKey() != second.keychainKey());
}

void TestConnector::cutsOnRead()
{
    // "é" as e + combining acute: two UTF-16 units, one character.
    const QString accented = QStringLiteral("e\u0301");
    // Each value is just over or well over its limit. The arguments set here are replaced below by
    // a list whose first entry is too long as well.
    QJsonObject stored{
        {"name", accented.repeated(130)},
        {"url", QString(5000, u'u')},
        {"command", QString(4097, u'c')},
        {"arguments", QJsonArray::fromStringList(numbered("arg", 65))},
        {"secretEnvironmentKeys", QJsonArray::fromStringList(QStringList{QString(200, u'K')})},
    };
    QStringList args = numbered("arg", 65);
    // Tests both limits at once: the list has one entry too many, and this entry has 4 characters
    // too many.
    args[0] = QString(4100, u'a');
    stored.insert(u"arguments", QJsonArray::fromStringList(args));

    const Connector connector = *Connector::fromJson(stored);
    // The name is cut by visible characters: 120 are kept, which is 240 UTF-16 units. Counting
    // units would have left only 60 accented letters.
    QCOMPARE(connector.name, accented.repeated(120));
    QCOMPARE(connector.url.size(), 4096);
    QCOMPARE(connector.command->size(), 4096);
    QCOMPARE(connector.arguments.size(), 64);
    QCOMPARE(connector.arguments.first(), QString(4096, u'a'));
    // Entries are dropped from the end: 0 to 63 are the 64 kept, and "arg64" goes.
    QCOMPARE(connector.arguments.last(), QStringLiteral("arg63"));
    QCOMPARE(connector.secretEnvironmentKeys, QStringList{QString(128, u'K')});

    // Writing emits what it holds, uncut.
    Connector longName = connector;
    // 500 is far above the 120 kept on reading, so a cut while writing would show.
    longName.name = QString(500, u'n');
    QCOMPARE(longName.toJson().value(u"name").toString().size(), 500);
}

void TestConnector::environmentKeepsTheSmallestNames()
{
    QJsonObject environment;
    const QStringList names = numbered("VAR", 70);
    // Inserted from the highest to the lowest, so keeping the first 64 inserted would give VAR69
    // down to VAR06 and fail the checks below.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        environment.insert(names[i], QString::number(i));
    QJsonObject stored{{"name", "Local"}, {"command", "run"}, {"environment", environment}};
    Connector connector = *Connector::fromJson(stored);
    QCOMPARE(connector.environment.size(), 64);
    QCOMPARE(connector.environment.firstKey(), QStringLiteral("VAR00"));
    // VAR00 to VAR63 are the 64 smallest names; VAR64 to VAR69 are dropped.
    QCOMPARE(connector.environment.lastKey(), QStringLiteral("VAR63"));

    // Names equal in their first 128 characters collapse; the later one wins.
    const QString stem(128, u'N');
    // "Later" means in sorted order, not as listed: QJsonObject keeps its keys sorted, so the name
    // ending in A is read before the one ending in B. Both are cut to the same 128 characters, and
    // "second" replaces "first".
    stored.insert(u"environment", QJsonObject{{stem + "B", "second"}, {stem + "A", "first"}, {"X", QString(20000, u'v')}});
    connector = *Connector::fromJson(stored);
    QCOMPARE(connector.environment.size(), 2);
    QCOMPARE(connector.environment.value(stem), QStringLiteral("second"));
    // Values have a limit of their own: 20000 characters are cut to 16384.
    QCOMPARE(connector.environment.value("X").size(), 16384);
}

void TestConnector::encodingLeavesOutEmptyValues()
{
    Connector connector;
    connector.name = QStringLiteral("Docs");
    connector.accountToken = QStringLiteral("secret-token");
    const QJsonObject written = connector.toJson();
    // The empty URL, arguments and environment and the unset command get no key at all.
    // QJsonObject returns its keys sorted, hence this order.
    QCOMPARE(written.keys(), (QStringList{"enabled", "id", "name"}));
    QCOMPARE(written.value(u"id").toString(), connector.id.toString(QUuid::WithoutBraces).toUpper());
    // The account token lives in memory only and must not reach the stored JSON.
    QVERIFY(!QJsonDocument(written).toJson().contains("secret-token"));

    Connector read = *Connector::fromJson(written);
    QVERIFY(!(read == connector)); // the in-memory token is part of equality
    read.accountToken = connector.accountToken;
    QCOMPARE(read, connector);
}

void TestConnector::resolvedToken()
{
    Connector connector = *Connector::fromJson(QJsonObject{{"id", connectorId}, {"name", "Docs"}});
    QCOMPARE(connector.keychainKey(), "connector." + connectorId);
    // Nothing is stored yet, and that is reported as no token, not as an empty one.
    QCOMPARE(connector.resolvedToken(), std::nullopt);

    put("connector." + connectorId, "from-keyring");
    Keychain::install(m_keyring.get()); // clear the cache
    QCOMPARE(connector.resolvedToken(), std::optional<QString>("from-keyring"));

    Keychain::install(m_keyring.get());
    // Counted after the cache is cleared, so that any lookup from here on would have to reach the
    // fake and raise the number.
    const int reads = m_keyring->reads(connector.keychainKey());
    connector.accountToken = QString();
    // A token that is set wins even when empty; only an unset one leads to the keyring, where
    // "from-keyring" is still stored.
    QCOMPARE(connector.resolvedToken(), std::optional<QString>(QString()));
    QCOMPARE(m_keyring->reads(connector.keychainKey()), reads);

    connector.accountToken.reset();
    // With the in-memory token unset the keyring decides again, and after a null string is written
    // there, no token is found.
    Keychain::write(QString(), connector.keychainKey());
    QCOMPARE(connector.resolvedToken(), std::nullopt);
}

void TestConnector::resolvedEnvironment()
{
    Connector connector;
    connector.command = QStringLiteral("run");
    connector.environment = {{"PLAIN", "1"}, {"SHARED", "plain"}};
    // Set directly and not through fromJson(), so the list can be longer than the 64 names kept on
    // reading. "LATE" is number 65, and "S63" is the last within the limit.
    connector.secretEnvironmentKeys = numbered("S", 64) + QStringList{"LATE"};
    // The same name as a plain variable, to see which value wins.
    connector.secretEnvironmentKeys[0] = QStringLiteral("SHARED");
    connector.secretEnvironmentKeys[1] = QStringLiteral("EMPTY");
    put(connector.environmentItemName("SHARED"), "secret");
    put(connector.environmentItemName("EMPTY"), "");
    put(connector.environmentItemName("S63"), "last");
    put(connector.environmentItemName("LATE"), "never");

    const QMap<QString, QString> environment = connector.resolvedEnvironment();
    // The secret replaces the plain value of SHARED. EMPTY is left out because its stored value is
    // empty, and S02 to S62 because they have no item.
    QCOMPARE(environment, (QMap<QString, QString>{{"PLAIN", "1"}, {"SHARED", "secret"}, {"S63", "last"}}));
    // Names past the limit are not even looked up, so the missing LATE is no accident of
    // filtering.
    QCOMPARE(m_keyring->reads(connector.environmentItemName("LATE")), 0);
    QCOMPARE(connector.environmentItemName("SHARED"), connector.keychainKey() + ".environment.SHARED");
}

void TestConnector::removeSecrets()
{
    Connector connector;
    // S00 to S64, one name more than the 64 that are handled.
    connector.secretEnvironmentKeys = numbered("S", 65);
    for (const QString& name : {connector.keychainKey(), connector.oauthItemName(),
                                connector.environmentItemName("S00"), connector.environmentItemName("S64")})
        put(name, "secret");
    // The storage is shared by the whole process, so the test compares with the value before the
    // call instead of expecting a fixed number.
    const quint64 generation = MCPAuthStorage::shared().generation(connector.keychainKey());

    connector.removeSecrets();

    // Removing the secrets also moves the generation on by exactly one, so a holder of the old
    // number can tell that they were removed.
    QCOMPARE(MCPAuthStorage::shared().generation(connector.keychainKey()), generation + 1);
    const QString service = QString::fromLatin1(Keychain::service);
    QCOMPARE(connector.oauthItemName(), connector.keychainKey() + ".oauth");
    QVERIFY(!m_keyring->item(service, connector.keychainKey()));
    QVERIFY(!m_keyring->item(service, connector.oauthItemName()));
    QVERIFY(!m_keyring->item(service, connector.environmentItemName("S00")));
    // No item was stored for S63, yet its removal is still requested once: names are removed
    // without first checking that they exist.
    QCOMPARE(m_keyring->removes(connector.environmentItemName("S63")), 1);
    // Past the first 64 names nothing is touched.
    QCOMPARE(m_keyring->removes(connector.environmentItemName("S64")), 0);
    // Its item survives the call, which confirms what the count of removals says.
    QVERIFY(m_keyring->item(service, connector.environmentItemName("S64")));
}

QTEST_GUILESS_MAIN(TestConnector)
#include "tst_connector.moc"
