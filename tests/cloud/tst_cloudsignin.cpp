/*
 * Checks both ways of signing in to the cloud service, through the browser and with an emailed
 * code, from the first call to the stored token and the loaded account. The tests build a
 * CloudFixture, script the HTTP replies of its peer, drive the service through f.cloud, then
 * compare the requests sent, the token kept, the status line and the recorded pauses and pulls. A
 * browser sign-in needs startBrowserSignIn first, because the state a link must carry is made
 * there and can only be read back from the opened page. The diagnostic log is shared by the whole
 * process, so tests count its lines as a difference.
 */
#include "CloudFixture.h"

#include "cloud/DeviceIdentity.h"
#include "cloud/Pkce.h"
#include "store/DiagnosticLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// These two texts also act as a switch: linkRefusals compares its expected error with otherSignIn
// to decide whether a prefix and a log line are due. The wording has to match the service exactly.
const QString notALink = QStringLiteral("That link isn't a Vimsel sign-in link.");
const QString otherSignIn = QStringLiteral("This sign-in link was meant for another Vimsel. Press Sign in again.");

// The state is made afresh by the service on each start, so a test can't know it beforehand and
// takes it from the page that was opened. A page without a state gives an empty string.
QString stateOf(const QUrl& page)
{
    return QUrlQuery(page).queryItemValue(QStringLiteral("state"));
}

QUrl linkFor(const QString& state, const QString& code = QStringLiteral("hc_one"))
{
    // The two-argument form of arg fills both places in one pass, so a percent sign followed by a
    // digit inside the code would not be taken for a placeholder.
    return QUrl(QStringLiteral("vimsel://auth?code=%1&state=%2").arg(code, state));
}

// Counts over the whole log file, which keeps growing from test to test. Callers take the count
// before and after a step and compare the difference. A file that can't be opened counts as 0.
int refusalLines()
{
    // Lines still waiting to be written would be missed by the read below, so they are pushed out
    // first.
    DiagnosticLog::shared().flush();
    QFile file(DiagnosticLog::shared().filePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count("cloud: refused a sign-in link"));
}

// The two sign-in routes hand out different tokens, tok-new for the browser and tok-code for the
// emailed code, so a test can tell from the stored token which route supplied it.
void scriptHappyServer(AccountPeer& peer)
{
    peer.on("POST", "/v1/auth/handoff", Reply::json(200, QJsonObject{{"token", "tok-new"}}));
    peer.on("POST", "/v1/auth/verify", Reply::json(200, QJsonObject{{"token", "tok-code"}}));
    peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "ann@example.com"}}));
}

} // namespace

// Qt Test calls the private slots in the order they are declared, with initTestCase before the
// tests. A slot whose name ends in _data fills the table for the slot of the same name, which then
// runs once per row with a new fixture each time.
class TestCloudSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pkceVector();
    void pkceShape();
    void browserRoundTrip();
    void signUpPage();
    void linkRefusals_data();
    void linkRefusals();
    void longestCodePasses();
    void linkAfterRestartIsRefused();
    void secondStartReplacesTheFirst();
    void cancelForgetsTheAttempt();
    void noBrowserSaysSo();
    void randomFailureKeepsPendingSignIn();
    void handoffFailures_data();
    void handoffFailures();
    void accountLoadRetries();
    void rejectedNewTokenEndsTheSignIn();
    void prefill_data();
    void prefill();
    void deviceIdentity();
    void codeSignInStart();
    void codeSignInVerify();
    void codeSignInFailures();

private:
    // Pins the process-wide log to a folder that outlives every fixture.
    std::unique_ptr<TempDataFolder> m_logFolder;
};

void TestCloudSignIn::initTestCase()
{
    // Made before any fixture exists, and the path is checked at once. If the log had settled on
    // another folder, the counts in refusalLines would be read from the wrong file.
    m_logFolder = std::make_unique<TempDataFolder>();
    QCOMPARE(DiagnosticLog::shared().filePath(), m_logFolder->file("diagnostics.log"));
}

