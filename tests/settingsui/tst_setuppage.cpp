// The Setup page on fake access answers: the required rows and their
// buttons, the re-check, the footer, the speech check's generations, the
// taskbar switch, the updates section over a fake updater and the browser
// row's connection test.

#include "StoreFixture.h"
#include "FakeAccessibilityTree.h"
#include "FakeSetupAccess.h"

#include "actions/agents/AccessibilityCalls.h"
#include "kit/StrokeSymbol.h"
#include "settingsui/SetupPageModel.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "updates/api/AppUpdater.h"
#include "kit/SignalWait.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

using namespace vimsel;

namespace {

// Ends a waiting speech check with the text it is given ("" for ready).
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Qt keeps no emitted signals, so an emission counts only while a check is already awaiting
    // it. The prepareSpeech coroutine runs up to its wait as soon as it is called, so a test may
    // emit right after it starts a check.
    void opened(const QString& failure);
};

// Each answer comes from a plain field the test sets, and nothing is downloaded or installed. The
// version text is fixed, which is why the expected headlines and status lines read 1.4 (212).
class FakeUpdater final : public AppUpdater {
public:
    bool isStarted = true;
    std::optional<QString> waiting;
    UpdateStatus current;
    QString line = QStringLiteral("Up to date");
    bool checkable = true;
    // Counts the calls that reached the updater, so a test can prove that a refused check never
    // got this far.
    int checks = 0;

    void start() override {}
    bool started() const override { return isStarted; }
    std::optional<QString> waitingVersion() const override { return waiting; }
    // Derived from current and not kept as its own field, so a test that sets
    // UpdateStatus::checking() can't leave the two answers at odds.
    bool checking() const override { return current.kind == UpdateStatus::Kind::checking; }
    bool canCheck() const override { return checkable; }
    void checkForUpdates() override { ++checks; }
    bool installNow() override { return false; }
    QString versionText() const override { return QStringLiteral("1.4 (212)"); }
    UpdateStatus status() const override { return current; }
    QString statusLine() const override { return line; }
};

// Member order matters. store and preferences refer into opened and stores, so those are built
// first. model comes after the fakes and lists its callbacks reach through this, so it is
// destroyed before them.
struct Fixture {
    test::StoreFixture stores;
    std::unique_ptr<Store> opened = stores.open();
    Store& store = *opened;
    Preferences& preferences = stores.preferences;
    test::FakeSetupAccess access;
    FakeUpdater updater;
    // One gate per speech check, in the order they started.
    std::vector<std::unique_ptr<Gate>> gates;
    // Filled by the plain callback only. With tree set, open() replaces that callback and this
    // list stays empty.
    QList<bool> busSet;
    QList<bool> regular;
    QStringList checkedLanguages;
    std::optional<QDateTime> lastPoll;
    // A fixed clock the page reads through a callback, so the connection test doesn't depend on
    // the real time.
    QDateTime now = QDateTime(QDate(2025, 5, 2), QTime(9, 0), Qt::UTC);
    std::unique_ptr<SetupPageModel> model;
    // When set, the bus is switched in it as the app does.
    platform::AccessibilityTree* tree = nullptr;

    // Set tree, and whatever the page should find as it opens, before this call: the bus callback
    // is chosen here and the first speech check starts here. The returned reference ends with the
    // model, at the next open() or at model.reset().
    SetupPageModel& open()
    {
        SetupPageModel::Inputs in;
        in.store = &store;
        in.preferences = &preferences;
        in.access = &access;
        // Finishes without suspending, so busSet is already filled when perform() returns and a
        // test can compare it at once.
        in.setAccessibilityBus = [this](bool on) -> QCoro::Task<bool> {
            busSet << on;
            co_return true;
        };
        // The pointer is copied into the callback. The switch then takes the same route through
        // AccessibilityCalls as in the app, with the fake tree at its far end.
        if (tree)
            in.setAccessibilityBus = [tree = tree](bool on) { return AccessibilityCalls::switchBus(tree, on); };
        // A lambda coroutine's captures live in the lambda object, not in the coroutine's frame.
        // Nothing after the wait touches a captured member, so a check can still end once the page
        // and its callbacks are gone.
        in.prepareSpeech = [this](QString language) -> QCoro::Task<std::optional<QString>> {
            checkedLanguages << language;
            // Added before the wait, so gates[n] belongs to check n counted from zero. The
            // unique_ptr keeps each gate at its address when the vector grows while earlier checks
            // still wait on theirs.
            gates.push_back(std::make_unique<Gate>());
            // A wait that gives no value is read as empty text. Empty text becomes nullopt, the
            // answer for ready, and other text is passed on as the reason for the failure.
            const QString failure = (co_await waitForSignal(gates.back().get(), &Gate::opened)).value_or(QString());
            co_return failure.isEmpty() ? std::nullopt : std::optional(failure);
        };
        // Names one language only. Any other id gives an empty string, which lets a test see the
        // page fall back to the id itself.
        in.languageName = [](const QString& id) { return id == "en_US" ? QStringLiteral("English (United States)") : QString(); };
        in.setRegular = [this](bool on) { regular << on; };
        in.updater = &updater;
        // Answers with a refusal and without suspending, so the result is there when
        // sendDiagnostics() returns and the test needs no wait.
        in.sendDiagnostics = []() -> QCoro::Task<UpdatesSectionModel::SendResult> {
            co_return UpdatesSectionModel::SendResult{false, QStringLiteral("Enough reports for today, thank you.")};
        };
        in.browser.lastPollAt = [this] { return lastPoll; };
        in.browser.now = [this] { return now; };
        model = std::make_unique<SetupPageModel>(std::move(in));
        return *model;
    }

