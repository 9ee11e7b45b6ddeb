#pragma once

#include "helpers/api/DaySuggestion.h"

#include <QList>

namespace vimsel {

// Offers at most 3 ready suggestions on a notch card.
class SuggestionOffer {
public:
    virtual ~SuggestionOffer() = default;
    virtual void show(const QList<DaySuggestion>& suggestions) = 0;
};

} // namespace vimsel
