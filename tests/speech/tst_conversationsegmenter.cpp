/*
 * Feeds scripted chunks of level and duration to ConversationSegmenter, with no audio and no
 * clock: time is just the sum of the durations. run() turns the resulting events into strings with
 * the chunk's index, so a test compares the whole sequence and its timing at once. The segmenter
 * keeps its state between calls of run(), which several tests use to look at it between two
 * scripts.
 */
#include "speech/ConversationSegmenter.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace vimsel;

namespace {

// One call of process(): a level, a length in seconds, and whether the assistant is speaking
// meanwhile.
struct Chunk {
    float level;
    double duration;
    bool speaking = false;
};
using Script = std::vector<Chunk>;

Script repeat(int count, Chunk chunk)
{
    return Script(size_t(count), chunk);
}

Script operator+(Script a, const Script& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "index:event" for every event, in order.
QStringList run(ConversationSegmenter& segmenter, const Script& script)
{
    QStringList trace;
    for (size_t i = 0; i < script.size(); ++i) {
        // A single chunk can give several events, which then share an index, as in "1:bargeIn" and
        // "1:started".
        for (const auto& event : segmenter.process(script[i].level, script[i].duration, script[i].speaking)) {
            QString name;
            switch (event.kind) {
            case ConversationSegmenter::Event::Kind::Started:
                name = "started";
                break;
            case ConversationSegmenter::Event::Kind::BargeIn:
                name = "bargeIn";
                break;
            case ConversationSegmenter::Event::Kind::Ended:
                name = event.accepted ? "ended(accepted)" : "ended(rejected)";
                break;
            }
            trace << QString::number(i) + ":" + name;
        }
    }
    return trace;
}

// With the initial floor of 0.008 the thresholds are 0.020 to start and 0.015 to continue, so loud
// lies above both and quiet below both.
constexpr float loud = 0.3f;
constexpr float quiet = 0.002f;

} // namespace

class TestConversationSegmenter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sequences_data();
    void sequences();
    void opensWithTheOnsetAsItsLength();
    void thresholds_data();
    void thresholds();
    void zeroOrBrokenChunksChangeNothing();
    void floorFollowsQuietNoiseOnly();
};

void TestConversationSegmenter::sequences_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("events");

    // The voice adds up to 0.2 s, more than the 0.15 s that opens an utterance, so the quiet chunk
    // between must discard the first onset.
    QTest::newRow("one short loud chunk opens nothing")
        << Script{{loud, 0.1}, {quiet, 0.1}, {loud, 0.1}} << QStringList();
    QTest::newRow("two chunks of 0.15 s open")
        << Script{{loud, 0.1}, {loud, 0.05}} << QStringList{"1:started"};
    // The quiet chunks are 4 to 9. Five of them make 0.625 s and end nothing; the sixth makes 0.75
    // s and ends the utterance, which holds 0.5 s of voice.
    QTest::newRow("sentence then silence is accepted")
        << repeat(4, {loud, 0.125}) + repeat(5, {quiet, 0.125}) + repeat(1, {quiet, 0.125})
        << QStringList{"1:started", "9:ended(accepted)"};
    QTest::newRow("0.3 s of voice is rejected")
        << Script{{loud, 0.15}, {loud, 0.15}, {quiet, 0.7}} << QStringList{"0:started", "2:ended(rejected)"};
    // The onset counts towards the length: chunks 0 to 119 are 120 * 0.125 = 15 s. A new onset
    // then begins at chunk 120 and opens at 121 with 0.25 s.
    QTest::newRow("continuous speech is cut at 15 s and opens again")
        << repeat(124, {loud, 0.125}) << QStringList{"1:started", "119:ended(accepted)", "121:started"};
    // The first 0.25 s of voice barges in and is rejected after 0.75 s of quiet. Chunks 8 to 11
    // are loud for 0.5 s but the speaking period has used up its barge-in. Once the assistant
    // stops, the onset starts from zero, so chunk 13 opens and not 12.
    QTest::newRow("barge-in over the assistant, once per speaking period")
        << repeat(2, {loud, 0.125, true}) + repeat(6, {quiet, 0.125, true}) + repeat(4, {loud, 0.125, true})
               + repeat(2, {loud, 0.125, false})
        << QStringList{"1:bargeIn", "1:started", "7:ended(rejected)", "13:started"};
    // Without the reset the voice would reach 0.3 s, beyond the 0.25 s that barges in elsewhere.
    // The 0.2 s left after it is too little.
    QTest::newRow("the assistant starting resets the onset")
        << Script{{loud, 0.1}, {loud, 0.1, true}, {loud, 0.1, true}} << QStringList();
    // Once an utterance is open, the assistant starting to speak gives no barge-in. The quiet
    // chunks 6 to 11 end it as usual.
    QTest::newRow("the assistant's voice does not end an utterance")
        << repeat(3, {loud, 0.125}) + repeat(3, {loud, 0.125, true}) + repeat(6, {quiet, 0.125, true})
        << QStringList{"1:started", "11:ended(accepted)"};
    // If the first 0.125 s were kept, chunk 2 would complete 0.25 s and barge in one chunk
    // earlier.
    QTest::newRow("a quiet chunk inside the barge watch restarts it")
        << Script{{loud, 0.125, true}, {quiet, 0.125, true}, {loud, 0.125, true}, {loud, 0.125, true}}
        << QStringList{"3:bargeIn", "3:started"};
}

