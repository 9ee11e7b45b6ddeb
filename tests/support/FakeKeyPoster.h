#pragma once

#include "platform/KeyPoster.h"

#include <QList>

#include <functional>

namespace vimsel::test {

// Records every keystroke; `onPost` plays the target application.
class FakeKeyPoster final : public platform::KeyPoster {
public:
    struct Keystroke {
        qint64 code;
        quint64 flags;
        bool operator==(const Keystroke&) const = default;
    };

    bool postKeystroke(qint64 code, quint64 flags) override
    {
        posted.append({code, flags});
        if (onPost)
            onPost(code, flags);
        return true;
    }

    QList<Keystroke> posted;
    std::function<void(qint64 code, quint64 flags)> onPost;
};

} // namespace vimsel::test
