/*
 * Runs the cloud client's speech, voice-check, voice-list and session calls against a peer with
 * scripted answers, then compares both what comes back and what was sent. A test that needs the
 * client builds its own CloudFixture, whose fields (base, voice settings, engines) stand for the
 * app state the client reads and changes. The usual order is to store a token, script the peer,
 * then await the client's task with QCoro::waitFor. The parsing tests skip the client and hand
 * JSON straight to CloudVoiceList and CloudVoice. The log folder is pinned before the first test,
 * since the fallback test reads the log.
 */
#include "CloudFixture.h"
#include "LogTail.h"

#include <QJsonArray>
#include <QTest>

#include <cmath>
#include <limits>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// Exactly 20 ASCII letters and digits, the form voiceFields() accepts. The voiceMembers rows break
// it one property at a time.
const QString elevenID = QStringLiteral("AbCdEfGhIj0123456789");

// Loads the account through a real refresh, so the provider passes through the client's own
// parsing. Both callers store a token first. A failed QVERIFY returns from this helper alone; the
// calling test goes on.
void loadAccount(CloudFixture& f, const QString& provider)
{
    f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "a@b.c"},
                                                            {"features", QJsonObject{{"voice_provider", provider}}}}));
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()).ok());
    QCOMPARE(f.cloud->account()->voiceProvider.value_or(QString()), provider);
}

// Builds an entry with the id and name that parsing insists on. The description is filled in too,
// so labels play no part in these lists.
QJsonObject voice(const QString& id, const QString& name)
{
    return {{"id", id}, {"name", name}, {"description", "A voice."}};
}

// A body that is not a JSON object gives an empty object here, so value() then finds nothing.
QJsonObject bodyOf(const CloudRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class TestCloudVoices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void voiceMembers_data();
    void voiceMembers();
    void speechRequest_data();
    void speechRequest();
    void noSpeechRequestSignedOut();
    void checkVoice_data();
    void checkVoice();
    void checkVoiceReadsNoAudio();
    void checkVoiceOffline();
    void voiceList();
    void voiceListOrder_data();
    void voiceListOrder();
    void voiceEntries_data();
    void voiceEntries();
    void voiceListFailures();
    void clearSession();
    void fallBackToDefaultVoice();

private:
    // A member, so the pinned folder outlives every test; QTemporaryDir deletes it when the test
    // object goes.
    QTemporaryDir m_logFolder;
};

void TestCloudVoices::initTestCase()
{
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
}

// An empty provider means that no account is loaded at all. The members column holds the exact
// JSON members that pick the voice.
void TestCloudVoices::voiceMembers_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("elevenVoiceID");
    QTest::addColumn<QString>("vimselVoice");
    QTest::addColumn<QJsonObject>("members");

    QTest::newRow("eleven id") << "" << elevenID << "alloy" << QJsonObject{{"voice_id", elevenID}};
    // An ID of the wrong form gives no voice member at all. The client does not fall back to
    // "alloy", which belongs to the openai case.
    QTest::newRow("19 characters") << "" << elevenID.left(19) << "alloy" << QJsonObject{};
    QTest::newRow("21 characters") << "" << elevenID + "x" << "alloy" << QJsonObject{};
    // Still 20 characters, as is the next row, so these fail on the kind of character and not on
    // length.
    QTest::newRow("with a dash") << "" << QStringLiteral("AbCdEfGhIj-123456789") << "alloy" << QJsonObject{};
    QTest::newRow("not ASCII") << "" << QStringLiteral("\u00C4bCdEfGhIj0123456789") << "alloy" << QJsonObject{};
    // 19 + 1 = 20 characters: the length passes, and the line break itself has to be refused.
    QTest::newRow("trailing line break") << "" << elevenID.left(19) + "\n" << "alloy" << QJsonObject{};
    QTest::newRow("elevenlabs account") << "elevenlabs" << elevenID << "alloy" << QJsonObject{{"voice_id", elevenID}};
    // The account's provider decides here: the ElevenLabs ID is well formed but is left out.
    QTest::newRow("openai account") << "openai" << elevenID << "nova" << QJsonObject{{"voice", "nova"}};
    // An empty voice is still sent as "voice": "", unlike a malformed ElevenLabs ID, which sends
    // no member.
    QTest::newRow("openai, empty voice") << "openai" << elevenID << "" << QJsonObject{{"voice", ""}};
}

