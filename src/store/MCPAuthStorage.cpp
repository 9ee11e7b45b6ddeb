#include "store/MCPAuthStorage.h"

namespace vimsel {

MCPAuthStorage& MCPAuthStorage::shared()
{
    static MCPAuthStorage instance;
    return instance;
}

void MCPAuthStorage::bumpGeneration(const QString& key)
{
    std::lock_guard guard(lock);
    ++m_generations[key];
}

quint64 MCPAuthStorage::generation(const QString& key)
{
    std::lock_guard guard(lock);
    return m_generations.value(key, 0);
}

} // namespace vimsel
