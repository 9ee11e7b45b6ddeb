/*
 * Follows a request through the cloud client: the base address is resolved, the token checked, the
 * request sent, and the status turned into a JSON object or a typed failure. Most tests talk to a
 * scripted local peer, while the address, failure text, account and string list tests call the
 * functions directly. The fixture holds the state that the client reads and changes, such as base
 * address, token and engine choice, along with counters that show how often something was reset or
 * written. Replies are registered before the call that needs them, and several on one route are
 * served in order.
 */
#include "AwaitTask.h"
#include "CloudFixture.h"

#include "cloud/CloudAddress.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

// QtTest keeps column values in QVariant, so these types must be declared as metatypes, at global
// scope and before the data functions use them.
Q_DECLARE_METATYPE(vimsel::CloudFailure)
Q_DECLARE_METATYPE(vimsel::EngineChoice)

class TestCloudTransport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addresses_data();
    void addresses();
    void requestShape();
    void tokenChecks();
    void statusMapping_data();
    void statusMapping();
    void unauthorisedEndsSession();
    void signInFamilyIsThePathUnderTheBase();
    void rawRequestReadsAnyStatus();
    void transportFailuresPassThrough();
    void deletedMidRequestEnds();
    void cookiesAreNeitherKeptNorSent();
    void chunkedReplies();
    void redirectsStayOnTheOrigin();
    void failureTexts_data();
    void failureTexts();
    void accountDecoding_data();
    void accountDecoding();
    void accountParallelJobs_data();
    void accountParallelJobs();
    void stringList();
    void engineAlignment_data();
    void engineAlignment();
};

// Rows fall into three groups: accepted bases, bases refused as insecure, and text that is no
// usable address at all. Plain http is accepted for loopback hosts only.
void TestCloudTransport::addresses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("url");     // empty when refused
    QTest::addColumn<QString>("message");

    const QString bad = QString::fromLatin1(CloudAddress::badAddress);
    const QString insecure = QString::fromLatin1(CloudAddress::insecureAddress);
    QTest::newRow("https") << "https://api.vimsel.com" << "https://api.vimsel.com/v1/me" << "";
    // Every trailing slash goes before the path is joined, or the result would hold "//v1/me".
    QTest::newRow("trailing slashes") << "https://api.vimsel.com//" << "https://api.vimsel.com/v1/me" << "";
    QTest::newRow("blanks around") << "  https://api.vimsel.com/ \n" << "https://api.vimsel.com/v1/me" << "";
    QTest::newRow("base with a path") << "https://h.example/api/" << "https://h.example/api/v1/me" << "";
    QTest::newRow("loopback v4") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080/v1/me" << "";
    QTest::newRow("loopback v4 /8") << "http://127.20.30.40" << "http://127.20.30.40/v1/me" << "";
    QTest::newRow("loopback v6") << "http://[::1]:9" << "http://[::1]:9/v1/me" << "";
    // The host is compared without regard to case and comes out in lower case.
    QTest::newRow("localhost") << "http://LocalHost:9" << "http://localhost:9/v1/me" << "";
    QTest::newRow("plain http elsewhere") << "http://api.vimsel.com" << "" << insecure;
    // The host only begins like a loopback address; a test on the prefix would let plain http out
    // to another machine.
    QTest::newRow("http to a lookalike") << "http://127.0.0.1.example.com" << "" << insecure;
    // Everything before the "@" is a user name, so the real host is evil.example.
    QTest::newRow("userinfo trick") << "http://localhost@evil.example" << "" << insecure;
    // A scheme other than http or https counts as insecure, not as a malformed address.
    QTest::newRow("other scheme") << "ftp://api.vimsel.com" << "" << insecure;
    QTest::newRow("empty") << "" << "" << bad;
    QTest::newRow("no scheme") << "api.vimsel.com" << "" << bad;
    QTest::newRow("no host") << "https://" << "" << bad;
    // Blanks are trimmed at the ends only; one inside the host makes the address bad.
    QTest::newRow("blank inside") << "https://api vimsel.com" << "" << bad;
}