void TestCloudSignIn::pkceVector()
{
    // RFC 7636, Appendix B.
    const unsigned char octets[] = {116, 24, 223, 180, 151, 153, 224, 37, 79, 250, 96,
                                    125, 216, 173, 187, 186, 22, 212, 37, 77, 105, 214,
                                    191, 240, 91, 88, 5, 88, 83, 132, 141, 121};
    // The array has no closing zero, so its length is passed explicitly. All 32 octets go in,
    // whatever their values.
    const Pkce pair = Pkce::fromRandomBytes(QByteArray(reinterpret_cast<const char*>(octets), sizeof octets));
    QCOMPARE(pair.verifier, QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    QCOMPARE(pair.challenge, QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

void TestCloudSignIn::pkceShape()
{
    QByteArray bytes(32, '\0');
    // One round could pass by luck: about one in four ordinary base64 texts of this length has
    // neither a plus nor a slash. Fifty rounds give a hundred texts, which makes a wrong alphabet
    // all but certain to show.
    for (int i = 0; i < 50; ++i) {
        QVERIFY(Pkce::secureRandomBytes(bytes));
        const Pkce pair = Pkce::fromRandomBytes(bytes);
        for (const QString& text : {pair.verifier, pair.challenge}) {
            // 32 bytes are 256 bits, and at 6 bits a character that takes 43 characters once the
            // padding is left off. The challenge has the same length because a SHA-256 digest is
            // also 32 bytes.
            QCOMPARE(text.size(), 43);
            QVERIFY(!text.contains('+') && !text.contains('/') && !text.contains('='));
        }
    }
}

void TestCloudSignIn::browserRoundTrip()
{
    CloudFixture f;
    scriptHappyServer(f.peer);
    f.cloud->startBrowserSignIn(false);
    QCOMPARE(f.cloud->browserSignIn(), QStringLiteral("Finish in your browser. You'll come straight back here."));
    QCOMPARE(f.opened.size(), 1);
    const QUrl page = f.opened.first();
    QCOMPARE(page.toString(QUrl::RemoveQuery), QStringLiteral("https://vimsel.test/login/"));
    // The items come back in the order they stand in the address, so the checks by index below fix
    // the order as well as the contents.
    const auto items = QUrlQuery(page).queryItems();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0], qMakePair(QStringLiteral("redirect"), QStringLiteral("app")));
    QCOMPARE(items[1].first, QStringLiteral("state"));
    // The state is a UUID in upper-case hex. The case matters, since linkRefusals shows that the
    // same state in lower case is turned away.
    QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                .match(items[1].second).hasMatch());
    QCOMPARE(items[2].first, QStringLiteral("challenge"));
    QCOMPARE(items[3], qMakePair(QStringLiteral("device"), QStringLiteral("desk-01")));

    const CloudResult<void> done = QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(items[1].second)));
    QVERIFY(done);

    const auto handoffs = f.peer.requestsTo("POST", "/v1/auth/handoff");
    QCOMPARE(handoffs.size(), 1);
    const QJsonObject body = handoffs[0].json();
    QCOMPARE(body.value("code").toString(), QStringLiteral("hc_one"));
    QCOMPARE(body.value("device_name").toString(), QStringLiteral("desk-01"));
    QCOMPARE(body.value("device_id").toString(), QStringLiteral("efb99d5774a583eb2818e33a2241c3e8"));
    // The fourth field is the verifier, checked next. Counting the fields makes the test fail if
    // anything more, such as the state, is sent along.
    QCOMPARE(body.size(), 4);
    // The verifier proves the challenge that went to the browser.
    const QByteArray hashed = QCryptographicHash::hash(body.value("verifier").toString().toUtf8(),
                                                       QCryptographicHash::Sha256);
    // The hash is taken over the verifier's text, not over the bytes it encodes, then written in
    // the URL alphabet without padding. That must give the challenge already seen in the page's
    // address.
    QCOMPARE(QString::fromLatin1(hashed.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)),
             items[2].second);
    QVERIFY(!handoffs[0].header("Authorization"));

    QCOMPARE(f.token(), std::optional<QString>(QStringLiteral("tok-new")));
    QCOMPARE(f.peer.requestsTo("GET", "/v1/me").value(0).header("Authorization"), QByteArray("Bearer tok-new"));
    QCOMPARE(f.cloud->accountEmail(), QStringLiteral("ann@example.com"));
    QCOMPARE(f.pulls, 1);
    QCOMPARE(f.cloud->browserSignIn(), QString());
    QVERIFY(!f.cloud->browserSignInPending());

    // The pair is spent: the same link cannot be used twice.
    const CloudResult<void> replay = QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(items[1].second)));
    QCOMPARE(replay.error(), CloudError(CloudFailure::auth(otherSignIn)));
    // Still the single request from the first use: the replay is turned away before the server is
    // asked.
    QCOMPARE(f.peer.requestsTo("POST", "/v1/auth/handoff").size(), 1);
}

