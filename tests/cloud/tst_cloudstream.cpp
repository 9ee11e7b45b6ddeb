/*
 * Checks how streamed answers are read, from raw bytes up to the cloud client's result. Some tests
 * feed ServerEventReader directly, others queue a scripted reply on a local AccountPeer and run
 * the client against it, and talkBody only builds a request. In the peer tests the order is fixed:
 * make a fixture, store a token, register the reply, then start the call, whose callbacks collect
 * pieces while the returned task yields the final answer or error. Each fixture lives inside one
 * test; the shared state is the log folder, pinned before the first test runs.
 */
#include "CloudFixture.h"

#include "cloud/ServerEventReader.h"
#include "cloud/TalkRequest.h"
#include "LogTail.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// Every kind of line, each line end, a character split across bytes, and
// an event after "done" that must never be read.
const QByteArray fixtureReply = QByteArray(
    ": keep-alive\r\n"
    "event: delta\r\n"
    "data: {\"text\":\"Hel\"}\r\n"
    "\r\n"
    "data: {\"text\":\"lo \xC3\xA9\"}\n"
    "event:\t delta \t\r"
    "data:{\"text\":\" w\xC3\xB6rld\"}\r"
    "data: not json\n"
    "data: [1,2]\n"
    "event: ping\n"
    "data: {\"text\":\"ignored\"}\n"
    "event: delta\n"
    "data: {\"text\":\"\"}\n"
    "data: {\"other\":1}\n"
    "id: 7\n"
    "retry: 100\n"
    "event: done\r\n"
    "data: {\"text\":\"Hello \xC3\xA9 w\xC3\xB6rld!\",\"prompt\":{\"profile\":\"write\",\"version\":3}}\r\n"
    "event: delta\n"
    "data: {\"text\":\"after\"}\n");

// What the delta callback must receive, in order. The second piece has no event line of its own:
// the name "delta" stays in force across the blank line. The empty text still makes a call, while
// the broken JSON, the array, the ping data and the object without "text" make none.
const QStringList fixtureDeltas{"Hel", QString::fromUtf8("lo \xC3\xA9"), QString::fromUtf8(" w\xC3\xB6rld"), ""};
// The pieces join to the same words without the exclamation mark, so matching this value proves
// that the text of the "done" event replaces the joined pieces.
const QString fixtureAnswer = QString::fromUtf8("Hello \xC3\xA9 w\xC3\xB6rld!");

// Ends every line with a line feed, the last one too, so the reader sees each as complete. Tests
// that need an unfinished line append it afterwards. No blank lines go between events.
QByteArray sse(std::initializer_list<QByteArray> lines)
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

// Cuts the body into one-byte chunks, so characters of several bytes and CR LF pairs are split.
// The delay applies to each chunk, so the total time grows with the body: 400 bytes at 1 ms take
// at least 0.4 s.
QList<AccountPeer::Chunk> byteChunks(const QByteArray& body, int delayMs)
{
    QList<AccountPeer::Chunk> chunks;
    for (char byte : body)
        chunks.append({QByteArray(1, byte), delayMs});
    return chunks;
}

// Filled by the callbacks in events(). Pieces are kept as a list, not one string, so that wrong
// splitting or an extra empty piece shows up.
struct Collected {
    QStringList deltas;
    int searches = 0;
    std::optional<CloudResult<QString>> result;
};

} // namespace

// Qt Test calls the private slots in the order declared. A slot ending in _data supplies the rows
// for the slot of the same name, which then runs once per row.
class TestCloudStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyByteBoundary();
    void throughThePeerByteByByte();
    void deltaPayloads_data();
    void deltaPayloads();
    void events_data();
    void events();
    void errorReplies_data();
    void errorReplies();
    void signedOutSendsNothing();
    void requestShape();
    void piecesArriveBeforeTheEnd();
    void cutMidLine();
    void droppedConnection();
    void promptLogLine();
    void completionStream();
    void completionFallsBackOn404();
    void completionFallbackFails();
    void talkBody();

