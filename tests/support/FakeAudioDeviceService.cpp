#include "FakeAudioDeviceService.h"

#include <QCoreApplication>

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
    std::lock_guard guard(m_lock);
    if (watchesFail)
        return 0;
    const int id = m_nextId++;
    m_watches.emplace(id, std::make_pair(what, std::move(handler)));
    return id;
}

void FakeAudioDeviceService::removeWatch(int id)
{
    std::lock_guard guard(m_lock);
    m_watches.erase(id);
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
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, what] {
            std::vector<std::function<void()>> handlers;
            {
                std::lock_guard guard(m_lock);
                for (const auto& [id, watch] : m_watches) {
                    if (watch.first == what)
                        handlers.push_back(watch.second);
                }
            }
            for (auto& handler : handlers)
                handler();
        },
        Qt::QueuedConnection);
}

int FakeAudioDeviceService::watchCount() const
{
    std::lock_guard guard(m_lock);
    return int(m_watches.size());
}

} // namespace vimsel::test
