#pragma once

#include <QVariantList>

namespace vimsel {

// Offers at most 3 ready suggestions on a notch card.
class SuggestionOffer {
public:
    virtual ~SuggestionOffer() = default;
    virtual void show(const QVariantList& suggestions) = 0;
};

} // namespace vimsel
