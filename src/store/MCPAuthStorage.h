#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace vimsel {

// The one shared guard of MCP authorisation. Code that reads or writes a
// connector's OAuth items holds `lock`; a connector's generation counter
// rises whenever its authorisation is dropped, so tokens cached under an
// older generation are no longer used.
class MCPAuthStorage {
public:
    static MCPAuthStorage& shared();

    std::mutex lock;

    // Under `lock`: the key's counter plus one (0 before the first bump).
    void bumpGeneration(const QString& key);
    quint64 generation(const QString& key);

private:
    QHash<QString, quint64> m_generations;
};

} // namespace vimsel
