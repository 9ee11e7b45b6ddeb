// The composed application's welcome on its own X server with a window
// manager. On default settings every step and the tour name the dictation
// key that works. Keys typed into the welcome's fields reach the loopback
// account API as the fields' buttons would, and Return elsewhere presses
// Continue. With and without a compositor, the window is first drawn with
// its page, and the screen shows the mark with its ring (the sign-in page's
// app icon, the waiting line, the permission guide) and the last line of
// every desk card's text.

#include "AccountPeer.h"
#include "AwaitTask.h"
#include "KeyringDaemon.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "PulseFixture.h"
#include "QuickItems.h"
#include "ScopedEnv.h"
#include "ScreenPixels.h"
#include "SizedScreen.h"
#include "TempDataFolder.h"

#include "app/QmlPlugins.h"
#include "app/compose/OnboardingComposition.h"
#include "app/compose/VoiceComposition.h"
#include "app/ShellComposition.h"
#include "app/views/HomeWindowPanel.h"
#include "app/views/ShellWindows.h"
#include "cloud/CloudService.h"
#include "kit/WindowPlace.h"
#include "kit/surface/SettingsNavigation.h"
#include "onboarding/api/PermissionGuide.h"
#include "onboarding/CodeSignInModel.h"
#include "onboarding/PermissionGuidePanel.h"
#include "onboarding/SpokenNotchTour.h"
#include "onboarding/WelcomeFlow.h"
#include "onboarding/WelcomeLook.h"
#include "settingsui/SettingsShellModel.h"
#include "store/Store.h"
#include "voice/TourMusicPlayer.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace vimsel;
using Request = test::AccountPeer::Request;
using Reply = test::AccountPeer::Reply;

namespace {

test::XServer* g_server = nullptr;


void xdotool(const QStringList& arguments)
{
    g_server->run(QStringLiteral("xdotool"), arguments);
}

QPoint onScreen(QQuickItem* item, QPointF at)
{
    return item->mapToGlobal(at).toPoint();
}

// Lets the window lay out and draw what changed, so that items stand where
// they are drawn.
void settle(QQuickWindow* window)
{
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    window->update();
    if (!drawn.wait(20000))
        qWarning("the window drew no frame");
}

void click(QQuickItem* item)
{
    settle(item->window());
    const QPoint at = onScreen(item, QPointF(item->width() / 2, item->height() / 2));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void type(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void press(const QString& key)
{
    xdotool({QStringLiteral("key"), key});
}

bool isKeyCap(const QObject* item)
{
    for (const QMetaObject* type = item->metaObject(); type; type = type->superClass()) {
        if (QByteArray(type->className()).startsWith("KeyCap_QMLTYPE"))
            return true;
    }
    return false;
}

// What an item shows, in the order of its items: texts, key caps as
// "[cap]", and a desk card's tag, title and text.
void shownWords(QQuickItem* item, QStringList& out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (isKeyCap(item)) {
        out << QLatin1Char('[') + item->property("symbol").toString() + QLatin1Char(']');
        return;
    }
    if (item->inherits("vimsel::DeskCard")) {
        const QVariantMap card = item->property("card").toMap();
        out << card.value(QStringLiteral("tag")).toString() << card.value(QStringLiteral("title")).toString()
            << item->property("text").toString();
    }
    if (item->inherits("QQuickText"))
        out << item->property("text").toString();
    for (QQuickItem* child : item->childItems())
        shownWords(child, out);
}

QString shownWords(QQuickItem* item)
{
    QStringList out;
    shownWords(item, out);
    return out.join(QLatin1Char(' '));
}

bool near(QColor seen, QColor wanted, int within = 60)
{
    return std::abs(seen.red() - wanted.red()) <= within && std::abs(seen.green() - wanted.green()) <= within &&
           std::abs(seen.blue() - wanted.blue()) <= within;
}

// The screen's pixels at a grid of points over a part of an item, in the
// item's own (maybe turned) frame.
QList<QColor> pixelsUnder(QQuickItem* item, const QRectF& part, int columns, int rows)
{
    QList<QPoint> points;
    QRect box;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QPoint at = onScreen(item, QPointF(part.left() + part.width() * (column + 0.5) / columns,
                                                     part.top() + part.height() * (row + 0.5) / rows));
            points << at;
            box = box.united(QRect(at, QSize(1, 1)));
        }
    }
    const QImage screen = test::screenPixels(box);
    QList<QColor> pixels;
    for (const QPoint& at : points) {
        if (screen.rect().contains(at - box.topLeft()))
            pixels << QColor(screen.pixel(at - box.topLeft()));
    }
    return pixels;
}

// Whether a window opened beside the welcome stands apart from it wherever
// the two fit side by side (the window at `least`, its smallest frame),
// else covers no more of it than the width the screen lacks; `why` says
// what is wrong.
bool apartFromTheWelcome(const QRect& area, const QRect& welcome, const QRect& second, const QSize& least, QString* why)
{
    const bool across = welcome.width() + least.width() <= area.width()
        && std::max(welcome.height(), least.height()) <= area.height();
    const bool along = welcome.height() + least.height() <= area.height()
        && std::max(welcome.width(), least.width()) <= area.width();
    if (across || along) {
        *why = QStringLiteral("the two fit side by side, yet overlap");
        return !second.intersects(welcome);
    }
    const int lacking = welcome.width() + least.width() - area.width();
    *why = QStringLiteral("they overlap by more than the %1 px the screen lacks").arg(lacking);
    return (welcome & second).width() <= lacking;
}

void compositorRows()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("without a compositor") << false;
    QTest::newRow("with a compositor") << true;
}

