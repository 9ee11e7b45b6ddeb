#include "CloudFixture.h"

#include "talk/TalkStream.h"

#include <QJsonArray>
#include <QTest>

#include <QCoro/QCoroTimer>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

QByteArray events(std::initializer_list<QByteArray> lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + '\n';
    return out;
}

Reply eventReply(const QByteArray& body)
{
    return Reply::raw(200, body, "text/event-stream");
}

const QByteArray answered = events({"event: delta", "data: {\"text\":\"Hi\"}", "", "event: done", "data: {}", ""});

TalkAI::Turn turnOf(const QString& profile)
{
    TalkAI::Turn turn;
    turn.profile = profile;
    turn.text = QStringLiteral("What is this?");
    turn.imageJPEG = QByteArray("\xFF\xD8jpeg", 6);
    turn.kind = QStringLiteral("never sent");
    return turn;
}

struct Run {
    QStringList pieces;
    int searches = 0;
    std::optional<AIResult<QString>> result;
};

// A stream against the fixture's peer, with a system prompt per profile and
// a connector preparation that records when it ran.
struct StreamFixture {
    CloudFixture cloud;
    QList<QList<Connector>> prepared;
    bool preparing = false;
    TalkStream stream{TalkStream::Services{
        cloud.cloud.get(),
        [](const QString& profile) { return QStringLiteral("SYSTEM(") + profile + QLatin1Char(')'); },
        [this](QList<Connector> connectors) -> QCoro::Task<> {
            preparing = true;
            prepared.append(connectors);
            QTimer timer;
            timer.start(30);
            co_await timer;
            preparing = false;
        }}};

    Run run(const TalkAI::Turn& turn, QList<Connector> connectors = {}, bool deeper = false, bool fast = false)
    {
        Run out;
        out.result = QCoro::waitFor(stream.stream(turn, connectors, deeper, fast, [&out] { ++out.searches; },
                                                  [&out](const QString& piece) { out.pieces.append(piece); }));
        return out;
    }
};

} // namespace

class TalkStreamTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void profileBody_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("maxTokens");
        QTest::addColumn<bool>("webSearch");
        QTest::newRow("sketch") << "talk.sketch" << 8000 << false;
        QTest::newRow("write") << "write" << 2000 << false;
        QTest::newRow("voice") << "talk.voice" << 2000 << true;
        QTest::newRow("typed") << "talk.typed" << 2000 << true;
    }

    void profileBody()
    {
        QFETCH(QString, profile);
        QFETCH(int, maxTokens);
        QFETCH(bool, webSearch);
        StreamFixture f;
        f.cloud.storeToken();
        f.cloud.peer.on("POST", "/v1/talk", eventReply(answered));
        const Run run = f.run(turnOf(profile));
        QCOMPARE(run.result->value(), QString("Hi"));
        QCOMPARE(run.pieces, QStringList{"Hi"});

        const auto requests = f.cloud.peer.requestsTo("POST", "/v1/talk");
        QCOMPARE(requests.size(), 1);
        const QJsonObject body = requests[0].json();
        QCOMPARE(requests[0].header("Authorization"), QByteArray("Bearer tok-123"));
        QCOMPARE(body.value("profile").toString(), profile);
        QCOMPARE(body.value("max_tokens").toInt(), maxTokens);
        QCOMPARE(body.contains("web_search"), webSearch);
        if (webSearch)
            QCOMPARE(body.value("web_search"), QJsonValue(true));
        const QJsonObject turn = body.value("turn").toObject();
        QCOMPARE(turn.value("text").toString(), QString("What is this?"));
        QCOMPARE(turn.value("image").toObject().value("media_type").toString(), QString("image/jpeg"));
        QCOMPARE(turn.value("image").toObject().value("data").toString(),
                 QString::fromLatin1(QByteArray("\xFF\xD8jpeg", 6).toBase64()));
        QCOMPARE(body.value("history").toArray(), QJsonArray());
        for (const char* key : {"profile_block", "deeper", "fast", "kind"})
            QVERIFY2(!body.contains(key), key);
        QVERIFY(f.cloud.peer.requestsTo("POST", "/v1/ai/stream").isEmpty());
        QVERIFY(f.prepared.isEmpty());
    }

    void historyBlockAndFlags()
    {
        StreamFixture f;
        f.cloud.storeToken();
        f.cloud.peer.on("POST", "/v1/talk", eventReply(answered));
        TalkAI::Turn turn = turnOf("talk.voice");
        for (int i = 1; i <= 25; ++i)
            turn.history.append(TalkAI::Entry{i % 2 ? "user" : "assistant", QStringLiteral("entry %1").arg(i)});
        turn.history[24].text = QString(9000, QLatin1Char('h'));
        turn.profileBlock = QString(50000, QLatin1Char('p'));
        turn.imageJPEG.clear();
        QVERIFY(f.run(turn, {}, true, true).result->ok());

        const QJsonObject body = f.cloud.peer.requestsTo("POST", "/v1/talk")[0].json();
        const QJsonArray history = body.value("history").toArray();
        QCOMPARE(history.size(), 20);
        QCOMPARE(history[0].toObject(), (QJsonObject{{"role", "assistant"}, {"text", "entry 6"}}));
        QCOMPARE(history[18].toObject().value("text").toString(), QString("entry 24"));
        QCOMPARE(history[19].toObject().value("text").toString(), QString(8000, QLatin1Char('h')));
        QCOMPARE(body.value("profile_block").toString(), QString(40000, QLatin1Char('p')));
        QCOMPARE(body.value("deeper"), QJsonValue(true));
        QCOMPARE(body.value("fast"), QJsonValue(true));
        QCOMPARE(body.value("turn").toObject().value("image").toObject().value("data").toString(), QString(""));
    }

    void searchNoticesReachTheCaller()
    {
        StreamFixture f;
        f.cloud.storeToken();
        f.cloud.peer.on("POST", "/v1/talk",
                        eventReply(events({"event: search", "data: {}", "", "event: delta", "data: {\"text\":\"A\"}",
                                           "", "event: done", "data: {\"text\":\"A!\"}", ""})));
        const Run run = f.run(turnOf("talk.voice"));
        QCOMPARE(run.searches, 1);
        QCOMPARE(run.result->value(), QString("A!"));
    }

    void fallsBackOnceOn404_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("maxTokens");
        QTest::newRow("write") << "write" << "command" << 2000;
        QTest::newRow("voice") << "talk.voice" << "talk" << 2000;
        QTest::newRow("sketch") << "talk.sketch" << "talk" << 8000;
    }

    void fallsBackOnceOn404()
    {
        QFETCH(QString, profile);
        QFETCH(QString, kind);
        QFETCH(int, maxTokens);
        StreamFixture f;
        f.cloud.storeToken();
        f.cloud.peer.on("POST", "/v1/talk", Reply::json(404, QJsonObject{{"error", "not found"}}));
        f.cloud.peer.on("POST", "/v1/ai/stream",
                        eventReply(events({"event: delta", "data: {\"text\":\"From the general stream\"}", "",
                                           "event: done", "data: {}", ""})));
        TalkAI::Turn turn = turnOf(profile);
        turn.history.append(TalkAI::Entry{"user", "earlier"});
        turn.profileBlock = QString(45000, QLatin1Char('b'));
        Connector connector;
        connector.name = QStringLiteral("Docs");
        connector.url = QStringLiteral("https://mcp.example.com");
        const Run run = f.run(turn, {connector}, true, true);
        QCOMPARE(run.result->value(), QString("From the general stream"));
        QCOMPARE(run.pieces, QStringList{"From the general stream"});

        const auto fallbacks = f.cloud.peer.requestsTo("POST", "/v1/ai/stream");
        QCOMPARE(fallbacks.size(), 1);
        const QJsonObject body = fallbacks[0].json();
        QCOMPARE(body.value("kind").toString(), kind);
        QCOMPARE(body.value("system").toString(),
                 "SYSTEM(" + profile + ")\n\n" + QString(45000, QLatin1Char('b')));
        QCOMPARE(body.value("max_tokens").toInt(), maxTokens);
        for (const char* key : {"history", "deeper", "fast", "web_search", "profile_block"})
            QVERIFY2(!body.contains(key), key);
        QVERIFY(body.value("mcp_servers").toArray().isEmpty());
        const QJsonArray content = body.value("messages").toArray()[0].toObject().value("content").toArray();
        QCOMPARE(content.last().toObject().value("text").toString(), QString("What is this?"));
        QCOMPARE(f.cloud.peer.requestsTo("POST", "/v1/talk").size(), 1);
    }

    void aFailedFallbackIsPassedOn()
    {
        StreamFixture f;
        f.cloud.storeToken();
        f.cloud.peer.on("POST", "/v1/talk", Reply::json(404, QJsonObject{}));
        f.cloud.peer.on("POST", "/v1/ai/stream", Reply::json(404, QJsonObject{}));
        const Run run = f.run(turnOf("talk.voice"));
        QCOMPARE(run.result->error().cloud()->failure()->status(), 404);
        QCOMPARE(f.cloud.peer.requestsTo("POST", "/v1/ai/stream").size(), 1);
    }

    void otherStatusesArePassedOn()
    {
        StreamFixture f;
        f.cloud.storeToken();
        f.cloud.peer.on("POST", "/v1/talk", Reply::json(500, QJsonObject{{"error", "broken"}}));
        const Run run = f.run(turnOf("talk.voice"));
        const CloudFailure* failure = run.result->error().cloud()->failure();
        QVERIFY(failure);
        QCOMPARE(failure->status(), 500);
        QVERIFY(f.cloud.peer.requestsTo("POST", "/v1/ai/stream").isEmpty());
    }

    // A stream cut off after a piece: the piece stays delivered.
    void textBeforeACutIsKept()
    {
        StreamFixture f;
        f.cloud.storeToken();
        f.cloud.peer.on("POST", "/v1/talk", eventReply(events({"event: delta", "data: {\"text\":\"Half an\"}", ""})));
        const Run run = f.run(turnOf("talk.voice"));
        QCOMPARE(run.pieces, QStringList{"Half an"});
        const CloudFailure* failure = run.result->error().cloud()->failure();
        QCOMPARE(failure->status(), 502);
        QCOMPARE(failure->message(), QString("The answer was cut off. Try again."));
    }

    void signedOutSendsNothing()
    {
        StreamFixture f;
        Connector connector;
        connector.name = QStringLiteral("Docs");
        const Run run = f.run(turnOf("talk.voice"), {connector});
        QCOMPARE(run.result->error().kind(), std::optional(AIError::Kind::unavailable));
        QVERIFY(f.cloud.peer.requests().isEmpty());
        QCOMPARE(f.prepared.size(), 1);
    }

    void connectorsArePreparedFirst()
    {
        StreamFixture f;
        f.cloud.storeToken();
        bool preparedBeforeRequest = false;
        f.cloud.peer.setHandler([&](const AccountPeer::Request&) -> std::optional<Reply> {
            preparedBeforeRequest = f.prepared.size() == 1 && !f.preparing;
            return eventReply(answered);
        });
        Connector connector;
        connector.name = QStringLiteral("Docs");
        QVERIFY(f.run(turnOf("talk.voice"), {connector}).result->ok());
        QVERIFY(preparedBeforeRequest);
        QCOMPARE(f.prepared[0].size(), 1);
        QVERIFY(!f.cloud.peer.requestsTo("POST", "/v1/talk")[0].json().contains("mcp_servers"));
    }
};

QTEST_GUILESS_MAIN(TalkStreamTest)
#include "tst_talkstream.moc"