    // Asks the model anew at each call, so a later call shows the state of that moment. Row 0 is
    // the microphone, 1 is accessibility and 2 is the speech model.
    QVariantMap row(int index) const { return model->requiredRows().at(index).toMap(); }
};

} // namespace

// Lets UpdateStatus travel in a QVariant, which the data table's column and QFETCH need. The macro
// specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(UpdateStatus)

class TestSetupPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The fake's flags change between reads with no notice sent, and the rows must still follow.
    // That pins the rows to the access answers at the time of reading.
    void requiredRows()
    {
        Fixture f;
        f.open();
        const QVariantMap microphone = f.row(0);
        QCOMPARE(microphone.value("status"), "Not allowed");
        QVERIFY(microphone.value("needsYou").toBool());
        QVERIFY(microphone.value("action").toString().isEmpty());
        QVERIFY(microphone.value("detail").toString().contains("sound server"));

        // No X11: nothing to turn on here.
        QVERIFY(f.row(1).value("detail").toString().contains("X11 session"));
        QVERIFY(f.row(1).value("action").toString().isEmpty());
        // The row shows no button here, but perform() can still be called by id. It has to refuse
        // by itself, so the bus callback must not run.
        f.model->perform("accessibility");
        QVERIFY(f.busSet.isEmpty());

        // Keys on and the bus still off is the one state in this test that offers "Turn on".
        f.access.keysOn = true;
        QCOMPARE(f.row(1).value("action"), "Turn on");
        QVERIFY(f.row(1).value("detail").toString().contains("restart"));
        f.model->perform("accessibility");
        QCOMPARE(f.busSet, QList<bool>{true});

        f.access.microphoneOn = f.access.busOn = true;
        QCOMPARE(f.row(0).value("status"), "Allowed");
        QCOMPARE(f.row(1).value("tone"), "mint");
        QVERIFY(!f.row(1).value("needsYou").toBool());
        // Allowed, each row keeps an icon that draws.
        for (const QVariant& row : f.model->requiredRows())
            QVERIFY2(StrokeSymbol::knows(row.toMap().value("symbol").toString()),
                     qPrintable(row.toMap().value("symbol").toString()));
    }

    // The page reads access as it opens and again at each of the desktop's
    // notices, never on a timer: an answer that changed turns the row, an
    // unchanged one draws nothing, and a page gone hears nothing more.
    // The bus may take its whole time-out to answer the switch: the page
    // asks it off the main thread and checks again once it took.
    void slowBusLeavesTheMainThreadFree()
    {
        Fixture f;
        test::FakeAccessibilityTree tree;
        tree.enabled = false;
        tree.answerAfterMainThread();
        // Has to come before open(), which picks the bus callback by looking at this pointer.
        f.tree = &tree;
        f.access.keysOn = true;
        f.open();
        // Taken after open(), so the read made at opening is left out and the one further read can
        // only be the check that follows the switch.
        const int refreshes = f.access.refreshes;
        f.model->perform("accessibility");
        // The answer comes from another thread and the page carries on from the event loop, which
        // this macro keeps running while it polls. A plain compare would run too early.
        QTRY_COMPARE_WITH_TIMEOUT(f.access.refreshes, refreshes + 1, 20000);
        QVERIFY(tree.enabled);
        QCOMPARE(tree.unanswered.load(), 0);
        QCOMPARE(tree.answered.load(), 1);
    }

    void recheckOnNoticeRedrawsOnChangeOnly()
    {
        Fixture f;
        f.access.microphoneOn = true;
        f.open();
        // Opening reads access once. The later counts build on this: one notice makes it 2, the
        // next makes it 3.
        QCOMPARE(f.access.refreshes, 1);
        QCOMPARE(f.row(0).value("status"), "Allowed");
        // Attached after the page opened, so only signals caused by notices are counted.
        QSignalSpy changed(f.model.get(), &SetupPageModel::changed);
        f.access.notice();
        QCOMPARE(f.access.refreshes, 2);
        QCOMPARE(changed.count(), 0);
        // Two answers change before a single notice, and the page must announce them with one
        // signal, not two.
        f.access.keysOn = f.access.busOn = true;
        f.access.notice();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.row(1).value("status"), "Allowed");
        f.model.reset();
        f.access.notice();
        // Still 3: the destroyed page didn't read access at the last notice.
        QCOMPARE(f.access.refreshes, 3);
    }

    void footer()
    {
        Fixture f;
        Settings settings = f.store.settings();
        // The footer belongs to unfinished onboarding, so the test stores that state before the
        // page opens.
        settings.hasCompletedOnboarding = false;
        f.store.setSettings(settings);
        f.open();
        QVERIFY(f.model->footerShown());
        QCOMPARE(f.model->footerText(),
                 "Allow the microphone and Accessibility to finish setup. This page follows as soon as it changes.");
        // finish() checks access itself. With something still missing it must leave the stored
        // flag alone.
        f.model->finish();
        QVERIFY(!f.store.settings().hasCompletedOnboarding);

        f.access.microphoneOn = true;
        QCOMPARE(f.model->footerText(), "Allow Accessibility to finish setup. This page follows as soon as it changes.");
        // The speech model is not part of it.
        f.access.keysOn = f.access.busOn = true;
        // No gate was opened, so the speech check begun at opening is still waiting, and the
        // footer calls everything on all the same.
        QCOMPARE(f.model->footerText(), "Everything Vimsel needs is on.");
        f.model->finish();
        QVERIFY(f.store.settings().hasCompletedOnboarding);
        f.access.busOn = false;
        // Once onboarding is stored as finished, losing access again doesn't bring the footer
        // back.
        QVERIFY(!f.model->footerShown());
    }

    void speechCheckKeepsTheLatestAnswer()
    {
        Fixture f;
        Settings settings = f.store.settings();
        // Stored before open(), because the check that starts with the page already asks for this
        // language.
        settings.localeID = "en_US";
        f.store.setSettings(settings);
        f.open();
        QCOMPARE(f.row(2).value("status"), "Checking");
        // "Check again" while the first check waits: only the second counts.
        f.model->checkSpeechModel();
        // Starting again doesn't stop the first check: both asked for the language and both now
        // wait, the first on gates[0] and the second on gates[1].
        QCOMPARE(f.checkedLanguages, (QStringList{"en_US", "en_US"}));
        Q_EMIT f.gates[1]->opened(QString());
        // The coroutine may carry on only when the event loop runs, so the row is polled and not
        // compared right after the signal.
        QTRY_COMPARE_WITH_TIMEOUT(f.row(2).value("status"), "Ready", 20000);
        QCOMPARE(f.row(2).value("detail"), "English (United States), on this computer.");
        Q_EMIT f.gates[0]->opened("stale");
        // That something doesn't happen can't be polled for. The wait gives the stale answer 50 ms
        // of event loop in which to overwrite the row before it is read again.
        QTest::qWait(50);
        QCOMPARE(f.row(2).value("status"), "Ready");

        f.model->perform("speech");
        QCOMPARE(f.row(2).value("status"), "Checking");
        Q_EMIT f.gates[2]->opened("No speech model for xx_YY is installed.");
        QTRY_COMPARE_WITH_TIMEOUT(f.row(2).value("status"), "Not on this computer", 20000);
        // The failure text appears word for word as the detail, while the status has its own fixed
        // wording.
        QCOMPARE(f.row(2).value("detail"), "No speech model for xx_YY is installed.");
        QCOMPARE(f.row(2).value("action"), "Check again");

        settings.localeID = "zz_QQ";
        f.store.setSettings(settings);
        f.model->checkSpeechModel();
        // gates[3] is the fourth check, after the one at opening, "Check again" and
        // perform("speech"). The index holds only because storing the new language starts no check
        // by itself.
        Q_EMIT f.gates[3]->opened(QString());
        // languageName gives nothing for this id, so the detail shows the raw id in its place.
        QTRY_COMPARE_WITH_TIMEOUT(f.row(2).value("detail"), "zz_QQ, on this computer.", 20000);

        // A check that ends after the page is gone writes nothing.
        f.model->checkSpeechModel();
        f.model.reset();
        // The fixture owns the gate, so it outlives the page and can still wake the waiting check.
        // There is nothing left to compare: the test passes if the late answer touches no
        // destroyed model.
        Q_EMIT f.gates[4]->opened(QString());
        QTest::qWait(50);
    }

    void taskbarSwitch()
    {
        Fixture f;
        f.open();
        QVERIFY(!f.model->showInTaskbar());
        f.model->setShowInTaskbar(true);
        // The switch is stored under the key "showInDock", so a search for the taskbar name won't
        // find it.
        QVERIFY(f.preferences.boolValue("showInDock"));
        f.model->setShowInTaskbar(false);
        // Exactly one call for each change and none at opening, or the list would be longer.
        QCOMPARE(f.regular, (QList<bool>{true, false}));
        // open() passes nothing for a tour or an interview, and the model reports both as
        // unavailable.
        QVERIFY(!f.model->canReplayTour());
        QVERIFY(!f.model->canRedoInterview());
    }

    // Values are matched to columns by position, so a new column needs a value at the same place
    // in each row. An empty "waiting" stands for no waiting version.
    void updates_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<UpdateStatus>("status");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("checkTitle");

        // An updater that isn't started overrides its own line: "Not started" is given and must
        // not appear.
        QTest::newRow("personal build") << false << UpdateStatus::idle() << "" << "Not started"
                                        << "Vimsel 1.4 (212) · personal build"
                                        << "Personal builds don't update themselves. Rebuild from the source folder to get changes."
                                        << "none" << "Check for updates…";
        // The percentage is cut, not rounded: 0.456 is 45.6 percent and shows as 45.
        QTest::newRow("downloading") << true << UpdateStatus::downloading("1.5", 0.456) << "" << ""
                                     << "Downloading 1.5 · 45%" << "You have 1.4 (212)." << "check" << "Check for updates…";
        QTest::newRow("no fraction") << true << UpdateStatus::downloading("1.5", std::nullopt) << "" << ""
                                     << "Downloading 1.5…" << "You have 1.4 (212)." << "check" << "Check for updates…";
        // A fraction above one is held at the top: 1.2 would be 120 percent and shows as 100.
        QTest::newRow("over one") << true << UpdateStatus::downloading("1.5", 1.2) << "" << ""
                                  << "Downloading 1.5 · 100%" << "You have 1.4 (212)." << "check" << "Check for updates…";
        QTest::newRow("waiting") << true << UpdateStatus::idle() << "1.5" << ""
                                 << "1.5 is ready" << "It installs when Vimsel quits, or now if you relaunch."
                                 << "relaunch" << "Check for updates…";
        // The two facts go to different places: the waiting version decides the headline and
        // status line, the running check decides the control.
        QTest::newRow("checking beats waiting") << true << UpdateStatus::checking() << "1.5" << ""
                                                << "1.5 is ready" << "It installs when Vimsel quits, or now if you relaunch."
                                                << "checking" << "Check for updates…";
        // The status is idle and nothing waits, so the updater's line is the only sign of the
        // failure. It is shown as it is and turns the button into "Try again".
        QTest::newRow("failed check") << true << UpdateStatus::idle() << "" << "Couldn't check: offline"
                                      << "Vimsel 1.4 (212)" << "Couldn't check: offline" << "check" << "Try again";
    }

    void updates()
    {
        QFETCH(bool, started);
        QFETCH(UpdateStatus, status);
        QFETCH(QString, waiting);
        QFETCH(QString, line);
        Fixture f;
        f.updater.isStarted = started;
        f.updater.current = status;
        // Left unset for an empty column, since an optional holding "" would count as a waiting
        // version without a name.
        if (!waiting.isEmpty())
            f.updater.waiting = waiting;
        f.updater.line = line;
        UpdatesSectionModel& section = *f.open().updates();
        QTEST(section.headline(), "headline");
        QTEST(section.statusLine(), "statusLine");
        QTEST(section.control(), "control");
        QTEST(section.checkTitle(), "checkTitle");
        QCOMPARE(section.updates(), started);
    }

    void diagnosticsAndChecks()
    {
        Fixture f;
        f.updater.checkable = false;
        UpdatesSectionModel& section = *f.open().updates();
        // check() must ask canCheck() itself and not rely on a disabled button, so the updater's
        // counter stays at zero.
        section.check();
        QCOMPARE(f.updater.checks, 0);
        QVERIFY(section.diagnostics().contains("permissions, engines, errors"));
        section.sendDiagnostics();
        // The refusal takes the place of the usual diagnostics text, and the report counts neither
        // as sent nor as still on its way.
        QCOMPARE(section.diagnostics(), "Enough reports for today, thank you.");
        QVERIFY(!section.sent());
        QVERIFY(!section.sending());

        f.updater.isStarted = false;
        QCOMPARE(UpdatesSectionModel(&f.updater, {}).diagnostics(),
                 "The last lines of Vimsel's own log. Never what you said or wrote.");
    }

    void browserConnection()
    {
        QVERIFY(!BrowserAgentRowModel::isConnected(std::nullopt, QDateTime::currentDateTimeUtc()));
        const QDateTime now(QDate(2025, 5, 2), QTime(9, 0), Qt::UTC);
        // The limit is inclusive: a poll 30 seconds old still counts as connected, one 31 seconds
        // old doesn't.
        QVERIFY(BrowserAgentRowModel::isConnected(now.addSecs(-30), now));
        QVERIFY(!BrowserAgentRowModel::isConnected(now.addSecs(-31), now));

        Fixture f;
        f.lastPoll = f.now.addSecs(-5);
        QVERIFY(f.open().browser()->connected());
    }

    void browserSetUpButtons_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("detail");
        const QString works = "The agent works in your signed-in browser, in its own tab group. It never types passwords "
                              "or card numbers.";
        QTest::newRow("none installed") << QStringList() << false << QStringList()
                                        << "Install Chromium, Chrome, Brave, Edge or Vivaldi to use the browser agent.";
        // Four browsers are installed but only the first three get a button, in the order given,
        // so Chromium is left out. The characters around each name are Unicode isolates, which
        // keep a name's writing direction from disturbing the text around it.
        QTest::newRow("the first three")
            << QStringList{"Google Chrome", "Brave", "Vivaldi", "Chromium"} << false
            << QStringList{"Set up in \u2068Google Chrome\u2069", "Set up in \u2068Brave\u2069", "Set up in \u2068Vivaldi\u2069"} << works;
        QTest::newRow("connected") << QStringList{"Chromium"} << true << QStringList() << works;
        // Being connected outweighs an empty list of browsers, so the advice to install one is not
        // shown.
        QTest::newRow("connected, none installed") << QStringList() << true << QStringList() << works;
    }
    void browserSetUpButtons()
    {
        QFETCH(QStringList, installed);
        QFETCH(bool, connected);
        QStringList started;
        BrowserAgentRowModel::Inputs in;
        const QDateTime now(QDate(2025, 5, 2), QTime(9, 0), Qt::UTC);
        in.now = [now] { return now; };
        in.lastPollAt = [&] { return connected ? std::optional(now) : std::nullopt; };
        in.installedBrowsers = [&] {
            QList<BrowserAgentRowModel::Browser> browsers;
            // The id is the name in lower case, so the two differ and the last check can tell
            // which of them setUp() passes on.
            for (const QString& name : installed)
                browsers.append({name, name.toLower()});
            return browsers;
        };
        in.setUp = [&](const QString& id) { started << id; };
        BrowserAgentRowModel row(in);
        QStringList titles;
        for (const QVariant& button : row.setUpButtons())
            titles << button.toMap().value("title").toString();
        QTEST(titles, "buttons");
        QTEST(row.detail(), "detail");
        // Rows that expect no buttons end here, as there is no id to press.
        if (!titles.isEmpty()) {
            row.setUp(row.setUpButtons().first().toMap().value("id").toString());
            QCOMPARE(started, QStringList{installed.first().toLower()});
        }
    }
};

// Runs with a QCoreApplication, which has the event loop the waits need but opens no display.
QTEST_GUILESS_MAIN(TestSetupPage)
#include "tst_setuppage.moc"