void TestConversationSegmenter::sequences()
{
    QFETCH(Script, script);
    QFETCH(QStringList, events);
    ConversationSegmenter segmenter;
    QCOMPARE(run(segmenter, script), events);
}

void TestConversationSegmenter::opensWithTheOnsetAsItsLength()
{
    ConversationSegmenter segmenter;
    run(segmenter, {{loud, 0.1}, {loud, 0.05}});
    QVERIFY(segmenter.isInUtterance());
    // Compared with a tolerance because 0.1 + 0.05 is not exactly 0.15 in binary.
    QVERIFY(std::abs(segmenter.utteranceDuration() - 0.15) < 1e-9);
    QVERIFY(std::abs(segmenter.voicedDuration() - 0.15) < 1e-9);
    segmenter.reset();
    QVERIFY(!segmenter.isInUtterance());
    QCOMPARE(segmenter.noiseFloor(), 0.008f);
}

void TestConversationSegmenter::thresholds_data()
{
    QTest::addColumn<float>("floor");
    QTest::addColumn<float>("start");
    QTest::addColumn<float>("keep");
    QTest::newRow("initial floor") << 0.008f << 0.020f << 0.015f;
    QTest::newRow("floor 0.02") << 0.02f << 0.048f << 0.032f;
    // A floor near zero does not take the thresholds with it: they stay at 0.018 and 0.012.
    QTest::newRow("very quiet room") << 0.0001f << 0.018f << 0.012f;
}

void TestConversationSegmenter::thresholds()
{
    QFETCH(float, floor);
    QFETCH(float, start);
    QFETCH(float, keep);
    ConversationSegmenter::Configuration configuration;
    configuration.initialNoiseFloor = floor;
    ConversationSegmenter segmenter(configuration);
    QVERIFY(std::abs(segmenter.startThreshold() - start) < 1e-6f);
    QVERIFY(std::abs(segmenter.continueThreshold() - keep) < 1e-6f);
    // At the threshold counts as above it.
    QCOMPARE(run(segmenter, {{start, 0.15}}), QStringList{"0:started"});
}

void TestConversationSegmenter::zeroOrBrokenChunksChangeNothing()
{
    ConversationSegmenter segmenter;
    run(segmenter, {{loud, 0.1}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last chunk is quiet and has the assistant speaking, either of which would discard the
    // onset. A duration of zero must therefore be dropped before level and flag are looked at.
    QCOMPARE(run(segmenter, {{loud, 0.0}, {loud, nan}, {loud, -1.0}, {quiet, 0.0, true}}), QStringList());
    QCOMPARE(segmenter.noiseFloor(), 0.008f);
    // The onset survived them: 0.05 s more opens.
    QCOMPARE(run(segmenter, {{loud, 0.05}}), QStringList{"0:started"});
    // A level that is not a number counts as silence.
    ConversationSegmenter other;
    QCOMPARE(run(other, {{std::numeric_limits<float>::quiet_NaN(), 0.5}}), QStringList());
    // Silence pulls the floor down. Had the NaN got into the floor, this comparison would be false
    // as well.
    QVERIFY(other.noiseFloor() < 0.008f);
}

void TestConversationSegmenter::floorFollowsQuietNoiseOnly()
{
    ConversationSegmenter segmenter;
    // Steady background noise just under the start threshold pulls the
    // floor up slowly; the thresholds follow.
    run(segmenter, repeat(100, {0.018f, 0.1}));
    // Ten seconds of noise at 0.018 must take the floor from 0.008 at least 80 percent of the way
    // there.
    QVERIFY(segmenter.noiseFloor() > 0.016f);
    QVERIFY(segmenter.startThreshold() > 0.03f);
    // Speech never raises it.
    const float before = segmenter.noiseFloor();
    run(segmenter, repeat(20, {0.5f, 0.1}));
    QCOMPARE(segmenter.noiseFloor(), before);
}

QTEST_GUILESS_MAIN(TestConversationSegmenter)
#include "tst_conversationsegmenter.moc"
