/*
 * Connects the desktop and browser agents and the reply drafter to the rest of the app by filling
 * their service tables with small functions. makeAssistant calls both methods last, because they
 * copy pointers to the prompt extras and, for the agents, the turn made just before. Hooks that
 * report back to the assistant hold a guarded pointer and do nothing, or give a fixed answer, once
 * it is gone. Most other hooks ask the areas in m_needs at call time, so a change of front app,
 * settings or sign-in is seen on the next call.
 */
#include "app/compose/TalkComposition.h"

#include "actions/agents/AccessibilityCalls.h"
#include "actions/agents/DesktopAgents.h"
#include "actions/agents/ReplyDrafter.h"
#include "actions/reply/ApplicationFinder.h"
#include "app/compose/CloudComposition.h"
#include "app/compose/ConnectorsComposition.h"
#include "app/compose/PlatformComposition.h"
#include "app/compose/ScreenComposition.h"
#include "cloud/PromptTemplates.h"
#include "cloud/VimselCloud.h"
#include "dictation/TextInserter.h"
#include "kit/DesktopEntry.h"
#include "kit/OffMainThread.h"
#include "platform/AccessibilityTree.h"
#include "platform/AppIds.h"
#include "platform/AppLauncher.h"
#include "platform/FrontApps.h"
#include "platform/KeyPoster.h"
#include "screen/MarkOverlay.h"
#include "screen/ScreenReader.h"
#include "screen/api/FocusChecks.h"
#include "speech/DescribedError.h"
#include "store/Store.h"
#include "talk/PromptExtras.h"
#include "talk/TalkAssistant.h"
#include "talk/TalkContext.h"
#include "talk/TalkScreenshot.h"
#include "talk/TalkTurn.h"

#include <QClipboard>
#include <QCoroTimer>
#include <QGuiApplication>
#include <QScreen>

namespace vimsel {

// Needs m_promptExtras and m_talkTurn to be set already: both are read here once and kept by the
// hooks, so a later change of either member would not reach them.
void TalkComposition::makeAgents(TalkAssistant& assistant)
{
    // The caller of makeAssistant owns the assistant while this object owns the agents, so the
    // agents may outlive it. The guarded pointer then turns null and the hooks below test it.
    QPointer<TalkAssistant> live(&assistant);
    DesktopAgents::Services s;

    AgentHost& host = s.host;
    host.settings = [] { return Store::shared().settings(); };
    // Skills for the agent in the app in front, memory and connected tools.
    PromptExtras* extras = m_promptExtras.get();
    // The app in front is looked up on each call, so the skills follow the user from app to app
    // during a run. With no app in front the extras are asked without an app id.
    host.promptExtras = [this, extras](int) {
        const std::optional<platform::FrontApps::App> front = m_needs.frontApps.frontmost();
        return extras->promptExtras(PromptExtras::Use::agent,
                                    front ? std::optional<QString>(front->appID) : std::nullopt);
    };
    host.setState = [live](AssistantController::State state) {
        if (live)
            live->setState(state);
    };
    host.announce = [live](QString text) {
        if (live)
            live->announce(text);
    };
    // Seconds become whole milliseconds with the rest cut off: 0.25 waits 250 ms, and 0.0004 waits
    // 0 ms.
    host.sleep = [](double seconds) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
    };
    host.canUseAI = [this] { return m_needs.cloud.cloud().canUseAI(); };
    host.complete = [this](CompletionRequest request) { return m_needs.cloud.cloud().complete(std::move(request)); };
    host.render = [](QString id, PromptVariables variables) { return PromptTemplates::builtIn().render(id, variables); };
    // With the assistant gone, a run counts as neither live nor current.
    host.isLive = [live](int run) { return live && live->agentRunIsLive(run); };
    host.isCurrent = [live](int run) { return live && live->agentRunIsCurrent(run); };
    host.cancel = [live](int run) {
        if (live)
            live->cancelAgentRun(run);
    };
    host.mustConfirmRisky = [live] { return live && live->agentMustConfirmRisky(); };
    host.finish = [live](int run, QString line) {
        if (live)
            live->finishAgent(run, line);
    };
    host.fail = [live](int run, QString message) {
        if (live)
            live->agentFailed(run, message);
    };
    host.stopEverything = [live] {
        if (live)
            live->stopEverything();
    };
    // The waiting side hears back only through resume, so it must be called on the path without an
    // assistant too; there it gets no answer at once instead of waiting forever.
    host.awaitAnswer = [live](std::function<void(std::optional<QString>)> resume) {
        if (live)
            live->awaitAgentAnswer(std::move(resume));
        else
            resume(std::nullopt);
    };
    // Without an assistant nobody can be asked, and the answer is a refusal.
    host.awaitConfirmation = [live](std::function<void(bool)> resume) {
        if (live)
            live->awaitConfirmation(std::move(resume));
        else
            resume(false);
    };

