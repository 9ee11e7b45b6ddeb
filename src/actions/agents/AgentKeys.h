#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vimsel {

// The agent's key combinations ("cmd+shift+k"): one key of the 63 names
// and its modifier words, as a stored key code and modifier flags. On Linux
// the cmd and ctrl words both mean Control.
class AgentKeys {
public:
    struct Combo {
        qint64 code = 0;
        quint64 flags = 0;
        bool operator==(const Combo&) const = default;
    };

    static constexpr quint64 shift = 0x20000;
    static constexpr quint64 control = 0x40000;
    static constexpr quint64 option = 0x80000;

    // None when the combination names no known key.
    static std::optional<Combo> parse(const QString& keys);
    // The stored code of a key name (lower case); none when unknown.
    static std::optional<qint64> code(const QString& name);
    // The Return key: "return" and "enter".
    static constexpr qint64 returnKey = 36;
};

} // namespace vimsel
