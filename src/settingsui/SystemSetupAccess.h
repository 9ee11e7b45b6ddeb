#pragma once

#include "settingsui/api/SetupAccess.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

namespace platform {
class AccessibilityTree;
class AudioDeviceService;
class Calendar;
class InputAccess;
class KeychainService;
} // namespace platform

// The access checks over the desktop: the sound server's inputs, the
// accessibility bus, the folders, calendars, keyring and sound outputs read
// on a pool thread (each may wait on a server), the X extensions asked
// directly. A source that is missing or does not answer reads as not
// allowed, and is asked again at the next refresh. Main thread.
class SystemSetupAccess final : public QObject, public SetupAccess {
    Q_OBJECT

public:
    struct Sources {
        platform::InputAccess* input = nullptr;
        platform::AccessibilityTree* tree = nullptr;
        // Whether the sound server lists an input; any thread.
        std::function<bool()> microphone;
        platform::KeychainService* keychain = nullptr;
        platform::Calendar* calendar = nullptr;
        platform::AudioDeviceService* devices = nullptr;
        // Whether this is an X11 session, where any client may read the screen.
        std::function<bool()> x11;
        // Whether the on-device model of the dictation language is installed.
        std::function<QCoro::Task<bool>()> speechModel;
        // The desktop's notices of a change, while the object lives.
        std::function<std::unique_ptr<QObject>(std::function<void()> noticed)> watchDesktop;
    };

    // What one read found.
    struct Reading {
        bool microphone = false;
        bool bus = false;
        FolderReach folders = FolderReach::missing;
        FolderReach pictures = FolderReach::missing;
        bool calendars = false;
        bool screenAndAudio = false;
        std::optional<bool> keyringUnlocked;
        bool speechModel = false;
        bool operator==(const Reading&) const = default;
    };

    // Reads nothing until the first refresh(); until then every answer is
    // "not allowed".
    explicit SystemSetupAccess(Sources sources, QObject* parent = nullptr);

    bool microphone() override { return m_reading.microphone; }
    bool keysAndTyping() override;
    bool accessibilityBus() override { return m_reading.bus; }
    FolderReach folders() override { return m_reading.folders; }
    FolderReach pictures() override { return m_reading.pictures; }
    bool calendars() override { return m_reading.calendars; }
    bool screenAndAudio() override { return m_reading.screenAndAudio; }
    std::optional<bool> keyringUnlocked() override { return m_reading.keyringUnlocked; }
    bool speechModel() override { return m_reading.speechModel; }
    void enableAccessibility(std::function<void()> done) override;
    void unlockKeyring(std::function<void(bool)> done) override;
    void refresh(std::function<void()> changed) override;
    std::unique_ptr<QObject> watch(std::function<void()> noticed) override;

    // Each folder exists and this process may list it; else whether one is
    // refused, or only missing.
    static FolderReach reach(const QStringList& folders);

private:
    void startRead();
    QCoro::Task<> read();
    QCoro::Task<> unlock(std::function<void(bool)> done);
    QCoro::Task<> switchOn(std::function<void()> done);

    struct Watcher {
        QPointer<QObject> token;
        std::function<void()> noticed;
    };
    // Tells every watcher; the desktop's watch lives while one does.
    void noticed();

    Sources m_sources;
    Reading m_reading;
    QList<Watcher> m_watchers;
    std::unique_ptr<QObject> m_desktop;
    bool m_busy = false;
    // Asked for while a read was under way: that read may have looked
    // before the change, so another follows it.
    bool m_readAgain = false;
    // Told by the read under way when it finds a change.
    QList<std::function<void()>> m_answering;
    // Asked after the read under way began: told by it of a change, and by
    // the read that follows it.
    QList<std::function<void()>> m_waiting;
    // The reads and switches: they use the sources, so they end before
    // anything else of this object goes.
    QThreadPool m_pool;
};

} // namespace vimsel