    s.watch.pointer = &m_needs.pointer;
    s.watch.clock = &platform::Clock::system();
    // Read on each call, as the primary screen can change while the app runs; with no screen the
    // ratio is 1.0.
    s.watch.pixelRatio = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->devicePixelRatio() : 1.0;
    };
    s.overlay.engine = &m_needs.engine;

    platform::AccessibilityTree* tree = &m_needs.accessibility;
    AgentActions::Services& acting = s.actions;
    acting.keys = &m_needs.keys;
    acting.pressControl = [tree](QPointF point) { return AccessibilityCalls::pressControl(tree, point); };
    // The shot's own display bounds go along with the point, both as the area to draw in and as
    // part of the mark's shot, so the mark belongs to the display that was captured.
    acting.showClickTarget = [this](QPointF point, const ScreenShot& shot) {
        m_needs.screen.overlay().showClick(point, QRectF(shot.displayBounds), MarkShot{shot.jpeg, QRectF(shot.displayBounds), shot.taken});
    };
    // A name that matches no desktop entry gives false and launches nothing; otherwise the
    // launcher's own result decides.
    acting.openApp = [this](const QString& name) {
        const std::optional<QString> entry = ApplicationFinder::find(name, DesktopEntry::applicationFolders());
        return entry && m_needs.appLauncher.launchFile(*entry);
    };
    acting.openURL = [](const QUrl& url) { return PlatformComposition::openUrl(url); };
    // Copies the function set above, so host.sleep has to be filled before this line or the
    // actions would get an empty one.
    acting.sleep = host.sleep;

    DesktopAgentLoop::Services& desktop = s.desktop;
    desktop.refreshConnectorSignIns = [this](QList<Connector> enabled) {
        return m_needs.connectors.refreshSignIns(std::move(enabled));
    };
    // Captures the display the mouse is on at the time of the call. A ScreenshotError is turned
    // into a DescribedError with the same text, so the loop gets the error type the speech code
    // uses as well.
    desktop.capture = [this]() -> QCoro::Task<ScreenShot> {
        try {
            co_return co_await m_needs.screen.screenshot().capture(m_needs.screen.screenshot().displayBoundsUnderMouse(),
                                                         DesktopAgentLoop::longSide, {});
        } catch (const ScreenshotError& error) {
            throw DescribedError(error.text());
        }
    };
    desktop.hitLabel = [tree](QPointF point) { return AccessibilityCalls::labelAt(tree, point); };
    desktop.terminalInFront = [this] {
        const std::optional<platform::FrontApps::App> front = m_needs.frontApps.frontmost();
        return front && platform::AppIds::isTerminal(front->appID);
    };
    // No app in front gives no text. The process id is taken before the wait, so a switch of apps
    // meanwhile does not change whose window is read.
    desktop.frontWindowText = [this, tree]() -> QCoro::Task<std::optional<QString>> {
        const std::optional<platform::FrontApps::App> front = m_needs.frontApps.frontmost();
        if (!front)
            co_return std::nullopt;
        co_return co_await AccessibilityCalls::windowText(tree, front->pid);
    };

    // The agent's look at the screen is what the turn's marks refer to next.
    const QPointer<TalkTurn> turn(m_talkTurn);
    // The turn is the one that existed when the agents were made. Only the shot is handed over;
    // the other context fields are left empty or zero.
    desktop.keepShot = [turn](const ScreenShot& shot) {
        if (turn)
            turn->adoptContext(TalkContext{shot, {}, std::nullopt, 0, 0});
    };

    s.browser.bridge = &m_needs.browserBridge;
    s.browser.files = &m_needs.browserFiles;
    // The references host, acting and desktop point into s, so every slot must be filled before
    // this move.
    m_agents = std::make_unique<DesktopAgents>(std::move(s));
}

