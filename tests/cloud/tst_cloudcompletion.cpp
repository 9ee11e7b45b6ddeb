/*
 * Checks both ends of a completion: how a CompletionRequest turns into the JSON sent to
 * /v1/ai/complete, and how the reply turns into text or an error. Tests about the shape of the
 * body call request.body() directly, while the others send through the fixture's service and read
 * what the peer recorded. Connectors are the most involved part, since they are filtered, capped,
 * renamed and given tokens on the way into mcp_servers.
 */
#include "CloudFixture.h"

#include <QJsonArray>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// A connector with a URL is one the server can reach, so it is a candidate for mcp_servers.
Connector remote(const QString& name, const QString& url = QStringLiteral("https://mcp.example/x"))
{
    Connector c;
    c.name = name;
    c.url = url;
    return c;
}

// A connector with a command and no URL runs on this machine, so the request body leaves it out.
Connector local(const QString& name)
{
    Connector c;
    c.name = name;
    c.command = QStringLiteral("/usr/bin/mcp-server");
    return c;
}

} // namespace

class TestCloudCompletion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bodyWithoutExtras();
    void imageComesFirst();
    void connectorsSent();
    void connectorTokens();
    void wireNames_data();
    void wireNames();
    void replies_data();
    void replies();
};

void TestCloudCompletion::bodyWithoutExtras()
{
    CloudFixture f;
    // The braces fill the fields by position: kind, system text and user text come first, the
    // image is fourth, the token limit fifth and the connector list seventh.
    CompletionRequest request{"cleanup", "You tidy text.", "um hello there", std::nullopt, 4000, std::nullopt, {local("fs")}, std::nullopt};
    QVERIFY(QCoro::waitFor(f.cloud->complete(request)).error().isSignedOut());
    QCOMPARE(f.peer.requests().size(), 0);

    f.storeToken();
    f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", "Hello there."}}));
    const auto answer = QCoro::waitFor(f.cloud->complete(request));
    QCOMPARE(answer.value(), QStringLiteral("Hello there."));
    const auto sent = f.peer.requests().value(0);
    QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok-123"));
    // The whole object is compared, so an unset effort or task_id must be absent, not sent as
    // null. The local connector must leave no trace either.
    const QJsonObject expected{
        {"kind", "cleanup"},
        {"system", "You tidy text."},
        {"messages", QJsonArray{QJsonObject{{"role", "user"},
                                            {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "um hello there"}}}}}}},
        {"max_tokens", 4000}};
    QCOMPARE(sent.json(), expected);
    // The raw bytes are checked because 4000 and 4000.0 compare equal once parsed. Only the text
    // shows that the limit goes out as an integer.
    QVERIFY(sent.body.contains("\"max_tokens\":4000"));

    // From here only the second request matters, so its answer is dropped.
    request.effort = QStringLiteral("low");
    request.taskID = QStringLiteral("task-7");
    (void)QCoro::waitFor(f.cloud->complete(request));
    const QJsonObject withExtras = f.peer.requests().value(1).json();
    QCOMPARE(withExtras.value("effort"), QJsonValue("low"));
    QCOMPARE(withExtras.value("task_id"), QJsonValue("task-7"));
    // With nothing but local connectors the key is left out entirely, not sent as an empty array.
    QVERIFY(!withExtras.contains("mcp_servers"));
}

void TestCloudCompletion::imageComesFirst()
{
    // The 28 bytes are 4 at the start, 22 of text and 2 at the end. The blank after \xE0 also ends
    // that escape, since a hex escape takes in all hex digits that follow it.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 not really a picture \xFF\xD9", 28);
    const CompletionRequest request{"ground", "s", "Where is OK?", jpeg, 80, std::nullopt, {}, std::nullopt};
    // The array order is what this test is about: the image part must come before the question
    // that refers to it.
    const QJsonArray content = request.body().value("messages")[0].toObject().value("content").toArray();
    QCOMPARE(content.size(), 2);
    QCOMPARE(content[0].toObject(),
             (QJsonObject{{"type", "image"},
                          {"source", QJsonObject{{"type", "base64"},
                                                 {"media_type", "image/jpeg"},
                                                 {"data", QString::fromLatin1(jpeg.toBase64())}}}}));
    QCOMPARE(content[1].toObject(), (QJsonObject{{"type", "text"}, {"text", "Where is OK?"}}));
}

