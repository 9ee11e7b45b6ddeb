// The browser agent's channel to the extension on a clock the test moves.

#include "FakeClock.h"
#include "server/ExtensionBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

using namespace vimsel;
using namespace vimsel::test;

using Failure = BrowserBridge::Failure;
using Command = ExtensionBridge::Command;

namespace {

// A caller's command, run to its end on this thread.
struct Call {
    std::optional<BrowserBridge::Result> result;
    bool done() const { return result.has_value(); }
    std::optional<Failure> failure() const
    {
        if (!result)
            return std::nullopt;
        if (const auto* error = std::get_if<BrowserBridge::Error>(&*result))
            return error->failure;
        return std::nullopt;
    }
    QString message() const { return std::get<BrowserBridge::Error>(*result).description(); }
    QJsonValue value() const { return std::get<QJsonValue>(*result); }
};

QCoro::Task<> track(QCoro::Task<BrowserBridge::Result> task, std::shared_ptr<Call> call)
{
    call->result = co_await task;
}

// One poll and what it was answered.
struct Poll {
    bool answered = false;
    std::optional<Command> command;
};

struct Rig {
    FakeClock clock;
    ExtensionBridge bridge{clock};
    quint64 nextPoll = 1;

    std::shared_ptr<Call> run(const QString& op, const QJsonObject& args = {}, std::optional<double> seconds = {})
    {
        auto call = std::make_shared<Call>();
        track(bridge.run(op, args, seconds), call);
        QCoreApplication::processEvents();
        return call;
    }

    std::shared_ptr<Poll> poll(quint64* id = nullptr)
    {
        auto poll = std::make_shared<Poll>();
        const quint64 pollID = nextPoll++;
        if (id)
            *id = pollID;
        bridge.nextCommand(pollID, [poll](const std::optional<Command>& command) {
            QVERIFY(!poll->answered);
            poll->answered = true;
            poll->command = command;
        });
        return poll;
    }

    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }

    void post(const QJsonObject& result)
    {
        bridge.receiveResult(QJsonDocument(result).toJson(QJsonDocument::Compact));
        QCoreApplication::processEvents();
    }

    static QJsonObject parsed(const Command& command)
    {
        return QJsonDocument::fromJson(command.data).object();
    }
};

} // namespace