private:
    // A member, not a local of initTestCase(), because the directory is deleted with this object
    // and the log must stay readable through the last test.
    QTemporaryDir m_logFolder;
};

// Qt Test runs this once before the other slots, and a failure here stops them from running.
// promptLogLine() reads the log back from this folder.
void TestCloudStream::initTestCase()
{
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
}

void TestCloudStream::everyByteBoundary()
{
    // Uses a new reader per run, so no half-read line or event name leaks from one cut to the
    // next. finish() comes after the last piece and before result(), since the end of input
    // decides whether the answer is complete.
    auto run = [](const QList<QByteArrayView>& pieces) {
        QStringList deltas;
        ServerEventReader reader([&deltas](const QString& text) { deltas.append(text); });
        for (QByteArrayView piece : pieces)
            reader.feed(piece);
        reader.finish();
        return std::make_pair(deltas, reader.result());
    };
    // The bound is inclusive: at 0 the first piece is empty and at size() the second is, so
    // feeding nothing must change nothing. The cuts between also fall inside \xC3\xA9 and between
    // CR and LF.
    for (qsizetype cut = 0; cut <= fixtureReply.size(); ++cut) {
        const QByteArrayView whole(fixtureReply);
        const auto [deltas, result] = run({whole.first(cut), whole.sliced(cut)});
        QCOMPARE(deltas, fixtureDeltas);
        QCOMPARE(result.value(), fixtureAnswer);
    }
    // The harshest split: with a single byte per feed, the reader has to carry its state over
    // every boundary in one run, not just over one.
    QList<QByteArrayView> bytes;
    for (qsizetype i = 0; i < fixtureReply.size(); ++i)
        bytes.append(QByteArrayView(fixtureReply).sliced(i, 1));
    const auto [deltas, result] = run(bytes);
    QCOMPARE(deltas, fixtureDeltas);
    QCOMPARE(result.value(), fixtureAnswer);
}

// Sends the same fixture through a real connection. TCP does not promise to keep chunk boundaries,
// so this checks the path through the network code, while everyByteBoundary() controls the exact
// cuts.
void TestCloudStream::throughThePeerByteByByte()
{
    CloudFixture f;
    f.storeToken();
    // The body stays empty because the chunks set next carry the whole answer.
    Reply reply = eventReply({});
    reply.chunks = byteChunks(fixtureReply, 1);
    f.peer.on("POST", "/v1/talk", reply);
    QStringList deltas;
    const auto result = QCoro::waitFor(f.cloud->streamTalk("/v1/talk", QJsonObject{{"profile", "write"}}, {},
                                                           [&](const QString& text) { deltas.append(text); }));
    QCOMPARE(result.value(), fixtureAnswer);
    QCOMPARE(deltas, fixtureDeltas);
}

// Rows hold only the payload. The expected outcome is worked out in deltaPayloads(), so a new row
// needs no expectation written by hand.
void TestCloudStream::deltaPayloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    const QList<std::pair<const char*, QByteArray>> rows{
        {"plain", R"({"text":"plain"})"},
        {"spaced", R"( {"text" : "spaced" } )"},
        {"escapes", R"({"text":"a\"b\\c\/d\b\f\n\r\t"})"},
        {"unicode escapes", R"({"text":"\u00e9\u4E2D\u0000x"})"},
        {"surrogate pair", R"({"text":"\ud83d\ude00"})"},
        {"lone surrogate", R"({"text":"\ud83d"})"},
        {"raw utf-8", "{\"text\":\"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\"}"},
        {"truncated utf-8", "{\"text\":\"\xC3\"}"},
        {"overlong utf-8", "{\"text\":\"\xC0\xAF\"}"},
        {"encoded surrogate", "{\"text\":\"\xED\xA0\x80\"}"},
        {"beyond unicode", "{\"text\":\"\xF4\x90\x80\x80\"}"},
        {"raw tab", "{\"text\":\"a\tb\"}"},
        {"raw control", "{\"text\":\"a\x01b\"}"},
        {"repeated text", R"({"text":"x","text":"y"})"},
        {"other member first", R"({"other":"v","text":"t"})"},
        {"number member", R"({"n":1,"text":"t"})"},
        {"nested member", R"({"text":"t","meta":{"a":1}})"},
        {"text a number", R"({"text":5})"},
        {"text null", R"({"text":null})"},
        {"empty object", "{}"},
        {"garbage after", R"({"text":"a"} x)"},
        {"two closings", R"({"text":"a"}})"},
        {"trailing comma", R"({"text":"a",})"},
        {"other letter case", R"({"TEXT":"a"})"},
        {"unterminated", R"({"text":"a)"},
        {"unclosed object", R"({"text":"a")"},
        {"escaped key", R"({"te\u0078t":"escaped key"})"},
        {"bad escape", R"({"text":"\x"})"},
        {"short unicode escape", R"({"text":"\u12"})"},
        {"empty", ""},
        {"array", R"(["text"])"},
        {"non-ascii key", "{\"t\xC3\xA9xt\":\"v\",\"text\":\"w\"}"},
        {"empty text", R"({"text":""})"},
    };
    for (const auto& [name, payload] : rows)
        QTest::newRow(name) << payload;
}

