#pragma once

#include "app/AppServices.h"
#include "platform/input/PostedKeys.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vimsel {

class FocusMonitor;
class KeyCardDesktops;
class ShortcutRecorder;

namespace platform {
class AccessibilityTree;
class ActiveWindow;
class AppLauncher;
class AudioTags;
class AudioDeviceService;
class AudioOut;
class AudioRenderOut;
class Calendar;
class DefaultApps;
class DesktopAppearance;
class DisplayList;
class FileLauncher;
class FileTrash;
class FolderIcons;
class FocusStatus;
class FrontApps;
class KeyboardLayout;
class KeychainService;
class KeyPoster;
class KeyWatch;
class LocaleDateFormat;
class MediaFiles;
class ProcessList;
class MusicPlayer;
class OnDeviceModel;
class ScreenCapture;
class SpeechRecognitionService;
class SpeechSynthesizer;
class SystemAudioTap;
class StreamVolumes;
class TextFields;
class TextRecognizer;
class TrayHost;
class SessionState;
class DesktopNotifications;
class WindowList;
class X11DragWatch;
class X11OverlayShaping;
class X11PointerWatch;
} // namespace platform

// The desktop's services, picked for Linux and made before anything reads
// the store or the network; the process-wide ones are installed here.
class PlatformComposition : public QObject {
    Q_OBJECT

public:
    struct Needs {
        std::function<bool()> onCall;
        // A keyring answer, also one that arrives after the shell is gone.
        std::function<void(const QString& name)> keychainAnswered;
    };

    explicit PlatformComposition(Needs needs, QObject* parent = nullptr);
    // Takes back what it installed.
    ~PlatformComposition() override;

    // The shell's own slots and the desktop's.
    void provide(AppServices& services);

    // The desktop's own URL opener for an address from outside; true when
    // it took the address, and one it refuses is logged with why.
    static bool openUrl(const QUrl& url);
    // The same; `ended` hears whether the opener ended well.
    static bool openUrlHeard(const QUrl& url, std::function<void(bool succeeded)> ended);
    // A file Vimsel found itself (a song of the music folder).
    static bool openOwnFile(const QString& path);
    static void setClipboardText(const QString& text);
    // Lends the hotkeys to the recorder while it records a shortcut.
    static std::function<void(std::function<void(HotkeyMonitor::Capture)>, std::function<void()>)>
    shortcutRecorderHooks(ShortcutRecorder& recorder);

