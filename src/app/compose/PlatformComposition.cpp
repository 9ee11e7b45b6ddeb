/*
 * Makes the Linux backend behind each desktop service, keeps them all for the life of the object,
 * and installs some of them for the whole process. Construction order matters: the store, key
 * names, audio devices, keychain and focus are set up before the parts that lean on them. The X11
 * backends are checked for a connection once, and what is missing is logged while the launch goes
 * on. provide() then fills the shell's slots, and the destructor withdraws installed pointers
 * while their backends still exist. The static helpers at the end open addresses and files, set
 * the clipboard and link the shortcut recorder to the hotkeys.
 */
#include "app/compose/PlatformComposition.h"

#include "dictation/MediaDucker.h"
#include "dictation/ShortcutRecorder.h"
#include "kit/BrandFonts.h"
#include "kit/Connectivity.h"
#include "kit/FocusMonitor.h"
#include "kit/KeyNames.h"
#include "kit/mark/ReduceMotion.h"
#include "kit/overlay/OverlayPresenter.h"
#include "notch/KeyCardDesktops.h"
#include "platform/ChildProcess.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/accessibility/AtspiTextFields.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "platform/audio/PulseStreamVolumes.h"
#include "platform/audio/QtAudioOut.h"
#include "platform/audio/QtAudioRenderOut.h"
#include "platform/calendar/EdsCalendar.h"
#include "platform/capture/X11ScreenCapture.h"
#include "platform/connectivity/LinuxNetworkPathMonitor.h"
#include "platform/dates/IcuLocaleDateFormat.h"
#include "platform/desktop/DesktopFolderIcons.h"
#include "platform/desktop/PortalDesktopAppearance.h"
#include "platform/displays/QtDisplayList.h"
#include "platform/drag/X11DragWatch.h"
#include "platform/focus/LinuxFocusStatus.h"
#include "platform/frontapp/X11FrontApps.h"
#include "platform/input/X11ActiveWindow.h"
#include "platform/input/X11InputAccess.h"
#include "platform/input/X11KeyWatch.h"
#include "platform/input/XTestKeyPoster.h"
#include "platform/keyboard/XkbKeyboardLayout.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/launcher/GioAppLauncher.h"
#include "platform/launcher/GioDefaultApps.h"
#include "platform/launcher/XdgFileLauncher.h"
#include "platform/media/FfmpegMediaFiles.h"
#include "platform/media/FfmpegAudioTags.h"
#include "platform/music/MprisMusicPlayer.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "platform/ondevicemodel/UnavailableOnDeviceModel.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"
#include "platform/processes/ProcProcessList.h"
#include "platform/session/LinuxSessionState.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "platform/speechsynth/EspeakSynthesizer.h"
#include "platform/systemaudio/PulseSystemAudioTap.h"
#include "platform/textrecognition/TesseractRecognizer.h"
#include "platform/trash/XdgFileTrash.h"
#include "platform/tray/LinuxTrayHost.h"
#include "platform/windows/X11WindowList.h"
#include "speech/AudioDevice.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/Keychain.h"
#include "store/Preferences.h"
#include "app/QuietPolicy.h"
#include "store/Store.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace vimsel {

