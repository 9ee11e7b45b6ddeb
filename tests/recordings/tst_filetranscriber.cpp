/*
 * Drives FileTranscriber with real ffmpeg and PocketSphinx back ends over read speech, a generated
 * video and a text file. initTestCase() points XDG_RUNTIME_DIR at a temporary folder and creates
 * the media, so it has to succeed before the other tests can run. Each transcription or export
 * goes through test::runTask(), which hands back either a value or an error. The tests that run
 * such a task then look below the runtime folder, because exported sound must not outlive its use.
 */
#include "Prerequisite.h"
#include "SpeechClips.h"
#include "TaskResult.h"

#include "platform/media/FfmpegMediaFiles.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "recordings/FileTranscriber.h"
#include "speech/CancellationError.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/TranscriberError.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace vimsel;

namespace {

// What exported sound left below a folder: its private folders and M4A
// files (other programs keep their own things there too).
QStringList filesBelow(const QString& folder)
{
    QStringList found = QDir(folder).entryList({"vimsel-audio-*"}, QDir::AllEntries | QDir::Hidden);
    // The first search looks only directly in the folder, while this one goes through all levels.
    // An M4A file inside a private folder therefore adds two entries, which does no harm because
    // callers only ask whether the list is empty.
    QDirIterator it(folder, {"*.m4a"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

QString failure(const std::exception_ptr& error)
{
    // A null pointer means the task succeeded; it gives empty text without reaching
    // errorDescription().
    return error ? errorDescription(error) : QString();
}

} // namespace

class TestFileTranscriber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // videoLeavesNoAudioBehind() expects exported sound below this folder, so the variable has
        // to be set before the first export.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        m_clips = test::libriVoxClips();
        // The calls to m_clips.first() here and in failures() need at least one clip.
        if (m_clips.isEmpty())
            VIMSEL_MISSING_PREREQUISITE("pocketsphinx-testdata is not installed");
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ffmpeg is not installed");
        // The first clip with a moving picture over it.
        QProcess ffmpeg;
        // The lavfi test picture has no end of its own; -shortest stops the video when the speech
        // stops.
        ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-i",
                                m_clips.first().wavPath, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                "-shortest", "-y", m_media.filePath("clip.mp4")});
        QVERIFY(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0);
        QFile text(m_media.filePath("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("plain words\n");
    }

    // Real read speech, within the word errors of Debian's own decoder.
    void transcribesSpeech()
    {
        QStringList references;
        QStringList ours;
        QStringList theirs;
        for (const test::SpeechClip& clip : std::as_const(m_clips)) {
            auto result = test::runTask(m_transcriber.transcribeOnDevice(clip.wavPath, "en-US"));
            QVERIFY2(!result.error, qPrintable(failure(result.error)));
            QStringList words;
            double previous = 0;
            for (const TranscriptSegment& segment : *result.value) {
                // Starts may step back by up to 0.05 s: after a segment starting at 2.00, one at
                // 1.96 passes and one at 1.94 fails. Only starts are compared, so segments may
                // overlap.
                QVERIFY(segment.start >= previous - 0.05 && segment.end >= segment.start);
                previous = segment.start;
                words.append(segment.text);
            }
            // The three lists grow together, one entry per clip, so that the same index means the
            // same clip in both rate calculations.
            references.append(clip.transcript);
            ours.append(words.join(' '));
            theirs.append(test::referenceDecoderText(clip.wavPath));
        }
        const double ourRate = test::wordErrorRate(references, ours);
        const double theirRate = test::wordErrorRate(references, theirs);
        qInfo("file transcription word error rate %.1f%%, pocketsphinx_continuous %.1f%%", ourRate * 100,
              theirRate * 100);
        // The margin is absolute, not relative: if the reference decoder gets 20% of the words
        // wrong, up to 25% passes here.
        QVERIFY2(ourRate <= theirRate + 0.05, qPrintable(ours.join(" | ")));
        QVERIFY(filesBelow(m_runtime.path()).isEmpty());
    }

    // A video's sound goes through a private M4A file that is gone afterwards.
    void videoLeavesNoAudioBehind()
    {
        auto audio = test::runTask(m_transcriber.audioFile(m_media.filePath("clip.mp4")));
        QVERIFY2(!audio.error, qPrintable(failure(audio.error)));
        QVERIFY(audio.value->isExported());
        QVERIFY(audio.value->path.startsWith(m_runtime.path() + "/vimsel-audio-"));
        QVERIFY(audio.value->path.endsWith(".m4a"));
        // Qt gives each class of user one hex digit, with others lowest and group next, so 0x0077
        // covers all rights of group and others. The folder holding the file must grant them none.
        QCOMPARE(QFileInfo(QFileInfo(audio.value->path).path()).permissions() & 0x0077, 0);
        // Giving up the value is what has to remove the file and its folder; up to here both
        // exist.
        audio.value.reset();
        QVERIFY(filesBelow(m_runtime.path()).isEmpty());

        // The same video again, this time with the export made and removed inside the
        // transcription itself.
        auto result = test::runTask(m_transcriber.transcribeOnDevice(m_media.filePath("clip.mp4"), "en-US"));
        QVERIFY2(!result.error, qPrintable(failure(result.error)));
        QVERIFY(!result.value->isEmpty());
        QVERIFY(filesBelow(m_runtime.path()).isEmpty());
    }

    void sizeSentences_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // 25,000,001 bytes would round to 25 MB and make the sentence contradict itself, so 26 is
        // expected. The next row shows that sizes are not rounded up in general: 30,500,000 bytes
        // read as 30 MB.
        QTest::newRow("just over") << qint64(25'000'001) << "This file is 26 MB. Vimsel Cloud takes files up to 25 MB.";
        QTest::newRow("larger") << qint64(30'500'000) << "This file is 30 MB. Vimsel Cloud takes files up to 25 MB.";
    }

