// The user driver on scripted engine steps and a fake clock, and the
// what's-new card on a fake notch.

#include "FakeClock.h"
#include "QuickItems.h"
#include "ReleaseFixture.h"
#include "StoreFixture.h"

#include "kit/surface/NotchPresenter.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "updates/AppUpdaterService.h"
#include "updates/VimselUpdateDriver.h"
#include "updates/WhatsNew.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

// Calls the update driver's callbacks by hand, in the order an engine would, and reads the outcome
// from the flow's current moment, the service's status and the choice passed to the reply. init()
// builds a service over a small 1.6.2 release folder before a test runs, and cleanup() takes it
// down again. Timers follow m_clock and dates follow m_now, so a test moves time by advancing the
// clock instead of waiting. Only work done on a worker thread or by QML is polled in real time.
// The what's-new tests instead pair a real Store with a FakeNotch, first checking when a card
// appears and then the items it draws.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_UpdatesPlugin)

using namespace vimsel;
using Choice = UpdateUserDriver::Choice;
using Kind = UpdateMoment::Kind;

namespace {

// Build 640 is one above the 639 that init() installs. The notes are inline in the description, so
// reading them gives a single item, "A", without a notes address.
UpdateItem item163()
{
    UpdateItem item;
    item.displayVersion = QStringLiteral("1.6.3");
    item.version = QStringLiteral("640");
    item.description = QStringLiteral("<li>A</li>");
    return item;
}

// Stands in for the notch and records what the card asks of it. The callback given to present() is
// dropped, so nothing on the notch's side ever closes a card here; dismiss() only counts.
class FakeNotch final : public NotchPresenter {
public:
    QStringList labels;
    int dismissed = 0;
    // Not owned. It stays null unless the card registers a countdown, which is how whatsNew()
    // tells a card that leaves by itself from one that waits.
    NotchLife* life = nullptr;
    // What hovered() answers. Set it before the card is shown if the countdown is to begin held.
    bool pointerOver = false;
    void present(QObject*, const QUrl&, Slot, const QString& label, std::function<void()>) override { labels << label; }
    void dismiss(QObject*) override { ++dismissed; }
    bool hovered() const override { return pointerOver; }
    void addLife(QObject*, NotchLife* added) override { life = added; }
};

// The threads of this process.
qsizetype threadCount()
{
    // Linux lists one directory per thread here. The count includes threads that have nothing to
    // do with the notes, so it is useful only when compared with an earlier count.
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

QString whatsNewText(const char* version, int index)
{
    // value() gives an empty pair for an index past the end, so a list that has become shorter
    // shows up as a failed comparison and not as a crash.
    return WhatsNew::itemsFor(QString::fromLatin1(version)).value(index).second;
}

} // namespace

// The service keeps pointers to m_network and m_clock, which are declared after it and would
// therefore be destroyed before it. That is why cleanup() resets the service explicitly instead of
// leaving it to the destructor.
class TestUpdateDriver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aQuickCheckNeverShowsTheCheckingWindow();
    void aSnoozedReleaseIsSilentOnScheduledChecks();
    void closingAFoundReleaseSnoozesItAndSkipAnswersSkip();
    void closingDuringADownloadKeepsTheWindowAway();
    void downloadAgainInstallsTheNextRelease();
    void progressWithoutALengthAndTheLastPiece();
    void upToDateClosesAfterSixSeconds();
    void skippingTheWaitingVersionClearsIt();
    void notesAreReadAwayFromTheWindow();
    void whatsNew_data();
    void whatsNew();
    void whatsNewCardView_data();
    void whatsNewCardView();
    void whatsNewSpeaksOfThisComputer();

private:
    std::unique_ptr<test::ReleaseFixture> m_fixture;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<AppUpdaterService> m_updater;
    NetworkOnDemand m_network;
    // Shared by all tests and not set back between them, so tests may rely only on how far they
    // advance it, not on its absolute reading.
    test::FakeClock m_clock;
    // A fixed date, so that snooze ends and check dates can be compared exactly.
    QDateTime m_now = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
    double m_steady = 0;
    // Borrowed from the service, so it may be used only between init() and cleanup().
    VimselUpdateDriver* driver() { return m_updater->driver(); }
};