PlatformComposition::PlatformComposition(Needs needs, QObject* parent)
    : QObject(parent)
    , m_needs(std::move(needs))
{
    m_trash = std::make_unique<platform::XdgFileTrash>();
    Store::installTrash(*m_trash);
    // The monitor is handed over with its ownership, so no member keeps it.
    Connectivity::install(std::make_unique<platform::LinuxNetworkPathMonitor>());
    m_keyboard = platform::XkbKeyboardLayout::forDisplay();
    if (!m_keyboard)
        diagnosticLog(QStringLiteral("launch: no X keyboard layout; key names fall back to their codes"));
    // The layout may be null here, after the failure logged above; the launch carries on without
    // it.
    installKeyboardLayout(m_keyboard.get());
    m_audio = std::make_unique<platform::PulseAudioDeviceService>();
    AudioDevice::install(m_audio.get());
    m_desktop = std::make_unique<platform::PortalDesktopAppearance>();
    connect(m_desktop.get(), &platform::DesktopAppearance::changed, this,
            [this] { setReduceMotion(m_desktop->reducesMotion()); });

    m_keychain = std::make_unique<platform::SecretServiceKeychain>();
    // The main thread never waits for the keyring; the sign-in token is
    // asked for at once so that it is cached by the time the menu opens.
    Keychain::Options keychain;
    // thread() is the thread this object was constructed on, so the constructor has to run on the
    // main thread for the rule above to hold.
    keychain.uiThread = thread();
    keychain.prefetch = {QString::fromLatin1(Keychain::accountTokenName)};
    // Read from m_needs, since the parameter was moved from in the initializer list. The keychain
    // options get a copy of the callback, not a link to this object.
    keychain.answered = m_needs.keychainAnswered;
    Keychain::install(m_keychain.get(), keychain);
    m_input = std::make_unique<platform::X11InputAccess>();
    // Sound that a run ending mid-take left lowered is put back first.
    m_streamVolumes = std::make_unique<platform::PulseStreamVolumes>();
    MediaDucker(*m_streamVolumes, dataFolderPath()).restoreLeftover();
    auto focusStatus = std::make_unique<platform::LinuxFocusStatus>();
    // The monitor refers to the status object itself. Moving the unique_ptr on the next line
    // changes its owner and not its address, so the reference stays good. m_focusStatus is
    // declared before m_focus and so is destroyed after it.
    m_focus = std::make_unique<FocusMonitor>(*focusStatus);
    m_focusStatus = std::move(focusStatus);
    installFocusMonitor(m_focus.get());
    QuietSources quiet;
    // Settings and focus are read each time the policy asks, so a changed setting counts without
    // installing the sources again.
    quiet.preferences = [] { return QuietPreferences::from(Store::shared().settings()); };
    quiet.onCall = m_needs.onCall;
    quiet.focusState = [] { return currentFocusState(); };
    installQuietSources(std::move(quiet));
    m_speech = std::make_unique<platform::PocketSphinxRecognitionService>();
    // This one, the capture, the window list and the tray host stay in locals of their concrete
    // type until available() has been asked below; their members are typed by interface.
    auto frontApps = std::make_unique<platform::X11FrontApps>();

    // What Talk reads of the screen: other applications' accessibility
    // trees, the window manager's list, captures of a display and text in them.
    auto capture = std::make_unique<platform::X11ScreenCapture>();
    auto windows = std::make_unique<platform::X11WindowList>();
    m_displayList = std::make_unique<platform::QtDisplayList>();
    m_accessibilityTree = std::make_unique<platform::AtspiAccessibilityTree>();
    m_textRecognizer = std::make_unique<platform::TesseractRecognizer>();
    m_dates = std::make_unique<platform::IcuLocaleDateFormat>();

    auto trayHost = std::make_unique<platform::LinuxTrayHost>();
    // The pointer watch, the key poster and the key watches all share the one m_postedKeys. It is
    // declared ahead of m_pointer and m_keyPoster, so it outlives both.
    m_pointer = std::make_unique<platform::X11PointerWatch>(nullptr, &m_postedKeys);
    if (!m_pointer->start())
        diagnosticLog(QStringLiteral("launch: no X input watch; the drawn notch and Escape over the cards stay still"));
    m_drags = std::make_unique<platform::X11DragWatch>();
    m_shaping = std::make_unique<platform::X11OverlayShaping>();
    // Every overlay window is shaped through it.
    OverlayPresenter::install(m_shaping->available() ? m_shaping.get() : nullptr);
    // Takes the shaping object even when that has no X connection, unlike the presenter above,
    // which is given null then.
    m_keyCardDesktops = std::make_unique<KeyCardDesktops>(*m_shaping);
    // A filter on the application object sees the events of every window. Qt drops it by itself
    // when the filter object is destroyed.
    qGuiApp->installEventFilter(m_keyCardDesktops.get());
    // Each X11 backend without its X connection (no X display, or Qt's
    // offscreen or Wayland platform) does nothing, said here once.
    QStringList unavailable;
    // Collects the names of the missing ones for a single log line. With only the front app and
    // the tray host missing it reads "launch: no X connection for the front app, the tray host;
    // they stay unavailable".
    for (const auto& [name, available] :
         {std::pair{"the front app", frontApps->available()}, std::pair{"screen capture", capture->available()},
          std::pair{"the window list", windows->available()}, std::pair{"the tray host", trayHost->available()},
          std::pair{"the drag watch", m_drags->available()}, std::pair{"overlay shaping", m_shaping->available()}})
        if (!available)
            unavailable << QString::fromLatin1(name);
    if (!unavailable.isEmpty())
        diagnosticLog(QStringLiteral("launch: no X connection for %1; they stay unavailable")
                          .arg(unavailable.join(QStringLiteral(", "))));
    // From here the four locals are null, so any check on them has to come before these moves.
    m_frontApps = std::move(frontApps);
    m_screenCapture = std::move(capture);
    m_windowList = std::move(windows);
    m_trayHost = std::move(trayHost);

    m_keyPoster = std::make_unique<platform::XTestKeyPoster>(m_postedKeys);
    m_activeWindow = std::make_unique<platform::X11ActiveWindow>();
    m_textFields = std::make_unique<platform::AtspiTextFields>();
    // Applications that started before the accessibility bus join it once
    // it is up: bring it up now, not at the first take.
    m_textFields->warm();
    m_fileLauncher = std::make_unique<platform::XdgFileLauncher>();
    m_folderIcons = std::make_unique<platform::DesktopFolderIcons>();
    m_appLauncher = std::make_unique<platform::GioAppLauncher>();
    m_spotify = std::make_unique<platform::MprisMusicPlayer>(platform::MprisMusicPlayer::spotify());
    m_audioTags = std::make_unique<platform::FfmpegAudioTags>();
    m_defaultApps = std::make_unique<platform::GioDefaultApps>();
    m_calendar = std::make_unique<platform::EdsCalendar>([](const QString& line) { diagnosticLog(line); });
    m_media = std::make_unique<platform::FfmpegMediaFiles>();
    m_systemAudio = std::make_unique<platform::PulseSystemAudioTap>();
    m_processes = std::make_unique<platform::ProcProcessList>();
    // Linux has no on-device language model.
    m_onDeviceModel = std::make_unique<platform::UnavailableOnDeviceModel>();
    // The voice, the cues and the music each on an output that follows the
    // sound server's default.
    m_voiceOut = std::make_unique<platform::QtAudioOut>(24'000, 1, m_audio.get());
    m_cueOut = std::make_unique<platform::QtAudioRenderOut>(m_audio.get());
    m_musicOut = std::make_unique<platform::QtAudioRenderOut>(m_audio.get());
    m_sampleOut = std::make_unique<platform::QtAudioOut>(24'000, 1, m_audio.get());
    // Notices and the system voice each have a synthesizer of their own, so neither works through
    // the other's object.
    m_noticeSynthesizer = std::make_unique<platform::EspeakSynthesizer>();
    m_systemVoice = std::make_unique<platform::EspeakSynthesizer>();
    m_session = std::make_unique<platform::LinuxSessionState>();
    m_notifications = std::make_unique<platform::FreedesktopNotifications>();
}

// What was installed for the whole process points at these backends.
PlatformComposition::~PlatformComposition()
{
    // The body of a destructor runs before the members are destroyed, so every backend is still
    // alive during these calls. The quiet sources go first because they ask for the focus state,
    // whose monitor is withdrawn next.
    installQuietSources({});
    installFocusMonitor(nullptr);
    Keychain::install(nullptr);
    AudioDevice::install(nullptr);
    installKeyboardLayout(nullptr);
    OverlayPresenter::install(nullptr);
}

std::function<std::unique_ptr<platform::KeyWatch>()> PlatformComposition::keyWatches()
{
    // Each call of the returned function makes a new watch owned by the caller. The function holds
    // this and the watch holds a pointer to m_postedKeys, so both must be gone before this object
    // is.
    return [this] { return std::make_unique<platform::X11KeyWatch>(&m_postedKeys); };
}

void PlatformComposition::provide(AppServices& s)
{
    // Most slots need nothing from this object. inputAccess, watchPointer and watchWake do reach
    // its members, so they may be used only while it lives.
    s.shell.store = &Store::shared();
    s.shell.preferences = &Preferences::shared();
    s.shell.inputAccess = m_input.get();
    s.shell.registerBrandFonts = [] { registerBrandFonts(); };
    s.shell.startConnectivity = [] { Connectivity::State::shared().start(); };
    s.shell.isOnline = [] { return Connectivity::isOnline(); };
    s.shell.requestFocusAuthorization = [] { requestFocusAuthorization(); };
    s.shell.setShortcutRecorderHooks = shortcutRecorderHooks(ShortcutRecorder::shared());
    // Linux grants the microphone to every application of the user: there
    // is nothing to ask for.
    s.shell.microphoneStatus = [] { return 3; };
    s.shell.requestMicrophone = [] {};
    s.shell.openUrl = openUrl;
    s.shell.setClipboardText = setClipboardText;
    s.shell.pointer = [] { return QCursor::pos(); };
    s.shell.watchPointer = [this](std::function<void()> moved) {
        // Every call adds one more connection, which lasts until this object or the pointer watch
        // goes. The callback gets no position; it can ask the pointer slot for that.
        connect(m_pointer.get(), &platform::PointerWatch::moved, this, [moved = std::move(moved)] { moved(); });
    };
    s.shell.watchWake = [this](std::function<void()> woke) {
        connect(m_session.get(), &platform::WakeSignals::woke, this, std::move(woke));
    };
    s.shell.after = [](int ms, QObject* context, std::function<void()> work) {
        // With a context object, Qt drops the pending work if that object is destroyed before the
        // time is up, so work may use its context freely.
        QTimer::singleShot(ms, context, std::move(work));
    };
}

bool PlatformComposition::openUrl(const QUrl& url)
{
    // An empty callback means nobody waits to hear how the opener ended.
    return openUrlHeard(url, {});
}

bool PlatformComposition::openUrlHeard(const QUrl& url, std::function<void(bool succeeded)> ended)
{
    // An empty string means the address may be opened; any other text is the reason against it.
    const QString refusal = platform::ChildProcess::refusal(url, platform::ChildProcess::Source::outside);
    if (!refusal.isEmpty()) {
        diagnosticLog(QStringLiteral("links: not opened (") + refusal + QStringLiteral(")"));
        // On a refusal `ended` is never called, so a caller has to look at the return value as
        // well as wait for the callback.
        return false;
    }
    return platform::ChildProcess::openOutsideAddress(url, std::move(ended));
}

bool PlatformComposition::openOwnFile(const QString& path)
{
    return platform::ChildProcess::openInDesktop(QUrl::fromLocalFile(path));
}

void PlatformComposition::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

std::function<void(std::function<void(HotkeyMonitor::Capture)>, std::function<void()>)>
PlatformComposition::shortcutRecorderHooks(ShortcutRecorder& recorder)
{
    // The hooks can be called after the recorder is gone. QPointer turns null by then, and the
    // call does nothing.
    QPointer<ShortcutRecorder> weak(&recorder);
    return [weak](std::function<void(HotkeyMonitor::Capture)> begin, std::function<void()> end) {
        if (!weak)
            return;
        // The recorder and the hotkey monitor name their callbacks by different types, so the
        // inner lambda passes the result from one to the other. An empty trigger is passed on as
        // it is, and the recorder's completion has to deal with it.
        weak->setBeginCapture([begin](ShortcutRecorder::Completion completion) {
            begin([completion](const std::optional<ShortcutTrigger>& trigger) { completion(trigger); });
        });
        weak->setEndCapture(std::move(end));
    };
}

} // namespace vimsel