    void sizeSentences()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        const FileTranscriber::Failure failure = FileTranscriber::Failure::tooLarge(bytes);
        QCOMPARE(failure.description(), text);
        QCOMPARE(failure.bytes(), bytes);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("text");
        // U+2068 and U+2069 isolate the file name, so its writing direction can't reorder the
        // sentence around it.
        QTest::newRow("a text file") << "notes.txt" << "en-US" << false
                                     << QString("\u201c\u2068notes.txt\u2069\u201d isn't an audio or video file.");
        QTest::newRow("no model for the language") << "clip" << "de-DE" << false
            << TranscriberError::failed(onDeviceModelMissingMessage("de-DE")).description();
        QTest::newRow("cancelled sound file") << "clip" << "en-US" << true << CancellationError().description();
        QTest::newRow("cancelled while exporting") << "clip.mp4" << "en-US" << true << CancellationError().description();
    }

    void failures()
    {
        QFETCH(QString, file);
        QFETCH(QString, locale);
        QFETCH(bool, cancelled);
        QFETCH(QString, text);
        CancelToken cancel;
        // The token is cancelled before the task is created, so the outcome doesn't depend on
        // timing.
        if (cancelled)
            cancel.cancel();
        // "clip" stands for the first speech clip, whose path is known only at run time; other
        // names are files in m_media.
        const QString path = file == "clip" ? m_clips.first().wavPath : m_media.filePath(file);
        auto result = test::runTask(m_transcriber.transcribeOnDevice(path, locale, cancel));
        QVERIFY(result.error);
        QCOMPARE(failure(result.error), text);
        QVERIFY(filesBelow(m_runtime.path()).isEmpty());
    }

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_media;
    QList<test::SpeechClip> m_clips;
    platform::FfmpegMediaFiles m_files;
    platform::PocketSphinxRecognitionService m_speech;
    // Built from the two members above, so it must stay declared after them: members are
    // constructed in order of declaration and destroyed in reverse.
    FileTranscriber m_transcriber{{m_files, m_speech}};
};

QTEST_GUILESS_MAIN(TestFileTranscriber)
#include "tst_filetranscriber.moc"