void TestCloudVoices::voiceMembers()
{
    QFETCH(QString, provider);
    QFETCH(QString, elevenVoiceID);
    QFETCH(QString, vimselVoice);
    QFETCH(QJsonObject, members);

    CloudFixture f;
    f.storeToken();
    if (!provider.isEmpty())
        loadAccount(f, provider);
    f.elevenVoiceID = elevenVoiceID;
    f.vimselVoice = vimselVoice;
    QCOMPARE(f.cloud->voiceFields(), members);
    const std::optional<CloudRequest> request = f.cloud->speak("Hello.", 1.0);
    QVERIFY(request);
    // Apart from text, speed and format, the body must hold exactly what voiceFields() returned,
    // so a stray or missing voice member fails the row.
    QJsonObject body = bodyOf(*request);
    body.remove("text");
    body.remove("speed");
    body.remove("format");
    QCOMPARE(body, members);
}

void TestCloudVoices::speechRequest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("sentText");
    QTest::addColumn<double>("sentSpeed");

    QTest::newRow("as given") << "Hi there." << 1.1 << "Hi there." << 1.1;
    // Finite speeds are held to 0.7 to 1.2: 2.0 becomes 1.2 and, in the next row, 0.5 becomes 0.7.
    QTest::newRow("too fast") << "a" << 2.0 << "a" << 1.2;
    QTest::newRow("too slow") << "a" << 0.5 << "a" << 0.7;
    // JSON has no NaN or infinity, so both become the normal speed 1.0. Infinity is not clamped to
    // 1.2 like other large values.
    QTest::newRow("not a number") << "a" << std::numeric_limits<double>::quiet_NaN() << "a" << 1.0;
    QTest::newRow("infinite") << "a" << std::numeric_limits<double>::infinity() << "a" << 1.0;
    // Characters as the user sees them: a flag is one.
    const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
    // Each flag is two code points and four UTF-16 units, so the text kept here is 8000 QString
    // units long. Cutting at 2000 units would leave only 500 flags.
    QTest::newRow("cut to 2000") << flag.repeated(2100) << 1.0 << flag.repeated(2000) << 1.0;
}

void TestCloudVoices::speechRequest()
{
    QFETCH(QString, text);
    QFETCH(double, speed);
    QFETCH(QString, sentText);
    QFETCH(double, sentSpeed);

    CloudFixture f;
    f.storeToken();
    // The returned request is inspected without being sent, so the peer needs no script.
    const std::optional<CloudRequest> request = f.cloud->speak(text, speed);
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("POST"));
    QCOMPARE(request->request.url().toString(), f.base + "/v1/speak");
    QCOMPARE(request->request.transferTimeout(), 20000);
    QCOMPARE(request->request.rawHeader("Authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(request->request.header(QNetworkRequest::ContentTypeHeader).toByteArray(), QByteArray("application/json"));
    const QJsonObject body = bodyOf(*request);
    QCOMPARE(body.value("text").toString(), sentText);
    // QCOMPARE compares doubles with a relative tolerance, so 1.1 need not survive the JSON round
    // trip bit for bit.
    QCOMPARE(body.value("speed").toDouble(), sentSpeed);
    QCOMPARE(body.value("format"), QJsonValue("mp3_44100_64"));
}

// Covers three separate reasons for getting no request: no token stored, a null token string, and
// a base that is no usable address.
void TestCloudVoices::noSpeechRequestSignedOut()
{
    CloudFixture f;
    QVERIFY(!f.cloud->speak("Hi.", 1.0));
    f.storeToken(QString());
    QVERIFY(!f.cloud->speak("Hi.", 1.0));
    // The token is put back so that the address is the one thing left to refuse.
    f.storeToken();
    f.base = QStringLiteral("no address");
    QVERIFY(!f.cloud->speak("Hi.", 1.0));
}

// An empty answer stands for std::nullopt, which is how checkVoice() reports a usable voice.
void TestCloudVoices::checkVoice_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");

    QTest::newRow("works") << 200 << "";
    QTest::newRow("unavailable") << 422 << "That ElevenLabs voice isn't available. Check the voice ID or pick another.";
    QTest::newRow("server error") << 503 << "Couldn't check that voice right now (error 503). Try again.";
    // The check reads the status itself: a refusal does not sign out.
    QTest::newRow("refused token") << 401 << "Couldn't check that voice right now (error 401). Try again.";
}

