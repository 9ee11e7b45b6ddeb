/*
 * Checks a streaming MP3 decoder that takes bytes in arbitrary pieces and returns PCM along the
 * way. Good input is compared with a reference decoder's samples, once the shift between the two
 * is found, and with the decoder's own output for the same file cut differently. Bad or missing
 * input has to give no samples and end in the failed state, which then lasts.
 */
#include "Mp3Fixtures.h"
#include "Prerequisite.h"
#include "voice/VoiceDecoder.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>

using namespace vimsel;
using test::Mp3Fixtures;

namespace {

// The cuts are rising offsets into the file, and an empty list feeds it in one piece. finish comes
// last because it may still hand out samples, and the failed state is read only after it, as it
// can change there.
QByteArray decodeInPieces(const QByteArray& mp3, const QList<qsizetype>& cuts, bool* failed = nullptr)
{
    VoiceDecoder decoder;
    QByteArray out;
    qsizetype at = 0;
    for (qsizetype cut : cuts) {
        out += decoder.decode(mp3.mid(at, cut - at));
        at = cut;
    }
    out += decoder.decode(mp3.mid(at));
    out += decoder.finish();
    if (failed)
        *failed = decoder.isFailed();
    return out;
}

// The lag of `ours` against `ref` with the strongest correlation.
int bestLag(const std::vector<std::int16_t>& ref, const std::vector<std::int16_t>& ours, int range)
{
    // Tries each lag and sums the products of the samples that would lie on top of each other; a
    // positive lag means that ours comes later. Every fourth sample is used to save time.
    int best = 0;
    double bestScore = -1e300;
    for (int lag = -range; lag <= range; ++lag) {
        double score = 0;
        for (size_t i = 0; i < ref.size(); i += 4) {
            const qsizetype j = qsizetype(i) + lag;
            if (j >= 0 && j < qsizetype(ours.size()))
                score += double(ref[i]) * ours[size_t(j)];
        }
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// How far below the reference the difference lies, in dB, after alignment.
double differenceBelow(const std::vector<std::int16_t>& ref, const std::vector<std::int16_t>& ours, int lag)
{
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        // Samples without a partner are left out of both sums, so extra ones at the ends don't
        // count as noise.
        const qsizetype j = qsizetype(i) + lag;
        if (j < 0 || j >= qsizetype(ours.size()))
            continue;
        const double d = double(ref[i]) - ours[size_t(j)];
        signal += double(ref[i]) * ref[i];
        noise += d * d;
    }
    // The floor of 1 keeps identical takes from dividing by zero. At 30 dB the difference carries
    // a thousandth of the signal's energy.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

} // namespace

class TestVoiceDecoder : public QObject {
    Q_OBJECT

    Mp3Fixtures m_fixtures;
    QString m_mono;
    QString m_stereo;

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString tool = Mp3Fixtures::missingTool(); !tool.isEmpty())
            VIMSEL_MISSING_PREREQUISITE((tool + QStringLiteral(" is missing")).toUtf8());
        m_mono = m_fixtures.speechMp3(QStringLiteral("The quick brown fox jumps over the lazy dog."),
                                      QStringLiteral("mono"), false);
        m_stereo = m_fixtures.speechMp3(QStringLiteral("Seven cues overlap, and the eighth one waits."),
                                        QStringLiteral("stereo"), true);
        QVERIFY(!m_mono.isEmpty());
        QVERIFY(!m_stereo.isEmpty());
    }

    void matchesTheReferenceDecoder_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("mono") << QStringLiteral("mono");
        QTest::newRow("stereo") << QStringLiteral("stereo");
    }
    void matchesTheReferenceDecoder()
    {
        QFETCH(QString, which);
        const QString file = which == u"mono" ? m_mono : m_stereo;
        const QByteArray mp3 = Mp3Fixtures::readAll(file);
        // Makes sure the decoder really has a tag to get past.
        QVERIFY(mp3.startsWith("ID3"));
        const std::vector<std::int16_t> ref = m_fixtures.reference(file);
        QVERIFY(ref.size() > 24'000);

        // Pieces of random sizes, as the network hands them over.
        QList<qsizetype> cuts;
        // A fixed seed, so a failure comes back with the same cuts. Pieces have 1 to 899 bytes.
        QRandomGenerator random(7);
        for (qsizetype at = random.bounded(1, 900); at < mp3.size(); at += random.bounded(1, 900))
            cuts << at;
        // Starts as true so that the check below also fails if the flag was not written.
        bool failed = true;
        const std::vector<std::int16_t> ours = Mp3Fixtures::samples(decodeInPieces(mp3, cuts, &failed));
        QVERIFY(!failed);
        QVERIFY2(std::abs(qsizetype(ours.size()) - qsizetype(ref.size())) <= 1152,
                 qPrintable(QStringLiteral("%1 vs %2 samples").arg(ours.size()).arg(ref.size())));
        const int lag = bestLag(ref, ours, 2000);
        const double below = differenceBelow(ref, ours, lag);
        QVERIFY2(below >= 30, qPrintable(QStringLiteral("%1 dB at lag %2").arg(below).arg(lag)));
    }

    // Every cut inside the first 4 KiB (tag, headers, first frames) gives
    // the same PCM as the whole file in one piece.
    void cutAtEveryByteOfTheStart()
    {
        const QByteArray mp3 = Mp3Fixtures::readAll(m_mono);
        const QByteArray whole = decodeInPieces(mp3, {});
        QVERIFY(!whole.isEmpty());
        for (qsizetype cut = 1; cut <= 4096 && cut < mp3.size(); ++cut) {
            const QByteArray pieces = decodeInPieces(mp3, {cut});
            if (pieces != whole)
                QFAIL(qPrintable(QStringLiteral("cut at %1 differs").arg(cut)));
        }
    }

    void truncatedFileGivesWhatItHolds()
    {
        const QByteArray mp3 = Mp3Fixtures::readAll(m_mono);
        const QByteArray whole = decodeInPieces(mp3, {});
        bool failed = true;
        const QByteArray half = decodeInPieces(mp3.left(mp3.size() / 2), {}, &failed);
        // A file that ends early is no error; what was decoded must be roughly half, between a
        // third and two thirds.
        QVERIFY(!failed);
        QVERIFY(half.size() > whole.size() / 3);
        QVERIFY(half.size() < whole.size() * 2 / 3);
    }

    void fewBytesFailAtFinish()
    {
        const QByteArray mp3 = Mp3Fixtures::readAll(m_mono);
        VoiceDecoder decoder;
        QVERIFY(decoder.decode(mp3.left(20)).isEmpty());
        // Twenty bytes could still be the beginning of a good file; finish settles that nothing
        // more comes, and only then it fails.
        QVERIFY(!decoder.isFailed());
        QVERIFY(decoder.finish().isEmpty());
        QVERIFY(decoder.isFailed());
    }

    void bytesThatAreNotMp3Fail()
    {
        VoiceDecoder decoder;
        QByteArray text;
        while (text.size() < 64 * 1024)
            text += "{\"error\":\"this is not audio at all\"} ";
        QByteArray out;
        for (qsizetype at = 0; at < text.size(); at += 1000)
            out += decoder.decode(text.mid(at, 1000));
        out += decoder.finish();
        // Whether it gave up on the way or at finish is left open; no sample may come out either
        // way.
        QVERIFY(out.isEmpty());
        QVERIFY(decoder.isFailed());
        // Failed stays failed.
        QVERIFY(decoder.decode(Mp3Fixtures::readAll(m_mono)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVoiceDecoder)
#include "tst_voicedecoder.moc"
