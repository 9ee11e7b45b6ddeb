#pragma once

#include "voice/StreamError.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// One line's audio on its way: pieces go to the chunk callback as they
// arrive, then the done callback runs once (also after cancel()).
class VoiceStream {
public:
    using Chunk = std::function<void(const QByteArray&)>;
    using Done = std::function<void(const std::optional<StreamError>&)>;

    virtual ~VoiceStream() = default;
    virtual void cancel() = 0;
    // The answer's content type, lower-cased; empty when it has none.
    virtual QString contentType() const = 0;
};

} // namespace vimsel
