#pragma once

#include "platform/AudioDeviceService.h"
#include "platform/AudioWatchList.h"
#include "platform/audio/PulseConnection.h"


namespace vimsel::platform {

// The devices of the PulseAudio server (also PipeWire's pulse server) named
// by the usual environment. Queries and watches share one kept connection on
// a thread of its own; each query has a deadline.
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
    void onEvent(unsigned int facility, unsigned int kind);
    void notify(Watched what);

    AudioWatchList m_watches;
    PulseConnection m_connection;
};

} // namespace vimsel::platform
