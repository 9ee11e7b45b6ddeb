#include "kit/mark/PanelTrace.h"

#include <QTest>

using namespace vimsel;

namespace {

struct Drawing : TraceDrawing {
    QList<double>* progress;
    int* fades;
    Drawing(QList<double>* p, int* f) : progress(p), fades(f) {}
    void setProgress(double fraction) override { progress->append(fraction); }
    void fadeOutAndRemove(double) override { ++*fades; }
};

} // namespace

class TestPanelTrace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tracesThenFadesInOnce()
    {
        QList<double> progress;
        int fades = 0, fadeIns = 0, pens = 0;
        std::function<bool(double)> step;
        TraceEnvironment env;
        env.playfulCharacters = [] { return true; };
        env.reduceMotion = [] { return false; };
        env.drawingFor = [&](const QRectF&) { return std::make_unique<Drawing>(&progress, &fades); };
        env.addFrameStep = [&](std::function<bool(double)> s) { step = std::move(s); };
        env.playPen = [&] { ++pens; };
        env.fadeInPanel = [&] { ++fadeIns; };
        traceIn(QRectF(0, 0, 400, 300), 0.6, env);
        QVERIFY(step);
        QCOMPARE(pens, 1);
        QVERIFY(step(0.3));
        QCOMPARE(progress.last(), 0.75); // fast start: three quarters at half time
        QVERIFY(!step(0.3));
        QCOMPARE(progress.last(), 1.0);
        QVERIFY(!step(0.1)); // a frame that arrives late changes nothing more
        QCOMPARE(fadeIns, 1);
        QCOMPARE(fades, 1);
    }

    void fadesInAtOnce_data()
    {
        QTest::addColumn<bool>("playful");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("stage");
        QTest::newRow("no playful characters") << false << false << true;
        QTest::newRow("reduce motion") << true << true << true;
        QTest::newRow("no stage") << true << false << false;
    }

    void fadesInAtOnce()
    {
        QFETCH(bool, playful);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, stage);
        QList<double> progress;
        int fades = 0, fadeIns = 0, pens = 0, steps = 0;
        TraceEnvironment env;
        env.playfulCharacters = [=] { return playful; };
        env.reduceMotion = [=] { return reduceMotion; };
        env.drawingFor = [&](const QRectF&) -> std::unique_ptr<TraceDrawing> {
            if (!stage)
                return nullptr;
            return std::make_unique<Drawing>(&progress, &fades);
        };
        env.addFrameStep = [&](auto) { ++steps; };
        env.playPen = [&] { ++pens; };
        env.fadeInPanel = [&] { ++fadeIns; };
        traceIn(QRectF(0, 0, 100, 100), 0.6, env);
        QCOMPARE(fadeIns, 1);
        QCOMPARE(steps, 0);
        QCOMPARE(pens, 0);
        QVERIFY(progress.isEmpty());
    }

    void orbSkins()
    {
        QCOMPARE(tracingOrbSkin(QStringLiteral("pointer")), QStringLiteral("orb"));
        QCOMPARE(tracingOrbSkin(QStringLiteral("spark")), QStringLiteral("caret"));
        QCOMPARE(tracingOrbSkin(QStringLiteral("comet")), QStringLiteral("comet"));
        QCOMPARE(tracingOrbSkin(QStringLiteral("nonsense")), QStringLiteral("arrow"));
    }
};

QTEST_APPLESS_MAIN(TestPanelTrace)
#include "tst_paneltrace.moc"
