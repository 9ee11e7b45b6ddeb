#include "app/HotkeyDispatch.h"

#include "app/MenuActions.h"
#include "kit/overlay/OverlayStacking.h"
#include "platform/InputAccess.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <QCoreApplication>

#include <unistd.h>

namespace vimsel {

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

HotkeyDispatch::Services HotkeyDispatch::Services::from(const AppServices& s)
{
    return {s.shell.setShortcutRecorderHooks, s.shell.inputAccess, s.shell.microphoneStatus, s.notch.stack,
            s.panels.clearTray, s.panels.handOff, s.screen.drawingBoard, s.screen.screenOverlay, s.screen.textPrompt,
            s.cards.resultCard, s.cards.suggestionStrip};
}

HotkeyDispatch::HotkeyDispatch(Host& host, Services services, MenuActions& menu, QObject& lifetime)
    : m_app(host)
    , m_services(std::move(services))
    , m_menu(menu)
    , m_weak(&lifetime)
{
    m_retry.setInterval(2000);
    QObject::connect(&m_retry, &QTimer::timeout, &lifetime, [this] { retryTick(); });
}

void HotkeyDispatch::configureShortcuts()
{
    HotkeyMonitor& hotkeys = m_app.hotkeys();
    hotkeys.shortcuts = m_app.settings().customShortcuts;
    QPointer<QObject> weak = m_weak;
    hotkeys.shortcutHandler = [this, weak](ShortcutAction action, bool pressed, double heldFor) {
        if (weak)
            handleShortcut(action, pressed, heldFor);
    };
    hotkeys.shortcutCancel = [this, weak](ShortcutAction action) {
        if (weak)
            cancelShortcut(action);
    };
    if (hookFilled(bool(m_services.setShortcutRecorderHooks), "app: hotkey dispatch", "set shortcut recorder hooks")) {
        m_services.setShortcutRecorderHooks(
            [this, weak](HotkeyMonitor::Capture capture) {
                if (!weak)
                    return;
                m_app.hotkeys().capture = std::move(capture);
                m_app.hotkeys().refresh();
            },
            [this, weak] {
                if (!weak)
                    return;
                m_app.hotkeys().capture = nullptr;
                m_app.hotkeys().refresh();
            });
    }
}

void HotkeyDispatch::configureTriggers()
{
    HotkeyMonitor& hotkeys = m_app.hotkeys();
    hotkeys.triggers = m_app.settings().triggerKeys();
    QPointer<QObject> weak = m_weak;
    hotkeys.handler = [this, weak](const HotkeyMonitor::Event& event) {
        if (weak)
            handleHotkeyEvent(event);
    };
    hotkeys.isActive = [this, weak] {
        if (!weak)
            return false;
        return hasSomethingToCancel();
    };
    // What the Escape test reads changes with a take, a turn, or anything
    // an overlay shows, hides or draws.
    QObject* lifetime = m_weak;
    const auto follow = [&hotkeys] { hotkeys.refresh(); };
    QObject::connect(&m_app.controller(), &DictationController::phaseChanged, lifetime, follow);
    QObject::connect(&m_app.assistant(), &AssistantController::stateChanged, lifetime, follow);
    QObject::connect(&OverlayStacking::shared(), &OverlayStacking::changed, lifetime, follow);
    hotkeys.refresh();
}

void HotkeyDispatch::startHotkeys()
{
    const bool started = m_app.hotkeys().start();
    // Without an X11 session (Wayland, no display) the key watch does not start.
    if (const QString problem = started ? QString() : m_app.hotkeys().startError(); !problem.isEmpty())
        diagnosticLog(QStringLiteral("hotkeys: the key watch is unavailable: ") + problem);
    logPermissionState(started ? QStringLiteral("hotkey tap started")
                               : QStringLiteral("hotkey tap failed"));
    if (started) {
        m_app.tapStarted();
        return;
    }
    if (m_app.settings().hasCompletedOnboarding
        && hookFilled(bool(m_services.inputAccess), "app: hotkey dispatch", "input access"))
        m_services.inputAccess->prompt();
    m_retry.stop();
    m_attempts = 0;
    // Where the desktop can never give the key watch, nothing is retried.
    if (m_app.hotkeys().canStartLater())
        m_retry.start();
}

void HotkeyDispatch::retryTick()
{
    ++m_attempts;
    if (m_app.hotkeys().start()) {
        logPermissionState(QStringLiteral("hotkey tap started"));
        m_retry.stop();
        m_app.tapStarted();
        QStringList keys;
        for (TriggerKey key : m_app.hotkeys().triggersInUse())
            keys.append(title(key));
        m_app.controller().showMessage(QStringLiteral("Ready \u2013 hold ") + keys.join(QStringLiteral(" or ")) +
                                           QStringLiteral(" to dictate"),
                                       false);
        return;
    }
    // Once, then only when a permission changed: a retry that keeps failing
    // the same way would push everything else out of the report's log tail.
    const QString states = permissionStates();
    if (m_attempts == 1 || states != m_lastLoggedStates)
        logPermissionState(QStringLiteral("hotkey tap retry failed"));
}

QString HotkeyDispatch::permissionStates()
{
    platform::InputAccess* access = m_services.inputAccess;
    const auto check = [access](bool (platform::InputAccess::*test)()) {
        return access && (access->*test)();
    };
    const int mic = m_services.microphoneStatus ? m_services.microphoneStatus() : 0;
    return QStringLiteral("ax=") + flag(check(&platform::InputAccess::trusted)) +
           QStringLiteral(" listen=") + flag(check(&platform::InputAccess::canListen)) +
           QStringLiteral(" post=") + flag(check(&platform::InputAccess::canPost)) +
           QStringLiteral(" mic=") + QString::number(mic) + QStringLiteral(" screen=") +
           flag(check(&platform::InputAccess::canCaptureScreen));
}

void HotkeyDispatch::logPermissionState(const QString& event)
{
    const QString states = permissionStates();
    m_lastLoggedStates = states;
    diagnosticLog(event + QStringLiteral(" | ") + states + QStringLiteral(" pid=") +
                  QString::number(::getpid()) + QStringLiteral(" path=") +
                  QCoreApplication::applicationFilePath());
}

void HotkeyDispatch::handleHotkeyEvent(const HotkeyMonitor::Event& event)
{
    if (event.kind != HotkeyMonitor::Event::Kind::cancel) {
        m_app.controller().handle(event);
        return;
    }
    AssistantController& assistant = m_app.assistant();
    const auto state = assistant.state().kind;
    if (state == AssistantController::State::Kind::listening) {
        assistant.cancelListening();
        return;
    }
    if (state != AssistantController::State::Kind::idle) {
        assistant.stopEverything();
        return;
    }
    DictationController& dictation = m_app.controller();
    if (!somethingOnScreen()) {
        dictation.handle(event);
        return;
    }
    // A running take is cancelled before the screen is cleared.
    if (dictation.phase().kind == DictationController::Phase::Kind::recording)
        dictation.handle(event);
    else if (hookFilled(bool(m_services.clearTray), "app: hotkey dispatch", "clear tray"))
        m_services.clearTray->clearEverything();
}

bool HotkeyDispatch::somethingOnScreen()
{
    const Services& s = m_services;
    if (s.clearTray && s.clearTray->hasMarks())
        return true;
    if (s.drawingBoard && (s.drawingBoard->isDrawing() || s.drawingBoard->hasMarks()))
        return true;
    if (s.screenOverlay && s.screenOverlay->markCount() > 0)
        return true;
    for (const CardPanelOwner* card : {static_cast<const CardPanelOwner*>(s.resultCard),
                                       static_cast<const CardPanelOwner*>(s.suggestionStrip)}) {
        if (card && card->panel() && s.notchStack && s.notchStack->holds(card->panel()))
            return true;
    }
    return false;
}

bool HotkeyDispatch::hasSomethingToCancel()
{
    if (m_weak) {
        // A take being processed can be cancelled too.
        if (m_app.controller().isBusy())
            return true;
        if (!m_app.assistant().isIdle())
            return true;
    }
    return somethingOnScreen();
}

void HotkeyDispatch::handleShortcut(ShortcutAction action, bool isDown, double heldFor)
{
    using Event = HotkeyMonitor::Event;
    using PhaseKind = DictationController::Phase::Kind;
    const Services& s = m_services;
    switch (action) {
    case ShortcutAction::dictate:
    case ShortcutAction::command:
        m_app.controller().handle(isDown ? Event::triggerDown(action == ShortcutAction::command, false)
                                         : Event::triggerUp(heldFor));
        return;
    case ShortcutAction::talk:
    case ShortcutAction::writeFromScreen:
        if (isDown)
            m_app.assistant().startListening(action == ShortcutAction::writeFromScreen);
        else
            m_app.assistant().stopListening();
        return;
    default:
        break;
    }
    if (!isDown)
        return; // the rest act on press only
    switch (action) {
    case ShortcutAction::handsFree: {
        DictationController& dictation = m_app.controller();
        const PhaseKind phase = dictation.phase().kind;
        if (phase == PhaseKind::recording)
            dictation.finish();
        else if (phase != PhaseKind::processing)
            dictation.begin(DictationMode::dictation, true);
        return;
    }
    case ShortcutAction::handsFreeTalk:
        m_app.assistant().toggleHandsFree();
        return;
    case ShortcutAction::pointAndAsk:
        togglePen();
        return;
    case ShortcutAction::typePrompt:
        if (s.textPrompt)
            s.textPrompt->show();
        return;
    case ShortcutAction::handOff:
        if (s.handOff)
            s.handOff->beginRegionPick();
        return;
    case ShortcutAction::openHome:
        m_app.showSettings(SettingsNavigation::Tab::home);
        return;
    case ShortcutAction::pasteLast:
        m_app.controller().pasteLast();
        return;
    case ShortcutAction::meetingNotes:
        m_menu.toggleMeeting();
        return;
    default:
        return;
    }
}

void HotkeyDispatch::cancelShortcut(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::dictate:
    case ShortcutAction::command:
        m_app.controller().handle(HotkeyMonitor::Event::of(HotkeyMonitor::Event::Kind::cancel));
        return;
    case ShortcutAction::talk:
    case ShortcutAction::writeFromScreen:
        m_app.assistant().cancelListening();
        return;
    default:
        return;
    }
}

void HotkeyDispatch::togglePen()
{
    DrawingBoard* board = m_services.drawingBoard;
    if (!board)
        return;
    if (board->isDrawing())
        board->penAway(10, false);
    else
        board->penOut(false);
    if (!board->isDrawing())
        return;
    QString talk = QStringLiteral("Talk");
    for (const Shortcut& shortcut : m_app.settings().customShortcuts) {
        if (shortcut.action == ShortcutAction::talk) {
            talk = shortcut.trigger.displayName();
            break;
        }
    }
    m_app.controller().showMessage(QStringLiteral("Draw to point \u00b7 then hold ") + talk +
                                       QStringLiteral(" and ask \u00b7 Esc clears"),
                                   false);
}

} // namespace vimsel
