/*
 * Checks the rules that turn running apps, window titles and the microphone state into a detected
 * call, using plain values and no desktop. A row of rules_data() feeds rules(), which scans once
 * and compares both the result and whether the microphone was asked. The other tests cover title
 * cleaning and picking call apps out of a process list. Apps and windows are tied by process id,
 * so the pids in the constants and in the window lists have to agree.
 */
#include "meetings/CallScan.h"

#include <QTest>

using namespace vimsel;

namespace {

using App = CallScan::App;
using Call = CallScan::Call;
using Clients = platform::WindowList::Clients;

const App zoom{10, "us.zoom.xos"};
const App teams{11, "com.microsoft.teams"};
const App chrome{12, "com.google.Chrome"};
const App firefox{13, "org.mozilla.firefox"};
const App slack{14, "com.tinyspeck.slackmacgap"};

// Builds a client list from pid and title pairs, with ids counting up from 101. No titles and a
// false `complete` stand for windows that could not be read, which is a different input from an
// empty but complete list.
Clients windows(std::initializer_list<std::pair<qint64, const char*>> titles, bool complete = true)
{
    Clients clients;
    quint64 id = 100;
    for (const auto& [pid, title] : titles)
        clients.clients.push_back({++id, pid, {}, QString::fromUtf8(title), false, {}, true});
    clients.complete = complete;
    return clients;
}

} // namespace

class TestCallScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<QList<App>>("apps");
        QTest::addColumn<Clients>("clients");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<CallScan::Result>("result");
        QTest::addColumn<bool>("asked"); // whether the microphone was asked
        using R = CallScan::Result;
        QTest::newRow("nothing running") << QList<App>{} << Clients{} << true << R{} << false;
        QTest::newRow("a Meet tab, microphone idle")
            << QList<App>{chrome} << windows({{12, "Meet - abc-defg-hij - Google Chrome"}}) << false
            << R{Call{chrome.bundleID, "Google Meet", "abc-defg-hij", false, true}, {}} << true;
        QTest::newRow("Firefox keeps its suffix")
            << QList<App>{firefox} << windows({{13, "Meet - Standup - Mozilla Firefox"}}) << true
            << R{Call{firefox.bundleID, "Google Meet", "Standup - Mozilla Firefox", true, true}, {}} << true;
        // The title names neither a meeting nor a call, so the active microphone alone makes the
        // call, under a generic title and with windowVisible false. The next row takes the
        // microphone away and nothing is left.
        QTest::newRow("Teams without meeting or call, microphone on")
            << QList<App>{teams} << windows({{11, "Weekly sync | Microsoft Teams"}}) << true
            << R{Call{teams.bundleID, "Microsoft Teams", "Teams call", true, false}, {}} << true;
        QTest::newRow("Teams without meeting or call, microphone idle")
            << QList<App>{teams} << windows({{11, "Weekly sync | Microsoft Teams"}}) << false << R{} << true;
        QTest::newRow("a Teams meeting window")
            << QList<App>{teams} << windows({{11, "Meeting with Ann | Microsoft Teams"}}) << false
            << R{Call{teams.bundleID, "Microsoft Teams", "Meeting with Ann", false, true}, {}} << true;
        QTest::newRow("Zoom without a meeting window")
            << QList<App>{zoom} << windows({{10, "Zoom Workplace"}}) << true
            << R{Call{zoom.bundleID, "Zoom", "Zoom meeting", true, false}, {}} << true;
        QTest::newRow("a Zoom meeting window, microphone idle")
            << QList<App>{zoom} << windows({{10, "Zoom Meeting"}}) << false
            << R{Call{zoom.bundleID, "Zoom", "Zoom Meeting", false, true}, {}} << true;
        // Slack needs a huddle window before the microphone is asked at all, unlike Zoom and
        // Teams, where the microphone can stand in for a missing window.
        QTest::newRow("Slack without a huddle") << QList<App>{slack} << windows({{14, "general"}}) << true << R{} << false;
        QTest::newRow("a Slack huddle")
            << QList<App>{slack} << windows({{14, "Huddle in #general"}}) << true
            << R{Call{slack.bundleID, "Slack", "Slack huddle", true, true}, {}} << true;
        // Chrome stands first in the list, so its call is the one reported although Zoom has a
        // meeting window too, and the microphone is asked once.
        QTest::newRow("Chrome's call wins; Zoom unread")
            << QList<App>{chrome, zoom} << windows({{12, "Meet - x - Google Chrome"}, {10, "Zoom Meeting"}}) << true
            << R{Call{chrome.bundleID, "Google Meet", "x", true, true}, {}} << true;
        // Without readable windows a browser has nothing to go on, so it is reported as
        // incomplete. Zoom in the next row still has its microphone rule, and a call found that
        // way leaves the incomplete list empty.
        QTest::newRow("unreadable windows, no call")
            << QList<App>{chrome} << windows({}, false) << false << R{std::nullopt, {chrome.bundleID}} << false;
        QTest::newRow("unreadable windows, Zoom's fallback")
            << QList<App>{zoom} << windows({}, false) << true
            << R{Call{zoom.bundleID, "Zoom", "Zoom meeting", true, false}, {}} << true;
        QTest::newRow("a browser without a call tab")
            << QList<App>{chrome, firefox} << windows({{12, "Inbox - Google Chrome"}, {13, "News - Mozilla Firefox"}})
            << true << R{} << false;
        // The title would match, but pid 99 belongs to no app in the list.
        QTest::newRow("another app's window does not count")
            << QList<App>{chrome} << windows({{99, "Meet - x - Google Chrome"}}) << true << R{} << false;
    }

    void rules()
    {
        QFETCH(QList<App>, apps);
        QFETCH(Clients, clients);
        QFETCH(bool, mic);
        QFETCH(CallScan::Result, result);
        QFETCH(bool, asked);
        // The microphone is handed over as a callback, so counting its calls shows whether the
        // scan needed it; asking twice fails as well.
        int asks = 0;
        const CallScan::Result scanned = CallScan::scan(apps, clients, [&] {
            ++asks;
            return mic;
        });
        QCOMPARE(asks, asked ? 1 : 0);
        // Has to come first: a failed QCOMPARE leaves the function, so past this line both
        // optionals hold a call or neither does, and the dereferences below are valid.
        QCOMPARE(scanned.call.has_value(), result.call.has_value());
        if (result.call) {
            QCOMPARE(scanned.call->app, result.call->app);
            QCOMPARE(scanned.call->title, result.call->title);
            QCOMPARE(scanned.call->micInUse, result.call->micInUse);
            QCOMPARE(scanned.call->windowVisible, result.call->windowVisible);
            QCOMPARE(scanned.call->bundleID, result.call->bundleID);
        }
        QCOMPARE(scanned.incomplete, result.incomplete);
    }

    void cleanTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("clean");
        QTest::newRow("Meet with an en dash") << QString("Meet \u2013 Planning \u2013 Brave") << "Planning";
        // Two suffixes go here, the browser's and the Teams one.
        QTest::newRow("Teams suffix") << "Call with Bo | Microsoft Teams - Microsoft Edge" << "Call with Bo";
        QTest::newRow("Arc") << "Review - Arc" << "Review";
        QTest::newRow("untouched") << "  Meeting room  " << "  Meeting room  ";
    }

    void cleanTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, clean);
        QCOMPARE(CallScan::cleanTitle(title), clean);
    }

    // Main processes only, in the system's order; helpers of the same app
    // and unknown programs are left out.
    void runningApps()
    {
        // An entry is pid, parent pid and name. 201 drops out because its parent 200 is chrome
        // too, while 311 stays since its parent 310 is bash.
        const std::vector<platform::ProcessList::Process> processes{
            {1, 0, "systemd"},      {200, 1, "chrome"},   {201, 200, "chrome"}, {300, 1, "zoom"},
            {310, 1, "bash"},       {311, 310, "chrome"}, {400, 1, "teams-for-linux"},
            {500, 1, "firefox-esr"}, {600, 1, "slack"},   {700, 1, "FaceTime"},
        };
        QCOMPARE(CallScan::runningCallApps(processes),
                 (QList<App>{{200, "com.google.Chrome"},
                             {300, "us.zoom.xos"},
                             {311, "com.google.Chrome"},
                             {400, "com.microsoft.teams2"},
                             {500, "org.mozilla.firefox"},
                             {600, "com.tinyspeck.slackmacgap"}}));
    }
};

QTEST_GUILESS_MAIN(TestCallScan)
#include "tst_callscan.moc"
