#pragma once

#include "platform/KeyboardLayout.h"

#include <QString>

#include <memory>
#include <mutex>

namespace vimsel::platform {

// Key texts from xkbcommon. On an X display the keymap and the active
// layout group are read from the server on every call, so a layout switch
// shows at once; without a display a fixed layout given by its XKB names
// can stand in. Callable from any thread.
class XkbKeyboardLayout final : public KeyboardLayout {
public:
    // The core keyboard of `display` (empty: $DISPLAY); none when there is
    // no X server or it lacks the keyboard extension.
    static std::unique_ptr<XkbKeyboardLayout> forDisplay(const QString& display = QString());
    // A fixed layout such as "fr" or "de" with an optional variant; none
    // when the names do not compile.
    static std::unique_ptr<XkbKeyboardLayout> fromNames(const QString& layout,
                                                        const QString& variant = QString());

    ~XkbKeyboardLayout() override;

    std::optional<QString> keyText(quint16 code) override;

private:
    struct Private;
    explicit XkbKeyboardLayout(std::unique_ptr<Private> d);

    std::mutex m_mutex;
    std::unique_ptr<Private> d;
};

} // namespace vimsel::platform
