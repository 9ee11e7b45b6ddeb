#pragma once

#include "cloud/EngineAlignment.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace vimsel {

class Preferences;

// What the account client needs of the rest of the system, handed in by the
// composition root (tests hand in their own). Every hook may be left empty:
// the client then does without it, or uses the system default noted.
struct CloudContext {
    // The API base, Settings.cloudURL.
    std::function<QString()> cloudURL;
    // The account web site of browser sign-in.
    QString accountSite = QStringLiteral("https://vimsel.com");
    // Opens a page in the user's browser; `opened` (when given) says, once,
    // whether a browser took it.
    std::function<void(const QUrl& page, std::function<void(bool opened)> opened)> openURL;

    // The dictation engine settings (read a copy, store a changed copy) and
    // whether the on-device language model is offered here.
    std::function<EngineChoice()> engines;
    std::function<void(const EngineChoice&)> setEngines;
    bool onDeviceModelAvailable = false;

    // The natural-voice settings: Settings.elevenVoiceID (default empty) and
    // Settings.vimselVoice (default "alloy"); the setter stores a new
    // elevenVoiceID through the Store.
    std::function<QString()> elevenVoiceID;
    std::function<QString()> vimselVoice;
    std::function<void(const QString&)> setElevenVoiceID;

    // Connected apps: forget everything; reload the accounts, then the catalog.
    std::function<void()> resetConnectedApps;
    std::function<void()> reloadConnectedApps;

    // Assistant memory: pull from the account; cancel a pending upload.
    std::function<QCoro::Task<>()> pullMemory;
    std::function<void()> cancelMemoryPush;

    // Default: /etc/machine-id.
    std::function<std::optional<QString>()> platformIdentifier;
    // Default: the system's host name.
    std::function<QString()> hostName;
    // Where the fallback device id is kept (default: Preferences::shared()).
    Preferences* preferences = nullptr;
    // Default: libsodium.
    std::function<bool(QByteArray& bytes)> randomBytes;
    // Default: the current UTC time.
    std::function<QDateTime()> now;
    // Default: a timer.
    std::function<QCoro::Task<>(std::chrono::milliseconds)> pause;
};

} // namespace vimsel
