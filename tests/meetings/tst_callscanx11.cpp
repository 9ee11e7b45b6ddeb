/*
 * Runs the call scan and the call detector against live sources: the system's process list,
 * windows on a private X server and a PulseAudio server. open() starts a small window program
 * under an app's name and records it in m_windows, ours() narrows the process list to those
 * programs, and the scan matches them with their windows and the microphone. m_windows outlives a
 * single test, so windows left open by one test are still there for the next until closeWindows()
 * runs.
 */
#include "FakeCalendar.h"
#include "FakeMeetingServices.h"
#include "Prerequisite.h"
#include "PulseClients.h"
#include "PulseFixture.h"
#include "PrivateDesktop.h"
#include "TestPaths.h"
#include "StoreFixture.h"
#include "XServer.h"

#include "meetings/CallCalendar.h"
#include "meetings/CallDetector.h"
#include "meetings/CallScan.h"
#include "platform/ChildProcess.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "platform/processes/ProcProcessList.h"
#include "platform/windows/X11WindowList.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

// Filled in through the pointer that main() passes on; the tests and open() need it set to reach
// the private display.
test::XServer* g_server = nullptr;

} // namespace

// Real windows on a private X server with a window manager, from programs
// named like conferencing apps and browsers, and a sound server whose
// microphone a recorder holds.
class TestCallScanX11 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The sound server has to be up before a test creates its audio service; the tests then
        // share this one.
        m_pulse = std::make_unique<test::PulseFixture>();
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());
        QVERIFY(m_programs.isValid());
    }

    void cleanupTestCase()
    {
        closeWindows();
        m_pulse.reset();
    }

    // The sound server hears from the scan only where a rule needs the
    // microphone: not with no call program, nor for a browser without a call.
    void asksTheSoundServerOnlyForACall()
    {
        platform::ProcProcessList processes;
        platform::X11WindowList windows(g_server->display());
        platform::PulseAudioDeviceService audio;
        test::PulseClients clients(*m_pulse);
        QVERIFY(clients.start());
        // A failed QVERIFY returns from the test early, and the guard closes the windows then too.
        auto stop = qScopeGuard([this] { closeWindows(); });

        for (int i = 0; i < 3; ++i)
            QVERIFY(!CallScan::scan(CallScan::runningCallApps(ours(processes)), windows, audio).call);
        QCOMPARE(clients.connectedSinceLast(), 0);

        QVERIFY(open("chrome", "Google-chrome", "Inbox - Google Chrome"));
        const QList<CallScan::App> browser = CallScan::runningCallApps(ours(processes));
        QCOMPARE(browser.size(), 1);
        QVERIFY(!CallScan::scan(browser, windows, audio).call);
        QCOMPARE(clients.connectedSinceLast(), 0);

        // The Chrome window is still open and adds no connection. Zoom's title names no meeting,
        // so the scan has to fall back on the microphone: one connection, and no call since
        // nothing records.
        QVERIFY(open("zoom", "zoom", "Zoom Workplace"));
        QVERIFY(!CallScan::scan(CallScan::runningCallApps(ours(processes)), windows, audio).call);
        QCOMPARE(clients.connectedSinceLast(), 1);
    }

    void findsTheCall()
    {
        platform::ProcProcessList processes;
        platform::X11WindowList windows(g_server->display());
        platform::PulseAudioDeviceService audio;
        QVERIFY(windows.available());

        QVERIFY(open("zoom", "zoom", "Zoom Workplace"));
        QVERIFY(open("teams-for-linux", "teams-for-linux", "Weekly sync | Microsoft Teams"));
        CallScan::Result idle = CallScan::scan(CallScan::runningCallApps(ours(processes)), windows, audio);
        QVERIFY(!idle.call);

        // The microphone is still idle, so Zoom and Teams yield nothing and the Meet title alone
        // makes the call.
        QVERIFY(open("chrome", "Google-chrome", "Meet - abc-defg-hij - Google Chrome"));
        const QList<CallScan::App> apps = CallScan::runningCallApps(ours(processes));
        QCOMPARE(apps.size(), 3);
        CallScan::Result meet = CallScan::scan(apps, windows, audio);
        QVERIFY(meet.call);
        QCOMPARE(meet.call->app, QStringLiteral("Google Meet"));
        QCOMPARE(meet.call->title, QStringLiteral("abc-defg-hij"));
        QVERIFY(meet.call->windowVisible);
        QVERIFY(!meet.call->micInUse);

        // A recorder on the microphone: the scan hears it in use.
        QProcess recorder;
        recorder.start(QStringLiteral("parecord"), {QStringLiteral("--raw"), QStringLiteral("/dev/null")});
        QVERIFY(recorder.waitForStarted());
        // waitForStarted() tells that the process runs, not that its stream is open, so the test
        // polls. A state that cannot be read counts as not in use.
        QTRY_VERIFY_WITH_TIMEOUT(audio.defaultSourceInUse().value_or(false), 15000);
        meet = CallScan::scan(apps, windows, audio);
        // The app is not compared: with the microphone held, Zoom and Teams report a call even
        // without a meeting window, so the one found may be theirs.
        QVERIFY(meet.call && meet.call->micInUse);
        recorder.kill();
        recorder.waitForFinished();
    }

    // The detector over the real listing, windows and sound server: a Meet
    // call's window, then a recorder opening the microphone, and the offer
    // comes; with the recorder gone and the window closed the call is over.
    void detectorOffersForARecordingCall()
    {
        // findsTheCall() leaves its three windows open, among them a Meet call that the detector
        // would otherwise find too early.
        closeWindows();
        platform::ProcProcessList processes;
        platform::X11WindowList windows(g_server->display());
        platform::PulseAudioDeviceService audio;
        test::StoreFixture data;
        std::unique_ptr<Store> store = data.open();
        Settings settings = store->settings();
        settings.autoDetectMeetings = true;
        store->setSettings(settings);
        test::FakeMeetingRecorder meetings;
        test::FakeCalendar calendar;
        CallCalendar calls(*store, calendar);
        CallDetector::Services services{*store, meetings, calls};
        // The callbacks hold references to the locals above, which are declared before the
        // detector and so are destroyed after it.
        services.runningCallApps = [this, &processes] { return CallScan::runningCallApps(ours(processes)); };
        services.scan = [&windows, &audio](const QList<CallScan::App>& apps) {
            return CallScan::scan(apps, windows, audio);
        };
        services.audio = &audio;
        CallDetector detector(std::move(services));
        auto stop = qScopeGuard([this] { closeWindows(); });

        detector.start();
        // With no program open the detector has to come to rest before the call begins. The QTRY
        // macros run the event loop between checks, so it can work meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!detector.looking(), 10000);
        QVERIFY(open("chrome", "Google-chrome", "Meet - abc-defg-hij - Google Chrome"));
        platform::ChildProcess recorder;
        recorder.setDescendants(platform::ChildProcess::Descendants::none);
        platform::ChildProcess::Program record;
        record.path = QStringLiteral("parecord");
        record.arguments = {QStringLiteral("--raw"), QStringLiteral("/dev/null")};
        QVERIFY2(recorder.start(record, platform::ChildProcess::Channels::none), qPrintable(recorder.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(detector.prompt().has_value(), 20000);
        QCOMPARE(detector.prompt()->app, QStringLiteral("Google Meet"));
        QVERIFY(detector.reportsCall());

        detector.dismissPrompt();
        closeWindows();
        recorder.kill();
        QVERIFY(recorder.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!detector.reportsCall(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!detector.looking(), 20000);
    }

private:
    // Kills them all before waiting for any, so they exit side by side. The list is cleared
    // because ours() takes its process ids from it; with no windows open this does nothing.
    void closeWindows()
    {
        for (auto& window : m_windows)
            window->kill();
        for (auto& window : m_windows)
            window->waitForFinished();
        m_windows.clear();
    }

    // The machine's processes that this test started: browsers that other
    // programs run at the same time stay out of the count.
    std::vector<platform::ProcessList::Process> ours(platform::ProcessList& processes) const
    {
        QSet<qint64> started;
        for (const auto& window : m_windows)
            started.insert(window->processId());
        std::vector<platform::ProcessList::Process> out;
        for (const platform::ProcessList::Process& process : processes.processes()) {
            if (started.contains(process.pid))
                out.push_back(process);
        }
        return out;
    }

    // Starts the window program under `name`, with a window of that class and title.
    bool open(const QString& name, const QString& windowClass, const QString& title)
    {
        const QString program = m_programs.filePath(name);
        // QFile::copy() does not overwrite, so a name used before runs the copy already there. The
        // file name matters: it becomes the process name that runningCallApps() looks up, such as
        // chrome for com.google.Chrome.
        if (!QFile::exists(program) && !QFile::copy(vimsel::test::builtFile("CALL_WINDOW"), program))
            return false;
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        auto window = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set for the child alone: the private display, and Qt's X11 plugin even where the session
        // would choose another.
        environment.insert(QStringLiteral("DISPLAY"), g_server->display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        window->setProcessEnvironment(environment);
        window->start(program, {QStringLiteral("--class"), windowClass, QStringLiteral("--title"), title});
        // The window counts as open once the program's first output contains "ready". Otherwise
        // the local QProcess is destroyed, which kills the program, and m_windows stays unchanged.
        if (!window->waitForReadyRead(30000) || !window->readAllStandardOutput().contains("ready"))
            return false;
        m_windows.push_back(std::move(window));
        return true;
    }

    // Declared before m_windows, so the directory is removed after the processes started from it
    // are gone.
    QTemporaryDir m_programs;
    std::vector<std::unique_ptr<QProcess>> m_windows;
    std::unique_ptr<test::PulseFixture> m_pulse;
};

int main(int argc, char** argv)
{
    // QCoreApplication is enough here, since the windows belong to child programs.
    return test::runOnPrivateDesktop<TestCallScanX11, QCoreApplication>(argc, argv, {}, &g_server);
}

#include "tst_callscanx11.moc"
