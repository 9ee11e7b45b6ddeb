// The meeting video on a private X server with a window manager: a display
// filmed without our own windows, a call window filmed alone, a switch to
// the display, a window that closes, pauses, and a part read while it is
// being written (what a killed capture leaves).
#include "LogTail.h"
#include "Prerequisite.h"
#include "StoreFixture.h"
#include "TaskResult.h"
#include "VideoClips.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "meetings/ScreenVideoRecorder.h"
#include "platform/capture/X11ScreenStream.h"
#include "platform/displays/QtDisplayList.h"
#include "platform/media/FfmpegMediaFiles.h"
#include "platform/media/FfmpegPartWriter.h"
#include "platform/windows/X11WindowList.h"
#include "store/CaptureManifest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

// The pid our own panels claim, as the island's window does here.
constexpr qint64 ownPid = 999'999;

// A window of one flat colour, so a single pixel of a filmed frame tells what was filmed there:
// red for the call, blue for the island, and green for the bare desktop that initTestCase()
// paints.
class Filled final : public QRasterWindow {
public:
    explicit Filled(QColor colour) : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

enum class Hue { red, green, blue, other };

// Sorts a filmed pixel with wide margins, because video encoding shifts colours a little. A pixel
// of (200, 30, 20) still counts as red, while yellow (255, 255, 0), black or a blend at a window's
// edge counts as other.
Hue hueOf(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 180 && g < 80 && b < 80)
        return Hue::red;
    if (g > 180 && r < 80 && b < 80)
        return Hue::green;
    if (b > 180 && r < 80 && g < 80)
        return Hue::blue;
    return Hue::other;
}

} // namespace