void TestCloudTransport::addresses()
{
    QFETCH(QString, base);
    QFETCH(QString, url);
    QFETCH(QString, message);
    const CloudResult<QUrl> resolved = CloudAddress::resolve(base, QStringLiteral("/v1/me"));
    if (url.isEmpty()) {
        QVERIFY(!resolved);
        // Address errors travel as server failures with status 0, since no reply was ever
        // received.
        QCOMPARE(resolved.error(), CloudError(CloudFailure::server(0, message)));
    } else {
        QVERIFY(resolved);
        QCOMPARE(resolved.value().toString(), url);
    }
}

// Checks what goes over the wire. The POST is awaited before the GET, so the recorded requests
// have a fixed order.
void TestCloudTransport::requestShape()
{
    CloudFixture f;
    // The extra slash must not show up in the paths compared below.
    f.base += QStringLiteral("/");
    f.storeToken(QStringLiteral("tok-abc"));
    f.peer.on("POST", "/v1/diagnostics", Reply::json(200, QJsonObject{}));
    f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "a@b.c"}}));

    QVERIFY(QCoro::waitFor(f.cloud->sendDiagnostics("log", "1.2", "line one\nline two")));
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));

    const auto requests = f.peer.requests();
    QCOMPARE(requests.size(), 2);
    const auto& post = requests[0];
    QCOMPARE(post.path, QStringLiteral("/v1/diagnostics"));
    QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(post.header("Authorization"), QByteArray("Bearer tok-abc"));
    QCOMPARE(post.json(), (QJsonObject{{"kind", "log"}, {"version", "1.2"}, {"report", "line one\nline two"}}));
    // The line break inside the report is escaped in JSON, so a raw newline byte could come only
    // from indented output.
    QVERIFY(!post.body.contains('\n')); // compact
    const auto& get = requests[1];
    QCOMPARE(get.method, QByteArray("GET"));
    QCOMPARE(get.path, QStringLiteral("/v1/me"));
    // The content type is sent even though this request has no body.
    QCOMPARE(get.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(get.header("Authorization"), QByteArray("Bearer tok-abc"));
    QVERIFY(get.body.isEmpty());
}

void TestCloudTransport::tokenChecks()
{
    CloudFixture f;
    QVERIFY(!f.cloud->canUseAI());
    // An empty stored token counts as none: nothing can be used, and the call fails without
    // reaching the peer.
    f.storeToken(QString());
    QVERIFY(!f.cloud->storedToken());
    QVERIFY(!f.cloud->canUseAI());
    QVERIFY(!f.cloud->canUseAgent());
    const CloudResult<void> sent = QCoro::waitFor(f.cloud->sendDiagnostics("log", "1", "r"));
    QVERIFY(!sent);
    QVERIFY(sent.error().isSignedOut());
    QCOMPARE(f.peer.requests().size(), 0);

    // A bad address fails before the token is even looked at.
    f.base = QStringLiteral("http://api.vimsel.com");
    f.storeToken();
    // This looks at the token alone, so it is true even though the base address is refused on the
    // next call.
    QVERIFY(f.cloud->canUseAI());
    const CloudResult<void> insecure = QCoro::waitFor(f.cloud->sendDiagnostics("log", "1", "r"));
    QCOMPARE(insecure.error(), CloudError(CloudFailure::server(0, QString::fromLatin1(CloudAddress::insecureAddress))));
}