void TestUpdateDriver::init()
{
    VIMSEL_REQUIRE_RELEASE_TOOLS();
    m_fixture = std::make_unique<test::ReleaseFixture>();
    m_preferences = std::make_unique<Preferences>(m_fixture->path(QStringLiteral("preferences.conf")));
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    const QString root = m_fixture->path(QStringLiteral("Vimsel"));
    // The executable named below lies in this folder, so the folder is laid out before the service
    // is made.
    test::ReleaseFixture::makeTree(root, QStringLiteral("1.6.2"), QStringLiteral("639"), m_fixture->path("ran"));
    UpdateBundle bundle;
    bundle.version = QStringLiteral("1.6.2");
    bundle.build = QStringLiteral("639");
    bundle.feed = QUrl(QStringLiteral("https://updates.vimsel.com/feed.xml"));
    bundle.publicKey = m_fixture->makeKey(QStringLiteral("k"));
    bundle.executable = root + QStringLiteral("/bin/vimsel");
    AppUpdaterService::Services services;
    services.engine.network = &m_network;
    services.engine.clock = &m_clock;
    services.engine.preferences = m_preferences.get();
    // Read at the time of the call. Advancing m_clock does not move this date.
    services.engine.now = [this] { return m_now; };
    services.qml = m_engine.get();
    m_updater = std::make_unique<AppUpdaterService>(bundle, services);
    // When init() fails, Qt Test does not run the test function, so the tests can use driver()
    // without checking it.
    QVERIFY(driver());
}

// The service was given a plain pointer to the QML engine, so it has to go first.
void TestUpdateDriver::cleanup()
{
    m_updater.reset();
    m_engine.reset();
}

// The status says "checking" at once, while the window holds back for a moment. A fast answer
// therefore goes straight to its result without a flash of the checking window.
void TestUpdateDriver::aQuickCheckNeverShowsTheCheckingWindow()
{
    driver()->showUserInitiatedUpdateCheck([] {});
    QCOMPARE(m_updater->status(), UpdateStatus::checking());
    m_clock.advance(0.5);
    driver()->showUpdateNotFound(UpdateError{UpdateError::noUpdate, {}, {}, {}}, [] {});
    // This makes 1.0 s since the check began, past the 0.8 s at which the slow check below is
    // already showing. A delayed show that had survived the answer would have replaced upToDate by
    // now.
    m_clock.advance(0.5);
    QCOMPARE(driver()->flow().moment()->kind, Kind::upToDate);
    // A slow one does.
    driver()->close();
    driver()->showUserInitiatedUpdateCheck([] {});
    m_clock.advance(0.8);
    QCOMPARE(driver()->flow().moment()->kind, Kind::checking);
}

void TestUpdateDriver::aSnoozedReleaseIsSilentOnScheduledChecks()
{
    // Fourteen hours ahead of m_now, which stands still, so the snooze holds for the whole test.
    m_updater->snoozeVersion(QStringLiteral("1.6.3"), m_now.addSecs(14 * 3600));
    std::optional<Choice> answer;
    // The second field of the state tells who asked: false for a scheduled check, true for the
    // user.
    driver()->showUpdateFound(item163(), {UpdateUserDriver::State::Stage::notDownloaded, false},
                              [&answer](Choice choice) { answer = choice; });
    // The engine still needs an answer although nobody sees the release. It is dismiss and not
    // skip, so the version may be offered again.
    QTRY_COMPARE_WITH_TIMEOUT(answer, std::optional(Choice::dismiss), 20000);
    QVERIFY(!driver()->flow().moment());
    // Asked by the user, it shows regardless.
    driver()->showUpdateFound(item163(), {UpdateUserDriver::State::Stage::notDownloaded, true}, [](Choice) {});
    QCOMPARE(driver()->flow().moment()->kind, Kind::found);
    QCOMPARE(m_updater->status(), UpdateStatus::found(QStringLiteral("1.6.3")));
}

void TestUpdateDriver::closingAFoundReleaseSnoozesItAndSkipAnswersSkip()
{
    std::optional<Choice> answer;
    driver()->showUpdateFound(item163(), {UpdateUserDriver::State::Stage::notDownloaded, true},
                              [&answer](Choice choice) { answer = choice; });
    driver()->windowClosed();
    QCOMPARE(answer, std::optional(Choice::dismiss));
    // Closing the window puts the release off for one day: 86400 s after 4 March 12:00 UTC is 5
    // March 12:00.
    QCOMPARE(*m_updater->snoozedUntil(QStringLiteral("1.6.3")), m_now.addSecs(86400));
    driver()->showUpdateFound(item163(), {UpdateUserDriver::State::Stage::notDownloaded, true},
                              [&answer](Choice choice) { answer = choice; });
    driver()->flow().onSkip();
    // The answer still held dismiss from the first round, so this also proves that the second
    // reply was called.
    QCOMPARE(answer, std::optional(Choice::skip));
    QCOMPARE(m_updater->status(), UpdateStatus::idle());
}

