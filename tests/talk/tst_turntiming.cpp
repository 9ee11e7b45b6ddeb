#include "talk/TurnTiming.h"

#include <QTest>

using namespace vimsel;

class TurnTimingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theLine()
    {
        TurnTiming timing;
        timing.started = QDateTime(QDate(2026, 12, 19), QTime(11, 0));
        timing.shotSeconds = 0.1239;
        timing.elementsSeconds = 0.4561;
        timing.elements = 37;
        timing.firstText = timing.started.addMSecs(1500);
        timing.firstLine = timing.started.addMSecs(1720);
        // The context never became ready: a hyphen.
        QCOMPARE(timing.line(timing.started.addMSecs(4250), QStringLiteral("Vimsel AI")),
                 QStringLiteral("talk timing: screenshot 123ms, elements 37 in 456ms, context ready -, first text "
                                "1500ms, first line 1720ms, done 4250ms via Vimsel AI"));
        timing.contextReady = timing.started.addMSecs(640);
        QVERIFY(timing.line(timing.started, QStringLiteral("x")).contains(QStringLiteral("context ready 640ms,")));
    }
};

QTEST_GUILESS_MAIN(TurnTimingTest)
#include "tst_turntiming.moc"
