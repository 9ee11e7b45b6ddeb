// The circle practice page on a fake assistant: which Talk turns finish the
// step, the held line, and the drawn ring and orb at set times and while
// still pictures are rendered.

#include "WelcomeFlowAt.h"
#include "FakeAssistantController.h"

#include "kit/mark/RendersStill.h"
#include "onboarding/CircleStep.h"
#include "onboarding/RingStroke.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace vimsel;
using Kind = AssistantController::State::Kind;

// Feeds a circle page scripted assistant states and checks what the flow records, then checks the
// ring drawing as a function of time. The page takes in a state when tick() runs, so the tests set
// a state and tick before setting the next one. Completion is kept in the flow, while what a page
// has heard ends with that page. The drawing tests use no flow: they ask RingStroke for values at
// given seconds and compare the half-drawn ones with a painted image.
class TestCircleStep : public QObject {
    Q_OBJECT

private:
    test::FakeAssistantController m_assistant;
    test::WelcomeFlowAt m_flows;
    // Read each time the flow asks for its assistant. turns() sets it from the row and the value
    // stays for the slots after it; the last row leaves it true.
    bool m_hasAssistant = true;

    std::unique_ptr<WelcomeFlow> openFlow()
    {
        // Installed before open(), so the flow has a provider from the start; a null result plays
        // the missing assistant.
        m_flows.assistant = [this]() -> AssistantController* { return m_hasAssistant ? &m_assistant : nullptr; };
        return m_flows.open(WelcomeStep::circle);
    }

private Q_SLOTS:
    void turns_data()
    {
        QTest::addColumn<bool>("assistant");
        QTest::addColumn<QList<Kind>>("states");
        QTest::addColumn<bool>("done");
        QTest::newRow("no assistant") << false << QList<Kind>{Kind::listening, Kind::answer} << false;
        QTest::newRow("a spoken question answered") << true << QList<Kind>{Kind::listening, Kind::thinking, Kind::answer}
                                                    << true;
        // Thinking opens a turn just as listening does, since typed words are not listened to.
        QTest::newRow("a typed question") << true << QList<Kind>{Kind::thinking, Kind::answer} << true;
        QTest::newRow("a walkthrough") << true << QList<Kind>{Kind::listening, Kind::walkthrough} << true;
        QTest::newRow("an agent run") << true << QList<Kind>{Kind::listening, Kind::agent} << true;
        // Going idle and back to an answer opens no turn. The next row has listening in the middle
        // instead of idle, and that alone completes the step.
        QTest::newRow("an answer already up") << true << QList<Kind>{Kind::answer, Kind::idle, Kind::answer} << false;
        QTest::newRow("an answer already up, then a turn")
            << true << QList<Kind>{Kind::answer, Kind::listening, Kind::answer} << true;
        QTest::newRow("ends in a message") << true << QList<Kind>{Kind::listening, Kind::thinking, Kind::message}
                                           << false;
        QTest::newRow("ends in a question") << true << QList<Kind>{Kind::listening, Kind::question} << false;
        QTest::newRow("ends in a confirmation") << true << QList<Kind>{Kind::listening, Kind::confirm} << false;
    }
    void turns()
    {
        QFETCH(bool, assistant);
        QFETCH(QList<Kind>, states);
        QFETCH(bool, done);
        m_hasAssistant = assistant;
        auto flow = openFlow();
        CircleStep page(*flow);
        for (Kind kind : states) {
            m_assistant.setState(AssistantController::State::of(kind));
            page.tick();
        }
        QCOMPARE(flow->completed().contains(WelcomeStep::circle), done);
        // No row ends on listening, so an unfinished page reads waiting here, not held.
        QCOMPARE(page.status(), done ? QStringLiteral("done") : QStringLiteral("waiting"));
    }