void TestCloudSignIn::signUpPage()
{
    CloudFixture f;
    f.cloud->startBrowserSignIn(true);
    QCOMPARE(f.opened.value(0).toString(QUrl::RemoveQuery), QStringLiteral("https://vimsel.test/signup/"));
}

void TestCloudSignIn::linkRefusals_data()
{
    QTest::addColumn<QString>("link"); // {state} stands for the pending state
    QTest::addColumn<QString>("error");
    // The malformed rows carry the right state wherever they have a placeholder, so the fault
    // named by the row is the only reason for the refusal. The last three rows do the reverse,
    // with a well-formed code and a state that doesn't match.
    QTest::newRow("other host") << "vimsel://signin?code=hc_a&state={state}" << notALink;
    QTest::newRow("no code") << "vimsel://auth?state={state}" << notALink;
    QTest::newRow("empty code") << "vimsel://auth?code=&state={state}" << notALink;
    QTest::newRow("code without prefix") << "vimsel://auth?code=abc&state={state}" << notALink;
    // Three characters of prefix and 197 letters make 200, one more than the 199 that
    // longestCodePasses sees accepted. The two tests together fix the limit.
    QTest::newRow("code of 200") << "vimsel://auth?code=hc_" + QString(197, 'a') + "&state={state}" << notALink;
    QTest::newRow("other state") << "vimsel://auth?code=hc_a&state=0F0F0F0F-0000-0000-0000-000000000000" << otherSignIn;
    QTest::newRow("state in other case") << "vimsel://auth?code=hc_a&state={lower}" << otherSignIn;
    // A missing state counts as a wrong state, not as a malformed link, so it gets the other
    // message and is logged.
    QTest::newRow("no state") << "vimsel://auth?code=hc_a" << otherSignIn;
}

void TestCloudSignIn::linkRefusals()
{
    QFETCH(QString, link);
    QFETCH(QString, error);
    CloudFixture f;
    scriptHappyServer(f.peer);
    f.cloud->startBrowserSignIn(false);
    const QString state = stateOf(f.opened.value(0));
    // The rows are written before any state exists, so the placeholders are filled only now. A row
    // without a placeholder passes through unchanged.
    link.replace("{state}", state).replace("{lower}", state.toLower());
    const int before = refusalLines();

    const CloudResult<void> result = QCoro::waitFor(f.cloud->completeBrowserSignIn(QUrl(link)));
    QCOMPARE(result.error(), CloudError(CloudFailure::auth(error)));
    // A link for another sign-in speaks for itself; a malformed one is a failure to finish.
    QCOMPARE(f.cloud->browserSignIn(), error == otherSignIn ? error : QStringLiteral("Couldn't finish signing in: ") + error);
    QCOMPARE(f.peer.requests().size(), 0);
    QVERIFY(!f.token());
    // The sign-in in flight survives a stray link.
    QCOMPARE(f.cloud->browserState(), std::optional(state));
    // A refused state is logged once, without the link's contents.
    QCOMPARE(refusalLines() - before, error == otherSignIn ? 1 : 0);
    DiagnosticLog::shared().flush();
    QFile log(DiagnosticLog::shared().filePath());
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray text = log.readAll();
        // This searches the whole log, including what earlier tests wrote. It works because the
        // codes used elsewhere, hc_one and hc_ followed by b, don't contain hc_a. A new test
        // should keep away from that text too.
        QVERIFY(!text.contains("hc_a"));
        QVERIFY(!text.contains(state.toLatin1()));
    }
}

