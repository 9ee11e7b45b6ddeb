// The browser sign-in's status line sorted into the page's kinds of line:
// the texts as written, their edges, and every line the real client writes
// on a loopback account API.

#include "CloudFixture.h"

#include "onboarding/SignInLine.h"

#include <QTest>
#include <QUrlQuery>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;
using Kind = SignInLine::Kind;

// Feeds status texts to SignInLine and checks the kind, lead and detail that come out. The first
// table pairs fixed texts with the lines expected of them, and the metatype below lets such a line
// be a table column. The second drives a browser sign-in on CloudFixture: start it, take the state
// from the URL it opened, complete it with a link that may be spoiled on the way, then sort the
// status the client left behind. The start has to come first, since the link must carry the state
// made there.
Q_DECLARE_METATYPE(SignInLine)

class TestSignInLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sorts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<SignInLine>("line");
        // Without a second argument the expected detail is empty, which is how a failure with
        // nothing after its lead must come out.
        const auto failed = [](const char* lead, const char* detail = "") {
            return SignInLine::failure(QString::fromUtf8(lead), QString::fromUtf8(detail));
        };
        QTest::newRow("empty") << "" << SignInLine();
        QTest::newRow("blank") << " \n\t " << SignInLine();
        // The expected line is built by the same sorting constructor, so this row holds that the
        // long text and the short one come out alike: the sentence after the first full stop adds
        // nothing.
        QTest::newRow("in browser") << "Finish in your browser. You'll come straight back here."
                                    << SignInLine(QStringLiteral("Finish in your browser"));
        QTest::newRow("finishing") << "  Finishing sign-in\u2026\n" << SignInLine(QStringLiteral("Finishing sign-in"));
        QTest::newRow("loading") << "Signed in. Loading your account\u2026" << SignInLine(QStringLiteral("Signed in. Loading"));
        // The lead ends with the first sentence and the rest becomes the detail, where "below"
        // turns into "instead".
        QTest::newRow("no secure start")
            << "Couldn't start a secure sign-in on this computer. Try again, or sign in with a code below."
            << failed("Couldn't start a secure sign-in on this computer.", "Try again, or sign in with a code instead.");
        // The lead keeps its colon; the second colon, after "500", stays inside the detail.
        QTest::newRow("finish failed, split at the first colon")
            << "Couldn't finish signing in: Vimsel Cloud error 500: db down"
            << failed("Couldn't finish signing in:", "Vimsel Cloud error 500: db down");
        QTest::newRow("account didn't load") << "\nSigned in, but your account didn't load: timed out "
                                             << failed("Signed in, but your account didn't load:", "timed out");
        // Two sentences but no colon: the whole text is the lead, unlike the secure-start row,
        // which is split.
        QTest::newRow("foreign link") << "This sign-in link was meant for another Vimsel. Press Sign in again."
                                      << failed("This sign-in link was meant for another Vimsel. Press Sign in again.");
        QTest::newRow("keyring refused")
            << "Couldn't keep the sign-in on this computer (the keyring refused it). Press Sign in to try again."
            << failed("Couldn't keep the sign-in on this computer (the keyring refused it). Press Sign in to try again.");
        QTest::newRow("not a link") << "That link isn't a Vimsel sign-in link."
                                    << SignInLine::message(QStringLiteral("That link isn't a Vimsel sign-in link."));
        // The opening words of a failure are not enough: without the colon the text is an ordinary
        // message.
        QTest::newRow("signed in, but without a colon") << "Signed in, but slowly"
                                                        << SignInLine::message(QStringLiteral("Signed in, but slowly"));
        // The match minds case: a small c makes this a message although it has a colon.
        QTest::newRow("lower case") << "couldn't finish: x" << SignInLine::message(QStringLiteral("couldn't finish: x"));
    }

    void sorts()
    {
        QFETCH(QString, status);
        QFETCH(SignInLine, line);
        const SignInLine sorted(status);
        // Compared field by field, so that a failing row names the part that differs.
        QCOMPARE(int(sorted.kind), int(line.kind));
        QCOMPARE(sorted.lead, line.lead);
        QCOMPARE(sorted.detail, line.detail);
    }

    void equality()
    {
        QVERIFY(SignInLine::failure("a", "b") == SignInLine::failure("a", "b"));
        QVERIFY(!(SignInLine::failure("a", "b") == SignInLine::failure("a", "c")));
        QVERIFY(SignInLine(QStringLiteral("Finishing sign-in")) == SignInLine(QStringLiteral(" Finishing sign-in…")));
        QVERIFY(!(SignInLine() == SignInLine(QStringLiteral("Finishing sign-in"))));
    }

    // What the client writes as it goes, each sorted as the page draws it.
    void linesOfTheClient_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("detail");
        QTest::newRow("wrong host") << "host" << int(Kind::failed) << "Couldn't finish signing in:"
                                    << "That link isn't a Vimsel sign-in link.";
        QTest::newRow("foreign state") << "state" << int(Kind::failed)
                                       << "This sign-in link was meant for another Vimsel. Press Sign in again." << "";
        // A failed hand-over shows the server's bare error, while the failed account load two rows
        // down has the status in front of it.
        QTest::newRow("hand-over 500") << "handoff" << int(Kind::failed) << "Couldn't finish signing in:"
                                       << "boom";
        QTest::newRow("keyring refuses")
            << "keyring" << int(Kind::failed)
            << "Couldn't keep the sign-in on this computer (the keyring refused it). Press Sign in to try again." << "";
        QTest::newRow("account never loads") << "me" << int(Kind::failed) << "Signed in, but your account didn't load:"
                                             << "Vimsel Cloud error 500: db down";
    }

    void linesOfTheClient()
    {
        QFETCH(QString, situation);
        QFETCH(int, kind);
        QFETCH(QString, lead);
        QFETCH(QString, detail);
        CloudFixture f;
        f.peer.on("POST", "/v1/auth/handoff",
                  situation == "handoff" ? Reply::json(500, QJsonObject{{"error", "boom"}})
                                         : Reply::json(200, QJsonObject{{"token", "tok"}}));
        // The account request fails in every situation, so a sign-in that gets past the hand-over
        // and the keyring ends in the "me" row's line. That row needs no switch of its own.
        f.peer.on("GET", "/v1/me", Reply::json(500, QJsonObject{{"error", "db down"}}));
        f.keyring.setFailWrites(situation == "keyring");
        f.cloud->startBrowserSignIn(false);
        const QString state = QUrlQuery(f.opened.value(0)).queryItemValue(QStringLiteral("state"));
        QUrl link(QStringLiteral("vimsel://auth?code=hc_one&state=") + (situation == "state" ? "other" : state));
        if (situation == "host")
            link.setHost(QStringLiteral("meeting"));
        (void)QCoro::waitFor(f.cloud->completeBrowserSignIn(link));

        const SignInLine line(f.cloud->browserSignIn());
        QCOMPARE(int(line.kind), kind);
        QCOMPARE(line.lead, lead);
        QCOMPARE(line.detail, detail);
    }
};

QTEST_GUILESS_MAIN(TestSignInLine)
#include "tst_signinline.moc"