void TestCloudStream::deltaPayloads()
{
    QFETCH(QByteArray, payload);
    // Whatever shortcut the reader takes, it hands on what a JSON parser reads.
    QStringList expected;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    // Three conditions must hold for a piece: {"text":"a"} x fails to parse, ["text"] is no object
    // and {"text":5} holds no string, so each expects none. {"text":""} passes all three and
    // expects one empty piece.
    if (error.error == QJsonParseError::NoError && document.isObject() && document.object().value("text").isString())
        expected.append(document.object().value("text").toString());
    QStringList deltas;
    ServerEventReader reader([&deltas](const QString& text) { deltas.append(text); });
    // The event line has to come first, as data before any event name is skipped. The closing line
    // feed completes the data line; without it the payload would not be handed on.
    reader.feed("event: delta\ndata: " + payload + "\n");
    QCOMPARE(deltas, expected);
    // answer() is read here without a "done" event or finish(), so it must already hold the text
    // collected so far. With no expected piece, the join gives an empty string.
    QCOMPARE(reader.answer(), expected.join(QString()));
}

// Each row is a whole reply body with what the client must make of it. An empty failure means the
// call must succeed with the given answer; otherwise the answer column is not looked at.
void TestCloudStream::events_data()
{
    QTest::addColumn<QByteArray>("body");
    // Chooses the call: streamTalk(), which reports searches, or stream(), which has no callback
    // for them.
    QTest::addColumn<bool>("talk");
    QTest::addColumn<QStringList>("deltas");
    QTest::addColumn<int>("searches");
    // The answer, or the failure's description.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("failure");

    // The "done" data carries no text, so the answer falls back to the joined pieces: "a", "b" and
    // "c" give "abc".
    const QByteArray abc = sse({"event: delta", R"(data: {"text":"a"})", R"(data: {"text":"b"})",
                                   R"(data: {"text":"c"})", "event: done", "data: {}"});
    QTest::newRow("deltas joined") << abc << false << QStringList{"a", "b", "c"} << 0 << "abc" << "";
    QTest::newRow("done text wins") << sse({"event: delta", R"(data: {"text":"a"})", "event: done",
                                               R"(data: {"text":"Different"})"})
                                    << false << QStringList{"a"} << 0 << "Different" << "";
    // Skipping goes on after "done" as well: "not json" does not end the answer, and the {} after
    // it does. Of the delta lines only {"text":"x"} is usable, so the answer is "x".
    QTest::newRow("skipped lines") << sse({R"(data: {"text":"before any event"})", "event: delta",
                                              "data: {\"text\":", "hello", "data:", R"(data: "text")",
                                              R"(data: {"text":5})", R"(data: {"text":"x"})", "event: done",
                                              "data: not json", "data: {}"})
                                   << false << QStringList{"x"} << 0 << "x" << "";
    // For "refusal" the readable message is shown. The next two rows fix the rest of the choice:
    // another error string beats the message, and an error that is no string, here 7, gives way to
    // it.
    QTest::newRow("refusal uses message") << sse({"event: error", R"(data: {"error":"refusal","message":"No."})"})
                                          << false << QStringList{} << 0 << "" << "Vimsel Cloud error 502: No.";
    QTest::newRow("other error wins") << sse({"event: error", R"(data: {"error":"overloaded","message":"No."})"})
                                      << false << QStringList{} << 0 << "" << "Vimsel Cloud error 502: overloaded";
    QTest::newRow("error not a string") << sse({"event: error", R"(data: {"error":7,"message":"Busy."})"})
                                        << false << QStringList{} << 0 << "" << "Vimsel Cloud error 502: Busy.";
    // With neither member present a fixed text is used. The piece "a" was handed on before the
    // error came and is not taken back, so callers can hold partial text when a call fails.
    QTest::newRow("empty error") << sse({"event: delta", R"(data: {"text":"a"})", "event: error", "data: {}"})
                                 << false << QStringList{"a"} << 0 << "" << "Vimsel Cloud error 502: stream failed";
    QTest::newRow("cut off") << sse({"event: delta", R"(data: {"text":"a"})", R"(data: {"text":"b"})"})
                             << false << QStringList{"a", "b"} << 0 << ""
                             << "Vimsel Cloud error 502: The answer was cut off. Try again.";
    // The event name alone does not finish an answer; a data line must follow it. This therefore
    // fails just like a body that stops after its deltas.
    QTest::newRow("event without data") << sse({"event: delta", R"(data: {"text":"a"})", "event: done"})
                                        << false << QStringList{"a"} << 0 << ""
                                        << "Vimsel Cloud error 502: The answer was cut off. Try again.";
    QTest::newRow("empty body") << QByteArray() << false << QStringList{} << 0 << ""
                                << "Vimsel Cloud error 502: The answer was cut off. Try again.";
    // Two of the three search lines are JSON objects and "nope" is not, so the count is 2. The
    // same body runs through both calls to show that searches disturb neither the pieces nor the
    // answer.
    const QByteArray search = sse({"event: search", "data: {}", R"(data: {"q":"x"})", "data: nope",
                                      "event: delta", R"(data: {"text":"ok"})", "event: done", "data: {}"});
    QTest::newRow("talk searches") << search << true << QStringList{"ok"} << 2 << "ok" << "";
    QTest::newRow("plain stream skips searches") << search << false << QStringList{"ok"} << 0 << "ok" << "";
}