void TestCloudSignIn::longestCodePasses()
{
    CloudFixture f;
    scriptHappyServer(f.peer);
    f.cloud->startBrowserSignIn(false);
    // 3 + 196 = 199 characters, the longest code let through. The request is checked afterwards to
    // show that the code arrives uncut.
    const QString code = QStringLiteral("hc_") + QString(196, 'b');
    QVERIFY(QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(stateOf(f.opened.value(0)), code))));
    QCOMPARE(f.peer.requestsTo("POST", "/v1/auth/handoff").value(0).json().value("code").toString(), code);
}

void TestCloudSignIn::linkAfterRestartIsRefused()
{
    CloudFixture f;
    scriptHappyServer(f.peer);
    f.cloud->startBrowserSignIn(false);
    const QString state = stateOf(f.opened.value(0));
    // A new service on the same fixture stands for a restart. The state was held only by the old
    // service, so a link that was good a moment ago now matches nothing.
    f.cloud = f.make();
    const int before = refusalLines();
    const CloudResult<void> result = QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(state)));
    QCOMPARE(result.error(), CloudError(CloudFailure::auth(otherSignIn)));
    QCOMPARE(refusalLines() - before, 1);
    QCOMPARE(f.peer.requests().size(), 0);
}

void TestCloudSignIn::secondStartReplacesTheFirst()
{
    CloudFixture f;
    scriptHappyServer(f.peer);
    f.cloud->startBrowserSignIn(false);
    f.cloud->startBrowserSignIn(false);
    QCOMPARE(f.opened.size(), 2);
    const QString first = stateOf(f.opened[0]);
    const QString second = stateOf(f.opened[1]);
    QVERIFY(first != second);
    // The outdated link is tried first on purpose: its refusal must leave the second attempt
    // pending, which the next check proves by finishing it.
    QCOMPARE(QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(first))).error(),
             CloudError(CloudFailure::auth(otherSignIn)));
    QVERIFY(QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(second))));
}

void TestCloudSignIn::cancelForgetsTheAttempt()
{
    CloudFixture f;
    scriptHappyServer(f.peer);
    f.cloud->startBrowserSignIn(false);
    const QString state = stateOf(f.opened.value(0));
    f.cloud->cancelBrowserSignIn();
    QCOMPARE(f.cloud->browserSignIn(), QString());
    QVERIFY(!f.cloud->browserSignInPending());

    const CloudResult<void> late = QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(state)));
    QCOMPARE(late.error(), CloudError(CloudFailure::auth(otherSignIn)));
    // Cancelling had emptied the status line. The late link fills it again, so the user learns why
    // nothing happened.
    QCOMPARE(f.cloud->browserSignIn(), otherSignIn);
    QCOMPARE(f.peer.requests().size(), 0);
    QVERIFY(!f.token());
}

// No browser takes the page: the line says so, the attempt ends, and the
// code form is the way left. An answer for an attempt already replaced
// changes nothing.
void TestCloudSignIn::noBrowserSaysSo()
{
    const QString noBrowser = QStringLiteral("Couldn't open a browser on this computer. Sign in with a code below.");
    CloudFixture f;
    scriptHappyServer(f.peer);
    // With a value set, the fixture's opener answers at once. After the reset further down it
    // gives no answer by itself, and the callbacks wait in browserAnswers until the test calls
    // them.
    f.browserOpens = false;
    f.cloud->startBrowserSignIn(false);
    QCOMPARE(f.opened.size(), 1);
    QCOMPARE(f.cloud->browserSignIn(), noBrowser);
    QVERIFY(!f.cloud->browserSignInPending());
    const CloudResult<void> late = QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(stateOf(f.opened.first()))));
    QVERIFY(!late);

    // The opener answers later: the first attempt was replaced meanwhile.
    f.browserOpens.reset();
    f.cloud->startBrowserSignIn(false);
    f.cloud->startBrowserSignIn(true);
    QCOMPARE(f.browserAnswers.size(), 2);
    // The first attempt's opener reports failure after the second has begun. Were the answer not
    // tied to its own attempt, it would end the sign-up that is now pending.
    f.browserAnswers.first()(false);
    QCOMPARE(f.cloud->browserSignIn(), QStringLiteral("Finish in your browser. You'll come straight back here."));
    QCOMPARE(f.cloud->browserState(), std::optional(stateOf(f.opened.last())));
    f.browserAnswers.last()(true);
    QVERIFY(f.cloud->browserSignInPending());
    // The same callback is called twice to try both answers on one attempt: true leaves it waiting
    // for the link, false ends it.
    f.browserAnswers.last()(false);
    QCOMPARE(f.cloud->browserSignIn(), noBrowser);

    // An account site that makes no address opens nothing and says so.
    CloudFixture bad;
    bad.accountSite = QStringLiteral("not a site");
    // The service is made again after the site is changed, so the one under test can't have been
    // built with the usual address.
    bad.cloud = bad.make();
    bad.cloud->startBrowserSignIn(false);
    QVERIFY(bad.opened.isEmpty());
    QCOMPARE(bad.cloud->browserSignIn(), noBrowser);
    QVERIFY(!bad.cloud->browserSignInPending());
}