// Whether `made` held when a window titled `title` was first exposed.
class FirstExpose : public QObject {
public:
    FirstExpose(QString title, std::function<bool()> made)
        : m_title(std::move(title))
        , m_made(std::move(made))
    {
    }

    std::optional<bool> madeThen;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QQuickWindow*>(watched);
        if (event->type() == QEvent::Expose && !madeThen && window && window->title() == m_title &&
            window->isExposed())
            madeThen = m_made();
        return false;
    }

private:
    QString m_title;
    std::function<bool()> m_made;
};

} // namespace

class TestX11Welcome : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void everyStepNamesTheDictationKeyThatWorks();
    void returnInAFieldDoesWhatItsButtonDoes();
    void theFirstFrameShowsThePage_data();
    void theFirstFrameShowsThePage();
    void theMarkShowsItsRing_data();
    void theMarkShowsItsRing();
    void thePermissionGuideStandsBesideTheWelcome_data();
    void thePermissionGuideStandsBesideTheWelcome();
    void everyDeskCardShowsItsWholeText_data();
    void everyDeskCardShowsItsWholeText();
    void closedWindowsGoAndComeBack_data();
    void closedWindowsGoAndComeBack();
    void everyWindowOpensWhollyOnTheScreen_data();
    void everyWindowOpensWhollyOnTheScreen();
    void windowsOpenWhollyOnThisScreen_data();
    void windowsOpenWhollyOnThisScreen();
    void theWelcomeStaysWhereItWent();
    void theWelcomeGoesOnlyWhereItIsDragged();

private:
    QQuickWindow* openWelcome();
    WelcomeFlow* flow() const;
    QQuickItem* page() const;
    // The item the page shows under that name, once it is there.
    QQuickItem* shown(const char* name) const;
    void compositor(bool on);

    std::unique_ptr<test::TempDataFolder> m_data;
    std::unique_ptr<test::ScopedEnv> m_config;
    std::unique_ptr<test::KeyringDaemon> m_keyring;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<test::AccountPeer> m_peer;
    std::unique_ptr<ShellComposition> m_composition;
    std::optional<AppServices> m_services;
    SettingsNavigation m_navigation;
    std::unique_ptr<WindowHost> m_windows;
};

void TestX11Welcome::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("needs xdotool (scripts/install-deps)");
    m_data = std::make_unique<test::TempDataFolder>();
    m_config = std::make_unique<test::ScopedEnv>("VIMSEL_CONFIG_DIR", m_data->file(QStringLiteral("config")).toUtf8());
    m_keyring = std::make_unique<test::KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
    m_pulse = std::make_unique<test::PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());
    m_peer = std::make_unique<test::AccountPeer>();
    m_peer->on("GET", QStringLiteral("/v1/me"), Reply::json(200, QJsonObject{{"email", "ada@example.com"}}));
    m_peer->on("GET", QStringLiteral("/v1/memory"), Reply::json(200, QJsonObject{{"version", 0}}));
    Settings settings = Store::shared().settings();
    settings.cloudURL = QStringLiteral("http://127.0.0.1:%1").arg(m_peer->port());
    Store::shared().setSettings(settings);
    ShellComposition::Options options;
    options.libraryPort = 0;
    m_composition = std::make_unique<ShellComposition>(options);
    m_services = m_composition->services();
    m_composition->voice().music().setMuted(true);
    // Nothing under the pointer: the desk cards lie at rest.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")});
}

void TestX11Welcome::init()
{
    Settings settings = Store::shared().settings();
    settings.hasCompletedOnboarding = false;
    Store::shared().setSettings(settings);
}