class TestVideoRecorderX11 : public QObject {
    Q_OBJECT

public:
    explicit TestVideoRecorderX11(test::XServer& server) : m_server(server) {}

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("xsetroot").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ffmpeg or xsetroot is not installed");
        QVERIFY(test::LogTail::pinFolder(m_logs.path()));
        // The green desktop is what the tests expect at (1500, 800), a point that neither window
        // covers: the call spans x 100 to 499 and the island x 800 to 1099.
        m_server.run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#00ff00")});
    }

    // Every test gets its own store, windows and recorder. The order counts: services()
    // dereferences m_store, so the store is opened before the recorder is built, and the island
    // carries its pid by then.
    void init()
    {
        m_fixture = std::make_unique<test::StoreFixture>();
        m_store = m_fixture->open();
        m_call = std::make_unique<Filled>(Qt::red);
        m_call->setGeometry(100, 100, 400, 300);
        m_call->show();
        m_island = std::make_unique<Filled>(Qt::blue);
        m_island->setFlag(Qt::FramelessWindowHint);
        m_island->setGeometry(800, 100, 300, 200);
        m_island->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_call.get()));
        QVERIFY(QTest::qWaitForWindowExposed(m_island.get()));
        // The island's window belongs to "us".
        m_server.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(m_island->winId()),
                                               QStringLiteral("-f"), QStringLiteral("_NET_WM_PID"), QStringLiteral("32c"),
                                               QStringLiteral("-set"), QStringLiteral("_NET_WM_PID"),
                                               QString::number(ownPid)});
        // The property is set from outside Qt, so there is no Qt event here to wait for; a short
        // pause lets the windows and the property settle.
        QTest::qWait(300);
        m_recorder = std::make_unique<ScreenVideoRecorder>(services());
    }

    // The recorder goes first, since its services refer to the store, the preferences and the
    // windows released after it. The resets also accept a window that a test has already closed.
    void cleanup()
    {
        m_recorder.reset();
        m_call.reset();
        m_island.reset();
        m_store.reset();
        m_fixture.reset();
    }

    void filmsTheDisplayWithoutOurWindows()
    {
        QVERIFY(m_recorder->canRecordWindow());
        CaptureRequest asked = request();
        asked.source = CaptureRequest::Display{m_displays.displays().front().id};
        QElapsedTimer wall;
        // Started before the capture and read after stop() returns, so it also counts the time
        // both calls take and gives an upper bound for the movie's length.
        wall.start();
        m_recorder->start(asked);
        QCOMPARE(m_recorder->state(), MeetingVideoRecorder::State::recording);
        QTest::qWait(2500);
        // What a capture killed now leaves: the part as far as it is written.
        const QString partial = m_work.filePath(QStringLiteral("partial.mp4"));
        // Each try takes a fresh copy. QFile::copy refuses to overwrite, so the earlier copy is
        // removed first, and a copy whose duration can't be read counts as 0 seconds and is tried
        // again.
        const auto readable = [&] {
            QFile::remove(partial);
            return QFile::copy(m_recorder->parts().first(), partial)
                && test::VideoClips::duration(partial).value_or(0) > 0.5;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readable(), 10000);

        QElapsedTimer paused;
        paused.start();
        test::runTask(m_recorder->pause());
        QTest::qWait(1500);
        test::runTask(m_recorder->resume());
        // Covers the pause and resume calls as well as the 1.5 seconds between them.
        const double pausedFor = double(paused.elapsed()) / 1000;
        QTest::qWait(2000);
        const QString movie = stop();
        const double recorded = double(wall.elapsed()) / 1000 - pausedFor;
        QVERIFY(!movie.isEmpty());
        const QStringList tracks = test::VideoClips::tracks(movie);
        QVERIFY2(tracks.contains("h264,1920,1080,15/1"), qPrintable(tracks.join(' ')));
        QCOMPARE(std::count_if(tracks.begin(), tracks.end(), [](const QString& t) { return t.startsWith("aac"); }), 1);
        // The paused time is left out.
        const double length = test::VideoClips::duration(movie).value_or(0);
        // The waits outside the pause add up to at least 2.5 + 2 = 4.5 seconds, so 3.5 leaves a
        // second for slow starts. A movie that kept the 1.5 paused seconds would overrun the half
        // second allowed on top of the recorded time.
        QVERIFY2(length > 3.5 && length < recorded + 0.5, qPrintable(QStringLiteral("%1 of %2").arg(length).arg(recorded)));

        // The first frame lies before the pause, which comes at least 2.5 seconds in. The second
        // exists because the length was just checked to be above 3.5.
        for (const double at : {1.0, 3.5}) {
            const QImage frame = frameAt(movie, at);
            QCOMPARE(frame.size(), QSize(1920, 1080));
            // Screen and canvas are both 1920 by 1080, so frame pixels match screen positions:
            // (300, 250) lies inside the call window, and (950, 200) inside the island's area.
            QCOMPARE(hueOf(frame.pixel(300, 250)), Hue::red);
            // Our island is left out.
            QVERIFY(hueOf(frame.pixel(950, 200)) != Hue::blue);
            QCOMPARE(hueOf(frame.pixel(1500, 800)), Hue::green);
        }
    }

    void filmsTheCallWindowThenTheDisplay()
    {
        m_recorder->start(request());
        QCOMPARE(m_recorder->state(), MeetingVideoRecorder::State::recording);
        QTest::qWait(2000);
        // The switch happens in a running capture, so both sources must end up in the one movie
        // that stop() returns.
        test::runTask(m_recorder->switchSource(CaptureRequest::Display{m_displays.displays().front().id}, std::nullopt));
        QTest::qWait(2000);
        const QString movie = stop();
        QVERIFY(!movie.isEmpty());
        // The window alone, scaled to fit the canvas; then the whole display.
        const QImage window = frameAt(movie, 1.0);
        QCOMPARE(hueOf(window.pixel(960, 540)), Hue::red);
        // The 400 by 300 window grows 3.6 times to 1440 by 1080. Centred, it spans x 240 to 1680,
        // so x 250 is just inside its left edge and is red only if the window was really enlarged.
        QCOMPARE(hueOf(window.pixel(250, 540)), Hue::red);
        // The switch came after about 2 seconds, so 3.5 falls in the display's stretch.
        const QImage display = frameAt(movie, 3.5);
        QCOMPARE(hueOf(display.pixel(1500, 800)), Hue::green);
        QCOMPARE(hueOf(display.pixel(300, 250)), Hue::red);
    }

    void aClosedWindowRestartsThenSaves()
    {
        test::LogTail log;
        m_recorder->start(request());
        QTest::qWait(1500);
        // Destroys the window while it is being filmed. The test never calls stop(): the recorder
        // has to reach idle by itself, first trying one restart and then saving once the window is
        // still gone.
        m_call.reset();
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder->state(), MeetingVideoRecorder::State::idle, 20000);
        QVERIFY(log.lines().contains("recording: capture stopped (the window closed); restarting #1"));
        QVERIFY(log.lines().contains("recording: capture stopped (the window closed); saving what was recorded"));
        // The store is new for this test, so a count of one shows that the restart did not leave a
        // second recording.
        QCOMPARE(m_store->recordings().size(), 1);
    }