// A start that can't get random bytes must fail before it touches the attempt already pending.
// Dropping the old state first would strand the page still open in the browser, whose link is
// shown to work at the end. Compare secondStartReplacesTheFirst, where a start that succeeds does
// replace it.
void TestCloudSignIn::randomFailureKeepsPendingSignIn()
{
    CloudFixture f;
    scriptHappyServer(f.peer);
    f.cloud->startBrowserSignIn(false);
    const QString state = stateOf(f.opened.value(0));
    f.randomWorks = false;
    f.cloud->startBrowserSignIn(true);
    QCOMPARE(f.cloud->browserSignIn(),
             QStringLiteral("Couldn't start a secure sign-in on this computer. Try again, or sign in with a code below."));
    QCOMPARE(f.opened.size(), 1);
    QCOMPARE(f.cloud->browserState(), std::optional(state));
    QVERIFY(QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(state))));
}

void TestCloudSignIn::handoffFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("keychainRefuses");
    QTest::addColumn<QString>("description");
    QTest::newRow("refused") << 400 << QByteArray(R"({"message":"Code expired"})") << false << "Code expired";
    // During the handoff a 401 means that the code was refused, so the server's own text is shown.
    // The same status from the account request means signed out, as rejectedNewTokenEndsTheSignIn
    // checks.
    QTest::newRow("401 is a refusal") << 401 << QByteArray(R"({"error":"bad_verifier"})") << false << "bad_verifier";
    QTest::newRow("no token") << 200 << QByteArray(R"({})") << false << "Vimsel Cloud error 500: no token returned";
    // A number is not turned into the text "42". It counts as no token, and the failure is
    // reported as error 500 although the HTTP status was 200.
    QTest::newRow("token not a string") << 200 << QByteArray(R"({"token":42})") << false << "Vimsel Cloud error 500: no token returned";
    QTest::newRow("keychain refuses") << 200 << QByteArray(R"({"token":"t"})") << true
                                      << "Couldn't keep the sign-in on this computer (the keyring refused it). Press Sign in to try again.";
}

void TestCloudSignIn::handoffFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, keychainRefuses);
    QFETCH(QString, description);
    CloudFixture f;
    f.keyring.setFailWrites(keychainRefuses);
    f.peer.on("POST", "/v1/auth/handoff", Reply::raw(status, body, "application/json"));
    f.cloud->startBrowserSignIn(false);
    const QString state = stateOf(f.opened.value(0));
    // Attached after the start, so the change to "Finish in your browser" is not among the two
    // counted below.
    QSignalSpy status_(f.cloud.get(), &CloudService::browserSignInChanged);

    const CloudResult<void> result = QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(state)));
    QVERIFY(!result);
    QCOMPARE(result.error().description(), description);
    // The keyring message is a whole sentence with its own advice and is shown as it is. The other
    // failures get the prefix.
    QCOMPARE(f.cloud->browserSignIn(),
             keychainRefuses ? description : QStringLiteral("Couldn't finish signing in: ") + description);
    QCOMPARE(status_.size(), 2); // "Finishing sign-in…", then the failure
    QVERIFY(!f.token());
    QVERIFY(!f.cloud->canUseAI());
    // A refused write is followed by one removal of the token's entry. When the server gave no
    // usable token, the keyring entry is not removed.
    QCOMPARE(f.keyring.removes(CloudFixture::tokenName()), keychainRefuses ? 1 : 0);
    // Only a completed handoff spends the attempt. After a failure the state stays pending, even
    // when the server had already returned a token.
    QCOMPARE(f.cloud->browserState(), std::optional(state));
    QCOMPARE(f.peer.requestsTo("GET", "/v1/me").size(), 0);
}

