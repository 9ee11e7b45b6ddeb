/*
 * Runs CloudService against a scripted peer and checks how a session loads, survives errors and
 * ends, and how the agent model name is chosen. Each test body builds its own CloudFixture, so
 * token, clock, engine choices and counters don't leak between tests. A test queues replies with
 * peer.on, runs a service coroutine to its end with QCoro::waitFor, then reads the result, the
 * recorded requests and the fixture's counters. Replies queued for the same method and path are
 * handed out in queue order, so the order of the on calls is part of the test.
 */
#include "CloudFixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

class TestCloudAccount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refreshWithoutTokenSendsNothing();
    void refreshLoadsAccountAndAlignsEngines();
    void refreshFailureKeepsAccount();
    void signOutEndsSessionEvenOffline();
    void signOutTellsTheServer();
    void deletion();
    void diagnostics();
    void agentModelCache();
    void agentModelFallbacks_data();
    void agentModelFallbacks();
    void agentModelSignedOutAndStale();
};

void TestCloudAccount::refreshWithoutTokenSendsNothing()
{
    CloudFixture f;
    // Having no token is not an error here: the refresh reports success, sends nothing and still
    // counts one reset.
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    QCOMPARE(f.peer.requests().size(), 0);
    QVERIFY(!f.cloud->account());
    QCOMPARE(f.resets, 1);
    QCOMPARE(f.engineWrites, 0);
}

void TestCloudAccount::refreshLoadsAccountAndAlignsEngines()
{
    CloudFixture f;
    f.storeToken();
    // Cleanup and command both start away from vimsel so that the switch is visible below.
    // Transcription must stay on apple.
    f.engines = {CleanupEngineKind::apple, CleanupEngineKind::basic, TranscriptionEngine::apple};
    f.peer.on("GET", "/v1/me",
              Reply::json(200, QJsonObject{{"email", "ann@example.com"},
                                           {"features", QJsonObject{{"voice_provider", "openai"}}},
                                           {"apps_writes", true}}));
    // The spy has to exist before the refresh runs, because it records only signals emitted after
    // it connects.
    QSignalSpy changed(f.cloud.get(), &CloudService::accountChanged);
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f.cloud->account(), std::optional(CloudAccount{"ann@example.com", QStringLiteral("openai"), true}));
    QCOMPARE(f.cloud->accountEmail(), QStringLiteral("ann@example.com"));
    QCOMPARE(f.engines.cleanup, CleanupEngineKind::vimsel);
    QCOMPARE(f.engines.command, CleanupEngineKind::vimsel);
    QCOMPARE(f.engines.transcription, TranscriptionEngine::apple);
    // The connected-apps reload runs on its own, after the refresh returned.
    QCOMPARE(f.reloads, 0);
    // The retrying compare keeps the event loop turning, which the detached reload needs in order
    // to finish. A plain compare here would still see 0.
    QTRY_COMPARE_WITH_TIMEOUT(f.reloads, 1, 20000);

    // Engines are aligned when the account first loads, not on each refresh. The first refresh
    // moved command from basic to vimsel, while this second one must leave a basic chosen
    // afterwards alone.
    f.engines.cleanup = CleanupEngineKind::basic;
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    QCOMPARE(f.engines.cleanup, CleanupEngineKind::basic);
}

void TestCloudAccount::refreshFailureKeepsAccount()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "a@b.c"}}));
    // The second refresh gets this 500. Its error text is built from the status and the "error"
    // field of the body.
    f.peer.on("GET", "/v1/me", Reply::json(500, QJsonObject{{"error", "db down"}}));
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    const CloudResult<void> failed = QCoro::waitFor(f.cloud->refreshAccount());
    QCOMPARE(failed.error().description(), QStringLiteral("Vimsel Cloud error 500: db down"));
    QCOMPARE(f.cloud->accountEmail(), QStringLiteral("a@b.c"));
    // A server error does not mean the session is over, so both the loaded account and the token
    // outlive it.
    QVERIFY(f.token());
}

