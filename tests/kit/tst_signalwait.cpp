#include "kit/SignalWait.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTest>
#include <QThread>

#include <coroutine>
#include <memory>

using namespace vimsel;
using namespace std::chrono_literals;

namespace {

class Sender final : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void fired(int value);
    void pair(int first, QString second);
};

// What the waiting coroutines saw, shared with them: they may outlive the
// test function's frame.
struct Seen {
    int resumes = 0;
    std::optional<int> value;
    bool onWaitingThread = false;
};

QCoro::Task<> waitOnce(std::shared_ptr<Seen> seen, Sender* sender, std::chrono::milliseconds timeout)
{
    seen->value = co_await waitForSignal(sender, &Sender::fired, timeout);
    ++seen->resumes;
    seen->onWaitingThread = QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A coroutine whose frame the test destroys while it waits.
struct Frame {
    struct promise_type {
        Frame get_return_object() { return Frame{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    explicit Frame(std::coroutine_handle<promise_type> handle) : handle(handle) {}
    Frame(const Frame&) = delete;
    ~Frame()
    {
        if (handle)
            handle.destroy();
    }
    std::coroutine_handle<promise_type> handle;
};

Frame waitInFrame(std::shared_ptr<Seen> seen, Sender* sender)
{
    seen->value = co_await waitForSignal(sender, &Sender::fired);
    ++seen->resumes;
}

// Emits from a thread of its own and returns once every emission is queued.
void emitElsewhere(Sender* sender, QList<int> values)
{
    std::unique_ptr<QThread> thread(QThread::create([sender, values] {
        for (int value : values)
            Q_EMIT sender->fired(value);
    }));
    thread->start();
    thread->wait();
}

// Runs what is queued for this thread, several passes, so that a late
// delivery has every chance to land.
void drain()
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
}

} // namespace

class TestSignalWait : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resumesOnceOnItsThread_data();
    void resumesOnceOnItsThread();
    void aDestroyedWaitTakesNoQueuedEmission();
    void givesEveryArgument();
};

enum class Race { twiceFromAnotherThread, twiceHere, senderGone, timedOut, emissionBesideTimeout };
Q_DECLARE_METATYPE(Race)

void TestSignalWait::resumesOnceOnItsThread_data()
{
    QTest::addColumn<Race>("race");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::addColumn<bool>("eitherIsRight");
    QTest::newRow("emitted twice from another thread") << Race::twiceFromAnotherThread << -1 << std::optional(1) << false;
    QTest::newRow("emitted twice on its own thread") << Race::twiceHere << -1 << std::optional(1) << false;
    QTest::newRow("the sender destroyed") << Race::senderGone << -1 << std::optional<int>() << false;
    QTest::newRow("the time ran out") << Race::timedOut << 0 << std::optional<int>() << false;
    // Both are due when the thread gets back to its loop: whichever comes
    // first is the answer, and the other reaches nothing.
    QTest::newRow("an emission from another thread beside the time-out")
        << Race::emissionBesideTimeout << 1 << std::optional(1) << true;
}

void TestSignalWait::resumesOnceOnItsThread()
{
    QFETCH(Race, race);
    QFETCH(int, timeoutMs);
    QFETCH(std::optional<int>, expected);
    QFETCH(bool, eitherIsRight);

    // The sender lives on a thread of its own, as a render thread's window
    // or a worker's object would.
    QThread senderThread;
    senderThread.start();
    auto* sender = new Sender;
    sender->moveToThread(&senderThread);
    auto seen = std::make_shared<Seen>();
    QCoro::Task<> waiting = waitOnce(seen, sender, std::chrono::milliseconds(timeoutMs));

    switch (race) {
    case Race::twiceFromAnotherThread:
        emitElsewhere(sender, {1, 2});
        break;
    case Race::twiceHere:
        Q_EMIT sender->fired(1);
        Q_EMIT sender->fired(2);
        break;
    case Race::senderGone:
        QMetaObject::invokeMethod(sender, [sender] { delete sender; }, Qt::BlockingQueuedConnection);
        sender = nullptr;
        break;
    case Race::timedOut:
        break;
    case Race::emissionBesideTimeout:
        QThread::msleep(20);
        emitElsewhere(sender, {1});
        break;
    }
    QVERIFY(QTest::qWaitFor([&] { return seen->resumes > 0; }, 10000));
    drain();
    if (race == Race::twiceFromAnotherThread || race == Race::twiceHere || race == Race::emissionBesideTimeout) {
        // A second emission after the coroutine ended, queued behind nothing.
        emitElsewhere(sender, {3});
        drain();
    }

    QCOMPARE(seen->resumes, 1);
    QVERIFY(seen->onWaitingThread);
    if (!eitherIsRight || seen->value)
        QCOMPARE(seen->value, expected);
    if (sender)
        QMetaObject::invokeMethod(sender, [sender] { delete sender; }, Qt::BlockingQueuedConnection);
    senderThread.quit();
    senderThread.wait();
}

void TestSignalWait::aDestroyedWaitTakesNoQueuedEmission()
{
    Sender sender;
    auto seen = std::make_shared<Seen>();
    {
        Frame frame = waitInFrame(seen, &sender);
        Q_EMIT sender.fired(1);
        emitElsewhere(&sender, {2});
    }
    drain();
    QCOMPARE(seen->resumes, 0);

    // The sender still works for a wait that comes after.
    QCoro::Task<> next = waitOnce(seen, &sender, -1ms);
    Q_EMIT sender.fired(5);
    QVERIFY(QTest::qWaitFor([&] { return seen->resumes == 1; }, 10000));
    QCOMPARE(seen->value, std::optional(5));
}

void TestSignalWait::givesEveryArgument()
{
    Sender sender;
    std::optional<std::tuple<int, QString>> got;
    auto wait = [&]() -> QCoro::Task<> { got = co_await waitForSignal(&sender, &Sender::pair); };
    QCoro::Task<> waiting = wait();
    Q_EMIT sender.pair(7, QStringLiteral("seven"));
    QVERIFY(QTest::qWaitFor([&] { return got.has_value(); }, 10000));
    QCOMPARE(std::get<0>(*got), 7);
    QCOMPARE(std::get<1>(*got), QStringLiteral("seven"));
}

QTEST_GUILESS_MAIN(TestSignalWait)
#include "tst_signalwait.moc"