void TestX11Welcome::cleanup()
{
    if (m_windows) {
        if (QQuickWindow* welcome = dynamic_cast<ShellWindows*>(m_windows.get())->window(WindowHost::Window::welcome))
            welcome->close();
    }
    m_windows.reset();
    m_composition->onboarding().guidePanel().close();
    m_composition->home().hide();
    g_server->stopCompositor();
    m_peer->setHandler({});
}

void TestX11Welcome::cleanupTestCase()
{
    m_services.reset();
    m_composition.reset();
}

QQuickWindow* TestX11Welcome::openWelcome()
{
    m_windows = m_services->shell.makeWindows(m_navigation);
    auto* windows = dynamic_cast<ShellWindows*>(m_windows.get());
    if (!windows)
        return nullptr;
    windows->showWelcome();
    QQuickWindow* welcome = windows->window(WindowHost::Window::welcome);
    if (!welcome || !QTest::qWaitForWindowExposed(welcome, 20000))
        return nullptr;
    // The welcome comes back on the step an earlier case closed it on.
    flow()->go(WelcomeStep::welcome);
    return welcome;
}

WelcomeFlow* TestX11Welcome::flow() const
{
    QQuickWindow* welcome = dynamic_cast<ShellWindows*>(m_windows.get())->window(WindowHost::Window::welcome);
    return welcome ? qobject_cast<WelcomeFlow*>(welcome->property("flow").value<QObject*>()) : nullptr;
}

QQuickItem* TestX11Welcome::page() const
{
    QQuickWindow* welcome = dynamic_cast<ShellWindows*>(m_windows.get())->window(WindowHost::Window::welcome);
    QQuickItem* loader = welcome ? test::findItem(welcome->contentItem(), QStringLiteral("page")) : nullptr;
    return loader ? qobject_cast<QQuickItem*>(loader->property("item").value<QObject*>()) : nullptr;
}

QQuickItem* TestX11Welcome::shown(const char* name) const
{
    QQuickItem* found = nullptr;
    const bool showing = QTest::qWaitFor(
        [&] {
            found = page() ? test::findItem(page(), QLatin1String(name)) : nullptr;
            return found && found->isVisible() && found->width() > 0;
        },
        20000);
    if (!showing)
        qWarning("waited in vain for %s to show", name);
    return showing ? found : nullptr;
}

void TestX11Welcome::compositor(bool on)
{
    if (on && !g_server->startCompositor())
        VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
}

// Each of the eight steps, and the tour the finish page offers, on the
// settings a new user has: the dictation key is Right Ctrl (what the key
// watch answers to here), the Talk keys Ctrl and Alt.
void TestX11Welcome::everyStepNamesTheDictationKeyThatWorks()
{
    QVERIFY(openWelcome());
    const Settings settings = Store::shared().settings();
    QCOMPARE(settings.triggerKey, Settings().triggerKey);
    const QList<std::pair<WelcomeStep, QStringList>> steps{
        {WelcomeStep::welcome, {"Hold Right Ctrl and speak. Clean text lands where you type."}},
        {WelcomeStep::interview, {"For the keys you hold to talk and dictate, anywhere on your computer."}},
        {WelcomeStep::help, {"Hold [Ctrl] control [Alt] alt and say"}},
        {WelcomeStep::circle, {"Hold [Ctrl] control [Alt] alt then drag a ring and ask"}},
        {WelcomeStep::drive, {"Hold [Ctrl] [Alt] and say"}},
        {WelcomeStep::type, {"Tap [Left Ctrl] left ctrl twice, quickly"}},
        {WelcomeStep::dictate, {"Hold [Right Ctrl] your dictation key and say"}},
        {WelcomeStep::finish,
         {"Hold [Right Ctrl] in any text box and talk.", "Hold [Ctrl] [Alt] and ask about your screen."}},
    };
    for (const auto& [step, lines] : steps) {
        flow()->go(step);
        if (step == WelcomeStep::finish)
            QTRY_VERIFY_WITH_TIMEOUT(flow()->finishRevealed(), 30000);
        for (const QString& line : lines) {
            QTRY_VERIFY2_WITH_TIMEOUT(page() && shownWords(page()).contains(line),
                         qPrintable(welcomeStepTitle(step) + QStringLiteral(": ") + shownWords(page())), 20000);
        }
        // Ctrl alone, the key the dictation trigger was once taught as, is
        // only ever named as one of the Talk keys.
        QString words = shownWords(page());
        words.remove(QStringLiteral("[Ctrl] control [Alt]")).remove(QStringLiteral("[Ctrl] [Alt]"));
        QVERIFY2(!words.contains(QStringLiteral("[Ctrl]")), qPrintable(shownWords(page())));
    }

    QScreen* screen = QGuiApplication::primaryScreen();
    const QList<SpokenNotchTour::Step> tour =
        SpokenNotchTour::steps(screen->geometry(), screen->availableGeometry(), settings, QString());
    QStringList heard;
    for (const SpokenNotchTour::Step& each : tour)
        heard << each.line;
    QVERIFY2(heard.join(u'\n').contains(QStringLiteral("Hold Right Ctrl and talk instead of typing.")),
             qPrintable(heard.join(u'\n')));
    QVERIFY(heard.join(u'\n').contains(QStringLiteral("Hold Ctrl Alt anywhere on your computer")));
}

