#pragma once

#include "platform/AudioDeviceService.h"
#include "platform/AudioWatchList.h"

#include <mutex>

namespace vimsel::test {

// Scripted sound devices: tests set the sources and the default output,
// and fire changes at the watches (delivered on the main thread).
class FakeAudioDeviceService : public platform::AudioDeviceService {
public:
    QList<Device> sourceList;
    std::optional<Output> output;
    std::optional<bool> sourceInUse = false;
    bool watchesFail = false;
    bool echoCancellerFails = false;
    QList<QPair<QString, QString>> echoRequests; // (source, sink) asked for
    QList<quint32> unloaded;

    // A microphone source with the given server name and description.
    static Device input(const QString& name, const QString& description, QString bus = QStringLiteral("usb"));

    QList<Device> sources() override;
    std::optional<Output> defaultOutput() override;
    std::optional<bool> defaultSourceInUse() override { return sourceInUse; }
    int addWatch(Watched what, std::function<void()> handler) override;
    void removeWatch(int id) override;
    std::optional<EchoCanceller> loadEchoCanceller(const QString& source, const QString& sink) override;
    void unloadModule(quint32 module) override;

    // Queues every handler of `what` on the main thread.
    void fire(Watched what);
    int watchCount() const;

private:
    std::mutex m_lock;
    platform::AudioWatchList m_watches;
};

} // namespace vimsel::test
