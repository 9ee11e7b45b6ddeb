// Every way into the app's main effects, driven as a user drives it through
// the composed application on a private desktop with a window manager:
// typed questions and the helper card's field by real keys, the day's
// offer by a real click, replies from the loopback account peer, a stand-in
// agent program and a stand-in opener; each checked at its effect.

#include "AccessibilityBus.h"
#include "AccountPeer.h"
#include "AgentStandIn.h"
#include "CalendarEvents.h"
#include "CalendarServices.h"
#include "FileManagerStandIn.h"
#include "GtkField.h"
#include "HttpsPeer.h"
#include "KeyringDaemon.h"
#include "LogTail.h"
#include "MapState.h"
#include "OpenerStandIn.h"
#include "OtherProgramField.h"
#include "OuterKeyboard.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "PulseFixture.h"
#include "QuickItems.h"
#include "ScopedEnv.h"
#include "ScreenPixels.h"
#include "ShownClick.h"
#include "TakeLevels.h"
#include "TalkScript.h"
#include "TempDataFolder.h"
#include "TestPaths.h"
#include "TrayManager.h"
#include "XClip.h"
#include "XServer.h"

#include "app/AppDelegate.h"
#include "app/QmlPlugins.h"
#include "app/ShellComposition.h"
#include "app/TrayStatusItem.h"
#include "actions/guides/GuideControl.h"
#include "actions/guides/GuideStepLines.h"
#include "app/compose/JobsComposition.h"
#include "app/compose/ScreenComposition.h"
#include "app/views/ShellWindows.h"
#include "jobpage/JobPageWindow.h"
#include "kit/KeyNames.h"
#include "kit/surface/SettingsNavigation.h"
#include "boards/BoardItemLook.h"
#include "boards/BoardPanels.h"
#include "boards/ModelItemLook.h"
#include "boards/ModelLabels.h"
#include "cards/WebServiceAddresses.h"
#include "dictation/api/DictationController.h"
#include "helpers/HelperRail.h"
#include "helpers/api/HelperStore.h"
#include "jobpage/api/JobPage.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/question/JobQuestionCard.h"
#include "library/lessons/LessonCoding.h"
#include "meetings/api/MeetingRecorder.h"
#include "kit/overlay/OverlayPresenter.h"
#include "kit/surface/NotchCardPanel.h"
#include "panels/ScreenClearTray.h"
#include "results/DaySuggestionsService.h"
#include "results/SuggestionOfferCard.h"
#include "screen/TypedQuestionPanel.h"
#include "settingsui/SettingsShellModel.h"
#include "sketches/stage/SketchStage.h"
#include "store/Keychain.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "talk/api/AssistantController.h"
#include "voice/SoundCuePlayer.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>

using namespace vimsel;
using namespace vimsel::test;

namespace {

XServer* g_server = nullptr;
// Left Ctrl on the outer server's keyboard.
constexpr unsigned controlL = 37;
constexpr unsigned altL = 64;
constexpr unsigned keyS = 39;
// Image.Ready
constexpr int imageReady = 1;

void xdotool(const QStringList& arguments)
{
    g_server->run(QStringLiteral("xdotool"), arguments);
}

void pointerAt(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// What the app put up for a moment: the titles of the launch chips, which
// fly for well under a second, and the tray's bubbles, noted as they show.
class Notices : public QObject {
public:
    Notices() { qApp->installEventFilter(this); }
    ~Notices() override { qApp->removeEventFilter(this); }
    QStringList chips;
    QStringList bubbles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* panel = qobject_cast<NotchCardPanel*>(watched); panel && panel->card()) {
            if (QQuickItem* title = test::findItem(panel->card(), QStringLiteral("title"));
                title && panel->card()->property("title").isValid())
                chips << title->property("text").toString();
        } else if (auto* widget = qobject_cast<QWidget*>(watched);
                   widget && widget->isWindow() && qstrcmp(widget->metaObject()->className(), "QBalloonTip") == 0) {
            QStringList lines;
            for (const QLabel* label : widget->findChildren<QLabel*>())
                lines << label->text();
            bubbles << lines.join(u'\n');
        }
        return false;
    }
};

// Every state the assistant took, in order.
class AssistantStates {
public:
    explicit AssistantStates(AssistantController& assistant)
    {
        QObject::connect(&assistant, &AssistantController::stateChanged, &m_context,
                         [this, &assistant] { texts << assistant.state().text; });
    }
    QStringList texts;

private:
    QObject m_context;
};

// How many pixels of `area` on the screen are within `tolerance` of `colour`.
int pixelsNear(const QRect& area, QColor colour, int tolerance = 12)
{
    const QImage shown = screenPixels(area);
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor seen(shown.pixel(x, y));
            const bool near = std::abs(seen.red() - colour.red()) <= tolerance
                && std::abs(seen.green() - colour.green()) <= tolerance && std::abs(seen.blue() - colour.blue()) <= tolerance;
            count += near ? 1 : 0;
        }
    return count;
}

// The exposed window of the sticky card with that title, or none.
QQuickWindow* stickyWindow(const QString& title)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isExposed())
            continue;
        for (QQuickItem* root : quick->contentItem()->childItems())
            if (auto* model = root->property("card").value<QObject*>(); model && model->property("title").toString() == title)
                return quick;
    }
    return nullptr;
}

// The effects a reply line may have, one row each.
enum class Effect { board, sticky, reminder, link, sketch };

// Where a card's button lands: a page handed to the opener, an event in
// the desktop's calendar, a text on the clipboard, the calendar app started,
// a quote of another range asked for and shown.
enum class Reach { page, calendarEvent, clipboard, calendarApp, quoteRange };

// A board of one 3-D model that asks to turn.
constexpr const char* lampBoard = R"({"id":"lamp","title":"Lamp","items":[{"model":{"parts":[)"
                                  R"({"name":"shade","shape":"box","size":[1,1,1],"color":"red"}]}}]})";

// The buttons of a sticky card.
enum class StickyButton { fold, row, remove };

// Where an agent run's button on the island lands: the step taken and the
// run done, the run stopped before the step, the island closed, the task
// asked of the account again.
enum class AgentEnd { done, stopped, closed, askedAgain };

// Where a guide's button on the island lands: a step shown, a key typed in
// the program in front, the guide ended, a lesson kept, a turn asked again.
enum class GuideEnd { step, typed, ended, lesson, askedAgain };

// A button that takes clicks now.
bool clickable(QQuickItem& item)
{
    return item.isEnabled();
}

// How a case brings up a card with a close button: a Talk reply that shows
// it, a draft asked for, Scout's card opened from the rail, the day's offer
// asked for in Settings, the hand-off's keys pressed, a meeting a minute
// away in the desktop's calendar, a launch of a newer version than the one
// last seen, two dictated takes that hear nothing, a job asked in Talk that
// finishes, a crash report the previous run left behind, two minutes in
// another program's window of an app the account can connect.
enum class Bring { reply, draft, helper, dayOffer, handOff, meeting, update, silentTakes, finishedJob, crash, appInFront };

// A small picture the web peer serves as a photo.
QByteArray photoBytes()
{
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A sketch turn that asks for its reference photo.
const QString sketchWithPhoto = QStringLiteral("[SKETCH: desk | Desk]\nconst top = box({size: [2, 0.1, 1]})\n[/SKETCH]\n"
                                               "[PHOTOS: desk]\nHere is a desk.\n");

} // namespace

Q_DECLARE_METATYPE(Effect)
Q_DECLARE_METATYPE(Reach)
Q_DECLARE_METATYPE(StickyButton)
Q_DECLARE_METATYPE(AgentEnd)
Q_DECLARE_METATYPE(GuideEnd)
Q_DECLARE_METATYPE(Bring)
Q_DECLARE_METATYPE(vimsel::SoundLevel)
Q_DECLARE_METATYPE(vimsel::SoundCues::Cue)

class TestWaysIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aJobAskedInTalkStartsAndIsTalkedAboutOnceDone();
    void aTaskTypedOnAHelperCardStartsItsRun();
    void aTaskRefusedOnAHelperCardIsKeptAndExplained();
    void theHelperCardsRowsAndFooterReachTheirEffects();
    void aDaySuggestionsDoItStartsItsJob();
    void aReplyLineReachesItsEffect_data();
    void aReplyLineReachesItsEffect();
    void aRoutineRunsAtItsTime();
    void anEventOnAJobPageMakesItsCalendarFile();
    void aJobPageBlockReachesItsEffect_data();
    void aJobPageBlockReachesItsEffect();
    void theTrayMenuTakesMeetingNotes();
    void theTrayMenuPastesTheLastResult();
    void aDraftCardsCopyPutsTheDraftOnTheClipboard();
    void theDraftCardInsertsInTheProgramInFront_data();
    void theDraftCardInsertsInTheProgramInFront();
    void theHandOffCardPastesInTheChosenTarget();
    void anAnswerOnTheQuestionCardReachesTheJob_data();
    void anAnswerOnTheQuestionCardReachesTheJob();
    void aBoardsButtonTakesItOffTheScreen_data();
    void aBoardsButtonTakesItOffTheScreen();
    void aModelsMotionButtonStartsAndStopsIt();
    void aStickysButtonReachesItsEffect_data();
    void aStickysButtonReachesItsEffect();
    void anIslandButtonEndsAHandsFreeTake_data();
    void anIslandButtonEndsAHandsFreeTake();
    void theHomePanelAsksTalkAndTheIslandStopsTheAnswer();
    void anIslandButtonAnswersAnAgentRun_data();
    void anIslandButtonAnswersAnAgentRun();
    void aGuideButtonTakesItsStep_data();
    void aGuideButtonTakesItsStep();
    void aQuickSettingsSwitchStoresItsSetting_data();
    void aQuickSettingsSwitchStoresItsSetting();
    void theQuickSettingsSoundLevelIsStoredAndHeard_data();
    void theQuickSettingsSoundLevelIsStoredAndHeard();
    void aQuickSettingsButtonOpensSettingsOnItsTab_data();
    void aQuickSettingsButtonOpensSettingsOnItsTab();
    void aFailedJobRunsAgainFromItsPage();
    void aCardsButtonReachesItsEffect_data();
    void aCardsButtonReachesItsEffect();
    void aCardsCloseButtonTakesItOffTheScreen_data();
    void aCardsCloseButtonTakesItOffTheScreen();

private:
    void compose();
    void dropComposition();
    void launch();
    // Asks Talk by typing: a double tap of Ctrl opens the typed question,
    // the keys type it and Return sends it.
    void askByTyping(const QString& question);
    // Launches and asks by typing for a reply, which the account writes as
    // `draft`; the draft card's editor once it shows it, else none.
    QQuickItem* askForADraft(const QString& draft);
    // Types the question into the open typed question and sends it.
    void typeTheQuestion(const QString& question);
    // The account transcribes every take as `said`, and dictation sends
    // its takes there; the words read into a sound file.
    QString dictateToTheAccount(const QString& said);
    BackgroundJobs& jobs() const { return *dynamic_cast<BackgroundJobs*>(m_services->jobs.manager); }
    bool jobListed(const QString& title) const;
    // A Talk turn asked of the account holds that text.
    bool talkTurnHolds(const QString& text) const { return talkTurnsHolding(text) > 0; }
    qsizetype talkTurnsHolding(const QString& text) const;
    // Pins Scout alone, launches, and opens Scout's card from the rail with
    // the pointer and a click; its task field has the focus.
    QQuickItem* openScoutsCard();
    // Opens the tray's menu with a click on its icon and picks the row
    // whose title starts with `title`.
    void pickFromTheTrayMenu(const QString& title);
    // Launches with Ctrl+Alt+S as the hand-off's keys, presses them and
    // picks the whole screen with a click: the hand-off card shows.
    void openTheHandOffCard();
    // Launches and opens Quick settings from the home panel under the
    // notch, where the pointer rests.
    void openQuickSettings();
    // The account suggests one idea for the day.
    void suggestOneIdea();
    // Launches, and asks for the day's ideas from the Helpers page of
    // Settings, opened from the tray's menu: the offer shows under the notch.
    void askForTheDaysIdeas();

    QTemporaryDir m_logFolder;
    std::unique_ptr<TempDataFolder> m_data;
    std::optional<LogTail> m_log;
    std::unique_ptr<ScopedEnv> m_config;
    std::unique_ptr<KeyringDaemon> m_keyring;
    // The desktop's accessibility bus, where other programs show their
    // focus.
    std::unique_ptr<AccessibilityBus> m_accessibility;
    std::unique_ptr<PulseFixture> m_pulse;
    std::unique_ptr<OpenerStandIn> m_opener;
    // The keyless web services, and the calendar app's notes of its starts.
    std::unique_ptr<HttpsPeer> m_web;
    QTemporaryDir m_calendarApp;
    std::unique_ptr<AgentStandIn> m_agent;
    std::unique_ptr<TrayManager> m_tray;
    // The keys the key watch hears as the user's: those of the nested
    // server's own keyboard (what another program posts it passes through).
    std::unique_ptr<OuterKeyboard> m_keyboard;
    Settings m_firstSettings;
    std::unique_ptr<AccountPeer> m_peer;
    std::unique_ptr<ShellComposition> m_composition;
    std::optional<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;
};