void TestCloudVoices::checkVoice()
{
    QFETCH(int, status);
    QFETCH(QString, answer);

    CloudFixture f;
    // Asked before a token is stored. The single recorded request further down shows that this
    // call sent nothing.
    QCOMPARE(QCoro::waitFor(f.cloud->checkVoice(elevenID)), std::optional<QString>("Sign in to Vimsel first."));
    f.storeToken();
    f.peer.on("POST", "/v1/speak", Reply::raw(status, "ID3 audio", "audio/mpeg"));
    // "candidate-1" does not have the 20-character form, yet it is sent: checkVoice() leaves the
    // verdict to the server instead of applying the voiceFields() rule.
    const std::optional<QString> result = QCoro::waitFor(f.cloud->checkVoice("candidate-1"));
    QCOMPARE(result.value_or(QString()), answer);
    // value_or() makes nullopt and an empty message look alike, so presence is compared
    // separately.
    QCOMPARE(result.has_value(), !answer.isEmpty());
    const auto sent = f.peer.requestsTo("POST", "/v1/speak");
    QCOMPARE(sent.size(), 1);
    // The whole object is compared: a check carries neither speed nor format, unlike a request
    // from speak().
    QCOMPARE(sent[0].json(), (QJsonObject{{"text", "Hi."}, {"voice_id", "candidate-1"}}));
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer tok-123"));
    QVERIFY(f.token());
}

// The status alone must settle the check. Three bytes come at once and the rest after 120000 ms,
// so reading the body to its end would hold waitFor() for two minutes.
void TestCloudVoices::checkVoiceReadsNoAudio()
{
    CloudFixture f;
    f.storeToken();
    Reply reply = Reply::raw(200, {}, "audio/mpeg");
    // Audio that would take minutes to arrive.
    reply.chunks = {{"ID3", 0}, {QByteArray(1000, 'x'), 120000}};
    f.peer.on("POST", "/v1/speak", reply);
    QCOMPARE(QCoro::waitFor(f.cloud->checkVoice(elevenID)), std::nullopt);
}

void TestCloudVoices::checkVoiceOffline()
{
    CloudFixture f;
    f.storeToken();
    // Without an answer there is no status to quote, so the message differs from the "error 503"
    // kind.
    f.base = CloudFixture::deadBase();
    QCOMPARE(QCoro::waitFor(f.cloud->checkVoice(elevenID)),
             std::optional<QString>("Couldn't reach Vimsel to check that voice. Try again."));
}

void TestCloudVoices::voiceList()
{
    CloudFixture f;
    f.storeToken();
    QJsonArray voices;
    for (int i = 1; i <= 10; ++i)
        voices.append(voice(QStringLiteral("v%1").arg(i), QStringLiteral("Voice %1").arg(i)));
    // Ten voices are sent and eight kept. The default v9 lies beyond the cut, so nothing moves to
    // the front, but defaultID still reports it.
    f.peer.on("GET", "/v1/voices", Reply::json(200, QJsonObject{{"voices", voices}, {"default_id", "v9"}}));
    const auto list = QCoro::waitFor(f.cloud->fetchVoices());
    QCOMPARE(list->voices.size(), 8);
    QCOMPARE(list->voices.first().id, QStringLiteral("v1"));
    QCOMPARE(list->voices.last().id, QStringLiteral("v8"));
    QCOMPARE(list->defaultID, QStringLiteral("v9"));
    // value(0) gives a default-constructed request if nothing was recorded, so the header
    // comparisons fail instead of reading past the list.
    const auto sent = f.peer.requests().value(0);
    QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
}

