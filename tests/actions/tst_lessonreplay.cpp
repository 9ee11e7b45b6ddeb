/*
 * Replays lessons through a LessonPlayer wired to real window-list, activation and launch
 * services, while a GuideFixture records what is spoken and presented. initTestCase prepares the
 * desktop entries and the X11 objects that the test slots share. Each test then builds its own
 * player, calls replay() and polls, since windows and focus change asynchronously. The slots
 * depend on their order: the first leaves its windows open in m_windows, and the second closes
 * them before it launches the same app.
 */
#include "actions/guides/LessonPlayer.h"
#include "platform/frontapp/X11FrontApps.h"
#include "platform/launcher/GioAppLauncher.h"
#include "platform/windows/X11WindowList.h"

#include "GuideFixture.h"
#include "PrivateDesktop.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

using namespace vimsel;
using namespace vimsel::test;
using App = platform::FrontApps::App;

namespace {

// Used as desktop entry name, window class and lesson bundleID alike, so a launch from the entry
// brings a window whose appID matches the lesson.
const QString editorID = QStringLiteral("vimsel-lesson-editor");

// Only the bundle ID varies between tests; the lesson name and app name reappear in the spoken
// sentences they compare.
Lesson lessonFor(const QString& bundleID)
{
    Lesson lesson;
    lesson.name = QStringLiteral("Export a file");
    lesson.appName = QStringLiteral("Text Editor");
    lesson.bundleID = bundleID;
    lesson.task = QStringLiteral("Export the file as PDF");
    lesson.steps = {LessonStep{LessonStep::Kind::click, "Open the menu.", {}},
                    LessonStep{LessonStep::Kind::click, "Choose Export.", {}},
                    LessonStep{LessonStep::Kind::wait, "Wait for it.", {}}};
    return lesson;
}

} // namespace

