#include "settingsui/SystemSetupAccess.h"

#include "kit/OffMainThread.h"
#include "platform/AccessibilityTree.h"
#include "platform/InputAccess.h"

#include <QPointer>

#include <utility>

namespace vimsel {

SystemSetupAccess::SystemSetupAccess(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
    refresh({});
}

bool SystemSetupAccess::keysAndTyping()
{
    return m_sources.input && m_sources.input->canListen() && m_sources.input->canPost();
}

void SystemSetupAccess::refresh(std::function<void()> changed)
{
    if (changed)
        m_waiting << std::move(changed);
    if (m_reading)
        return;
    m_reading = true;
    read();
}

QCoro::Task<> SystemSetupAccess::read()
{
    QPointer<SystemSetupAccess> self(this);
    const Sources sources = m_sources;
    const auto [microphone, bus] = co_await offMainThread<std::pair<bool, bool>>([sources] {
        return std::pair{sources.microphone && sources.microphone(), sources.tree && sources.tree->isEnabled()};
    });
    if (!self)
        co_return;
    m_reading = false;
    const bool differs = microphone != m_microphone || bus != m_bus;
    m_microphone = microphone;
    m_bus = bus;
    const QList<std::function<void()>> waiting = std::exchange(m_waiting, {});
    if (differs) {
        for (const std::function<void()>& changed : waiting)
            changed();
    }
}

} // namespace vimsel