void TestCloudAccount::signOutEndsSessionEvenOffline()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "a@b.c"}}));
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    f.engines = {CleanupEngineKind::vimsel, CleanupEngineKind::vimsel, TranscriptionEngine::cloudWhisper};

    // The address goes dead only after the refresh, which needed a working peer to load the
    // account that sign-out then clears.
    f.base = CloudFixture::deadBase();
    QCoro::waitFor(f.cloud->signOut());
    QVERIFY(!f.token());
    QVERIFY(!f.cloud->account());
    QVERIFY(!f.cloud->canUseAI());
    QCOMPARE(f.pushCancels, 1);
    QCOMPARE(f.resets, 1);
    // Cleanup falls back from vimsel to basic and transcription from cloudWhisper to apple, but
    // command keeps vimsel. Sign-out therefore does not undo the whole alignment made at sign-in.
    QCOMPARE(f.engines, (EngineChoice{CleanupEngineKind::basic, CleanupEngineKind::vimsel, TranscriptionEngine::apple}));

    // Without a token, sign-out still does the local steps.
    QCoro::waitFor(f.cloud->signOut());
    QCOMPARE(f.pushCancels, 2);
}

void TestCloudAccount::signOutTellsTheServer()
{
    CloudFixture f;
    f.storeToken(QStringLiteral("tok-9"));
    f.engines = {CleanupEngineKind::basic, CleanupEngineKind::vimsel, TranscriptionEngine::apple};
    // The server refuses the logout, yet sign-out finishes and the token goes all the same. The
    // reply has no say in whether the local session ends.
    f.peer.on("POST", "/v1/auth/logout", Reply::json(401, QJsonObject{{"message", "already gone"}}));
    QCoro::waitFor(f.cloud->signOut());
    const auto requests = f.peer.requestsTo("POST", "/v1/auth/logout");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].body, QByteArray("{}"));
    // The request still carries tok-9, so the token has to be read before it is removed. Clearing
    // it first would leave the server with no way to tell which session to end.
    QCOMPARE(requests[0].header("Authorization"), QByteArray("Bearer tok-9"));
    QVERIFY(!f.token());
    QCOMPARE(f.engines.cleanup, CleanupEngineKind::basic);
}

void TestCloudAccount::deletion()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "a@b.c"}}));
    // The first deletion fails and the second succeeds. Unlike sign-out, deletion keeps the local
    // session until the server has agreed, so the user can try again.
    f.peer.on("DELETE", "/v1/me", Reply::json(500, QJsonObject{{"error", "try later"}}));
    f.peer.on("DELETE", "/v1/me", Reply::json(200, QJsonObject{}));
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));

    const CloudResult<void> failed = QCoro::waitFor(f.cloud->deleteAccount());
    QVERIFY(!failed);
    QCOMPARE(failed.error().failure()->status(), 500);
    QVERIFY(f.token());
    QVERIFY(f.cloud->account());
    // This count covers the refresh and the failed deletion together.
    QCOMPARE(f.resets, 1);

    QVERIFY(QCoro::waitFor(f.cloud->deleteAccount()));
    QVERIFY(!f.token());
    QVERIFY(!f.cloud->account());
    QCOMPARE(f.pushCancels, 1);
    const auto deletes = f.peer.requestsTo("DELETE", "/v1/me");
    QCOMPARE(deletes.size(), 2);
    QCOMPARE(deletes[0].header("Content-Type"), QByteArray("application/json"));
    // The DELETE announces JSON although its body is empty.
    QVERIFY(deletes[0].body.isEmpty());
}

void TestCloudAccount::diagnostics()
{
    CloudFixture f;
    const CloudResult<void> signedOut = QCoro::waitFor(f.cloud->sendDiagnostics("crash", "1.0", "trace"));
    QVERIFY(signedOut.error().isSignedOut());
    QCOMPARE(f.peer.requests().size(), 0);

    f.storeToken();
    f.peer.on("POST", "/v1/diagnostics", Reply::json(429, QJsonObject{{"error", "too_many"}}));
    const CloudResult<void> limited = QCoro::waitFor(f.cloud->sendDiagnostics("crash", "1.0 (7)", "trace"));
    // The "error" code reaches the caller unchanged, next to the status.
    QCOMPARE(limited.error(), CloudError(CloudFailure::server(429, "too_many")));
    QCOMPARE(f.peer.requests().value(0).json(),
             (QJsonObject{{"kind", "crash"}, {"version", "1.0 (7)"}, {"report", "trace"}}));
}