    platform::FileTrash& trash() { return *m_trash; }
    platform::AudioDeviceService& audio() { return *m_audio; }
    platform::DesktopAppearance& desktop() { return *m_desktop; }
    platform::KeychainService& keychain() { return *m_keychain; }
    platform::InputAccess& input() { return *m_input; }
    platform::StreamVolumes& streamVolumes() { return *m_streamVolumes; }
    platform::SpeechRecognitionService& speech() { return *m_speech; }
    platform::FrontApps& frontApps() { return *m_frontApps; }
    platform::ScreenCapture& screenCapture() { return *m_screenCapture; }
    platform::WindowList& windowList() { return *m_windowList; }
    platform::DisplayList& displayList() { return *m_displayList; }
    platform::AccessibilityTree& accessibilityTree() { return *m_accessibilityTree; }
    platform::TextRecognizer& textRecognizer() { return *m_textRecognizer; }
    platform::LocaleDateFormat& dates() { return *m_dates; }
    platform::TrayHost& trayHost() { return *m_trayHost; }
    platform::X11PointerWatch& pointer() { return *m_pointer; }
    platform::X11DragWatch& drags() { return *m_drags; }
    platform::X11OverlayShaping& shaping() { return *m_shaping; }
    platform::KeyPoster& keyPoster() { return *m_keyPoster; }
    platform::ActiveWindow& activeWindow() { return *m_activeWindow; }
    platform::TextFields& textFields() { return *m_textFields; }
    platform::FileLauncher& fileLauncher() { return *m_fileLauncher; }
    platform::FolderIcons& folderIcons() { return *m_folderIcons; }
    platform::AppLauncher& appLauncher() { return *m_appLauncher; }
    platform::MusicPlayer& spotify() { return *m_spotify; }
    platform::AudioTags& audioTags() { return *m_audioTags; }
    platform::DefaultApps& defaultApps() { return *m_defaultApps; }
    platform::Calendar& calendar() { return *m_calendar; }
    platform::MediaFiles& media() { return *m_media; }
    platform::SystemAudioTap& systemAudio() { return *m_systemAudio; }
    platform::ProcessList& processes() { return *m_processes; }
    platform::OnDeviceModel& onDeviceModel() { return *m_onDeviceModel; }
    platform::AudioOut& voiceOut() { return *m_voiceOut; }
    platform::AudioOut& sampleOut() { return *m_sampleOut; }
    platform::AudioRenderOut& cueOut() { return *m_cueOut; }
    platform::AudioRenderOut& musicOut() { return *m_musicOut; }
    platform::SpeechSynthesizer& noticeSynthesizer() { return *m_noticeSynthesizer; }
    platform::SpeechSynthesizer& systemVoice() { return *m_systemVoice; }
    platform::SessionState& session() { return *m_session; }
    platform::DesktopNotifications& notifications() { return *m_notifications; }
    // Makes key watches that let our own synthetic keys pass.
    std::function<std::unique_ptr<platform::KeyWatch>()> keyWatches();

private:
    Needs m_needs;
    std::unique_ptr<platform::FileTrash> m_trash;
    std::unique_ptr<platform::KeyboardLayout> m_keyboard;
    std::unique_ptr<platform::AudioDeviceService> m_audio;
    std::unique_ptr<platform::DesktopAppearance> m_desktop;
    std::unique_ptr<platform::KeychainService> m_keychain;
    std::unique_ptr<platform::InputAccess> m_input;
    // Our own synthetic keys, so that the key watch lets them pass.
    platform::PostedKeys m_postedKeys;
    std::unique_ptr<platform::StreamVolumes> m_streamVolumes;
    std::unique_ptr<platform::FocusStatus> m_focusStatus;
    std::unique_ptr<FocusMonitor> m_focus;
    std::unique_ptr<platform::SpeechRecognitionService> m_speech;
    std::unique_ptr<platform::FrontApps> m_frontApps;
    std::unique_ptr<platform::ScreenCapture> m_screenCapture;
    std::unique_ptr<platform::WindowList> m_windowList;
    std::unique_ptr<platform::DisplayList> m_displayList;
    std::unique_ptr<platform::AccessibilityTree> m_accessibilityTree;
    std::unique_ptr<platform::TextRecognizer> m_textRecognizer;
    std::unique_ptr<platform::LocaleDateFormat> m_dates;
    std::unique_ptr<platform::TrayHost> m_trayHost;
    std::unique_ptr<platform::X11PointerWatch> m_pointer;
    std::unique_ptr<platform::X11DragWatch> m_drags;
    std::unique_ptr<platform::X11OverlayShaping> m_shaping;
    std::unique_ptr<KeyCardDesktops> m_keyCardDesktops;
    std::unique_ptr<platform::KeyPoster> m_keyPoster;
    std::unique_ptr<platform::ActiveWindow> m_activeWindow;
    std::unique_ptr<platform::TextFields> m_textFields;
    std::unique_ptr<platform::FileLauncher> m_fileLauncher;
    std::unique_ptr<platform::FolderIcons> m_folderIcons;
    std::unique_ptr<platform::AppLauncher> m_appLauncher;
    std::unique_ptr<platform::MusicPlayer> m_spotify;
    std::unique_ptr<platform::AudioTags> m_audioTags;
    std::unique_ptr<platform::DefaultApps> m_defaultApps;
    std::unique_ptr<platform::Calendar> m_calendar;
    std::unique_ptr<platform::MediaFiles> m_media;
    std::unique_ptr<platform::SystemAudioTap> m_systemAudio;
    std::unique_ptr<platform::ProcessList> m_processes;
    std::unique_ptr<platform::OnDeviceModel> m_onDeviceModel;
    std::unique_ptr<platform::AudioOut> m_voiceOut;
    // Voice samples play apart from the voice.
    std::unique_ptr<platform::AudioOut> m_sampleOut;
    std::unique_ptr<platform::AudioRenderOut> m_cueOut;
    std::unique_ptr<platform::AudioRenderOut> m_musicOut;
    std::unique_ptr<platform::SpeechSynthesizer> m_noticeSynthesizer;
    std::unique_ptr<platform::SpeechSynthesizer> m_systemVoice;
    // One session state for the shell's wake watch and the scheduled work.
    std::unique_ptr<platform::SessionState> m_session;
    std::unique_ptr<platform::DesktopNotifications> m_notifications;
};

} // namespace vimsel
