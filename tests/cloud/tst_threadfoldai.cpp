/*
 * Drives CloudThreadFoldAI against a scripted peer, so a test can check both the Reply handed back
 * and the request that went out. Answers are queued with peer.on() before complete() runs, and
 * QCoro::waitFor blocks until the coroutine has finished. The stored token is what separates the
 * signed-in tests from the signed-out one.
 */
#include "CloudFixture.h"

#include "cloud/CloudThreadFoldAI.h"

#include <QJsonArray>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

class TestThreadFoldAI : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsShortCommandCompletion();
    void failuresCarryTheirDescription();
    void signedOutSendsNothing();
};

void TestThreadFoldAI::sendsShortCommandCompletion()
{
    CloudFixture f;
    f.storeToken();
    QStringList rendered;
    // The lambda stands in for the prompt bundle and records each id asked for. It writes to
    // rendered by reference, so rendered is declared first and outlives ai.
    CloudThreadFoldAI ai(*f.cloud, [&](const QString& id) {
        rendered.append(id);
        return QStringLiteral("Merge the turns into the summary.");
    });
    f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", "The user planned a trip."}}));

    QVERIFY(ai.canUseAI());
    QCOMPARE(ai.instructions(), QStringLiteral("Merge the turns into the summary."));
    // Checked before complete() runs: canUseAI() and instructions() together looked up a prompt
    // exactly once.
    QCOMPARE(rendered, QStringList{"memory.fold"});
    const ThreadFoldAI::Reply reply = QCoro::waitFor(ai.complete(ai.instructions(), QStringLiteral("Summary so far:\n(none)")));
    QCOMPARE(reply.text, std::optional(QStringLiteral("The user planned a trip.")));

    const QJsonObject body = f.peer.requestsTo("POST", "/v1/ai/complete").first().json();
    const QJsonObject expected{
        {"kind", "command"},
        {"system", "Merge the turns into the summary."},
        {"messages", QJsonArray{QJsonObject{{"role", "user"},
                                            {"content", QJsonArray{QJsonObject{{"type", "text"},
                                                                               {"text", "Summary so far:\n(none)"}}}}}}},
        {"max_tokens", 700}};
    // Comparing the whole object means an extra or missing field fails too, not just a wrong
    // value.
    QCOMPARE(body, expected);

    // No prompt bundle: empty instructions.
    QCOMPARE(CloudThreadFoldAI(*f.cloud, {}).instructions(), QString());
}

void TestThreadFoldAI::failuresCarryTheirDescription()
{
    CloudFixture f;
    f.storeToken();
    CloudThreadFoldAI ai(*f.cloud, {});
    f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"answer", "wrong key"}}));
    // Answers for the same route are used in order: the first complete() gets the 200, the second
    // this 503.
    f.peer.on("POST", "/v1/ai/complete", Reply::json(503, QJsonObject{{"error", "overloaded"}}));
    ThreadFoldAI::Reply reply = QCoro::waitFor(ai.complete(QString(), QStringLiteral("u")));
    QCOMPARE(reply.text, std::nullopt);
    // A 200 whose body has no "text" is still a failure, reported as a server error 500 with
    // "empty reply".
    QCOMPARE(reply.failure, CloudFailure::server(500, QStringLiteral("empty reply")).description());
    reply = QCoro::waitFor(ai.complete(QString(), QStringLiteral("u")));
    QCOMPARE(reply.failure, CloudFailure::server(503, QStringLiteral("overloaded")).description());
}

void TestThreadFoldAI::signedOutSendsNothing()
{
    CloudFixture f;
    CloudThreadFoldAI ai(*f.cloud, {});
    QVERIFY(!ai.canUseAI());
    const ThreadFoldAI::Reply reply = QCoro::waitFor(ai.complete(QStringLiteral("s"), QStringLiteral("u")));
    QCOMPARE(reply.text, std::nullopt);
    QCOMPARE(reply.failure, CloudThreadFoldAI::unavailableText());
    // Counts requests to every route, so a refused completion may not cause other traffic either.
    QVERIFY(f.peer.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestThreadFoldAI)
#include "tst_threadfoldai.moc"