// Signed out, the e-mailed code form is opened and filled with the
// keyboard: Return in the address asks for a code and Return in the code
// signs in, as their buttons do; Return anywhere else is Continue; on the
// interview, Return in the answer sends it and stays on the page.
void TestX11Welcome::returnInAFieldDoesWhatItsButtonDoes()
{
    test::awaitTask(m_services->cloud.service->signOut());
    m_peer->setHandler([](const Request& request) -> std::optional<Reply> {
        if (request.method != "POST")
            return std::nullopt;
        if (request.path == QStringLiteral("/v1/auth/start"))
            return Reply::json(200, QJsonObject{});
        if (request.path == QStringLiteral("/v1/auth/verify"))
            return Reply::json(200, QJsonObject{{"token", "tok-code"}});
        if (request.path == QStringLiteral("/v1/ai/complete"))
            return Reply::json(200, QJsonObject{{"text", "What are you working toward right now?"}});
        return std::nullopt;
    });
    QQuickWindow* welcome = openWelcome();
    QVERIFY(welcome);
    QTRY_VERIFY_WITH_TIMEOUT(welcome->isActive(), 20000);
    QCOMPARE(flow()->step(), WelcomeStep::welcome);

    QQuickItem* useCode = shown("useCode");
    QVERIFY(useCode);
    click(useCode);
    QQuickItem* email = shown("emailField");
    QVERIFY(email);
    click(email);
    QTRY_VERIFY_WITH_TIMEOUT(email->property("input").value<QQuickItem*>()->hasActiveFocus(), 20000);
    type(QStringLiteral("ada@example.com"));
    press(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requestsTo("POST", QStringLiteral("/v1/auth/start")).size(), 1, 20000);
    const QJsonObject started = m_peer->requestsTo("POST", QStringLiteral("/v1/auth/start")).first().json();
    QCOMPARE(started.value("email").toString(), QStringLiteral("ada@example.com"));

    QQuickItem* code = shown("codeField");
    QVERIFY(code);
    click(code);
    QTRY_VERIFY_WITH_TIMEOUT(code->property("input").value<QQuickItem*>()->hasActiveFocus(), 20000);
    type(QStringLiteral("246810"));
    press(QStringLiteral("KP_Enter"));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requestsTo("POST", QStringLiteral("/v1/auth/verify")).size(), 1, 20000);
    const QJsonObject verified = m_peer->requestsTo("POST", QStringLiteral("/v1/auth/verify")).first().json();
    QCOMPARE(verified.value("email").toString(), QStringLiteral("ada@example.com"));
    QCOMPARE(verified.value("code").toString(), QStringLiteral("246810"));
    QQuickItem* signedInAs = shown("signedInAs");
    QVERIFY(signedInAs);
    QTRY_COMPARE_WITH_TIMEOUT(signedInAs->property("text").toString(), QStringLiteral("Signed in as ada@example.com"), 20000);
    QCOMPARE(flow()->step(), WelcomeStep::welcome);

    // No field has the keys: Return is Continue.
    press(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(flow()->step(), WelcomeStep::interview, 20000);
    // Without Accessibility the page first offers to type instead.
    const auto visible = [this](const char* name) {
        QQuickItem* item = page() ? test::findItem(page(), QLatin1String(name)) : nullptr;
        return item && item->isVisible();
    };
    QTRY_VERIFY_WITH_TIMEOUT(visible("setupView") || visible("conversation"), 20000);
    if (visible("setupView"))
        click(shown("typeInstead"));
    QQuickItem* answer = shown("answerField");
    QVERIFY(answer);
    QTRY_VERIFY_WITH_TIMEOUT(answer->isEnabled(), 60000);
    click(answer);
    QTRY_VERIFY_WITH_TIMEOUT(answer->property("input").value<QQuickItem*>()->hasActiveFocus(), 20000);
    const qsizetype asked = m_peer->requestsTo("POST", QStringLiteral("/v1/ai/complete")).size();
    type(QStringLiteral("I run a small design studio"));
    press(QStringLiteral("Return"));
    const auto answered = [this, asked] {
        const auto requests = m_peer->requestsTo("POST", QStringLiteral("/v1/ai/complete"));
        return requests.size() > asked && requests.last().body.contains("A: I run a small design studio");
    };
    QTRY_VERIFY_WITH_TIMEOUT(answered(), 20000);
    QCOMPARE(flow()->step(), WelcomeStep::interview);
}

