#include "Prerequisite.h"

#include "recordings/Subtitles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace vimsel;

class TestSubtitles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timestamps_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "00:00:00,000";
        QTest::newRow("every field") << 3723.4567 << "01:02:03,457";
        QTest::newRow("half a millisecond rounds up") << 0.0005 << "00:00:00,001";
        QTest::newRow("rounds into the next minute") << 59.9996 << "00:01:00,000";
        QTest::newRow("a hundred hours") << 360000.0 << "100:00:00,000";
        QTest::newRow("not a number") << std::nan("") << "00:00:00,000";
    }

    void timestamps()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(Subtitles::srtTimestamp(seconds), text);
    }

    void documents_data()
    {
        QTest::addColumn<QList<TranscriptSegment>>("segments");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<TranscriptSegment>{} << QString();
        QTest::newRow("one") << QList<TranscriptSegment>{{0, 1.2, "Hello"}}
                             << "1\n00:00:00,000 --> 00:00:01,200\nHello\n";
        QTest::newRow("short ones last half a second")
            << QList<TranscriptSegment>{{10.0, 10.2, "a"}, {20.0, 19.0, "b"}}
            << "1\n00:00:10,000 --> 00:00:10,500\na\n\n2\n00:00:20,000 --> 00:00:20,500\nb\n";
        QTest::newRow("line breaks stay") << QList<TranscriptSegment>{{1, 3, "one\ntwo"}}
                                          << "1\n00:00:01,000 --> 00:00:03,000\none\ntwo\n";
    }

    void documents()
    {
        QFETCH(QList<TranscriptSegment>, segments);
        QFETCH(QString, text);
        QCOMPARE(Subtitles::srtDocument(segments), text);
    }

    // FFmpeg's own SubRip reader takes the document whole.
    void ffmpegReadsItBack()
    {
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (ffmpeg.isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ffmpeg is not installed");
        QTemporaryDir folder;
        const QString srt = folder.filePath("x.srt");
        QFile file(srt);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Subtitles::srtDocument({{0.5, 2, "First line"}, {3, 3.1, "Second"}, {4000, 4003, "Late"}}).toUtf8());
        file.close();
        QProcess process;
        process.start(ffmpeg, {"-v", "error", "-i", srt, "-f", "webvtt", "-"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(process.readAllStandardError().isEmpty(), "ffmpeg complained");
        const QString vtt = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY(vtt.contains("00:00.500 --> 00:02.000\nFirst line"));
        QVERIFY(vtt.contains("00:03.000 --> 00:03.500\nSecond"));
        QVERIFY(vtt.contains("01:06:40.000 --> 01:06:43.000\nLate"));
    }
};

QTEST_GUILESS_MAIN(TestSubtitles)
#include "tst_subtitles.moc"