// Status 2xx succeeds whatever the body holds. Elsewhere a string "error" member becomes the
// message, or else the start of the raw body. Paths under /v1/auth/ yield auth failures instead,
// which carry status 0 and prefer "message" over "error".
void TestCloudTransport::statusMapping_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind"); // -1: success
    QTest::addColumn<int>("failureStatus");
    QTest::addColumn<QString>("message");

    const int server = int(CloudFailure::Kind::Server);
    const int auth = int(CloudFailure::Kind::Auth);
    const QByteArray longText(300, 'x');
    QByteArray splitUtf8 = QByteArray(199, 'a') + "\xC3\xA9tail"; // "é" cut in half at 200

    QTest::newRow("2xx object") << "/v1/me" << 201 << QByteArray(R"({"a":1})") << -1 << 0 << "";
    // Success with a body that is not a JSON object gives an empty object, not an error.
    QTest::newRow("2xx array") << "/v1/me" << 200 << QByteArray("[1,2]") << -1 << 0 << "";
    QTest::newRow("2xx not json") << "/v1/me" << 200 << QByteArray("hello") << -1 << 0 << "";
    QTest::newRow("error member") << "/v1/me" << 500 << QByteArray(R"({"error":"boom","message":"m"})") << server << 500 << "boom";
    // Outside the sign-in paths a "message" member is not looked at, so the whole body is shown.
    QTest::newRow("no error member") << "/v1/me" << 500 << QByteArray(R"({"message":"m"})") << server << 500 << R"({"message":"m"})";
    QTest::newRow("empty body") << "/v1/me" << 503 << QByteArray() << server << 503 << "";
    QTest::newRow("text body") << "/v1/skills" << 502 << QByteArray("Bad gateway") << server << 502 << "Bad gateway";
    QTest::newRow("long text cut at 200") << "/v1/me" << 500 << longText << server << 500 << QString(200, 'x');
    QTest::newRow("not utf-8") << "/v1/me" << 500 << QByteArray("\xFF\xFEoops") << server << 500 << "";
    // The first 200 bytes are 199 letters and one half of "é". That is not valid UTF-8, so the
    // message is empty rather than the 199 letters.
    QTest::newRow("utf-8 split by the cut") << "/v1/me" << 500 << splitUtf8 << server << 500 << "";
    QTest::newRow("403") << "/v1/me" << 403 << QByteArray(R"({"error":"nope"})") << server << 403 << "nope";
    // A 401 here means a wrong code, not an expired session, so it must not sign the user out.
    QTest::newRow("sign-in message") << "/v1/auth/verify" << 401 << QByteArray(R"({"message":"Wrong code","error":"e"})") << auth << 0 << "Wrong code";
    QTest::newRow("sign-in error") << "/v1/auth/start" << 429 << QByteArray(R"({"error":"Slow down"})") << auth << 0 << "Slow down";
    QTest::newRow("sign-in neither") << "/v1/auth/handoff" << 500 << QByteArray("<html>") << auth << 0 << "Sign-in failed (500). Try again.";
    // A member of the wrong type is passed over as if it were absent, which leaves the fixed text
    // with the status in it.
    QTest::newRow("sign-in non-string message") << "/v1/auth/start" << 400 << QByteArray(R"({"message":3})") << auth << 0 << "Sign-in failed (400). Try again.";
}

void TestCloudTransport::statusMapping()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(int, failureStatus);
    QFETCH(QString, message);

    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", path, Reply::raw(status, body, "application/json"));
    // Preparing can fail on its own, so the result is checked before its request is moved into
    // send().
    auto request = f.cloud->prepare("POST", path, 30, QJsonObject{{"x", 1}});
    QVERIFY(request);
    const CloudResult<QJsonObject> reply = QCoro::waitFor(f.cloud->send(std::move(request).value()));
    if (kind < 0) {
        QVERIFY(reply);
        // For "[1,2]" and "hello" this expression gives an empty object too, so one comparison
        // covers all the success rows.
        QCOMPARE(reply.value(), QJsonDocument::fromJson(body).object());
        return;
    }
    QVERIFY(!reply);
    // The pointer is null when the error is of another kind, such as a transport error, so it is
    // tested before use.
    const CloudFailure* failure = reply.error().failure();
    QVERIFY(failure);
    QCOMPARE(int(failure->kind()), kind);
    QCOMPARE(failure->status(), failureStatus);
    QCOMPARE(failure->message(), message);
    // Neither an auth refusal nor another error status ends the session.
    QCOMPARE(f.token(), std::optional<QString>(QStringLiteral("tok-123")));
    QCOMPARE(f.resets, 0);
}

