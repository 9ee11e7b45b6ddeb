#include "LogTail.h"

#include "kit/CopyOf.h"
#include "talk/NetworkFailure.h"
#include "talk/TalkReply.h"

#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <algorithm>

using namespace vimsel;
using Failure = TalkAI::Failure;


namespace {

AIError transport(QNetworkReply::NetworkError code, const QString& message = QStringLiteral("transport"))
{
    return AIError(CloudError(TransportError{code, message}));
}

AIError server(int status, const QString& message = QStringLiteral("server"))
{
    return AIError(CloudError(CloudFailure::server(status, message)));
}

// The world a reply runs in, and what it did.
struct World {
    bool online = true;
    bool signedIn = true;
    bool modelUsable = false;
    // What the cloud request does before it ends.
    bool cloudSearches = false;
    QStringList cloudPieces;
    AIResult<QString> cloudResult = QStringLiteral("cloud answer");
    TalkAI::Result offlineResult = QStringLiteral("offline answer");

    int streams = 0;
    QList<QPair<QString, QString>> offlineCalls; // instructions, prompt
    QStringList logLines;
    int prewarms = 0;
    // The hook the reply is built without.
    QString without;

    TalkReply make()
    {
        TalkReply::Services s;
        s.online = [this] { return online; };
        s.canUseAI = [this] { return signedIn; };
        s.onDeviceUsable = [this] { return modelUsable; };
        s.stream = [this](TalkAI::Turn, QList<Connector>, bool, bool, std::function<void()> onSearch,
                          TalkReply::TextHandler onText) -> QCoro::Task<AIResult<QString>> {
            ++streams;
            if (cloudSearches)
                onSearch();
            for (const QString& piece : std::as_const(cloudPieces))
                onText(piece);
            co_return copyOf(cloudResult);
        };
        s.offlineInstructions = [] { return QStringLiteral("OFFLINE RULES"); };
        s.answerOffline = [this](QString instructions, QString prompt,
                                 TalkReply::TextHandler onText) -> QCoro::Task<TalkAI::Result> {
            offlineCalls.append({instructions, prompt});
            if (const QString* text = std::get_if<QString>(&offlineResult))
                onText(*text);
            co_return copyOf(offlineResult);
        };
        s.prewarm = [this] { ++prewarms; };
        s.log = [this](const QString& line) { logLines.append(line); };
        if (without == QLatin1String("stream"))
            s.stream = {};
        else if (without == QLatin1String("answer offline"))
            s.answerOffline = {};
        else if (without == QLatin1String("prewarm"))
            s.prewarm = {};
        else if (without == QLatin1String("log"))
            s.log = {};
        return TalkReply(s);
    }
};

struct Outcome {
    TalkAI::Result result;
    QStringList pieces;
    int searches = 0;
};

Outcome ask(World& world)
{
    TalkReply reply = world.make();
    TalkAI::Turn turn;
    turn.profile = QStringLiteral("talk.voice");
    turn.text = QStringLiteral("the question");
    Outcome out{QString(), {}, 0};
    out.result = QCoro::waitFor(reply.reply(turn, {}, false, false, [&out] { ++out.searches; },
                                            [&out](const QString& piece) { out.pieces.append(piece); }));
    return out;
}

} // namespace

class TalkReplyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_logFolder.path())); }

    void onlineAndSignedInTakesTheCloud()
    {
        World world;
        world.modelUsable = true;
        world.cloudSearches = true;
        world.cloudPieces = {"cloud ", "answer"};
        const Outcome out = ask(world);
        QCOMPARE(std::get<QString>(out.result), QString("cloud answer"));
        QCOMPARE(out.pieces, (QStringList{"cloud ", "answer"}));
        QCOMPARE(out.searches, 1);
        QVERIFY(world.offlineCalls.isEmpty());
    }

    void signedOutAnswersHereWhenTheModelIsUsable()
    {
        World world;
        world.signedIn = false;
        world.modelUsable = true;
        const Outcome out = ask(world);
        QCOMPARE(std::get<QString>(out.result), QString("offline answer"));
        QCOMPARE(world.streams, 0);
        QCOMPARE(world.offlineCalls, (QList<QPair<QString, QString>>{{"OFFLINE RULES", "the question"}}));
        QCOMPARE(out.pieces, QStringList{"offline answer"});
        QCOMPARE(out.searches, 0);
    }

    void offlineWithoutAModelStillAsksTheCloud()
    {
        World world;
        world.online = false;
        world.cloudResult = transport(QNetworkReply::HostNotFoundError);
        const Outcome out = ask(world);
        QCOMPARE(world.streams, 1);
        QCOMPARE(std::get<Failure>(out.result).kind, Failure::Kind::network);
        QVERIFY(world.logLines.isEmpty());
    }

    void signedOutWithoutAModelFailsUnavailable()
    {
        World world;
        world.signedIn = false;
        world.cloudResult = AIError(AIError::Kind::unavailable);
        const Outcome out = ask(world);
        QCOMPARE(world.streams, 1);
        QCOMPARE(std::get<Failure>(out.result).kind, Failure::Kind::unavailable);
    }

    void cloudFailure_data()
    {
        QTest::addColumn<bool>("searched");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<bool>("networkError");
        QTest::addColumn<bool>("modelUsable");
        QTest::addColumn<bool>("answeredHere");
        QTest::newRow("network before anything") << false << QStringList() << true << true << true;
        QTest::newRow("network after text") << false << QStringList{"Hal"} << true << true << false;
        QTest::newRow("network after a search notice") << true << QStringList() << true << true << false;
        QTest::newRow("network, no model") << false << QStringList() << true << false << false;
        QTest::newRow("server status") << false << QStringList() << false << true << false;
    }

    void cloudFailure()
    {
        QFETCH(bool, searched);
        QFETCH(QStringList, pieces);
        QFETCH(bool, networkError);
        QFETCH(bool, modelUsable);
        QFETCH(bool, answeredHere);
        World world;
        world.modelUsable = modelUsable;
        world.cloudSearches = searched;
        world.cloudPieces = pieces;
        world.cloudResult = networkError ? transport(QNetworkReply::NetworkSessionFailedError, "The Internet connection appears to be offline.")
                                         : server(502, "The answer was cut off. Try again.");
        const Outcome out = ask(world);
        if (answeredHere) {
            QCOMPARE(std::get<QString>(out.result), QString("offline answer"));
            QCOMPARE(world.logLines, QStringList{"talk: network failed (The Internet connection appears to be "
                                                 "offline.); answering on this computer"});
            QCOMPARE(out.pieces, QStringList{"offline answer"});
            return;
        }
        const Failure failure = std::get<Failure>(out.result);
        QCOMPARE(failure.kind, networkError ? Failure::Kind::network : Failure::Kind::server);
        QVERIFY(world.offlineCalls.isEmpty());
        QVERIFY(world.logLines.isEmpty());
        QCOMPARE(out.pieces, pieces);
    }

    void aFailedAnswerHereIsPassedOn()
    {
        World world;
        world.online = false;
        world.modelUsable = true;
        world.offlineResult = Failure{Failure::Kind::offline, 0, "Timed out."};
        const Outcome out = ask(world);
        QCOMPARE(std::get<Failure>(out.result), (Failure{Failure::Kind::offline, 0, "Timed out."}));
    }

    void networkFailureCodes_data()
    {
        QTest::addColumn<QNetworkReply::NetworkError>("code");
        QTest::addColumn<bool>("network");
        // The eight unreachable-network cases of the URL loader, as Qt names them.
        QTest::newRow("not connected") << QNetworkReply::NetworkSessionFailedError << true;
        QTest::newRow("temporary failure") << QNetworkReply::TemporaryNetworkFailureError << true;
        QTest::newRow("connection lost") << QNetworkReply::RemoteHostClosedError << true;
        QTest::newRow("cannot find host") << QNetworkReply::HostNotFoundError << true;
        QTest::newRow("cannot connect") << QNetworkReply::ConnectionRefusedError << true;
        QTest::newRow("timed out") << QNetworkReply::TimeoutError << true;
        QTest::newRow("data not allowed") << QNetworkReply::BackgroundRequestNotAllowedError << true;
        QTest::newRow("cancelled") << QNetworkReply::OperationCanceledError << false;
        QTest::newRow("bad server response") << QNetworkReply::ProtocolFailure << false;
        QTest::newRow("tls") << QNetworkReply::SslHandshakeFailedError << false;
        QTest::newRow("proxy refused") << QNetworkReply::ProxyConnectionRefusedError << false;
        QTest::newRow("unknown network") << QNetworkReply::UnknownNetworkError << false;
        QTest::newRow("server error") << QNetworkReply::InternalServerError << false;
    }

    void networkFailureCodes()
    {
        QFETCH(QNetworkReply::NetworkError, code);
        QFETCH(bool, network);
        QCOMPARE(isNetworkFailure(code), network);
        // A transport error is judged by its code alone, whatever it says.
        QCOMPARE(isNetworkFailure(transport(code, "no internet at all")), network);
    }

    void networkFailureWords_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("network");
        QTest::newRow("internet any case") << "No INTERNET here" << true;
        QTest::newRow("offline") << "You are offline" << true;
        QTest::newRow("network") << "Network is down" << true;
        QTest::newRow("could not connect") << "We Could Not Connect" << true;
        QTest::newRow("timed out only") << "The request timed out." << false;
        QTest::newRow("cut off") << "The answer was cut off. Try again." << false;
    }

    void networkFailureWords()
    {
        QFETCH(QString, message);
        QFETCH(bool, network);
        QCOMPARE(isNetworkFailure(message), network);
        QCOMPARE(isNetworkFailure(server(502, message)), network);
    }

    void prewarm_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("modelUsable");
        QTest::addColumn<int>("prewarms");
        QTest::newRow("online") << true << true << 0;
        QTest::newRow("offline with a model") << false << true << 2;
        QTest::newRow("offline without a model") << false << false << 0;
    }

    void prewarm()
    {
        QFETCH(bool, online);
        QFETCH(bool, modelUsable);
        QFETCH(int, prewarms);
        World world;
        world.online = online;
        world.modelUsable = modelUsable;
        TalkReply reply = world.make();
        reply.prewarmOffline();
        reply.prewarmOffline();
        QCOMPARE(world.prewarms, prewarms);
    }

    // A reply built without one of its hooks fails or skips that step and
    // the diagnostics log names the hook; without a log of its own, the
    // reply's lines go to the diagnostics log.
    void aHookFoundEmptyIsNamedInTheLog_data()
    {
        QTest::addColumn<QString>("without");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("line");
        QTest::newRow("stream") << QStringLiteral("stream") << true
                                << QStringLiteral("talk: the reply has no stream hook; nothing happens");
        QTest::newRow("answer offline") << QStringLiteral("answer offline") << false
                                        << QStringLiteral("talk: the reply has no answer offline hook; nothing happens");
        QTest::newRow("prewarm") << QStringLiteral("prewarm") << false
                                 << QStringLiteral("talk: the reply has no prewarm hook; nothing happens");
        QTest::newRow("log") << QStringLiteral("log") << true
                             << QStringLiteral("talk: network failed (");
    }

    void aHookFoundEmptyIsNamedInTheLog()
    {
        QFETCH(QString, without);
        QFETCH(bool, signedIn);
        QFETCH(QString, line);
        World world;
        world.without = without;
        world.signedIn = signedIn;
        world.modelUsable = true;
        world.cloudResult = transport(QNetworkReply::HostNotFoundError);
        test::LogTail log;
        if (without == QLatin1String("prewarm")) {
            world.online = false;
            world.make().prewarmOffline();
        } else {
            const Outcome out = ask(world);
            if (without != QLatin1String("log"))
                QVERIFY(std::holds_alternative<Failure>(out.result));
        }
        DiagnosticLog::shared().flush();
        const QStringList lines = log.lines();
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&line](const QString& at) { return at.startsWith(line); }),
                 qPrintable(lines.join(u'\n')));
        QCOMPARE(world.prewarms, 0);
        QVERIFY(world.logLines.isEmpty());
    }

private:
    QTemporaryDir m_logFolder;
};

QTEST_GUILESS_MAIN(TalkReplyTest)
#include "tst_talkreply.moc"
