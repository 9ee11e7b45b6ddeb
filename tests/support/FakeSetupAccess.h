#pragma once

#include "settingsui/api/SetupAccess.h"

#include <QPointer>

namespace vimsel::test {

// Access answers a test sets; refresh() hands its change at once and counts.
class FakeSetupAccess final : public SetupAccess {
public:
    bool microphoneOn = false;
    bool keysOn = false;
    bool busOn = false;
    bool foldersOn = false;
    bool picturesOn = false;
    // Not there, rather than refused, while not on.
    bool foldersMissing = false;
    bool calendarsOn = false;
    bool screenOn = false;
    std::optional<bool> keyringOn;
    bool speechOn = false;
    // What unlockKeyring() answers; it unlocks the keyring when true.
    bool unlockAnswer = false;
    int refreshes = 0;
    int unlocks = 0;

    bool microphone() override { return microphoneOn; }
    bool keysAndTyping() override { return keysOn; }
    bool accessibilityBus() override { return busOn; }
    FolderReach folders() override
    {
        return foldersOn ? FolderReach::listable : foldersMissing ? FolderReach::missing : FolderReach::refused;
    }
    FolderReach pictures() override { return picturesOn ? FolderReach::listable : FolderReach::refused; }
    bool calendars() override { return calendarsOn; }
    bool screenAndAudio() override { return screenOn; }
    std::optional<bool> keyringUnlocked() override { return keyringOn; }
    bool speechModel() override { return speechOn; }
    void enableAccessibility(std::function<void()> done) override
    {
        busOn = true;
        if (done)
            done();
    }
    void unlockKeyring(std::function<void(bool)> done) override
    {
        ++unlocks;
        if (unlockAnswer)
            keyringOn = true;
        done(unlockAnswer);
    }
    void refresh(std::function<void()> changed) override
    {
        ++refreshes;
        if (changed)
            changed();
    }
    // notice() plays the desktop's notice to the watch that lives.
    std::unique_ptr<QObject> watch(std::function<void()> noticed) override
    {
        auto token = std::make_unique<QObject>();
        m_watch = token.get();
        m_noticed = std::move(noticed);
        return token;
    }
    void notice()
    {
        if (m_watch && m_noticed)
            m_noticed();
    }

private:
    QPointer<QObject> m_watch;
    std::function<void()> m_noticed;
};

} // namespace vimsel::test
