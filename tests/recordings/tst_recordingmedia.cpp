/*
 * Checks the FFmpeg media files, the thumbnails and the change of the recordings folder on real
 * files. initTestCase() makes a video with sound, a turned copy of it, a tone and a text file in
 * one temporary folder, and the media tests read them from there. Results are judged by other
 * tools where there is one: identify reads a picture's size, ffprobe the streams of an export, and
 * ffmpeg takes the picture a thumbnail is compared with. The two folder tests work on a store and
 * the default folder; the first puts its target on a separate small disk, so files must cross file
 * systems.
 */
#include "LogTail.h"
#include "Prerequisite.h"
#include "SmallDisk.h"
#include "StoreFixture.h"

#include "platform/media/FfmpegMediaFiles.h"
#include "recordings/RecordingThumbnails.h"
#include "recordings/RecordingsFolder.h"
#include "store/JsonCoding.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <sys/stat.h>

#include <atomic>
#include <cmath>

using namespace vimsel;

namespace {

// True only when the program ended within two minutes with exit code 0. A program that cannot be
// started gives false as well, since there is nothing to wait for. The output is filled only on
// success and otherwise keeps what it had.
bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// "640x360" as ImageMagick's identify reads the JPEG.
QString identified(const QString& path)
{
    // The format comes before the size, as in "JPEG 640x360". On failure the result is empty and
    // matches no expected size.
    QByteArray out;
    if (!run("identify", {"-format", "%m %wx%h", path}, &out))
        return QString();
    return QString::fromUtf8(out);
}

// The mean difference of two pictures' pixels, 0...255, after scaling the
// second to the first.
double difference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB888);
    // Scaled without keeping the aspect ratio, so both pictures have exactly the same pixels to
    // walk through. A picture turned the wrong way is squeezed into shape and shows up as a large
    // difference.
    const QImage right = b.scaled(left.size()).convertToFormat(QImage::Format_RGB888);
    double total = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QColor p = left.pixelColor(x, y);
            const QColor q = right.pixelColor(x, y);
            total += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    // The mean is per colour channel: if each pixel differs by 6 in red, 3 in green and 0 in blue,
    // the result is 3. An empty first picture gives 0 / 0, which is not a number and fails any
    // "less than" check.
    return total / (3.0 * left.width() * left.height());
}

// No folderPath is set, so the recording follows whatever recordings folder is chosen at the time.
Recording record(const QString& fileName)
{
    Recording made;
    made.id = QUuid::createUuid();
    made.date = QDateTime::currentDateTimeUtc();
    made.fileName = fileName;
    return made;
}

} // namespace

