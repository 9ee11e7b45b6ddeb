#pragma once

#include "platform/AudioDeviceService.h"
#include "platform/AudioWatchList.h"

#include <memory>
#include <mutex>

namespace vimsel::platform {

// The devices of the PulseAudio server (also PipeWire's pulse server) named
// by the usual environment. Each query uses a short-lived connection with a
// deadline; watches share one connection on a thread of its own.
class PulseAudioDeviceService : public AudioDeviceService {
public:
    PulseAudioDeviceService();
    ~PulseAudioDeviceService() override;

    QList<Device> sources() override;
    std::optional<Output> defaultOutput() override;
    std::optional<bool> defaultSourceInUse() override;
    int addWatch(Watched what, std::function<void()> handler) override;
    void removeWatch(int id) override;
    std::optional<EchoCanceller> loadEchoCanceller(const QString& source, const QString& sink) override;
    void unloadModule(quint32 module) override;

private:
    struct Watcher;
    void notify(Watched what);

    AudioWatchList m_watches;
    std::mutex m_lock; // guards m_watcher
    std::unique_ptr<Watcher> m_watcher;
};

} // namespace vimsel::platform
