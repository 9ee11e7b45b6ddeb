#include "kit/SwipeCatcher.h"

#include "FakeClock.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace vimsel;

class TstSwipeCatcher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void steps_data();
    void steps();
    void passesOn_data();
    void passesOn();
    void aPauseStartsANewGesture();
    void phasesEndAGesture();

private:
    // Sends one wheel event; true when the catcher took it.
    bool wheel(QPoint pixels, QPoint angle = {}, bool inverted = true, Qt::ScrollPhase phase = Qt::NoScrollPhase);

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<SwipeCatcher> m_catcher;
};

bool TstSwipeCatcher::wheel(QPoint pixels, QPoint angle, bool inverted, Qt::ScrollPhase phase)
{
    if (angle.isNull())
        angle = pixels * 8;
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, inverted);
    QCoreApplication::sendEvent(m_catcher.get(), &event);
    return event.isAccepted();
}

void TstSwipeCatcher::init()
{
    m_clock = std::make_unique<test::FakeClock>();
    m_catcher = std::make_unique<SwipeCatcher>();
    m_catcher->setClock(*m_clock);
}

// The travel of the fingers (negative to the left, however the system
// inverts the deltas) in sideways events 0.1 s apart: the steps it gives.
void TstSwipeCatcher::steps_data()
{
    QTest::addColumn<QList<int>>("travel");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("30 left") << QList<int>{-30} << true << QList<int>{};
    QTest::newRow("45 left") << QList<int>{-45} << true << QList<int>{1};
    QTest::newRow("45 left, not inverted") << QList<int>{-45} << false << QList<int>{1};
    QTest::newRow("45 right") << QList<int>{45} << true << QList<int>{-1};
    QTest::newRow("in pieces") << QList<int>{-20, -15, -10} << true << QList<int>{1};
    QTest::newRow("one per gesture") << QList<int>{-45, -45, 100} << true << QList<int>{1};
    QTest::newRow("exactly 40") << QList<int>{-40} << true << QList<int>{};
}

void TstSwipeCatcher::steps()
{
    QFETCH(QList<int>, travel);
    QFETCH(bool, inverted);
    QFETCH(QList<int>, steps);
    QSignalSpy stepped(m_catcher.get(), &SwipeCatcher::stepped);
    for (int x : travel) {
        QVERIFY(wheel(QPoint(inverted ? x : -x, 2), {}, inverted));
        m_clock->advance(0.1);
    }
    QList<int> got;
    for (const QList<QVariant>& signal : stepped)
        got.append(signal.at(0).toInt());
    QCOMPARE(got, steps);
}

// What is not a sideways precise scroll goes on to what lies beneath.
void TstSwipeCatcher::passesOn_data()
{
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QPoint>("angle");
    QTest::newRow("mouse wheel sideways") << QPoint() << QPoint(-360, 0);
    QTest::newRow("mouse wheel") << QPoint() << QPoint(0, -120);
    QTest::newRow("vertical") << QPoint(10, -60) << QPoint(80, -480);
    QTest::newRow("diagonal") << QPoint(-50, 50) << QPoint(-400, 400);
}

void TstSwipeCatcher::passesOn()
{
    QFETCH(QPoint, pixels);
    QFETCH(QPoint, angle);
    QSignalSpy stepped(m_catcher.get(), &SwipeCatcher::stepped);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!wheel(pixels, angle));
    QCOMPARE(stepped.size(), 0);
    QVERIFY(m_catcher->acceptedMouseButtons() == Qt::NoButton);
    QVERIFY(!m_catcher->acceptHoverEvents());
}

void TstSwipeCatcher::aPauseStartsANewGesture()
{
    QSignalSpy stepped(m_catcher.get(), &SwipeCatcher::stepped);
    wheel({-45, 0});
    m_clock->advance(0.29);
    wheel({-45, 0});
    QCOMPARE(stepped.size(), 1);
    m_clock->advance(0.3);
    wheel({-45, 0});
    QCOMPARE(stepped.size(), 2);
    // Travel left over from an ended gesture does not count.
    m_clock->advance(0.3);
    wheel({-30, 0});
    m_clock->advance(0.3);
    wheel({-30, 0});
    QCOMPARE(stepped.size(), 2);
}

void TstSwipeCatcher::phasesEndAGesture()
{
    QSignalSpy stepped(m_catcher.get(), &SwipeCatcher::stepped);
    wheel({-45, 0}, {}, true, Qt::ScrollBegin);
    wheel({-45, 0}, {}, true, Qt::ScrollUpdate);
    // With phases the pause does not end the gesture; its end does.
    m_clock->advance(1);
    wheel({-45, 0}, {}, true, Qt::ScrollUpdate);
    QCOMPARE(stepped.size(), 1);
    wheel({0, 0}, {1, 0}, true, Qt::ScrollEnd);
    wheel({45, 0}, {}, true, Qt::ScrollBegin);
    QCOMPARE(stepped.size(), 2);
    QCOMPARE(stepped.at(1).at(0).toInt(), -1);
}

QTEST_MAIN(TstSwipeCatcher)
#include "tst_swipecatcher.moc"
