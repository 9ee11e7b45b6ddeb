#pragma once

#include "store/DictationEnums.h"

#include <QString>

namespace vimsel {

// A finished text and the engine that produced it.
struct CleanupAnswer {
    QString text;
    CleanupEngineKind engine = CleanupEngineKind::basic;

    bool operator==(const CleanupAnswer&) const = default;
};

} // namespace vimsel