void TestWaysIn::initTestCase()
{
    QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
    m_data = std::make_unique<TempDataFolder>();
    m_firstSettings = Store::shared().settings();
    m_config = std::make_unique<ScopedEnv>("VIMSEL_CONFIG_DIR", m_data->file(QStringLiteral("config")).toUtf8());
    m_keyring = std::make_unique<KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
    m_accessibility = std::make_unique<AccessibilityBus>();
    if (!m_accessibility->started())
        VIMSEL_MISSING_PREREQUISITE("no accessibility bus launcher");
    m_pulse = std::make_unique<PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());
    // Qt looks the opener up once for the process.
    m_opener = std::make_unique<OpenerStandIn>();
    QVERIFY(m_opener->isReady());
    // In the private home the keyring fixture gave the process.
    m_agent = std::make_unique<AgentStandIn>();
    QVERIFY(m_agent->isReady());
    // The desktop's tray, where the app shows its icon, menu and bubbles.
    m_tray = std::make_unique<TrayManager>(g_server->display());
    QVERIFY(m_tray->claim());
    m_keyboard = std::make_unique<OuterKeyboard>(g_server->outerDisplay().toLatin1());
    QVERIFY(m_keyboard->isOpen());
    m_web = std::make_unique<HttpsPeer>();
    // The desktop's calendar app, in the private home before anything
    // reads the desktop's applications: it notes each start.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QVERIFY(QDir().mkpath(home + QStringLiteral("/applications")));
    QFile entry(home + QStringLiteral("/applications/test-calendar.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Test Calendar\nMimeType=text/calendar;\nExec=/bin/sh -c "
                "\"echo started >> " + m_calendarApp.filePath(QStringLiteral("starts")).toUtf8() + "\"\n");
    entry.close();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY(QDir().mkpath(config));
    QFile associations(config + QStringLiteral("/mimeapps.list"));
    QVERIFY(associations.open(QIODevice::WriteOnly | QIODevice::Append));
    associations.write("[Default Applications]\ntext/calendar=test-calendar.desktop\n");
}

// Every case starts from an empty data folder, the first launch's
// settings, signed in to a fresh account peer, and a composition of its own.
void TestWaysIn::init()
{
    m_log.emplace();
    Store& store = Store::shared();
    store.flush();
    QVERIFY(m_data->empty({QStringLiteral("config")}));
    store.setHistory({});
    store.setMeetings({});
    store.setRecordings({});
    Preferences::shared().remove(QString());
    QVERIFY(m_keyring->forget(QString::fromLatin1(Keychain::service)));
    m_agent->reset();
    m_opener->forget();

    m_peer = std::make_unique<AccountPeer>();
    m_peer->on("GET", QStringLiteral("/v1/me"), AccountPeer::Reply::json(200, QJsonObject{{"email", "ada@example.com"}}));
    m_peer->on("GET", QStringLiteral("/v1/memory"), AccountPeer::Reply::json(200, QJsonObject{{"version", 0}}));
    Settings settings = m_firstSettings;
    settings.cloudURL = m_peer->baseUrl();
    settings.hasCompletedOnboarding = true;
    settings.morningBrief = false;
    store.setSettings(settings);
    compose();
    // Through the keychain's backend, which the composition picks.
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    // The pointer away from the notch, whose dwell opens the home panel.
    pointerAt({300, 600});
}

// A step the case took that found a card's or a service's hook empty
// fails it by that hook's name.
void TestWaysIn::cleanup()
{
    dropComposition();
    m_peer.reset();
    const QStringList empty = m_log->lines().filter(QStringLiteral(" hook; nothing happens"));
    QVERIFY2(empty.isEmpty(), qPrintable(empty.join(u'\n')));
}

void TestWaysIn::compose()
{
    ShellComposition::Options options;
    options.libraryPort = 0;
    WebServiceAddresses web;
    for (QUrl* address : {&web.openverse, &web.commons, &web.wikipedia, &web.duckDuckGo, &web.quotes, &web.geocoder})
        *address = QUrl(m_web->baseUrl());
    web.tiles = m_web->baseUrl() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
    web.maps = QUrl(QStringLiteral("https://maps.example/"));
    web.requests.ssl = HttpsPeer::clientConfiguration();
    options.webServices = web;
    m_composition = std::make_unique<ShellComposition>(options);
    m_services = m_composition->services();
}

// What the case left running on the pool finishes, and what its windows let
// go of is deleted while the services they use still live, as the running
// app's event loop has it.
void TestWaysIn::dropComposition()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate();
    m_delegate.reset();
    QThreadPool::globalInstance()->waitForDone(60000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_services.reset();
    m_composition.reset();
}

void TestWaysIn::launch()
{
    m_delegate = std::make_unique<AppDelegate>(*m_services);
    m_composition->attach(*m_delegate);
    m_delegate->applicationDidFinishLaunching();
}

void TestWaysIn::askByTyping(const QString& question)
{
    TypedQuestionPanel& typed = m_composition->screen().typedQuestion();
    const auto open = [&typed] { return typed.panel() && typed.panel()->isActive(); };
    // The key watch may start after the launch returns: the taps are tried
    // again, each pair long after the one before (a third tap is a gesture
    // of its own).
    const LogTail log;
    QElapsedTimer waited;
    waited.start();
    while (!open() && waited.elapsed() < 30000) {
        m_keyboard->tap(controlL);
        m_keyboard->tap(controlL);
        m_keyboard->sync();
        if (QTest::qWaitFor(open, 3000))
            break;
    }
    QVERIFY2(open(), qPrintable(log.lines().join(u'\n')));
    typeTheQuestion(question);
}

void TestWaysIn::typeTheQuestion(const QString& question)
{
    TypedQuestionPanel& typed = m_composition->screen().typedQuestion();
    QTRY_VERIFY_WITH_TIMEOUT(typed.panel() && typed.panel()->isActive(), 20000);
    QQuickItem* field = test::findItem(typed.panel()->card(), QStringLiteral("field"));
    QVERIFY(field);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), 20000);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), question});
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), question, 10000);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

bool TestWaysIn::jobListed(const QString& title) const
{
    const QList<Job> listed = jobs().jobs();
    return std::any_of(listed.cbegin(), listed.cend(), [&title](const Job& job) { return job.title == title; });
}

qsizetype TestWaysIn::talkTurnsHolding(const QString& text) const
{
    const QList<AccountPeer::Request> turns = m_peer->requestsTo("POST", QStringLiteral("/v1/talk"));
    return std::count_if(turns.cbegin(), turns.cend(), [&text](const AccountPeer::Request& request) {
        return request.json().value("turn").toObject().value("text").toString().contains(text);
    });
}

// A job line of the reply starts the agent, flies its chip to the notch,
// says so and shows it; once the run is done, Talk asks about it in an
// event turn and answers.
void TestWaysIn::aJobAskedInTalkStartsAndIsTalkedAboutOnceDone()
{
    const TalkScript script(*m_peer, {QStringLiteral("[JOB: Kettle prices | Find kettle prices in three shops]\n"),
                                      QStringLiteral("Kettles cost 20 to 80 euros.\n")});
    launch();
    AssistantStates states(m_delegate->assistant());
    const Notices notices;
    askByTyping(QStringLiteral("find kettle prices"));

    QTRY_VERIFY_WITH_TIMEOUT(m_agent->started(), 60000);
    QVERIFY(jobListed(QStringLiteral("Kettle prices")));
    QTRY_COMPARE_WITH_TIMEOUT(notices.chips, QStringList{QStringLiteral("\u2068Kettle prices\u2069")}, 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(notices.bubbles.join(u'\n').contains(QStringLiteral("Started: \u2068Kettle prices\u2069")),
                              qPrintable(notices.bubbles.join(u'\n')), 10000);
    QVERIFY2(states.texts.contains(QStringLiteral("Working on \u201c\u2068Kettle prices\u2069\u201d in the background. Rest the "
                                                  "pointer at the top of the screen to watch it.")),
             qPrintable(states.texts.join(u'\n')));

    QVERIFY(m_agent->release());
    QTRY_VERIFY_WITH_TIMEOUT(talkTurnHolds(QStringLiteral("(Vimsel) The background job \"Kettle prices\" just finished.")),
                             60000);
    QTRY_VERIFY2_WITH_TIMEOUT(m_delegate->assistant().state().text == QStringLiteral("Kettles cost 20 to 80 euros."),
                              qPrintable(m_delegate->assistant().state().text), 30000);
}

QQuickItem* TestWaysIn::openScoutsCard()
{
    HelperStore& store = *m_services->helpers.store;
    const Helper scout = store.helpers().first();
    if (scout.name != u"Scout")
        return nullptr;
    for (const Helper& helper : store.helpers())
        store.update(helper.id, [&scout](Helper& h) { h.pinned = h.id == scout.id; });
    launch();
    auto* rail = dynamic_cast<HelperRail*>(m_services->helpers.helperDock);
    if (!rail || !QTest::qWaitFor([rail] { return rail->railWindow() && rail->railWindow()->isExposed(); }, 20000))
        return nullptr;
    const QRect tab = rail->railWindow()->geometry();
    pointerAt(QPoint(tab.right() - 3, tab.center().y()));
    clickShown(*g_server, QStringLiteral("row-") + scout.id.toString(QUuid::WithoutBraces));
    if (!QTest::qWaitFor([rail] { return rail->cardWindow() && rail->cardWindow()->isActive(); }, 10000))
        return nullptr;
    QQuickItem* field = findItem(static_cast<NotchCardPanel*>(rail->cardWindow())->card(), QStringLiteral("task"));
    return field && QTest::qWaitFor([field] { return field->hasActiveFocus(); }, 5000) ? field : nullptr;
}

// Scout on the rail: its row opens the card, the task typed in its field
// and Return start Scout's run in its own folder, announced with its name.
void TestWaysIn::aTaskTypedOnAHelperCardStartsItsRun()
{
    const Notices notices;
    QQuickItem* field = openScoutsCard();
    QVERIFY(field);
    HelperStore& store = *m_services->helpers.store;
    const Helper scout = store.helpers().first();
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("find my notes")});
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("find my notes"), 10000);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    QTRY_VERIFY_WITH_TIMEOUT(m_agent->started(), 60000);
    const QList<Job> listed = jobs().jobs();
    const auto run = std::find_if(listed.cbegin(), listed.cend(), [](const Job& job) { return job.title == u"find my notes"; });
    QVERIFY(run != listed.cend());
    QCOMPARE(run->helperID, std::optional(scout.id));
    QCOMPARE(QFileInfo(jobs().folder(*run)).dir().path(), store.folder(scout) + QStringLiteral("/runs"));
    QTRY_COMPARE_WITH_TIMEOUT(notices.chips, QStringList{QStringLiteral("\u2068Scout\u2069: \u2068find my notes\u2069")}, 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(notices.bubbles.join(u'\n').contains(
                                  QStringLiteral("\u2068Scout\u2069 is on it: \u2068find my notes\u2069")),
                              qPrintable(notices.bubbles.join(u'\n')), 10000);
    QCOMPARE(field->property("text").toString(), QString());
}