class TestExtensionBridge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void connectedWithinThirtySeconds()
    {
        Rig rig;
        QCOMPARE(rig.run("tabs")->failure(), Failure::notConnected);
        QCOMPARE(rig.bridge.lastPollAt(), std::nullopt);
        auto first = rig.poll();
        QVERIFY(rig.bridge.lastPollAt().has_value());
        rig.advance(25);
        QVERIFY(first->answered);
        QCOMPARE(first->command, std::nullopt);
        rig.advance(5);
        auto queued = rig.run("tabs");
        QVERIFY(!queued->done());
        QCOMPARE(rig.bridge.queuedCount(), 1);
        rig.advance(1.01);
        QCOMPARE(rig.run("tabs")->failure(), Failure::notConnected);
        QCOMPARE(rig.bridge.queuedCount(), 1);
        QCOMPARE(rig.run("tabs")->message(), QStringLiteral("The Vimsel browser extension isn't connected."));
    }

    void commandsInOrderOnePerPoll()
    {
        Rig rig;
        rig.poll();
        rig.advance(25);
        auto a = rig.run("tabs");
        auto b = rig.run("snapshot", {{"tabId", 7}});
        auto first = rig.poll();
        auto second = rig.poll();
        const QJsonObject one = Rig::parsed(*first->command);
        const QJsonObject two = Rig::parsed(*second->command);
        QCOMPARE(one["op"].toString(), QStringLiteral("tabs"));
        QCOMPARE(one["args"].toObject(), QJsonObject());
        QCOMPARE(two["op"].toString(), QStringLiteral("snapshot"));
        QCOMPARE(two["args"].toObject(), QJsonObject({{"tabId", 7}}));
        QCOMPARE(one["id"].toString().size(), 36);
        QCOMPARE(one["id"].toString(), one["id"].toString().toLower());
        QCOMPARE(first->command->id, one["id"].toString());

        rig.post({{"id", two["id"]}, {"ok", true}, {"result", QJsonObject{{"title", "Docs"}}}});
        QCOMPARE(b->value(), QJsonValue(QJsonObject{{"title", "Docs"}}));
        QVERIFY(!a->done());
        rig.post({{"id", one["id"]}, {"ok", true}, {"result", QJsonArray{QJsonObject{{"active", true}}}}});
        QVERIFY(a->value().isArray());
        // A second result for the same id changes nothing.
        rig.post({{"id", one["id"]}, {"ok", false}, {"error", "late"}});
        QVERIFY(a->value().isArray());
    }

    void olderPollTakesTheCommand()
    {
        Rig rig;
        auto older = rig.poll();
        rig.advance(10);
        auto younger = rig.poll();
        auto call = rig.run("tabs", {}, 100.0);
        QVERIFY(older->answered && older->command);
        QVERIFY(!younger->answered);
        rig.advance(24.9);
        QVERIFY(!younger->answered);
        rig.advance(0.2);
        QVERIFY(younger->answered);
        QCOMPARE(younger->command, std::nullopt);
        QVERIFY(!call->done());
    }

    void timeouts_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("expected");
        QTest::newRow("download default") << "download" << -1.0 << 45.0;
        QTest::newRow("other default") << "click" << -1.0 << 20.0;
        QTest::newRow("zero") << "click" << 0.0 << 0.01;
        QTest::newRow("negative") << "click" << -5.0 << 0.01;
        QTest::newRow("very long") << "click" << 100000.0 << 86400.0;
        QTest::newRow("given") << "download" << 3.0 << 3.0;
    }

    void timeouts()
    {
        QFETCH(QString, op);
        QFETCH(double, seconds);
        QFETCH(double, expected);
        const std::optional<double> given = seconds == -1.0 ? std::nullopt : std::optional<double>(seconds);
        QCOMPARE(ExtensionBridge::timeout(op, given), expected);

        Rig rig;
        rig.poll();
        auto call = rig.run(op, {}, given);
        rig.advance(expected * 0.99);
        QVERIFY(!call->done());
        rig.advance(expected * 0.02 + 0.001);
        QCOMPARE(call->failure(), Failure::timedOut);
        QCOMPARE(call->message(), QStringLiteral("The browser action timed out."));
    }

    void timedOutCommandIsNeverDelivered()
    {
        Rig rig;
        rig.poll();
        rig.advance(25);
        auto call = rig.run("tabs", {}, 5.0);
        rig.advance(5.1);
        QCOMPARE(call->failure(), Failure::timedOut);
        QCOMPARE(rig.bridge.queuedCount(), 0);
        auto later = rig.poll();
        QVERIFY(!later->answered);
    }

    void results_data()
    {
        QTest::addColumn<QJsonObject>("posted");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("ok as a string") << QJsonObject{{"ok", "true"}, {"result", QJsonObject{}}}
                                        << "The browser extension refused the action.";
        QTest::newRow("result a string") << QJsonObject{{"ok", true}, {"result", "done"}}
                                         << "The browser extension returned an invalid result.";
        QTest::newRow("result a number") << QJsonObject{{"ok", true}, {"result", 3}}
                                         << "The browser extension returned an invalid result.";
        QTest::newRow("no result") << QJsonObject{{"ok", true}} << "The browser extension returned an invalid result.";
        QTest::newRow("blank error") << QJsonObject{{"ok", false}, {"error", " \n\t "}}
                                     << "The browser extension refused the action.";
        QTest::newRow("own words trimmed") << QJsonObject{{"ok", false}, {"error", "  No such tab.\n"}} << "No such tab.";
        QTest::newRow("no ok") << QJsonObject{{"error", 5}} << "The browser extension refused the action.";
    }

    void results()
    {
        QFETCH(QJsonObject, posted);
        QFETCH(QString, refusal);
        Rig rig;
        auto poll = rig.poll();
        auto call = rig.run("click", {{"ref", 3}});
        posted.insert("id", poll->command->id);
        rig.post(posted);
        QCOMPARE(call->failure(), Failure::refused);
        QCOMPARE(call->message(), refusal);
    }

    void ignoredResults()
    {
        Rig rig;
        auto poll = rig.poll();
        auto call = rig.run("click");
        const QString id = poll->command->id;
        rig.bridge.receiveResult("not json");
        rig.bridge.receiveResult("[1, 2]");
        rig.post({{"ok", true}, {"result", QJsonObject{}}});
        rig.post({{"id", 5}, {"ok", true}, {"result", QJsonObject{}}});
        rig.post({{"id", "unknown"}, {"ok", true}, {"result", QJsonObject{}}});
        const QJsonObject padded{{"id", id}, {"ok", true},
                                 {"result", QJsonObject{{"pad", QString(ExtensionBridge::maxResultBytes, u'x')}}}};
        rig.bridge.receiveResult(QJsonDocument(padded).toJson(QJsonDocument::Compact));
        QCoreApplication::processEvents();
        QVERIFY(!call->done());
        rig.post({{"id", id}, {"ok", true}, {"result", QJsonObject{}}});
        QVERIFY(call->done());
    }

    void unsupportedValues()
    {
        Rig rig;
        rig.poll();
        auto call = rig.run("fill", {{"n", std::nan("")}});
        QCOMPARE(call->failure(), Failure::refused);
        QCOMPARE(call->message(), QStringLiteral("The browser command contains unsupported values."));
    }

    void stopFromTheBrowser()
    {
        Rig rig;
        int stops = 0;
        rig.bridge.setStopHandler([&] { ++stops; });
        rig.poll();
        rig.advance(25);
        auto waiting = rig.run("click");
        auto queued = rig.run("snapshot");
        auto poll = rig.poll();
        rig.bridge.stopFromBrowser();
        QCoreApplication::processEvents();
        QCOMPARE(waiting->failure(), Failure::stopped);
        QCOMPARE(queued->failure(), Failure::stopped);
        QCOMPARE(waiting->message(), QStringLiteral("You stopped me in the browser."));
        QCOMPARE(rig.bridge.queuedCount(), 0);
        QCOMPARE(stops, 1);
        rig.bridge.stopFromBrowser();
        QCOMPARE(stops, 1);

        QCOMPARE(rig.run("snapshot")->failure(), Failure::stopped);
        auto polled = rig.poll();
        auto begin = rig.run("begin");
        QVERIFY(polled->answered);
        QCOMPARE(Rig::parsed(*polled->command)["op"].toString(), QStringLiteral("begin"));
        QVERIFY(!rig.bridge.isStopped());
        auto next = rig.run("snapshot");
        QVERIFY(!next->done());
        QCOMPARE(rig.bridge.queuedCount(), 1);
    }

    void beginClearsTheStopEvenWhenNotConnected()
    {
        Rig rig;
        rig.bridge.stopFromBrowser();
        QVERIFY(rig.bridge.isStopped());
        QCOMPARE(rig.run("begin")->failure(), Failure::notConnected);
        QVERIFY(!rig.bridge.isStopped());
    }

    void closedPollLeavesAndItsCommandGoesToTheNext()
    {
        Rig rig;
        quint64 closedID = 0;
        auto closed = rig.poll(&closedID);
        rig.bridge.pollClosed(closedID);
        QCOMPARE(rig.bridge.waitingPolls(), 0);
        auto call = rig.run("tabs");
        QVERIFY(!closed->answered);
        QCOMPARE(rig.bridge.queuedCount(), 1);

        // Handed to a poll whose answer could not be written: back in front.
        auto lost = rig.poll();
        auto other = rig.run("snapshot");
        QCOMPARE(rig.bridge.queuedCount(), 1);
        rig.bridge.deliveryFailed(*lost->command);
        QCOMPARE(rig.bridge.queuedCount(), 2);
        auto next = rig.poll();
        QCOMPARE(next->command->id, lost->command->id);
        rig.post({{"id", next->command->id}, {"ok", true}, {"result", QJsonObject{}}});
        QVERIFY(call->done());
        QVERIFY(!other->done());

        // A waiting poll takes a returned command at once; a settled one
        // is not returned.
        auto taken = rig.poll();
        auto waitingPoll = rig.poll();
        rig.bridge.deliveryFailed(*taken->command);
        QVERIFY(waitingPoll->answered);
        QCOMPARE(waitingPoll->command->id, taken->command->id);
        rig.bridge.deliveryFailed(*lost->command);
        QCOMPARE(rig.bridge.queuedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestExtensionBridge)
#include "tst_extensionbridge.moc"
