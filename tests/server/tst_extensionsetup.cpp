// The extension set-up walk-through over fakes: what the card shows in each
// state, where it goes beside the browser, the 1 s watch that turns it green
// once, the 3 s hide, the problem text, the guide's question; opening the
// extensions page (launch, wait for the browser's window, type the address,
// show the folder); the browsers found through their desktop entries.

#include "AwaitTask.h"
#include "FakeAppLauncher.h"
#include "FakeClock.h"
#include "FakeFileLauncher.h"
#include "FakeKeyPoster.h"
#include "FakeWindowList.h"
#include "LogTail.h"
#include "ScopedEnv.h"

#include "kit/CopyOf.h"
#include "kit/DesktopApps.h"
#include "server/setup/ExtensionCopy.h"
#include "server/setup/ExtensionSetup.h"
#include "server/setup/ExtensionSetupCard.h"
#include "server/setup/SetupCardPanel.h"
#include "server/setup/SupportedBrowsers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

using Failure = ExtensionsPageOpener::Failure;
using Window = platform::WindowList::Window;

namespace {

// Records what the setup asks of its panel, so a test can check positions and visibility without a
// real window.
class FakePanel final : public SetupCardPanel {
public:
    // The expected positions are worked out from this fixed size: a card 24 px from the right edge
    // of a 1920 px screen starts at 1920 - 340 - 24 = 1556.
    QSize size() const override { return {340, 300}; }
    // Keeps the whole history, not just the last position, so a test can show that a tick moved
    // nothing by comparing the count before and after.
    void move(QPoint topLeft) override { moves << topLeft; }
    void orderFront() override
    {
        shown = true;
        ++fronts;
    }
    void orderOut() override { shown = false; }

    QList<QPoint> moves;
    bool shown = false;
    int fronts = 0;
};

// Builds a window for the placement and opener tests. Bounds are x, y, width, height, so a right
// edge is x + width.
Window window(const QString& appID, QRect bounds, int layer = 0)
{
    Window out;
    // The same ID goes to each window made here; opensTheExtensionsPage() relies on it when it
    // sets the active window to 7.
    out.id = 7;
    out.appID = appID;
    out.bounds = bounds;
    out.layer = layer;
    return out;
}

// Keeps the lines of the extension set-up, so other parts may write to the log without breaking
// the comparisons.
QStringList extensionLines(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("extension: ")))
            out << line;
    return out;
}

// Follows the browser's display name directly, which is why it starts with a space.
const QString problemTail = QStringLiteral(
    " didn't open its Extensions page. Open chrome://extensions yourself, then drag the folder in.");

} // namespace