void TestX11Welcome::theFirstFrameShowsThePage_data()
{
    compositorRows();
}

// The window is mapped before its pages are made, so the window manager's
// round trip runs while they are built; it is drawn only once they are.
void TestX11Welcome::theFirstFrameShowsThePage()
{
    QFETCH(bool, composited);
    compositor(composited);
    FirstExpose first(QStringLiteral("Welcome to Vimsel"), [this] { return page() != nullptr; });
    qApp->installEventFilter(&first);
    QQuickWindow* welcome = openWelcome();
    qApp->removeEventFilter(&first);
    QVERIFY(welcome);
    QVERIFY(first.madeThen.has_value());
    QVERIFY(*first.madeThen);
}

void TestX11Welcome::theMarkShowsItsRing_data()
{
    compositorRows();
}

// The ring lies left of the caret: the left half of each mark shows ink.
void TestX11Welcome::theMarkShowsItsRing()
{
    QFETCH(bool, composited);
    compositor(composited);
    QVERIFY(openWelcome());
    const auto ringShows = [](QQuickItem* markBox, QColor ink) {
        // The mark is the box's one child; its ring spans the drawing's
        // left three quarters, the caret (even tilted) stays right of its
        // middle.
        QQuickItem* mark = markBox->childItems().value(0);
        if (!mark)
            return false;
        int inked = 0;
        for (const QColor& pixel : pixelsUnder(mark, QRectF(0, 0, mark->width() * 0.45, mark->height()), 12, 12))
            inked += near(pixel, ink, 70) ? 1 : 0;
        return inked >= 8;
    };

    QQuickItem* icon = shown("appIcon");
    QVERIFY(icon);
    QQuickItem* iconMark = icon->childItems().value(0);
    QVERIFY(iconMark);
    QTRY_VERIFY_WITH_TIMEOUT(ringShows(iconMark, WelcomeLook::shared().onAccent()), 10000);

    flow()->go(WelcomeStep::circle);
    QQuickItem* waiting = shown("waitingLine");
    QVERIFY(waiting);
    QQuickItem* waitingMark = waiting->childItems().value(0);
    QVERIFY(waitingMark);
    QTRY_VERIFY_WITH_TIMEOUT(ringShows(waitingMark, WelcomeLook::shared().ink()), 10000);

    m_composition->onboarding().permissionGuide().show(PermissionGuidePanel::accessibility, [] { return false; });
    PermissionGuidePanel& guide = m_composition->onboarding().guidePanel();
    QTRY_VERIFY_WITH_TIMEOUT(guide.window() && guide.window()->isExposed(), 20000);
    auto* panel = qobject_cast<QQuickWindow*>(guide.window());
    QVERIFY(panel);
    QQuickItem* guideMark = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((guideMark = test::findItem(panel->contentItem(), QStringLiteral("guideMark"))), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(ringShows(guideMark, Qt::white), 10000);
}

void TestX11Welcome::thePermissionGuideStandsBesideTheWelcome_data()
{
    compositorRows();
}

// The guide opens wholly on the screen and clear of the welcome's frame,
// its own pixels showing beside the welcome's.
void TestX11Welcome::thePermissionGuideStandsBesideTheWelcome()
{
    QFETCH(bool, composited);
    compositor(composited);
    QQuickWindow* welcome = openWelcome();
    QVERIFY(welcome);
    m_composition->onboarding().permissionGuide().show(PermissionGuidePanel::accessibility, [] { return false; });
    PermissionGuidePanel& guide = m_composition->onboarding().guidePanel();
    QTRY_VERIFY_WITH_TIMEOUT(guide.window() && guide.window()->isExposed(), 20000);
    auto* panel = qobject_cast<QQuickWindow*>(guide.window());
    QVERIFY(panel);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect shown;
    QRect welcomeFrame;
    const auto placed = [&] {
        shown = g_server->windowGeometry(panel->winId());
        welcomeFrame = g_server->windowGeometry(welcome->winId()).marginsAdded(welcome->frameMargins());
        return shown == panel->geometry() && area.contains(shown) && !shown.intersects(welcomeFrame);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(placed(), qPrintable(QStringLiteral("guide %1,%2 %3×%4, welcome %5,%6 %7×%8")
                                          .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                          .arg(welcomeFrame.x()).arg(welcomeFrame.y())
                                          .arg(welcomeFrame.width()).arg(welcomeFrame.height())), 20000);
    const QPoint middle(shown.width() / 2, shown.height() / 2);
    const QColor drawn = panel->grabWindow().pixelColor(middle);
    QTRY_VERIFY2_WITH_TIMEOUT(near(QColor(test::screenPixel(shown.topLeft() + middle)), drawn, 20), qPrintable(drawn.name()), 20000);
}

void TestX11Welcome::everyDeskCardShowsItsWholeText_data()
{
    compositorRows();
}

// The last line of each card's text is on the screen: glyphs show in it
// and no later card's paper lies over any of it.
void TestX11Welcome::everyDeskCardShowsItsWholeText()
{
    QFETCH(bool, composited);
    compositor(composited);
    QVERIFY(openWelcome());
    QVERIFY(shown("appIcon"));
    QList<QQuickItem*> cards;
    for (const char* name : {"deskCard_butter", "deskCard_sky", "deskCard_peach", "deskCard_mint"})
        cards << test::findItem(page(), QString::fromLatin1(name));
    QVERIFY(!cards.contains(nullptr));
    for (qsizetype card = 0; card < cards.size(); ++card) {
        QQuickItem* text = cards[card];
        const int paper = text->property("fill").value<QColor>().lightness();
        const QRectF box = text->property("textBox").toRectF();
        const double lineHeight = box.height() / std::max(1, text->property("lineCount").toInt());
        const QRectF lastLine(box.left(), box.bottom() - lineHeight, box.width(), lineHeight);
        const auto whole = [&] {
            int inked = 0;
            for (const QColor& pixel : pixelsUnder(text, lastLine, 60, 4)) {
                for (qsizetype later = card + 1; later < cards.size(); ++later) {
                    if (near(pixel, cards[later]->property("fill").value<QColor>(), 12))
                        return false;
                }
                // Glyphs, their edges tinted or not, are darker than the paper.
                inked += pixel.lightness() < paper - 60 ? 1 : 0;
            }
            return inked >= 3;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(whole(), qPrintable(text->property("text").toString()), 10000);
    }
}

void TestX11Welcome::closedWindowsGoAndComeBack_data()
{
    using Window = WindowHost::Window;
    using Tab = SettingsNavigation::Tab;
    QTest::addColumn<Window>("which");
    QTest::addColumn<Tab>("tab");
    // An item of the window's content that shows once it is loaded.
    QTest::addColumn<QString>("content");
    QTest::newRow("welcome") << Window::welcome << Tab::home << "page";
    QTest::newRow("settings") << Window::settings << Tab::general << "sidebar";
    QTest::newRow("library") << Window::settings << Tab::library << "sections";
    QTest::newRow("file transcription") << Window::fileTranscription << Tab::home << "dropZone";
}

// A window closed as its close button does goes with its scene and with
// what only it reads (the settings page; the welcome's flow once the next
// welcome shows); opened again it is made anew and shows its content,
// every time.
void TestX11Welcome::closedWindowsGoAndComeBack()
{
    using Window = WindowHost::Window;
    QFETCH(Window, which);
    QFETCH(SettingsNavigation::Tab, tab);
    QFETCH(QString, content);
    m_windows = m_services->shell.makeWindows(m_navigation);
    auto* windows = dynamic_cast<ShellWindows*>(m_windows.get());
    QVERIFY(windows);
    QPointer<QObject> previousFlow;
    for (int round = 0; round < 3; ++round) {
        if (which == Window::welcome)
            windows->showWelcome();
        else if (which == Window::settings)
            windows->showSettings(tab);
        else
            windows->showFileTranscription();
        const QPointer<QQuickWindow> window = windows->window(which);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
        QPointer<QQuickItem> shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown = test::findItem(window->contentItem(), content)) && shown->isVisible(),
                                 20000);
        QList<QPointer<QObject>> itsOwn{window->contentItem()};
        // The welcome's flow stays for what it started, until the next welcome.
        if (which == Window::welcome)
            QTRY_VERIFY_WITH_TIMEOUT(!previousFlow, 20000);
        if (which == Window::welcome)
            previousFlow = window->property("flow").value<QObject*>();
        if (which == Window::settings)
            itsOwn << windows->settingsShell() << windows->settingsShell()->pageModel();
        QVERIFY(!itsOwn.contains(nullptr));
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!window && !shown
                    && std::all_of(itsOwn.cbegin(), itsOwn.cend(), [](const QPointer<QObject>& o) { return !o; }), 20000);
        QVERIFY(!windows->isVisible(which));
    }
}

