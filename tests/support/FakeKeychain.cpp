#include "FakeKeychain.h"

#include <QStringList>

namespace vimsel::test {

QString FakeKeychain::key(const QString& service, const QString& name)
{
    return service + QChar(0) + name;
}

FakeKeychain::ReadResult FakeKeychain::read(const QString& service, const QString& name)
{
    ReadResult answer;
    std::function<void(const QString&)> hook;
    {
        std::lock_guard lock(m_mutex);
        ++m_reads[name];
        m_services.append(service);
        hook = m_onRead;
        const auto it = m_items.constFind(key(service, name));
        if (m_unavailable)
            answer = {Status::Unavailable, {}};
        else if (it != m_items.constEnd())
            answer = {Status::Found, it->value};
        else
            answer = {Status::NotFound, {}};
    }
    if (hook)
        hook(name);
    return answer;
}

bool FakeKeychain::write(const QString& service, const QString& name, const QString& value,
                         const QString& label)
{
    std::lock_guard lock(m_mutex);
    ++m_writes[name];
    m_services.append(service);
    if (m_unavailable || m_failWrites)
        return false;
    auto it = m_items.find(key(service, name));
    if (it != m_items.end())
        it->value = value;
    else
        m_items.insert(key(service, name), Item{value, label});
    return true;
}

void FakeKeychain::remove(const QString& service, const QString& name)
{
    std::lock_guard lock(m_mutex);
    ++m_removes[name];
    m_services.append(service);
    if (!m_unavailable)
        m_items.remove(key(service, name));
}

void FakeKeychain::setUnavailable(bool unavailable)
{
    std::function<void()> changed;
    {
        std::lock_guard lock(m_mutex);
        // Unlocking is a change the keyring signals.
        if (m_unavailable && !unavailable)
            changed = m_changed;
        m_unavailable = unavailable;
    }
    if (changed)
        changed();
}

void FakeKeychain::watchChanges(std::function<void()> changed)
{
    std::lock_guard lock(m_mutex);
    m_changed = std::move(changed);
}

void FakeKeychain::setFailWrites(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failWrites = fail;
}

void FakeKeychain::putItem(const QString& service, const QString& name, const QString& value,
                           const QString& label)
{
    std::lock_guard lock(m_mutex);
    m_items.insert(key(service, name), Item{value, label});
}

void FakeKeychain::setOnRead(std::function<void(const QString&)> hook)
{
    std::lock_guard lock(m_mutex);
    m_onRead = std::move(hook);
}

int FakeKeychain::reads(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_reads.value(name);
}

int FakeKeychain::writes(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_writes.value(name);
}

int FakeKeychain::removes(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_removes.value(name);
}

std::optional<FakeKeychain::Item> FakeKeychain::item(const QString& service,
                                                     const QString& name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_items.constFind(key(service, name));
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

QStringList FakeKeychain::servicesAsked() const
{
    std::lock_guard lock(m_mutex);
    return m_services;
}

} // namespace vimsel::test