// The first refresh signs the client in fully, and the second meets a 401. That must clear the
// token and the account, announce the change once, reset once and move the engines off the cloud
// where they can go elsewhere.
void TestCloudTransport::unauthorisedEndsSession()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "a@b.c"}}));
    // The challenge header must not keep the 401 from reaching the client as an ordinary status.
    f.peer.on("GET", "/v1/me", Reply::json(401, QJsonObject{{"error", "expired"}})
                                   .withHeader("WWW-Authenticate", R"(Bearer realm="api")"));
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    QVERIFY(f.cloud->account());
    QCOMPARE(f.engines.cleanup, CleanupEngineKind::vimsel);
    // Created after the successful refresh, so that it counts only the change caused by signing
    // out.
    QSignalSpy accountSpy(f.cloud.get(), &CloudService::accountChanged);

    const CloudResult<void> again = QCoro::waitFor(f.cloud->refreshAccount());
    QVERIFY(!again);
    QVERIFY(again.error().isSignedOut());
    QCOMPARE(again.error().description(),
             QStringLiteral("Sign in to Vimsel (Settings \u203A Account) to use Vimsel AI."));
    QVERIFY(!f.token());
    QVERIFY(!f.cloud->canUseAI());
    QVERIFY(!f.cloud->account());
    QCOMPARE(accountSpy.size(), 1);
    QCOMPARE(f.resets, 1);
    // Signed out without the on-device model: the cloud clean-up falls back
    // to rules only, the command engine has nowhere else to go.
    QCOMPARE(f.engines.cleanup, CleanupEngineKind::basic);
    QCOMPARE(f.engines.command, CleanupEngineKind::vimsel);
    QCOMPARE(f.engines.transcription, TranscriptionEngine::apple);

    // Now signed out: nothing more is sent.
    const int sent = f.peer.requests().size();
    // Refreshing while signed out succeeds and does nothing, whereas sendDiagnostics() without a
    // token fails as signed out.
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    QCOMPARE(f.peer.requests().size(), sent);
}

// The base itself ends in /v1/auth, so the full path looks like a sign-in call. The path under the
// base is only /v1/me, so the 401 is treated as an expired session and the token goes.
void TestCloudTransport::signInFamilyIsThePathUnderTheBase()
{
    CloudFixture f;
    f.base += QStringLiteral("/v1/auth");
    f.storeToken();
    f.peer.on("GET", "/v1/auth/v1/me", Reply::json(401, QJsonObject{{"message", "who?"}}));
    const CloudResult<void> refreshed = QCoro::waitFor(f.cloud->refreshAccount());
    QVERIFY(refreshed.error().isSignedOut());
    QVERIFY(!f.token());
}

// A raw request hands back status and reply as they came, even for a 401, and leaves the token
// alone; judging the status is up to the caller.
void TestCloudTransport::rawRequestReadsAnyStatus()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("PUT", "/v1/memory", Reply::json(401, QJsonObject{{"error", "x"}}));
    const auto raw = QCoro::waitFor(f.cloud->rawRequest("PUT", "/v1/memory", QJsonObject{{"a", true}}));
    QVERIFY(raw);
    QCOMPARE(raw->status, 401);
    QCOMPARE(raw->reply, (QJsonObject{{"error", "x"}}));
    QVERIFY(f.token());
    const auto request = f.peer.requests().value(0);
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(request.json(), (QJsonObject{{"a", true}}));
}

void TestCloudTransport::transportFailuresPassThrough()
{
    CloudFixture f;
    f.storeToken();

    // Nothing listening.
    const QString live = f.base;
    f.base = CloudFixture::deadBase();
    const CloudResult<void> refused = QCoro::waitFor(f.cloud->refreshAccount());
    QVERIFY(!refused);
    QVERIFY(refused.error().transport());
    QVERIFY(refused.error().transport()->isNetwork());
    QVERIFY(f.token());

    // The connection drops halfway through the body.
    f.base = live;
    Reply cut = Reply::json(200, QJsonObject{{"email", QString(500, 'e')}});
    // The email alone is 500 characters, so a cut after 100 falls inside the body and the reply
    // cannot be complete.
    cut.cutAfter = 100;
    f.peer.on("GET", "/v1/me", cut);
    const CloudResult<void> dropped = QCoro::waitFor(f.cloud->refreshAccount());
    QVERIFY(!dropped);
    QVERIFY(dropped.error().transport());
    // A partial body must not be decoded into an account.
    QVERIFY(!f.cloud->account());

    // The family's time-out.
    f.peer.on("GET", "/slow", Reply::json(200, QJsonObject{}).withDelay(4000));
    // The limit of 1 passed here runs out long before the delayed reply, so the time-out ends the
    // wait. The token survives, as it does after a refused connection.
    auto slow = f.cloud->prepare("GET", "/slow", 1, std::nullopt);
    const CloudResult<QJsonObject> late = QCoro::waitFor(f.cloud->send(std::move(slow).value()));
    QVERIFY(!late);
    QVERIFY(late.error().transport());
    QVERIFY(late.error().transport()->isTimeout());
    QVERIFY(f.token());
}

