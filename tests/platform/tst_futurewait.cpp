// A coroutine that awaits a future goes on from its own thread's event
// loop, after the call that started it has returned: also when the future
// had finished before the wait, and when another thread finishes it.

#include "platform/FutureWait.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTest>
#include <QThread>

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>
#include <thread>

using vimsel::platform::waitForFuture;

namespace {

// Shared by the test and the coroutine, so it outlives whichever ends first.
struct Seen {
    bool resumed = false;
    int value = 0;
    QThread* thread = nullptr;
    bool threw = false;
};

// Both parameters are taken by value: the coroutine goes on after the call has returned, when
// references to the caller's variables might dangle.
QCoro::Task<> awaitValue(QFuture<int> future, std::shared_ptr<Seen> seen)
{
    try {
        // A failed future throws here, so value keeps its 0.
        seen->value = co_await waitForFuture(future);
    } catch (const std::runtime_error&) {
        seen->threw = true;
    }
    seen->thread = QThread::currentThread();
    // Set last, so a test that sees it finds the other fields filled in.
    seen->resumed = true;
}

} // namespace

class FutureWaitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theCoroutineGoesOnLater_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("finished before the wait") << "before";
        QTest::newRow("finished on another thread") << "thread";
        QTest::newRow("failed before the wait") << "failed";
    }

    void theCoroutineGoesOnLater()
    {
        QFETCH(QString, how);
        auto promise = std::make_shared<QPromise<int>>();
        promise->start();
        QFuture<int> future = promise->future();
        if (how == u"before") {
            promise->addResult(7);
            promise->finish();
        } else if (how == u"failed") {
            promise->setException(std::make_exception_ptr(std::runtime_error("broken")));
            promise->finish();
        }
        auto seen = std::make_shared<Seen>();
        awaitValue(future, seen);
        // Holds for a finished future too: the coroutine may not run on inside the call.
        QVERIFY(!seen->resumed);
        std::thread finisher;
        // The thread starts only after that check, so the future is still unfinished when the wait
        // begins.
        if (how == u"thread") {
            finisher = std::thread([promise] {
                promise->addResult(7);
                promise->finish();
            });
        }
        QTRY_VERIFY_WITH_TIMEOUT(seen->resumed, 20000);
        // Only the "thread" row has a thread to join; destroying a joinable std::thread would end
        // the program.
        if (finisher.joinable())
            finisher.join();
        QCOMPARE(seen->thread, QThread::currentThread());
        QCOMPARE(seen->threw, how == u"failed");
        QCOMPARE(seen->value, how == u"failed" ? 0 : 7);
    }
};

QTEST_GUILESS_MAIN(FutureWaitTest)
#include "tst_futurewait.moc"
