#pragma once

#include "speech/DescribedError.h"

namespace vimsel {

// An error of hands-free listening whose message is shown to the user as it is.
class ListenerFailure : public DescribedError {
public:
    explicit ListenerFailure(QString message)
        : DescribedError(std::move(message))
    {
    }

    const QString& message() const { return description(); }
};

} // namespace vimsel