    // Held while the assistant listens; a later visit starts unheard but
    // keeps the done line.
    void heldLineAndLaterVisits()
    {
        auto flow = openFlow();
        {
            CircleStep page(*flow);
            m_assistant.setState(AssistantController::State::of(Kind::listening));
            page.tick();
            QVERIFY(page.held());
            QCOMPARE(page.status(), QStringLiteral("held"));
            QVERIFY(!flow->windowLowered()); // no window to move
            m_assistant.setState(AssistantController::State::of(Kind::thinking));
            page.tick();
            QCOMPARE(page.status(), QStringLiteral("waiting"));
        }
        // The fake still stands at thinking. A tick before the change to answer would open a turn,
        // as in the typed row, so the state is changed first and the new page sees an answer it
        // has heard no question for.
        CircleStep again(*flow);
        QVERIFY(!again.listened());
        m_assistant.setState(AssistantController::State::of(Kind::answer));
        again.tick();
        QVERIFY(!flow->completed().contains(WelcomeStep::circle));
        flow->markCompleted(WelcomeStep::circle);
        m_assistant.setState(AssistantController::State::of(Kind::listening));
        // Done outranks held: the assistant is listening, yet the completed step keeps its done
        // line.
        again.tick();
        QCOMPARE(again.status(), QStringLiteral("done"));
    }

    void ring_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("still");
        QTest::addColumn<double>("drawn");
        QTest::addColumn<double>("opacity");
        QTest::newRow("loop start") << 8.0 << false << 0.0 << 0.0;
        QTest::newRow("before drawing") << 8.5 << false << 0.0 << 0.0;
        QTest::newRow("half drawn") << 9.6 << false << 0.5 << 1.0;
        QTest::newRow("whole") << 10.8 << false << 1.0 << 1.0;
        QTest::newRow("orb gone") << 11.5 << false << 1.0 << 0.0;
        // Twelve seconds before the half-drawn row, with the same result. A four-second loop fits
        // both: 9.6 leaves 1.6, and -2.4 has to wrap up to 1.6 instead of keeping its sign as
        // std::fmod would.
        QTest::newRow("before the reference date") << -2.4 << false << 0.5 << 1.0;
        QTest::newRow("still") << 8.0 << true << 1.0 << 1.0;
    }
    void ring()
    {
        QFETCH(double, seconds);
        QFETCH(bool, still);
        QFETCH(double, drawn);
        QFETCH(double, opacity);
        // QCOMPARE on doubles is relative and matches 0 with nothing but 0, so a plain difference
        // leaves room for rounding in the phase.
        QVERIFY(qAbs(RingStroke::drawnAt(seconds, still) - drawn) < 1e-9);
        QCOMPARE(RingStroke::orbOpacityAt(seconds, still), opacity);
        const QPointF orb = RingStroke::orbAt(seconds, still);
        const QPainterPath& ring = RingStroke::ring();
        // Tested first because the still row also has drawn at 1, yet its orb rests near the start
        // and not at the ring's end.
        if (still) {
            QCOMPARE(orb, QPointF(81, 104));
        } else if (drawn >= 1) {
            QVERIFY(QLineF(orb, QPointF(100, 76)).length() < 0.01); // the ring's end
        } else if (drawn <= 0) {
            QVERIFY(QLineF(orb, QPointF(80, 104)).length() < 1); // its start
        } else {
            // The orb rides the tip of the drawn stroke: ink under it, none
            // a little further along the ring.
            RingStroke stroke;
            stroke.setSeconds(seconds);
            QImage picture(300, 190, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            stroke.paint(&painter);
            painter.end();
            QVERIFY(qAlpha(picture.pixel(orb.toPoint())) > 0);
            // Both half-drawn rows look at 0.58 of the path here. The image starts transparent and
            // the painter has no transform, so path points are pixel positions and any alpha is
            // ink from the stroke.
            QVERIFY(qAlpha(picture.pixel(ring.pointAtPercent(drawn + 0.08).toPoint())) == 0);
        }
    }

    void stillWhileRendering()
    {
        RingStroke stroke;
        stroke.setSeconds(8.0);
        QCOMPARE(stroke.orbOpacity(), 0.0);
        // Switched on after the stroke exists, so the stroke has to follow the setting live: at
        // the same 8.0 seconds the orb goes from hidden to fully shown.
        setRendersStill(true);
        QVERIFY(stroke.still());
        QCOMPARE(stroke.orb(), QPointF(81, 104));
        QCOMPARE(stroke.orbOpacity(), 1.0);
        // The setting belongs to no object and would outlast this stroke, so it is put back.
        setRendersStill(false);
    }
};

QTEST_MAIN(TestCircleStep)
#include "tst_circlestep.moc"
