/*
 * Drives ElevenStream against a scripted HTTP peer and checks what it hands on, how it ends and
 * what it logs. A test first gives the peer its reply, then builds a Run, whose constructor starts
 * the request, and then waits while the event loop delivers chunks and the one final result.
 * Success, refusal, a broken connection and cancelling each have their own expected ending. The
 * last test goes a level up, through ElevenVoice and the account client, to see how a 401 affects
 * the sign-in.
 */
#include "AccountPeer.h"
#include "CloudFixture.h"
#include "FakeAudioOut.h"
#include "FakeClock.h"
#include "LogTail.h"
#include "store/NetworkOnDemand.h"
#include "voice/ElevenStream.h"
#include "voice/ElevenVoice.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using test::AccountPeer;

namespace {

// The path goes in twice: alone, and inside the full URL built on the peer's base. It has to match
// the path a test gives to peer.on().
CloudRequest speakRequest(const AccountPeer& peer)
{
    CloudRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/v1/speak");
    r.request = QNetworkRequest(QUrl(peer.baseUrl() + r.path));
    r.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    r.body = QByteArrayLiteral("{\"text\":\"Hi.\"}");
    return r;
}

// One stream run to its end.
struct Run {
    QList<QByteArray> chunks;
    // The outer optional says whether the stream has ended, the inner one how: a set outer with an
    // empty inner is success, so an error is read as **done.
    std::optional<std::optional<StreamError>> done;
    // Declared last so that it is destroyed first: its callbacks write to chunks and done.
    std::unique_ptr<ElevenStream> stream;

    // The callbacks capture this, so a Run must stay where it was built; a moved or copied one
    // would still write to the old object.
    Run(QNetworkAccessManager& network, const CloudRequest& request)
    {
        stream = std::make_unique<ElevenStream>(
            network, request, [this](const QByteArray& bytes) { chunks << bytes; },
            [this](const std::optional<StreamError>& error) {
                // A second ending fails the test here. QVERIFY returns from the lambda only, so
                // the first result is kept.
                QVERIFY(!done.has_value());
                done = error;
            });
    }
    bool wait() { return QTest::qWaitFor([this] { return done.has_value(); }, 10'000); }
    QByteArray body() const { return chunks.join(); }
};

// The pattern repeats every 256 bytes, so pieces of 10'000 start on different values: offset 0
// gives 0, offset 10'000 gives 112. Lost or swapped pieces therefore show up. A shorter result is
// also a prefix of a longer one, which the cut-off test relies on.
QByteArray audioBytes(qsizetype n)
{
    QByteArray out(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(i * 7);
    return out;
}

} // namespace

class TestElevenStream : public QObject {
    Q_OBJECT

    test::TempDataFolder m_data;

private Q_SLOTS:
    // Runs once before the other tests, so the folder is pinned before the first LogTail is made.
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_data.path())); }

