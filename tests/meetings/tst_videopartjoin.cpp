/*
 * Joins real movie files with VideoPartJoin and inspects the result with ffprobe-style packet,
 * track and length checks. The source clips are made once for the whole run; each test copies the
 * ones it needs into a fresh work folder, because a successful join consumes its parts. A join
 * yields an optional error, so an empty inner optional means success. The failure tests check the
 * files as well as the error: whatever could not be joined must still be there.
 */
#include "Prerequisite.h"
#include "TaskResult.h"
#include "VideoClips.h"

#include "meetings/VideoPartJoin.h"
#include "platform/media/FfmpegMediaFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vimsel;

namespace {

// A file that can't be opened gives an empty array, which can't equal a 32-byte SHA-256 digest.
QByteArray hashOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestVideoPartJoin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ffmpeg is not installed");
        QVERIFY(test::VideoClips::make(clip("ten.mp4"), 10));
        // The false leaves out the sound track, which gives joinsBackToBack a part with pictures
        // alone.
        QVERIFY(test::VideoClips::make(clip("five-silent.mp4"), 5, false));
        QVERIFY(test::VideoClips::make(clip("twenty.mp4"), 20));
    }

    // Runs before every test and data row. Replacing the pointer deletes the previous folder with
    // its files, so part names can be reused.
    void init() { m_work = std::make_unique<QTemporaryDir>(); }

    void joinsBackToBack()
    {
        // The lengths are 10, 5 and 20 s, so the movie should last 35 s with seams at 10 and 15 s.
        // The silent clip sits in the middle to show that the sound after it keeps its place.
        const QStringList parts{copy("ten.mp4", "part-0001.mp4"), copy("five-silent.mp4", "part-0002.mp4"),
                                copy("twenty.mp4", "part-0003.mp4")};
        const QString movie = work("Meeting.mp4");
        platform::FfmpegMediaFiles media;
        const auto joined = test::runTask(VideoPartJoin::join(media, parts, movie));
        // The outer optional must be checked first, since the next line dereferences it to reach
        // the error.
        QVERIFY(joined.value);
        QVERIFY2(!*joined.value, qPrintable(joined.value->value_or(CaptureError{}).description()));

        QVERIFY(std::abs(test::VideoClips::duration(movie).value_or(0) - 35) < 0.2);
        const QList<test::VideoClips::Packet> video = test::VideoClips::packets(movie, "v");
        // The clips have 15 pictures a second, so 35 s hold 525; a picture lost or doubled at a
        // seam changes the count.
        QCOMPARE(video.size(), 35 * 15);
        QList<double> times;
        for (const auto& packet : video)
            times.append(packet.pts);
        // Video packets may be stored in decoding order, so the times are sorted before neighbours
        // are compared. The usual step is 1/15 s, about 0.067; one missing picture would make it
        // about 0.133, above the limit of 0.1.
        std::sort(times.begin(), times.end());
        // The picture runs on without a gap or an overlap, and each part
        // begins with a key frame where the one before ended.
        for (qsizetype i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] > 0.03 && times[i] - times[i - 1] < 0.1, qPrintable(QString::number(times[i])));
        const auto keyAt = [&video](double at) {
            return std::any_of(video.begin(), video.end(),
                               [at](const auto& packet) { return packet.key && std::abs(packet.pts - at) < 0.1; });
        };
        QVERIFY(keyAt(0));
        QVERIFY(keyAt(10));
        QVERIFY(keyAt(15));
        // The silent part leaves the sound track empty for its span.
        const QList<test::VideoClips::Packet> audio = test::VideoClips::packets(movie, "a");
        QVERIFY(!audio.isEmpty());
        // The silent span runs from 10 to 15 s; 0.1 s at either end allows for audio packets that
        // don't end exactly on a seam.
        QVERIFY(std::none_of(audio.begin(), audio.end(),
                             [](const auto& packet) { return packet.pts > 10.1 && packet.pts < 14.9; }));
        // Sound after 30 s can only come from the last clip moved on by 15 s; without that shift
        // it would end near 20 s.
        QVERIFY(std::any_of(audio.begin(), audio.end(), [](const auto& packet) { return packet.pts > 30; }));
        for (const QString& part : parts)
            QVERIFY(!QFile::exists(part));
    }

    void nothingToJoin_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("no parts") << QStringList();
        QTest::newRow("all missing") << QStringList{"part-0001.mp4", "part-0002.mp4"};
    }

    void nothingToJoin()
    {
        QFETCH(QStringList, parts);
        for (QString& part : parts)
            part = work(part);
        platform::FfmpegMediaFiles media;
        const auto joined = test::runTask(VideoPartJoin::join(media, parts, work("Meeting.mp4")));
        QVERIFY(joined.value && *joined.value);
        QCOMPARE((*joined.value)->description(), QStringLiteral("Recording failed: nothing was recorded"));
        QVERIFY(!QFile::exists(work("Meeting.mp4")));
    }

    void onePartIsMoved()
    {
        // The parts before and after this one don't exist, so the join has to skip missing files
        // and not fail on them.
        const QString only = copy("ten.mp4", "part-0002.mp4");
        const QByteArray before = hashOf(only);
        platform::FfmpegMediaFiles media;
        const auto joined = test::runTask(
            VideoPartJoin::join(media, {work("part-0001.mp4"), only, work("part-0003.mp4")}, work("Meeting.mp4")));
        QVERIFY(joined.value && !*joined.value);
        QVERIFY(!QFile::exists(only));
        // An equal hash shows that a lone part becomes the movie byte for byte, without being
        // written anew.
        QCOMPARE(hashOf(work("Meeting.mp4")), before);
    }

    // A taken destination is never written over; the parts stay for recovery.
    void takenDestination_data()
    {
        QTest::addColumn<QStringList>("clips");
        // A lone part is moved while several are joined, so both ways have to respect a taken
        // destination.
        QTest::newRow("one part") << QStringList{"ten.mp4"};
        QTest::newRow("several parts") << QStringList{"ten.mp4", "five-silent.mp4"};
    }

    void takenDestination()
    {
        QFETCH(QStringList, clips);
        QStringList parts;
        for (qsizetype i = 0; i < clips.size(); ++i)
            parts.append(copy(clips[i], QStringLiteral("part-%1.mp4").arg(i + 1, 4, 10, QLatin1Char('0'))));
        const QString movie = work("Meeting.mp4");
        QFile taken(movie);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("an earlier meeting");
        taken.close();
        platform::FfmpegMediaFiles media;
        const auto joined = test::runTask(VideoPartJoin::join(media, parts, movie));
        QVERIFY(joined.value && *joined.value);
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("an earlier meeting"));
        for (const QString& part : parts)
            QVERIFY(QFile::exists(part));
    }

    void unreadablePartKeepsAll()
    {
        const QString good = copy("ten.mp4", "part-0001.mp4");
        // This file exists but holds no movie, unlike a missing part, which is skipped. The join
        // must fail as a whole and not save the good part alone.
        const QString torn = work("part-0002.mp4");
        QFile file(torn);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a movie");
        file.close();
        platform::FfmpegMediaFiles media;
        const auto joined = test::runTask(VideoPartJoin::join(media, {good, torn}, work("Meeting.mp4")));
        QVERIFY(joined.value && *joined.value);
        QVERIFY(QFile::exists(good) && QFile::exists(torn));
        QVERIFY(!QFile::exists(work("Meeting.mp4")));
    }

    // A part that a kill cut short joins with what of it still reads.
    void tornPartJoinsWhatReads()
    {
        const QString first = copy("ten.mp4", "part-0001.mp4");
        const QString torn = copy("twenty.mp4", "part-0002.mp4");
        QFile file(torn);
        // Multiplying before dividing matters in integers, as 6 / 10 alone is 0. About 12 of the
        // 20 s should remain, giving some 22 s in all; the bounds are wide because bytes don't map
        // evenly to seconds.
        QVERIFY(file.resize(file.size() * 6 / 10));
        platform::FfmpegMediaFiles media;
        const auto joined = test::runTask(VideoPartJoin::join(media, {first, torn}, work("Meeting.mp4")));
        QVERIFY(joined.value && !*joined.value);
        const double length = test::VideoClips::duration(work("Meeting.mp4")).value_or(0);
        QVERIFY2(length > 15 && length < 29, qPrintable(QString::number(length)));
    }

private:
    QString clip(const QString& name) const { return m_clips.filePath(name); }
    QString work(const QString& name) const { return m_work->filePath(name); }
    // QFile::copy doesn't overwrite, so the new name must still be unused in the work folder.
    QString copy(const QString& clipName, const QString& as) const
    {
        QFile::copy(clip(clipName), work(as));
        return work(as);
    }

    QTemporaryDir m_clips;
    std::unique_ptr<QTemporaryDir> m_work;
};

QTEST_GUILESS_MAIN(TestVideoPartJoin)
#include "tst_videopartjoin.moc"