// Three jobs at work, one running and two waiting for its place: a task
// typed on Scout's card and sent with Return starts nothing, stays in the
// field, and the card says why with the jobs counted as they are, inside
// the card on the screen.
void TestWaysIn::aTaskRefusedOnAHelperCardIsKeptAndExplained()
{
    for (const char* title : {"One", "Two", "Three"})
        QVERIFY(jobs().startJob(QString::fromLatin1(title), QStringLiteral("Wait."), std::nullopt, std::nullopt));
    QCOMPARE(jobs().jobLoad().running, 1);
    QCOMPARE(jobs().jobLoad().waiting, 2);
    QQuickItem* field = openScoutsCard();
    QVERIFY(field);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("find my notes")});
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("find my notes"), 10000);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    auto* rail = dynamic_cast<HelperRail*>(m_services->helpers.helperDock);
    QQuickItem* card = static_cast<NotchCardPanel*>(rail->cardWindow())->card();
    QQuickItem* refusal = findItem(card, QStringLiteral("refusal"));
    QVERIFY(refusal);
    QTRY_VERIFY_WITH_TIMEOUT(refusal->isVisible(), 10000);
    QCOMPARE(refusal->property("text").toString(),
             QStringLiteral("One job is running and two are waiting. I'll be able to take this one when one of them "
                            "finishes."));
    QCOMPARE(field->property("text").toString(), QStringLiteral("find my notes"));
    QCOMPARE(jobs().jobs().size(), 3);
    QVERIFY(!jobListed(QStringLiteral("find my notes")));
    // The card grew to hold the line: all of it stands in the card's window.
    const auto inside = [&] {
        const QRectF shown = refusal->mapRectToScene(QRectF(0, 0, refusal->width(), refusal->height()));
        return QRectF(QPointF(0, 0), rail->cardWindow()->size()).contains(shown)
            && card->height() >= card->implicitHeight();
    };
    QTRY_VERIFY_WITH_TIMEOUT(inside(), 10000);
}

// Scout's card once Scout has a finished run: the run's Recent row opens
// its job page and closes the card, "Open folder" shows Scout's folder in
// the file manager, "Edit in Settings" opens Settings on the Helpers page
// and closes the card, Escape closes it, and the rail's own "Edit helpers
// in Settings" opens that page too. Each by the user's click or key.
void TestWaysIn::theHelperCardsRowsAndFooterReachTheirEffects()
{
    FileManagerStandIn files;
    QVERIFY(files.registerOnBus());
    QQuickItem* field = openScoutsCard();
    QVERIFY(field);
    HelperStore& store = *m_services->helpers.store;
    const Helper scout = store.helpers().first();
    auto* rail = dynamic_cast<HelperRail*>(m_services->helpers.helperDock);
    const auto cardOpen = [rail] { return rail->cardWindow() && rail->cardWindow()->isVisible(); };
    const auto openCard = [&] {
        if (cardOpen())
            return true;
        const QRect tab = rail->railWindow()->geometry();
        pointerAt(QPoint(tab.right() - 3, tab.center().y()));
        clickShown(*g_server, QStringLiteral("row-") + scout.id.toString(QUuid::WithoutBraces));
        return QTest::qWaitFor([&] { return cardOpen() && rail->cardWindow()->isActive(); }, 10000);
    };

    // A finished run of Scout's, started from the card.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("find my notes")});
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("find my notes"), 10000);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(m_agent->started(), 60000);
    QVERIFY(m_agent->release());
    const auto finished = [this] {
        for (const Job& job : jobs().jobs())
            if (job.title == u"find my notes" && job.status == Job::Status::done)
                return job.id;
        return QUuid();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!finished().isNull(), 60000);

    // Its Recent row: the run's page, the card closed.
    QVERIFY(openCard());
    clickShown(*g_server, QStringLiteral("run-") + finished().toString(QUuid::WithoutBraces));
    auto* page = dynamic_cast<JobPageWindow*>(m_services->jobs.page);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->panel() && page->panel()->isExposed()
                                 && page->model().jobID() == std::optional<QUuid>(finished()),
                             20000);
    QTRY_VERIFY_WITH_TIMEOUT(!cardOpen(), 10000);

    // The page's header: its folder button hands the run's one output to
    // the desktop's opener, its close button hides the page.
    QString output;
    for (const Job& job : jobs().jobs())
        if (job.id == finished() && job.outputs.size() == 1)
            output = QDir(jobs().folder(job)).filePath(QStringLiteral("output/") + job.outputs.first());
    QVERIFY(QFileInfo(output).isFile());
    m_opener->forget();
    clickShown(*g_server, QStringLiteral("folderButton"));
    QTRY_COMPARE_WITH_TIMEOUT(m_opener->pages(), QList<QUrl>{QUrl::fromLocalFile(output)}, 20000);
    clickShown(*g_server, QStringLiteral("closeButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!page->panel()->isVisible(), 10000);

    // "Open folder": Scout's folder in the file manager; the card stays.
    QVERIFY(openCard());
    clickShown(*g_server, QStringLiteral("openFolder"));
    QTRY_COMPARE_WITH_TIMEOUT(files.shownFolders, QStringList{QUrl::fromLocalFile(store.folder(scout)).toString()}, 20000);
    QVERIFY(cardOpen());

    // "Edit in Settings": the Helpers page, the card closed.
    SettingsNavigation& navigation = m_delegate->navigation();
    navigation.setTab(SettingsNavigation::Tab::home);
    clickShown(*g_server, QStringLiteral("editInSettings"));
    const auto settingsOnHelpers = [&navigation] {
        return navigation.tab() == SettingsNavigation::Tab::helpers && shownItem(QStringLiteral("todaysIdeas"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(settingsOnHelpers(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!cardOpen(), 10000);

    // Escape closes the card.
    QVERIFY(openCard());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!cardOpen(), 10000);

    // The rail's list: its "Edit helpers in Settings".
    navigation.setTab(SettingsNavigation::Tab::home);
    QTRY_VERIFY_WITH_TIMEOUT(!shownItem(QStringLiteral("todaysIdeas")), 10000);
    const QRect tab = rail->railWindow()->geometry();
    pointerAt(QPoint(tab.right() - 3, tab.center().y()));
    clickShown(*g_server, QStringLiteral("editInSettings"));
    QTRY_VERIFY_WITH_TIMEOUT(settingsOnHelpers(), 20000);
}

// "Find ideas now" on the Helpers page of Settings, opened from the tray's
// menu: the day's offer under the notch, whose "Do it" starts the
// suggestion as a background job, and the row says it started.
void TestWaysIn::suggestOneIdea()
{
    m_peer->setHandler([](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
        if (request.method != "POST" || request.path != QStringLiteral("/v1/ai/complete")
            || request.json().value("kind").toString() != u"suggest")
            return std::nullopt;
        return AccountPeer::Reply::json(
            200, QJsonObject{{"text", R"([{"title":"Draft the sync notes","why":"Sync at 3","brief":"Write notes.",)"
                                      R"("source":"calendar"}])"}});
    });
}

void TestWaysIn::askForTheDaysIdeas()
{
    launch();
    auto* suggestions = dynamic_cast<DaySuggestionsService*>(m_services->results.daySuggestions);
    QVERIFY(suggestions);
    QTRY_VERIFY_WITH_TIMEOUT(!suggestions->isSweeping(), 20000);
    pickFromTheTrayMenu(QStringLiteral("Settings"));
    clickShown(*g_server, QStringLiteral("row-helpers"));
    clickShown(*g_server, QStringLiteral("findNow"));
    QTRY_VERIFY_WITH_TIMEOUT(shownItem(QStringLiteral("doIt")), 30000);
}

void TestWaysIn::aDaySuggestionsDoItStartsItsJob()
{
    suggestOneIdea();
    askForTheDaysIdeas();
    if (QTest::currentTestFailed())
        return;
    const LogTail log;
    clickShown(*g_server, QStringLiteral("doIt"));

    // The row says so for a moment, while the job's agent starts.
    QTRY_VERIFY_WITH_TIMEOUT(shownItem(QStringLiteral("startedTitle")), 10000);
    auto* offer = dynamic_cast<SuggestionOfferCard*>(m_services->results.suggestionOffer);
    QTRY_VERIFY2_WITH_TIMEOUT(m_agent->started(),
                              qPrintable(log.lines().join(u'\n') + QJsonDocument::fromVariant(offer->rows()).toJson()),
                              60000);
    QVERIFY(jobListed(QStringLiteral("Draft the sync notes")));
}

void TestWaysIn::aReplyLineReachesItsEffect_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Effect>("effect");
    QTest::newRow("a board") << QStringLiteral("show me the plan")
                             << QStringLiteral("Here is the plan.\n[BOARD: {\"id\":\"plan\",\"title\":\"Plan\",\"items\":"
                                               "[{\"text\":\"Mix\"},{\"text\":\"Bake\"}]}]\n")
                             << Effect::board;
    QTest::newRow("a sticky card") << QStringLiteral("note my groceries")
                                   << QStringLiteral("[STICKY: {\"title\":\"Groceries\",\"items\":[\"milk\",\"eggs\"]}]\n"
                                                     "Noted.\n")
                                   << Effect::sticky;
    QTest::newRow("a reminder") << QStringLiteral("remind me every morning to stretch")
                                << QStringLiteral("[ROUTINE: {\"name\":\"Stretch\",\"prompt\":\"Remind me to stretch.\","
                                                  "\"time\":\"08:00\",\"weekdays\":[1,2,3,4,5,6,7]}]\nI will.\n")
                                << Effect::reminder;
    QTest::newRow("a link") << QStringLiteral("open the kettle shop")
                            << QStringLiteral("[OPEN: https://shop.example/kettles] Opening the shop.\n") << Effect::link;
    QTest::newRow("a sketch") << QStringLiteral("draw me a desk")
                              << QStringLiteral("[SKETCH: desk | Desk]\nconst top = box({size: [2, 0.1, 1]})\n"
                                                "[/SKETCH]\nHere is a desk.\n")
                              << Effect::sketch;
}

// A typed question whose reply carries one line reaches what that line
// makes: a board or a sketch in its panel on the screen, a sticky card on
// the screen and in its file, a routine kept, a link handed to the opener.
void TestWaysIn::aReplyLineReachesItsEffect()
{
    QFETCH(QString, question);
    QFETCH(QString, reply);
    QFETCH(Effect, effect);
    const TalkScript script(*m_peer, {reply});
    launch();
    askByTyping(question);
    switch (effect) {
    case Effect::board: {
        auto* boards = dynamic_cast<BoardPanels*>(m_services->boards.manager);
        QVERIFY(boards);
        QTRY_VERIFY_WITH_TIMEOUT(boards->panel(QStringLiteral("plan")) && boards->panel(QStringLiteral("plan"))->isExposed(),
                                 30000);
        QWindow* panel = boards->panel(QStringLiteral("plan"));
        // Its paper stands on the screen.
        QTRY_VERIFY_WITH_TIMEOUT(pixelsNear(panel->geometry(), QColor(Qt::black), 40) < panel->width() * panel->height() / 2,
                                 10000);
        break;
    }
    case Effect::sticky: {
        QTRY_VERIFY_WITH_TIMEOUT(m_data->readFile(QStringLiteral("stickies.json")).contains("Groceries"), 30000);
        QWindow* card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = stickyWindow(QStringLiteral("Groceries"))), 30000);
        // The card's yellow paper on the screen.
        QTRY_VERIFY_WITH_TIMEOUT(pixelsNear(card->geometry(), QColor(255, 232, 138)) > 2000, 10000);
        break;
    }
    case Effect::reminder: {
        const auto kept = [] {
            const QList<Routine> routines = Store::shared().settings().routines;
            return std::any_of(routines.cbegin(), routines.cend(), [](const Routine& routine) {
                return routine.name == u"Stretch" && routine.prompt == u"Remind me to stretch."
                    && routine.minuteOfDay == 8 * 60;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(kept(), 30000);
        break;
    }
    case Effect::link:
        QTRY_COMPARE_WITH_TIMEOUT(m_opener->pages(), QList<QUrl>{QUrl(QStringLiteral("https://shop.example/kettles"))},
                                  30000);
        break;
    case Effect::sketch: {
        auto* stage = dynamic_cast<SketchStage*>(m_services->sketches.manager);
        QVERIFY(stage);
        QTRY_VERIFY_WITH_TIMEOUT(stage->panel(QStringLiteral("desk")) && stage->panel(QStringLiteral("desk"))->isExposed(),
                                 60000);
        QTRY_VERIFY_WITH_TIMEOUT(stage->staged(QStringLiteral("desk")) && !stage->staged(QStringLiteral("desk"))->isBuilding()
                                     && stage->staged(QStringLiteral("desk"))->partCount() == 1,
                                 60000);
        break;
    }
    }
}

// A routine due now runs at the runner's next tick: it asks the account
// and the assistant says its answer; the answer is kept with the routine.
void TestWaysIn::aRoutineRunsAtItsTime()
{
    m_peer->setHandler([](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
        if (request.method != "POST" || request.path != QStringLiteral("/v1/ai/complete")
            || request.json().value("kind").toString() != u"agent")
            return std::nullopt;
        return AccountPeer::Reply::json(200, QJsonObject{{"text", "Two meetings today."}});
    });
    Routine routine;
    routine.name = QStringLiteral("Brief");
    routine.prompt = QStringLiteral("What is on today?");
    const QTime now = QTime::currentTime();
    routine.minuteOfDay = now.hour() * 60 + now.minute();
    routine.weekdays = {1, 2, 3, 4, 5, 6, 7};
    Settings settings = Store::shared().settings();
    settings.routines = {routine};
    Store::shared().setSettings(settings);
    launch();
    AssistantStates states(m_delegate->assistant());
    QTRY_VERIFY2_WITH_TIMEOUT(states.texts.contains(QStringLiteral("Brief: Two meetings today.")),
                              qPrintable(states.texts.join(u'\n')), 120000);
    QCOMPARE(Store::shared().settings().routines.first().lastResult, QStringLiteral("Two meetings today."));
}

// A finished job's page opened from its chip under the notch, where the
// pointer rests: the page's event, "Add to Calendar", writes the event's
// calendar file in the job's folder and hands it to the desktop's opener.
void TestWaysIn::anEventOnAJobPageMakesItsCalendarFile()
{
    Job dentist;
    dentist.title = QStringLiteral("Book the dentist");
    dentist.brief = QStringLiteral("Find a slot");
    dentist.folderName = QStringLiteral("book-the-dentist");
    dentist.status = Job::Status::done;
    dentist.started = QDateTime::currentDateTimeUtc().addSecs(-600);
    dentist.finished = QDateTime::currentDateTimeUtc();
    dentist.summary = QStringLiteral("Found one.");
    QVERIFY(QDir().mkpath(m_data->file(QStringLiteral("jobs/book-the-dentist/output"))));
    m_data->writeFile(QStringLiteral("jobs/book-the-dentist/page.md"),
                      "# Book the dentist\n::event Dentist | 2026-11-04T09:00:00Z | 2026-11-04T10:00:00Z | Main St 4\n");
    m_data->writeFile(QStringLiteral("jobs/jobs.json"), Job::encodeList({dentist}));
    // A composition reads the job list as it starts.
    dropComposition();
    compose();
    launch();
    QTRY_VERIFY_WITH_TIMEOUT(jobListed(QStringLiteral("Book the dentist")), 20000);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    pointerAt(QPoint(screen.center().x(), screen.top() + 2));
    clickShown(*g_server, QStringLiteral("earlier:Book the dentist"));
    QTRY_VERIFY_WITH_TIMEOUT(shownItem(QStringLiteral("eventAdd")), 30000);
    clickShown(*g_server, QStringLiteral("eventAdd"));

    const QString file = m_data->file(QStringLiteral("jobs/book-the-dentist/tmp/event-dentist.ics"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 20000);
    QVERIFY(m_data->readFile(QStringLiteral("jobs/book-the-dentist/tmp/event-dentist.ics")).contains("SUMMARY:Dentist\r\n"));
    // The opener is handed the file.
    QTRY_COMPARE_WITH_TIMEOUT(m_opener->pages(), QList<QUrl>{QUrl::fromLocalFile(file)}, 20000);
}

void TestWaysIn::aJobPageBlockReachesItsEffect_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("copied");
    const QByteArray draft = "::draft To: ada@example.com | Subject: Plans\nSee you at 9.\n::end\n";
    QTest::newRow("a link") << QByteArray("::link Docs | https://example.com/docs\n") << QStringLiteral("linkTitle")
                            << QStringLiteral("https://example.com/docs") << QString();
    QTest::newRow("a draft's mail") << draft << QStringLiteral("draftOpen")
                                    << QStringLiteral("mailto:ada@example.com?subject=Plans&body=See%20you%20at%209.")
                                    << QString();
    QTest::newRow("a draft's copy") << draft << QStringLiteral("draftCopy") << QString() << QStringLiteral("See you at 9.");
}

// A block of a finished job's page, opened from its chip under the notch,
// clicked: the link or the mail draft goes to the desktop's opener, the
// draft's text to the clipboard.
void TestWaysIn::aJobPageBlockReachesItsEffect()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, click);
    QFETCH(QString, opened);
    QFETCH(QString, copied);
    Job trip;
    trip.title = QStringLiteral("Plan the trip");
    trip.brief = QStringLiteral("Plan it");
    trip.folderName = QStringLiteral("plan-the-trip");
    trip.status = Job::Status::done;
    trip.started = QDateTime::currentDateTimeUtc().addSecs(-600);
    trip.finished = QDateTime::currentDateTimeUtc();
    trip.summary = QStringLiteral("Planned.");
    QVERIFY(QDir().mkpath(m_data->file(QStringLiteral("jobs/plan-the-trip/output"))));
    m_data->writeFile(QStringLiteral("jobs/plan-the-trip/page.md"), "# Plan the trip\n" + block);
    m_data->writeFile(QStringLiteral("jobs/jobs.json"), Job::encodeList({trip}));
    dropComposition();
    compose();
    launch();
    QGuiApplication::clipboard()->clear();
    QTRY_VERIFY_WITH_TIMEOUT(jobListed(QStringLiteral("Plan the trip")), 20000);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    pointerAt(QPoint(screen.center().x(), screen.top() + 2));
    clickShown(*g_server, QStringLiteral("earlier:Plan the trip"));
    QTRY_VERIFY_WITH_TIMEOUT(shownItem(click), 30000);
    clickShown(*g_server, click);
    if (!opened.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(m_opener->pages(), QList<QUrl>{QUrl(opened)}, 20000);
    if (!copied.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), copied, 20000);
}

void TestWaysIn::pickFromTheTrayMenu(const QString& title)
{
    TrayStatusItem* tray = m_composition->tray();
    QVERIFY(tray && tray->available());
    QTRY_VERIFY2_WITH_TIMEOUT(m_tray->icons().size() == 1 && tray->icon().isVisible(),
                              qPrintable(QStringLiteral("%1 icons docked, ours %2\n").arg(m_tray->icons().size())
                                             .arg(tray->icon().isVisible() ? u"shown" : u"hidden")
                                         + QString::fromUtf8(g_server->run(QStringLiteral("xwininfo"),
                                                                           {QStringLiteral("-root"), QStringLiteral("-tree")}))),
                              20000);
    QMenu& menu = tray->menu();
    const QPoint icon = m_tray->icons().first().center();
    // A click that came before the icon was docked is tried again.
    QElapsedTimer waited;
    waited.start();
    while (!menu.isVisible() && waited.elapsed() < 20000) {
        clickAt(*g_server, icon);
        if (QTest::qWaitFor([&menu] { return menu.isVisible(); }, 3000))
            break;
    }
    QVERIFY2(menu.isVisible(), qPrintable(g_server->run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})));
    QAction* row = nullptr;
    for (QAction* action : menu.actions())
        if (action->text().startsWith(title))
            row = action;
    QVERIFY2(row && row->isEnabled(), qPrintable(title));
    QVERIFY(QTest::qWaitForWindowExposed(menu.windowHandle(), 10000));
    clickAt(*g_server, menu.mapToGlobal(menu.actionGeometry(row).center()));
    QTRY_VERIFY_WITH_TIMEOUT(!menu.isVisible(), 10000);
}