void TestCloudStream::events()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, talk);
    QFETCH(QStringList, deltas);
    QFETCH(int, searches);
    QFETCH(QString, answer);
    QFETCH(QString, failure);

    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/stream-test", eventReply(body));
    Collected got;
    auto onDelta = [&got](const QString& text) { got.deltas.append(text); };
    const CloudResult<QString> result =
        talk ? QCoro::waitFor(f.cloud->streamTalk("/v1/stream-test", {}, [&got] { ++got.searches; }, onDelta))
             : QCoro::waitFor(f.cloud->stream("/v1/stream-test", {}, onDelta));
    QCOMPARE(got.deltas, deltas);
    QCOMPARE(got.searches, searches);
    if (failure.isEmpty()) {
        // The macro may evaluate its message even when the check passes, so error() is asked for
        // only if the result holds one.
        QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().description()));
        QCOMPARE(result.value(), answer);
    } else {
        QVERIFY(!result.ok());
        QCOMPARE(result.error().description(), failure);
    }
    // Holds for the failing rows too: an error inside the stream must not sign the user out,
    // unlike the 401 reply in errorReplies().
    QVERIFY(f.token());
}

// Replies whose status is an error, so the body is a description of the failure and not a stream.
void TestCloudStream::errorReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("signsOut");

    // The page holds no JSON error, so the description ends after the colon and its space instead
    // of showing markup.
    QTest::newRow("html page is not the message") << 500 << QByteArray("<html><body>Oops</body></html>")
                                                   << "Vimsel Cloud error 500: " << false;
    QTest::newRow("error member") << 429 << QByteArray(R"({"error":"provider_rate_limited"})")
                                  << "Vimsel's AI is busy right now. Try again in a moment." << false;
    // Spaces before the closing brace keep the JSON valid, so length alone separates this row from
    // the next. The part before the padding has 16 bytes and the brace adds 1: 4017 bytes are
    // still read for the error, 4117 are not.
    const QByteArray padding(4000, ' ');
    QTest::newRow("within the limit") << 503 << QByteArray(R"({"error":"later")" + padding + "}")
                                      << "Vimsel Cloud error 503: later" << false;
    const QByteArray tooLong(4100, ' ');
    QTest::newRow("past the limit") << 503 << QByteArray(R"({"error":"later")" + tooLong + "}")
                                    << "Vimsel Cloud error 503: " << false;
    // The only row that signs out: the stored token goes and one reset is counted.
    QTest::newRow("refused token") << 401 << QByteArray(R"({"error":"expired"})")
                                   << "Sign in to Vimsel (Settings \u203A Account) to use Vimsel AI." << true;
}