void TestCloudVoices::voiceListOrder_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("defaultID");

    QJsonArray eight;
    for (int i = 1; i <= 8; ++i)
        eight.append(voice(QStringLiteral("v%1").arg(i), "n"));
    // The default moves to the front; the other seven keep their order.
    QTest::newRow("default fifth comes first")
        << QJsonObject{{"voices", eight}, {"default_id", "v5"}}
        << QStringList{"v5", "v1", "v2", "v3", "v4", "v6", "v7", "v8"} << "v5";
    QTest::newRow("unknown default changes nothing")
        << QJsonObject{{"voices", eight}, {"default_id", "zz"}}
        << QStringList{"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8"} << "zz";
    // The third entry loses its name and a ninth is added. The cut to eight comes before bad
    // entries are dropped, so 8 - 1 = 7 remain and v9 does not move up.
    QJsonArray gap = eight;
    gap.replace(2, QJsonObject{{"id", "v3"}});
    gap.append(voice("v9", "n"));
    QTest::newRow("nameless third is dropped, ninth never read")
        << QJsonObject{{"voices", gap}} << QStringList{"v1", "v2", "v4", "v5", "v6", "v7", "v8"} << "";
    // An overlong default id is shortened, whereas a voice whose own id is over 40 characters is
    // dropped, as the voiceEntries rows show.
    QTest::newRow("default id cut to 40") << QJsonObject{{"voices", QJsonArray()}, {"default_id", QString(50, 'd')}}
                                         << QStringList{} << QString(40, 'd');
    // One element that is not an object discards the whole list, even the valid voice before it. A
    // nameless object costs just itself.
    QTest::newRow("not an array of objects") << QJsonObject{{"voices", QJsonArray{voice("a", "b"), "x"}}}
                                             << QStringList{} << "";
    QTest::newRow("no voices") << QJsonObject{{"default_id", 5}} << QStringList{} << "";
}

void TestCloudVoices::voiceListOrder()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QStringList, ids);
    QFETCH(QString, defaultID);
    const CloudVoiceList list = CloudVoiceList::fromReply(reply);
    QStringList got;
    for (const CloudVoice& v : list.voices)
        got.append(v.id);
    QCOMPARE(got, ids);
    QCOMPARE(list.defaultID, defaultID);
}

void TestCloudVoices::voiceEntries_data()
{
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("preview");

    // use_case appears in no expected description: labels outside those used for the text are
    // ignored.
    const QJsonObject labels{{"accent", "british"}, {"age", "middle aged"}, {"use_case", "narration"}};
    QTest::newRow("labels described") << QJsonObject{{"id", "a"}, {"name", "Ann"}, {"labels", labels}} << true
                                      << "Ann" << QString::fromUtf8("British \u00B7 Middle Aged") << "";
    // An empty description counts as missing, so labels are used. QJsonObject sorts its keys,
    // which would put age before gender; "Female" first shows that the parser sets the order. The
    // empty accent leaves no separator behind.
    QTest::newRow("labels in order, mixed case")
        << QJsonObject{{"id", "a"}, {"name", "Ann"}, {"description", ""},
                       {"labels", QJsonObject{{"age", "YOUNG"}, {"gender", "feMale"}, {"accent", ""}}}}
        << true << "Ann" << QString::fromUtf8("Female \u00B7 Young") << "";
    QTest::newRow("labels not an object") << QJsonObject{{"id", "a"}, {"name", "Ann"}, {"labels", "x"}} << true
                                          << "Ann" << "" << "";
    QTest::newRow("https preview") << QJsonObject{{"id", "a"}, {"name", "A"}, {"preview_url", "https://cdn.example/a.mp3"}}
                                   << true << "A" << "" << "https://cdn.example/a.mp3";
    // A refused preview address costs the voice its preview, not its place in the list.
    QTest::newRow("http preview") << QJsonObject{{"id", "a"}, {"name", "A"}, {"preview_url", "http://cdn.example/a.mp3"}}
                                  << true << "A" << "" << "";
    // QUrl turns schemes into lower case, so this refusal depends on testing the text as received,
    // before it becomes a QUrl.
    QTest::newRow("upper-case scheme") << QJsonObject{{"id", "a"}, {"name", "A"}, {"preview_url", "HTTPS://cdn.example/a"}}
                                       << true << "A" << "" << "";
    QTest::newRow("file preview") << QJsonObject{{"id", "a"}, {"name", "A"}, {"preview_url", "file:///etc/passwd"}}
                                  << true << "A" << "" << "";
    // The id is exactly at its limit of 40 and passes. The name is cut from 60 to 40 and the
    // description from 100 to 90.
    QTest::newRow("long name and description")
        << QJsonObject{{"id", QString(40, 'i')}, {"name", QString(60, 'n')}, {"description", QString(100, 'd')}} << true
        << QString(40, 'n') << QString(90, 'd') << "";
    // An overlong id rejects the entry instead of being cut like a name.
    QTest::newRow("id of 41") << QJsonObject{{"id", QString(41, 'i')}, {"name", "A"}} << false << "" << "" << "";
    QTest::newRow("empty id") << QJsonObject{{"id", ""}, {"name", "A"}} << false << "" << "" << "";
    QTest::newRow("empty name") << QJsonObject{{"id", "a"}, {"name", ""}} << false << "" << "" << "";
    // Numbers are not converted to text.
    QTest::newRow("numeric id") << QJsonObject{{"id", 4}, {"name", "A"}} << false << "" << "" << "";
}