// Lesson replays against a real window manager: apps found through the
// EWMH client list, activated through _NET_ACTIVE_WINDOW and launched from
// their desktop entries.
class TestLessonReplay : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    XServer& m_server;
    // Destroying a QProcess kills its process, so a window stays open exactly as long as its entry
    // here.
    std::vector<std::unique_ptr<QProcess>> m_windows;
    std::unique_ptr<platform::X11FrontApps> m_front;
    std::unique_ptr<platform::X11WindowList> m_list;
    platform::GioAppLauncher m_launcher;

    // Starts the helper and returns it once it has printed "ready", or null if it ends or stays
    // silent for 20 s. The caller owns the window: dropping the pointer closes it.
    std::unique_ptr<QProcess> openWindow(const QString& className)
    {
        auto window = std::make_unique<QProcess>();
        window->start(vimsel::test::builtFile("LESSON_WINDOW"), {QStringLiteral("--class"), className});
        QByteArray out;
        // Output is added up because "ready" may arrive split over two reads; the 20 s start
        // afresh with each wait.
        while (!out.contains("ready") && window->waitForReadyRead(20000))
            out += window->readAllStandardOutput();
        return out.contains("ready") ? std::move(window) : nullptr;
    }

    std::optional<platform::WindowList::Window> windowOf(const QString& className)
    {
        for (const auto& window : m_list->onScreen())
            if (window.appID == className)
                return window;
        return std::nullopt;
    }

    // Asks xprop, a separate client, so the check doesn't rely on the classes under test. If xprop
    // can't run, the result is empty.
    static QString rootProperty(const QString& name)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), name});
        xprop.waitForFinished(10000);
        return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
    }

    // Ends every window of the class that a launch started.
    void closeLaunched(const QString& className)
    {
        // Each round ends one process and waits until the first match is gone or belongs to
        // another pid, so several windows of one class are closed in turn.
        while (const auto window = windowOf(className)) {
            // kill() with zero or a negative pid signals whole process groups, so such a pid is
            // skipped.
            if (window->pid > 0)
                ::kill(pid_t(window->pid), SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(!windowOf(className) || windowOf(className)->pid != window->pid, 20000);
        }
    }

    // Members are destroyed in reverse order, so the player goes before the fixture whose control
    // and lists it uses. Keep f declared first.
    struct Replay {
        GuideFixture f;
        std::unique_ptr<LessonPlayer> player;
    };

    std::unique_ptr<Replay> player()
    {
        auto replay = std::make_unique<Replay>();
        LessonPlayer::Services s;
        // Points into the heap object, so it stays valid for the lambdas when the unique_ptr is
        // handed to the caller.
        GuideFixture* f = &replay->f;
        s.speakLine = [f](const QString& text) { f->spoken << text; };
        s.launcher = &m_launcher;
        // Lists one entry per window, so an app with two windows appears twice.
        s.runningApps = [this] {
            std::vector<App> apps;
            for (const auto& window : m_list->onScreen())
                apps.push_back({window.id, window.pid, window.appID, window.ownerName});
            return apps;
        };
        s.activate = [this](App app) { return m_front->activate(app, 4.0); };
        s.frontmost = [this] { return m_front->frontmost(); };
        s.setTargetApp = [f](std::optional<App> app) { f->targetApp = app; };
        s.clock = &platform::Clock::system();
        replay->player = std::make_unique<LessonPlayer>(*replay->f.control, std::move(s));
        return replay;
    }

public:
    explicit TestLessonReplay(XServer& server) : m_server(server) {}

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("xprop").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("xprop is needed");
        // Before GIO reads the data folders for the first time; after the
        // window manager, which reads its theme from the system's.
        QVERIFY(QDir(m_data.path()).mkpath("applications"));
        // All three variables name the temporary folder, which keeps the machine's own desktop
        // entries out of the lookup; only the entries written below can be found.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", m_data.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_data.path().toUtf8());
        // The file is closed when the lambda returns, so the whole entry is on disk before a
        // launch reads it.
        auto entry = [this](const QString& id, const QString& className) {
            QFile file(m_data.filePath("applications/" + id + ".desktop"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=" + QFile::encodeName(vimsel::test::builtFile("LESSON_WINDOW"))
                       + " --class " + className.toUtf8() + "\n");
        };
        entry(editorID, editorID);
        // Its window never carries the entry's own id.
        entry(QStringLiteral("vimsel-lesson-elsewhere"), QStringLiteral("vimsel-lesson-stray"));
        m_front = std::make_unique<platform::X11FrontApps>(m_server.display());
        m_list = std::make_unique<platform::X11WindowList>(m_server.display());
    }

    // Matters when the first test runs alone; otherwise aStoppedAppIsLaunched has already emptied
    // the list.
    void cleanupTestCase() { m_windows.clear(); }

    void aRunningAppBehindAnotherIsActivated()
    {
        auto editor = openWindow(editorID);
        QVERIFY(editor);
        auto cover = openWindow(QStringLiteral("vimsel-lesson-cover"));
        QVERIFY(cover);
        // The cover has to be in front first, or the check of the active window below could pass
        // without any activation.
        QTRY_VERIFY_WITH_TIMEOUT(m_front->frontmost() && m_front->frontmost()->appID == "vimsel-lesson-cover", 20000);
        const auto editorWindow = windowOf(editorID);
        QVERIFY(editorWindow);

        auto replay = player();
        // What the guide loop sees in front once the replay brought the editor forward.
        replay->f.front = App{editorWindow->id, editorWindow->pid, editorID, editorID};
        // Index 5 lies past the three steps, so the replay starts at the last one: index 2, spoken
        // as step 3.
        replay->player->replay(lessonFor(editorID), 5);
        QTRY_VERIFY_WITH_TIMEOUT(!replay->f.spoken.isEmpty(), 20000);
        QCOMPARE(replay->f.spoken[0], QStringLiteral("Let's pick up \u2068Export a file\u2069 at step 3."));
        // xprop prints the window as lower-case hex without padding, so id 4194305 is compared as
        // 0x400001.
        QVERIFY(rootProperty("_NET_ACTIVE_WINDOW").endsWith(QStringLiteral("0x%1").arg(editorWindow->id, 0, 16)));
        QCOMPARE(replay->f.targetApp->appID, editorID);
        // The guide loop presents step 3 (index 2).
        QTRY_COMPARE_WITH_TIMEOUT(replay->f.guide()->presented.size(), 1, 20000);
        QCOMPARE(replay->f.guide()->presented[0].text, QStringLiteral("Wait for it."));
        m_windows.push_back(std::move(editor));
        m_windows.push_back(std::move(cover));
    }

    void aStoppedAppIsLaunched()
    {
        // Closes the editor left by the previous test. Its window must be gone from the list
        // before the replay, which would otherwise find a running app and launch nothing.
        m_windows.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!windowOf(editorID), 20000);
        auto replay = player();
        replay->player->replay(lessonFor(editorID), 0);
        // Launched from its desktop entry: its window comes.
        QTRY_VERIFY_WITH_TIMEOUT(windowOf(editorID), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!replay->f.spoken.isEmpty(), 20000);
        // In front within the 4 s it is given, or asked for.
        QVERIFY2(replay->f.spoken[0] == QStringLiteral("Let's do \u2068Export a file\u2069.")
                     || replay->f.spoken[0]
                         == QStringLiteral("Open \u2068Text Editor\u2069, then ask me to replay \u2068Export a file\u2069 again."),
                 qPrintable(replay->f.spoken[0]));
        // The launched process belongs to no QProcess here, so it has to be ended through its
        // window's pid.
        closeLaunched(editorID);
    }

    void aMissingEntryOnlySaysSo()
    {
        auto replay = player();
        replay->player->replay(lessonFor(QStringLiteral("vimsel-lesson-missing")), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!replay->f.spoken.isEmpty(), 20000);
        QCOMPARE(replay->f.spoken, QStringList{"\u2068Text Editor\u2069 isn't installed on this computer."});
        QVERIFY(replay->f.guides.isEmpty());
    }

    // The entry exists and its launch succeeds, but the window carries the class
    // vimsel-lesson-stray, so the lesson's app never comes to the front. The user is asked to open
    // it, and no guide starts.
    void anAppNeverInFront()
    {
        auto replay = player();
        replay->player->replay(lessonFor(QStringLiteral("vimsel-lesson-elsewhere")), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!replay->f.spoken.isEmpty(), 30000);
        QCOMPARE(replay->f.spoken,
                 QStringList{"Open \u2068Text Editor\u2069, then ask me to replay \u2068Export a file\u2069 again."});
        QVERIFY(replay->f.guides.isEmpty());
        // Goes by the window's class, since the entry's id matches no window.
        closeLaunched(QStringLiteral("vimsel-lesson-stray"));
    }
};

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestLessonReplay, QCoreApplication>(argc, argv, DesktopOptions().withScreen(640, 480));
}

#include "tst_lessonreplay.moc"