void TestCloudSignIn::accountLoadRetries()
{
    CloudFixture f;
    f.peer.on("POST", "/v1/auth/handoff", Reply::json(200, QJsonObject{{"token", "tok-new"}}));
    // One reply is scripted, yet three requests receive it: replies for a route are used in order
    // and the last one stays in force. The second half relies on this order with 503 followed by
    // 200.
    f.peer.on("GET", "/v1/me", Reply::json(500, QJsonObject{{"error", "db down"}}));
    QStringList lines;
    connect(f.cloud.get(), &CloudService::browserSignInChanged, this,
            [&] { lines.append(f.cloud->browserSignIn()); });
    f.cloud->startBrowserSignIn(false);

    // The sign-in counts as done once the token is stored, so the call succeeds although the
    // account never loads. The trouble shows only in the status line.
    QVERIFY(QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(stateOf(f.opened.value(0))))));
    QCOMPARE(f.peer.requestsTo("GET", "/v1/me").size(), 3);
    QCOMPARE(f.pauses, (QList<std::chrono::milliseconds>{std::chrono::seconds(1), std::chrono::seconds(3),
                                                          std::chrono::seconds(3)}));
    // The empty entry is the status being cleared after the handoff, before loading the account
    // reports itself. Listing every signal in order catches a line that is skipped or shown twice.
    QCOMPARE(lines, (QStringList{"Finish in your browser. You'll come straight back here.",
                                 "Finishing sign-in\u2026", "", "Signed in. Loading your account\u2026",
                                 "Signed in, but your account didn't load: Vimsel Cloud error 500: db down"}));
    QCOMPARE(f.token(), std::optional<QString>(QStringLiteral("tok-new")));
    QCOMPARE(f.pulls, 0);

    // Loading on the second try pulls the memory after one pause.
    CloudFixture g;
    g.peer.on("POST", "/v1/auth/handoff", Reply::json(200, QJsonObject{{"token", "tok-new"}}));
    g.peer.on("GET", "/v1/me", Reply::json(503, QJsonObject{}));
    g.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "a@b.c"}}));
    g.cloud->startBrowserSignIn(false);
    QVERIFY(QCoro::waitFor(g.cloud->completeBrowserSignIn(linkFor(stateOf(g.opened.value(0))))));
    QCOMPARE(g.pauses.size(), 1);
    QCOMPARE(g.pulls, 1);
    QCOMPARE(g.cloud->accountEmail(), QStringLiteral("a@b.c"));
}

void TestCloudSignIn::rejectedNewTokenEndsTheSignIn()
{
    CloudFixture f;
    f.peer.on("POST", "/v1/auth/handoff", Reply::json(200, QJsonObject{{"token", "tok-new"}}));
    // A 401 on a token just issued is final. It is not retried, unlike the server errors in
    // accountLoadRetries, and the token that was just stored is taken away again.
    f.peer.on("GET", "/v1/me", Reply::json(401, QJsonObject{}));
    f.cloud->startBrowserSignIn(false);
    const auto result = QCoro::waitFor(f.cloud->completeBrowserSignIn(linkFor(stateOf(f.opened.value(0)))));
    QVERIFY(result.error().isSignedOut());
    QCOMPARE(f.cloud->browserSignIn(), QStringLiteral("Couldn't finish signing in: ") + result.error().description());
    QVERIFY(!f.token());
    QCOMPARE(f.peer.requestsTo("GET", "/v1/me").size(), 1);
    QVERIFY(f.pauses.isEmpty());
    QCOMPARE(f.pulls, 0);
}

void TestCloudSignIn::prefill_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("published"); // empty: nothing
    // 250 letters and the 4 characters of "@b.c" make 254, the longest address accepted.
    const QString at254 = QString(250, 'a') + "@b.c";
    QTest::newRow("trimmed") << " \t ann@example.com \n" << "ann@example.com";
    QTest::newRow("no at sign") << "ann.example.com" << "";
    QTest::newRow("254") << at254 << at254;
    // The raw text is 258 characters: two spaces, one more letter, the 254 and a newline. Trimming
    // leaves 255, so it is the trimmed length that breaks the limit by one.
    QTest::newRow("255 after trimming") << "  a" + at254 + "\n" << "";
    QTest::newRow("blank") << "   " << "";
}

