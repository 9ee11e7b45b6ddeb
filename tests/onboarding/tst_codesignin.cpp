// The e-mailed code form on the real client and a loopback account API:
// asking for a code, checking it, the server's refusals as the user reads
// them, prefills, and a form that goes away mid-request.

#include "CloudFixture.h"

#include "onboarding/CodeSignInModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

// Drives the sign-in form through the real client against scripted HTTP replies, and checks both
// what the form shows and what the peer received. Each test builds its own fixture, registers
// replies by method and path, and then creates a form on the fixture's client. Sending and
// checking mark the form busy at once and finish in the event loop, so the tests wait for busy to
// drop before reading results. The token, account address and waiting prefill live in the client,
// which is why they can outlast a form.
class TestCodeSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void acceptedInput_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("passes");
        QTest::newRow("five digits") << "12345" << false;
        QTest::newRow("six digits") << "123456" << true;
        // Eight code units, but five characters once the surrounding whitespace is trimmed. The
        // rule is a minimum of six, with no check for digits and no upper limit at seven.
        QTest::newRow("spaces around five") << "  12345\t" << false;
        QTest::newRow("spaces around six") << " 123456 " << true;
        QTest::newRow("six letters") << "abcdef" << true;
        QTest::newRow("seven digits") << "1234567" << true;
        // Graphemes, not code units: five flags are five characters.
        QTest::newRow("five flags") << QString::fromUtf8("🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷") << false;
    }

    void acceptedInput()
    {
        QFETCH(QString, code);
        QFETCH(bool, passes);
        CloudFixture f;
        CodeSignInModel form(f.cloud.get());
        form.setCode(code);
        QCOMPARE(form.canVerify(), passes);
        // Called in the failing rows too: verify() has to apply the same rule as canVerify() by
        // itself. No address has been set, so the code alone decides.
        form.verify();
        QCOMPARE(form.busy(), passes);
        QTRY_VERIFY_WITH_TIMEOUT(!form.busy(), 20000);
        // The wait above lets an accepted request reach the peer before it is counted; a refused
        // one left the form idle, so the count is read at once.
        QCOMPARE(f.peer.requestsTo("POST", "/v1/auth/verify").size(), passes ? 1 : 0);
    }

    void sendingACode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("awaiting");
        QTest::addColumn<QString>("statusKind");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("code");
        QTest::newRow("mailed") << 200 << QByteArray("{}") << true << "inbox" << "" << "";
        QTest::newRow("development server") << 200 << QByteArray(R"({"dev_code":"424242"})") << true << "dev" << ""
                                            << "424242";
        // Both keys are present to pin their order: message is shown in preference to error.
        QTest::newRow("refused with a message") << 429 << QByteArray(R"({"message":"Too many codes","error":"x"})")
                                                << false << "problem" << "Too many codes" << "";
        QTest::newRow("refused with an error") << 400 << QByteArray(R"({"error":"bad_email"})") << false << "problem"
                                               << "bad_email" << "";
        // The body is not JSON although it is sent as such, so the form falls back to its own
        // sentence with the status code in it.
        QTest::newRow("refused without words") << 503 << QByteArray("oops") << false << "problem"
                                               << "Sign-in failed (503). Try again." << "";
    }

    void sendingACode()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, awaiting);
        QFETCH(QString, statusKind);
        QFETCH(QString, problem);
        QFETCH(QString, code);
        CloudFixture f;
        f.peer.on("POST", "/v1/auth/start", Reply::raw(status, body, "application/json"));
        CodeSignInModel form(f.cloud.get());
        // Attached before the request, so the size check below sees every change: one for an
        // accepted address, none for a refusal.
        QSignalSpy awaitingChanges(&form, &CodeSignInModel::awaitingCodeChanged);
        form.setEmail(QStringLiteral("  ann@example.com\t"));
        QVERIFY(form.canSend());
        // Goes in by the Return key's path, which has to start the same request as sendCode() does
        // in the other tests.
        form.returnInEmail();
        QVERIFY(form.busy());
        // A request in flight blocks a second one, even though the address is still filled in.
        QVERIFY(!form.canSend());
        QTRY_VERIFY_WITH_TIMEOUT(!form.busy(), 20000);

        // value(0) gives a default request when none arrived, so the comparisons below fail
        // instead of reading past the end. The address is trimmed for the request while the field
        // keeps its spaces.
        const QJsonObject sent = f.peer.requestsTo("POST", "/v1/auth/start").value(0).json();
        QCOMPARE(sent.value("email").toString(), QStringLiteral("ann@example.com"));
        QCOMPARE(sent.value("intent").toString(), QStringLiteral("signin"));
        QCOMPARE(form.awaitingCode(), awaiting);
        QCOMPARE(awaitingChanges.size(), awaiting ? 1 : 0);
        QCOMPARE(form.statusKind(), statusKind);
        QCOMPARE(form.problemText(), problem);
        QCOMPARE(form.code(), code);
        // The heading shows the address as typed.
        QCOMPARE(form.codeHeading(), QStringLiteral("  ann@example.com\t"));
        // A new code is offered only from the notice while a code is awaited.
        QVERIFY(!form.offersNewCode());
    }

    void peerDown()
    {
        CloudFixture f;
        // Moved before the first request, so the connection itself fails. There is no status or
        // body to quote, and the test asks just for some words in the problem line.
        f.base = CloudFixture::deadBase();
        CodeSignInModel form(f.cloud.get());
        form.setEmail(QStringLiteral("ann@example.com"));
        form.sendCode();
        QTRY_VERIFY_WITH_TIMEOUT(!form.busy(), 20000);
        QVERIFY(!form.awaitingCode());
        QVERIFY(!form.problemText().isEmpty());
        QCOMPARE(form.statusKind(), QStringLiteral("problem"));
    }

    void checkingTheCode()
    {
        CloudFixture f;
        f.peer.on("POST", "/v1/auth/start", Reply::json(200, QJsonObject{}));
        // Replies for one route are used in the order they were added: the first check gets the
        // answer without a token, the second gets tok-code.
        f.peer.on("POST", "/v1/auth/verify", Reply::json(200, QJsonObject{{"ok", true}}));
        f.peer.on("POST", "/v1/auth/verify", Reply::json(200, QJsonObject{{"token", "tok-code"}}));
        f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "ann@example.com"}}));
        QSignalSpy tokens(f.cloud.get(), &CloudService::tokenChanged);
        CodeSignInModel form(f.cloud.get());
        form.setEmail(QStringLiteral("ann@example.com"));
        form.sendCode();
        QTRY_VERIFY_WITH_TIMEOUT(form.awaitingCode(), 20000);
        form.setCode(QStringLiteral(" 123456 "));

        // A reply without a token signs nobody in and keeps the form.
        form.returnInCode();
        QTRY_VERIFY_WITH_TIMEOUT(!form.busy(), 20000);
        // The server answered 200. The 500 in this text comes from the client, which treats a
        // success without a token as an error.
        QCOMPARE(form.problemText(), QStringLiteral("Vimsel Cloud error 500: no token returned"));
        QVERIFY(form.awaitingCode());
        QVERIFY(form.offersNewCode());
        QCOMPARE(form.code(), QStringLiteral(" 123456 "));
        QVERIFY(!f.token());
        // The field keeps its spaces for the user, but the request carries the trimmed six digits.
        QCOMPARE(f.peer.requestsTo("POST", "/v1/auth/verify").value(0).json().value("code").toString(),
                 QStringLiteral("123456"));

        form.verify();
        // Checked before the event loop runs again, so the old problem has to go when the new
        // attempt starts, not when its reply comes.
        QVERIFY(!form.problem());
        QTRY_VERIFY_WITH_TIMEOUT(!form.busy(), 20000);
        QVERIFY(!form.awaitingCode());
        QCOMPARE(form.status(), QString());
        QCOMPARE(form.statusKind(), QStringLiteral("none"));
        // Neither the token nor the address is waited for: both must be in place by the time busy
        // drops.
        QCOMPARE(f.token(), std::optional<QString>(QStringLiteral("tok-code")));
        QCOMPARE(f.cloud->accountEmail(), QStringLiteral("ann@example.com"));
        QVERIFY(tokens.size() >= 1);
        QCOMPARE(form.email(), QStringLiteral("ann@example.com"));
    }

    void differentEmail()
    {
        CloudFixture f;
        f.peer.on("POST", "/v1/auth/start", Reply::json(200, QJsonObject{}));
        CodeSignInModel form(f.cloud.get());
        form.setEmail(QStringLiteral("ann@example.com"));
        form.sendCode();
        QTRY_VERIFY_WITH_TIMEOUT(form.awaitingCode(), 20000);
        form.setCode(QStringLiteral("999"));
        // Goes back to the address field without a request: the typed code is cleared, the address
        // stays for editing, and the inbox notice is left standing.
        form.useDifferentEmail();
        QVERIFY(!form.awaitingCode());
        QCOMPARE(form.code(), QString());
        QCOMPARE(form.email(), QStringLiteral("ann@example.com"));
        QCOMPARE(form.statusKind(), QStringLiteral("inbox"));
    }

    // An address handed in by a link waits while a request runs and is
    // taken when the form next appears.
    void prefillWaitsWhileBusy()
    {
        CloudFixture f;
        // The delay keeps the request running while the prefill arrives; without it the form could
        // be idle by then and take the address at once.
        f.peer.on("POST", "/v1/auth/start", Reply::json(200, QJsonObject{}).withDelay(200));
        auto form = std::make_unique<CodeSignInModel>(f.cloud.get());
        form->setEmail(QStringLiteral("ann@example.com"));
        form->sendCode();
        f.cloud->prefillSignIn(QStringLiteral(" bo@example.com\n"));
        QCOMPARE(form->email(), QStringLiteral("ann@example.com"));
        QTRY_VERIFY_WITH_TIMEOUT(!form->busy(), 20000);
        QVERIFY(form->awaitingCode());
        // The end of the request does not hand the address over either. It stays in the client,
        // already trimmed, so it cannot replace the address the awaited code was sent to.
        QCOMPARE(f.cloud->signInPrefill(), std::optional<QString>(QStringLiteral("bo@example.com")));

        // The next form takes it when it appears.
        form.reset();
        CodeSignInModel next(f.cloud.get());
        QCOMPARE(next.email(), QStringLiteral("bo@example.com"));
        QCOMPARE(next.status(), QString::fromLatin1(CodeSignInModel::prefillStatus));
        // Taking the address empties the client's copy, so a later form does not get it again.
        QVERIFY(!f.cloud->signInPrefill());
        QCOMPARE(f.peer.requestsTo("POST", "/v1/auth/start").size(), 1);

        // Idle, a new address is taken at once and sends nothing.
        f.cloud->prefillSignIn(QStringLiteral("cy@example.com"));
        QCOMPARE(next.email(), QStringLiteral("cy@example.com"));
        QVERIFY(!next.awaitingCode());
    }

    void formGoneMidRequest()
    {
        CloudFixture f;
        f.peer.on("POST", "/v1/auth/verify", Reply::json(200, QJsonObject{{"token", "tok-late"}}).withDelay(150));
        f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "ann@example.com"}}));
        auto form = std::make_unique<CodeSignInModel>(f.cloud.get());
        form->setEmail(QStringLiteral("ann@example.com"));
        form->setCode(QStringLiteral("123456"));
        form->verify();
        // Destroyed well inside the 150 ms delay, so the reply finds no form. The request must not
        // reach back into it.
        form.reset();
        // The request still finishes: the client signs in, the form writes nothing.
        QTRY_COMPARE_WITH_TIMEOUT(f.cloud->accountEmail(), QStringLiteral("ann@example.com"), 20000);
        QCOMPARE(f.token(), std::optional<QString>(QStringLiteral("tok-late")));
    }
};

// QCoreApplication is enough here: the form, the client and the loopback peer need an event loop
// but no display.
QTEST_GUILESS_MAIN(TestCodeSignIn)
#include "tst_codesignin.moc"
