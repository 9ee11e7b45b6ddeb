// The meeting video recorder over a fake screen stream of numbered frames
// and real part files: parts across pauses, privacy pauses and restarts,
// source switches, and the saved movie.
#include "FakeDisplayList.h"
#include "FakeScreenStream.h"
#include "FakeWindowList.h"
#include "LogTail.h"
#include "Prerequisite.h"
#include "StoreFixture.h"
#include "TaskResult.h"
#include "VideoClips.h"

#include "meetings/ScreenVideoRecorder.h"
#include "platform/media/FfmpegMediaFiles.h"
#include "platform/media/FfmpegPartWriter.h"
#include "store/CaptureManifest.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

// Drives ScreenVideoRecorder through the services built below: window list, displays and stream
// are fakes the tests change at will, while the store, the part writer and the media tools are
// real. The tests steer the capture through m_streams, whose last entry is the newest stream the
// recorder asked for.
class TestVideoRecorder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("ffprobe").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ffprobe is not installed");
        QVERIFY(test::LogTail::pinFolder(m_logs.path()));
    }

    void init()
    {
        // The order matters: the fixture opens the store, and services() dereferences the store,
        // so the recorder is built last.
        m_fixture = std::make_unique<test::StoreFixture>();
        m_store = m_fixture->open();
        m_windows.windows = {{77, 4242, QStringLiteral("zoom"), QStringLiteral("Zoom"), QStringLiteral("Meeting"),
                              QRect(100, 100, 640, 360), 0, std::nullopt}};
        // Refilled from a new fake each time, because failedStartsLeaveNothing empties the list.
        m_displays.list = test::FakeDisplayList().list;
        m_filmable = true;
        m_streams.clear();
        m_recorder = std::make_unique<ScreenVideoRecorder>(services());
    }

    void cleanup()
    {
        // The recorder was given the store and the fixture's preferences, so it goes before both.
        // The folder of unfinished captures is shared by all tests, and some of them assert that
        // it is empty.
        m_recorder.reset();
        m_store.reset();
        m_fixture.reset();
        QDir(CaptureManifest::inProgressFolder()).removeRecursively();
    }

    void pausesAndPrivacyPausesEndParts()
    {
        m_recorder->start(request());
        QCOMPARE(m_recorder->state(), MeetingVideoRecorder::State::recording);
        QCOMPARE(names(), QStringList{"part-0001.mp4"});
        QVERIFY(waitForFrames(8));
        await(m_recorder->pause());
        QCOMPARE(m_recorder->state(), MeetingVideoRecorder::State::paused);
        // The two kinds of pause are independent. Resuming lifts the ordinary one and sets the
        // state to recording, but no part opens while the privacy pause still holds.
        await(m_recorder->privacyPause());
        QVERIFY(m_recorder->privacyPaused());
        await(m_recorder->resume());
        QCOMPARE(m_recorder->state(), MeetingVideoRecorder::State::recording);
        // Still hidden: nothing is written until the call shows again.
        QCOMPARE(names(), QStringList{"part-0001.mp4"});
        // Not awaited: the new part must be listed as soon as the call returns.
        m_recorder->privacyResume();
        QCOMPARE(names(), (QStringList{"part-0001.mp4", "part-0002.mp4"}));
        QVERIFY(waitForFrames(8));
        // Pausing twice and resuming while recording change nothing.
        await(m_recorder->resume());
        QCOMPARE(names().size(), 2);

        // Taken while the parts are still listed, as the folder must be gone once stop has saved
        // the movie.
        const QString folder = QFileInfo(m_recorder->parts().first()).absolutePath();
        const auto saved = test::runTask(m_recorder->stop());
        // The outer optional says that the task finished, the inner one that it produced a
        // recording; both are needed before the double dereference.
        QVERIFY(saved.value && *saved.value);
        const Recording recording = **saved.value;
        QCOMPARE(recording.kind, Recording::Kind::meeting);
        QCOMPARE(recording.title, QStringLiteral("Standup"));
        QCOMPARE(recording.meetingID, m_meetingID);
        QCOMPARE(m_store->recordings().first().id, recording.id);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(m_recorder->state(), MeetingVideoRecorder::State::idle);

        const QString movie = QDir(Recording::folderUrl(m_fixture->preferences)).filePath(recording.fileName);
        const QStringList tracks = test::VideoClips::tracks(movie);
        // One picture track at the requested canvas size and 15 pictures a second, and one sound
        // track. Their order in the file isn't fixed, so either may come first.
        QCOMPARE(tracks.size(), 2);
        QVERIFY2(tracks.contains("h264,320,180,15/1"), qPrintable(tracks.join(' ')));
        QVERIFY2(tracks.first().startsWith("aac") || tracks.last().startsWith("aac"), qPrintable(tracks.join(' ')));
        // At least 16 frames were awaited over two parts, a little over a second at 15 a second;
        // half a second leaves room for timing.
        QVERIFY(recording.duration > 0.5);
    }

    void ignoresStartUnlessIdle()
    {
        m_recorder->start(request());
        m_recorder->start(request());
        // One stream shows that the second start was ignored and didn't replace the running
        // capture.
        QCOMPARE(m_streams.size(), 1);
        await(m_recorder->cancel());
        QCOMPARE(m_recorder->state(), MeetingVideoRecorder::State::idle);
        QVERIFY(QDir(CaptureManifest::inProgressFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        // After a cancel the same recorder must be able to start again.
        m_recorder->start(request());
        QCOMPARE(m_recorder->state(), MeetingVideoRecorder::State::recording);
    }

    void failedStartsLeaveNothing_data()
    {
        QTest::addColumn<bool>("filmable");
        QTest::addColumn<bool>("displays");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no X11") << false << true
                                << "recording: video needs an X11 session; the notes carry on without it";
        QTest::newRow("no display") << true << false << "recording: could not start: No display to record.";
    }
    void failedStartsLeaveNothing()
    {
        QFETCH(bool, filmable);
        QFETCH(bool, displays);
        QFETCH(QString, logged);
        m_filmable = filmable;
        // services() copies m_filmable when it is called, so the recorder from init must be
        // replaced. The display list is read through a callback at capture time, so clearing it
        // afterwards still takes effect.
        m_recorder = std::make_unique<ScreenVideoRecorder>(services());
        QCOMPARE(m_recorder->canRecordWindow(), filmable);
        if (!displays)
            m_displays.list.clear();
        test::LogTail log;
        CaptureRequest asked = request();
        asked.source = CaptureRequest::Display{1};
        m_recorder->start(asked);
        QCOMPARE(m_recorder->state(), MeetingVideoRecorder::State::idle);
        // Compares the whole log, so a failed start must write exactly one line.
        QCOMPARE(log.lines(), QStringList{logged});
        QVERIFY(QDir(CaptureManifest::inProgressFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    // Five stops are each followed by a restart; the sixth saves.
    void restartsFiveTimesThenSaves()
    {
        m_recorder->start(request());
        test::LogTail log;
        for (int i = 1; i <= ScreenVideoRecorder::maxRestarts; ++i) {
            QVERIFY(waitForFrames(4));
            m_streams.last()->stopBySelf(QStringLiteral("the window closed"));
            // The stream and its part are awaited separately, since a new stream can exist before
            // its part is open. Stop i leads to stream i + 1 and part i + 1: after the first stop
            // there are two of each, and the newest part is part-0002.mp4.
            QTRY_COMPARE_WITH_TIMEOUT(m_streams.size(), qsizetype(i + 1), 20000);
            QTRY_COMPARE_WITH_TIMEOUT(m_recorder->parts().size(), qsizetype(i + 1), 20000);
            QVERIFY(m_recorder->parts().last().endsWith(QStringLiteral("part-%1.mp4").arg(i + 1, 4, 10, QLatin1Char('0'))));
        }
        QVERIFY(log.lines().contains("recording: capture stopped (the window closed); restarting #5"));
        QVERIFY(log.lines().contains("recording: capture restarted (6 pieces)"));
        QVERIFY(waitForFrames(4));
        // Counted before the last stop, because the recorder then saves on its own, without a call
        // to stop.
        const qsizetype saved = m_store->recordings().size();
        m_streams.last()->stopBySelf(QStringLiteral("the window closed"));
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder->state(), MeetingVideoRecorder::State::idle, 20000);
        QCOMPARE(m_store->recordings().size(), saved + 1);
        QVERIFY(log.lines().contains("recording: capture stopped (the window closed); saving what was recorded"));
    }

    void restartWhilePausedWaitsForResume()
    {
        m_recorder->start(request());
        QVERIFY(waitForFrames(4));
        await(m_recorder->pause());
        m_streams.last()->stopBySelf(QStringLiteral("gone"));
        // The capture is restarted even during a pause, but its stream runs without a part until
        // resume opens the second one.
        QTRY_COMPARE_WITH_TIMEOUT(m_streams.size(), 2, 20000);
        QCOMPARE(m_recorder->parts().size(), 1);
        QVERIFY(m_streams.last()->running);
        await(m_recorder->resume());
        QCOMPARE(names(), (QStringList{"part-0001.mp4", "part-0002.mp4"}));
        QCOMPARE(m_recorder->restarts(), 1);
    }

    void switchesSourceWithoutANewPart()
    {
        // No capture: nothing happens.
        await(m_recorder->switchSource(CaptureRequest::Display{1}, std::nullopt));
        QVERIFY(m_streams.isEmpty());

        m_recorder->start(request());
        QCOMPARE(m_streams.last()->source.window, quint64(77));
        await(m_recorder->switchSource(CaptureRequest::Display{1}, QRectF(10, 20, 300, 200)));
        // Window 0 marks a display source; the area then says what to film.
        QCOMPARE(m_streams.last()->source.window, quint64(0));
        QCOMPARE(m_streams.last()->source.area, m_displays.list.front().bounds);
        // This is the ownPid set in services(): when a display is filmed, the recorder's own
        // process is left out.
        QCOMPARE(m_streams.last()->source.leaveOutPid, qint64(4343));
        // The same stream took the new source and crop, so the part count below stays at one.
        QCOMPARE(m_streams.last()->crop, QRect(10, 20, 300, 200));
        QCOMPARE(m_recorder->parts().size(), 1);

        // A switch that fails still names the source a restart uses.
        test::LogTail log;
        // Makes the fake refuse the next change of source. The stream stays on the display, yet
        // the restart below must film window 77, with the earlier crop gone too.
        m_streams.last()->failUpdate = QStringLiteral("refused");
        await(m_recorder->switchSource(CaptureRequest::Window{m_windows.windows.front()}, std::nullopt));
        QCOMPARE(log.lines(), QStringList{"switch source failed: Recording failed: refused"});
        m_streams.last()->stopBySelf(QStringLiteral("gone"));
        QTRY_COMPARE_WITH_TIMEOUT(m_streams.size(), 2, 20000);
        QCOMPARE(m_streams.last()->source.window, quint64(77));
        QCOMPARE(m_streams.last()->crop, std::nullopt);
    }

private:
    ScreenVideoRecorder::Services services()
    {
        ScreenVideoRecorder::Services services{*m_store, m_fixture->preferences, m_media};
        // The callback reads the fakes on each call, so a test can change windows or displays
        // after the recorder is built.
        services.content = [this] { return CaptureContent{m_displays.displays(), m_windows.onScreen()}; };
        services.makeStream = [this] {
            auto stream = std::make_unique<test::FakeScreenStream>();
            // The recorder owns the stream; the test keeps a QPointer, which becomes null when the
            // stream is destroyed.
            m_streams.append(stream.get());
            return stream;
        };
        // Parts are written by the real writer, so that the saved movie can be probed like any
        // other.
        services.openPart = [](const platform::VideoPartWriter::Settings& settings, QString* error) {
            return platform::FfmpegPartWriter::open(settings, error);
        };
        services.filmable = m_filmable;
        services.ownPid = 4343;
        return services;
    }

    CaptureRequest request()
    {
        CaptureRequest asked;
        asked.source = CaptureRequest::Window{m_windows.windows.front()};
        // Half the width and height of the 640 by 360 window, so a movie of 320 by 180 proves that
        // the canvas sets the size.
        asked.canvas = QSize(320, 180);
        asked.microphone = true;
        asked.title = QStringLiteral("Standup");
        asked.meetingID = m_meetingID;
        return asked;
    }

    QStringList names() const
    {
        QStringList out;
        for (const QString& part : m_recorder->parts())
            out.append(QFileInfo(part).fileName());
        return out;
    }

    // Waits up to 5 s for count more frames than the newest stream has now, and returns false on
    // timeout. There must already be a live stream; it may vanish during the wait, so the pointer
    // is checked on each look.
    bool waitForFrames(int count)
    {
        const int from = m_streams.last()->frames;
        return QTest::qWaitFor([&] { return m_streams.last() && m_streams.last()->frames >= from + count; }, 5000);
    }

    // Drives the task to its end through runTask and drops the result; callers check the
    // recorder's state instead.
    template <typename T>
    static void await(QCoro::Task<T> task)
    {
        test::runTask(std::move(task));
    }

    QTemporaryDir m_logs;
    std::unique_ptr<test::StoreFixture> m_fixture;
    std::unique_ptr<Store> m_store;
    platform::FfmpegMediaFiles m_media;
    test::FakeDisplayList m_displays;
    test::FakeWindowList m_windows;
    bool m_filmable = true;
    QList<QPointer<test::FakeScreenStream>> m_streams;
    QUuid m_meetingID = QUuid::createUuid();
    // Declared last, so it is destroyed first, before the fakes that its callbacks reach through
    // this.
    std::unique_ptr<ScreenVideoRecorder> m_recorder;
};

int main(int argc, char** argv)
{
    // The folder is created and the variables set before the application object exists, so that
    // settings and recordings land here and not in the user's home. XDG_CONFIG_HOME is set as
    // well, because it takes precedence over HOME for configuration. Being static, the folder
    // outlives the application and the test object.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QGuiApplication app(argc, argv);
    TestVideoRecorder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_videorecorder.moc"