void TestCloudStream::errorReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    QFETCH(bool, signsOut);

    CloudFixture f;
    f.storeToken();
    // The HTML row is sent as JSON too, so the content type cannot be what keeps the page out of
    // the message.
    f.peer.on("POST", "/v1/talk", Reply::raw(status, body, "application/json"));
    QStringList deltas;
    const auto result = QCoro::waitFor(f.cloud->streamTalk("/v1/talk", {}, {}, [&](const QString& t) { deltas << t; }));
    QVERIFY(!result.ok());
    QCOMPARE(result.error().description(), failure);
    // The body of a failed reply must not reach the delta callback, or error text would appear as
    // part of an answer.
    QVERIFY(deltas.isEmpty());
    QCOMPARE(f.token().has_value(), !signsOut);
    QCOMPARE(f.resets, signsOut ? 1 : 0);
}

// No token is stored for the first two calls, so both must end as signed out before anything goes
// over the network.
void TestCloudStream::signedOutSendsNothing()
{
    CloudFixture f;
    QVERIFY(QCoro::waitFor(f.cloud->stream("/v1/ai/stream", {}, {})).error().isSignedOut());
    QVERIFY(QCoro::waitFor(f.cloud->streamCompletion({"talk", "s", "p", std::nullopt, 10, std::nullopt, {}, std::nullopt}, {}))
                .error()
                .isSignedOut());
    f.storeToken();
    // These requests know no bad address of their own.
    f.base = QStringLiteral("not a url");
    QVERIFY(QCoro::waitFor(f.cloud->streamTalk("/v1/talk", {}, {}, {})).error().isSignedOut());
    // Counts over all three calls above, so one request from any of them fails the test.
    QCOMPARE(f.peer.requests().size(), 0);
}

void TestCloudStream::requestShape()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/talk", eventReply(sse({"event: done", "data: {}"})));
    const QJsonObject body{{"profile", "write"}, {"max_tokens", 2000}};
    QVERIFY(QCoro::waitFor(f.cloud->streamTalk("/v1/talk", body, {}, {})).ok());
    const auto sent = f.peer.requests().value(0);
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(sent.json(), body);
    // Comparing parsed JSON cannot tell compact from indented output. This can, since Qt's
    // indented form contains line feeds.
    QVERIFY(!sent.body.contains('\n'));
}

