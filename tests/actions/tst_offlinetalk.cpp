/*
 * Runs OfflineTalk against a scripted model and a timer fired by hand, so streaming, retries, time
 * limit and cancellation can be checked without a real model or real waiting. A script holds the
 * snapshots to send, an error to end with and a latch that keeps the stream open. The model
 * records each session it makes, with its instructions and prompt. Tests read the outcome three
 * ways: pieces passed to the callback, the final value, or the exception that failureOf() turns
 * into text.
 */
#include "actions/offline/OfflineTalk.h"

#include "FakeOnDeviceModel.h"
#include "TaskResult.h"
#include "kit/Latch.h"

#include <QtTest>

using namespace vimsel;
using vimsel::test::FakeOnDeviceModel;
using Availability = platform::OnDeviceModel::Availability;

namespace {

// Rethrows the stored exception to learn its type, and gives cancellation and overflow fixed marks
// that can't be taken for a spoken sentence. The pointer must hold an exception, since rethrowing
// null is undefined.
QString failureOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OfflineTalk::Failure& failure) {
        return failure.description();
    } catch (const OfflineTalk::Cancelled&) {
        return QStringLiteral("<cancelled>");
    } catch (const platform::OnDeviceModel::ContextWindowExceeded&) {
        return QStringLiteral("<overflow>");
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    }
}

// A timer child that fires only when the test opens its latch.
struct ManualTimer {
    std::shared_ptr<Latch> fire = std::make_shared<Latch>();
    // Stays at -1 until a sleep is requested, so a test can tell that no timer was started.
    double asked = -1;

    // The returned function keeps a pointer to this timer, so the timer must outlive the
    // OfflineTalk; the tests declare it first.
    OfflineTalk::Sleep sleep()
    {
        return [this](double seconds) -> QCoro::Task<> {
            asked = seconds;
            // The coroutine holds its own share of the latch, so the wait doesn't depend on the
            // member any more.
            auto latch = fire;
            co_await latch->wait();
        };
    }
};

} // namespace