// "Take meeting notes" in the tray's menu starts recording the meeting from
// the microphone; the row that then stands in its place stops it.
void TestWaysIn::theTrayMenuTakesMeetingNotes()
{
    launch();
    MeetingRecorder& meetings = m_delegate->meetings();
    pickFromTheTrayMenu(QStringLiteral("Take meeting notes"));
    QTRY_VERIFY_WITH_TIMEOUT(meetings.isRecording() && m_pulse->microphoneOpen(), 30000);
    pickFromTheTrayMenu(QStringLiteral("Stop and save meeting notes"));
    QTRY_VERIFY_WITH_TIMEOUT(!meetings.isRecording() && !m_pulse->microphoneOpen(), 60000);

    // Again, paused, resumed and stopped by the island's buttons.
    pickFromTheTrayMenu(QStringLiteral("Take meeting notes"));
    QTRY_VERIFY_WITH_TIMEOUT(meetings.isRecording() && !meetings.isStarting(), 30000);
    clickShown(*g_server, QStringLiteral("meetingPause"));
    QTRY_VERIFY_WITH_TIMEOUT(meetings.isPaused(), 20000);
    clickShown(*g_server, QStringLiteral("meetingPause"));
    QTRY_VERIFY_WITH_TIMEOUT(meetings.isRecording() && !meetings.isPaused(), 20000);
    clickShown(*g_server, QStringLiteral("meetingStop"));
    QTRY_VERIFY_WITH_TIMEOUT(!meetings.isRecording() && !m_pulse->microphoneOpen(), 60000);
}

QString TestWaysIn::dictateToTheAccount(const QString& said)
{
    m_peer->setHandler([said](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
        if (request.method == "POST" && request.path == QLatin1String("/v1/ai/transcribe"))
            return AccountPeer::Reply::json(200, QJsonObject{{"text", said}});
        return std::nullopt;
    });
    Settings settings = Store::shared().settings();
    settings.transcriptionEngine = TranscriptionEngine::cloudWhisper;
    settings.cleanupEngine = CleanupEngineKind::basic;
    settings.localeID = QStringLiteral("en-US");
    Store::shared().setSettings(settings);
    return m_pulse->speech(said, QStringLiteral("said.wav"));
}

// A take dictated hands-free from the tray's menu lands in the other
// program's field, and "Paste last result" from the menu puts it in again.
void TestWaysIn::theTrayMenuPastesTheLastResult()
{
    const QString said = QStringLiteral("Hello from the menu.");
    const QString clip = dictateToTheAccount(said);
    QVERIFY(!clip.isEmpty());
    OtherProgramField field(vimsel::test::builtFile("FIELD_HELPER"));
    QVERIFY(field.start());
    launch();
    DictationController& dictation = m_delegate->controller();
    const LogTail log;
    const auto fieldHolds = [&field, &log](const QString& text) {
        QString held;
        const bool found = QTest::qWaitFor([&] { return (held = field.text()) == text; }, 60000);
        if (!found)
            qWarning("the field holds \"%s\"; the log:\n%s", qPrintable(held), qPrintable(log.lines().join(u'\n')));
        return found;
    };

    const TakeLevels<DictationController> take(dictation);
    pickFromTheTrayMenu(QStringLiteral("Start hands-free dictation"));
    // The words are played once the take hears, and the take ends once they
    // have all arrived.
    QVERIFY(take.hearing());
    QVERIFY(m_pulse->play(clip) && m_pulse->waitForPlayback() && take.heardToTheEnd());
    pickFromTheTrayMenu(QStringLiteral("Stop dictation"));
    QVERIFY(fieldHolds(said));
    QTRY_COMPARE_WITH_TIMEOUT(dictation.phase().kind, DictationController::Phase::Kind::idle, 30000);

    pickFromTheTrayMenu(QStringLiteral("Paste last result"));
    QVERIFY(fieldHolds(said + said));
}

QQuickItem* TestWaysIn::askForADraft(const QString& draft)
{
    m_peer->setHandler([draft](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
        if (request.method == "POST" && request.path == QLatin1String("/v1/ai/complete"))
            return AccountPeer::Reply::json(200, QJsonObject{{"text", draft}});
        return std::nullopt;
    });
    Settings settings = Store::shared().settings();
    settings.previewDrafts = true;
    Store::shared().setSettings(settings);
    launch();
    const LogTail log;
    askByTyping(QStringLiteral("draft a reply saying I will be there"));
    QQuickItem* editor = nullptr;
    if (!QTest::qWaitFor([&] { return (editor = shownItem(QStringLiteral("draftText")))
                                      && editor->property("text").toString() == draft; },
                         60000)) {
        qWarning("no draft card shows the draft; the log:\n%s", qPrintable(log.lines().join(u'\n')));
        return nullptr;
    }
    return editor;
}

// A reply asked for by typing while another program's line edit is in
// front: the draft card shows the account's draft, names that program on
// its insert button, and its "Copy" puts the draft on the clipboard.
void TestWaysIn::aDraftCardsCopyPutsTheDraftOnTheClipboard()
{
    const QString draft = QStringLiteral("I will be there at nine.");
    OtherProgramField field(vimsel::test::builtFile("FIELD_HELPER"));
    QVERIFY(field.start());
    QQuickItem* editor = askForADraft(draft);
    QVERIFY(editor);
    QQuickWindow* card = editor->window();
    const auto onTheCard = [card](QQuickItem& item) { return item.window() == card; };
    QQuickItem* insert = shownItem(QStringLiteral("insert"), onTheCard);
    QVERIFY(insert);
    QVERIFY2(insert->property("text").toString().startsWith(QStringLiteral("Insert in ")),
             qPrintable(insert->property("text").toString()));
    clickShown(*g_server, QStringLiteral("copy"), onTheCard);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), draft, 20000);
}