void TestCloudCompletion::connectorsSent()
{
    CloudFixture f;
    // The list becomes local, R1, R2, R3, local, R4 to R7. Locals have to be removed before the
    // cap of five is applied: cutting to five first would leave only R1 to R3.
    QList<Connector> connectors{local("first local")};
    for (int i = 1; i <= 7; ++i) {
        connectors.append(remote(QStringLiteral("R%1").arg(i), QStringLiteral("https://mcp.example/%1?a=b").arg(i)));
        if (i == 3)
            connectors.append(local("second local"));
    }
    CompletionRequest request{"command", "s", "p", std::nullopt, 16000, std::nullopt, connectors, std::nullopt};
    const QJsonObject body = request.body();
    // The body is built up front; changing the list afterwards changes nothing.
    connectors.clear();
    const QJsonArray servers = body.value("mcp_servers").toArray();
    QCOMPARE(servers.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // Names are sent in lower case, URLs keep their query string, and a connector without a
        // token gets no authorization_token key.
        QCOMPARE(servers[i].toObject(), (QJsonObject{{"name", QStringLiteral("r%1").arg(i + 1)},
                                                     {"url", QStringLiteral("https://mcp.example/%1?a=b").arg(i + 1)}}));
    }
}

void TestCloudCompletion::connectorTokens()
{
    CloudFixture f;
    Connector given = remote("given");
    // An account token that is set but empty still counts as given, so it is sent as an empty
    // string.
    given.accountToken = QString();
    Connector stored = remote("stored");
    QVERIFY(Keychain::write("secret-1", stored.keychainKey()));
    Connector storedEmpty = remote("stored empty");
    // An empty secret in the keychain counts as no secret, unlike the empty account token above.
    QVERIFY(Keychain::write("", storedEmpty.keychainKey()));
    Connector none = remote("none");
    QVERIFY(stored.keychainKey().startsWith("connector."));
    // The key is the prefix plus the id in upper case without braces. Changing this form would
    // stop lookups from finding secrets already written under it.
    QCOMPARE(stored.keychainKey(), QStringLiteral("connector.") + stored.id.toString(QUuid::WithoutBraces).toUpper());

    const CompletionRequest request{"agent", "s", "p", std::nullopt, 1500, std::nullopt,
                                    {given, stored, storedEmpty, none}, std::nullopt};
    const QJsonArray servers = request.body().value("mcp_servers").toArray();
    QCOMPARE(servers[0].toObject().value("authorization_token"), QJsonValue(""));
    QCOMPARE(servers[1].toObject().value("authorization_token"), QJsonValue("secret-1"));
    QVERIFY(!servers[2].toObject().contains("authorization_token"));
    QVERIFY(!servers[3].toObject().contains("authorization_token"));
}

void TestCloudCompletion::wireNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("wire");
    // Each character outside the kept set becomes one hyphen. The blank and "(" give two and ")"
    // gives one at the end: runs are not merged and ends are not trimmed.
    QTest::newRow("brackets and blank") << "My Notes (Work)" << "my-notes--work-";
    QTest::newRow("empty") << "" << "connector";
    QTest::newRow("kept characters") << "git_hub-2" << "git_hub-2";
    QTest::newRow("60 characters") << QString(60, 'A') << QString(40, 'a');
    QTest::newRow("accents") << QString::fromUtf8("Caf\u00E9 Notes") << "caf--notes";
    // The emoji takes two UTF-16 units in a QString but must give a single hyphen. Replacing unit
    // by unit would yield three hyphens before "notes", not two.
    QTest::newRow("emoji is one character") << QString::fromUtf8("\U0001F4DD Notes") << "--notes";
}

void TestCloudCompletion::wireNames()
{
    QFETCH(QString, name);
    QFETCH(QString, wire);
    QCOMPARE(CompletionRequest::wireName(name), wire);
}

void TestCloudCompletion::replies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");
    // An empty text is a valid answer. An empty error column is how a row says that it expects
    // success.
    QTest::newRow("empty text") << 200 << QByteArray(R"({"text":""})") << "" << "";
    // A 200 whose "text" is missing or not a string is reported as a 500, so callers never mistake
    // it for an empty answer.
    QTest::newRow("no text") << 200 << QByteArray(R"({"answer":"x"})") << "" << "Vimsel Cloud error 500: empty reply";
    QTest::newRow("text not a string") << 200 << QByteArray(R"({"text":5})") << "" << "Vimsel Cloud error 500: empty reply";
    // This error code is replaced by a sentence for the user, and the status does not show in it.
    QTest::newRow("busy") << 503 << QByteArray(R"({"error":"provider_overloaded"})") << ""
                          << "Vimsel's AI is busy right now. Try again in a moment.";
}

void TestCloudCompletion::replies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, answer);
    QFETCH(QString, error);
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/complete", Reply::raw(status, body, "application/json"));
    const auto result = QCoro::waitFor(f.cloud->complete({"ask", "s", "p", std::nullopt, 400, std::nullopt, {}, std::nullopt}));
    if (error.isEmpty())
        QCOMPARE(result.value(), answer);
    else
        QCOMPARE(result.error().description(), error);
}

QTEST_GUILESS_MAIN(TestCloudCompletion)
#include "tst_cloudcompletion.moc"