void TestCloudSignIn::prefill()
{
    QFETCH(QString, email);
    QFETCH(QString, published);
    CloudFixture f;
    QSignalSpy spy(f.cloud.get(), &CloudService::signInPrefillChanged);
    f.cloud->prefillSignIn(email);
    QCOMPARE(f.cloud->signInPrefill(), published.isEmpty() ? std::nullopt : std::optional(published));
    // A refused address must not send the signal either, so nothing listening is woken for a value
    // that stayed empty.
    QCOMPARE(spy.size(), published.isEmpty() ? 0 : 1);
}

void TestCloudSignIn::deviceIdentity()
{
    CloudFixture f;
    const QString derived = f.cloud->deviceID();
    QCOMPARE(derived, QStringLiteral("efb99d5774a583eb2818e33a2241c3e8"));
    QCOMPARE(f.cloud->deviceID(), derived);
    // An id derived from the machine can be worked out again at any time, so it is not saved. Only
    // the fallback further down is written to the preferences.
    QVERIFY(f.preferences->stringValue("cloudDeviceID").isEmpty());
    QVERIFY(DeviceIdentity::derivedID("other") != derived);
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(DeviceIdentity::derivedID("other")).hasMatch());

    // The real machine id, where the system has one.
    if (const auto id = platformUUID())
        QVERIFY(!id->isEmpty());

    // Without a machine id there is nothing to derive from, so the service makes up a UUID. It
    // must be saved, or the next run would appear as another device. Its upper-case form with
    // dashes also sets it apart from a derived id, which is 32 lower-case hex digits.
    f.machineID.reset();
    f.cloud = f.make();
    const QString fallback = f.cloud->deviceID();
    QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(fallback).hasMatch());
    QCOMPARE(f.cloud->deviceID(), fallback);
    QCOMPARE(f.preferences->stringValue("cloudDeviceID"), fallback);
    // A later run reads the same preferences file.
    f.preferences = std::make_unique<Preferences>(f.prefsDir.filePath("preferences.conf"));
    // Made after the preferences were opened again, so the id can only have come from the file and
    // not from the old service's memory.
    f.cloud = f.make();
    QCOMPARE(f.cloud->deviceID(), fallback);
}

void TestCloudSignIn::codeSignInStart()
{
    CloudFixture f;
    f.storeToken(); // never sent with sign-in requests
    // The three replies are used up in order by the three calls below: no dev_code, a text and a
    // number.
    f.peer.on("POST", "/v1/auth/start", Reply::json(200, QJsonObject{{"ok", true}}));
    f.peer.on("POST", "/v1/auth/start", Reply::json(200, QJsonObject{{"dev_code", "123456"}}));
    f.peer.on("POST", "/v1/auth/start", Reply::json(200, QJsonObject{{"dev_code", 123456}}));

    auto none = QCoro::waitFor(f.cloud->startCodeSignIn("ann@example.com", false));
    QVERIFY(none);
    QCOMPARE(none.value(), std::nullopt);
    auto code = QCoro::waitFor(f.cloud->startCodeSignIn("ann@example.com", true));
    QCOMPARE(code.value(), std::optional<QString>(QStringLiteral("123456")));
    auto number = QCoro::waitFor(f.cloud->startCodeSignIn("ann@example.com", true));
    // A dev_code that is not a text is ignored, and the call itself does not become a failure.
    QCOMPARE(number.value(), std::nullopt);

    const auto starts = f.peer.requestsTo("POST", "/v1/auth/start");
    // The flag changes nothing but the intent: false sends signin, true sends signup.
    QCOMPARE(starts[0].json(), (QJsonObject{{"email", "ann@example.com"}, {"intent", "signin"}}));
    QCOMPARE(starts[1].json(), (QJsonObject{{"email", "ann@example.com"}, {"intent", "signup"}}));
    QVERIFY(!starts[0].header("Authorization"));
    QCOMPARE(starts[0].header("Content-Type"), QByteArray("application/json"));
}

