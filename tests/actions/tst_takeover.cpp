#include "FakePointerWatch.h"

#include "actions/agents/TakeOver.h"

#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Kind = platform::PointerInput::Kind;

namespace {

// A clock whose timers fire only when the test moves it.
class StepClock final : public platform::Clock {
public:
    double time = 100;
    struct Pending final : Timer {
        Pending(StepClock* c, int g) : clock(c), generation(g) {}
        ~Pending() override
        {
            if (clock->generation == generation)
                clock->work = {};
        }
        StepClock* clock;
        int generation;
    };
    double now() const override { return time; }
    std::unique_ptr<Timer> after(double seconds, std::function<void()> w) override
    {
        due = time + seconds;
        work = std::move(w);
        return std::make_unique<Pending>(this, ++generation);
    }
    void advance(double seconds)
    {
        time += seconds;
        if (work && time >= due)
            std::exchange(work, {})();
    }
    double due = 0;
    int generation = 0;
    std::function<void()> work;
};

struct Watched {
    FakePointerWatch pointer;
    StepClock clock;
    int surfaces = 0;
    int liveSurfaces = 0;
    TakeOver watch{TakeOver::Services{&pointer, &clock, [] { return 1.0; }, [this](TakeOver&) {
        struct Counted final : TakeOver::Surface {
            explicit Counted(int& live) : count(live) { ++count; }
            ~Counted() override { --count; }
            int& count;
        };
        ++surfaces;
        return std::unique_ptr<TakeOver::Surface>(new Counted(liveSurfaces));
    }}};
    int takenOver = 0;

    std::optional<TakeOver::Watch> start()
    {
        return watch.start([this] { ++takenOver; });
    }
};

} // namespace

class TakeOverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Travel of the pointer: above 10 pt warns, above 60 takes over.
    void travel_data()
    {
        QTest::addColumn<QList<double>>("moves"); // horizontal steps after the first position
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("takenOver");
        QTest::newRow("first move only records") << QList<double>{} << false << 0;
        QTest::newRow("exactly 10 does nothing") << QList<double>{10} << false << 0;
        QTest::newRow("10.5 warns") << QList<double>{10.5} << true << 0;
        QTest::newRow("exactly 60 still warns") << QList<double>{60} << true << 0;
        QTest::newRow("60.5 takes over") << QList<double>{60.5} << false << 1;
        QTest::newRow("three of 25 add up") << QList<double>{25, 25, 25} << false << 1;
        QTest::newRow("back and forth adds up") << QList<double>{30, -31} << false << 1;
    }
    void travel()
    {
        QFETCH(QList<double>, moves);
        QFETCH(bool, warning);
        QFETCH(int, takenOver);
        Watched w;
        QVERIFY(w.start());
        w.clock.advance(1.1);
        double x = 500;
        w.watch.handleEvent(Kind::moved, QPointF(x, 300), false);
        for (double step : moves) {
            x += step;
            w.watch.handleEvent(Kind::moved, QPointF(x, 300), false);
        }
        QCOMPARE(w.takenOver, takenOver);
        if (!takenOver)
            QCOMPARE(w.watch.warning(), warning);
        QCOMPARE(w.watch.watching(), takenOver == 0);
    }

    void clicksKeysAndWheelTakeOverAfterTheGrace_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<double>("after");
        QTest::addColumn<int>("takenOver");
        QTest::newRow("click at 0.5 s") << Kind::button << 0.5 << 0;
        QTest::newRow("click at 1.0 s") << Kind::button << 1.0 << 0;
        QTest::newRow("click at 1.2 s") << Kind::button << 1.2 << 1;
        QTest::newRow("key at 1.2 s") << Kind::key << 1.2 << 1;
    }
    void clicksKeysAndWheelTakeOverAfterTheGrace()
    {
        QFETCH(Kind, kind);
        QFETCH(double, after);
        QFETCH(int, takenOver);
        Watched w;
        QVERIFY(w.start());
        w.clock.advance(after);
        w.pointer.feed(kind, QPoint(1, 1));
        QCOMPARE(w.takenOver, takenOver);
        w.pointer.feed(kind, QPoint(1, 1));
        w.clock.advance(1.0);
        w.pointer.feed(kind, QPoint(1, 1));
        QCOMPARE(w.takenOver, 1);
        QCOMPARE(w.liveSurfaces, 0);
    }

    void oursNeverCounts()
    {
        Watched w;
        QVERIFY(w.start());
        w.clock.advance(2);
        for (Kind kind : {Kind::moved, Kind::button, Kind::key})
            w.pointer.feed(kind, QPoint(900, 900), true);
        w.pointer.feed(Kind::moved, QPoint(10, 10), true);
        w.pointer.feed(Kind::moved, QPoint(15, 10), false);
        QCOMPARE(w.takenOver, 0);
        QCOMPARE(w.watch.travel(), 5.0);
    }

    void warningEndsAfterTwoAndAHalfSeconds()
    {
        Watched w;
        QVERIFY(w.start());
        w.clock.advance(2);
        w.watch.handleEvent(Kind::moved, QPointF(0, 0), false);
        w.watch.handleEvent(Kind::moved, QPointF(20, 0), false);
        QVERIFY(w.watch.warning());
        w.clock.advance(2.4);
        QVERIFY(w.watch.warning());
        w.clock.advance(0.2);
        QVERIFY(!w.watch.warning());
    }

    void stopButtonCallsTheSameCallbackOnce()
    {
        Watched w;
        QVERIFY(w.start());
        w.watch.userPressedStop();
        w.watch.userPressedStop();
        QCOMPARE(w.takenOver, 1);
        QVERIFY(!w.watch.watching());
    }

    void stopOnlyStopsItsOwnWatch()
    {
        Watched w;
        const std::optional<TakeOver::Watch> first = w.start();
        const std::optional<TakeOver::Watch> second = w.start();
        QVERIFY(first && second && first->id != second->id);
        QVERIFY(first->ended->load());
        QCOMPARE(w.liveSurfaces, 1);
        w.watch.stop(first->id);
        QVERIFY(w.watch.watching());
        QVERIFY(!second->ended->load());
        w.watch.stop(second->id);
        QVERIFY(!w.watch.watching());
        QVERIFY(second->ended->load());
        QCOMPARE(w.liveSurfaces, 0);
    }

    void lostDesktopTakesOver()
    {
        Watched w;
        const std::optional<TakeOver::Watch> watch = w.start();
        Q_EMIT w.pointer.lost();
        QCOMPARE(w.takenOver, 1);
        QVERIFY(watch->ended->load());
    }

    void noDesktopWatchNoStart()
    {
        Watched w;
        w.pointer.available = false;
        QVERIFY(!w.start());
        QCOMPARE(w.surfaces, 0);
        w.pointer.feed(Kind::button, QPoint(1, 1));
        QCOMPARE(w.takenOver, 0);
    }
};

QTEST_GUILESS_MAIN(TakeOverTest)
#include "tst_takeover.moc"