// Destroying the client with requests in flight must end the waiting coroutines with a cancelled
// error instead of leaving them suspended.
void TestCloudTransport::deletedMidRequestEnds()
{
    CloudFixture f;
    f.storeToken();
    // The replies are held back for longer than the 20000 allowed to awaitTask() below, so a task
    // that ends in time was ended by the deletion and not by an answer.
    f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{}).withDelay(30000));
    f.peer.on("GET", "/v1/memory", Reply::json(200, QJsonObject{}).withDelay(30000));
    QCoro::Task<CloudResult<void>> account = f.cloud->refreshAccount();
    QCoro::Task<CloudResult<VimselCloud::RawReply>> raw =
        f.cloud->rawRequest("GET", QStringLiteral("/v1/memory"), std::nullopt);
    // Both requests must have reached the peer first; otherwise the reset might hit a call that is
    // not yet waiting on the network.
    QVERIFY(f.peer.waitForRequests(2));

    // Both waits end, cancelled, once the client is gone.
    f.cloud.reset();
    // A bounded wait is used because QCoro::waitFor() would hang the test if the task never ended.
    const CloudResult<void> accountEnded = awaitTask(std::move(account), 20000);
    QVERIFY(!accountEnded);
    QVERIFY(accountEnded.error().transport());
    QCOMPARE(*accountEnded.error().transport(), TransportError::cancelled());
    const CloudResult<VimselCloud::RawReply> rawEnded = awaitTask(std::move(raw), 20000);
    QVERIFY(!rawEnded);
    QVERIFY(rawEnded.error().transport());
    QCOMPARE(rawEnded.error().transport()->code, QNetworkReply::OperationCanceledError);
}

void TestCloudTransport::cookiesAreNeitherKeptNorSent()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{}).withHeader("Set-Cookie", "sid=abc; Path=/"));
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    // The single registered reply serves both calls. The cookie's path covers /v1/me, so a client
    // that kept cookies would send it now.
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    QCOMPARE(f.peer.requests().size(), 2);
    QVERIFY(!f.peer.requests()[1].header("Cookie"));
}

void TestCloudTransport::chunkedReplies()
{
    CloudFixture f;
    f.storeToken();
    Reply pieces = Reply::raw(200, QByteArray(), "application/json");
    // The split falls inside the email value, with a pause before the second piece, so decoding
    // must wait for the whole body.
    pieces.chunks = {{R"({"email":"ch)", 0}, {R"(unk@example.com"})", 50}};
    Reply broken = pieces;
    // All the JSON still arrives, but without the end of the chunked body. The reply counts as cut
    // off and becomes a transport error.
    broken.unterminated = true;
    f.peer.on("GET", "/v1/me", pieces);
    f.peer.on("GET", "/v1/me", broken);
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    QCOMPARE(f.cloud->accountEmail(), QStringLiteral("chunk@example.com"));
    const CloudResult<void> cut = QCoro::waitFor(f.cloud->refreshAccount());
    QVERIFY(cut.error().transport());
}

// A second peer running alongside the first is another origin. The redirect must fail there
// without a single request, so the bearer token never reaches it, and the account data it offers
// is not taken over.
void TestCloudTransport::redirectsStayOnTheOrigin()
{
    CloudFixture f;
    AccountPeer elsewhere;
    elsewhere.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "x@y.z"}}));
    f.storeToken();
    f.peer.on("GET", "/v1/me",
              Reply::raw(302, QByteArray()).withHeader("Location", (elsewhere.baseUrl() + "/v1/me").toLatin1()));
    const CloudResult<void> refreshed = QCoro::waitFor(f.cloud->refreshAccount());
    QVERIFY(!refreshed);
    QCOMPARE(elsewhere.requests().size(), 0);
    QVERIFY(!f.cloud->account());
}

