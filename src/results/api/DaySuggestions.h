#pragma once

#include "kit/StartableService.h"

#include <QVariantList>

#include <functional>

namespace vimsel {

// The day-suggestion schedule. The suggestions pass through the shell
// unread, from `onReady` to the offer card.
class DaySuggestions : public StartableService {
public:
    std::function<void(const QVariantList& suggestions)> onReady;
};

} // namespace vimsel
