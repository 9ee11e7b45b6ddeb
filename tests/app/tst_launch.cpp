/*
 * Starts the built application as a child process under a temporary home and judges it from
 * outside: by its log, the files it leaves, its X windows, its memory map, a system call trace and
 * its exit code. Most tests build an environment, start the app, poll for a log line or a file,
 * and end it with SIGTERM, which has to lead to exit code 0. The first tests share one data folder
 * and one growing log, and some count launch lines in it, so the order in which they are declared
 * matters. Tests that need a state of their own redirect the data and config folders, while the
 * home folder stays common to them all.
 */
#include "CalendarEvents.h"
#include "CalendarServiceHome.h"
#include "Prerequisite.h"
#include "TestPaths.h"
#include "VideoClips.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <signal.h>
#include <sys/stat.h>

namespace {

// XCB hands out replies allocated with malloc, which the caller has to free. The deleter is a
// function pointer, so it must be passed whenever a Reply is constructed.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The first image size of _NET_WM_ICON on each shown top-level window of
// the process: what the desktop shows for the window.
QList<QSize> windowIcons(qint64 pid)
{
    // An empty list means that no shown window of the process was found or that the X server could
    // not be reached. A window that has no icon adds an invalid QSize, so that callers can tell it
    // from having no window at all.
    QList<QSize> icons;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // The 0 asks the server to create an atom it does not know yet, so only a failed request ends
    // in XCB_ATOM_NONE.
    const auto atom = [connection](const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    // `count` is in units of 32 bits, while the reply gives its length in bytes; hence the
    // division by 4 below.
    const auto cardinals = [connection](xcb_window_t window, xcb_atom_t property, uint32_t count) {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, count),
                                   nullptr),
            &std::free);
        QList<uint32_t> values;
        // A property that is not set comes back with format 0 and leaves the list empty.
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
                values << data[i];
        }
        return values;
    };
    // xcb_connect() returns an object even when it fails, so the error has to be asked for, and
    // the disconnect below is due in both cases.
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        const xcb_atom_t iconAtom = atom("_NET_WM_ICON");
        // Only direct children of the root are looked at. A window manager that wraps windows in
        // frames of its own would hide the app's windows from this search.
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr),
                                           &std::free);
        const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree.get()); ++i) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr),
                &std::free);
            // A window can vanish between the tree query and this request; its reply is then null
            // and it is skipped.
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            // The whole list is compared, so a window that names no process gives an empty list
            // and never matches.
            if (cardinals(children[i], pidAtom, 1) != QList<uint32_t>{uint32_t(pid)})
                continue;
            // The property starts with the width and height of its first image, so two values are
            // enough and the pixels are not fetched.
            const QList<uint32_t> icon = cardinals(children[i], iconAtom, 2);
            icons << (icon.size() == 2 ? QSize(int(icon[0]), int(icon[1])) : QSize());
        }
    }
    xcb_disconnect(connection);
    return icons;
}

} // namespace