void TestCloudVoices::voiceEntries()
{
    QFETCH(QJsonObject, entry);
    QFETCH(bool, made);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, preview);
    const std::optional<CloudVoice> v = CloudVoice::fromJson(entry);
    QCOMPARE(v.has_value(), made);
    // Rejected rows stop here; their remaining columns are fillers.
    if (!v)
        return;
    QCOMPARE(v->name, name);
    QCOMPARE(v->description, description);
    QCOMPARE(v->previewURL.value_or(QUrl()).toString(), preview);
}

// The steps build on each other: first no token, then a token with a bad address, then a good
// address whose server fails.
void TestCloudVoices::voiceListFailures()
{
    CloudFixture f;
    QVERIFY(QCoro::waitFor(f.cloud->fetchVoices()).error().isSignedOut());
    f.storeToken();
    // No server is reached, so the failure carries the status 0.
    f.base = QStringLiteral("::bad");
    QCOMPARE(QCoro::waitFor(f.cloud->fetchVoices()).error().description(),
             QStringLiteral("Vimsel Cloud error 0: Bad Vimsel Cloud address"));
    f.base = f.peer.baseUrl();
    // The "error" member of the reply becomes the text after the status.
    f.peer.on("GET", "/v1/voices", Reply::json(500, QJsonObject{{"error", "down"}}));
    QCOMPARE(QCoro::waitFor(f.cloud->fetchVoices()).error().description(), QStringLiteral("Vimsel Cloud error 500: down"));
}

void TestCloudVoices::clearSession()
{
    CloudFixture f;
    f.storeToken();
    loadAccount(f, "openai");
    // Every engine starts on a cloud choice, so the comparisons at the end can pass only if
    // clearSession() changed them.
    f.engines = {CleanupEngineKind::vimsel, CleanupEngineKind::vimsel, TranscriptionEngine::cloudWhisper};
    // Taken after the account is loaded, so earlier resets do not count towards the one expected.
    const int resetsBefore = f.resets;
    f.cloud->clearSession();
    QVERIFY(!f.token());
    QVERIFY(!f.cloud->storedToken());
    QVERIFY(!f.cloud->account());
    QCOMPARE(f.resets, resetsBefore + 1);
    QCOMPARE(f.engines.transcription, TranscriptionEngine::apple);
    QCOMPARE(f.engines.cleanup, CleanupEngineKind::basic);
}

void TestCloudVoices::fallBackToDefaultVoice()
{
    CloudFixture f;
    {
        // The inner scope ends this tail before the second one begins. With no ElevenLabs voice
        // chosen, the call must neither write the setting nor log.
        const LogTail log;
        f.cloud->fallBackToDefaultVoice();
        QCOMPARE(f.voiceWrites, 0);
        QCOMPARE(log.lines(), QStringList());
    }
    f.elevenVoiceID = elevenID;
    const LogTail log;
    f.cloud->fallBackToDefaultVoice();
    QCOMPARE(f.elevenVoiceID, QString());
    // One write in total, which also confirms that the first call made none.
    QCOMPARE(f.voiceWrites, 1);
    QCOMPARE(log.lines(), QStringList{"voice: the chosen ElevenLabs voice isn't available, using Vimsel's default"});
}

// The test class lives in a .cpp, so its moc output is included below. The guiless main provides
// the QCoreApplication that the network and waitFor() need.
QTEST_GUILESS_MAIN(TestCloudVoices)
#include "tst_cloudvoices.moc"