void TestUpdateDriver::closingDuringADownloadKeepsTheWindowAway()
{
    driver()->showUpdateFound(item163(), {UpdateUserDriver::State::Stage::notDownloaded, true}, [](Choice) {});
    driver()->install();
    driver()->showDownloadInitiated([] {});
    QVERIFY(driver()->window().isVisible());
    // Closes the real window, the way the desktop would, where the test above calls windowClosed()
    // directly.
    driver()->window().window()->close();
    QVERIFY(!driver()->window().isVisible());
    driver()->showDownloadDidReceiveExpectedContentLength(100);
    driver()->showDownloadDidReceiveData(50);
    QVERIFY(!driver()->window().isVisible());
    // The download goes on without its window: 50 of 100 bytes is 0.5, and the status keeps
    // reporting it.
    QCOMPARE(m_updater->status(), UpdateStatus::downloading(QStringLiteral("1.6.3"), 0.5));
    // A failure comes back to the front.
    driver()->showUpdaterError(UpdateError{UpdateError::badSignature, {}, {}, {}}, [] {});
    QVERIFY(driver()->window().isVisible());
    QCOMPARE(driver()->flow().moment()->kind, Kind::installFailed);
    QVERIFY(driver()->flow().moment()->text.startsWith(QStringLiteral("The download didn't pass its signature check")));
}

// Notes are read on a worker: the release shows at once with its notes
// loading, they land when read, and notes read for a release that was
// replaced meanwhile never land in the next one.
void TestUpdateDriver::notesAreReadAwayFromTheWindow()
{
    // Looks up the moment anew on each call, so it can be polled. It is empty when there is no
    // moment, when the moment has no release, and while the notes are still being read.
    const auto notes = [this]() -> std::optional<ReleaseNotes> {
        const std::optional<UpdateMoment>& moment = driver()->flow().moment();
        return moment && moment->release ? moment->release->notes : std::nullopt;
    };
    // A release with a notes address gets its notes through showUpdateReleaseNotes().
    const auto linked = [](const char* version) {
        UpdateItem item = item163();
        item.displayVersion = QString::fromLatin1(version);
        item.releaseNotesURL = QUrl(QStringLiteral("https://updates.vimsel.com/notes.html"));
        return item;
    };
    driver()->showUpdateFound(item163(), {UpdateUserDriver::State::Stage::notDownloaded, true}, [](Choice) {});
    // Must follow the call directly: no event has been handled yet, so a result from the worker
    // cannot have landed.
    QVERIFY(!notes());
    QTRY_VERIFY_WITH_TIMEOUT(notes(), 20000);
    QCOMPARE(notes()->sections.value(0).items, QStringList{QStringLiteral("A")});

    driver()->showUpdateFound(linked("1.6.4"), {UpdateUserDriver::State::Stage::notDownloaded, true}, [](Choice) {});
    // 40000 empty items, about 160 kB, give the worker something to do. They are left out of the
    // result, so only "B" remains.
    driver()->showUpdateReleaseNotes(QByteArray("<li>").repeated(40000) + "<li>B", std::nullopt);
    QVERIFY(!notes());
    QTRY_VERIFY_WITH_TIMEOUT(notes(), 20000);
    QCOMPARE(notes()->sections.value(0).items, QStringList{QStringLiteral("B")});

    // The read for 1.6.4 ends while no event is handled, so that what it
    // read waits until 1.6.5 has come.
    const qsizetype threads = threadCount();
    driver()->showUpdateReleaseNotes("<li>For 1.6.4</li>", std::nullopt);
    QElapsedTimer waited;
    waited.start();
    // Sleeps instead of using qWait(), which would run the event loop and deliver the notes too
    // early. The count falling back to its earlier value is the sign that the worker has ended.
    while (threadCount() > threads && waited.elapsed() < 20000)
        QThread::msleep(5);
    QVERIFY2(threadCount() <= threads, "the notes were still being read");
    driver()->showUpdateFound(linked("1.6.5"), {UpdateUserDriver::State::Stage::notDownloaded, true}, [](Choice) {});
    // Hands over the result held back so far, now that 1.6.5 is the release on show. Were it
    // taken, notes() would hold "For 1.6.4".
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(driver()->flow().moment()->release->version, QStringLiteral("1.6.5"));
    QVERIFY(!notes());
}