// Shows that pieces are handed on while the reply is still open, not gathered until it ends.
void TestCloudStream::piecesArriveBeforeTheEnd()
{
    CloudFixture f;
    f.storeToken();
    Reply reply = eventReply({});
    // The rest of the answer would come a minute later.
    reply.chunks = {{sse({"event: delta", R"(data: {"text":"first"})"}), 0},
                    {sse({R"(data: {"text":"late"})", "event: done", "data: {}"}), 60000}};
    f.peer.on("POST", "/v1/ai/stream", reply);
    QStringList deltas;
    std::optional<CloudResult<QString>> result;
    // Waiting for the task here would block until the end of the reply. Connecting a callback lets
    // the test look at the pieces while the task is still running.
    QCoro::connect(f.cloud->stream("/v1/ai/stream", {}, [&](const QString& t) { deltas << t; }), this,
                   [&](CloudResult<QString> r) { result = std::move(r); });
    // The 20 s limit has to stay below the 60 s delay of the second chunk. Otherwise the check
    // could also pass for a client that delivers nothing before the reply is complete.
    QTRY_COMPARE_WITH_TIMEOUT(deltas, QStringList{"first"}, 20000);
    QVERIFY(!result);
    // Ends the call without waiting for the late chunk. It must then finish with an error and
    // without the piece "late".
    f.peer.dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
    QVERIFY(!result->ok());
    QCOMPARE(deltas, QStringList{"first"});
}

// The last line lacks its line end, so it does not count as the data of "done". With one more line
// feed the same body would succeed with "a".
void TestCloudStream::cutMidLine()
{
    CloudFixture f;
    f.storeToken();
    // The body ends cleanly, but in the middle of a line.
    f.peer.on("POST", "/v1/ai/stream",
              eventReply(sse({"event: delta", R"(data: {"text":"a"})", "event: done"}) + "data: {}"));
    QStringList deltas;
    const auto result = QCoro::waitFor(f.cloud->stream("/v1/ai/stream", {}, [&](const QString& t) { deltas << t; }));
    QCOMPARE(deltas, QStringList{"a"});
    QCOMPARE(result.error().description(), QStringLiteral("Vimsel Cloud error 502: The answer was cut off. Try again."));
}

void TestCloudStream::droppedConnection()
{
    CloudFixture f;
    f.storeToken();
    // The connection goes mid-line, before the promised end of the body.
    Reply reply = eventReply(sse({"event: delta", R"(data: {"text":"a"})", R"(data: {"text":"bcd"})"}));
    // The offset of "bcd" cuts the third line just after the opening quote of its text, so only
    // "a" is complete and no part of the second piece may be delivered.
    reply.cutAfter = reply.body.indexOf("bcd");
    f.peer.on("POST", "/v1/ai/stream", reply);
    QStringList deltas;
    const auto result = QCoro::waitFor(f.cloud->stream("/v1/ai/stream", {}, [&](const QString& t) { deltas << t; }));
    QCOMPARE(deltas, QStringList{"a"});
    QVERIFY(!result.ok());
    // The transport's own error, unchanged.
    QVERIFY(result.error().transport());
    QVERIFY(f.token());
}

// Absent members print as "?", and versions may be numbers or strings: 12 gives v12, "2b" gives
// v2b and 4.5 gives v4.5. The "talk:" prefix stays the same whatever the profile is.
void TestCloudStream::promptLogLine()
{
    QCOMPARE(ServerEventReader::describePrompt(QJsonObject{{"profile", "write"}, {"version", 12}}),
             QStringLiteral("talk: prompt write v12 core v?"));
    QCOMPARE(ServerEventReader::describePrompt(QJsonObject{{"profile", "talk"}, {"version", "2b"}, {"core_version", 4.5}}),
             QStringLiteral("talk: prompt talk v2b core v4.5"));
    QCOMPARE(ServerEventReader::describePrompt(QJsonObject{}), QStringLiteral("talk: prompt ? v? core v?"));

    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/stream",
              eventReply(sse({"event: done", R"(data: {"prompt":{"profile":"talk","version":7,"core_version":2}})"})));
    // Opened before the request because the line is written while the request runs.
    const LogTail log;
    // A "done" event with neither text nor earlier pieces is a success with an empty answer. The
    // prompt details go to the log and not into the answer.
    QCOMPARE(QCoro::waitFor(f.cloud->stream("/v1/ai/stream", {}, {})).value(), QString());
    QCOMPARE(log.lines(), QStringList{"talk: prompt talk v7 core v2"});
}