void TestX11Welcome::everyWindowOpensWhollyOnTheScreen_data()
{
    test::screenSizeRows();
}

// On every screen size from 1280×720 up, the windows' placement below on
// an X server of that size: this program again, on a desktop of its own.
void TestX11Welcome::everyWindowOpensWhollyOnTheScreen()
{
    const QString failures = test::failuresOnTheRowsScreen(
        {QStringLiteral("windowsOpenWhollyOnThisScreen"), QStringLiteral("theWelcomeStaysWhereItWent")});
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestX11Welcome::windowsOpenWhollyOnThisScreen_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("composited");
    for (const char* which : {"welcome", "settings", "permission guide", "home window"}) {
        QTest::addRow("%s, without a compositor", which) << QString::fromLatin1(which) << false;
        QTest::addRow("%s, with a compositor", which) << QString::fromLatin1(which) << true;
    }
}

// The welcome, then Settings, the permission guide or the home window
// opened beside it: each frame wholly inside the screen's area as the X
// server has it; the second one apart from the welcome wherever the two fit
// side by side (the second at its smallest), else covering no more of it
// than the screen's width leaves no choice about; each window's own pixels
// on the screen.
void TestX11Welcome::windowsOpenWhollyOnThisScreen()
{
    QFETCH(QString, which);
    QFETCH(bool, composited);
    compositor(composited);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QQuickWindow* welcome = openWelcome();
    QVERIFY(welcome);
    auto* windows = dynamic_cast<ShellWindows*>(m_windows.get());
    QQuickWindow* second = nullptr;
    bool managed = true;
    if (which == QLatin1String("settings")) {
        windows->showSettings(SettingsNavigation::Tab::general);
        second = windows->window(WindowHost::Window::settings);
    } else if (which == QLatin1String("permission guide")) {
        m_composition->onboarding().permissionGuide().show(PermissionGuidePanel::accessibility, [] { return false; });
        second = qobject_cast<QQuickWindow*>(m_composition->onboarding().guidePanel().window());
        managed = false;
    } else if (which == QLatin1String("home window")) {
        m_composition->home().show(true, HomePanel::Page::Home);
        second = m_composition->home().window();
    }
    if (second)
        QVERIFY(QTest::qWaitForWindowExposed(second, 20000));
    const auto frameOf = [](QWindow* window, bool framed) {
        const QRect inside = g_server->windowGeometry(window->winId());
        return framed ? inside.marginsAdded(window->frameMargins()) : inside;
    };
    QRect welcomeFrame;
    QRect secondFrame;
    QString why;
    const auto placed = [&] {
        welcomeFrame = frameOf(welcome, true);
        if (!area.contains(welcomeFrame))
            return why = QStringLiteral("the welcome is off the screen"), false;
        if (!second)
            return true;
        secondFrame = frameOf(second, managed);
        if (!area.contains(secondFrame))
            return why = QStringLiteral("the second window is off the screen"), false;
        const QSize least = managed ? second->minimumSize().grownBy(second->frameMargins()).expandedTo(QSize(1, 1))
                                    : secondFrame.size();
        return apartFromTheWelcome(area, welcomeFrame, secondFrame, least, &why);
    };
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(placed(), qPrintable(QStringLiteral("area %1, welcome %2, %3 %4: %5")
                                                       .arg(text(area), text(welcomeFrame), which, text(secondFrame), why)),
                              20000);
    // Each window shows what it draws: the welcome at its top corner away
    // from the second, Settings at its own such corner, the guide (a card
    // with round corners) at its middle.
    const auto drawsItself = [](QQuickWindow* window, bool leftCorner, bool middle) {
        const QRect inside = g_server->windowGeometry(window->winId());
        const QPoint at = middle ? QPoint(inside.width() / 2, inside.height() / 2)
                                 : QPoint(leftCorner ? 16 : inside.width() - 17, 16);
        const QColor drawn = window->grabWindow().pixelColor(at);
        const QColor seen(test::screenPixel(inside.topLeft() + at));
        return std::pair(near(seen, drawn, 20), QStringLiteral("%1 drawn, %2 on the screen").arg(drawn.name(), seen.name()));
    };
    const bool welcomeLeft = !second || secondFrame.center().x() >= welcomeFrame.center().x();
    QTRY_VERIFY2_WITH_TIMEOUT(drawsItself(welcome, welcomeLeft, false).first,
                              qPrintable(drawsItself(welcome, welcomeLeft, false).second), 20000);
    if (second)
        QTRY_VERIFY2_WITH_TIMEOUT(drawsItself(second, !welcomeLeft, !managed).first,
                                  qPrintable(drawsItself(second, !welcomeLeft, !managed).second), 20000);
}