void TestWaysIn::theDraftCardInsertsInTheProgramInFront_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("Insert in \u2026 clicked") << false;
    QTest::newRow("Ctrl+Return in the editor") << true;
}

// The same reply asked for while another program's entry is in front and
// edited on the card: the card's insert button, or Ctrl+Return in its
// editor, puts the edited draft into that entry.
void TestWaysIn::theDraftCardInsertsInTheProgramInFront()
{
    QFETCH(bool, byKeys);
    GtkField field;
    QVERIFY(field.start());
    QQuickItem* editor = askForADraft(QStringLiteral("I will be there at nine."));
    QVERIFY(editor);
    QQuickWindow* card = editor->window();
    QTRY_VERIFY_WITH_TIMEOUT(card->isActive() && editor->hasActiveFocus(), 20000);
    const QString edited = QStringLiteral("I will be there at ten.");
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), edited});
    QTRY_COMPARE_WITH_TIMEOUT(editor->property("text").toString(), edited, 10000);
    const LogTail log;
    if (byKeys)
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Return")});
    else
        clickShown(*g_server, QStringLiteral("insert"), [card](QQuickItem& item) { return item.window() == card; });
    QString held;
    QVERIFY2(QTest::qWaitFor([&] { return (held = field.text()) == edited; }, 30000),
             qPrintable(QStringLiteral("the field holds \"%1\"; the log:\n%2").arg(held, log.lines().join(u'\n'))));
}

void TestWaysIn::openTheHandOffCard()
{
    Settings settings = Store::shared().settings();
    settings.customShortcuts.append({QUuid::createUuid(), ShortcutAction::handOff,
                                     {ShortcutTrigger::Kind::key, 1, modifierFlag::control | modifierFlag::option}});
    Store::shared().setSettings(settings);
    launch();
    const LogTail log;
    const auto picking = [] {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* panel = qobject_cast<NotchCardPanel*>(window);
                panel && panel->isExposed() && panel->card() && panel->card()->property("picker").isValid())
                return true;
        return false;
    };
    // The key watch may start after the launch returns.
    QElapsedTimer waited;
    waited.start();
    while (!picking() && waited.elapsed() < 30000) {
        m_keyboard->key(controlL, true);
        m_keyboard->key(altL, true);
        m_keyboard->tap(keyS);
        m_keyboard->key(altL, false);
        m_keyboard->key(controlL, false);
        m_keyboard->sync();
        if (QTest::qWaitFor(picking, 3000))
            break;
    }
    QVERIFY2(picking(), qPrintable(log.lines().join(u'\n')));
    clickAt(*g_server, {700, 450});
}

// Ctrl+Alt+S and a click pick the whole screen; the words typed on the
// hand-off card, the target chosen and its paste button clicked put them
// in that program's field.
void TestWaysIn::theHandOffCardPastesInTheChosenTarget()
{
    // The field helper's program is Claude's desktop entry here.
    QTemporaryDir share;
    QVERIFY(QDir().mkpath(share.filePath(QStringLiteral("applications"))));
    QFile entry(share.filePath(QStringLiteral("applications/claude-desktop.desktop")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Claude\nExec=" + vimsel::test::builtFile("FIELD_HELPER").toUtf8()
                + "\nStartupWMClass=dictation_fieldhelper\n");
    entry.close();
    const ScopedEnv data("XDG_DATA_HOME", share.path().toUtf8());
    OtherProgramField field(vimsel::test::builtFile("FIELD_HELPER"));
    QVERIFY(field.start());
    const LogTail log;
    openTheHandOffCard();
    if (QTest::currentTestFailed())
        return;

    QQuickItem* words = nullptr;
    QTRY_VERIFY2_WITH_TIMEOUT((words = shownItem(QStringLiteral("words"))) && words->hasActiveFocus(),
                              qPrintable(log.lines().join(u'\n')), 30000);
    const QString said = QStringLiteral("What is on the screen?");
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), said});
    QTRY_COMPARE_WITH_TIMEOUT(words->property("text").toString(), said, 10000);
    // The screen's picture, on the card's first open.
    QQuickItem* picture = shownItem(QStringLiteral("picture"));
    QVERIFY(picture);
    QCOMPARE(picture->property("status").toInt(), imageReady);
    clickShown(*g_server, QStringLiteral("target-Claude"));
    QTRY_COMPARE_WITH_TIMEOUT(shownItem(QStringLiteral("send"))->property("text").toString(),
                              QStringLiteral("Paste in \u2068Claude\u2069"), 10000);
    QQuickWindow* card = words->window();
    const QRect stood = card->geometry();
    clickShown(*g_server, QStringLiteral("send"));
    QString held;
    QVERIFY2(QTest::qWaitFor([&] { return (held = field.text()) == said; }, 30000),
             qPrintable(held + u'\n' + log.lines().join(u'\n')));
    QCOMPARE(card->geometry(), stood);
}

void TestWaysIn::anAnswerOnTheQuestionCardReachesTheJob_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("a choice") << QStringLiteral("choice-Blue") << QString() << QStringLiteral("Blue");
    QTest::newRow("a typed answer") << QStringLiteral("answerField") << QStringLiteral("Teal, please")
                                    << QStringLiteral("Teal, please");
}

// A job at work asks through its question file; the card under the notch
// shows the question, and the answer clicked or typed there reaches the
// agent when the job carries on.
void TestWaysIn::anAnswerOnTheQuestionCardReachesTheJob()
{
    QFETCH(QString, click);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    launch();
    QVERIFY(jobs().startJob(QStringLiteral("Paint the fence"), QStringLiteral("Paint it."), std::nullopt, std::nullopt));
    QTRY_VERIFY_WITH_TIMEOUT(m_agent->started(), 60000);
    QString tmp;
    for (const Job& job : jobs().jobs())
        if (job.title == u"Paint the fence")
            tmp = jobs().folder(job) + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(tmp));
    QFile question(tmp + QStringLiteral("/question.json"));
    QVERIFY(question.open(QIODevice::WriteOnly));
    question.write(R"({"ask": "Which colour?", "answers": ["Blue", "Green"], "why": "The shop has two."})");
    question.close();

    QTRY_VERIFY_WITH_TIMEOUT(shownItem(QStringLiteral("choice-Blue")), 30000);
    clickShown(*g_server, click);
    if (!typed.isEmpty()) {
        QQuickItem* field = shownItem(click);
        QVERIFY(field);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), 10000);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), typed});
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), typed, 10000);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
    // Taken: the card is gone, and the run's end carries the job on.
    QTRY_VERIFY_WITH_TIMEOUT(!shownItem(QStringLiteral("questionCard")), 20000);
    QVERIFY(m_agent->release());
    const QString told = QStringLiteral("The user's answer to \"Which colour?\": ") + answer;
    QTRY_VERIFY2_WITH_TIMEOUT(m_agent->input().contains(told), qPrintable(m_agent->input()), 60000);
}

void TestWaysIn::aBoardsButtonTakesItOffTheScreen_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("click");
    const QString paper = QStringLiteral(R"({"id":"plan","title":"Plan","items":[{"text":"Mix"},{"text":"Bake"}]})");
    const QString model = QString::fromLatin1(lampBoard);
    QTest::newRow("its close button") << paper << QStringLiteral("boardClose");
    QTest::newRow("the Clear pill") << paper << QStringLiteral("clear");
    QTest::newRow("a model's close button") << model << QStringLiteral("modelClose");
}