void TestCloudTransport::failureTexts_data()
{
    QTest::addColumn<CloudFailure>("failure");
    QTest::addColumn<QString>("text");
    QTest::newRow("server") << CloudFailure::server(404, "no such thing") << "Vimsel Cloud error 404: no such thing";
    QTest::newRow("server empty") << CloudFailure::server(500, "") << "Vimsel Cloud error 500: ";
    // The message must come out as it is. Filling a template with one argument after another would
    // replace these markers too.
    QTest::newRow("server percent") << CloudFailure::server(500, "%1 %2") << "Vimsel Cloud error 500: %1 %2";
    QTest::newRow("bad address") << CloudFailure::server(0, "Bad Vimsel Cloud address") << "Vimsel Cloud error 0: Bad Vimsel Cloud address";
    // A message that starts with "provider_" gives way to a friendly text, whatever the status.
    // The same word further on is shown unchanged.
    QTest::newRow("provider") << CloudFailure::server(503, "provider_overloaded") << "Vimsel's AI is busy right now. Try again in a moment.";
    QTest::newRow("provider any status") << CloudFailure::server(0, "provider_") << "Vimsel's AI is busy right now. Try again in a moment.";
    QTest::newRow("provider not at start") << CloudFailure::server(500, "x provider_") << "Vimsel Cloud error 500: x provider_";
    QTest::newRow("auth") << CloudFailure::auth("Wrong code") << "Wrong code";
    QTest::newRow("signed out") << CloudFailure::signedOut() << "Sign in to Vimsel (Settings \u203A Account) to use Vimsel AI.";
}

void TestCloudTransport::failureTexts()
{
    QFETCH(CloudFailure, failure);
    QFETCH(QString, text);
    QCOMPARE(failure.description(), text);
    QCOMPARE(CloudError(failure).description(), text);
}

// The provider is read only inside "features" and must match a known name exactly, so "OpenAI"
// gives none. For "apps_writes" a top-level bool wins, even when false; any other type there falls
// back to the one in "features".
void TestCloudTransport::accountDecoding_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("provider"); // empty: none
    QTest::addColumn<bool>("appsWrites");
    QTest::newRow("openai, no writes anywhere")
        << QByteArray(R"({"email":"a@b.c","features":{"voice_provider":"openai"}})") << "a@b.c" << "openai" << false;
    QTest::newRow("elevenlabs") << QByteArray(R"({"features":{"voice_provider":"elevenlabs"}})") << "" << "elevenlabs" << false;
    QTest::newRow("provider in other case") << QByteArray(R"({"features":{"voice_provider":"OpenAI"}})") << "" << "" << false;
    QTest::newRow("unknown provider") << QByteArray(R"({"features":{"voice_provider":"acme"}})") << "" << "" << false;
    QTest::newRow("provider at top level only") << QByteArray(R"({"voice_provider":"openai"})") << "" << "" << false;
    QTest::newRow("writes inside features") << QByteArray(R"({"features":{"apps_writes":true}})") << "" << "" << true;
    QTest::newRow("top level wins") << QByteArray(R"({"apps_writes":false,"features":{"apps_writes":true}})") << "" << "" << false;
    QTest::newRow("top level not a bool") << QByteArray(R"({"apps_writes":"yes","features":{"apps_writes":true}})") << "" << "" << true;
    QTest::newRow("email not a string") << QByteArray(R"({"email":7})") << "" << "" << false;
    // An array turns into an empty object, so all the fields keep their defaults.
    QTest::newRow("not an object") << QByteArray("[]") << "" << "" << false;
}

void TestCloudTransport::accountDecoding()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, email);
    QFETCH(QString, provider);
    QFETCH(bool, appsWrites);
    const CloudAccount account = CloudAccount::fromReply(QJsonDocument::fromJson(reply).object());
    QCOMPARE(account.email, email);
    QCOMPARE(account.voiceProvider, provider.isEmpty() ? std::nullopt : std::optional(provider));
    QCOMPARE(account.appsWrites, appsWrites);
}

// The default is 1, used when the value is missing, not a whole number or not a number at all.
// Zero is a valid number and is passed on, not replaced.
void TestCloudTransport::accountParallelJobs_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("parallel");
    QTest::newRow("absent") << QByteArray("{}") << 1;
    QTest::newRow("three") << QByteArray(R"({"parallel_jobs":3})") << 3;
    QTest::newRow("zero") << QByteArray(R"({"parallel_jobs":0})") << 0;
    QTest::newRow("fraction") << QByteArray(R"({"parallel_jobs":2.5})") << 1;
    QTest::newRow("text") << QByteArray(R"({"parallel_jobs":"3"})") << 1;
    // Far beyond the range of int, so it takes the default instead of being converted.
    QTest::newRow("huge") << QByteArray(R"({"parallel_jobs":1e30})") << 1;
}

