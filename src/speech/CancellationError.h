#pragma once

#include "speech/DescribedError.h"

namespace vimsel {

// Work that was cancelled or superseded before it finished. Callers end
// silently on it.
class CancellationError : public DescribedError {
public:
    CancellationError()
        : DescribedError(QStringLiteral("The operation was cancelled."))
    {
    }
};

} // namespace vimsel
