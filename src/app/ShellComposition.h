#pragma once

#include "app/AppServices.h"
#include "app/stubs/UnavailableServices.h"
#include "app/views/HomeWindowPanel.h"
#include "app/views/TopCardStack.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QQmlEngine>

#include <memory>

namespace vimsel {

class AppDelegate;
class ElevenVoice;
class SoundCuePlayer;
class TourMusicPlayer;
class CrashReports;
class FocusMonitor;
class Memory;
class MemorySync;
class ThreadFoldAI;
class PromptBundle;
class ShortcutRecorder;
class TrayStatusItem;
class VimselCloud;

namespace platform {
class AudioDeviceService;
class AudioOut;
class AudioRenderOut;
class DesktopAppearance;
class FileTrash;
class FocusStatus;
class KeyboardLayout;
class KeychainService;
class SpeechRecognitionService;
class InputAccess;
class WakeSignals;
class TrayHost;
} // namespace platform

// The composition root: builds every service of the running application,
// the real ones where they exist and the stand-ins of features not built
// yet, and hands them to the application delegate.
class ShellComposition : public QObject {
    Q_OBJECT

public:
    explicit ShellComposition(QObject* parent = nullptr);
    ~ShellComposition() override;

    AppServices services();
    // Joins what needs the delegate (the home window's menu, the crash
    // card's sign-in); call once the delegate exists.
    void attach(AppDelegate& delegate);

    QQmlEngine& engine() { return m_engine; }
    HomeWindowPanel& home() { return m_home; }
    TopCardStack& cards() { return m_cards; }
    CrashReports& crashReports() { return *m_crashReports; }
    TrayStatusItem* tray() const { return m_tray; }

    // A short notice: the tray's bubble, or the home window without a tray.
    void notify(const QString& text);

    // Lends the hotkeys to the recorder while it records a shortcut.
    static std::function<void(std::function<void(HotkeyMonitor::Capture)>, std::function<void()>)>
    shortcutRecorderHooks(ShortcutRecorder& recorder);

private:
    std::unique_ptr<StatusItem> makeStatusItem();
    void makeVoice();

    QQmlEngine m_engine;
    std::unique_ptr<platform::FileTrash> m_trash;
    std::unique_ptr<platform::KeyboardLayout> m_keyboard;
    std::unique_ptr<platform::AudioDeviceService> m_audio;
    std::unique_ptr<platform::KeychainService> m_keychain;
    std::unique_ptr<platform::InputAccess> m_input;
    std::unique_ptr<platform::FocusStatus> m_focusStatus;
    std::unique_ptr<FocusMonitor> m_focus;
    std::unique_ptr<platform::SpeechRecognitionService> m_speech;
    std::unique_ptr<platform::TrayHost> m_trayHost;
    // The desktop's own palette, before the shell draws its windows light.
    QPalette m_desktopPalette;
    std::unique_ptr<VimselCloud> m_cloud;
    std::unique_ptr<ThreadFoldAI> m_foldAI;
    std::unique_ptr<Memory> m_memory;
    std::unique_ptr<MemorySync> m_memorySync;
    std::unique_ptr<PromptBundle> m_promptBundle;
    QNetworkAccessManager m_voiceNetwork;
    std::unique_ptr<platform::AudioOut> m_voiceOut;
    std::unique_ptr<ElevenVoice> m_voice;
    std::unique_ptr<platform::AudioRenderOut> m_cueOut;
    std::unique_ptr<SoundCuePlayer> m_cues;
    std::unique_ptr<platform::AudioRenderOut> m_musicOut;
    std::unique_ptr<TourMusicPlayer> m_music;
    std::unique_ptr<platform::DesktopAppearance> m_desktop;
    TopCardStack m_cards;
    HomeWindowPanel m_home;
    std::unique_ptr<CrashReports> m_crashReports;
    std::unique_ptr<platform::WakeSignals> m_wake;

    unavailable::Updater m_updater;
    unavailable::Quiet m_quiet;
    unavailable::Suggestions m_suggestions;
    unavailable::Silent m_silent;
    unavailable::Recovery m_recovery;
    std::unique_ptr<unavailable::TypedQuestion> m_typedQuestion;
    std::unique_ptr<unavailable::Links> m_links;

    QPointer<AppDelegate> m_delegate;
    TrayStatusItem* m_tray = nullptr;
};

} // namespace vimsel