class TestOfflineTalk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unavailableSentences_data()
    {
        QTest::addColumn<Availability>("availability");
        QTest::addColumn<QString>("sentence");
        // All four reasons lead to the same sentence, whatever the model reports.
        const QString noModel = QStringLiteral("There is no on-device model on Linux.");
        QTest::newRow("no model here") << Availability::unsupported << noModel;
        QTest::newRow("not eligible") << Availability::deviceNotEligible << noModel;
        QTest::newRow("turned off") << Availability::notEnabled << noModel;
        QTest::newRow("not ready") << Availability::modelNotReady << noModel;
    }

    void unavailableSentences()
    {
        QFETCH(Availability, availability);
        QFETCH(QString, sentence);
        FakeOnDeviceModel model;
        model.answer = availability;
        ManualTimer timer;
        OfflineTalk talk(model, timer.sleep());
        QCOMPARE(talk.unavailableReason(), std::optional<QString>(sentence));
        talk.prewarm();
        // Prewarming must not reach a model that can't be used.
        QCOMPARE(model.prewarms, 0);

        const auto result = test::runTask(talk.answer(QStringLiteral("i"), QStringLiteral("p"), {}));
        QVERIFY(result.error);
        QCOMPARE(failureOf(result.error), sentence);
        QVERIFY(model.made.isEmpty());
        QCOMPARE(timer.asked, -1.0); // no timer started

        // answer() reports the problem by throwing, while reply() returns it as a value of kind
        // offline with the same sentence.
        const auto reply = test::runTask(talk.reply(QStringLiteral("i"), QStringLiteral("p"), {}));
        const auto* failure = std::get_if<TalkAI::Failure>(&*reply.value);
        QVERIFY(failure);
        QCOMPARE(failure->kind, TalkAI::Failure::Kind::offline);
        QCOMPARE(failure->message, sentence);
    }

    void piecesExtendTheLastSnapshot()
    {
        FakeOnDeviceModel model;
        // Snapshots are cumulative: each holds the whole text so far. "He" then "Hello" gives the
        // piece "llo", and the repeated "Hello" gives no piece.
        model.scripts = {{{"He", "Hello", "Hello", "Hello world"}, {}, {}}};
        ManualTimer timer;
        OfflineTalk talk(model, timer.sleep());
        QVERIFY(talk.isUsable());
        talk.prewarm();
        QCOMPARE(model.prewarms, 1);

        QStringList pieces;
        const auto result = test::runTask(talk.answer(QStringLiteral("Be brief."), QStringLiteral("Hi?"),
                                                      [&](const QString& piece) { pieces << piece; }));
        QVERIFY(!result.error);
        QCOMPARE(*result.value, QStringLiteral("Hello world"));
        QCOMPARE(pieces, (QStringList{"He", "llo", " world"}));
        QCOMPARE(model.made.size(), 1);
        QCOMPARE(model.made[0].instructions, QStringLiteral("Be brief."));
        QCOMPARE(model.made[0].temperature, 0.3);
        QCOMPARE(model.made[0].prompt, QStringLiteral("Hi?"));
        QCOMPARE(timer.asked, 30.0);
    }

    void aSnapshotThatDoesNotExtendFails()
    {
        FakeOnDeviceModel model;
        // "Help me" doesn't start with "Hello", so no piece can be derived from it and the answer
        // fails. What was delivered before stays delivered.
        model.scripts = {{{"Hello", "Help me", "Help me now"}, {}, {}}};
        ManualTimer timer;
        OfflineTalk talk(model, timer.sleep());
        QStringList pieces;
        const auto result = test::runTask(talk.answer({}, QStringLiteral("p"), [&](const QString& p) { pieces << p; }));
        QCOMPARE(failureOf(result.error), QStringLiteral("The on-device model returned an invalid stream."));
        QCOMPARE(pieces, QStringList{"Hello"});
        QCOMPARE(model.snapshotsTaken, 2); // the stream stops at the bad snapshot
    }

    void overflowRetriesOnce_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        // The limit counts whole characters, not UTF-16 units: 8,000 of these accented letters
        // take 16,000 units and still pass uncut.
        QTest::newRow("8,000 kept") << 8000 << false;
        QTest::newRow("8,001 cut") << 8001 << true;
    }

    void overflowRetriesOnce()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        // Each character is a letter with a combining accent: two units, one character.
        QString prompt;
        // Neighbouring letters differ, so a cut that is off by one character shows in the
        // comparison.
        for (int i = 0; i < length; ++i)
            prompt += QString(QChar(u'a' + i % 26)) + QChar(0x0301);
        FakeOnDeviceModel model;
        // The first session sends "Par" and then overflows; the second answers in full.
        model.scripts = {{{"Par"}, QStringLiteral("overflow"), {}}, {{"Short"}, {}, {}}};
        ManualTimer timer;
        OfflineTalk talk(model, timer.sleep());
        QStringList pieces;
        const auto result = test::runTask(talk.answer({}, prompt, [&](const QString& p) { pieces << p; }));
        QVERIFY(!result.error);
        QCOMPARE(*result.value, QStringLiteral("Short"));
        // A piece already sent can't be taken back, so the callback sees both attempts while the
        // returned text is that of the second alone.
        QCOMPARE(pieces, (QStringList{"Par", "Short"}));
        QCOMPARE(model.made.size(), 2);
        const QString retried = model.made[1].prompt;
        if (!cut) {
            QCOMPARE(retried, prompt);
            return;
        }
        // left() and right() count units, two per character: 2,000 characters from the start and
        // 6,000 from the end are kept, so of 8,001 just one is dropped.
        QCOMPARE(retried, prompt.left(4000) + QStringLiteral("\n…\n") + prompt.right(12000));
    }

    void asecondOverflowReachesTheCaller()
    {
        FakeOnDeviceModel model;
        // The third script would succeed, so a second retry would show as an answer instead of the
        // overflow.
        model.scripts = {{{}, QStringLiteral("overflow"), {}}, {{}, QStringLiteral("overflow"), {}},
                         {{"never"}, {}, {}}};
        ManualTimer timer;
        OfflineTalk talk(model, timer.sleep());
        const auto result = test::runTask(talk.answer({}, QStringLiteral("p"), {}));
        QCOMPARE(failureOf(result.error), QStringLiteral("<overflow>"));
        QCOMPARE(model.made.size(), 2);

        model.scripts = {{{"A"}, QStringLiteral("model broke"), {}}};
        const auto other = test::runTask(talk.answer({}, QStringLiteral("p"), {}));
        QCOMPARE(failureOf(other.error), QStringLiteral("model broke"));
        // The count carries on from the two sessions above, so 3 means that this answer made a
        // single one.
        QCOMPARE(model.made.size(), 3); // no retry for other errors
    }

    void theTimeLimitKeepsDeliveredPieces()
    {
        FakeOnDeviceModel model;
        // Keeps the stream from ending after its last snapshot, so that the timer decides the
        // race.
        auto hold = std::make_shared<Latch>();
        model.scripts = {{{"One", "One two"}, {}, hold}};
        ManualTimer timer;
        OfflineTalk talk(model, timer.sleep());
        QStringList pieces;
        auto task = talk.answer({}, QStringLiteral("p"), [&](const QString& p) { pieces << p; });
        // A QCoro task runs at once up to its first real wait, so both pieces are here before
        // anything awaits it.
        QCOMPARE(pieces, (QStringList{"One", " two"}));
        timer.fire->open();
        const auto result = test::runTask(std::move(task));
        QCOMPARE(failureOf(result.error), QStringLiteral("The on-device answer timed out."));
        hold->open(); // the stream ending late changes nothing
        QCoreApplication::processEvents();
        QCOMPARE(pieces, (QStringList{"One", " two"}));
    }

    void cancellationStopsTheAnswer()
    {
        FakeOnDeviceModel model;
        auto hold = std::make_shared<Latch>();
        model.scripts = {{{"One"}, {}, hold}};
        ManualTimer timer;
        OfflineTalk talk(model, timer.sleep());
        std::stop_source stop;
        auto task = talk.answer({}, QStringLiteral("p"), {}, stop.get_token());
        // The stop comes before the stream may end, so the answer must finish as cancelled
        // although the model raises no error.
        stop.request_stop();
        hold->open();
        const auto result = test::runTask(std::move(task));
        QCOMPARE(failureOf(result.error), QStringLiteral("<cancelled>"));
        // Opened only after the answer is over: a late timer must not disturb a finished task.
        timer.fire->open(); // the timer losing later is quiet
        QCoreApplication::processEvents();
    }
};

QTEST_GUILESS_MAIN(TestOfflineTalk)
#include "tst_offlinetalk.moc"
