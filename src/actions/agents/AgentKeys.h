#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vimsel {

// The agent's key combinations ("cmd+shift+k"): one key of the 63 names
// (and "kp_enter", the keypad's Enter) and its modifier words, as a stored
// key code and modifier flags. On Linux the cmd and ctrl words both mean
// Control.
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
    static constexpr qint64 keypadEnterKey = 76;

    // Whether the combination ends a line where it lands: Return or the
    // keypad's Enter with any modifiers, or Ctrl+M and Ctrl+J, which a
    // terminal reads as carriage return and line feed.
    static bool endsLine(const Combo& combo);
    // Whether typed text ends a line: the typist sends "\r" and "\n" as
    // Return.
    static bool endsLine(const QString& typed);
};

} // namespace vimsel
