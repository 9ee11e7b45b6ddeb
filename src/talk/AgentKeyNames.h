#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// The key names the agent's key actions use ("cmd+shift+t" is made of
// them), each to its stored key code; platform::KeyCodes turns a stored
// code into the X key that types it.
class AgentKeyNames {
public:
    static constexpr int count = 63;

    // Lower-case names only: letters, digits, the punctuation keys by their
    // character, and the named keys ("return", "esc", "pageup", …).
    static std::optional<qint64> code(const QString& name);
};

} // namespace vimsel