// Takes its screen reader and accessibility tree as plain pointers into areas that must outlive
// the drafter, while the assistant is held by a guarded pointer as in makeAgents.
void TalkComposition::makeDrafter(TalkAssistant& assistant)
{
    QPointer<TalkAssistant> live(&assistant);
    platform::AccessibilityTree* tree = &m_needs.accessibility;
    ScreenReader* screen = &m_needs.screen.reader();
    ReplyDrafter::Services s;
    s.settings = [] { return Store::shared().settings(); };
    s.history = [] { return Store::shared().history(); };
    s.canUseAI = [this] { return m_needs.cloud.cloud().canUseAI(); };
    s.complete = [this](CompletionRequest request) { return m_needs.cloud.cloud().complete(std::move(request)); };
    s.render = [](QString id, PromptVariables variables) { return PromptTemplates::builtIn().render(id, variables); };
    // A draft carries the skills of the app in front and what memory knows.
    PromptExtras* extras = m_promptExtras.get();
    // Asks for the dictation set of extras, where the agent's hook asks for the agent set; the app
    // is again looked up per call.
    s.promptExtras = [this, extras](int) {
        const std::optional<platform::FrontApps::App> front = m_needs.frontApps.frontmost();
        return extras->promptExtras(PromptExtras::Use::dictation,
                                    front ? std::optional<QString>(front->appID) : std::nullopt);
    };
    s.frontmost = [this] { return m_needs.frontApps.frontmost(); };
    s.activate = [this](ReplyDrafter::App app) { return m_needs.frontApps.activate(app, 0); };
    s.focusedWindowTitle = [screen](qint64 pid) { return FocusChecks::windowTitle(screen, pid); };
    s.focusIsTextEntry = [screen](qint64 pid) { return FocusChecks::textEntry(screen, pid); };
    s.focusIsSearchField = [screen](qint64 pid) { return FocusChecks::searchField(screen, pid); };
    // The display under the mouse is worked out here, before the work leaves the main thread, and
    // copied into the job, so the worker touches only the reader.
    s.readElements = [this, screen](qint64 pid) -> QCoro::Task<QList<ScreenElement>> {
        const QRectF display(m_needs.screen.screenshot().displayBoundsUnderMouse());
        return offMainThread<QList<ScreenElement>>(
            [screen, pid, display] { return screen->read(pid, 400, display, 0.5); });
    };
    s.pressControl = [tree](QPointF point) { return AccessibilityCalls::pressControl(tree, point); };
    // The key poster takes whole pixels, so the point is rounded to the nearest: (10.6, 20.4) is
    // clicked at (11, 20).
    s.click = [this](QPointF point) { m_needs.keys.click(point.toPoint(), 1, 1); };
    // The inserter is asked for on each call because it may be made after this hook; while there
    // is none, nothing is inserted.
    s.insert = [this](QString text, bool restore) {
        if (TextInserter* inserter = m_needs.inserter())
            inserter->insert(text, restore);
    };
    s.putOnClipboard = [](QString text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    };
    s.setState = [live](AssistantController::State state) {
        if (live)
            live->setState(state);
    };
    s.scheduleDismiss = [live](double seconds) {
        if (live)
            live->scheduleDismiss(false, seconds);
    };
    s.sleep = [](double seconds) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
    };
    m_drafter = std::make_unique<ReplyDrafter>(std::move(s));
}

} // namespace vimsel