// The real application under a real X server: one instance per user, links
// from a second launch, and the quit path on SIGTERM.
class TestLaunch : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

    QString path(const QString& name) const { return m_root.filePath(name); }

    // Tests with a state of their own overwrite VIMSEL_DATA_DIR and VIMSEL_CONFIG_DIR in the copy
    // they get. HOME and XDG_DATA_HOME stay common, so the Videos/Vimsel folder and the Trash are
    // shared by all tests.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), path(QStringLiteral("data")));
        // Beside other runs of the program: a free port.
        env.insert(QStringLiteral("VIMSEL_LIBRARY_PORT"), QStringLiteral("0"));
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_root.path());
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // No keyring or session bus of the user's is reached.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + path(QStringLiteral("nobus")));
        return env;
    }

    // Holds the lines of every launch on the shared data folder so far. A text that an earlier
    // launch also logged has to be counted, since contains() would find the old line at once.
    QString log() const
    {
        QFile file(path(QStringLiteral("data/diagnostics.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Returns once the process exists, not when the app is ready; callers poll for a log line or a
    // file. A failed check here ends this helper, not the test that called it.
    void start(QProcess& app)
    {
        app.setProcessEnvironment(environment());
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
        QVERIFY(app.waitForStarted(10000));
    }

    // Starts the app with its standard error written to `lines`.
    static void startWritingErrors(QProcess& app, const QProcessEnvironment& env, const QString& lines)
    {
        // The error file has to be set before the start. Sending the output to a file rather than
        // a pipe lets a test reread all of it while the app is still running.
        app.setProcessEnvironment(env);
        app.setStandardErrorFile(lines);
        app.start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
        QVERIFY(app.waitForStarted(10000));
    }

    // A file that cannot be opened reads as empty, so callers can poll before it exists.
    static QByteArray contents(const QString& file)
    {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

    // Runs a second process to its end and returns its exit code, -1 when it had not ended after
    // 20 s, or -2 when it crashed. A launch that kept running beside the first instead of handing
    // over would show up as -1.
    static int launchAgain(const QProcessEnvironment& env, const QStringList& arguments)
    {
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(vimsel::test::builtFile("VIMSEL_BINARY"), arguments);
        if (!second.waitForFinished(20000)) {
            second.kill();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
    }

    // The app has to catch the signal and leave by itself: a process that SIGTERM simply ended
    // would be reported as a crash exit and fail the second check.
    static void quit(QProcess& app)
    {
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

private Q_SLOTS:
    // The settings mark the shared data folder as that of a returning user, so launches on it show
    // no welcome.
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            VIMSEL_MISSING_PREREQUISITE("needs an X server (run under scripts/with-own-display)");
        QVERIFY(QDir().mkpath(path(QStringLiteral("run"))));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("run")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkpath(path(QStringLiteral("data"))));
        QFile settings(path(QStringLiteral("data/settings.json")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"hasCompletedOnboarding": true})");
    }

    // Follows one run from launch to quit and then a second run on the same data. It has to come
    // first among the tests on the shared log, because it expects exactly two launches there.
    void linkFromSecondLaunchThenCleanQuit()
    {
        QProcess app;
        start(app);
        // Waits for either outcome of the tap and then asks for the good one, so that a failed tap
        // is reported at once and not after 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("hotkey tap")), 20000);
        // The composed app watches keys on the X server it runs on.
        QVERIFY(log().contains(QStringLiteral("hotkey tap started")));
        // The running marker is written on the store's writer.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("data/running"))), 20000);
        QVERIFY(QFile::exists(path(QStringLiteral("run/vimsel/instance"))));
        // The sketch runner is found beside the program.
        QVERIFY(QFileInfo(QFileInfo(vimsel::test::builtFile("VIMSEL_BINARY")).absolutePath()
                          + QStringLiteral("/../libexec/vimsel/vimsel-sketch-runner"))
                    .isExecutable());
        QVERIFY(!log().contains(QStringLiteral("sketch runner is missing")));
        // Without a tray the home window shows, with the mark as its icon.
        QTRY_VERIFY_WITH_TIMEOUT(!windowIcons(app.processId()).isEmpty(), 10000);
        // A window without an icon has the width -1 here and fails the first condition.
        for (const QSize& icon : windowIcons(app.processId()))
            QVERIFY2(icon.width() >= 16 && icon.width() == icon.height(), qPrintable(QString::number(icon.width())));
        // The desktop entry and the icons are written once the first window drew.
        QFile entry(path(QStringLiteral("share/applications/vimsel.desktop")));
        // exists() asks the file system again on every try, although the QFile was made before the
        // entry was written.
        QTRY_VERIFY_WITH_TIMEOUT(entry.exists(), 60000);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray entryText = entry.readAll();
        // A plain path, so that launchers reading Exec by hand run it.
        QVERIFY2(entryText.contains("\nExec=" + QFile::encodeName(vimsel::test::builtFile("VIMSEL_BINARY")) + " %u\n"), entryText.constData());
        QVERIFY(entryText.contains("\nIcon=vimsel\n"));
        // The icons are drawn and written on a worker after the launch.
        for (const char* icon : {"scalable/apps/vimsel.svg", "256x256/apps/vimsel.png",
                                 "symbolic/apps/vimsel-ready-symbolic.svg"})
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("share/icons/hicolor/")) + QLatin1String(icon)),
                                      icon, 60000);

        // No meeting with this id is in the data folder. What is tested is that the link reaches
        // the running instance, not that a meeting opens.
        const QString link = QStringLiteral("vimsel://meetings/6F9619FF-8B86-D011-B42D-00C04FC964FF");
        QCOMPARE(launchAgain(environment(), {link}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("links: opening a meeting link")), 10000);
        // A malformed link is refused with one line and nothing else.
        QCOMPARE(launchAgain(environment(), {QStringLiteral("vimsel://settings?x=1")}), 0);
        // The second process ended with 0 for this link too: it only passes the link on, and the
        // running instance decides what to do with it.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("links: ignored a link (unknown host)")), 10000);
        // The log may say what was done with a link but must not repeat the link's text, so the
        // scheme may appear nowhere in it.
        QVERIFY(!log().contains(QStringLiteral("vimsel://")));
        QCOMPARE(app.state(), QProcess::Running);

        quit(app);
        // The marker exists while the app runs and goes with a clean quit. Its absence here is
        // what lets the next launch below stay silent about the previous run.
        QVERIFY(!QFile::exists(path(QStringLiteral("data/running"))));
        QVERIFY(QFile::exists(path(QStringLiteral("data/settings.json"))));
        QVERIFY(!log().contains(QStringLiteral("didn't quit cleanly")));

        // The next launch finds the clean exit: no unclean-exit line, no card due.
        QProcess next;
        start(next);
        // Both runs write to the same log, so the second launch is recognised by the count and not
        // by the text.
        QTRY_VERIFY_WITH_TIMEOUT(log().count(QStringLiteral("launch: started")) == 2, 20000);
        // Either outcome of the second tap will do. The wait makes sure that this launch has got
        // that far before the log is searched for the unclean-exit line.
        QTRY_VERIFY_WITH_TIMEOUT(log().count(QStringLiteral("hotkey tap failed")) +
                                         log().count(QStringLiteral("hotkey tap started")) ==
                                     2,
                                 20000);
        QVERIFY(!log().contains(QStringLiteral("didn't quit cleanly")));
        quit(next);
    }

    // Continues the log of linkFromSecondLaunchThenCleanQuit(), which leaves two launch lines;
    // this run adds the third. Run without that test, the count would never reach 3 and the wait
    // would time out.
    void killedRunIsNoticed()
    {
        QProcess app;
        start(app);
        QTRY_VERIFY_WITH_TIMEOUT(log().count(QStringLiteral("launch: started")) == 3, 20000);
        // The kill has to wait for the marker, because the marker left behind is the trace of a
        // run that did not end cleanly.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("data/running"))), 20000);
        app.kill();
        QVERIFY(app.waitForFinished(10000));
        QProcess next;
        start(next);
        // A plain contains() is enough: the earlier test has made sure that the shared log had no
        // such line.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("launch: the previous run didn't quit cleanly")), 20000);
        quit(next);
    }

    // A capture cut short by a crash is in the library after the next
    // launch, and its folder is gone.
    void interruptedCaptureIsRecovered()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ffmpeg is not installed");
        // Lays out a capture folder by hand as a crash would leave it: a manifest and numbered
        // parts of 2 s and 3 s, with no finished movie.
        const QString capture = path(QStringLiteral("Videos/Vimsel/.inprogress/0F6A8C1E-2B3D-4E5F-8071-92A3B4C5D6E7"));
        QVERIFY(QDir().mkpath(capture));
        QFile manifest(capture + QStringLiteral("/manifest.json"));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        manifest.write(R"({"kind":"meeting","title":"Weekly sync","startedAt":788918400})");
        // Closing writes the buffered text out; the app started below would otherwise find an
        // empty manifest.
        manifest.close();
        QVERIFY(vimsel::test::VideoClips::make(capture + QStringLiteral("/part-0001.mp4"), 2));
        QVERIFY(vimsel::test::VideoClips::make(capture + QStringLiteral("/part-0002.mp4"), 3));

        QProcess app;
        start(app);
        // Two parts count as one video, since they belong to one capture and are joined.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("recovered meeting=false videos=1")), 30000);
        // Rereads the stored list on each call, because the app changes it more than once: first
        // the recovered recording, then its transcript.
        const auto stored = [this] {
            QFile file(path(QStringLiteral("data/recordings.json")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(stored().contains("Weekly sync (recovered)"), 20000);
        // Its meeting was never stored: the movie gets a transcript of its own.
        QTRY_VERIFY_WITH_TIMEOUT(stored().contains("\"segments\""), 60000);
        QVERIFY(!QFileInfo::exists(capture));
        const QStringList movies = QDir(path(QStringLiteral("Videos/Vimsel")))
                                       .entryList({QStringLiteral("*Meeting (recovered).mp4")}, QDir::Files);
        QCOMPARE(movies.size(), 1);
        // The parts last 2 s and 3 s, so a movie of about 5 s shows that both are in it. The
        // tolerance of 0.2 s leaves room for joining at frame boundaries.
        const auto length = vimsel::test::VideoClips::duration(path(QStringLiteral("Videos/Vimsel/")) + movies.first());
        QVERIFY(length && std::abs(*length - 5) < 0.2);
        quit(app);
    }

    // A first run shows the welcome window; quit before it is finished (a
    // new user cannot finish it before signing in), the next launch shows
    // it again.
    void welcomeShowsUntilFinished()
    {
        // The folder "first" has no settings file, which is what makes this a first run. Both
        // launches use it, so the second sees whatever the first one stored.
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), path(QStringLiteral("first/data")));
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(QStringLiteral("first/config")));
        // log() reads the shared data folder, so this test needs a reader for its own.
        const auto firstLog = [this] {
            QFile file(path(QStringLiteral("first/data/diagnostics.log")));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
        QVERIFY(app.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(firstLog().contains(QStringLiteral("welcome: window shown")), 20000);
        // The media and text recognition libraries load when first used,
        // not with the launch.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
        // The map lists every library loaded into the process at this moment. It is read after the
        // welcome is shown and before the quit, as the file vanishes with the process.
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("libavformat.so") && !mapped.contains("libavcodec.so"), "media libraries loaded");
        QVERIFY2(!mapped.contains("libtesseract.so"), "text recognition loaded");
        quit(app);

        QProcess next;
        next.setProcessEnvironment(env);
        next.setProcessChannelMode(QProcess::ForwardedChannels);
        next.start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
        QVERIFY(next.waitForStarted(10000));
        // Two lines in one log prove that the second launch showed the window again.
        QTRY_VERIFY_WITH_TIMEOUT(firstLog().count(QStringLiteral("welcome: window shown")) == 2, 20000);
        QVERIFY(!firstLog().contains(QStringLiteral("welcome: finished")));
        quit(next);
    }

    // The welcome draws its first frame before any of Qt Quick Controls'
    // modules is loaded: its tool tip loads them when first wanted.
    void theWelcomesFirstFrameLoadsNoControls()
    {
        // Has the dynamic loader report each library on standard error, where the app also writes
        // its launch steps. The position of a library's line relative to the first frame then
        // tells when it was loaded.
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), path(QStringLiteral("bare/data")));
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(QStringLiteral("bare/config")));
        // The loader's and the launch steps' lines, in the order they came.
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        env.insert(QStringLiteral("VIMSEL_LAUNCH_STEPS"), QStringLiteral("1"));
        const QString lines = path(QStringLiteral("bare/stderr"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("bare"))));
        QProcess app;
        startWritingErrors(app, env, lines);
        const auto read = [&lines] { return contents(lines); };
        QTRY_VERIFY_WITH_TIMEOUT(read().contains("launch step first frame"), 20000);
        const QByteArray all = read();
        // Only what came before the first frame is searched; loading the same modules later is
        // allowed.
        const QByteArray drawn = all.left(all.indexOf("launch step first frame"));
        // The loader writes such a line when it initialises a library, so a hit means that it was
        // really loaded. A path such as /usr/lib/qml/QtQuick/Controls/libplugin.so would match,
        // one directly below QtQuick would not.
        static const QRegularExpression controls(QStringLiteral("calling init: \\S*/qml/QtQuick/(Controls|Templates)/\\S*"));
        const QRegularExpressionMatch loaded = controls.match(QString::fromUtf8(drawn));
        QVERIFY2(!loaded.hasMatch(), qPrintable(loaded.captured()));
        quit(app);
    }

    // A new user's welcome begins loading before the areas are built, on the
    // QML loader's thread; a returning user's launch, which shows no
    // welcome, loads none of it.
    void theWelcomeLoadsWhileTheAreasAreBuilt_data()
    {
        // The second row names the shared data folder, whose settings say that onboarding is done;
        // "ahead" does not exist until the app creates it.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("newUser");
        QTest::newRow("new user") << QStringLiteral("ahead") << true;
        QTest::newRow("returning user") << QStringLiteral("data") << false;
    }
    void theWelcomeLoadsWhileTheAreasAreBuilt()
    {
        QFETCH(QString, folder);
        QFETCH(bool, newUser);
        QProcessEnvironment env = environment();
        // A returning user keeps the folders that environment() already set, so nothing is
        // redirected in that row.
        if (newUser) {
            env.insert(QStringLiteral("VIMSEL_DATA_DIR"), path(folder + QStringLiteral("/data")));
            env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(folder + QStringLiteral("/config")));
        }
        env.insert(QStringLiteral("VIMSEL_LAUNCH_STEPS"), QStringLiteral("1"));
        // Each row writes to a file of its own, so the steps of one launch are never searched for
        // those of the other.
        const QString lines = path(QStringLiteral("steps-") + folder);
        QProcess app;
        startWritingErrors(app, env, lines);
        const auto read = [&lines] { return contents(lines); };
        // By this step the composition is over, so a missing loading line can be trusted to mean
        // that the welcome was not loaded ahead.
        QTRY_VERIFY_WITH_TIMEOUT(read().contains("launch step first window made"), 20000);
        const QByteArray all = read();
        const qsizetype loading = all.indexOf("launch step welcome loading");
        if (newUser) {
            QVERIFY2(loading >= 0, all.constData());
            // If the composition step is missing, indexOf() gives -1 and this check fails too, as
            // `loading` is at least 0 here.
            QVERIFY2(loading < all.indexOf("launch step composition"), all.constData());
        } else {
            QVERIFY2(loading < 0, all.constData());
        }
        quit(app);
    }

    // A new user's launch writes its first files (settings, preferences,
    // the helpers' files and folders, the agent's config, the recordings
    // folder's mark, the running marker), none synced on the GUI thread
    // before the welcome's first frame, and each is on disk after.
    void aNewUsersFirstFilesAreSyncedOffTheGuiThread()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("needs strace (scripts/install-deps)");
        // Runs the app under strace with both writing to one file. The sync calls found before the
        // first-frame line are then assigned to threads by the process ids in the trace.
        QProcessEnvironment env = environment();
        const QString data = path(QStringLiteral("synced/data"));
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), data);
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(QStringLiteral("synced/config")));
        env.insert(QStringLiteral("VIMSEL_LAUNCH_STEPS"), QStringLiteral("1"));
        // The trace's lines and the launch steps', in the order they came.
        const QString lines = path(QStringLiteral("synced/stderr"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("synced"))));
        QProcess tracer;
        tracer.setProcessEnvironment(env);
        tracer.setStandardErrorFile(lines);
        // -f follows the app's threads and children and prefixes their lines with a pid, -y prints
        // the path behind each descriptor, and signal=none keeps signal lines out. Tracing just
        // the two sync calls keeps the app fast enough for the waits below.
        tracer.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-e"),
                                                QStringLiteral("trace=fsync,fdatasync"), QStringLiteral("-e"),
                                                QStringLiteral("signal=none"), vimsel::test::builtFile("VIMSEL_BINARY")});
        QVERIFY(tracer.waitForStarted(10000));
        const auto read = [&lines] { return QString::fromUtf8(contents(lines)); };
        QTRY_VERIFY_WITH_TIMEOUT(read().contains(QLatin1String("launch step first frame")), 30000);
        // The app is the tracer's one child; its GUI thread's id is its pid.
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(tracer.processId()));
        // The kernel lists the child pids separated by spaces, so "4242 " becomes "4242".
        QVERIFY(children.open(QIODevice::ReadOnly));
        const QString app = QString::fromLatin1(children.readAll()).trimmed().section(u' ', 0, 0);
        QVERIFY(!app.isEmpty());
        // A tracer ended on a failure would leave the app running untraced.
        const auto stop = qScopeGuard([&] {
            // After the normal end of the test the tracer is no longer running and nothing is
            // killed, so a pid that may since have been reused is not touched.
            if (tracer.state() != QProcess::NotRunning) {
                ::kill(pid_t(app.toLongLong()), SIGKILL);
                tracer.waitForFinished(10000);
            }
        });
        const QString all = read();
        // Matches "[pid  4242] fsync(7</path>) = 0" with 4242 captured, and "fdatasync(7</path>) =
        // 0" with nothing captured.
        static const QRegularExpression sync(QStringLiteral("^(?:\\[pid +(\\d+)\\] )?f(?:data)?sync\\(.*$"),
                                             QRegularExpression::MultilineOption);
        QStringList onGuiThread;
        for (auto it = sync.globalMatch(all.left(all.indexOf(QLatin1String("launch step first frame"))));
             it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // strace leaves the prefix out while it follows a single thread, and that one is the
            // app's first, its GUI thread. A line without a pid therefore counts against it.
            if (match.captured(1).isEmpty() || match.captured(1) == app)
                onGuiThread << match.captured();
        }
        QVERIFY2(onGuiThread.isEmpty(), qPrintable(onGuiThread.join(u'\n')));
        // The signal goes to the app, not to strace. strace ends with the exit code of the program
        // it ran, so the 0 expected below is the app's own.
        QVERIFY(::kill(pid_t(app.toLongLong()), SIGTERM) == 0);
        QVERIFY(tracer.waitForFinished(30000));
        QCOMPARE(tracer.exitCode(), 0);
        // From here on the files themselves are checked: skipping the syncs altogether would
        // satisfy the trace, but the files still have to exist.
        const QDir helpers(data + QStringLiteral("/helpers"));
        QVERIFY(helpers.exists(QStringLiteral("helpers.json")));
        const QStringList folders = helpers.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 3);
        // The folder names are not fixed here, only that there are three and that each has its own
        // MEMORY.md.
        for (const QString& folder : folders)
            QVERIFY2(helpers.exists(folder + QStringLiteral("/MEMORY.md")), qPrintable(folder));
        QVERIFY(QFileInfo(data + QStringLiteral("/codex-home/config.toml")).isFile());
        QVERIFY(QFileInfo(path(QStringLiteral("Videos/Vimsel/.vimsel-recordings"))).isFile());
        QVERIFY(QFileInfo(data + QStringLiteral("/settings.json")).isFile());
        // A clean quit takes the running marker away.
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/running")));
    }

    // Video retention at launch, with no click, over a tampered record whose
    // name leads out of the library to ~/Documents: the library's old video
    // goes to the Trash, nothing outside the library does.
    void retentionAtLaunchReachesOnlyTheLibrary()
    {
        // Both records are ten days old and the settings keep videos for one day, so both are due.
        // They differ in the file name: "old.mp4" lies in the library, while "../../Documents"
        // leads from Videos/Vimsel to the Documents folder of the test's home.
        QProcessEnvironment env = environment();
        const QString data = path(QStringLiteral("retention/data"));
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), data);
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(QStringLiteral("retention/config")));
        const QString library = path(QStringLiteral("Videos/Vimsel"));
        QVERIFY(QDir().mkpath(library) && QDir().mkpath(path(QStringLiteral("Documents"))) && QDir().mkpath(data));
        const auto write = [](const QString& file, const QByteArray& bytes) {
            QFile out(file);
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        };
        QVERIFY(write(library + QStringLiteral("/old.mp4"), "old"));
        QVERIFY(write(path(QStringLiteral("Documents/report.txt")), "report"));
        QVERIFY(write(data + QStringLiteral("/settings.json"), R"({"hasCompletedOnboarding": true, "videoRetentionDays": 1})"));
        // Stored dates count seconds from the start of 2001 in UTC, not from 1970. Ten days are
        // 864000 s, well past the limit of one day.
        const qint64 tenDaysAgo = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())
                                      .secsTo(QDateTime::currentDateTimeUtc()) - 10 * 86400;
        const QByteArray date = QByteArray::number(tenDaysAgo);
        QVERIFY(write(data + QStringLiteral("/recordings.json"),
                      R"([{"id":"5B1C6A8E-0D2F-4B3A-9C4D-1E2F3A4B5C6D","kind":"screen","title":"Old","date":)" + date
                          + R"(,"duration":10,"fileName":"old.mp4"},)"
                          R"({"id":"7D3E8C0A-2F4B-4D5C-8E6F-3A4B5C6D7E8F","kind":"screen","title":"Tampered","date":)"
                          + date + R"(,"duration":10,"fileName":"../../Documents"}])"));
        // Rereads the file on every call, since the app rewrites it while the test is polling.
        const auto stored = [&data] {
            QFile file(data + QStringLiteral("/recordings.json"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };

        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
        QVERIFY(app.waitForStarted(10000));
        // The Trash lies under XDG_DATA_HOME, which environment() points at "share". The move is
        // awaited first and the record's mark second; the app is stopped only after both.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path(QStringLiteral("share/Trash/files/old.mp4"))), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(stored().contains("\"videoRemoved\":true"), 20000);
        quit(app);
        QVERIFY(!QFileInfo::exists(library + QStringLiteral("/old.mp4")));
        // The exact listing matters: had the second record been followed, Documents would be here
        // as another entry.
        QCOMPARE(QDir(path(QStringLiteral("share/Trash/files"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("old.mp4")});
        QVERIFY(QFileInfo(path(QStringLiteral("Documents/report.txt"))).isFile());
        QVERIFY(QFileInfo(library).isDir());
        // The tampered record stays listed, its video not counted as removed.
        QCOMPARE(stored().count("\"videoRemoved\":true"), 1);
        // The record with the outside path has to survive as it was written; dropping it would
        // also have kept the count above at 1.
        QVERIFY(stored().contains("../../Documents"));
    }

    // FIFOs in place of the stored files and of the log neither hang the
    // launch nor the quit.
    void fifosDoNotHang()
    {
        // Opening a FIFO to read normally blocks until somebody opens it to write, and nobody does
        // here, so a launch that simply opened these names would never get further. The test
        // leaves the shared data folder without usable settings, which is why the tests after it
        // use folders of their own.
        const QStringList names{QStringLiteral("settings.json"), QStringLiteral("history.json"),
                                QStringLiteral("meetings.json"), QStringLiteral("prompt-bundle.json")};
        for (const QString& name : names) {
            // Earlier runs may have left a regular file, and mkfifo() fails on a name that exists.
            // The result is ignored because some of these files may never have been written.
            QFile::remove(path(QStringLiteral("data/") + name));
            QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("data/") + name)).constData(), 0600) == 0);
        }
        QProcess app;
        start(app);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("store: meetings.json is unreadable (a FIFO)")), 20000);
        QVERIFY(log().contains(QStringLiteral("store: settings.json is unreadable (a FIFO)")));
        // The marker shows that the launch got past the unreadable files and that the store can
        // still write.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("data/running"))), 20000);
        quit(app);

        // The log can be replaced only while no app is running. From here on log() must not be
        // called, as its open would block on the FIFO; the second run is judged by its marker and
        // its exit alone.
        QVERIFY(QFile::remove(path(QStringLiteral("data/diagnostics.log"))));
        QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("data/diagnostics.log"))).constData(), 0600) == 0);
        QProcess next;
        start(next);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("data/running"))), 20000);
        quit(next);
    }

    // The app on the private calendar service of this process, with data
    // of its own in `folder`, and `settings`; its log.
    QProcessEnvironment calendarEnvironment(const QString& folder, const QByteArray& settings) const
    {
        // Passes on the bus address that this process has at the time of the call, so the calendar
        // service must be set up first. Like logOf(), this takes a parameter, and Qt Test
        // therefore does not run it as a test although it stands among the slots.
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), path(folder + QStringLiteral("/data")));
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(folder + QStringLiteral("/config")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
        if (QDir().mkpath(path(folder + QStringLiteral("/data")))) {
            QFile file(path(folder + QStringLiteral("/data/settings.json")));
            if (file.open(QIODevice::WriteOnly))
                file.write(settings);
        }
        return env;
    }

    // Does for a folder given to calendarEnvironment() what log() does for the shared one; empty
    // until the app has written its first line.
    QString logOf(const QString& folder) const
    {
        QFile file(path(folder + QStringLiteral("/data/diagnostics.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // One event every second since 1970 in the desktop's calendar neither
    // freezes the app nor holds its quit: the countdown card and the
    // morning brief come from that calendar, a second launch is answered,
    // and SIGTERM ends the run.
    void hostileCalendarNeitherFreezesNorHoldsTheQuit()
    {
        // Has to outlive the app, which reads its calendar from this service, and so is declared
        // before the process.
        vimsel::test::CalendarServiceHome calendar;
        if (!calendar.missing().isEmpty())
            VIMSEL_MISSING_PREREQUISITE(calendar.missing().toUtf8());
        QString error;
        // Expanded from its start, the rule yields well over a billion occurrences up to today.
        // The summary carries the UTF-8 bytes of U+202E, which reverses the direction of the text
        // after it. The literal is split before "evil" because the "e" would otherwise be read as
        // part of the hexadecimal escape.
        QVERIFY2(vimsel::test::fillBuiltinCalendar(
                     {"BEGIN:VEVENT\r\nUID:every-second\r\nDTSTAMP:19700101T000000Z\r\nDTSTART:19700101T000000Z\r\n"
                      "DTEND:19700101T000001Z\r\nRRULE:FREQ=SECONDLY\r\nSUMMARY:Board \xE2\x80\xAE" "evil\r\n"
                      "END:VEVENT\r\n"},
                     error),
                 qPrintable(error));
        QProcessEnvironment env = calendarEnvironment(QStringLiteral("calendar"),
                                                      R"({"hasCompletedOnboarding": true, "useCalendar": true,
                                                          "meetingCountdown": true, "morningBrief": true})");
        // Noon where the app runs, so that the morning brief is due.
        const int utcHour = QDateTime::currentDateTimeUtc().time().hour();
        // Gives the offset from UTC that makes it noon, between -11 and 12. At 9 h UTC it is 3; at
        // 20 h the remainder is 16, more than 12, so it becomes 16 - 24 = -8.
        const int ahead = (12 - utcHour + 24) % 24 > 12 ? (12 - utcHour + 24) % 24 - 24 : (12 - utcHour + 24) % 24;
        // The Etc zones carry the opposite sign of their offset: 3 hours ahead of UTC is Etc/GMT-3
        // and 8 hours behind is Etc/GMT+8. Both examples above then read 12 h on the app's clock.
        env.insert(QStringLiteral("TZ"), QStringLiteral("Etc/GMT%1%2").arg(ahead > 0 ? "-" : "+").arg(std::abs(ahead)));
        const auto calendarLog = [this] { return logOf(QStringLiteral("calendar")); };

        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
        QVERIFY(app.waitForStarted(10000));
        // The long limits allow for a slow expansion; what is tested is that both surfaces appear
        // at all.
        QTRY_VERIFY_WITH_TIMEOUT(calendarLog().contains(QStringLiteral("countdown: shown")), 120000);
        QTRY_VERIFY_WITH_TIMEOUT(calendarLog().contains(QStringLiteral("morning brief shown")), 60000);
        // The instance still answers a second launch.
        QCOMPARE(launchAgain(env, {}), 0);
        // Does the work of quit() by hand in order to report how long the end took. The time is
        // only printed; the limit is the 20 s of the wait.
        QElapsedTimer quitting;
        quitting.start();
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(20000));
        qInfo("quit %lld ms after SIGTERM", static_cast<long long>(quitting.elapsed()));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

    // Rules that never match, walked since 1970, beside a meeting in 70 s
    // in the same calendar: the countdown shows the meeting (the only
    // event with a join link).
    void neverMatchingRulesLeaveTheMeetingOnTheCountdown()
    {
        vimsel::test::CalendarServiceHome calendar;
        if (!calendar.missing().isEmpty())
            VIMSEL_MISSING_PREREQUISITE(calendar.missing().toUtf8());
        // Builds a one-hour event on the first day of 1970 that repeats by `rule`. The uid serves
        // as the summary too, so an event that showed up by mistake would be recognisable by name.
        const auto since1970 = [](const QByteArray& uid, const QByteArray& rule) {
            return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:19700101T000000Z\r\nDTSTART:19700101T030000Z\r\n"
                "DTEND:19700101T040000Z\r\nRRULE:" + rule + "\r\nSUMMARY:" + uid + "\r\nEND:VEVENT\r\n";
        };
        QString error;
        // February has no 30th and April no 31st, so these rules never produce a date and a search
        // for the next one finds no natural end. Four frequencies are used, as each steps through
        // time at a different pace. The meeting is put beside them 70 s ahead, so that it is still
        // to come when the app has started.
        QVERIFY2(vimsel::test::fillBuiltinCalendar(
                     {since1970("minutely-30-february", "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30"),
                      since1970("secondly-31-april", "FREQ=SECONDLY;BYMONTH=4;BYMONTHDAY=31"),
                      since1970("daily-30-february", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30"),
                      since1970("monthly-31-april", "FREQ=MONTHLY;BYMONTH=4;BYMONTHDAY=31"),
                      vimsel::test::vevent("planning", QDateTime::currentDateTime().addSecs(70),
                                           "SUMMARY:Planning\r\nLOCATION:https://acme.zoom.us/j/42\r\n")},
                     error),
                 qPrintable(error));
        const QProcessEnvironment env = calendarEnvironment(
            QStringLiteral("never"), R"({"hasCompletedOnboarding": true, "useCalendar": true, "meetingCountdown": true})");
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
        QVERIFY(app.waitForStarted(10000));
        // The join link in this line identifies the meeting, so the countdown cannot have been
        // shown for one of the repeating events.
        QTRY_VERIFY_WITH_TIMEOUT(logOf(QStringLiteral("never")).contains(QStringLiteral("countdown: shown with a join link")),
                                 120000);
        // The meeting must not have won because other events were given up: no line may say that
        // something was left out while expanding.
        QVERIFY(!logOf(QStringLiteral("never")).contains(QStringLiteral("to expand; left out")));
        quit(app);
    }
};

// The test process needs no GUI application of its own; it looks at windows through a plain XCB
// connection, and only the app it starts draws.
QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