void TestUpdateDriver::downloadAgainInstallsTheNextRelease()
{
    driver()->showUpdateFound(item163(), {UpdateUserDriver::State::Stage::notDownloaded, true}, [](Choice) {});
    driver()->install();
    driver()->showUpdaterError(UpdateError{UpdateError::downloadCut, {}, {}, {}}, [] {});
    driver()->flow().onDownloadAgain();
    std::optional<Choice> answer;
    driver()->showUpdateFound(item163(), {UpdateUserDriver::State::Stage::notDownloaded, true},
                              [&answer](Choice choice) { answer = choice; });
    // The wish to download again is remembered until the next found release, which is then
    // answered with install without a second click.
    QTRY_COMPARE_WITH_TIMEOUT(answer, std::optional(Choice::install), 20000);
    QCOMPARE(driver()->flow().moment()->kind, Kind::downloading);
    // Not an information-only release.
    driver()->close();
    driver()->flow().onDownloadAgain();
    UpdateItem info = item163();
    info.informationOnly = true;
    // Clears the install left from above, so the last check can tell that no reply came.
    answer.reset();
    driver()->showUpdateFound(info, {UpdateUserDriver::State::Stage::notDownloaded, true},
                              [&answer](Choice choice) { answer = choice; });
    // Such a release has nothing to install, so it is shown and waits for the user even though a
    // download was asked for.
    QCOMPARE(driver()->flow().moment()->kind, Kind::found);
    QVERIFY(!answer);
}

void TestUpdateDriver::progressWithoutALengthAndTheLastPiece()
{
    driver()->showUpdateFound(item163(), {UpdateUserDriver::State::Stage::notDownloaded, true}, [](Choice) {});
    driver()->install();
    driver()->showDownloadInitiated([] {});
    driver()->showDownloadDidReceiveData(10);
    // Without an expected length the 10 bytes are a share of nothing known, so neither a fraction
    // nor a remainder is given.
    QCOMPARE(driver()->flow().moment()->fraction, std::optional<double>());
    QCOMPARE(driver()->flow().moment()->left, std::optional<QString>());
    driver()->showDownloadInitiated([] {});
    driver()->showDownloadDidReceiveExpectedContentLength(100);
    driver()->showDownloadDidReceiveData(40);
    // Within 0.25 s: not shown, unless it is the last piece.
    driver()->showDownloadDidReceiveData(30);
    // 70 of 100 bytes have arrived, but the clock has not moved since the start, so the moment
    // still has no fraction.
    QCOMPARE(driver()->flow().moment()->fraction, std::optional<double>());
    driver()->showDownloadDidReceiveData(30);
    // 40 + 30 + 30 completes the 100, and the last piece is shown without regard to the clock.
    // Otherwise the bar could stop short of its end.
    QCOMPARE(driver()->flow().moment()->fraction, std::optional<double>(1.0));
}

void TestUpdateDriver::upToDateClosesAfterSixSeconds()
{
    driver()->showUserInitiatedUpdateCheck([] {});
    bool acknowledged = false;
    driver()->showUpdateNotFound(UpdateError{UpdateError::noUpdate, {}, {}, {}}, [&acknowledged] { acknowledged = true; });
    QCOMPARE(m_updater->status(), UpdateStatus::upToDate(m_now));
    m_clock.advance(5.9);
    QVERIFY(driver()->flow().moment());
    // 5.9 + 0.2 is 6.1 s, just past the limit. Closing by the timer must also acknowledge, as
    // checked below.
    m_clock.advance(0.2);
    QVERIFY(!driver()->flow().moment());
    QVERIFY(acknowledged);
    // Another system's release: the newest for this computer, no timer.
    driver()->showUpdateNotFound(UpdateError{UpdateError::noUpdate, QStringLiteral("Vimsel 1.7 is made for another system."),
                                             {}, UpdateError::reasonOtherPlatform},
                                 [] {});
    QCOMPARE(driver()->flow().moment()->kind, Kind::newestForThisMac);
    // Longer than the six seconds above, so a timer started here by mistake would have removed the
    // text.
    m_clock.advance(7);
    QCOMPARE(driver()->flow().moment()->text, QStringLiteral("Vimsel 1.7 is made for another system."));
}

