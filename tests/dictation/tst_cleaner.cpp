#include "AwaitTask.h"
#include "FakeCloud.h"
#include "FakeLocalModel.h"
#include "CloudFixture.h"

#include "dictation/BasicTidy.h"
#include "dictation/Cleaner.h"
#include "dictation/NoLocalModel.h"

#include <QJsonArray>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

Q_DECLARE_METATYPE(vimsel::CleanupEngineKind)

namespace {

// The engine messages of one test.
QStringList engineLines;
QtMessageHandler previousHandler = nullptr;

void recordEngineLines(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "vimsel.engine") {
        engineLines.append(message);
        return;
    }
    previousHandler(type, context, message);
}

const QString transcript = QStringLiteral("um so we ship the release on friday");
const QString faithful = QStringLiteral("So we ship the release on Friday.");
const QString unfaithful = QStringLiteral("Bananas, oranges and pears are all delicious fruits to eat at breakfast.");

CleanupContext context(WritingStyle style = WritingStyle::casual)
{
    CleanupContext c;
    c.style = style;
    c.appName = QStringLiteral("Editor");
    c.languageName = QStringLiteral("English");
    return c;
}

enum class Peer { answers, unfaithful, empty, fails, silent, signedOut };

} // namespace

Q_DECLARE_METATYPE(Peer)

class CleanerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        engineLines.clear();
        previousHandler = qInstallMessageHandler(recordEngineLines);
    }
    void cleanup() { qInstallMessageHandler(previousHandler); }

    void ordersEngines()
    {
        using K = CleanupEngineKind;
        QCOMPARE(Cleaner::cleanOrder(K::apple), (QList<K>{K::apple, K::basic}));
        QCOMPARE(Cleaner::cleanOrder(K::vimsel), (QList<K>{K::vimsel, K::apple, K::basic}));
        QCOMPARE(Cleaner::cleanOrder(K::basic), (QList<K>{K::basic}));
        QCOMPARE(Cleaner::commandOrder(K::vimsel), (QList<K>{K::vimsel, K::apple}));
        QCOMPARE(Cleaner::commandOrder(K::apple), (QList<K>{K::apple}));
        QCOMPARE(Cleaner::commandOrder(K::basic), (QList<K>{K::apple}));
        QCOMPARE(Cleaner::answerLimit(QString()), 40);
        QCOMPARE(Cleaner::answerLimit(QStringLiteral(" a  b c ")), 49);
        QCOMPARE(Cleaner::answerLimit(QStringLiteral("w ").repeated(700)), 2000);
    }

    void cleansDictations_data()
    {
        QTest::addColumn<CleanupEngineKind>("engine");
        QTest::addColumn<bool>("localAvailable");
        QTest::addColumn<Peer>("local");
        QTest::addColumn<Peer>("cloud");
        QTest::addColumn<CleanupEngineKind>("producer");
        QTest::addColumn<int>("localCalls");
        QTest::addColumn<int>("cloudCalls");
        QTest::addColumn<QStringList>("lines");
        using K = CleanupEngineKind;
        const QStringList none;
        QTest::newRow("basic asks no model") << K::basic << true << Peer::answers << Peer::answers << K::basic << 0 << 0
                                             << none;
        QTest::newRow("apple answers") << K::apple << true << Peer::answers << Peer::answers << K::apple << 1 << 0
                                       << none;
        QTest::newRow("apple unavailable: rules, no log")
            << K::apple << false << Peer::answers << Peer::answers << K::basic << 0 << 0 << none;
        QTest::newRow("apple unfaithful") << K::apple << true << Peer::unfaithful << Peer::answers << K::basic << 1
                                          << 0 << QStringList{"apple output rejected: 72 characters"};
        QTest::newRow("apple empty") << K::apple << true << Peer::empty << Peer::answers << K::basic << 1 << 0
                                     << QStringList{"apple output rejected: 0 characters"};
        QTest::newRow("apple fails") << K::apple << true << Peer::fails << Peer::answers << K::basic << 1 << 0
                                     << QStringList{"apple cleanup failed: The AI failed: model crashed"};
        QTest::newRow("apple too late: the cloud is not tried")
            << K::apple << true << Peer::silent << Peer::answers << K::basic << 1 << 0
            << QStringList{"apple cleanup failed: Timed out."};
        QTest::newRow("vimsel answers") << K::vimsel << true << Peer::answers << Peer::answers << K::vimsel << 0 << 1
                                        << none;
        QTest::newRow("vimsel signed out, then apple")
            << K::vimsel << true << Peer::answers << Peer::signedOut << K::apple << 1 << 1
            << QStringList{"vimsel cleanup failed: " + CloudFailure::signedOut().description()};
        QTest::newRow("vimsel signed out, no apple")
            << K::vimsel << false << Peer::answers << Peer::signedOut << K::basic << 0 << 1
            << QStringList{"vimsel cleanup failed: " + CloudFailure::signedOut().description()};
        QTest::newRow("vimsel unfaithful, apple fails")
            << K::vimsel << true << Peer::fails << Peer::unfaithful << K::basic << 1 << 1
            << QStringList{"vimsel output rejected: 72 characters",
                           "apple cleanup failed: The AI failed: model crashed"};
    }

    void cleansDictations()
    {
        QFETCH(CleanupEngineKind, engine);
        QFETCH(bool, localAvailable);
        QFETCH(Peer, local);
        QFETCH(Peer, cloud);
        QFETCH(CleanupEngineKind, producer);
        QFETCH(int, localCalls);
        QFETCH(int, cloudCalls);
        QFETCH(QStringList, lines);

        auto model = std::make_shared<FakeLocalModel>();
        model->available = localAvailable;
        model->answer = local == Peer::unfaithful ? unfaithful : local == Peer::empty ? QString() : faithful;
        if (local == Peer::fails)
            model->failure = QStringLiteral("model crashed");
        model->silent = local == Peer::silent;
        FakeCloud fake;
        fake.token = QStringLiteral("tok");
        if (cloud == Peer::signedOut)
            fake.onComplete.answerWith(CloudFailure::signedOut());
        else
            fake.onComplete.answerWith(cloud == Peer::unfaithful ? unfaithful : faithful);

        Cleaner cleaner(model, &fake, PromptTemplates::builtIn(), {0.05, 10, 10});
        const CleanupAnswer answer = awaitTask(cleaner.clean(transcript, context(), engine));

        QCOMPARE(answer.engine, producer);
        QCOMPARE(answer.text, producer == CleanupEngineKind::basic
                                  ? basicTidy(transcript, WritingStyle::casual, {})
                                  : faithful);
        QCOMPARE(model->requests.size(), localCalls);
        QCOMPARE(fake.onComplete.count(), cloudCalls);
        QCOMPARE(engineLines, lines);
        for (const QString& line : std::as_const(engineLines))
            QVERIFY2(!line.contains(QStringLiteral("Bananas")), qPrintable(line));
    }

    void sendsTheRenderedRequest()
    {
        auto model = std::make_shared<FakeLocalModel>();
        FakeCloud fake;
        fake.onComplete.answerWith(faithful);
        Cleaner cleaner(model, &fake);
        CleanupContext c = context();
        (void)awaitTask(cleaner.clean(transcript, c, CleanupEngineKind::vimsel));
        const CompletionRequest sent = std::get<0>(fake.onComplete.calls().constFirst());
        const QString rendered = PromptTemplates::builtIn().render(QStringLiteral("dictation.prompt"),
                                                                   {{QStringLiteral("text"), transcript}});
        QVERIFY(rendered.contains(transcript));
        QCOMPARE(sent.kind, QStringLiteral("cleanup"));
        QCOMPARE(sent.system, c.dictationPrompt());
        QCOMPARE(sent.prompt, rendered);
        QCOMPARE(sent.maxTokens, 4000);
        QCOMPARE(sent.effort, std::optional<QString>(QStringLiteral("low")));

        (void)awaitTask(cleaner.clean(transcript, c, CleanupEngineKind::apple));
        QCOMPARE(model->requests.constFirst().prompt, rendered);
        QCOMPARE(model->requests.constFirst().instructions, c.dictationPrompt());
        QCOMPARE(model->requests.constFirst().maxTokens, 3 * 8 + 40);
    }

    void judgesCustomInstructionsByLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1000 for 100") << 1000 << false;
        QTest::newRow("399 for 100") << 399 << true;
        QTest::newRow("400 for 100") << 400 << true;
        QTest::newRow("401 for 100") << 401 << false;
    }

    void judgesCustomInstructionsByLength()
    {
        QFETCH(int, length);
        QFETCH(bool, accepted);
        auto model = std::make_shared<FakeLocalModel>();
        model->answer = QStringLiteral("x").repeated(length);
        Cleaner cleaner(model, nullptr);
        CleanupContext c = context();
        c.customInstructions = QStringLiteral("Write as a haiku.");
        const QString said = QStringLiteral("word ").repeated(20);
        const CleanupAnswer answer = awaitTask(cleaner.clean(said, c, CleanupEngineKind::apple));
        QCOMPARE(answer.engine, accepted ? CleanupEngineKind::apple : CleanupEngineKind::basic);
        // Without custom instructions the faithfulness check alone decides.
        c.customInstructions.reset();
        QCOMPARE(awaitTask(cleaner.clean(said, c, CleanupEngineKind::apple)).engine, CleanupEngineKind::basic);
    }

    void finishesAcceptedAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single period goes") << "so we ship the release on friday." << "so we ship the release on Friday";
        QTest::newRow("ellipsis stays") << "so we ship the release on friday..." << "so we ship the release on Friday...";
    }

    void finishesAcceptedAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        auto model = std::make_shared<FakeLocalModel>();
        model->answer = answer;
        Cleaner cleaner(model, nullptr);
        CleanupContext c = context(WritingStyle::veryCasual);
        VocabEntry friday;
        friday.term = QStringLiteral("Friday");
        c.vocabulary = {friday};
        const CleanupAnswer result = awaitTask(cleaner.clean(transcript, c, CleanupEngineKind::apple));
        QCOMPARE(result.text, expected);
        QCOMPARE(result.engine, CleanupEngineKind::apple);
    }

    void dropsALateAnswer()
    {
        auto model = std::make_shared<FakeLocalModel>();
        model->silent = true;
        FakeCloud fake;
        Cleaner cleaner(model, &fake, PromptTemplates::builtIn(), {0.02, 10, 10});
        const CleanupAnswer answer = awaitTask(cleaner.clean(transcript, context(), CleanupEngineKind::apple));
        QCOMPARE(answer.engine, CleanupEngineKind::basic);
        // The timed-out request was asked to stop and gives up.
        QTRY_COMPARE_WITH_TIMEOUT(model->stopped, 1, 20000);
        QCOMPARE(model->lateAnswers, 0);
    }

    void commands_data()
    {
        QTest::addColumn<CleanupEngineKind>("engine");
        QTest::addColumn<bool>("localAvailable");
        QTest::addColumn<Peer>("local");
        QTest::addColumn<Peer>("cloud");
        QTest::addColumn<QString>("outcome");
        using K = CleanupEngineKind;
        QTest::newRow("cloud answers") << K::vimsel << true << Peer::answers << Peer::answers << "vimsel";
        QTest::newRow("cloud fails, apple answers") << K::vimsel << true << Peer::answers << Peer::fails << "apple";
        QTest::newRow("cloud fails, no apple: the cloud's error")
            << K::vimsel << false << Peer::answers << Peer::fails << "Vimsel Cloud error 500: Server error.";
        QTest::newRow("apple unavailable") << K::apple << false << Peer::answers << Peer::answers
                                           << Cleaner::noEngineDescription();
        QTest::newRow("basic uses apple") << K::basic << true << Peer::answers << Peer::answers << "apple";
        QTest::newRow("only empty answers") << K::vimsel << true << Peer::empty << Peer::empty
                                            << Cleaner::noEngineDescription();
        QTest::newRow("cloud fails, apple empty: the cloud's error")
            << K::vimsel << true << Peer::empty << Peer::fails << "Vimsel Cloud error 500: Server error.";
        QTest::newRow("apple fails") << K::apple << true << Peer::fails << Peer::answers
                                     << "The AI failed: model crashed";
    }

    void commands()
    {
        QFETCH(CleanupEngineKind, engine);
        QFETCH(bool, localAvailable);
        QFETCH(Peer, local);
        QFETCH(Peer, cloud);
        QFETCH(QString, outcome);
        auto model = std::make_shared<FakeLocalModel>();
        model->available = localAvailable;
        model->answer = local == Peer::empty ? QStringLiteral(" \"\" ") : QStringLiteral("Rewritten.");
        if (local == Peer::fails)
            model->failure = QStringLiteral("model crashed");
        FakeCloud fake;
        if (cloud == Peer::fails)
            fake.onComplete.answerWith(CloudFailure::server(500, QStringLiteral("Server error.")));
        else
            fake.onComplete.answerWith(cloud == Peer::empty ? QStringLiteral("  ") : QStringLiteral("Rewritten."));
        Cleaner cleaner(model, &fake);
        const Cleaner::CommandResult result = awaitTask(
            cleaner.command(QStringLiteral("make it shorter"), QStringLiteral("A long text."), context(), engine));
        if (const auto* answer = std::get_if<CleanupAnswer>(&result)) {
            QCOMPARE(answer->text, QStringLiteral("Rewritten."));
            QCOMPARE(rawValue(answer->engine), outcome);
        } else {
            QCOMPARE(std::get<QString>(result), outcome);
        }
    }

    void commandRequests()
    {
        auto model = std::make_shared<FakeLocalModel>();
        FakeCloud fake;
        fake.onComplete.answerWith(QStringLiteral("Done."));
        Cleaner cleaner(model, &fake);
        const CleanupContext c = context();
        (void)awaitTask(cleaner.command(QStringLiteral("write a haiku"), std::nullopt, c, CleanupEngineKind::vimsel));
        (void)awaitTask(cleaner.command(QStringLiteral("shorter"), QString(), c, CleanupEngineKind::apple));
        const CompletionRequest sent = std::get<0>(fake.onComplete.calls().constFirst());
        QCOMPARE(sent.kind, QStringLiteral("command"));
        QCOMPARE(sent.system, c.commandPrompt(false));
        QCOMPARE(sent.prompt, PromptTemplates::builtIn().commandPrompt(QStringLiteral("write a haiku"), std::nullopt));
        QCOMPARE(sent.maxTokens, 16000);
        QVERIFY(!sent.effort);
        // An empty selection counts as a selection.
        QCOMPARE(model->requests.constFirst().instructions, c.commandPrompt(true));
        QCOMPARE(model->requests.constFirst().maxTokens, 2000);
    }

    void noLocalModel()
    {
        NoLocalModel model;
        QVERIFY(!model.isAvailable());
        QCOMPARE(model.status(), QStringLiteral("Not available on Linux"));
        try {
            (void)awaitTask(model.respond(QStringLiteral("i"), QStringLiteral("p"), 10, {}));
            QFAIL("answered");
        } catch (const EngineFailure& failure) {
            QCOMPARE(failure.description(), QStringLiteral("The AI failed: There is no on-device model on Linux."));
        }
        QCOMPARE(EngineFailure::exited(QStringLiteral("code 3")).description(), QStringLiteral("The AI stopped. code 3"));
        QCOMPARE(EngineFailure::busy().description(), QStringLiteral("Still working on the previous request."));
    }

    // Against the account API on a loopback peer.
    void cloudBodies()
    {
        CloudFixture f;
        f.storeToken();
        f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", faithful}}));
        Cleaner cleaner(std::make_shared<NoLocalModel>(), f.cloud.get());
        const CleanupAnswer answer = awaitTask(cleaner.clean(transcript, context(), CleanupEngineKind::vimsel));
        QCOMPARE(answer, (CleanupAnswer{faithful, CleanupEngineKind::vimsel}));
        (void)awaitTask(cleaner.command(QStringLiteral("shorter"), QStringLiteral("Text."), context(),
                                        CleanupEngineKind::vimsel));
        const auto sent = f.peer.requestsTo("POST", "/v1/ai/complete");
        QCOMPARE(sent.size(), 2);
        const QJsonObject clean = sent[0].json();
        QCOMPARE(clean["kind"].toString(), QStringLiteral("cleanup"));
        QCOMPARE(clean["max_tokens"].toInt(), 4000);
        QCOMPARE(clean["effort"].toString(), QStringLiteral("low"));
        QCOMPARE(clean["system"].toString(), context().dictationPrompt());
        const QJsonObject command = sent[1].json();
        QCOMPARE(command["kind"].toString(), QStringLiteral("command"));
        QCOMPARE(command["max_tokens"].toInt(), 16000);
        QVERIFY(!command.contains("effort"));
    }

    void silentCloudRunsAgainstItsLimit()
    {
        CloudFixture f;
        f.storeToken();
        f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", faithful}}).withDelay(5000));
        Cleaner cleaner(std::make_shared<NoLocalModel>(), f.cloud.get(), PromptTemplates::builtIn(), {8, 0.1, 15});
        const CleanupAnswer answer = awaitTask(cleaner.clean(transcript, context(), CleanupEngineKind::vimsel), 4000);
        QCOMPARE(answer.engine, CleanupEngineKind::basic);
        QCOMPARE(engineLines, QStringList{QStringLiteral("vimsel cleanup failed: Timed out.")});
    }
};

QTEST_GUILESS_MAIN(CleanerTest)
#include "tst_cleaner.moc"
