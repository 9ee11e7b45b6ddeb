#pragma once

#include <QString>

#include <optional>

namespace vimsel::platform {

// The current keyboard layout, asked for the text a key types with no
// modifier held. Codes are the stored key positions (0 is the key left of
// S on a US layout). Callable from any thread.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // None when the layout cannot translate the key or gives no text.
    virtual std::optional<QString> keyText(quint16 code) = 0;
};

} // namespace vimsel::platform
