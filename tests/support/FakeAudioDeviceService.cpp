#include "FakeAudioDeviceService.h"

namespace vimsel::test {

platform::AudioDeviceService::Device FakeAudioDeviceService::input(const QString& name, const QString& description,
                                                                  QString bus)
{
    static quint32 next = 100;
    Device device;
    device.index = next++;
    device.name = name;
    device.description = description;
    device.channels = 1;
    device.bus = std::move(bus);
    return device;
}

QList<platform::AudioDeviceService::Device> FakeAudioDeviceService::sources()
{
    std::lock_guard guard(m_lock);
    return sourceList;
}

std::optional<platform::AudioDeviceService::Output> FakeAudioDeviceService::defaultOutput()
{
    std::lock_guard guard(m_lock);
    return output;
}

int FakeAudioDeviceService::addWatch(Watched what, std::function<void()> handler)
{
    {
        std::lock_guard guard(m_lock);
        if (watchesFail)
            return 0;
    }
    return m_watches.add(what, std::move(handler));
}

void FakeAudioDeviceService::removeWatch(int id)
{
    m_watches.remove(id);
}

std::optional<platform::AudioDeviceService::EchoCanceller>
FakeAudioDeviceService::loadEchoCanceller(const QString& source, const QString& sink)
{
    std::lock_guard guard(m_lock);
    echoRequests.append({source, sink});
    if (echoCancellerFails)
        return std::nullopt;
    return EchoCanceller{quint32(500 + echoRequests.size()), source, sink};
}

void FakeAudioDeviceService::unloadModule(quint32 module)
{
    std::lock_guard guard(m_lock);
    unloaded.append(module);
}

void FakeAudioDeviceService::fire(Watched what)
{
    m_watches.deliver(what);
}

int FakeAudioDeviceService::watchCount() const
{
    return m_watches.size();
}

} // namespace vimsel::test