void TestCloudStream::completionStream()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/stream", eventReply(sse({"event: delta", R"(data: {"text":"Hi"})", "event: done", "data: {}"})));
    // Builds nine connectors: remote 1, local, remote 2, local, then remotes 3 to 7. Only those
    // with a URL can be sent, and mixing in local ones shows whether they use up places in the
    // limited list.
    QList<Connector> connectors;
    for (int i = 1; i <= 7; ++i) {
        Connector remote;
        remote.name = QStringLiteral("Remote %1!").arg(i);
        remote.url = QStringLiteral("https://mcp.example/%1").arg(i);
        connectors.append(remote);
        if (i <= 2) {
            Connector local;
            local.name = QStringLiteral("local");
            local.command = QStringLiteral("/usr/bin/true");
            connectors.append(local);
        }
    }
    // These bytes are not valid UTF-8, so they can travel in JSON only as base64, which is
    // compared below.
    const QByteArray jpeg("\xFF\xD8 picture \xFF\xD9");
    CompletionRequest request{"talk", "System.", "Question?", jpeg, 2000, QStringLiteral("low"), connectors,
                              QStringLiteral("task-1")};
    QStringList deltas;
    QCOMPARE(QCoro::waitFor(f.cloud->streamCompletion(request, [&](const QString& t) { deltas << t; })).value(),
             QStringLiteral("Hi"));
    QCOMPARE(deltas, QStringList{"Hi"});

    const QJsonObject body = f.peer.requests().value(0).json();
    // QJsonObject returns its keys sorted, so the list has a fixed order. An exact match also
    // proves that the "low" and "task-1" values given in the request add no members of their own.
    QCOMPARE(QStringList(body.keys()), (QStringList{"kind", "max_tokens", "mcp_servers", "messages", "system"}));
    QCOMPARE(body.value("kind"), QJsonValue("talk"));
    QCOMPARE(body.value("system"), QJsonValue("System."));
    QCOMPARE(body.value("max_tokens"), QJsonValue(2000));
    // The order matters: the picture comes first and the question after it.
    const QJsonArray content = body.value("messages")[0].toObject().value("content").toArray();
    QCOMPARE(content.size(), 2);
    QCOMPARE(content[0].toObject().value("source").toObject().value("data"), QJsonValue(QString::fromLatin1(jpeg.toBase64())));
    QCOMPARE(content[1].toObject(), (QJsonObject{{"type", "text"}, {"text", "Question?"}}));
    const QJsonArray servers = body.value("mcp_servers").toArray();
    // Five of the seven remotes are sent. The last is number 5; had the two local ones counted
    // towards the limit, the list would have stopped at number 3.
    QCOMPARE(servers.size(), 5);
    // "Remote 1!" is made lower case, and its space and exclamation mark each become a hyphen.
    QCOMPARE(servers[0].toObject().value("name"), QJsonValue("remote-1-"));
    QCOMPARE(servers[4].toObject().value("url"), QJsonValue("https://mcp.example/5"));
}

// A 404 from the streaming address makes the client ask the non-streaming one instead. The whole
// text then arrives as a single piece and also as the result, so callers need not know which path
// was taken.
void TestCloudStream::completionFallsBackOn404()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/stream", Reply::json(404, QJsonObject{{"error", "not_found"}}));
    f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", "Whole answer."}}));
    QStringList deltas;
    const CompletionRequest request{"command", "S", "P", std::nullopt, 700, QStringLiteral("low"), {}, QStringLiteral("t")};
    QCOMPARE(QCoro::waitFor(f.cloud->streamCompletion(request, [&](const QString& t) { deltas << t; })).value(),
             QStringLiteral("Whole answer."));
    QCOMPARE(deltas, QStringList{"Whole answer."});
    const QJsonObject fallback = f.peer.requestsTo("POST", "/v1/ai/complete").value(0).json();
    QCOMPARE(fallback.value("kind"), QJsonValue("command"));
    QCOMPARE(fallback.value("max_tokens"), QJsonValue(700));
    // The request sets "low" and "t", yet neither member may show up in the fallback body.
    QVERIFY(!fallback.contains("effort"));
    QVERIFY(!fallback.contains("task_id"));
}