// A board a Talk reply put up beside the notch cards, the Clear pill with
// it: the board's own close button, on paper or under a 3-D model, or the
// pill's Clear, clicked, takes the board off the screen and the pill with it.
void TestWaysIn::aBoardsButtonTakesItOffTheScreen()
{
    QFETCH(QString, board);
    QFETCH(QString, click);
    const QString id = QJsonDocument::fromJson(board.toUtf8()).object().value("id").toString();
    const TalkScript script(*m_peer, {QStringLiteral("Here it is.\n[BOARD: ") + board + QStringLiteral("]\n")});
    launch();
    askByTyping(QStringLiteral("show me the board"));
    auto* boards = dynamic_cast<BoardPanels*>(m_services->boards.manager);
    auto* tray = dynamic_cast<ScreenClearTray*>(m_services->panels.clearTray);
    QVERIFY(boards && tray);
    QTRY_VERIFY_WITH_TIMEOUT(boards->panel(id) && boards->panel(id)->isExposed(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(tray->panel() && tray->panel()->isExposed(), 10000);
    const QPointer<QWindow> panel = boards->panel(id);
    const QWindow* pill = tray->panel();
    clickShown(*g_server, click, [&](QQuickItem& item) { return item.window() == panel || item.window() == pill; });
    QTRY_VERIFY_WITH_TIMEOUT(!boards->isShowing(id) && (!panel || !panel->isVisible()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!tray->panel()->isVisible(), 10000);
}

// A 3-D model a Talk reply put up stands still once built: the play
// button under it, shown while the pointer is over the model (there since
// before it was built), sets it turning, a second click stops it, and the
// choice is kept for the next models.
void TestWaysIn::aModelsMotionButtonStartsAndStopsIt()
{
    const TalkScript script(*m_peer, {QStringLiteral("Here it is.\n[BOARD: %1]\n").arg(QString::fromLatin1(lampBoard))});
    launch();
    askByTyping(QStringLiteral("show me a lamp"));
    auto* boards = dynamic_cast<BoardPanels*>(m_services->boards.manager);
    QVERIFY(boards);
    const auto look = [boards]() -> const ModelItemLook* {
        if (const BoardViewModel* view = boards->view(QStringLiteral("lamp")))
            for (const BoardItemLook* item : view->itemLooks())
                if (const auto* model = qobject_cast<const ModelItemLook*>(item->look()))
                    return model;
        return nullptr;
    };
    const auto turning = [&look] { return look() ? std::optional(look()->labels()->turning()) : std::nullopt; };
    const auto kept = [] { return Preferences::shared().boolValue(QLatin1String(ModelLabels::turningKey)); };
    // The pointer comes to rest over the model as it is built.
    QTRY_VERIFY_WITH_TIMEOUT(boards->panel(QStringLiteral("lamp")) && boards->panel(QStringLiteral("lamp"))->isExposed(),
                             30000);
    pointerAt(boards->panel(QStringLiteral("lamp"))->geometry().center());
    QTRY_VERIFY_WITH_TIMEOUT(boards->view(QStringLiteral("lamp"))->hover(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(look() && !look()->building() && look()->labels()->visible(), 60000);
    QCOMPARE(turning(), std::optional(false));
    clickShown(*g_server, QStringLiteral("modelPlayButton"));
    QTRY_COMPARE_WITH_TIMEOUT(turning(), std::optional(true), 20000);
    QVERIFY(kept());
    clickShown(*g_server, QStringLiteral("modelPlayButton"));
    QTRY_COMPARE_WITH_TIMEOUT(turning(), std::optional(false), 20000);
    QVERIFY(!kept());
}

void TestWaysIn::aStickysButtonReachesItsEffect_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<StickyButton>("button");
    QTest::newRow("fold") << QStringLiteral("stickyFold") << StickyButton::fold;
    QTest::newRow("a row") << QStringLiteral("stickyRow-milk") << StickyButton::row;
    QTest::newRow("remove") << QStringLiteral("stickyRemove") << StickyButton::remove;
}

// A sticky card a Talk reply put on the screen: its fold button folds it
// to its title, a click on a row ticks the row off, and its cross takes the
// card off the screen; each kept in stickies.json.
void TestWaysIn::aStickysButtonReachesItsEffect()
{
    QFETCH(QString, click);
    QFETCH(StickyButton, button);
    const TalkScript script(*m_peer, {QStringLiteral("[STICKY: {\"title\":\"Groceries\",\"items\":[\"milk\",\"eggs\"]}]\n"
                                                     "Noted.\n")});
    launch();
    askByTyping(QStringLiteral("note my groceries"));
    QQuickWindow* card = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((card = stickyWindow(QStringLiteral("Groceries"))), 30000);
    const QPointer<QQuickWindow> shown(card);
    const auto onTheCard = [card](QQuickItem& item) { return item.window() == card; };
    clickShown(*g_server, click, onTheCard);

    // The card as stickies.json keeps it; empty once it is gone.
    const auto stored = [this] {
        for (const QJsonValue& kept : QJsonDocument::fromJson(m_data->readFile(QStringLiteral("stickies.json"))).array())
            if (kept.toObject().value("title").toString() == u"Groceries")
                return kept.toObject();
        return QJsonObject();
    };
    const auto rowDone = [&stored](const QString& text) {
        for (const QJsonValue& row : stored().value("rows").toArray())
            if (row.toObject().value("text").toString() == text)
                return row.toObject().value("done").toBool();
        return false;
    };
    switch (button) {
    case StickyButton::fold:
        QTRY_VERIFY_WITH_TIMEOUT(stored().value("collapsed").toBool(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(QStringLiteral("stickyRow-milk"), onTheCard), 10000);
        break;
    case StickyButton::row:
        QTRY_VERIFY_WITH_TIMEOUT(rowDone(QStringLiteral("milk")), 20000);
        QVERIFY(!rowDone(QStringLiteral("eggs")));
        break;
    case StickyButton::remove:
        QTRY_VERIFY_WITH_TIMEOUT(stored().isEmpty() && QFileInfo::exists(m_data->file(QStringLiteral("stickies.json"))),
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown || !shown->isVisible(), 20000);
        break;
    }
}

void TestWaysIn::anIslandButtonEndsAHandsFreeTake_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("inserted");
    QTest::newRow("Finish and insert") << QStringLiteral("finishButton") << true;
    QTest::newRow("Cancel dictation") << QStringLiteral("cancelDictation") << false;
}

// A take dictated hands-free, started from the tray's menu, shows on the
// island with its buttons: "Finish and insert" ends it and its words land
// in the other program's field; "Cancel dictation" ends it, says so, and
// nothing is sent or typed.
void TestWaysIn::anIslandButtonEndsAHandsFreeTake()
{
    QFETCH(QString, click);
    QFETCH(bool, inserted);
    const QString said = QStringLiteral("Hello from the island.");
    const QString clip = dictateToTheAccount(said);
    QVERIFY(!clip.isEmpty());
    OtherProgramField field(vimsel::test::builtFile("FIELD_HELPER"));
    QVERIFY(field.start());
    launch();
    DictationController& dictation = m_delegate->controller();
    QStringList messages;
    QObject context;
    QObject::connect(&dictation, &DictationController::phaseChanged, &context, [&] {
        if (dictation.phase().kind == DictationController::Phase::Kind::message)
            messages << dictation.phase().text;
    });

    const TakeLevels<DictationController> take(dictation);
    pickFromTheTrayMenu(QStringLiteral("Start hands-free dictation"));
    QVERIFY(take.hearing());
    QVERIFY(m_pulse->play(clip) && m_pulse->waitForPlayback() && take.heardToTheEnd());
    clickShown(*g_server, click);
    QTRY_COMPARE_WITH_TIMEOUT(dictation.phase().kind, DictationController::Phase::Kind::idle, 60000);
    if (inserted) {
        QTRY_COMPARE_WITH_TIMEOUT(field.text(), said, 30000);
    } else {
        QCOMPARE(messages, QStringList{QStringLiteral("Cancelled")});
        QVERIFY(m_peer->requestsTo("POST", QStringLiteral("/v1/ai/transcribe")).isEmpty());
        QCOMPARE(field.text(), QString());
    }
}

// The home panel under the notch, where the pointer rests: its "Type a
// question" button opens the typed question, whose question is asked of the
// account; the island's "Stop talking" ends the answer and takes its card
// down with it, which an answer left to end keeps.
void TestWaysIn::theHomePanelAsksTalkAndTheIslandStopsTheAnswer()
{
    const TalkScript script(*m_peer, {QStringLiteral("[CARD: Kettle shops]\n[ITEM: The corner shop, from 20 euros]\n"
                                                     "[ITEM: The market, from 35 euros]\n")});
    launch();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    pointerAt(QPoint(screen.center().x(), screen.top() + 2));
    clickShown(*g_server, QStringLiteral("typeQuestion"));
    typeTheQuestion(QStringLiteral("what do kettles cost"));
    QTRY_VERIFY_WITH_TIMEOUT(talkTurnHolds(QStringLiteral("They typed: \"what do kettles cost\"")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(shownItem(QStringLiteral("answerPaper")), 30000);
    clickShown(*g_server, QStringLiteral("stopTalking"));
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->assistant().state().kind, AssistantController::State::Kind::idle, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!shownItem(QStringLiteral("answerPaper")), 10000);
}

void TestWaysIn::anIslandButtonAnswersAnAgentRun_data()
{
    // The account's first answer to the agent.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("click");
    QTest::addColumn<AgentEnd>("end");
    const QString risky = QStringLiteral(R"({"say":"Open the shop's page","action":{"type":"open_url",)"
                                         R"("url":"https://shop.example/kettles"},"risky":true})");
    const QString unreadable = QStringLiteral("no step here");
    QTest::newRow("Allow") << risky << QStringLiteral("allowStep") << AgentEnd::done;
    QTest::newRow("Stop") << risky << QStringLiteral("stopAgent") << AgentEnd::stopped;
    QTest::newRow("Close") << unreadable << QStringLiteral("closeFailed") << AgentEnd::closed;
    QTest::newRow("Retry") << unreadable << QStringLiteral("retryAgent") << AgentEnd::askedAgain;
}

// A task typed for the agent: a step the account calls risky waits on the
// island, where "Allow" takes it (the page opens and the run ends done) and
// "Stop" ends the run before it; a step the app cannot read fails the run,
// whose "Close" takes the island down and whose "Retry" asks the account
// again for the same task.
void TestWaysIn::anIslandButtonAnswersAnAgentRun()
{
    QFETCH(QString, step);
    QFETCH(QString, click);
    QFETCH(AgentEnd, end);
    Settings settings = Store::shared().settings();
    settings.agentCancelWindow = false;
    Store::shared().setSettings(settings);
    // The agent's asks only: the day's suggestions ask the same route.
    auto answers = std::make_shared<QStringList>(
        QStringList{step, QStringLiteral(R"({"done":true,"say":"The shop's page is open."})")});
    m_peer->setHandler([answers](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
        if (request.path != QLatin1String("/v1/ai/complete") || request.json().value("kind").toString() != u"agent")
            return std::nullopt;
        const QString text = answers->size() > 1 ? answers->takeFirst() : answers->first();
        return AccountPeer::Reply::json(200, QJsonObject{{"text", text}});
    });
    const auto asked = [this] {
        const QList<AccountPeer::Request> requests = m_peer->requestsTo("POST", QStringLiteral("/v1/ai/complete"));
        return std::count_if(requests.cbegin(), requests.cend(), [](const AccountPeer::Request& request) {
            return request.json().value("kind").toString() == u"agent"
                && QJsonDocument(request.json()).toJson().contains("Next action for: open the kettle shop's page");
        });
    };
    launch();
    askByTyping(QStringLiteral("agent open the kettle shop's page"));
    QTRY_VERIFY2_WITH_TIMEOUT(shownItem(click, clickable), qPrintable(m_log->lines().join(u'\n')), 60000);
    clickShown(*g_server, click, clickable);
    const AssistantController& assistant = m_delegate->assistant();
    switch (end) {
    case AgentEnd::done:
        QTRY_COMPARE_WITH_TIMEOUT(m_opener->pages(), QList<QUrl>{QUrl(QStringLiteral("https://shop.example/kettles"))},
                                  30000);
        QTRY_COMPARE_WITH_TIMEOUT(assistant.state().text, QStringLiteral("The shop's page is open."), 30000);
        break;
    case AgentEnd::stopped:
        QTRY_COMPARE_WITH_TIMEOUT(assistant.state().text, QStringLiteral("Okay, I stopped before that step."), 30000);
        QCOMPARE(asked(), 1);
        QVERIFY(m_opener->pages().isEmpty());
        break;
    case AgentEnd::closed:
        QTRY_COMPARE_WITH_TIMEOUT(assistant.state().kind, AssistantController::State::Kind::idle, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(click), 10000);
        QCOMPARE(asked(), 1);
        break;
    case AgentEnd::askedAgain:
        QTRY_COMPARE_WITH_TIMEOUT(asked(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(assistant.state().text, QStringLiteral("The shop's page is open."), 30000);
        break;
    }
}

void TestWaysIn::aGuideButtonTakesItsStep_data()
{
    // The account's Talk replies in order; once they run out, whether it
    // fails each turn.
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("thenFails");
    QTest::addColumn<QStringList>("clicks");
    // What the last Talk turn asked holds, when the button asks one.
    QTest::addColumn<QString>("asked");
    QTest::addColumn<GuideEnd>("end");
    QTest::addColumn<QString>("expected");
    const QString twoSteps = QStringLiteral("[GUIDE: Save the report | 2]\n[KEYS: k] Press K to start.\n"
                                            "[WAIT] Wait for it to save.\n");
    const QString oneStep = QStringLiteral("[GUIDE: Save the report | 1]\n[WAIT] Save it.\n");
    const QString done = QStringLiteral("[DONE] All saved.\n");
    const QString next = QStringLiteral("guideButton:Next");
    const QString stuck = QStringLiteral("they're stuck");
    const QString saidDone = QStringLiteral("they say they've done it");
    QTest::newRow("Next") << QStringList{twoSteps} << false << QStringList{next} << QString() << GuideEnd::step
                          << QStringLiteral("Wait for it to save.");
    QTest::newRow("Skip") << QStringList{twoSteps} << false << QStringList{QStringLiteral("guideButton:Skip")}
                          << QString() << GuideEnd::step << QStringLiteral("Wait for it to save.");
    QTest::newRow("Back") << QStringList{twoSteps, QStringLiteral("[KEYS: k] Press K again.\n")} << false
                          << QStringList{next, QStringLiteral("guideButton:Back")}
                          << QStringLiteral("they want to go back to the step before") << GuideEnd::step
                          << QStringLiteral("Press K again.");
    QTest::newRow("I'm stuck") << QStringList{twoSteps, QStringLiteral("[WAIT] Open the File menu first.\n")} << false
                               << QStringList{QStringLiteral("guideButton:I'm stuck")} << stuck << GuideEnd::step
                               << QStringLiteral("Open the File menu first.");
    QTest::newRow("Do it") << QStringList{twoSteps} << false << QStringList{QStringLiteral("guideButton:Do it")}
                           << QString() << GuideEnd::typed << QStringLiteral("k");
    QTest::newRow("End the guide") << QStringList{twoSteps} << false << QStringList{QStringLiteral("endGuide")}
                                   << QString() << GuideEnd::ended << QString();
    QTest::newRow("finished: Close") << QStringList{oneStep, done} << false
                                     << QStringList{next, QStringLiteral("guideButton:Close")} << saidDone
                                     << GuideEnd::ended << QString();
    QTest::newRow("finished: Save as lesson") << QStringList{oneStep, done} << false
                                              << QStringList{next, QStringLiteral("guideButton:Save as lesson")}
                                              << saidDone << GuideEnd::lesson << QStringLiteral("Save the report");
    QTest::newRow("problem: End guide") << QStringList{oneStep} << true
                                        << QStringList{next, QStringLiteral("guideButton:End guide")} << saidDone
                                        << GuideEnd::ended << QString();
    QTest::newRow("problem: I'm stuck") << QStringList{oneStep} << true
                                        << QStringList{next, QStringLiteral("guideButton:I'm stuck")} << stuck
                                        << GuideEnd::askedAgain << stuck;
    QTest::newRow("problem: Retry") << QStringList{oneStep} << true
                                    << QStringList{next, QStringLiteral("guideButton:Retry")} << saidDone
                                    << GuideEnd::askedAgain << saidDone;
}

// A guide a typed question started, on the island: each of its buttons,
// clicked, reaches its effect. "Next" and "Skip" show the step after, "Back"
// and "I'm stuck" ask the account and show the step it gives, "Do it"
// presses the step's key in the program in front and moves on, the cross
// ends the guide; a finished guide's "Close" ends it and "Save as lesson"
// keeps it in lessons.json; a guide whose turn failed ends with "End guide",
// and asks again with "I'm stuck" and "Retry".
void TestWaysIn::aGuideButtonTakesItsStep()
{
    QFETCH(QStringList, replies);
    QFETCH(bool, thenFails);
    QFETCH(QStringList, clicks);
    QFETCH(QString, asked);
    QFETCH(GuideEnd, end);
    QFETCH(QString, expected);
    std::optional<OtherProgramField> field;
    if (end == GuideEnd::typed) {
        field.emplace(vimsel::test::builtFile("FIELD_HELPER"));
        QVERIFY(field->start());
    }
    const TalkScript script(*m_peer, replies);
    if (thenFails)
        m_peer->on("POST", QStringLiteral("/v1/talk"), AccountPeer::Reply::json(503, QJsonObject{{"error", "busy"}}));
    launch();
    askByTyping(QStringLiteral("how do I save the report"));
    // A click before the last moves the guide on from its first step: to
    // the next, to its end, or to a problem.
    const AssistantController& assistant = m_delegate->assistant();
    const auto movedOn = [&assistant] {
        const std::optional<GuideCard> card = assistant.state().card;
        return card && !card->busy && (card->problem || card->finished || card->number >= 2);
    };
    qsizetype askedBefore = 0;
    for (const QString& click : clicks) {
        QTRY_VERIFY2_WITH_TIMEOUT(shownItem(click, clickable), qPrintable(m_log->lines().join(u'\n')), 60000);
        askedBefore = talkTurnsHolding(expected);
        clickShown(*g_server, click, clickable);
        if (click != clicks.last())
            QTRY_VERIFY2_WITH_TIMEOUT(movedOn(), qPrintable(m_log->lines().join(u'\n')), 30000);
    }
    if (!asked.isEmpty())
        QTRY_VERIFY2_WITH_TIMEOUT(talkTurnHolds(asked), qPrintable(m_log->lines().join(u'\n')), 30000);
    const auto stepShown = [](const QString& text) {
        return shownItem(QStringLiteral("guideStep"),
                         [&text](QQuickItem& step) { return step.property("text").toString() == text; });
    };
    const GuideControl& guides = m_services->actions.guideLines->control();
    switch (end) {
    case GuideEnd::step:
        QTRY_VERIFY2_WITH_TIMEOUT(stepShown(expected), qPrintable(m_log->lines().join(u'\n')), 30000);
        break;
    case GuideEnd::typed:
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), expected, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(stepShown(QStringLiteral("Wait for it to save.")), 30000);
        break;
    case GuideEnd::ended:
        QTRY_VERIFY_WITH_TIMEOUT(!guides.guide(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(QStringLiteral("endGuide")), 10000);
        break;
    case GuideEnd::lesson: {
        const auto saved = [this, &expected] {
            const std::optional<QList<Lesson>> lessons =
                LessonCoding::decode(m_data->readFile(QStringLiteral("lessons.json")));
            return lessons && lessons->size() == 1 && lessons->first().name == expected;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(saved(), m_data->readFile(QStringLiteral("lessons.json")).constData(), 20000);
        break;
    }
    case GuideEnd::askedAgain:
        QTRY_VERIFY2_WITH_TIMEOUT(talkTurnsHolding(expected) > askedBefore, qPrintable(m_log->lines().join(u'\n')),
                                  30000);
        break;
    }
}

void TestWaysIn::aQuickSettingsSwitchStoresItsSetting_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Speak answers") << QStringLiteral("speak");
    QTest::newRow("Captions") << QStringLiteral("captions");
    QTest::newRow("Quiet on calls") << QStringLiteral("quiet");
}

// The home panel under the notch, where the pointer rests: its gear opens
// Quick settings, and a click on a switch stores the setting it names.
void TestWaysIn::aQuickSettingsSwitchStoresItsSetting()
{
    QFETCH(QString, key);
    const auto stored = [&key] {
        const Settings settings = Store::shared().settings();
        return key == u"speak" ? settings.speakAnswers
            : key == u"quiet"  ? settings.quietOnCalls
                               : Preferences::shared().boolValue(QStringLiteral("captionsAtBottom"));
    };
    const bool before = stored();
    openQuickSettings();
    clickShown(*g_server, QStringLiteral("toggle-") + key);
    QTRY_COMPARE_WITH_TIMEOUT(stored(), !before, 20000);
}

void TestWaysIn::openQuickSettings()
{
    launch();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    pointerAt(QPoint(screen.center().x(), screen.top() + 2));
    clickShown(*g_server, QStringLiteral("quickSettingsButton"));
}

void TestWaysIn::theQuickSettingsSoundLevelIsStoredAndHeard_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<SoundLevel>("stored");
    // A cue of that level, and whether it is heard at the level picked.
    QTest::addColumn<SoundCues::Cue>("cue");
    QTest::addColumn<bool>("heard");
    QTest::newRow("All") << QStringLiteral("all") << SoundLevel::all << SoundCues::Cue::pop << true;
    QTest::newRow("Off") << QStringLiteral("off") << SoundLevel::off << SoundCues::Cue::done << false;
}

// Quick settings' Sounds picker, clicked, stores the level, and the app's
// cue player plays at it: every cue with All, none but the key's own with
// Off.
void TestWaysIn::theQuickSettingsSoundLevelIsStoredAndHeard()
{
    QFETCH(QString, level);
    QFETCH(SoundLevel, stored);
    QFETCH(SoundCues::Cue, cue);
    QFETCH(bool, heard);
    openQuickSettings();
    clickShown(*g_server, QStringLiteral("soundLevel:") + level);
    QTRY_COMPARE_WITH_TIMEOUT(Store::shared().settings().soundLevel, stored, 20000);
    auto* player = dynamic_cast<SoundCuePlayer*>(m_services->voice.soundCues);
    QVERIFY(player);
    const int slot = player->nextSlot();
    player->play(cue, 1.0);
    QCOMPARE(player->nextSlot() != slot && player->mixer().isPlaying(slot), heard);
}

void TestWaysIn::aQuickSettingsButtonOpensSettingsOnItsTab_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("button");
    QTest::addColumn<SettingsNavigation::Tab>("tab");
    QTest::newRow("Sign in") << false << QStringLiteral("signIn") << SettingsNavigation::Tab::account;
    QTest::newRow("Open Settings") << true << QStringLiteral("openSettings") << SettingsNavigation::Tab::home;
}

// Quick settings' "Sign in" (while signed out) and "Open Settings" put the
// Settings window up on the screen, on their page.
void TestWaysIn::aQuickSettingsButtonOpensSettingsOnItsTab()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, button);
    QFETCH(SettingsNavigation::Tab, tab);
    if (!signedIn)
        Keychain::remove(QString::fromLatin1(Keychain::accountTokenName));
    openQuickSettings();
    clickShown(*g_server, button);
    auto* windows = dynamic_cast<ShellWindows*>(&m_delegate->windows());
    QVERIFY(windows);
    const auto shown = [windows] {
        const QQuickWindow* window = windows->window(WindowHost::Window::settings);
        return window && window->isExposed() && windows->settingsShell() ? windows->settingsShell()->title() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(shown(), SettingsNavigation::title(tab), 20000);
}

// A job whose agent run failed: the notice's Reply opens its page, and the
// page's "Run again" starts the agent again with the same brief, in the
// folder of the run that takes the failed one's place.
void TestWaysIn::aFailedJobRunsAgainFromItsPage()
{
    launch();
    QVERIFY(m_agent->failNextRun());
    QVERIFY(jobs().startJob(QStringLiteral("Kettle prices"), QStringLiteral("Find kettle prices"), std::nullopt,
                            std::nullopt));
    const auto listed = [this](Job::Status status) -> std::optional<Job> {
        for (const Job& job : jobs().jobs())
            if (job.title == u"Kettle prices" && job.status == status)
                return job;
        return std::nullopt;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed(Job::Status::failed), 60000);
    const Job failed = *listed(Job::Status::failed);
    m_agent->reset();
    clickShown(*g_server, QStringLiteral("button:Reply"));
    QTRY_VERIFY_WITH_TIMEOUT(shownItem(QStringLiteral("failureButton")), 30000);
    QCOMPARE(shownItem(QStringLiteral("failureButton"))->property("text").toString(), QStringLiteral("Run again"));
    clickShown(*g_server, QStringLiteral("failureButton"));

    QTRY_VERIFY_WITH_TIMEOUT(m_agent->started(), 60000);
    const std::optional<Job> again = listed(Job::Status::working);
    QVERIFY(again);
    QCOMPARE(again->brief, failed.brief);
    QVERIFY(!jobs().job(failed.id));
    const QStringList arguments = m_agent->arguments();
    const qsizetype folder = arguments.indexOf(QStringLiteral("-C")) + 1;
    QVERIFY2(folder > 0 && folder < arguments.size(), qPrintable(arguments.join(u' ')));
    QCOMPARE(arguments.at(folder), jobs().folder(*again));
    QVERIFY(m_agent->release());
}

void TestWaysIn::aCardsButtonReachesItsEffect_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<QString>("expected");
    // The desktop's calendar service runs, and takes the event.
    QTest::addColumn<bool>("calendarRuns");
    const QString places = QStringLiteral("[PLACES: coffee near the station]\nKiln is close.\n");
    QTest::newRow("a place's directions")
        << places << QStringList{QStringLiteral("placeDirections")} << Reach::page
        << QStringLiteral("https://maps.example/?daddr=51.53,-0.124&q=Kiln%20Cafe&dirflg=d") << false;
    QTest::newRow("a place's website") << places << QStringList{QStringLiteral("placeWebsite")} << Reach::page
                                       << QStringLiteral("https://kiln.example/") << false;
    QTest::newRow("a place's map") << places << QStringList{QStringLiteral("placeMap")} << Reach::page
                                   << QStringLiteral("https://maps.example/?q=Kiln%20Cafe&ll=51.53,-0.124") << false;
    QTest::newRow("a photo's page") << QStringLiteral("[PHOTOS: kettles]\nHere are some.\n")
                                    << QStringList{QStringLiteral("photo")} << Reach::page
                                    << QStringLiteral("https://photos.example/kettle") << false;
    QTest::newRow("an answer's link") << QStringLiteral("[CARD: Kettles]\n[ITEM: The kettle guide | https://kettles.example/guide]\n")
                                      << QStringList{QStringLiteral("openButton")} << Reach::page
                                      << QStringLiteral("https://kettles.example/guide") << false;
    const QString event = QStringLiteral("[EVENT: {\"title\":\"Dentist\",\"start\":\"2031-11-04T09:00:00\","
                                         "\"end\":\"2031-11-04T10:00:00\",\"location\":\"Main St 4\"}]\nShall I add it?\n");
    QTest::newRow("an event added") << event << QStringList{QStringLiteral("eventAdd")} << Reach::calendarEvent
                                    << QStringLiteral("SUMMARY:Dentist") << true;
    QTest::newRow("an event's calendar settings")
        << event << QStringList{QStringLiteral("eventAdd"), QStringLiteral("eventSettings")} << Reach::calendarApp
        << QString() << false;
    QTest::newRow("a stock's range") << QStringLiteral("[STOCK: ACME]\nHere is Acme.\n")
                                     << QStringList{QStringLiteral("stockRange:1y")} << Reach::quoteRange
                                     << QStringLiteral("range=1y&interval=1wk") << false;
    QTest::newRow("a strip's copy") << QStringLiteral("The code is below.\n[ACTION: Copy the code | copy KETTLE-42]\n")
                                    << QStringList{QStringLiteral("action")} << Reach::clipboard
                                    << QStringLiteral("KETTLE-42") << false;
    QTest::newRow("a strip's open")
        << QStringLiteral("The shop has it.\n[ACTION: Open the shop | open https://shop.example/kettles]\n")
        << QStringList{QStringLiteral("action")} << Reach::page << QStringLiteral("https://shop.example/kettles") << false;
    QTest::newRow("an added event's Open in Calendar")
        << event << QStringList{QStringLiteral("eventAdd"), QStringLiteral("eventOpenCalendar")} << Reach::calendarApp
        << QString() << true;
    QTest::newRow("a reference photo's source") << sketchWithPhoto << QStringList{QStringLiteral("openSource")}
                                                << Reach::page << QStringLiteral("https://photos.example/kettle") << false;
}

// A typed question whose reply shows a card: the card's button, clicked,
// reaches its effect. The geocoder knows one café with a website, the
// open pictures one kettle, the quotes one share; the calendar service runs only where the event is to be added, so that
// elsewhere the add fails and offers the calendar's settings.
void TestWaysIn::aCardsButtonReachesItsEffect()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, clicks);
    QFETCH(Reach, reach);
    QFETCH(QString, expected);
    QFETCH(bool, calendarRuns);
    m_web->on("GET", QStringLiteral("/search"),
              AccountPeer::Reply::json(200, QJsonDocument(QJsonArray{QJsonObject{
                                                {"name", "Kiln Cafe"},
                                                {"display_name", "Kiln Cafe, 2 York Way, London"},
                                                {"type", "cafe"},
                                                {"lat", "51.53"},
                                                {"lon", "-0.124"},
                                                {"extratags", QJsonObject{{"website", "https://kiln.example/"}}}}})));
    m_web->on("GET", QStringLiteral("/v1/images/"),
              AccountPeer::Reply::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{
                                                             {"url", m_web->baseUrl() + QStringLiteral("/kettle.jpg")},
                                                             {"foreign_landing_url", "https://photos.example/kettle"},
                                                             {"title", "Kettle"}}}}}));
    m_web->on("GET", QStringLiteral("/kettle.jpg"), AccountPeer::Reply::raw(200, photoBytes(), "image/png"));
    m_web->on("GET", QStringLiteral("/v8/finance/chart/ACME"),
              AccountPeer::Reply::json(
                  200, QJsonObject{{"chart", QJsonObject{{"result", QJsonArray{QJsonObject{
                                                 {"meta", QJsonObject{{"regularMarketPrice", 12.5},
                                                                      {"previousClose", 12.0},
                                                                      {"currency", "USD"}}},
                                                 {"timestamp", QJsonArray{1700000000, 1700086400}},
                                                 {"indicators", QJsonObject{{"quote", QJsonArray{QJsonObject{
                                                                    {"close", QJsonArray{12.0, 12.5}}}}}}}}}}}}}));
    std::optional<CalendarServices> calendar;
    if (calendarRuns) {
        calendar.emplace();
        if (!calendar->missing().isEmpty())
            VIMSEL_MISSING_PREREQUISITE(calendar->missing().toUtf8());
    }
    QFile::remove(m_calendarApp.filePath(QStringLiteral("starts")));
    const TalkScript script(*m_peer, {reply});
    launch();
    askByTyping(QStringLiteral("help me"));
    for (const QString& click : clicks) {
        QTRY_VERIFY2_WITH_TIMEOUT(shownItem(click), qPrintable(m_log->lines().join(u'\n')), 60000);
        clickShown(*g_server, click);
    }
    switch (reach) {
    case Reach::page:
        QTRY_COMPARE_WITH_TIMEOUT(m_opener->pages(), QList<QUrl>{QUrl(expected)}, 20000);
        break;
    case Reach::calendarEvent:
        QTRY_VERIFY2_WITH_TIMEOUT(CalendarServices::builtinCalendar().contains(expected.toUtf8()),
                                  qPrintable(m_log->lines().join(u'\n')), 30000);
        QVERIFY(CalendarServices::builtinCalendar().contains("LOCATION:Main St 4"));
        break;
    case Reach::clipboard:
        QTRY_COMPARE_WITH_TIMEOUT(clipboardSeenByOthers(), expected, 20000);
        break;
    case Reach::quoteRange: {
        const auto asked = [this, &expected] {
            const auto requests = m_web->requestsTo("GET", QStringLiteral("/v8/finance/chart/ACME"));
            return !requests.isEmpty() && requests.last().query == expected;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(asked(), "no quote of the year asked for", 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(shownItem(QStringLiteral("stockRange"), [](QQuickItem& picker) {
                                      return picker.property("selection").toString() == u"1y";
                                  }),
                                  "the year's range is not shown", 20000);
        break;
    }
    case Reach::calendarApp:
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(m_calendarApp.filePath(QStringLiteral("starts"))),
                                  "the calendar app did not start", 20000);
        // The added event's card closes as the app starts.
        if (clicks.last() == u"eventOpenCalendar")
            QTRY_VERIFY_WITH_TIMEOUT(!shownItem(QStringLiteral("eventCard")), 20000);
        break;
    }
}

void TestWaysIn::aCardsCloseButtonTakesItOffTheScreen_data()
{
    QTest::addColumn<Bring>("bring");
    QTest::addColumn<QString>("reply");
    // An item of the card, shown once the card is up.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("close");
    // Pressed through the accessibility interface, as a screen reader
    // presses it, instead of clicked.
    QTest::addColumn<bool>("byScreenReader");
    QTest::newRow("a result card") << Bring::reply << QStringLiteral("[PHOTOS: kettles]\nHere are some.\n")
                                   << QStringLiteral("photo") << QStringLiteral("close") << false;
    QTest::newRow("a reference card") << Bring::reply << sketchWithPhoto << QStringLiteral("openSource")
                                      << QStringLiteral("close") << false;
    QTest::newRow("an event card")
        << Bring::reply
        << QStringLiteral("[EVENT: {\"title\":\"Dentist\",\"start\":\"2031-11-04T09:00:00\"}]\nShall I add it?\n")
        << QStringLiteral("eventAdd") << QStringLiteral("close") << false;
    QTest::newRow("an answer card")
        << Bring::reply << QStringLiteral("[CARD: Kettles]\n[ITEM: The kettle guide | https://kettles.example/guide]\n")
        << QStringLiteral("openButton") << QStringLiteral("closeButton") << false;
    QTest::newRow("a follow-up strip")
        << Bring::reply << QStringLiteral("The code is below.\n[ACTION: Copy the code | copy KETTLE-42]\n")
        << QStringLiteral("action") << QStringLiteral("close") << false;
    QTest::newRow("a draft card") << Bring::draft << QString() << QStringLiteral("draftText") << QStringLiteral("close") << false;
    QTest::newRow("a helper card") << Bring::helper << QString() << QStringLiteral("task") << QStringLiteral("close") << false;
    QTest::newRow("the day's offer") << Bring::dayOffer << QString() << QStringLiteral("doIt") << QStringLiteral("close") << false;
    QTest::newRow("a hand-off card") << Bring::handOff << QString() << QStringLiteral("words") << QStringLiteral("close") << false;
    QTest::newRow("a typed reply") << Bring::reply << QStringLiteral("Kettles boil water in two minutes.\n")
                                   << QStringLiteral("asked") << QStringLiteral("close") << false;
    QTest::newRow("a meeting's countdown") << Bring::meeting << QString() << QStringLiteral("barFill")
                                           << QStringLiteral("close") << false;
    QTest::newRow("what's new") << Bring::update << QString() << QStringLiteral("leavesIn") << QStringLiteral("close") << false;
    QTest::newRow("mic trouble") << Bring::silentTakes << QString() << QStringLiteral("choose") << QStringLiteral("close") << false;
    QTest::newRow("a job's result") << Bring::finishedJob
                                    << QStringLiteral("[JOB: Kettle prices | Find kettle prices in three shops]\n")
                                    << QStringLiteral("meta") << QStringLiteral("close") << false;
    QTest::newRow("a crash report") << Bring::crash << QString() << QStringLiteral("main") << QStringLiteral("close") << false;
    QTest::newRow("an app's offer") << Bring::appInFront << QString() << QStringLiteral("connect")
                                    << QStringLiteral("close") << false;
    QTest::newRow("a draft card, by a screen reader")
        << Bring::draft << QString() << QStringLiteral("draftText") << QStringLiteral("close") << true;
    QTest::newRow("a hand-off card, by a screen reader")
        << Bring::handOff << QString() << QStringLiteral("words") << QStringLiteral("close") << true;
    QTest::newRow("a typed reply, by a screen reader") << Bring::reply << QStringLiteral("Kettles boil water in two minutes.\n")
                                                       << QStringLiteral("asked") << QStringLiteral("close") << true;
}

// A card brought up as the user brings it up: its close button, clicked or
// pressed by a screen reader, takes its window off the X server's screen,
// and a card of the notch stack leaves the stack.
void TestWaysIn::aCardsCloseButtonTakesItOffTheScreen()
{
    QFETCH(Bring, bring);
    QFETCH(QString, reply);
    QFETCH(QString, shown);
    QFETCH(QString, close);
    QFETCH(bool, byScreenReader);
    m_web->on("GET", QStringLiteral("/v1/images/"),
              AccountPeer::Reply::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{
                                                             {"url", m_web->baseUrl() + QStringLiteral("/kettle.jpg")},
                                                             {"foreign_landing_url", "https://photos.example/kettle"},
                                                             {"title", "Kettle"}}}}}));
    m_web->on("GET", QStringLiteral("/kettle.jpg"), AccountPeer::Reply::raw(200, photoBytes(), "image/png"));
    std::optional<TalkScript> script;
    std::optional<CalendarServices> calendar;
    std::optional<OtherProgramField> app;
    switch (bring) {
    case Bring::reply:
        script.emplace(*m_peer, QStringList{reply});
        launch();
        askByTyping(QStringLiteral("help me"));
        break;
    case Bring::draft:
        QVERIFY(askForADraft(QStringLiteral("I will be there at nine.")));
        break;
    case Bring::helper:
        QVERIFY(openScoutsCard());
        break;
    case Bring::dayOffer:
        suggestOneIdea();
        askForTheDaysIdeas();
        break;
    case Bring::handOff:
        openTheHandOffCard();
        break;
    case Bring::meeting: {
        calendar.emplace();
        if (!calendar->missing().isEmpty())
            VIMSEL_MISSING_PREREQUISITE(calendar->missing().toUtf8());
        const QDateTime soon = QDateTime::currentDateTimeUtc().addSecs(60);
        QString error;
        QVERIFY2(fillBuiltinCalendar({vevent("standup", soon, "SUMMARY:Standup\r\n")}, error), qPrintable(error));
        Settings settings = Store::shared().settings();
        settings.useCalendar = true;
        settings.meetingCountdown = true;
        Store::shared().setSettings(settings);
        launch();
        break;
    }
    case Bring::update: {
        Settings settings = Store::shared().settings();
        settings.lastSeenVersion = QStringLiteral("0.0.1");
        Store::shared().setSettings(settings);
        launch();
        break;
    }
    case Bring::silentTakes: {
        launch();
        DictationController& dictation = m_delegate->controller();
        for (int take = 0; take < 2 && !QTest::currentTestFailed(); ++take) {
            const LogTail log;
            pickFromTheTrayMenu(QStringLiteral("Start hands-free dictation"));
            QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(QStringLiteral("recording started")), 30000);
            pickFromTheTrayMenu(QStringLiteral("Stop dictation"));
            QTRY_COMPARE_WITH_TIMEOUT(dictation.phase().kind, DictationController::Phase::Kind::idle, 30000);
        }
        break;
    }
    case Bring::finishedJob:
        script.emplace(*m_peer, QStringList{reply, QStringLiteral("Kettles cost 20 to 80 euros.\n")});
        launch();
        askByTyping(QStringLiteral("find kettle prices"));
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->started(), 60000);
        QVERIFY(m_agent->release());
        break;
    case Bring::crash: {
        // The previous run wrote its marker a minute ago and crashed.
        m_data->writeFile(QStringLiteral("running"),
                          QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate).toUtf8());
        m_data->writeFile(QStringLiteral("crashes/Vimsel-1.crash"), "SIGSEGV in main\n");
        launch();
        break;
    }
    case Bring::appInFront:
        m_peer->on("GET", QStringLiteral("/v1/apps/catalog"),
                   AccountPeer::Reply::json(200, QJsonObject{{"apps", QJsonArray{QJsonObject{
                                                                 {"slug", "linear"}, {"name", "Linear"},
                                                                 {"description", "Issues and projects"}}}}}));
        m_peer->on("GET", QStringLiteral("/v1/apps/accounts"),
                   AccountPeer::Reply::json(200, QJsonObject{{"accounts", QJsonArray{}}}));
        app.emplace(vimsel::test::builtFile("FIELD_HELPER"), QStringLiteral("Linear \u2013 My issues"));
        QVERIFY(app->start());
        launch();
        // The offer comes after two minutes of that window in front.
        QTRY_VERIFY2_WITH_TIMEOUT(shownItem(shown), qPrintable(m_log->lines().join(u'\n')), 240000);
        break;
    }
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(shownItem(shown), qPrintable(m_log->lines().join(u'\n')), 60000);
    const QPointer<QQuickWindow> card = shownItem(shown)->window();
    QTRY_COMPARE_WITH_TIMEOUT(mapState(*g_server, *card), QByteArray("IsViewable"), 20000);
    const bool stacked = m_services->notch.stack->holds(card);
    const auto onTheCard = [&card](QQuickItem& item) { return item.window() == card; };
    if (byScreenReader) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(shownItem(close, onTheCard));
        QVERIFY(face && face->actionInterface());
        QCOMPARE(face->role(), QAccessible::Button);
        QVERIFY(!face->text(QAccessible::Name).isEmpty());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        clickShown(*g_server, close, onTheCard);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!card || mapState(*g_server, *card) == "IsUnMapped", 20000);
    if (stacked)
        QVERIFY(!m_services->notch.stack->holds(card));
}

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestWaysIn, QApplication>(argc, argv, DesktopOptions().withScreen(1920, 1200).withNested(1440, 900).withGraphicsStack(), &g_server);
}

#include "tst_waysin.moc"