// The fakes' state lives in these members and the callbacks given to the setup read it when
// called. A test can therefore change a member after make() and see the effect at the next tick or
// start.
class TestExtensionSetup : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by the whole run and not reset in init(), so times in a test count from its own
    // start() and not from zero.
    FakeClock m_clock;
    std::unique_ptr<ExtensionCopy> m_copy;
    // Declared after the clock and the copy it is built on, so it is destroyed before them.
    std::unique_ptr<ExtensionSetup> m_setup;
    // Points into the panel that was handed to the setup, which owns it. Null until the setup asks
    // for a panel.
    FakePanel* m_panel = nullptr;
    int m_panelsMade = 0;
    // What the fake opener answers; empty means the page opened.
    std::optional<Failure> m_failure;
    // One "id folder" entry per call of the opener.
    QStringList m_opened;
    // When the extension last polled, as the setup gets to hear it; empty means no poll yet.
    std::optional<QDateTime> m_lastPoll;
    // Stands still while m_clock advances: ticks come from the clock, but the age of a poll is
    // measured against this value.
    QDateTime m_now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    int m_tadas = 0;
    QStringList m_asked;
    bool m_hasAssistant = true;
    // Handed out afresh at each call of its callback, so moving a window here is enough for the
    // card to follow.
    SetupCardPlacement::Desktop m_desktop;

    // Builds a new copy and a new setup over the current members. init() calls it last, after the
    // state is back to its defaults.
    void make()
    {
        // The first folder is the source, where initTestCase() puts the manifest; the second is
        // the copy that the browser is asked to load.
        m_copy = std::make_unique<ExtensionCopy>(ExtensionCopy::Folders{
            m_dir.filePath("app"), m_dir.filePath("data/ChromeExtension"), QString()});
        m_panelsMade = 0;
        // Cleared because the panel it pointed to goes away with the setup replaced below.
        m_panel = nullptr;
        m_setup = std::make_unique<ExtensionSetup>(ExtensionSetup::Services{
            *m_copy,
            [] {
                return QList<BrowserSetup::Browser>{{"Brave", "com.brave.Browser"}, {"Chromium", "chromium"}};
            },
            [this](QString id, QString folder) -> QCoro::Task<std::optional<Failure>> {
                // A coroutine that doesn't wait for anything, so it has run to its end by the time
                // start() returns and the tests can check the outcome at once. The parameters are
                // taken by value so that they belong to the coroutine.
                m_opened << id + " " + folder;
                co_return copyOf(m_failure);
            },
            [this] { return m_lastPoll; },
            [this] { return m_now; },
            [this] { ++m_tadas; },
            [this](const QString& question) {
                // Without an assistant the question goes nowhere, which the test sees as an
                // unchanged count.
                if (m_hasAssistant)
                    m_asked << question;
            },
            [this](ExtensionSetup&) {
                ++m_panelsMade;
                auto panel = std::make_unique<FakePanel>();
                // The address is noted before the ownership moves to the caller; after the return
                // m_panel just observes.
                m_panel = panel.get();
                return panel;
            },
            [this] { return m_desktop; },
            m_clock});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Done before anything else, so that the log lines of these tests go to the temporary
        // folder.
        QVERIFY(LogTail::pinFolder(m_dir.path()));
        QDir().mkpath(m_dir.filePath("app"));
        QFile manifest(m_dir.filePath("app/manifest.json"));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        // The version that the copy, the card and the log lines are expected to show.
        manifest.write(R"({"version": "1.4.0"})");
    }

    // Qt Test runs this before each test function and before each row of a data-driven one, so the
    // rows of card() don't see each other's state.
    void init()
    {
        // With the copy gone, each test's first start has to make it again. That is why "copy
        // updated" comes first in the log.
        QDir(m_dir.filePath("data")).removeRecursively();
        m_failure.reset();
        m_opened.clear();
        m_lastPoll.reset();
        m_tadas = 0;
        m_asked.clear();
        m_hasAssistant = true;
        // The windows, then each screen's full and usable area, then the pointer. The usable area
        // is 40 px shorter than the screen, and the expected positions count from 1040, not 1080.
        m_desktop = {{window("Brave-browser", QRect(100, 100, 900, 700))},
                     {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}},
                     QPoint(10, 10)};
        make();
    }

    void startsBesideTheBrowserAndTurnsGreenOnce()
    {
        // Created before start(), so that the lines start() writes count as new.
        LogTail log;
        m_setup->start("com.brave.Browser");
        // The copy is refreshed first, and is the folder offered.
        const QString folder = m_dir.filePath("data/ChromeExtension");
        QCOMPARE(m_opened, QStringList{"com.brave.Browser " + folder});
        QCOMPARE(m_setup->browserName(), "Brave");
        QCOMPARE(m_setup->folder(), folder);
        QCOMPARE(m_setup->version(), "1.4.0");
        QVERIFY(m_panel && m_panel->shown);
        // 14 px right of the window, centred on its height.
        QCOMPARE(m_panel->moves.last(), QPoint(1014, 300));
        // True because the browser is to the left of the card.
        QVERIFY(m_setup->towardLeft());
        QVERIFY(m_setup->watching());
        QCOMPARE(extensionLines(log.takeNew()), (QStringList{"extension: copy updated to 1.4.0",
                                                             "extension: setup opened for com.brave.Browser"}));

        // The card follows the window every second.
        m_desktop.windows.front().bounds.moveTo(200, 100);
        m_clock.advance(1.2);
        QCOMPARE(m_panel->moves.last(), QPoint(1114, 300));

        m_setup->markDragged();
        // There was no poll at the start, so this one counts as the new connection. m_now hasn't
        // moved, which makes it one second old.
        m_lastPoll = m_now.addSecs(-1);
        // Taken before the tick that connects: that tick must turn the card green without placing
        // it again.
        const qsizetype moves = m_panel->moves.size();
        m_clock.advance(1.0);
        QVERIFY(m_setup->connected());
        QCOMPARE(m_tadas, 1);
        QVERIFY(!m_setup->watching());
        QCOMPARE(m_panel->moves.size(), moves);
        // The clock stood at 2.2 s after the start and the watch saw the poll at its 2 s tick, so
        // the card hides at 5 s. This step reaches 4.9 s, the next one 5.1 s.
        m_clock.advance(2.7);
        QVERIFY(m_panel->shown);
        m_clock.advance(0.2);
        QVERIFY(!m_panel->shown);
        // The poll is still recent, so a watch left running would celebrate or log a second time
        // during these ten seconds.
        m_clock.advance(10);
        QCOMPARE(m_tadas, 1);
        QCOMPARE(extensionLines(log.takeNew()), QStringList{"extension: connected"});
    }

    void aRecentPollMeansAlreadyConnected()
    {
        // The limit itself still counts: 30 s old is connected, 31 s old further down is not.
        m_lastPoll = m_now.addSecs(-30);
        m_setup->start("chromium");
        QVERIFY(m_setup->alreadyConnected());
        m_clock.advance(5);
        // The poll that was there at the start isn't taken for the new browser's connection; the
        // card stays as it is and goes on watching.
        QVERIFY(!m_setup->connected());
        QVERIFY(m_setup->watching());
        QCOMPARE(m_tadas, 0);
        m_lastPoll = m_now.addSecs(-31);
        // Starting again on the same setup works the answer out anew instead of keeping the first
        // one.
        m_setup->start("chromium");
        QVERIFY(!m_setup->alreadyConnected());
    }

    void aBrowserOutsideTheTableGetsTheProblem()
    {
        LogTail log;
        m_failure = Failure::unsupportedBrowser;
        m_setup->start("org.mozilla.firefox");
        // An ID outside the table has no name of its own, so the texts fall back to "Chrome",
        // which isn't even in the list of installed browsers given by make().
        QCOMPARE(m_setup->browserName(), "Chrome");
        QCOMPARE(m_setup->problem(), "Chrome" + problemTail);
        QVERIFY(m_panel && m_panel->shown);
        // No window of a browser: the bottom right of the screen.
        QCOMPARE(m_panel->moves.last(), QPoint(1920 - 340 - 24, 1040 - 40 - 300));
        // mid(1) skips the line about the copy. The order of the other two shows that the opener's
        // answer is logged before the set-up is reported as opened.
        QCOMPARE(extensionLines(log.takeNew()).mid(1),
                 (QStringList{"extension: the extensions page didn't open: That browser isn't supported by Vimsel's "
                              "extension setup.",
                              "extension: setup opened for org.mozilla.firefox"}));
    }

    void startingTwiceKeepsOnePanelAndOneWatch()
    {
        m_setup->start("com.brave.Browser");
        // Gives the second start something to clear; the check of dragged() below depends on it.
        m_setup->markDragged();
        m_failure = Failure::couldNotOpen;
        m_setup->start("chromium");
        QCOMPARE(m_panelsMade, 1);
        // The clock also served the tests before this one, so the count holds only if their setups
        // left nothing waiting on it.
        QCOMPARE(m_clock.pendingCount(), size_t(2)); // the watch and the 1.2 s placing
        QVERIFY(!m_setup->dragged());
        QCOMPARE(m_setup->problem(), "Chromium" + problemTail);
        // Close stops the watch; the values stay.
        m_setup->close();
        QVERIFY(!m_panel->shown);
        QVERIFY(!m_setup->watching());
        QCOMPARE(m_setup->browserName(), "Chromium");
    }

    void theGuideAsksTheAssistant()
    {
        m_setup->start("chromium");
        m_setup->askGuide();
        QCOMPARE(m_asked,
                 QStringList{"Guide me step by step to load Vimsel's unpacked extension on this Chromium extensions "
                             "page: turn on Developer mode, click Load unpacked, and choose the folder "
                             + m_dir.filePath("data/ChromeExtension") + ". The file manager is showing that folder."});
        // Read by the callback at the next question, so the setup needn't be built again.
        m_hasAssistant = false;
        m_setup->askGuide();
        QCOMPARE(m_asked.size(), 1);
        // Asking the guide, with or without an assistant, leaves the watch running.
        QVERIFY(m_setup->watching());
    }

    // The first four columns say what happens to the setup, the rest what the card then shows. The
    // body names which of its three contents is up: steps, problem or connected.
    void card_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("problem");
        QTest::addColumn<bool>("already");
        QTest::addColumn<bool>("dragged");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("waiting");
        const QString add = "Add Vimsel to Brave.";
        // Each entry is the step's state, its text and "(tile)" if it offers the folder to drag,
        // as card() puts them together. The marks around the name are Unicode isolates, which keep
        // a name's writing direction from affecting the sentence.
        const QStringList before{"current On the Extensions page, turn on Developer mode, top right.",
                                 "upcoming Drag this onto the page: (tile)",
                                 "upcoming That's it. This card turns green when \u2068Brave\u2069 connects."};
        const QStringList after{"done Developer mode is on.", "done Folder dropped on the page.",
                                "current \u2068Brave\u2069 lists Vimsel now. This card turns green as soon as it connects, in a "
                                "few seconds."};
        QTest::newRow("before the drag") << false << false << false << false << add << "steps" << "" << before << "";
        QTest::newRow("after the drag") << false << false << false << true << add << "steps" << "" << after
                                        << "Waiting for Brave…";
        QTest::newRow("already connected")
            << false << false << true << false << add << "steps"
            << "A browser is already connected. This adds Vimsel to Brave too." << before << "";
        QTest::newRow("problem") << false << true << false << false << add << "problem" << "" << before << "";
        // Connected wins over the problem in title and body, while the steps and the waiting line
        // stay as they were after the drag.
        QTest::newRow("connected, even with a problem")
            << true << true << false << true << "Vimsel is in Brave." << "connected" << "" << after
            << "Waiting for Brave…";
    }
    void card()
    {
        QFETCH(bool, connected);
        QFETCH(bool, problem);
        QFETCH(bool, already);
        QFETCH(bool, dragged);
        // The earlier poll and the failure have to be in place before start(), which is when the
        // setup looks at them.
        if (already)
            m_lastPoll = m_now;
        if (problem)
            m_failure = Failure::couldNotOpen;
        m_setup->start("com.brave.Browser");
        // Has to follow start(), because a start clears the dragged mark.
        if (dragged)
            m_setup->markDragged();
        if (connected) {
            // Set after start(), so that it is a new poll and not "already connected"; one second
            // on the clock then brings the tick that sees it.
            m_lastPoll = m_now;
            m_clock.advance(1);
        }
        // Attached once the setup is in its final state, so the card must take over what is
        // already there and can't rely on change signals.
        ExtensionSetupCard card;
        card.setSetup(m_setup.get());
        QTEST(card.title(), "title");
        QTEST(card.body(), "body");
        QTEST(card.note(), "note");
        QStringList steps;
        for (const QVariant& step : card.steps()) {
            const QVariantMap map = step.toMap();
            steps << map["state"].toString() + " " + map["text"].toString() + (map["drag"].toBool() ? " (tile)" : "");
        }
        QTEST(steps, "steps");
        QTEST(card.waiting(), "waiting");
        QCOMPARE(card.version(), "Version 1.4.0");
    }

    void placement_data()
    {
        QTest::addColumn<QList<Window>>("windows");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<int>("towardLeft"); // -1: unchanged
        const QRect screen(0, 0, 1920, 1040);
        QTest::newRow("beside") << QList<Window>{window("chromium", QRect(100, 100, 900, 700))} << QPoint(1014, 300)
                                << 1;
        // The window ends at 600 + 1320 = 1920, which leaves no room beside it, so the card goes
        // inside, 24 px from the edge. The capital C also checks that the ID matches regardless of
        // case.
        QTest::newRow("to the right edge: inside")
            << QList<Window>{window("Chromium", QRect(600, 100, 1320, 700))} << QPoint(1920 - 340 - 24, 300) << 0;
        // Centred, the card would start at 800 + (240 - 300) / 2 = 770 and end at 1070, below the
        // usable 1040; it is moved up to 720.
        QTest::newRow("near the bottom: 20 px above it")
            << QList<Window>{window("chromium", QRect(100, 800, 900, 240))} << QPoint(1014, 1040 - 20 - 300) << 1;
        // The first window is too narrow to place the card by. The wide one behind it isn't tried;
        // the card goes to the corner of the screen.
        QTest::newRow("the front window only, however narrow")
            << QList<Window>{window("chromium", QRect(100, 100, 300, 700)), window("chromium", QRect(0, 0, 900, 900))}
            << QPoint(1920 - 340 - 24, 1040 - 40 - 300) << -1;
        // The window in layer 3 is passed over although it comes first, and the next one is used.
        QTest::newRow("layer 0 only")
            << QList<Window>{window("chromium", QRect(0, 0, 1000, 500), 3), window("chromium", QRect(100, 100, 900, 700))}
            << QPoint(1014, 300) << 1;
        QTest::newRow("another app") << QList<Window>{window("firefox", QRect(100, 100, 900, 700))}
                                     << QPoint(1920 - 340 - 24, 1040 - 40 - 300) << -1;
    }
    void placement()
    {
        QFETCH(QList<Window>, windows);
        QFETCH(QPoint, topLeft);
        QFETCH(int, towardLeft);
        SetupCardPlacement::Desktop desktop{{windows.begin(), windows.end()},
                                            {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}},
                                            QPoint(50, 50)};
        const auto row = SupportedBrowsers::find("chromium");
        const SetupCardPlacement::Result placed = SetupCardPlacement::place(
            desktop, QSize(340, 300), [&](const Window& w) { return SupportedBrowsers::ownsWindow(*row, w.appID); });
        QCOMPARE(placed.topLeft, std::optional<QPoint>(topLeft));
        // Turns the column back into the optional: -1 is empty, 0 false, 1 true.
        QCOMPARE(placed.towardLeft, towardLeft < 0 ? std::nullopt : std::optional<bool>(towardLeft == 1));
    }

    void theFallbackIsTheScreenUnderThePointer()
    {
        const SetupCardPlacement::Desktop desktop{
            {}, {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}, {QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)}},
            QPoint(2000, 500)};
        const auto placed = SetupCardPlacement::place(desktop, QSize(340, 300), [](const Window&) { return false; });
        // The pointer at x 2000 is on the second screen, whose usable area ends at (3200, 1024).
        // 364 is 340 + 24 and 340 is 300 + 40, which gives (2836, 684).
        QCOMPARE(placed.topLeft, std::optional<QPoint>(QPoint(1920 + 1280 - 364, 1024 - 340)));
        // With no screen there is no position at all, even if each window would be accepted.
        QVERIFY(!SetupCardPlacement::place({}, QSize(340, 300), [](const Window&) { return true; }).topLeft);
    }

    void opensTheExtensionsPage_data()
    {
        QTest::addColumn<QString>("browser");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("failure"); // -1: none
        QTest::addColumn<QString>("address");
        QTest::newRow("Chromium") << "chromium" << true << true << -1 << "chrome://extensions";
        QTest::newRow("Vivaldi") << "com.vivaldi.Vivaldi" << true << true << -1 << "vivaldi://extensions";
        QTest::newRow("Chrome Beta") << "com.google.Chrome.beta" << true << true << -1 << "chrome://extensions";
        // Both rows for a browser that can't be opened expect no typing, but the folder is still
        // shown.
        QTest::newRow("not installed") << "chromium" << false << false << int(Failure::couldNotOpen) << "";
        QTest::newRow("no window comes") << "chromium" << true << false << int(Failure::couldNotOpen) << "";
        QTest::newRow("outside the table") << "org.mozilla.firefox" << true << true
                                           << int(Failure::unsupportedBrowser) << "";
    }
    void opensTheExtensionsPage()
    {
        QFETCH(QString, browser);
        QFETCH(bool, installed);
        QFETCH(bool, active);
        QFETCH(int, failure);
        QFETCH(QString, address);
        FakeAppLauncher launcher;
        FakeWindowList windows;
        FakeKeyPoster keys;
        FakeFileLauncher files;
        FakeClock clock;
        const auto row = SupportedBrowsers::find(browser);
        if (installed && row)
            launcher.installed = row->desktopIDs;
        // The window carries the browser's first desktop ID, which is how the opener can recognise
        // it; the fallback serves the row outside the table.
        const QString appID = row && !row->desktopIDs.isEmpty() ? row->desktopIDs.first() : QStringLiteral("firefox");
        // The browser's window comes to the front a moment after the launch.
        launcher.onLaunch = [&](const QString&) {
            // The window exists only once the launch has happened, so an opener that looked for it
            // without launching would not succeed.
            if (active) {
                windows.windows = {window(appID, QRect(0, 0, 800, 600))};
                windows.active = 7;
            }
        };
        ExtensionsPageOpener opener({launcher, windows, keys, files, clock});
        bool done = false;
        std::optional<Failure> result;
        // The lambda is kept in a variable because the coroutine reads its captures through it
        // after each wait; a temporary would be gone by then.
        auto run = [&]() -> QCoro::Task<> {
            result = co_await opener.open(browser, "/data/ChromeExtension");
            done = true;
        };
        run();
        // Gives the opener at most 50 × 0.1 = 5 s of fake time. The event loop runs between the
        // steps so that queued continuations get their turn.
        for (int i = 0; i < 50 && !done; ++i) {
            clock.advance(0.1);
            QCoreApplication::processEvents();
        }
        // The failing rows have to finish in that time too: waiting for a window that doesn't come
        // must end by itself.
        QVERIFY(done);
        QCOMPARE(result ? int(*result) : -1, failure);
        if (address.isEmpty()) {
            QVERIFY(keys.typed.isEmpty());
        } else {
            // The same two keystrokes in the same order for each browser that opens; just the
            // typed address differs.
            QCOMPARE(keys.posted, (QList<FakeKeyPoster::Keystroke>{{37, 0x40000}, {36, 0}}));
            QCOMPARE(keys.typed, QStringList{address});
        }
        // The folder is shown, selected, for every browser of the table.
        QCOMPARE(files.shown, failure == int(Failure::unsupportedBrowser) ? QStringList()
                                                                           : QStringList{"/data > /data/ChromeExtension"});
    }

    void installedBrowsersFromDesktopEntries()
    {
        QTemporaryDir apps;
        const auto entry = [&](const QString& id, const QString& name) {
            QDir().mkpath(apps.filePath("applications"));
            QFile file(apps.filePath("applications/" + id + ".desktop"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=/bin/true\n");
        };
        // The file names are desktop IDs, while the result must carry the table's own ID and name:
        // "brave-browser", called "Brave Web Browser", comes back as Brave with com.brave.Browser.
        entry("vivaldi-stable", "Vivaldi");
        entry("chromium", "Chromium");
        entry("brave-browser", "Brave Web Browser");
        entry("firefox-esr", "Firefox ESR");
        // Both variables are replaced so that the lookup sees these four entries and none of the
        // machine's; the data home points to a folder that doesn't exist.
        const ScopedEnv dirs("XDG_DATA_DIRS", apps.path().toUtf8());
        const ScopedEnv home("XDG_DATA_HOME", apps.filePath("none").toUtf8());
        // Cleared after the variables change so that earlier results aren't reused, and again
        // after the lookup so that later code doesn't see these entries.
        DesktopApps::forget();
        const QList<BrowserSetup::Browser> found = SupportedBrowsers::installed(
            [](const QString& id) { return DesktopApps::find(id).has_value(); });
        DesktopApps::forget();
        // Neither the order in which the entries were written nor that of their names, and Firefox
        // is left out although it has an entry.
        QCOMPARE(found, (QList<BrowserSetup::Browser>{
                            {"Brave", "com.brave.Browser"}, {"Vivaldi", "com.vivaldi.Vivaldi"}, {"Chromium", "chromium"}}));
    }
};

// Runs with a QCoreApplication alone, so nothing in these tests may need a display.
QTEST_GUILESS_MAIN(TestExtensionSetup)
#include "tst_extensionsetup.moc"