void TestCloudSignIn::codeSignInVerify()
{
    CloudFixture f;
    scriptHappyServer(f.peer);
    // A browser attempt is left open first, so that the checks at the end can show the code
    // sign-in neither finishing nor clearing it.
    f.cloud->startBrowserSignIn(false);
    const auto pending = f.cloud->browserState();
    const QString status = f.cloud->browserSignIn();

    QVERIFY(QCoro::waitFor(f.cloud->verifyCode("ann@example.com", "424242")));
    const auto verify = f.peer.requestsTo("POST", "/v1/auth/verify").value(0);
    QCOMPARE(verify.json(), (QJsonObject{{"email", "ann@example.com"},
                                         {"code", "424242"},
                                         {"device_name", "desk-01"},
                                         {"device_id", "efb99d5774a583eb2818e33a2241c3e8"}}));
    QVERIFY(!verify.header("Authorization"));
    QCOMPARE(f.token(), std::optional<QString>(QStringLiteral("tok-code")));
    QCOMPARE(f.cloud->accountEmail(), QStringLiteral("ann@example.com"));
    QCOMPARE(f.pulls, 1);
    QVERIFY(f.pauses.isEmpty());
    // The browser sign-in in flight is left alone.
    QCOMPARE(f.cloud->browserState(), pending);
    QCOMPARE(f.cloud->browserSignIn(), status);
}

void TestCloudSignIn::codeSignInFailures()
{
    CloudFixture f;
    // An older token is in place from the start, so the test can tell a failed sign-in that leaves
    // it alone from one that wipes it.
    f.storeToken(QStringLiteral("tok-old"));
    f.peer.on("POST", "/v1/auth/verify", Reply::json(401, QJsonObject{{"message", "Wrong code"}}));
    f.peer.on("POST", "/v1/auth/verify", Reply::json(200, QJsonObject{{"token", 7}}));
    f.peer.on("POST", "/v1/auth/verify", Reply::json(200, QJsonObject{{"token", "tok-code"}}));
    f.peer.on("GET", "/v1/me", Reply::json(502, QJsonObject{{"error", "gateway"}}));

    const auto wrong = QCoro::waitFor(f.cloud->verifyCode("a@b.c", "000000"));
    QCOMPARE(wrong.error(), CloudError(CloudFailure::auth("Wrong code")));
    QCOMPARE(f.token(), std::optional<QString>(QStringLiteral("tok-old")));

    const auto numeric = QCoro::waitFor(f.cloud->verifyCode("a@b.c", "111111"));
    QCOMPARE(numeric.error().description(), QStringLiteral("Vimsel Cloud error 500: no token returned"));
    QCOMPARE(f.token(), std::optional<QString>(QStringLiteral("tok-old")));

    // The token stays although the account did not load; one try only.
    const auto unloaded = QCoro::waitFor(f.cloud->verifyCode("a@b.c", "222222"));
    // Here the failed account load is returned as the call's error, whereas the browser route in
    // accountLoadRetries reports success. A caller can't conclude from this error that no token
    // was stored.
    QCOMPARE(unloaded.error(), CloudError(CloudFailure::server(502, "gateway")));
    QCOMPARE(f.token(), std::optional<QString>(QStringLiteral("tok-code")));
    QCOMPARE(f.peer.requestsTo("GET", "/v1/me").size(), 1);
    QCOMPARE(f.pulls, 0);

    // The service is not made again, so the new base has to be read when the request is built. It
    // is changed last because the calls above still need the peer.
    f.base = QStringLiteral("http://api.vimsel.com");
    const auto insecure = QCoro::waitFor(f.cloud->startCodeSignIn("a@b.c", false));
    // Status 0 is no HTTP status: the plain http address is given up without an answer from a
    // server, and the peer sees no request.
    QCOMPARE(insecure.error().failure()->status(), 0);
    QCOMPARE(f.peer.requestsTo("POST", "/v1/auth/start").size(), 0);
}

// A main without a GUI is enough, as the fixture stands in for the browser, and the tests can run
// without a display. The moc file has to be included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCloudSignIn)
#include "tst_cloudsignin.moc"