void TestCloudStream::completionFallbackFails()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/stream", Reply::json(404, QJsonObject{}));
    // A 200 reply without "text" counts as a failure: it is reported as a 500 with "empty reply",
    // and no piece is delivered.
    f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"answer", "x"}}));
    QStringList deltas;
    const auto result = QCoro::waitFor(f.cloud->streamCompletion({"talk", "s", "p", std::nullopt, 10, std::nullopt, {}, std::nullopt},
                                                                 [&](const QString& t) { deltas << t; }));
    QCOMPARE(result.error().description(), QStringLiteral("Vimsel Cloud error 500: empty reply"));
    QVERIFY(deltas.isEmpty());

    // Other failures of the stream are not retried.
    CloudFixture g;
    g.storeToken();
    g.peer.on("POST", "/v1/ai/stream", Reply::json(500, QJsonObject{{"error", "boom"}}));
    const auto other = QCoro::waitFor(g.cloud->streamCompletion({"talk", "s", "p", std::nullopt, 10, std::nullopt, {}, std::nullopt}, {}));
    QCOMPARE(other.error().description(), QStringLiteral("Vimsel Cloud error 500: boom"));
    QCOMPARE(g.peer.requestsTo("POST", "/v1/ai/complete").size(), 0);
}

// Checks the limits and the optional members of a talk request, without any network.
void TestCloudStream::talkBody()
{
    TalkRequest turn;
    turn.profile = "talk";
    turn.question = "What is this?";
    turn.screenshot = QByteArray("\xFF\xD8\xFF");
    // Odd entries are the user's and even ones the assistant's. Of 25 entries the last 20 are
    // kept, so the first one sent is entry 6, an assistant entry.
    for (int i = 1; i <= 25; ++i)
        turn.history.append({i % 2 ? "user" : "assistant", QStringLiteral("entry %1").arg(i)});
    // Index 24 is entry 25, the last one, so it survives the cut to 20 and shows the limit of 8000
    // characters on a single entry.
    turn.history[24].text = QString(9000, 'x');
    turn.profileBlock = QString(40010, 'p');
    turn.deeper = true;
    QJsonObject body = turn.body();
    const QJsonArray history = body["history"].toArray();
    QCOMPARE(history.size(), 20);
    QCOMPARE(history[0].toObject(), (QJsonObject{{"role", "assistant"}, {"text", "entry 6"}}));
    QCOMPARE(history[19].toObject()["text"].toString().size(), 8000);
    QCOMPARE(body["profile_block"].toString().size(), 40000);
    // Base64 turns the three bytes FF D8 FF into exactly four characters, "/9j/", with no padding.
    QCOMPARE(body["turn"].toObject(),
             (QJsonObject{{"text", "What is this?"},
                          {"image", QJsonObject{{"media_type", "image/jpeg"}, {"data", "/9j/"}}}}));
    QCOMPARE(body["max_tokens"], QJsonValue(2000));
    QCOMPARE(body["deeper"], QJsonValue(true));
    // A flag left off is omitted, not sent as false.
    QVERIFY(!body.contains("fast"));
    QCOMPARE(body["web_search"], QJsonValue(true));

    TalkRequest sketch;
    sketch.profile = "talk.sketch";
    sketch.fast = true;
    body = sketch.body();
    // Also shows what disappears when unset: there is no "deeper", "profile_block" or "web_search"
    // here, while "history" and "turn" are sent even when empty.
    QCOMPARE(QStringList(body.keys()), (QStringList{"fast", "history", "max_tokens", "profile", "turn"}));
    QCOMPARE(body["max_tokens"], QJsonValue(8000));
    // Without a screenshot the image object is still there, with an empty string as data; a
    // missing member would not compare equal to "".
    QCOMPARE(body["turn"].toObject()["image"].toObject()["data"], QJsonValue(""));
    sketch.profile = "write";
    QVERIFY(!sketch.body().contains("web_search"));
}

// Creates a QCoreApplication without a GUI, which supplies the event loop that the network calls
// and the waits need. The moc include has to follow because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestCloudStream)
#include "tst_cloudstream.moc"