private:
    ScreenVideoRecorder::Services services()
    {
        ScreenVideoRecorder::Services services{*m_store, m_fixture->preferences, m_media};
        // Displays and windows are listed anew on each call, so a window closed during a capture
        // is missing from the next answer.
        services.content = [this] { return CaptureContent{m_displays.displays(), m_windows.onScreen()}; };
        services.makeStream = [] { return std::make_unique<platform::X11ScreenStream>(); };
        services.openPart = [](const platform::VideoPartWriter::Settings& settings, QString* error) {
            return platform::FfmpegPartWriter::open(settings, error);
        };
        services.filmable = true;
        services.ownPid = ownPid;
        return services;
    }

    // Asks for the call window, found by its id among the windows now on screen. If it isn't
    // listed, the source keeps the default of CaptureRequest. The display test replaces the source
    // and keeps the rest.
    CaptureRequest request()
    {
        const std::vector<platform::WindowList::Window> shown = m_windows.onScreen();
        const auto call = std::find_if(shown.begin(), shown.end(),
                                       [this](const auto& window) { return window.id == m_call->winId(); });
        CaptureRequest asked;
        if (call != shown.end())
            asked.source = CaptureRequest::Window{*call};
        asked.canvas = QSize(1920, 1080);
        asked.microphone = true;
        return asked;
    }

    // Stops the capture; the movie's path.
    QString stop()
    {
        const auto saved = test::runTask(m_recorder->stop());
        // Two layers are checked: the task may have given no value, and the value itself may hold
        // no recording. Both give an empty path, which the tests check for.
        if (!saved.value || !*saved.value)
            return {};
        return QDir(Recording::folderUrl(m_fixture->preferences)).filePath((*saved.value)->fileName);
    }

    QImage frameAt(const QString& movie, double seconds)
    {
        const QString picture = m_work.filePath(QStringLiteral("frame.png"));
        // Without this, a failed ffmpeg run would leave the previous frame to be read as the new
        // one. With it, a failure gives a null image.
        QFile::remove(picture);
        test::VideoClips::run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
                                                         QString::number(seconds), QStringLiteral("-i"), movie,
                                                         QStringLiteral("-frames:v"), QStringLiteral("1"), picture});
        return QImage(picture);
    }

    test::XServer& m_server;
    QTemporaryDir m_logs;
    QTemporaryDir m_work;
    // Members are destroyed in reverse order, so the recorder goes before the windows, the media
    // and the store it uses, and the store before its fixture.
    std::unique_ptr<test::StoreFixture> m_fixture;
    std::unique_ptr<Store> m_store;
    platform::FfmpegMediaFiles m_media;
    platform::QtDisplayList m_displays;
    platform::X11WindowList m_windows;
    std::unique_ptr<Filled> m_call;
    std::unique_ptr<Filled> m_island;
    std::unique_ptr<ScreenVideoRecorder> m_recorder;
};

int main(int argc, char** argv)
{
    // The home folder is moved to a temporary one before any application object exists, so
    // settings are looked up there and not in the user's own home. Being static, the folder
    // outlasts the whole run.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    return test::runOnPrivateDesktop<TestVideoRecorderX11, QGuiApplication>(
        argc, argv, test::DesktopOptions().withScreen(1920, 1080));
}

#include "tst_videorecorderx11.moc"