void TestCloudTransport::accountParallelJobs()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, parallel);
    QCOMPARE(CloudAccount::fromReply(QJsonDocument::fromJson(reply).object()).parallelJobs, parallel);
}

// A list is cut to 20 entries and each entry to 120 characters. One entry of another type empties
// the whole list, and so does a value that is not an array.
void TestCloudTransport::stringList()
{
    QJsonArray many;
    for (int i = 0; i < 25; ++i)
        many.append(QStringLiteral("s%1").arg(i));
    // Index 3 lies within the first 20 entries, so the long text survives the cut of the list and
    // shows the cut of the entry.
    many[3] = QString(130, 'y');
    const QJsonObject reply{{"apps", many}, {"sites", "one"}, {"mixed", QJsonArray{"a", 1}}};
    const QStringList apps = VimselCloud::stringList("apps", reply);
    QCOMPARE(apps.size(), 20);
    QCOMPARE(apps.first(), QStringLiteral("s0"));
    QCOMPARE(apps[3], QString(120, 'y'));
    QCOMPARE(apps.last(), QStringLiteral("s19"));
    QVERIFY(VimselCloud::stringList("sites", reply).isEmpty());
    QVERIFY(VimselCloud::stringList("mixed", reply).isEmpty());
    QVERIFY(VimselCloud::stringList("missing", reply).isEmpty());
    // Characters, not UTF-16 units.
    const QString flags = QString::fromUtf8("\U0001F1E9\U0001F1EA").repeated(130);
    QCOMPARE(VimselCloud::stringList("f", QJsonObject{{"f", QJsonArray{flags}}}).value(0),
             QString::fromUtf8("\U0001F1E9\U0001F1EA").repeated(120));
}

// Each choice lists clean-up, command and transcription engine in that order. The two flags say
// whether the user is signed in and whether the on-device model is there.
void TestCloudTransport::engineAlignment_data()
{
    using C = CleanupEngineKind;
    using T = TranscriptionEngine;
    QTest::addColumn<EngineChoice>("before");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("onDevice");
    QTest::addColumn<EngineChoice>("after");
    // Signing in moves both text engines from apple to the cloud but leaves transcription as it
    // was.
    QTest::newRow("in: apple becomes cloud") << EngineChoice{C::apple, C::apple, T::apple} << true << false
                                            << EngineChoice{C::vimsel, C::vimsel, T::apple};
    // A clean-up set to basic is respected, while a command engine set to basic becomes vimsel.
    QTest::newRow("in: basic stays") << EngineChoice{C::basic, C::basic, T::cloudWhisper} << true << true
                                     << EngineChoice{C::basic, C::vimsel, T::cloudWhisper};
    QTest::newRow("out, no model") << EngineChoice{C::vimsel, C::vimsel, T::cloudWhisper} << false << false
                                   << EngineChoice{C::basic, C::vimsel, T::apple};
    // With the model present both text engines fall back to it. Cloud transcription turns into
    // apple on signing out, with or without the model.
    QTest::newRow("out, model") << EngineChoice{C::vimsel, C::vimsel, T::cloudWhisper} << false << true
                                << EngineChoice{C::apple, C::apple, T::apple};
    // Nothing here depends on the cloud, so signing out changes nothing, not even a command engine
    // set to apple without the model.
    QTest::newRow("out: others stay") << EngineChoice{C::basic, C::apple, T::apple} << false << false
                                      << EngineChoice{C::basic, C::apple, T::apple};
}

void TestCloudTransport::engineAlignment()
{
    QFETCH(EngineChoice, before);
    QFETCH(bool, signedIn);
    QFETCH(bool, onDevice);
    QFETCH(EngineChoice, after);
    QCOMPARE(before.aligned(signedIn, onDevice), after);

    // Written back only when something changed.
    CloudFixture f;
    // Assigned directly, so it does not count as a write by the client.
    f.engines = before;
    f.cloud->alignEngines(signedIn);
    // The fixture has no on-device model, hence the fixed false. The "out, model" row therefore
    // expects basic and vimsel here, not the two apple engines of its "after" column.
    QCOMPARE(f.engines, before.aligned(signedIn, false));
    QCOMPARE(f.engineWrites, before.aligned(signedIn, false) == before ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestCloudTransport)
#include "tst_cloudtransport.moc"
