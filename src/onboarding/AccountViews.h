#pragma once

#include <QPointer>
#include <QUrl>

#include <functional>

namespace vimsel {

class CloudService;

namespace platform {
class Clock;
}

// What the sign-in and voice views work on: the process's one account
// client, the clock of their waits and the shared voice-sample player. The
// composition root fills it once; tests fill their own. Main thread.
struct AccountViews {
    QPointer<CloudService> cloud;
    platform::Clock* clock = nullptr;
    // The shared sample player: stop() drops the sample playing (and one
    // about to start); play() starts a voice's sample. Either may be empty:
    // then no sample plays.
    std::function<void()> stopSample;
    std::function<void(const QUrl&)> playSample;

    static AccountViews& shared();
    // The views that other areas place.
    static QUrl accountStep() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/AccountStep.qml")); }
    static QUrl codeSignInForm()
    {
        return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/CodeSignInForm.qml"));
    }
    static QUrl naturalVoicePicker()
    {
        return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/NaturalVoicePicker.qml"));
    }
    static QUrl voiceSwitch() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/VoiceSwitch.qml")); }
    // The clock to wait on: the one set, else the system's.
    platform::Clock& waitClock() const;
};

} // namespace vimsel