void TestUpdateDriver::skippingTheWaitingVersionClearsIt()
{
    UpdateItem item = item163();
    // The driver takes charge of an update that is ready to be installed at quit, and keeps the
    // action that installs it at once.
    QVERIFY(driver()->willInstallUpdateOnQuit(item, [] {}));
    QCOMPARE(m_updater->waitingVersion(), std::optional<QString>(QStringLiteral("1.6.3")));
    driver()->showUpdateFound(item, {UpdateUserDriver::State::Stage::downloaded, true}, [](Choice) {});
    driver()->flow().onSkip();
    QVERIFY(!m_updater->waitingVersion());
    // The kept action has to go together with the version, or installNow() could still install a
    // release the user has skipped.
    QVERIFY(!m_updater->installNow());
}

// An empty label means that no card is expected. The countdown column is true only for a version
// without a list, whose card leaves by itself.
void TestUpdateDriver::whatsNew_data()
{
    QTest::addColumn<QString>("lastSeen");
    QTest::addColumn<bool>("history");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("countdown");
    QTest::newRow("first start ever") << "" << false << "1.6.3" << "" << "" << false;
    // An empty last version can mean a new user or settings that never held one. A history entry
    // tells them apart: with one the user is not new and gets the card.
    QTest::newRow("settings without a version") << "" << true << "1.6.3" << "New in 1.6.3" << "Three things got better."
                                                << false;
    QTest::newRow("a version with a list") << "1.6.2" << false << "1.6.3" << "New in 1.6.3"
                                           << "Three things got better." << false;
    QTest::newRow("a version without one") << "1.6.3" << false << "1.6.4" << "Updated" << "You're on Vimsel 1.6.4."
                                           << true;
    QTest::newRow("the same version") << "0.1.0" << true << "0.1.0" << "" << "" << false;
    // The card depends on the version being different, not higher, so going back to 1.5.0 shows
    // that version's list.
    QTest::newRow("a downgrade") << "1.6.3" << false << "1.5.0" << "New in 1.5.0" << "Seven things got better." << false;
    QTest::newRow("no version") << "1.6.3" << false << "" << "" << "" << false;
}

void TestUpdateDriver::whatsNew()
{
    QFETCH(QString, lastSeen);
    QFETCH(bool, history);
    QFETCH(QString, version);
    QFETCH(QString, label);
    QFETCH(QString, title);
    QFETCH(bool, countdown);
    test::StoreFixture fixture;
    std::unique_ptr<Store> opened = fixture.open();
    Store& store = *opened;
    Settings settings = store.settings();
    settings.lastSeenVersion = lastSeen;
    store.setSettings(settings);
    if (history) {
        HistoryEntry entry;
        entry.text = QStringLiteral("hello");
        store.addHistory(entry);
    }
    FakeNotch notch;
    notch.pointerOver = countdown;
    WhatsNew card(store, &notch, version);
    card.showIfUpdated();
    // The running version is stored even when no card is shown, so a first start is not announced
    // next time. An empty version leaves the stored one alone.
    QCOMPARE(store.settings().lastSeenVersion, version.isEmpty() ? lastSeen : version);
    QCOMPARE(notch.labels, label.isEmpty() ? QStringList() : QStringList{label});
    if (label.isEmpty())
        return;
    QCOMPARE(card.title(), title);
    QCOMPARE(notch.life != nullptr, countdown);
    if (countdown) {
        QCOMPARE(card.leavesIn(card.life()->secondsLeft()), QStringLiteral("leaves in 6 s"));
        // The pointer was over the notch when the card came, so its countdown begins held. It is
        // released before tick(6) uses up the six seconds.
        QVERIFY(card.life()->held());
        card.life()->setHeld(false);
        card.life()->tick(6);
        QCOMPARE(notch.dismissed, 1);
        QVERIFY(!card.isShown());
    }
    // Once per version.
    card.dismiss();
    // The stored version now equals the running one, so the second call must not present anything.
    card.showIfUpdated();
    QCOMPARE(notch.labels.size(), 1);
}

