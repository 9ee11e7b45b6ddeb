/*
 * Plays queue, start and finish reports into a VoicePace on a FakeClock, then compares its
 * counters. lineQueued() returns a generation number that later reports for that line must pass
 * back, and reports from an earlier generation are ignored. One test runs small scripts of steps;
 * the others cover late reports and the time limits of the readers.
 */
#include "FakeClock.h"
#include "voice/VoicePace.h"

#include <QTest>

using namespace vimsel;

class TestVoicePace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each step: "q" queue (remembers the generation as line n), "s n" start
    // line n, "f n" / "F n" finish line n unstarted / started, "w s" wait s.
    void sequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("speaking");
        QTest::addColumn<int>("generation");
        QTest::newRow("first use opens generation 1") << QStringList{"q"} << 1 << 0 << 1;
        QTest::newRow("two lines, the first started") << QStringList{"q", "w 1", "q", "s 0"} << 2 << 1 << 1;
        QTest::newRow("then the first finishes") << QStringList{"q", "w 1", "q", "s 0", "F 0"} << 1 << 0 << 1;
        // Speaking may exceed queued here: "f 0" has brought queued down to 0, yet the start still
        // counts 1.
        QTest::newRow("start with nothing queued counts one")
            << QStringList{"q", "f 0", "s 0"} << 0 << 1 << 1;
        QTest::newRow("start never above queued") << QStringList{"q", "s 0", "s 0", "s 0"} << 1 << 1 << 1;
        QTest::newRow("unstarted finish lowers only queued")
            << QStringList{"q", "q", "s 0", "f 1"} << 1 << 1 << 1;
        // Index 0 still means the first "q", so the last "s 0" and "F 0" report for generation 1
        // while 2 is open. The second line therefore stays queued.
        QTest::newRow("25 s of quiet opens a new generation")
            << QStringList{"q", "F 0", "w 25", "q", "s 0", "F 0"} << 1 << 0 << 2;
        QTest::newRow("19 s of quiet keeps it") << QStringList{"q", "f 0", "w 19", "q"} << 1 << 0 << 1;
        // The new line at 121 s drops the counts of the line that never finished, leaving 1 queued
        // and 0 speaking.
        QTest::newRow("lost finish heals after 120 s")
            << QStringList{"q", "s 0", "w 121", "q"} << 1 << 0 << 2;
        QTest::newRow("lost finish kept within 120 s")
            << QStringList{"q", "s 0", "w 119", "q"} << 2 << 1 << 1;
        QTest::newRow("never below zero") << QStringList{"q", "F 0", "F 0", "F 0"} << 0 << 0 << 1;
    }
    void sequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, queued);
        QFETCH(int, speaking);
        QFETCH(int, generation);
        test::FakeClock clock;
        VoicePace pace(clock);
        QList<int> generations;
        for (const QString& step : steps) {
            const QStringList parts = step.split(u' ');
            const QString op = parts[0];
            if (op == u"q")
                generations << pace.lineQueued();
            else if (op == u"s")
                pace.lineStarted(generations[parts[1].toInt()]);
            else if (op == u"f" || op == u"F")
                pace.lineFinished(generations[parts[1].toInt()], op == u"F");
            else if (op == u"w")
                clock.advance(parts[1].toDouble());
        }
        QCOMPARE(pace.queued(), queued);
        QCOMPARE(pace.speaking(), speaking);
        QCOMPARE(pace.generation(), generation);
        QVERIFY(pace.queued() >= 0 && pace.speaking() >= 0);
    }

    void oldGenerationReportsChangeNothing()
    {
        test::FakeClock clock;
        VoicePace pace(clock);
        const int old = pace.lineQueued();
        // The first line is still queued but none is speaking, so 25 s are enough to open a new
        // generation.
        clock.advance(25);
        const int fresh = pace.lineQueued();
        QVERIFY(fresh != old);
        const double changed = pace.lastChange();
        // Without this step a late report that stamped a new time would leave lastChange() equal
        // and go unnoticed.
        clock.advance(1);
        pace.lineStarted(old);
        pace.lineFinished(old, true);
        QCOMPARE(pace.queued(), 1);
        QCOMPARE(pace.speaking(), 0);
        QCOMPARE(pace.lastChange(), changed);
    }

    void readersWindows()
    {
        test::FakeClock clock;
        VoicePace pace(clock);
        QVERIFY(!pace.isSpeaking() && !pace.isAboutToSpeak());
        const int g = pace.lineQueued();
        QVERIFY(pace.isAboutToSpeak());
        clock.advance(20);
        QVERIFY(!pace.isAboutToSpeak());
        pace.lineStarted(g);
        QVERIFY(pace.isSpeaking() && !pace.isAboutToSpeak());
        // 119.9 s and then 0.2 s straddle the 120 s limit; with no finish reported, isSpeaking()
        // turns false by the clock alone.
        clock.advance(119.9);
        QVERIFY(pace.isSpeaking());
        clock.advance(0.2);
        QVERIFY(!pace.isSpeaking());
    }
};

QTEST_GUILESS_MAIN(TestVoicePace)
#include "tst_voicepace.moc"
