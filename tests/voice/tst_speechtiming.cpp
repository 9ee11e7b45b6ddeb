/*
 * Checks how a text becomes weighted words, how long speaking it is estimated to take, when each
 * word is revealed, and how a player runs those reveals against a clock. The table tests call
 * SpeechTiming directly, while the player tests advance a fake clock by hand and read the
 * character counts collected through a callback. One rule ties it together: a word's cue falls
 * where the weights before it end, scaled to the duration.
 */
#include "FakeClock.h"
#include "voice/SpeechTiming.h"
#include "voice/SpeechTimingPlayer.h"

#include <QTest>

using namespace vimsel;

Q_DECLARE_METATYPE(QList<SpeechTiming::Cue>)

namespace {

QString manyWords(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("word");
    return words.join(u' ') + u'.';
}

struct Reveals {
    QList<int> counts;
    // The callback keeps a pointer to this object, so a Reveals has to outlive any player that may
    // still call it. The id is ignored.
    SpeechTimingPlayer::Reveal callback()
    {
        return [this](const QUuid&, int count) { counts.append(count); };
    }
};

} // namespace

class TestSpeechTiming : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wordWeights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<double>>("weights");
        QTest::addColumn<QList<int>>("ends");
        // A word weighs its letters plus 1; a comma or colon after it adds 1, a sentence end or an
        // ellipsis 3. So the first word is 5 + 1 + 1 = 7 and the second 5 + 1 + 3 = 9. The end
        // counts stop before the punctuation: 5 and 12, not 6 and 13.
        QTest::newRow("clause and sentence") << QStringLiteral("Hello, world.") << QList<double>{7, 9}
                                             << QList<int>{5, 12};
        QTest::newRow("question and exclamation")
            << QStringLiteral("Why? Yes! Ok") << QList<double>{7, 7, 3} << QList<int>{3, 8, 12};
        QTest::newRow("ellipsis and colon") << QStringLiteral("so\u2026 note: fine") << QList<double>{6, 6, 5}
                                            << QList<int>{2, 8, 14};
        QTest::newRow("long word counts 24") << QString(30, u'a') << QList<double>{25} << QList<int>{30};
        // Weights and ends count what a reader sees as one character: an e with its combining
        // accent is two code units but counts once, so the first word ends at 3, not 5.
        QTest::newRow("graphemes") << QStringLiteral("e\u0301te\u0301 ok") << QList<double>{4, 3}
                                   << QList<int>{3, 6};
        QTest::newRow("no words") << QStringLiteral("...  !") << QList<double>{} << QList<int>{};
    }
    void wordWeights()
    {
        QFETCH(QString, text);
        QFETCH(QList<double>, weights);
        QFETCH(QList<int>, ends);
        const QList<SpeechTiming::Word> words = SpeechTiming::words(text);
        QList<double> gotWeights;
        QList<int> gotEnds;
        for (const auto& w : words) {
            gotWeights << w.weight;
            gotEnds << w.endCount;
        }
        QCOMPARE(gotWeights, weights);
        QCOMPARE(gotEnds, ends);
    }

    void estimate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("seconds");
        // The weights 7 + 9 are spoken at 14 units a second, times the speed. The next rows hold
        // the speed between 0.5 and 1.5, giving 21 and 7 units a second, and NaN counts as 1.
        QTest::newRow("13 characters") << QStringLiteral("Hello, world.") << 1.0 << 16.0 / 14;
        QTest::newRow("speed 2.0 is 1.5") << QStringLiteral("Hello, world.") << 2.0 << 16.0 / 21;
        QTest::newRow("speed 0.3 is 0.5") << QStringLiteral("Hello, world.") << 0.3 << 16.0 / 7;
        QTest::newRow("not a number") << QStringLiteral("Hello, world.") << qQNaN() << 16.0 / 14;
        // 3 units would take only 0.21 s, so the lower limit applies. Text without words gets it
        // too, but an empty text takes no time at all.
        QTest::newRow("one word at least 0.45 s") << QStringLiteral("Hi") << 1.0 << 0.45;
        QTest::newRow("no words") << QStringLiteral("!!") << 1.0 << 0.45;
        QTest::newRow("empty") << QString() << 1.0 << 0.0;
        // Words past the 512th add nothing, and the 512th is weighed as if the closing full stop
        // followed it: 4 + 1 + 3 = 8.
        QTest::newRow("600 words use 512") << manyWords(600) << 1.0 << (511 * 5 + 8) / 14.0;
    }
    void estimate()
    {
        QFETCH(QString, text);
        QFETCH(double, speed);
        QFETCH(double, seconds);
        QVERIFY(qAbs(SpeechTiming::estimatedDuration(text, speed) - seconds) < 1e-9);
    }

    void cues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QList<SpeechTiming::Cue>>("cues");
        using Cues = QList<SpeechTiming::Cue>;
        // The second word starts after 7 of 16 units, at 1.6 * 7 / 16 = 0.7 s. The last cue counts
        // the whole text, 13, although its word ends at 12, so the closing punctuation appears as
        // well.
        QTest::newRow("13 characters over 1.6 s") << QStringLiteral("Hello, world.") << 1.6 << Cues{{0, 5}, {0.7, 13}};
        QTest::newRow("zero duration") << QStringLiteral("Hello, world.") << 0.0 << Cues{{0, 5}, {0, 13}};
        QTest::newRow("negative duration") << QStringLiteral("Hello, world.") << -3.0 << Cues{{0, 5}, {0, 13}};
        QTest::newRow("capped at 600 s") << QStringLiteral("Hello, world.") << 1600.0
                                         << Cues{{0, 5}, {600.0 * 7 / 16, 13}};
        // Punctuation alone still has to appear, so it gets one cue at 0; an empty text gets none.
        QTest::newRow("no words") << QStringLiteral("?!") << 2.0 << Cues{{0, 2}};
        QTest::newRow("empty") << QString() << 2.0 << Cues{};
    }
    void cues()
    {
        QFETCH(QString, text);
        QFETCH(double, duration);
        QFETCH(QList<SpeechTiming::Cue>, cues);
        const auto got = SpeechTiming::cues(text, duration);
        QCOMPARE(got.size(), cues.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QVERIFY2(qAbs(got[i].time - cues[i].time) < 1e-9, qPrintable(QString::number(got[i].time)));
            QCOMPARE(got[i].revealedCharacterCount, cues[i].revealedCharacterCount);
        }
    }

    void sixHundredWordsRevealWholeTextOnLastOfFirst512()
    {
        const QString text = manyWords(600);
        const auto cues = SpeechTiming::cues(text, 10);
        QCOMPARE(cues.size(), 512);
        QCOMPARE(cues.last().revealedCharacterCount, text.size());
        // Cue 511 ends inside the text at 2554; the next one jumps to 3000 and takes the 88 words
        // without a cue along.
        QCOMPARE(cues[510].revealedCharacterCount, 511 * 5 - 1);
    }

    void playerRevealsOnTheClock()
    {
        test::FakeClock clock;
        SpeechTimingPlayer player(clock);
        Reveals reveals;
        player.start(QUuid::createUuid(), QStringLiteral("Hello, world."), 1.6, reveals.callback());
        QCOMPARE(reveals.counts, QList<int>{5});
        clock.advance(0.69);
        QCOMPARE(reveals.counts, QList<int>{5});
        clock.advance(0.02);
        QCOMPARE(reveals.counts, (QList<int>{5, 13}));
        player.finish();
        QCOMPARE(reveals.counts, (QList<int>{5, 13}));
        QVERIFY(!player.isRunning());
    }

    void retimeFiresPassedCuesOnceThenFollows()
    {
        test::FakeClock clock;
        SpeechTimingPlayer player(clock);
        Reveals reveals;
        // Weights 5 each (4 letters + 1) but the last (+4): 5,5,5,5,8 -> 28 units.
        player.start(QUuid::createUuid(), QStringLiteral("aaaa bbbb cccc dddd eeee."), 1.0, reveals.callback());
        QCOMPARE(reveals.counts, QList<int>{4});
        clock.advance(2.0); // the whole first schedule has run
        QCOMPARE(reveals.counts.last(), 25);
        reveals.counts.clear();
        player.stop();
        player.start(QUuid::createUuid(), QStringLiteral("aaaa bbbb cccc dddd eeee."), 1.0, reveals.callback());
        // One unit is 1/28 s here, so the second cue would be due at 0.18 s and only the first has
        // fired.
        clock.advance(0.1);
        reveals.counts.clear();
        // 0.1 s in, the true duration is 2.8 s: cue at 0.5 s (10 chars) waits.
        player.retime(2.8);
        QCOMPARE(reveals.counts, QList<int>{});
        clock.advance(0.41);
        QCOMPARE(reveals.counts, QList<int>{9});
        // 2 s into a long estimate, retimed to 3.5 s: the cues up to 2 s fire
        // at once, each revealing more, the last one follows at 2.5 s.
        player.start(QUuid::createUuid(), QStringLiteral("aaaa bbbb cccc dddd eeee."), 100.0, reveals.callback());
        // Over 100 s the second cue lies at 17.9 s, so these 2 s reveal nothing beyond the first
        // word.
        clock.advance(2.0);
        reveals.counts.clear();
        // 3.5 s makes 0.125 s a unit: the cues at 0.625, 1.25 and 1.875 s are overdue, the one at
        // 2.5 s is not.
        player.retime(3.5);
        QCOMPARE(reveals.counts, (QList<int>{9, 14, 19}));
        clock.advance(0.49);
        QCOMPARE(reveals.counts, (QList<int>{9, 14, 19}));
        clock.advance(0.02);
        QCOMPARE(reveals.counts, (QList<int>{9, 14, 19, 25}));
    }

    void stopAndFinishAfterEverythingCallNothing()
    {
        test::FakeClock clock;
        SpeechTimingPlayer player(clock);
        Reveals reveals;
        player.start(QUuid::createUuid(), QStringLiteral("One two three"), 3.0, reveals.callback());
        player.stop();
        clock.advance(10);
        QCOMPARE(reveals.counts, QList<int>{3});
        player.finish();
        QCOMPARE(reveals.counts, QList<int>{3});
        // With no duration both cues are due at once, so start itself reveals 3 and then 7 and
        // leaves no timer behind.
        player.start(QUuid::createUuid(), QStringLiteral("One two"), 0, reveals.callback());
        QCOMPARE(reveals.counts, (QList<int>{3, 3, 7}));
        player.finish();
        QCOMPARE(reveals.counts, (QList<int>{3, 3, 7}));
        QCOMPARE(clock.pendingCount(), size_t(0));
    }

    void finishRevealsTheRest()
    {
        test::FakeClock clock;
        SpeechTimingPlayer player(clock);
        Reveals reveals;
        player.start(QUuid::createUuid(), QStringLiteral("One two three."), 3.0, reveals.callback());
        player.finish();
        // finish goes straight to the full count in one call and skips the 7 of the second word.
        QCOMPARE(reveals.counts, (QList<int>{3, 14}));
        clock.advance(10);
        QCOMPARE(reveals.counts, (QList<int>{3, 14}));
    }

    void playerGoneCancelsItsSchedule()
    {
        test::FakeClock clock;
        // Outlives the player, so a cue left on the clock would show up in the counts.
        Reveals reveals;
        {
            SpeechTimingPlayer player(clock);
            player.start(QUuid::createUuid(), QStringLiteral("One two three."), 3.0, reveals.callback());
        }
        QCOMPARE(clock.pendingCount(), size_t(0));
        clock.advance(10);
        QCOMPARE(reveals.counts, QList<int>{3});
    }
};

QTEST_GUILESS_MAIN(TestSpeechTiming)
#include "tst_speechtiming.moc"