// Stepped aside or not as Settings opened beside it, the welcome stays
// where it went once Settings closes; moved to the middle by the user, it
// stays there while the permission guide beside it looks again and
// again, on a screen too narrow for the guide beside it there or not.
void TestX11Welcome::theWelcomeStaysWhereItWent()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QQuickWindow* welcome = openWelcome();
    QVERIFY(welcome);
    const auto frame = [welcome] { return g_server->windowGeometry(welcome->winId()); };
    auto* windows = dynamic_cast<ShellWindows*>(m_windows.get());
    windows->showSettings(SettingsNavigation::Tab::general);
    QPointer<QQuickWindow> settings = windows->window(WindowHost::Window::settings);
    QVERIFY(settings);
    QVERIFY(QTest::qWaitForWindowExposed(settings, 20000));
    const QSize least = settings->minimumSize().grownBy(settings->frameMargins());
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(apartFromTheWelcome(area, frame().marginsAdded(welcome->frameMargins()),
                                                  g_server->windowGeometry(settings->winId())
                                                      .marginsAdded(settings->frameMargins()),
                                                  least, &why),
                              qPrintable(why), 20000);
    const QRect aside = frame();
    settings->close();
    QTRY_VERIFY_WITH_TIMEOUT(!settings, 20000);
    QCOMPARE(frame(), aside);

    m_composition->onboarding().permissionGuide().show(PermissionGuidePanel::accessibility, [] { return false; });
    PermissionGuidePanel& guide = m_composition->onboarding().guidePanel();
    QTRY_VERIFY_WITH_TIMEOUT(guide.window() && guide.window()->isExposed(), 20000);
    // To the middle, or from it where it stayed there.
    const int centred = area.center().x() - aside.width() / 2;
    const QPoint middle(std::abs(aside.left() - centred) > 20 ? centred : centred - 100, aside.top());
    xdotool({QStringLiteral("windowmove"), QString::number(welcome->winId()), QString::number(middle.x()),
             QString::number(middle.y())});
    QTRY_VERIFY_WITH_TIMEOUT(frame() != aside, 20000);
    const QRect moved = frame();
    QSignalSpy looked(&guide, &PermissionGuidePanel::changed);
    QTRY_VERIFY_WITH_TIMEOUT(looked.count() >= 2, 20000);
    QCOMPARE(frame(), moved);
}