    void chunksArriveAsSentThenDone()
    {
        AccountPeer peer;
        QNetworkAccessManager network;
        const QByteArray body = audioBytes(30'000);
        AccountPeer::Reply reply;
        reply.withHeader("Content-Type", "Audio/MPEG");
        for (qsizetype at = 0; at < body.size(); at += 10'000)
            reply.chunks.append({body.mid(at, 10'000), 150});
        peer.on("POST", QStringLiteral("/v1/speak"), reply);
        Run run(network, speakRequest(peer));
        QVERIFY(run.wait());
        QCOMPARE(*run.done, std::nullopt);
        // At least 3, not exactly 3, because the network may split a piece further; only the
        // joined bytes have to match.
        QVERIFY(run.chunks.size() >= 3); // handed on piece by piece
        QCOMPARE(run.body(), body);
        // The peer sent "Audio/MPEG"; the type is expected in lower case.
        QCOMPARE(run.stream->contentType(), QStringLiteral("audio/mpeg"));
        QCOMPARE(run.stream->status(), 200);
    }

    void noContentTypeIsEmpty()
    {
        AccountPeer peer;
        QNetworkAccessManager network;
        AccountPeer::Reply reply;
        reply.body = audioBytes(4'800);
        peer.on("POST", QStringLiteral("/v1/speak"), reply);
        Run run(network, speakRequest(peer));
        QVERIFY(run.wait());
        QCOMPARE(*run.done, std::nullopt);
        QCOMPARE(run.stream->contentType(), QString());
        QCOMPARE(run.body(), reply.body);
    }

    void refusedAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Line break, double spaces and length all matter: 43 bytes come before the x's, so the
        // first 300 bytes hold 257 of them. Simplifying the whitespace brings 300 down to 294, and
        // the log line then keeps 200.
        const QByteArray json = QByteArrayLiteral("{\"error\":   \"token\n   expired\",  \"detail\":\"")
                                + QByteArray(400, 'x') + QByteArrayLiteral("\"}");
        QTest::newRow("401 with JSON") << 401 << json;
        QTest::newRow("422") << 422 << QByteArrayLiteral("{\"error\":\"voice not found\"}");
        // A large refusal must not be kept whole: the error holds its first 300 bytes.
        QTest::newRow("500 with 1 MiB") << 500 << QByteArray(1 << 20, 'e');
    }
    void refusedAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        AccountPeer peer;
        QNetworkAccessManager network;
        peer.on("POST", QStringLiteral("/v1/speak"), AccountPeer::Reply::raw(status, body, "application/json"));
        test::LogTail log;
        Run run(network, speakRequest(peer));
        QVERIFY(run.wait());
        QVERIFY(run.chunks.isEmpty());
        QVERIFY(run.done->has_value());
        const StreamError error = **run.done;
        QCOMPARE(error.kind, StreamError::Kind::service);
        QCOMPARE(error.status, status);
        const QString kept = QString::fromUtf8(body.left(300));
        QCOMPARE(error.description, QStringLiteral("HTTP %1 ").arg(status) + kept);
        // The log gets the 300-byte cut with whitespace collapsed, so that a body with line breaks
        // stays on one line; the error above keeps the whitespace as sent.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("voice: service answered HTTP %1: ").arg(status)
                                          + kept.simplified().left(200)});
    }

    void cutMidBodyIsATransportError()
    {
        AccountPeer peer;
        QNetworkAccessManager network;
        AccountPeer::Reply reply = AccountPeer::Reply::raw(200, audioBytes(50'000), "audio/mpeg");
        reply.cutAfter = 20'000;
        peer.on("POST", QStringLiteral("/v1/speak"), reply);
        test::LogTail log;
        Run run(network, speakRequest(peer));
        QVERIFY(run.wait());
        QVERIFY(run.done->has_value());
        QCOMPARE((*run.done)->kind, StreamError::Kind::transport);
        // The bytes that came before the cut are still handed on, although the stream then ends in
        // an error.
        QCOMPARE(run.body(), audioBytes(20'000));
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 1);
        // Only the start is compared, as the rest is the error's own wording.
        QVERIFY(lines[0].startsWith(QStringLiteral("voice: request failed: ")));
    }

    // A cancel ends the stream once, as cancelled, with nothing more handed
    // on and not a word from Qt: before the answer, while its body comes,
    // and as a refusal comes in (the reply holds its error, not yet finished).
    void cancelEndsOnceAndQuietly_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("before the answer") << QStringLiteral("before");
        QTest::newRow("while the body comes") << QStringLiteral("body");
        QTest::newRow("as a refusal comes in") << QStringLiteral("refusal");
    }
    void cancelEndsOnceAndQuietly()
    {
        QFETCH(QString, when);
        // The pattern matches any non-empty message, so a single Qt warning fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        AccountPeer peer;
        QNetworkAccessManager network;
        AccountPeer::Reply reply;
        if (when == u"refusal") {
            reply = AccountPeer::Reply::raw(500, "busy", "text/plain");
        } else {
            reply.withHeader("Content-Type", "audio/mpeg");
            // The first piece comes at once and the second is held back, which leaves a gap to
            // cancel in.
            reply.chunks = {{audioBytes(1'000), 0}, {audioBytes(1'000), 5'000}};
            if (when == u"before")
                reply.withDelay(5'000);
        }
        peer.on("POST", QStringLiteral("/v1/speak"), reply);
        test::LogTail log;
        Run run(network, speakRequest(peer));
        bool cancelled = false;
        bool doneInsideCancel = false;
        qsizetype chunksAtCancel = 0;
        const auto cancel = [&] {
            // Counted before cancel(), so a chunk handed on during or after the call makes the
            // final comparison fail.
            chunksAtCancel = run.chunks.size();
            run.stream->cancel();
            doneInsideCancel = run.done.has_value();
            cancelled = true;
        };
        if (when == u"refusal") {
            // The manager is the parent of its replies, so the one just started can be found here.
            // Cancelling from its errorOccurred signal puts the call inside the reply's own error
            // handling.
            const QList<QNetworkReply*> replies = network.findChildren<QNetworkReply*>();
            QCOMPARE(replies.size(), 1);
            connect(replies.first(), &QNetworkReply::errorOccurred, this, cancel);
        } else if (when == u"body") {
            QVERIFY(QTest::qWaitFor([&] { return !run.chunks.isEmpty(); }, 10'000));
            cancel();
        } else {
            cancel();
        }
        // Already true in the other two cases; for the refusal it runs the event loop until the
        // error signal has fired.
        QTRY_VERIFY_WITH_TIMEOUT(cancelled, 10'000);
        QVERIFY(!doneInsideCancel); // posted, not called from inside cancel()
        QVERIFY(run.wait());
        QVERIFY(run.done->has_value());
        QCOMPARE((*run.done)->kind, StreamError::Kind::cancelled);
        // What the reply still had to say reaches no one.
        QCoreApplication::sendPostedEvents();
        // Deferred deletes have to be asked for by type, since the plain call above can leave them
        // pending. Anything the reply emits while going away then still counts in the checks
        // below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(run.chunks.size(), chunksAtCancel);
        QVERIFY(log.lines().isEmpty());
    }

    // The real account client: the first 401 is checked with /v1/me, which
    // answers 200 and keeps the user signed in; the next 401's check answers
    // 401 and signs out. Both lines go to the fallback voice.
    void refusedTokenIsCheckedBeforeSigningOut()
    {
        test::CloudFixture cloud;
        cloud.storeToken();
        cloud.peer.on("POST", QStringLiteral("/v1/speak"),
                      AccountPeer::Reply::json(401, QJsonObject{{"error", "unauthorized"}}));
        cloud.peer.on("GET", QStringLiteral("/v1/me"), AccountPeer::Reply::json(200, QJsonObject{{"email", "a@b.c"}}));
        // Second reply for the same path: the peer gives them out in order, 200 for the first
        // check and 401 for the next.
        cloud.peer.on("GET", QStringLiteral("/v1/me"),
                      AccountPeer::Reply::json(401, QJsonObject{{"error", "unauthorized"}}));
        test::FakeClock clock;
        test::FakeAudioOut output;
        NetworkOnDemand network;
        ElevenVoice voice({cloud.cloud.get(), &network, &output, &clock, [] { return 1.0; }, nullptr});
        QStringList spokenElsewhere;
        int finishes = 0;
        const auto say = [&](const QString& text) {
            // This fallback starts and finishes at once, so finishes goes up without any audio
            // being played.
            voice.setHandlers({}, [&](const QString& t, const QUuid&, ElevenVoice::Callback start, ElevenVoice::Reveal,
                                      ElevenVoice::Callback done) {
                spokenElsewhere << t;
                start();
                done();
            });
            voice.queueLine(text, QUuid::createUuid(), {}, {}, [&] { ++finishes; });
        };

        say(QStringLiteral("First."));
        QTRY_COMPARE_WITH_TIMEOUT(finishes, 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(cloud.peer.requestsTo("GET", QStringLiteral("/v1/me")).size(), 1, 20000);
        // The peer has seen the check, but its answer may still be on the way. The pause lets it
        // be handled, or the token would be found in place before anything could have removed it.
        QTest::qWait(50);
        QVERIFY(cloud.token().has_value());
        QVERIFY(voice.isAvailable());

        say(QStringLiteral("Second."));
        QTRY_COMPARE_WITH_TIMEOUT(finishes, 2, 20000);
        // The line can finish before the check is answered, so the sign-out is waited for
        // separately.
        QTRY_VERIFY_WITH_TIMEOUT(!cloud.token().has_value(), 20000);
        QCOMPARE(cloud.peer.requestsTo("GET", QStringLiteral("/v1/me")).size(), 2);
        QCOMPARE(spokenElsewhere, (QStringList{QStringLiteral("First."), QStringLiteral("Second.")}));
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestElevenStream)
#include "tst_elevenstream.moc"