class TestRecordingMedia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_home.filePath("log")));
        QVERIFY(test::LogTail::pinFolder(m_home.filePath("log")));
        // Looked up before any file is made, as the calls below and several tests run these tools.
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("identify").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ffmpeg and imagemagick are not installed");
        const QString ffmpeg = "ffmpeg";
        // Six seconds of a moving test picture at 1280 × 720 with a 440 Hz tone. The sizes, times
        // and codecs expected further down rest on these numbers.
        QVERIFY(run(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25:duration=6", "-f",
                             "lavfi", "-i", "sine=frequency=440:duration=6", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                             "-c:a", "aac", "-shortest", "-y", media("landscape.mp4")}));
        // The streams are copied as they are and only the rotation tag is added, so a reader that
        // ignores the tag would show the picture lying on its side.
        QVERIFY(run(ffmpeg, {"-v", "error", "-i", media("landscape.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90",
                             "-y", media("rotated.mp4")}));
        QVERIFY(run(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=300:duration=3", "-y",
                             media("tone.wav")}));
        QFile text(media("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a media file\n");
    }

    void facts()
    {
        platform::FfmpegMediaFiles files;
        // A missing duration counts as 0, which is 6 s off and fails. The tolerance is there
        // because the sound's and the picture's lengths need not end at exactly 6 s.
        QVERIFY(std::abs(files.duration(media("landscape.mp4")).value_or(0) - 6.0) < 0.1);
        QVERIFY(std::abs(files.duration(media("tone.wav")).value_or(0) - 3.0) < 0.05);
        const auto video = files.tracks(media("landscape.mp4"));
        QVERIFY(video && video->audio && video->video);
        const auto audio = files.tracks(media("tone.wav"));
        QVERIFY(audio && audio->audio && !audio->video);
        QVERIFY(!files.tracks(media("notes.txt")));
        QVERIFY(!files.duration(media("missing.mp4")));
        // A name is a file name, never another protocol.
        QVERIFY(!files.tracks("lavfi:sine"));
    }

    // A job still on the workers when the files go runs to its end on
    // whole files.
    void aJobLeftRunningEndsBeforeTheFiles()
    {
        auto files = std::make_unique<platform::FfmpegMediaFiles>();
        std::atomic<bool> going = false;
        std::optional<double> measured;
        // Through the interface, as every user reaches them.
        platform::MediaFiles& asUsed = *files;
        const QString tone = media("tone.wav");
        // The job spins until it is let go, so it cannot have finished before the files are being
        // destroyed.
        asUsed.workers().start([&] {
            while (!going)
                QThread::yieldCurrentThread();
            // Long enough for the files' own part to be gone if the
            // destructor did not wait.
            QThread::msleep(100);
            // Called through the base class while the destructor is under way. It reaches FFmpeg's
            // version only as long as the derived object is whole, so the wait for the workers
            // must come before that part is torn down.
            measured = asUsed.duration(tone);
        });
        going = true;
        files.reset();
        // Read only after the destructor has returned. Its wait for the job is also what makes
        // this plain variable fit to read here without a lock.
        QVERIFY(std::abs(measured.value_or(0) - 3.0) < 0.05);
    }

    // What is no regular file of at most 64 GiB is no media file, refused
    // at once: a FIFO no one writes, a link to a good file, a device, a
    // sparse file past the cap.
    void onlyRegularFiles_data()
    {
        QTest::addColumn<QString>("path");
        const QString fifo = media("pipe.mp4");
        QFile::remove(fifo);
        // Opening a FIFO for reading normally blocks until someone opens it for writing, and here
        // no one does: a check made only after the open would hang the test.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QTest::newRow("FIFO") << fifo;
        const QString link = media("link.mp4");
        QFile::remove(link);
        // The link leads to a video the other tests read without trouble, so a refusal can only be
        // due to the link itself.
        QVERIFY(QFile::link(media("landscape.mp4"), link));
        QTest::newRow("link") << link;
        QTest::newRow("device") << QStringLiteral("/dev/zero");
        QFile huge(media("huge.mp4"));
        // One byte more than 64 GiB. The file is only stretched, not written, so on a file system
        // with sparse files it takes next to no room. The cast matters: 64 << 30 does not fit an
        // int.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(64) << 30) + 1));
        QTest::newRow("past the cap") << huge.fileName();
    }

    void onlyRegularFiles()
    {
        QFETCH(QString, path);
        platform::FfmpegMediaFiles files;
        // Every way into a file is tried with the same path, as a check missing from one of them
        // would not show in the others.
        QVERIFY(!files.duration(path));
        QVERIFY(!files.tracks(path));
        QVERIFY(!files.frame(path, 0, 64));
        QString error;
        QVERIFY(!files.openAudio(path, 16000, &error));
        QVERIFY(!error.isEmpty());
        // Stays false, so the export fails because of the path and not because it was cancelled.
        std::atomic<bool> cancel = false;
        QVERIFY(!files.exportAudio(path, media("out.m4a"), cancel, &error));
        QVERIFY(!QFileInfo::exists(media("out.m4a")));
    }

    void frameTimes_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("at");
        QTest::newRow("long") << 30.0 << 2.0;
        QTest::newRow("short") << 3.0 << 1.0;
        // Zero, a negative length and not-a-number all mean that the length is unknown, and the
        // picture is then taken at the very start.
        QTest::newRow("none") << 0.0 << 0.0;
        QTest::newRow("negative") << -4.0 << 0.0;
        QTest::newRow("not a number") << std::nan("") << 0.0;
    }

    void frameTimes()
    {
        QFETCH(double, duration);
        QFETCH(double, at);
        QCOMPARE(RecordingThumbnails::frameTime(duration), at);
    }

    // The picture at 2 s within 640 × 640, turned as the file says: the
    // same picture FFmpeg's own tool takes.
    void thumbnails_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("size");
        // 1280 × 720 is halved to fit 640 × 640. The turned copy is 720 × 1280 when shown, which
        // becomes 360 × 640.
        QTest::newRow("landscape") << "landscape.mp4" << "JPEG 640x360";
        QTest::newRow("turned a quarter") << "rotated.mp4" << "JPEG 360x640";
    }

    void thumbnails()
    {
        QFETCH(QString, file);
        QFETCH(QString, size);
        test::StoreFixture fixture;
        platform::FfmpegMediaFiles files;
        Recording recording = record(file);
        // The recording has a bare file name, and this setting makes it resolve to the generated
        // file.
        fixture.preferences.setString(QString::fromLatin1(Recording::recordingsFolderKey), m_home.path());
        recording.duration = 6;
        QCoro::waitFor(RecordingThumbnails::make(recording, files, fixture.preferences, fixture.dataPath));
        const QString thumbnail = Recording::thumbnailPath(fixture.dataPath, recording.id);
        QCOMPARE(identified(thumbnail), size);

        const QString reference = m_home.filePath(file + ".jpg");
        // The -ss before -i seeks to 2 s, the time the thumbnail is taken at. ffmpeg applies the
        // rotation tag by itself, so the reference is upright too.
        QVERIFY(run("ffmpeg", {"-v", "error", "-ss", "2", "-i", media(file), "-frames:v", "1", "-y", reference}));
        // The reference is full size and gets scaled down for the comparison. 12 of 255 leaves
        // room for the scaling and for two JPEG encodings.
        QVERIFY(difference(QImage(thumbnail), QImage(reference)) < 12);

        // Not a video: no picture, nothing written.
        recording.id = QUuid::createUuid();
        // With the new id the thumbnail has a path of its own, so the picture made above cannot be
        // taken for this one.
        recording.fileName = "tone.wav";
        QCoro::waitFor(RecordingThumbnails::make(recording, files, fixture.preferences, fixture.dataPath));
        QVERIFY(!QFileInfo::exists(Recording::thumbnailPath(fixture.dataPath, recording.id)));
    }

    void audioExport()
    {
        platform::FfmpegMediaFiles files;
        const QString m4a = m_home.filePath("sound.m4a");
        std::atomic<bool> cancel = false;
        QString error;
        // The source has both picture and sound; the checks below want the sound alone, as AAC and
        // at full length.
        QVERIFY2(files.exportAudio(media("landscape.mp4"), m4a, cancel, &error), qPrintable(error));
        QByteArray probe;
        QVERIFY(run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,codec_type:format=duration", "-of",
                                "compact", m4a},
                    &probe));
        QVERIFY2(probe.contains("codec_name=aac|codec_type=audio"), probe.constData());
        QVERIFY(!probe.contains("video"));
        QVERIFY(std::abs(files.duration(m4a).value_or(0) - 6.0) < 0.2);
        // Sound that is not AAC yet is encoded.
        const QString encoded = m_home.filePath("tone.m4a");
        QVERIFY2(files.exportAudio(media("tone.wav"), encoded, cancel, &error), qPrintable(error));
        QVERIFY(run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "compact", encoded}, &probe));
        QVERIFY2(probe.contains("codec_name=aac"), probe.constData());
        QVERIFY(std::abs(files.duration(encoded).value_or(0) - 3.0) < 0.2);

        // Set before the call, so the export has to notice it by itself, report failure and leave
        // no file behind.
        cancel = true;
        QVERIFY(!files.exportAudio(media("landscape.mp4"), m_home.filePath("cancelled.m4a"), cancel, &error));
        QVERIFY(!QFileInfo::exists(m_home.filePath("cancelled.m4a")));
        // Must be cleared again, or the text file would be refused for the cancel and not for its
        // content.
        cancel = false;
        QVERIFY(!files.exportAudio(media("notes.txt"), m_home.filePath("text.m4a"), cancel, &error));
        QVERIFY(!QFileInfo::exists(m_home.filePath("text.m4a")));
    }

    void audioReader()
    {
        platform::FfmpegMediaFiles files;
        QString error;
        // This file does have sound, as facts() shows, and is refused all the same, with a reason;
        // the file with nothing but sound opens.
        QVERIFY(!files.openAudio(media("landscape.mp4"), 16000, &error));
        QVERIFY(!error.isEmpty());
        const auto reader = files.openAudio(media("tone.wav"), 16000, &error);
        QVERIFY2(reader, qPrintable(error));
        qsizetype samples = 0;
        while (true) {
            // The reader answers in three ways: no value is an error, an empty chunk is the end,
            // anything else is sound. The 8000 are samples of two bytes, hence at most 16000 bytes
            // in a chunk.
            const std::optional<QByteArray> chunk = reader->read(8000, &error);
            QVERIFY(chunk);
            if (chunk->isEmpty())
                break;
            QVERIFY(chunk->size() <= 16000);
            samples += chunk->size() / 2;
        }
        // 3 s at 16000 samples a second make 48000. The 200 samples of slack, 12.5 ms, allow for
        // the change of sample rate at the ends.
        QVERIFY(std::abs(samples - 48000) < 200);
    }

    // Records that follow the recordings folder move; a taken name gets the
    // id's first characters; what cannot move is pinned and stays.
    void folderChange()
    {
        test::StoreFixture fixture;
        auto store = fixture.open();
        const QString defaults = Recording::defaultFolder();
        const QString target = m_home.filePath("elsewhere");
        QVERIFY(QDir().mkpath(target));
        // Mounted before anything is written to the target, as a mount hides what the folder held.
        // With another file system there, a plain rename cannot do the move and the content has to
        // be copied.
        test::SmallDisk disk(target);
        if (!disk.isTmpfs())
            VIMSEL_MISSING_PREREQUISITE("no private mounts: the move across file systems is not tried");

        Recording moved = record("a.mp4");
        Recording renamed = record("b.mp4");
        Recording blocked = record("c.mp4");
        Recording pinned = record("d.mp4");
        // Has a folder of its own and so does not follow the change, even though a d.mp4 lies in
        // the old folder.
        pinned.folderPath = m_home.path();
        Recording removed = record("e.mp4");
        // Counts as having no video any more. Its file is written all the same, to show that the
        // change leaves it alone.
        removed.videoRemoved = true;
        Recording absent = record("missing.mp4");
        for (const Recording& r : {moved, renamed, blocked, pinned, removed})
            fixture.folder.writeFile(QDir(fixture.folder.file("")).relativeFilePath(QDir(defaults).filePath(r.fileName)),
                                     r.fileName.toUtf8());
        // Taken in the target: b.mp4, and for c.mp4 its second name too.
        for (const QString& taken : {QStringLiteral("b.mp4"), QStringLiteral("c.mp4"),
                                     "c (" + json::uuidText(blocked.id).left(4) + ").mp4"}) {
            // With other content in place, an overwritten file would be noticed when it is read
            // back.
            QFile file(QDir(target).filePath(taken));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("theirs");
        }
        store->setRecordings({moved, renamed, blocked, pinned, removed, absent});

        test::LogTail log;
        const RecordingsFolder::Outcome outcome = RecordingsFolder::change(*store, fixture.preferences, target);
        // Moved are a.mp4 and b.mp4, stayed is c.mp4. The pinned recording, the one without its
        // video and the one whose file is missing count as neither.
        QCOMPARE(outcome, (RecordingsFolder::Outcome{2, 1}));
        QCOMPARE(log.lines(), QStringList{"recordings folder changed: 2 moved, 1 stayed"});
        QCOMPARE(fixture.preferences.stringValue("recordingsFolder"), target);
        // For an id that starts with 1a2b the name is "b (1a2b).mp4".
        const QString second = "b (" + json::uuidText(renamed.id).left(4) + ").mp4";
        QCOMPARE(store->recording(moved.id)->fileName, QStringLiteral("a.mp4"));
        QCOMPARE(store->recording(renamed.id)->fileName, second);
        // Both names it could have taken are in use, so it is pinned to the old folder and can
        // still be found after the setting has changed.
        QCOMPARE(store->recording(blocked.id)->folderPath, std::optional(QDir::cleanPath(defaults)));
        // There was no file to move or to leave behind, so it is not pinned and follows the new
        // folder.
        QVERIFY(!store->recording(absent.id)->folderPath);
        QCOMPARE(store->recording(pinned.id)->folderPath, std::optional(m_home.path()));
        QVERIFY(!QFileInfo::exists(QDir(defaults).filePath("a.mp4")));
        // Each file holds its own first name, so the content tells which file ended up where, even
        // after a rename.
        QCOMPARE(readAll(QDir(target).filePath("a.mp4")), QByteArray("a.mp4"));
        QCOMPARE(readAll(QDir(target).filePath("b.mp4")), QByteArray("theirs"));
        QCOMPARE(readAll(QDir(target).filePath(second)), QByteArray("b.mp4"));
        QCOMPARE(readAll(QDir(defaults).filePath("c.mp4")), QByteArray("c.mp4"));
        QVERIFY(QFileInfo::exists(QDir(defaults).filePath("e.mp4")));

        // The same folder again: nothing happens, nothing is logged.
        QCOMPARE(RecordingsFolder::change(*store, fixture.preferences, target), RecordingsFolder::Outcome{});
        // Nothing has been taken from the log yet, so this hands over all of it: the single line
        // of the first change.
        QVERIFY(log.takeNew().size() == 1);

        // Back to the default folder, across file systems again.
        QCOMPARE(RecordingsFolder::change(*store, fixture.preferences, std::nullopt), (RecordingsFolder::Outcome{2, 0}));
        // Going back to the default clears the setting instead of storing the default path. Two
        // files moved again; c.mp4 was pinned there and needed no move.
        QVERIFY(fixture.preferences.stringValue("recordingsFolder").isEmpty());
        QCOMPARE(readAll(QDir(defaults).filePath("a.mp4")), QByteArray("a.mp4"));
        disk.release();
    }

    // With the old folder gone, files found in the default folder move; the
    // others are pinned to the old path. A name that leaves its folder moves
    // nothing; the new folder gets the app's mark.
    void folderChangeFromAMissingFolder()
    {
        test::StoreFixture fixture;
        auto store = fixture.open();
        const QString defaults = Recording::defaultFolder();
        QVERIFY(Recording::hasFolderMark(defaults));
        const QString gone = m_home.filePath("unplugged");
        // Written straight into the settings and never created, like a drive that is no longer
        // plugged in.
        fixture.preferences.setString("recordingsFolder", gone);
        Recording found = record("found.mp4");
        Recording lost = record("lost.mp4");
        // Joined to a folder, this name leads to the folder's parent. A real file is put there
        // below, so that it stays put because of its name and not because there was nothing to
        // move.
        Recording tampered = record("../victim.txt");
        QFile file(QDir(defaults).filePath("found.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QFile victim(QDir(defaults).filePath("../victim.txt"));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.close();
        store->setRecordings({found, lost, tampered});
        const QString target = m_home.filePath("new");
        // found.mp4 moved and lost.mp4 stayed; the name that leaves its folder is not counted at
        // all.
        QCOMPARE(RecordingsFolder::change(*store, fixture.preferences, target), (RecordingsFolder::Outcome{1, 1}));
        QVERIFY(QFileInfo::exists(QDir(target).filePath("found.mp4")));
        QVERIFY(Recording::hasFolderMark(target));
        QVERIFY(QFileInfo::exists(victim.fileName()));
        // Where the file would have landed had the name been followed from the new folder.
        QVERIFY(!QFileInfo::exists(m_home.filePath("victim.txt")));
        // Compared as a whole: the recording is not renamed and not even pinned.
        QCOMPARE(store->recording(tampered.id), tampered);
        QCOMPARE(store->recording(lost.id)->folderPath, std::optional(gone));
        // Still a folder of the library, though it is no longer the one chosen.
        QCOMPARE(store->recording(lost.id)->file(fixture.preferences)->path(), QDir(gone).filePath("lost.mp4"));
    }

private:
    QString media(const QString& name) const { return m_home.filePath(name); }
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, which differs from every content the tests
        // expect.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // One folder for the whole run: the generated files, the log and the folders the recordings
    // move to all lie in it, so names must not clash between tests.
    QTemporaryDir m_home{QDir::tempPath() + "/vimsel-media-XXXXXX"};
};

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread sees the same mounts.
    test::SmallDisk::enterPrivateMounts();
    static QTemporaryDir home;
    // HOME decides where the default recordings folder lies, so it has to point to the temporary
    // folder before the application or any test asks for it.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QGuiApplication app(argc, argv);
    TestRecordingMedia test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordingmedia.moc"