// Dragged by the user as Settings opens (from its key, say), the welcome
// goes only where the drag takes it.
void TestX11Welcome::theWelcomeGoesOnlyWhereItIsDragged()
{
    QQuickWindow* welcome = openWelcome();
    QVERIFY(welcome);
    QVERIFY(shown("appIcon"));
    const auto frame = [welcome] { return g_server->windowGeometry(welcome->winId()); };
    const QRect start = frame();
    const QPoint at = start.topLeft() + QPoint(start.width() / 2, 30);
    const auto pointerTo = [](const QPoint& to) {
        xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    };
    // The window manager takes the drag once the press reached the
    // welcome; the pointer moves again until the welcome follows.
    const auto dragTo = [&](const QPoint& by) {
        pointerTo(at + by);
        return frame().topLeft() == start.topLeft() + by;
    };
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::mouseButtons() != Qt::NoButton, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(dragTo(QPoint(-40, -20)), 20000);

    auto* windows = dynamic_cast<ShellWindows*>(m_windows.get());
    windows->showSettings(SettingsNavigation::Tab::general);
    QQuickWindow* settings = windows->window(WindowHost::Window::settings);
    QVERIFY(settings);
    QVERIFY(QTest::qWaitForWindowExposed(settings, 20000));
    QCOMPARE(frame().topLeft(), start.topLeft() + QPoint(-40, -20));
    QTRY_VERIFY2_WITH_TIMEOUT(dragTo(QPoint(-60, -30)), qPrintable(QStringLiteral("the welcome at %1,%2")
                                                                 .arg(frame().x()).arg(frame().y())), 20000);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::mouseButtons() == Qt::NoButton, 20000);
    QCOMPARE(frame().topLeft(), start.topLeft() + QPoint(-60, -30));
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11Welcome, QApplication>(argc, argv, test::sizedDesktop(), &g_server);
}

#include "tst_x11welcome.moc"