// The expected items come from itemsFor(), so the wording can change without touching this table.
// What is tested is that the view draws all of them, in order.
void TestUpdateDriver::whatsNewCardView_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("leavesIn");
    QTest::newRow("a version with a list")
        << "1.6.3" << "NEW IN 1.6.3" << "Three things got better."
        << QStringList{whatsNewText("1.6.3", 0), whatsNewText("1.6.3", 1), whatsNewText("1.6.3", 2)} << "";
    QTest::newRow("a version without one") << "0.2.0" << "UPDATED" << "You're on Vimsel 0.2.0." << QStringList()
                                           << "leaves in 6 s";
}

// The card as drawn: the kind, the title, the version's things in order
// with "Got it", or the bug-fix line with its countdown; its buttons close it.
void TestUpdateDriver::whatsNewCardView()
{
    QFETCH(QString, version);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QFETCH(QString, leavesIn);
    test::StoreFixture fixture;
    std::unique_ptr<Store> store = fixture.open();
    Settings settings = store->settings();
    // Differs from the version in both rows, so a card is due in each.
    settings.lastSeenVersion = QStringLiteral("0.1.0");
    store->setSettings(settings);
    FakeNotch notch;
    WhatsNew card(*store, &notch, version);
    card.showIfUpdated();
    QCOMPARE(notch.labels.size(), 1);

    QQmlComponent component(m_engine.get(), WhatsNew::view());
    // Passing the model as an initial property sets it before the bindings are first evaluated.
    // The unique_ptr owns the view; setParentItem() below gives it only a visual parent.
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{"model", QVariant::fromValue(&card)}}));
    QVERIFY2(made, qPrintable(component.errorString()));
    auto* view = qobject_cast<QQuickItem*>(made.get());
    QQuickWindow window;
    view->setParentItem(window.contentItem());
    window.resize(400, 400);
    window.show();
    QCOMPARE(view->implicitWidth(), 400.0);
    // A missing item and a hidden one both read as empty, so an empty expected text means that
    // nothing is to be seen.
    const auto text = [view](const char* name) {
        auto* found = view->findChild<QQuickItem*>(QString::fromLatin1(name));
        return found && found->isVisible() ? found->property("text").toString() : QString();
    };
    QCOMPARE(text("kind"), kind);
    QCOMPARE(text("title"), title);
    QStringList shown;
    for (QQuickItem* item : test::itemsNamed(view, QStringLiteral("item")))
        shown << item->property("text").toString();
    QCOMPARE(shown, items);
    QVERIFY(view->findChild<QQuickItem*>("gotIt")->isVisible() == !items.isEmpty());
    QCOMPARE(text("text"), items.isEmpty() ? card.text() : QString());
    QTRY_COMPARE_WITH_TIMEOUT(text("leavesIn"), leavesIn, 20000);
    if (!leavesIn.isEmpty()) {
        // The countdown is moved by hand: 6 s less one tick of 1 s leaves 5.
        notch.life->tick(1);
        QTRY_COMPARE_WITH_TIMEOUT(text("leavesIn"), QStringLiteral("leaves in 5 s"), 20000);
    }
    // The card's own button closes it: "Got it", else the close button.
    auto* button = view->findChild<QQuickItem*>(items.isEmpty() ? "close" : "gotIt");
    QVERIFY(button && button->isVisible());
    // A click sent before the window is exposed may not reach the item.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The click goes through the window to the middle of the button, so it also fails if something
    // else covers the button.
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QCOMPARE(notch.dismissed, 1);
    QVERIFY(!card.isShown());
}

// Every version's things name this computer and its keys as Linux does.
void TestUpdateDriver::whatsNewSpeaksOfThisComputer()
{
    // The match is case-sensitive and on whole words, so "option" or "Options" in ordinary prose
    // passes while "Option" as a key name does not.
    static const QRegularExpression foreign(
        QStringLiteral("[\u2318\u2303\u2325]|\\b(Mac|macOS|Finder|Dock|Messages|Mail|Option|Command)\\b"));
    int seen = 0;
    for (const char* version : {"1.6.3", "1.6.2", "1.5.0", "1.4.0", "1.3.0", "1.2.0", "1.1.0"}) {
        for (const WhatsNew::Item& item : WhatsNew::itemsFor(QString::fromLatin1(version))) {
            QVERIFY2(!item.second.contains(foreign), qPrintable(item.second));
            ++seen;
        }
    }
    // Guards the loop itself: a version whose list came back empty would otherwise pass unnoticed.
    // Adding or removing an item means changing this total.
    QCOMPARE(seen, 37);
}

QTEST_MAIN(TestUpdateDriver)
#include "tst_updatedriver.moc"