void TestCloudAccount::agentModelCache()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("GET", "/agent/v1/models", Reply::json(200, QJsonObject{{"models", QJsonArray{QJsonObject{{"slug", "m-1"}}}}}));
    // The two replies differ in slug, so the returned name alone shows whether the cache or the
    // peer answered.
    f.peer.on("GET", "/agent/v1/models", Reply::json(200, QJsonObject{{"models", QJsonArray{QJsonObject{{"slug", "m-2"}}}}}));
    const QDateTime start = f.clock;
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("m-1"));
    QCOMPARE(f.peer.requests().value(0).header("Authorization"), QByteArray("Bearer tok-123"));

    // One second short of an hour the cached name still holds, and the request count stays at 1.
    f.clock = start.addSecs(3599);
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("m-1"));
    // Answering from the cache keeps it.
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("m-1"));
    QCOMPARE(f.peer.requests().size(), 1);

    // At exactly 3600 seconds the name has expired. Age counts from the fetch, so the two reads at
    // 3599 did not extend it.
    f.clock = start.addSecs(3600);
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("m-2"));
    QCOMPARE(f.peer.requests().size(), 2);
}

void TestCloudAccount::agentModelFallbacks_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The body is good in this row and the next, so the status alone causes the fallback: 201 is
    // not accepted in place of 200.
    QTest::newRow("201") << 201 << QByteArray(R"({"models":[{"slug":"m"}]})");
    QTest::newRow("401") << 401 << QByteArray(R"({"models":[{"slug":"m"}]})");
    // Only the first entry counts. The usable "m" behind it is not picked up.
    QTest::newRow("empty first slug") << 200 << QByteArray(R"({"models":[{"slug":""},{"slug":"m"}]})");
    QTest::newRow("slug not a string") << 200 << QByteArray(R"({"models":[{"slug":5}]})");
    QTest::newRow("no models") << 200 << QByteArray(R"({})");
    QTest::newRow("empty models") << 200 << QByteArray(R"({"models":[]})");
    QTest::newRow("models not objects") << 200 << QByteArray(R"({"models":["m"]})");
    QTest::newRow("not json") << 200 << QByteArray("m");
}

void TestCloudAccount::agentModelFallbacks()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    CloudFixture f;
    f.storeToken();
    f.peer.on("GET", "/agent/v1/models", Reply::raw(status, body, "application/json"));
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("gpt-6-luna"));
    // Not cached: the next call asks again. A 401 here does not sign out.
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("gpt-6-luna"));
    QCOMPARE(f.peer.requests().size(), 2);
    QVERIFY(f.token());
}

void TestCloudAccount::agentModelSignedOutAndStale()
{
    CloudFixture f;
    // Signed out, the fallback name comes back without a request, so callers get a name in this
    // state too.
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("gpt-6-luna"));
    QCOMPARE(f.peer.requests().size(), 0);

    f.storeToken();
    f.peer.on("GET", "/agent/v1/models", Reply::json(200, QJsonObject{{"models", QJsonArray{QJsonObject{{"slug", "m-1"}}}}}));
    f.peer.on("GET", "/agent/v1/models", Reply::json(503, QJsonObject{}));
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("m-1"));
    // Two hours is past the one-hour lifetime. When the new request then fails, the fallback is
    // returned and not the expired m-1.
    f.clock = f.clock.addSecs(7200);
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("gpt-6-luna"));
    f.base = CloudFixture::deadBase();
    QCOMPARE(QCoro::waitFor(f.cloud->agentModels()), QStringLiteral("gpt-6-luna"));
}

// The guiless main creates a QCoreApplication, which gives the coroutines an event loop without
// needing a display. The moc include below is required because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestCloudAccount)
#include "tst_cloudaccount.moc"
